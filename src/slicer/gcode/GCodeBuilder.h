#pragma once

#include "slicer/gcode/TextBuilder.h"

namespace tarn::slicer {

// The G-code writer: parameters after a blank, lines ending in "\r\n", optional "N" line numbers,
// coordinates with three decimals, E with five, F and everything else with at most three (trailing
// zeros dropped), texts without a letter in double quotes. Comments, unreadable lines kept from a
// file and tool changes are written by processCommand.
class GCodeBuilder : public TextBuilder {
public:
    GCodeBuilder();
    bool processCommand(const PrinterCommand& command) override;
};

} // namespace tarn::slicer
