#pragma once

#include <set>
#include <string>

#include <glm/vec3.hpp>

#include "core/DynamicArray.h"
#include "slicer/printer/PreviewValues.h"

namespace tarn::slicer {
template <typename T>
class FdmPrinter;
class PrinterCommands;
} // namespace tarn::slicer

namespace tarn::app {

// What one colouring of a G-code needs: the value range the colour table spans, the legend rows
// the G-code holds (empty: every row, unless only named rows are kept) and the rows' own colours
// (the heads' filaments).
struct GCodeColoring {
    float min = 0.0f;
    float max = 0.0f;
    std::set<std::string> names;
    // The legend keeps the named rows only, none when no name is given (the segment kinds: a
    // G-code that opens no area has no kind to show).
    bool namedRowsOnly = false;
    DynamicArray<glm::vec3> colors;
};

// The colouring of the states (their values not yet mapped) made from the commands for the type.
// Segment kinds and heads span [0, 255] and index the table directly; the segment legend names the
// kinds the G-code's areas open, never "Unknown", and Travel beside them where the G-code travels;
// speed spans 0 to the printer's maximum XY speed; every other quantity spans its values over the
// extruding segments ([0, 0] without any), widened when flat.
GCodeColoring gcodeColoring(slicer::GCodeDataType type, const slicer::PrinterCommands& commands,
                            const slicer::FdmPrinter<float>& printer, const slicer::VTStates& states);

// A flat range grows by five units of the digit below its magnitude's leading one on each side
// (200 gives [150, 250], 0.4 gives [0.35, 0.45]); [0, 0] stays as it is.
void widenFlatRange(float& min, float& max);

} // namespace tarn::app
