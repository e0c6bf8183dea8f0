#include "slicer/gcode/GCodeBuilder.h"

#include "core/OneLineText.h"
#include "slicer/gcode/GCodeParser.h"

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

std::unique_ptr<TextBuilder> GCodeBuilder::pieceWriter() const
{
    // Every line depends on its command and the settings only.
    return std::unique_ptr<TextBuilder>(new GCodeBuilder(*this));
}

bool GCodeBuilder::processCommand(const PrinterCommand& command)
{
    switch (command.getId()) {
    case PrinterCommandId::Comment:
        for (const CommandParameter& parameter : command.getParameters()) {
            if (parameter.letter() == '\0' && parameter.isText()) {
                appendCommentText(parameter.text());
                break;
            }
        }
        return true;
    case PrinterCommandId::Invalid:
        // An unreadable line as it was read.
        for (const CommandParameter& parameter : command.getParameters()) {
            if (parameter.letter() == '\0' && parameter.isText()) {
                appendLineAsRead(parameter.text());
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

void GCodeBuilder::appendCommentText(std::string_view text)
{
    // A comment whose words begin like one of this program's markers ("@LayerBegin ...") would
    // read back as that marker: a blank after the '@' keeps it a comment. Blanks and control
    // characters before the words are left out (see appendValue).
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || isControlCharacter(text[at])))
        ++at;
    if (at < text.size() && GCodeParser::startsWithMarkerKeyword(text.substr(at))) {
        appendOneLine("@ ", '\0');
        appendOneLine(text.substr(at + 1), '\0');
        return;
    }
    appendValue(text);
}

} // namespace tarn::slicer
