// G-code text as the program reads it (a file to preview or print, a user script): the first byte
// picks the comment dialect, the rest is the text. What was read is written, read in the
// program's own dialect and written again, twice: once the text has passed through the writer, a
// further read and write must give it back: the same text, or the same commands with reals equal
// to within the writer's rounding of large values (its decimals are cut from a float). Where the
// first read kept every line, the commands read back from its written text are already those it
// read (the same identifiers, parameters and values).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzQuiet.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "slicer/gcode/GCodeParser.h"

namespace {

// The text of the commands the parser read; false when the writer refused a value (a number too
// wide for its decimals: the writer's clear refusal, which saves nothing).
bool written(const tarn::slicer::GCodeParser& parser, std::string& text)
{
    tarn::slicer::GCodeBuilder builder;
    text = builder.build(parser.commands);
    return builder.buildError().empty();
}

bool nearlyEqual(float a, float b)
{
    return std::fabs(a - b) <= 1e-5f + 1e-6f * std::max(std::fabs(a), std::fabs(b));
}

// The same commands with the same parameters: letters, kinds and texts equal, integers equal,
// reals nearly so.
bool sameCommands(const tarn::slicer::PrinterCommands& a, const tarn::slicer::PrinterCommands& b)
{
    using Kind = tarn::slicer::CommandParameter::Kind;
    if (a.container().size() != b.container().size())
        return false;
    for (std::size_t i = 0; i < a.container().size(); ++i) {
        const tarn::slicer::PrinterCommand& x = *a.container()[i];
        const tarn::slicer::PrinterCommand& y = *b.container()[i];
        if (x.getId() != y.getId() || x.getParameters().size() != y.getParameters().size())
            return false;
        for (std::size_t j = 0; j < x.getParameters().size(); ++j) {
            const tarn::slicer::CommandParameter& p = x.getParameters()[j];
            const tarn::slicer::CommandParameter& q = y.getParameters()[j];
            if (p.letter() != q.letter() || p.kind() != q.kind())
                return false;
            if ((p.kind() == Kind::Integer && p.integer() != q.integer())
                || (p.kind() == Kind::Real && !nearlyEqual(p.real(), q.real()))
                || (p.kind() == Kind::Text && p.text() != q.text()))
                return false;
        }
    }
    return true;
}

// A text as the writer may pass it on: control characters as blanks, double quotes as single
// ones (a quoted text keeps its end), without the blanks at either end (the reader drops them).
std::string passedOn(const std::string& text)
{
    std::string result;
    for (const char c : text)
        result.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : (c == '"' ? '\'' : c));
    const std::size_t first = result.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return result.substr(first, result.find_last_not_of(" \t") - first + 1);
}

// The parameters the writer writes: a text with nothing to pass on is written as no parameter,
// the comments go last; a tool change writes its tool number and its lettered parameters only.
std::vector<const tarn::slicer::CommandParameter*> writtenParameters(const tarn::slicer::PrinterCommand& command)
{
    const bool tool = command.getId() == tarn::slicer::PrinterCommandId::SelectTool;
    bool number = false;
    std::vector<const tarn::slicer::CommandParameter*> parameters;
    for (const bool comments : {false, true}) {
        for (const tarn::slicer::CommandParameter& parameter : command.getParameters()) {
            if ((parameter.letter() == ';') != comments || (parameter.isText() && passedOn(parameter.text()).empty()))
                continue;
            if (tool && parameter.letter() == '\0') {
                if (number || !parameter.isInteger())
                    continue;
                number = true;
            }
            parameters.push_back(&parameter);
        }
    }
    return parameters;
}

// The commands read back from the written text are those read first: the same identifiers and
// parameter letters, numbers of the same value to within the writer's decimals (an integer may
// come back as a real and the other way round, but a sub-code right after the command keeps its
// kind, which its written form shows), texts as the writer passes them on.
bool sameReading(const tarn::slicer::PrinterCommands& a, const tarn::slicer::PrinterCommands& b)
{
    using Kind = tarn::slicer::CommandParameter::Kind;
    if (a.container().size() != b.container().size())
        return false;
    for (std::size_t i = 0; i < a.container().size(); ++i) {
        const tarn::slicer::PrinterCommand& x = *a.container()[i];
        const tarn::slicer::PrinterCommand& y = *b.container()[i];
        if (x.getId() != y.getId())
            return false;
        const auto xs = writtenParameters(x);
        const auto ys = writtenParameters(y);
        if (xs.size() != ys.size())
            return false;
        for (std::size_t j = 0; j < xs.size(); ++j) {
            const tarn::slicer::CommandParameter& p = *xs[j];
            const tarn::slicer::CommandParameter& q = *ys[j];
            if (p.letter() != q.letter() || p.isText() != q.isText())
                return false;
            if (p.isText()) {
                if (passedOn(p.text()) != passedOn(q.text()))
                    return false;
                continue;
            }
            if (j == 0 && p.letter() == '.' && p.kind() != q.kind())
                return false;
            // The writer writes at most three decimals (five for E): a real may come back rounded.
            const float u = p.kind() == Kind::Integer ? static_cast<float>(p.integer()) : p.real();
            const float v = q.kind() == Kind::Integer ? static_cast<float>(q.integer()) : q.real();
            if (!(std::fabs(u - v) <= 5e-4f + 1e-6f * std::max(std::fabs(u), std::fabs(v))) && !(std::isnan(u) && std::isnan(v)))
                return false;
        }
    }
    return true;
}

// Whether the parse kept a line unread (in its dialect; written, it may read otherwise).
bool keptUnread(const tarn::slicer::PrinterCommands& commands)
{
    for (const tarn::slicer::PrinterCommand* command : commands.container())
        if (command->getId() == tarn::slicer::PrinterCommandId::Invalid)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using tarn::slicer::GCodeDialect;
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    tarn::slicer::GCodeParser parser;
    // 0 to 7 a dialect, anything else the dialect the text's banner names.
    const unsigned pick = data[0] % 9u;
    if (pick < tarn::slicer::gcodeDialectCount)
        parser.parse(text, static_cast<GCodeDialect>(pick));
    else
        parser.parse(text);
    std::string first;
    if (!written(parser, first))
        return 0;

    // A line kept unread can become readable once written (its control characters written as
    // blanks) and then hold a value the writer refuses: that ends the run as well.
    tarn::slicer::GCodeParser again;
    again.parse(first, GCodeDialect::MarlowPro);
    std::string second;
    if (!written(again, second))
        return 0;
    if (!keptUnread(parser.commands) && !sameReading(parser.commands, again.commands)) {
        std::fputs("written:\n", stderr);
        std::fwrite(first.data(), 1, first.size(), stderr);
        std::fputs("\nread back, written again:\n", stderr);
        std::fwrite(second.data(), 1, second.size(), stderr);
        std::fputs("\n", stderr);
        std::abort();
    }
    again.parse(second, GCodeDialect::MarlowPro);
    std::string third;
    if (!written(again, third))
        std::abort();
    tarn::slicer::GCodeParser last;
    last.parse(third, GCodeDialect::MarlowPro);
    if (third != second && !sameCommands(again.commands, last.commands)) {
        // The two texts, for the report of the finding.
        std::fputs("written:\n", stderr);
        std::fwrite(second.data(), 1, second.size(), stderr);
        std::fputs("\nwritten again:\n", stderr);
        std::fwrite(third.data(), 1, third.size(), stderr);
        std::fputs("\n", stderr);
        std::abort();
    }
    return 0;
}
