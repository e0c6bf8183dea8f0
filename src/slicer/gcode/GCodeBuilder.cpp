#include "slicer/gcode/GCodeBuilder.h"

namespace tarn::slicer {

GCodeBuilder::GCodeBuilder()
{
    parameterPrefix = " ";
    linePrefix = "";
    lineNumberPrefix = "N";
    lineNumberSuffix = " ";
    setParameterPrecision(static_cast<PrecisionMask>(0x83));
    setParameterPrecisions({{'X', static_cast<PrecisionMask>(0x03)},
                            {'Y', static_cast<PrecisionMask>(0x03)},
                            {'Z', static_cast<PrecisionMask>(0x03)},
                            {'E', static_cast<PrecisionMask>(0x85)},
                            {'F', static_cast<PrecisionMask>(0x83)}});
    format(0).quoting = doubleQuotes;
}

bool GCodeBuilder::processCommand(const PrinterCommand& command)
{
    switch (command.getId()) {
    case PrinterCommandId::Comment:
    case PrinterCommandId::Invalid:
        // The stored text as it is: a comment's words, or an unreadable line as it was read.
        for (const CommandParameter& parameter : command.getParameters()) {
            if (parameter.letter() == '\0' && parameter.isText()) {
                appendValue(std::string_view(parameter.text()));
                break;
            }
        }
        return true;
    case PrinterCommandId::SelectTool:
        for (const CommandParameter& parameter : command.getParameters()) {
            if (parameter.letter() == '\0' && parameter.isInteger()) {
                appendValue(static_cast<int>(parameter.integer()));
                break;
            }
        }
        appendLetteredParameters(command);
        return true;
    default:
        return false;
    }
}

} // namespace tarn::slicer
