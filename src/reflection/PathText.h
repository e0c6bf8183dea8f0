#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// Helpers of the property-path walk: the name test and the split of one path component into its
// subscript and the rest.
namespace tarn::detail {

// True when the path starts with the name and the name is followed by the end, "[" or ".".
inline bool nameMatches(std::string_view path, std::string_view name) noexcept
{
    const std::size_t n = name.size();
    if (path.size() < n)
        return false;
    if (path.size() != n && path[n] != '[' && path[n] != '.')
        return false;
    return path.compare(0, n, name) == 0;
}

// One component of a path (the name has been matched already).
struct PathComponent {
    bool hasSubscript = false;
    std::string_view subscript; // the text between the brackets
    std::string_view rest;      // the path inside the selected member or element
    bool hasDot = false;        // without a subscript: whether a "." follows the name
};

PathComponent splitComponent(std::string_view path);

// Reads an index subscript like the standard string-to-integer conversion (leading blanks and a
// sign accepted, reading stops at the first non-digit). No digits: std::invalid_argument; outside
// the 32-bit range: std::out_of_range; both messages name the path.
std::ptrdiff_t parseIndex(std::string_view subscript, std::string_view path);

// The position in a list of size elements that an index subscript selects, counted from the end
// when negative; std::out_of_range naming the path when there is no such element.
std::size_t positionIndex(std::size_t size, std::string_view subscript, std::string_view path);
// Whether the index subscript names one of size elements; a subscript without digits still throws.
bool hasPosition(std::size_t size, std::string_view subscript, std::string_view path);

// Whether two paths may reach the same member: one leads into the other ("a.b" and "a.b.c", "a"
// and "a[2]"; not "a.b" and "a.bc"), or they part inside a subscript, where one element can be
// named in several ways ("a[-1]" and "a[2]", an index and a key).
bool pathsMayOverlap(std::string_view a, std::string_view b) noexcept;

// prefix + "." + name, or name alone when the prefix is empty.
std::string joinPath(const std::string& prefix, std::string_view name);

} // namespace tarn::detail
