/*
 * Recognises an STL stream as ASCII or binary by its content and passes each facet's corners to
 * the facet callback. The two format tests look ahead and put the stream back, so the chosen
 * reader starts where the test started. The binary reader works in blocks of fixed-size records,
 * while the ASCII reader goes line by line and collects corners until a loop ends. Both ignore the
 * stored normals, and both can fail after some facets have already been delivered.
 */
#include "mesh/io/StlReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <utility>
#include <vector>

#include "core/StringUtils.h"
#include "core/log.h"

namespace tarn {

namespace {

// The bytes from the stream's position to its end; the position is kept.
std::int64_t stlRemainingBytes(std::istream& stream)
{
    // tellg gives -1 on a failed stream or one that cannot report its position. The -1 returned
    // for it is below both size limits used by the format tests, so such a stream matches neither
    // format.
    const std::istream::pos_type start = stream.tellg();
    if (start < 0)
        return -1;
    stream.seekg(0, std::ios::end);
    const std::istream::pos_type end = stream.tellg();
    stream.seekg(start);
    return end < start ? -1 : static_cast<std::int64_t>(end - start);
}

// The state is cleared first: a look-ahead that ran into the end leaves the fail bit set, and
// seekg does not move a stream in that state.
void stlRestore(std::istream& stream, std::istream::pos_type position)
{
    stream.clear();
    stream.seekg(position);
}

// True when the text from index holds the keyword, compared ignoring case.
bool stlHasKeywordAt(const std::string& line, std::int64_t index, const char* keyword, std::size_t length)
{
    // The sign is tested before the cast, because getnwsline reports a blank or absent line as -1,
    // which would turn into a huge unsigned index.
    return index >= 0 && static_cast<std::size_t>(index) + length <= line.size() &&
           equali(line.c_str() + index, keyword, length);
}

// Converts the leading number of a piece the way the C library's conversion does: leading white
// space and a plus sign are accepted, trailing characters ignored. Non-finite values fail.
bool stlParseFloat(const std::string& piece, float& value)
{
    const char* first = piece.data();
    const char* last = first + piece.size();
    while (first != last && std::isspace(static_cast<unsigned char>(*first)))
        ++first;
    if (first != last && *first == '+')
        ++first;
    // from_chars takes neither leading white space nor a plus sign, hence the skipping above, and
    // it ignores the locale, so the decimal separator is always a point. It does accept "inf" and
    // "nan", which the finite test then refuses. In "1.5\r" it stops after 1.5, so the carriage
    // return does no harm.
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end != first && std::isfinite(value);
}

// Empty text counts as blank too, so the ASCII reader also skips empty pieces and a lone carriage
// return left by a Windows line ending.
bool stlIsBlank(const std::string& text)
{
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

} // namespace

std::int64_t getnwsline(std::istream& stream, std::string& line)
{
    if (!stream.good())
        return -1;
    // Only empty lines are skipped; a line of white space ends the search with -1 below. The text
    // is looked at before the stream state, so a last line without a newline still counts.
    while (true) {
        std::getline(stream, line);
        if (!line.empty())
            break;
        if (!stream.good())
            return -1;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The cast through unsigned char keeps bytes above 127 from becoming negative values.
        if (!std::iswspace(static_cast<wint_t>(static_cast<unsigned char>(line[i]))))
            return static_cast<std::int64_t>(i);
    }
    return -1;
}

bool isSTLA(std::istream& stream)
{
    const std::istream::pos_type start = stream.tellg();
    bool result = false;
    if (stlRemainingBytes(stream) >= 15) {
        std::string line;
        const std::int64_t first = getnwsline(stream, line);
        // The keyword may be indented: for "  solid part" first is 2 and the comparison starts
        // there.
        if (line.size() >= 6 && stlHasKeywordAt(line, first, "solid ", 6)) {
            // The first line alone does not decide, since the free text at the start of a binary
            // file may also begin with "solid ". The next non-empty line must therefore open a
            // facet.
            const std::int64_t second = getnwsline(stream, line);
            // The last condition guarantees that the character after "facet", read below, lies
            // inside the line.
            if (line.size() >= 6 && stlHasKeywordAt(line, second, "facet", 5) &&
                static_cast<std::size_t>(second) + 5 < line.size()) {
                const char next = line[static_cast<std::size_t>(second) + 5];
                result = next == ' ' || next == '\n' || next == '\r';
            }
        }
    }
    stlRestore(stream, start);
    return result;
}

bool isSTLB(std::istream& stream)
{
    const std::istream::pos_type start = stream.tellg();
    const std::int64_t size = stlRemainingBytes(stream);
    // A binary file has an 80-byte header and a 4-byte count, so fewer than 84 bytes cannot be
    // one. This also catches the -1 of an unknown size and makes the later cast to unsigned
    // harmless.
    if (size <= 83) {
        stlRestore(stream, start);
        return false;
    }
    std::array<unsigned char, 4> bytes{};
    stream.seekg(80, std::ios::cur);
    stream.read(reinterpret_cast<char*>(bytes.data()), 4);
    const bool complete = stream.gcount() == 4;
    stlRestore(stream, start);
    if (!complete)
        return false;
    // The count is little-endian; putting it together by shifts gives the same value on any host.
    const std::uint64_t count = std::uint64_t(bytes[0]) | (std::uint64_t(bytes[1]) << 8) |
                                (std::uint64_t(bytes[2]) << 16) | (std::uint64_t(bytes[3]) << 24);
    // The size must match exactly: 2 facets need 84 + 50 * 2 = 184 bytes, and one byte more or
    // less is refused. In 64 bits the product cannot overflow for any 32-bit count.
    return static_cast<std::uint64_t>(size) == 84 + 50 * count;
}

int getSTLEncoding(std::istream& stream)
{
    if (!stream.good())
        return 2;
    // ASCII is tried first. A binary file whose header starts with "solid " normally fails that
    // test at its second line and is then recognised by its size.
    if (isSTLA(stream))
        return 0;
    if (isSTLB(stream))
        return 1;
    return 2;
}

_STLReader::_STLReader(PositionFunc position, TriangleFunc triangle, FacetFunc facet)
    : _3MFReader(std::move(position), std::move(triangle)), facet_func(std::move(facet))
{
}

_STLReader::_STLReader(ReserveFunc reserve, PositionFunc position, TriangleFunc triangle, FacetFunc facet)
    : _3MFReader(std::move(reserve), std::move(position), std::move(triangle)), facet_func(std::move(facet))
{
}

bool _STLReader::read(std::istream& stream) const
{
    switch (getSTLEncoding(stream)) {
    case 0:
        return readAscii(stream);
    case 1:
        return readBinary(stream);
    default:
        log::error("Unrecognized stl format");
        return false;
    }
}

bool _STLReader::readBinary(std::istream& stream) const
{
    // isSTLB has checked that the stream holds exactly the facets its header counts.
    char header[84];
    stream.read(header, sizeof(header));
    std::uint32_t count = 0;
    // The copy takes the count in the host's byte order, as the corner copy below does with the
    // floats, so both rely on a little-endian host.
    std::memcpy(&count, header + 80, 4);
    // A capacity hint: closed meshes have about half as many vertices as facets.
    reserve(count / 2 + 3, count);
    // Facets of 50 bytes: the normal (12 bytes, not read), three corners as little-endian
    // floats, two attribute bytes; read a block at a time.
    constexpr std::uint32_t blockFacets = 1024;
    std::vector<char> block(std::size_t(blockFacets) * 50);
    for (std::uint32_t first = 0; first < count; first += blockFacets) {
        // The last block may be short: 2500 facets are read as 1024, 1024 and 452.
        const std::uint32_t size = std::min(blockFacets, count - first);
        stream.read(block.data(), std::streamsize(size) * 50);
        // Facets complete before an early end are delivered.
        const auto complete = static_cast<std::uint32_t>(stream.gcount() / 50);
        for (std::uint32_t i = 0; i < complete; ++i) {
            std::array<glm::vec3, 3> corners;
            // Skips the 12 bytes of the normal and copies 9 floats at once, which needs glm::vec3
            // to be three floats without padding.
            std::memcpy(corners.data(), block.data() + std::size_t(i) * 50 + 12, 36);
            // All three corners are tested before the callback, so a facet is delivered whole or
            // not at all.
            for (const glm::vec3& corner : corners) {
                if (!std::isfinite(corner.x) || !std::isfinite(corner.y) || !std::isfinite(corner.z)) {
                    log::error("{}: binary STL facet {} has a coordinate that is not a finite number", sourceName(),
                               first + i);
                    return false;
                }
            }
            facet_func(corners[0], corners[1], corners[2]);
        }
        if (complete < size) {
            log::error("{}: the binary STL ends inside facet {}", sourceName(), first + complete);
            return false;
        }
    }
    return true;
}

bool _STLReader::readAscii(std::istream& stream) const
{
    // The slots are reused from facet to facet; counter tells how many vertex lines the current
    // loop has had.
    std::array<glm::vec3, 3> slots{glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f)};
    int counter = 0;
    std::size_t lineNumber = 0;
    std::string line;
    while (std::getline(stream, line)) {
        ++lineNumber;
        left_trim(line);
        if (line.empty())
            continue;
        // Without a space in the line, find gives npos and the whole line is the keyword. Lines
        // that match no branch below, such as "endfacet" and "endsolid", are passed over.
        const std::string keyword = line.substr(0, line.find(' '));
        if (starts_with(keyword, std::string("solid")) || starts_with(keyword, std::string("facet")))
            continue;
        if (starts_with(keyword, std::string("outer"))) {
            counter = 0;
        } else if (starts_with(keyword, std::string("vertex"))) {
            // Pieces are separated by blanks only; the first is the keyword, the next three are
            // the coordinates, further ones are ignored.
            int piece = 0;
            for (const std::string& text : split(line, ' ', true)) {
                // Runs of spaces can yield empty pieces; skipping them keeps piece equal to the
                // coordinate's position. In "vertex  1 2 3" the 1 is still piece 1 and goes to
                // component 0.
                if (stlIsBlank(text))
                    continue;
                if (piece > 0 && piece <= 3) {
                    float value = 0.0f;
                    if (!stlParseFloat(text, value)) {
                        log::error("incorrect vertex format: {}", line);
                        return false;
                    }
                    // Surplus vertex lines are parsed and counted but not stored, so a fourth one
                    // cannot write past the slots and the loop is refused at its end.
                    if (counter < 3)
                        slots[static_cast<std::size_t>(counter)][piece - 1] = value;
                }
                ++piece;
            }
            ++counter;
        } else if (starts_with(keyword, std::string("endloop"))) {
            // A loop must name exactly three corners: corners left over from another facet
            // would make a wrong triangle.
            if (counter != 3) {
                log::error("incomplete facet: the loop ending at line {} has {} vertex lines instead of 3",
                           lineNumber, counter);
                return false;
            }
            facet_func(slots[0], slots[1], slots[2]);
            // The reset makes a further "endloop" without vertex lines fail instead of delivering
            // the same triangle again.
            counter = 0;
        }
    }
    return true;
}

} // namespace tarn
