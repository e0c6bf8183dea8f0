/*
 * Writes a tree of printer commands as G-code text. build() collects the text in mResult, from
 * where saveResultAs() puts it into a file; buildInto() passes it on to a file replacement while
 * it is made, and lineOf() gives the text of one command. They share the path from a leaf through
 * its name and parameters to appendValue(). On the way mLayer, mCommand and mLetter record the
 * place, so that a value with no G-code form can be reported; the first such report stays in
 * mBuildError and keeps the file from being written.
 */
#include "slicer/gcode/TextBuilder.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include <fmt/format.h>

#include "core/Assert.h"
#include "core/OneLineText.h"
#include "core/log.h"
#include "slicer/gcode/AsciiScan.h"
#include "slicer/gcode/SafeFileWrite.h"

namespace tarn::slicer {

namespace {

constexpr std::uint8_t decimalsOf(PrecisionMask precision)
{
    return static_cast<std::uint8_t>(precision) & precisionDecimalsBits;
}

// Decimal text of an integer without a locale or a stream.
void appendDecimal(std::string& text, std::int64_t value)
{
    char buffer[24];
    char* end = buffer + sizeof(buffer);
    char* position = end;
    // Negating in unsigned arithmetic keeps the smallest 64-bit value right, whose positive
    // counterpart no std::int64_t can hold. The digits are filled in from the back: -42 gives '2',
    // '4', then '-'.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        *--position = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--position = '-';
    text.append(position, static_cast<std::size_t>(end - position));
}

// Callers holding an int cast it to std::int64_t: it would match both overloads equally well, and
// the call would not compile.
void appendDecimal(std::string& text, std::uint64_t value)
{
    char buffer[24];
    char* end = buffer + sizeof(buffer);
    char* position = end;
    do {
        *--position = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    text.append(position, static_cast<std::size_t>(end - position));
}

// The leaves below a node, for the size of the text to reserve.
std::size_t countLeaves(const PrinterCommands& node)
{
    std::size_t count = 0;
    for (const PrinterCommand* child : node.container()) {
        if (child != nullptr && child->isNode())
            count += countLeaves(static_cast<const PrinterCommands&>(*child));
        else
            ++count;
    }
    return count;
}

// A text's start without the blanks and control characters before its first word: a reader
// passes over the blanks, and the control characters would be written as blanks.
std::string_view withoutLeadingBlanks(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || isControlCharacter(text[start])))
        ++start;
    return text.substr(start);
}

// Bytes a typical G-code line takes: the text is grown once instead of doubling many times.
constexpr std::size_t typicalLineBytes = 40;

} // namespace

TextBuilder::TextBuilder()
{
    for (ParameterFormat& entry : mFormats)
        entry = defaultFormat;
}

// The returned reference is to mResult, so the next build(), buildInto() or lineOf() replaces the
// text behind it.
const std::string& TextBuilder::build(const PrinterCommands& root)
{
    mLineCount = 0;
    mResult.clear();
    mBuildError.clear();
    // -1 stands for the time before the first layer: a first layer without a number of its own
    // then counts as 0.
    mLayer = -1;
    mCommand = nullptr;
    mResult.reserve(countLeaves(root) * typicalLineBytes + textPrefix.size() + textSuffix.size());
    mResult.append(textPrefix);
    buildProcessor(root);
    mResult.append(textSuffix);
    mCommand = nullptr;
    return mResult;
}

bool TextBuilder::saveResultAs(const std::string& path)
{
    mSaveError.clear();
    // Where a value could not be written the text may hold a bare letter, which GCodeParser would
    // read as 0, so such a text must not reach a file.
    if (!mBuildError.empty()) {
        mSaveError = mBuildError;
        log::error("Nothing is written to {}: {}", path, mBuildError);
        return false;
    }
    if (!writeFileReplacing(path, mResult, mSaveError)) {
        log::error("G-code file not written: {}", mSaveError);
        return false;
    }
    return true;
}

bool TextBuilder::buildInto(const PrinterCommands& root, const std::string& path)
{
    mSaveError.clear();
    mLineCount = 0;
    mResult.clear();
    mBuildError.clear();
    mLayer = -1;
    mCommand = nullptr;
    FileReplacement file(path);
    // Declared after file and so destroyed before it: even when the build throws, mSink does not
    // outlive the replacement it points to, and mCommand does not keep pointing at a leaf of the
    // tree.
    struct SinkReset {
        TextBuilder& builder;
        ~SinkReset()
        {
            builder.mSink = nullptr;
            builder.mCommand = nullptr;
        }
    } sinkReset{*this};
    // A file that cannot be made still sees the whole build, so that a value that cannot be written
    // is reported before the failed write; its pieces are dropped.
    mSink = &file;
    mResult.reserve(streamedPieceBytes + streamedPieceBytes / 4);
    mResult.append(textPrefix);
    if (!buildPiecesInto(root))
        buildProcessor(root);
    mResult.append(textSuffix);
    // The last piece, with the suffix, must be passed on before commit() closes the file.
    passTextToSink();
    // Nothing is left in mResult for saveResultAs(), which needs a build() before it.
    mResult.clear();
    mResult.shrink_to_fit();
    // Returning without commit() lets the destructor of file remove the temporary file, and the
    // target keeps its contents.
    if (!mBuildError.empty()) {
        mSaveError = mBuildError;
        log::error("Nothing is written to {}: {}", path, mBuildError);
        return false;
    }
    if (!file.commit()) {
        mSaveError = file.error();
        log::error("G-code file not written: {}", mSaveError);
        return false;
    }
    return true;
}

// The result of append() is not looked at: after a failure the replacement drops later pieces, and
// commit() fails with the first reason.
void TextBuilder::passTextToSink()
{
    // After a value that cannot be written nothing is kept: the file goes unused.
    if (mBuildError.empty())
        mSink->append(mResult);
    mResult.clear();
}

// The hook for a command with a form of its own: true says that its parameters are already
// written, and appendCommandText() then adds none. False leaves them to appendParameters().
bool TextBuilder::processCommand(const PrinterCommand&)
{
    return false;
}

std::string TextBuilder::expressCommandName(const PrinterCommand& command) const
{
    switch (command.getCategory()) {
    case PrinterCommandCategory::G: {
        std::string name = "G";
        appendDecimal(name, static_cast<std::int64_t>(command.getCommandNum()));
        return name;
    }
    case PrinterCommandCategory::M: {
        std::string name = "M";
        appendDecimal(name, static_cast<std::int64_t>(command.getCommandNum()));
        return name;
    }
    case PrinterCommandCategory::T:
        return "T";
    case PrinterCommandCategory::Generic:
        // An Invalid command holds a whole line as it was read, so a name before it would change
        // the line.
        return command.getId() == PrinterCommandId::Invalid ? std::string() : std::string(";");
    case PrinterCommandCategory::Node:
    case PrinterCommandCategory::NodeBegin:
    case PrinterCommandCategory::NodeEnd:
        return ";";
    case PrinterCommandCategory::EmptyLine:
        return {};
    default:
        reportAssertion("false", "Unknown PrinterCommandCategory");
        return {};
    }
}

void TextBuilder::buildProcessor(const PrinterCommands& node)
{
    buildChildren(node, 0, node.container().size());
}

// Takes the children from first up to, but not including, last. A node gives no line itself, only
// its leaves do; a null child is passed over.
void TextBuilder::buildChildren(const PrinterCommands& node, std::size_t first, std::size_t last)
{
    for (std::size_t at = first; at < last; ++at) {
        const PrinterCommand* child = node.container()[at];
        if (child == nullptr)
            continue;
        if (child->isNode()) {
            if (child->getId() == PrinterCommandId::LayerNode) {
                // After a layer with N 5, one without an N counts as 6.
                const std::int32_t number = child->getParameterInt('N');
                mLayer = number != CommandParameter::notGivenInteger ? number : mLayer + 1;
            }
            buildProcessor(static_cast<const PrinterCommands&>(*child));
            continue;
        }
        const PrinterCommandId id = child->getId();
        // Left out before the line number is raised, so that the numbers have no gaps.
        if (id == PrinterCommandId::Comment && !comments)
            continue;
        if (id == PrinterCommandId::LayerBegin) {
            const std::int32_t number = child->getParameterInt('N');
            mLayer = number != CommandParameter::notGivenInteger ? number : mLayer + 1;
        }
        mResult.append(linePrefix);
        if (lineNumbers) {
            mResult.append(lineNumberPrefix);
            appendDecimal(mResult, ++mLineCount);
            mResult.append(lineNumberSuffix);
        }
        appendCommandText(*child);
        mResult.append(lineEnd);
        passPieceOn();
    }
}

// The leaf is noted in mCommand before its text is written, because noteUnwritable() names it in
// its message.
void TextBuilder::appendCommandText(const PrinterCommand& leaf)
{
    mCommand = &leaf;
    mResult.append(commandPrefix);
    mResult.append(expressCommandName(leaf));
    mResult.append(commandSuffix);
    if (!processCommand(leaf))
        appendParameters(leaf);
}

// Overwrites mResult and mBuildError, so the text of an earlier build() must be used first. The
// line has no line prefix, number or line end, which buildChildren() adds.
std::string TextBuilder::lineOf(const PrinterCommand& leaf)
{
    mResult.clear();
    mBuildError.clear();
    mLayer = -1;
    appendCommandText(leaf);
    mCommand = nullptr;
    std::string line = std::move(mResult);
    mResult.clear();
    return line;
}

void TextBuilder::appendParameters(const PrinterCommand& command)
{
    bool first = true;
    for (const CommandParameter& parameter : command.getParameters()) {
        // A sub-code belongs to the command's number, so it is written without the parameter
        // prefix. Only the first parameter can be one; a later '.' is treated like any other
        // letter.
        if (first && parameter.letter() == '.' && parameter.isInteger()) {
            mResult.push_back('.');
            appendDecimal(mResult, static_cast<std::int64_t>(parameter.integer()));
        } else if (first && parameter.letter() == '.' && parameter.isReal()) {
            // A real sub-code right after the command, with a point of its own so that it reads
            // back as a real ("G9.9." for 9).
            mResult.push_back('.');
            // appendValue() works from these two fields, which appendParameter() sets on the other
            // path.
            mCurrentFormat = mFormats[static_cast<unsigned char>('.')];
            mLetter = '.';
            const std::size_t from = mResult.size();
            appendValue(parameter.real());
            // The search starts after the point just written, so only a decimal point inside the
            // value counts.
            if (mResult.find('.', from) == std::string::npos)
                mResult.push_back('.');
        } else if (parameter.letter() != ';') {
            appendParameter(parameter);
        }
        first = false;
    }
    appendCommentParameters(command);
}

// Leaves out letterless parameters. Unlike in appendParameters(), a leading '.' gets the parameter
// prefix here.
void TextBuilder::appendLetteredParameters(const PrinterCommand& command)
{
    for (const CommandParameter& parameter : command.getParameters()) {
        if (parameter.letter() == '\0' || parameter.letter() == ';')
            continue;
        appendParameter(parameter);
    }
    appendCommentParameters(command);
}

void TextBuilder::appendCommentParameters(const PrinterCommand& command)
{
    // Last on the line: a comment runs to the line's end and would take in what followed it.
    if (!comments)
        return;
    for (const CommandParameter& parameter : command.getParameters())
        if (parameter.letter() == ';')
            appendParameter(parameter);
}

void TextBuilder::appendParameter(const CommandParameter& parameter)
{
    // A text with nothing to write (blanks and control characters only) reads back as no
    // parameter at all: it is left out, letter and all.
    if (parameter.isText() && withoutLeadingBlanks(parameter.text()).empty())
        return;
    mResult.append(parameterPrefix);
    mCurrentFormat = mFormats[static_cast<unsigned char>(parameter.letter())];
    mLetter = parameter.letter();
    if (parameter.letter() != '\0')
        mResult.push_back(parameter.letter());
    switch (parameter.kind()) {
    case CommandParameter::Kind::Integer:
        appendDecimal(mResult, static_cast<std::int64_t>(parameter.integer()));
        break;
    case CommandParameter::Kind::Real:
        appendValue(parameter.real());
        break;
    case CommandParameter::Kind::Text:
        appendValue(parameter.text());
        break;
    }
    mResult.append(parameterSuffix);
}

void TextBuilder::appendValue(int value)
{
    appendDecimal(mResult, static_cast<std::int64_t>(value));
}

void TextBuilder::appendValue(std::int64_t value)
{
    appendDecimal(mResult, value);
}

void TextBuilder::appendValue(float value)
{
    if (!std::isfinite(value)) {
        noteUnwritable(value);
        return;
    }
    // Without decimals the value is written as an integer, rounded half away from zero: 2.5 gives
    // 3 and -2.5 gives -3, while -0.4 gives "0" and not "-0".
    if (decimalsOf(mCurrentFormat.precision) == 0) {
        const float rounded = std::round(value);
        // The limit lies just under 2^63, about 9.223e18, from which on the cast to std::int64_t
        // is undefined.
        if (std::fabs(rounded) >= 9.2e18f) {
            noteUnwritable(value);
            return;
        }
        appendDecimal(mResult, static_cast<std::int64_t>(rounded));
        return;
    }
    if (!appendFloatToString(mResult, value, mCurrentFormat.precision))
        noteUnwritable(value);
}

// Quoting follows the current format; the std::string_view overload ignores it. In double quotes a
// ';' survives being read back by GCodeParser, which would otherwise begin a comment there.
void TextBuilder::appendValue(const std::string& value)
{
    const std::string_view text = withoutLeadingBlanks(value);
    if (mCurrentFormat.quoting == singleQuotes) {
        mResult.push_back('\'');
        appendOneLine(text, '\'');
        mResult.push_back('\'');
    } else if (mCurrentFormat.quoting == doubleQuotes) {
        mResult.push_back('"');
        appendOneLine(text, '"');
        mResult.push_back('"');
    } else {
        appendOneLine(text, '\0');
    }
}

void TextBuilder::appendValue(std::string_view value)
{
    appendOneLine(withoutLeadingBlanks(value), '\0');
}

// The text keeps its length, one character written for each one read, but a replaced quote stays
// replaced: say "hi" in double quotes becomes "say 'hi'" and reads back with the single quotes.
void TextBuilder::appendOneLine(std::string_view text, char quote)
{
    // A quote inside would end the quoted text early: it becomes the other kind of quote.
    const char otherQuote = quote == '"' ? '\'' : '"';
    for (const char c : text) {
        if (isControlCharacter(c))
            mResult.push_back(' ');
        else if (quote != '\0' && c == quote)
            mResult.push_back(otherQuote);
        else
            mResult.push_back(c);
    }
}

void TextBuilder::appendLineAsRead(std::string_view text)
{
    // A '?', not a blank: the line must not become readable (a blank would part "X\f5" into a
    // letter and its value).
    for (const char c : text)
        mResult.push_back(ascii::isLineBreak(c) ? '?' : c);
}

// The build goes on after the first unwritable value, and later ones are dropped without a
// message. A value without a letter is reported as "a value".
void TextBuilder::noteUnwritable(float value)
{
    if (!mBuildError.empty())
        return;
    const std::string where = mLayer < 0 ? std::string("before the first layer") : fmt::format("in layer {}", mLayer);
    const std::string command = mCommand ? mCommand->getCode() : std::string("a command");
    const std::string letter = mLetter == '\0' ? std::string("a value") : std::string(1, mLetter);
    mBuildError = fmt::format("The value {} of {} in {} {} cannot be written as a G-code number", value, letter,
                              command, where);
    log::error("{}", mBuildError);
}

// Holds only until the next parameter, since appendParameter() loads the format of its letter from
// mFormats. A lasting change needs setParameterFormats().
void TextBuilder::setParameterFormat(ParameterFormat format)
{
    TARN_ASSERT_TEXT(decimalsOf(format.precision) < 10,
                     "static_cast<unsigned char>(enumFlags::operator&(format.precision, PrecisionMask::PrecisionNumberMask)) < 10",
                     "");
    mCurrentFormat = format;
}

// Replaces the whole entry of each letter given, quoting included; setParameterPrecisions() leaves
// the quoting as it was. Letters not given keep their format.
void TextBuilder::setParameterFormats(const std::vector<std::pair<unsigned char, ParameterFormat>>& formats)
{
    for (const auto& [letter, entry] : formats) {
        TARN_ASSERT_TEXT(decimalsOf(entry.precision) < 10,
                         "static_cast<unsigned char>(enumFlags::operator&(format.precision, PrecisionMask::PrecisionNumberMask)) < 10",
                         "");
        mFormats[letter] = entry;
    }
}

void TextBuilder::setParameterPrecision(PrecisionMask precision)
{
    TARN_ASSERT_TEXT(decimalsOf(precision) < 10,
                     "static_cast<unsigned char>(enumFlags::operator&(precision, PrecisionMask::PrecisionNumberMask)) < 10",
                     "");
    mCurrentFormat.precision = precision;
}

void TextBuilder::setParameterPrecisions(const std::vector<std::pair<unsigned char, PrecisionMask>>& precisions)
{
    for (const auto& [letter, precision] : precisions) {
        TARN_ASSERT_TEXT(decimalsOf(precision) < 10,
                         "static_cast<unsigned char>(enumFlags::operator&(precision, PrecisionMask::PrecisionNumberMask)) < 10",
                         "");
        mFormats[letter].precision = precision;
    }
}

} // namespace tarn::slicer

namespace tarn {

std::string string_sprintf(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list measuring;
    // vsnprintf uses up the list it is given, so the measuring pass gets a copy and the writing
    // pass the original.
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (!TARN_ASSERT(length >= 0, "")) {
        va_end(arguments);
        return {};
    }
    // One byte more for the terminating zero, cut off again below: a length of 2 takes 3 bytes.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

} // namespace tarn
