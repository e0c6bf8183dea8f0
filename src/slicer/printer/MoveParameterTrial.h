#pragma once

#include <cstddef>

#include "slicer/printer/FdmPrinterState.h"
#include "slicer/printer/PrinterCommand.h"

namespace tarn::slicer {

// The letters that the clean pass takes off a move, in the order it takes them.
struct RemovedLetters {
    static constexpr std::size_t capacity = 8;
    char letters[capacity] = {};
    std::size_t count = 0;
};

// The clean pass's trials of a linear or rapid move, worked out on the few values such a move
// reads and changes instead of on copies of the whole state: each letter of a number parameter in
// turn, the move in its present form without that letter is applied to the state before it and
// compared with the state after the whole move (operator==); where they are equal, every
// parameter with the letter goes.
//
// The answer is the one the trials on copies give, as long as none of their applications would log
// anything. Where one would (a coordinate, E or feed rate that is not finite, an unknown letter, a
// feed rate not above 0, a position not given) or where the move is not a plain linear or rapid
// move of a plain head state, there is no answer (false) and the caller makes the trials on copies.
bool trialMoveParameters(const FdmPrinterState<float>& state, const PrinterCommand& move, RemovedLetters& removed);

} // namespace tarn::slicer
