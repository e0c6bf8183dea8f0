#include "slicer/gcode/GCodeBuilder.h"

#include "core/OneLineText.h"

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
        // An unreadable line as it was read; one that would read back as a comment (a comment that
        // another dialect could not read) or lose its first bytes (a byte-order mark, which a
        // reader passes over at the start of a file) as the marker of an unread line, which reads
        // back as it.
        for (const CommandParameter& parameter : command.getParameters()) {
            if (parameter.letter() == '\0' && parameter.isText()) {
                const std::string& text = parameter.text();
                const std::size_t first = text.find_first_not_of(" \t");
                const bool comment = first != std::string::npos && text[first] == ';';
                const bool byteOrderMark = first != std::string::npos && text.compare(first, 3, "\xEF\xBB\xBF") == 0;
                if (comment || byteOrderMark) {
                    appendOneLine("; @Invalid \"", '\0');
                    appendOneLine(std::string_view(text).substr(first), '"');
                    appendOneLine("\"", '\0');
                } else {
                    appendLineAsRead(text);
                }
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
    // A comment whose words begin with '@' could read back as one of this program's markers
    // ("@LayerBegin ...") or lose its '@' ("@", "@1"): written after "@ ", which the reader takes
    // off, it reads back as it is. Blanks and control characters before the words are left out
    // (see appendValue).
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || isControlCharacter(text[at])))
        ++at;
    if (at < text.size() && text[at] == '@') {
        appendOneLine("@ ", '\0');
        appendOneLine(text.substr(at), '\0');
        return;
    }
    appendValue(text);
}

} // namespace tarn::slicer
