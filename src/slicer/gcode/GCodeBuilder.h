#pragma once

#include <string_view>

#include "slicer/gcode/TextBuilder.h"

namespace tarn::slicer {

// The G-code writer: parameters after a blank, lines ending in "\r\n", optional "N" line numbers,
// coordinates with three decimals, E with five, F and everything else with at most three (trailing
// zeros dropped), texts without a letter in double quotes. Comments, unreadable lines kept from a
// file and tool changes are written by processCommand. A comment whose text begins with '@' is
// written after "@ ", which the reader of this program's comments takes off again: it reads back
// as the same comment and never as one of the program's markers. A line kept unread that would
// read back as a comment is written as the marker of an unread line with its text.
class GCodeBuilder : public TextBuilder {
public:
    GCodeBuilder();
    bool processCommand(const PrinterCommand& command) override;

protected:
    GCodeBuilder(const GCodeBuilder&) = default;
    std::unique_ptr<TextBuilder> pieceWriter() const override;

private:
    void appendCommentText(std::string_view text);
};

} // namespace tarn::slicer
