// G-code text as the program reads it (a file to preview or print, a user script): the first byte
// picks the comment dialect, the rest is the text. What was read is written, read in the
// program's own dialect and written again, twice: once the text has passed through the writer, a
// further read and write must give it back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzQuiet.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "slicer/gcode/GCodeParser.h"

namespace {

// The text of the commands the parser read; false when the writer refused a value.
bool written(const tarn::slicer::GCodeParser& parser, std::string& text)
{
    tarn::slicer::GCodeBuilder builder;
    text = builder.build(parser.commands);
    return builder.buildError().empty();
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

    tarn::slicer::GCodeParser again;
    again.parse(first, GCodeDialect::MarlowPro);
    std::string second;
    if (!written(again, second))
        std::abort();
    again.parse(second, GCodeDialect::MarlowPro);
    std::string third;
    if (!written(again, third) || third != second)
        std::abort();
    return 0;
}
