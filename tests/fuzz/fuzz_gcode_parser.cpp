// G-code text as the program reads it (a file to preview or print, a user script): the first byte
// picks the comment dialect, the rest is the text. What was read is written, read in the
// program's own dialect and written again, twice: once the text has passed through the writer, a
// further read and write must give it back: the same text, or the same commands with reals equal
// to within the writer's rounding of large values (its decimals are cut from a float).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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
