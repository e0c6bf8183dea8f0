#include "tarnAppCore/project/ObjectNameOrder.h"

#include <cstddef>

namespace tarn::app {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of the run of digits that starts at the place.
std::size_t digitsEnd(std::string_view text, std::size_t from)
{
    while (from < text.size() && isDigit(text[from]))
        ++from;
    return from;
}

std::string_view withoutLeadingZeros(std::string_view digits)
{
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// Negative, zero or positive as the first run of digits writes a smaller, the same or a larger
// number than the second; runs of any length.
int compareNumbers(std::string_view a, std::string_view b)
{
    a = withoutLeadingZeros(a);
    b = withoutLeadingZeros(b);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

bool byteBefore(char a, char b)
{
    return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
}

} // namespace

bool nameComesBefore(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const std::size_t endA = digitsEnd(a, i);
            const std::size_t endB = digitsEnd(b, j);
            if (const int order = compareNumbers(a.substr(i, endA - i), b.substr(j, endB - j)); order != 0)
                return order < 0;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return byteBefore(a[i], b[j]);
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return j < b.size();
    // They read alike: their bytes decide.
    return a < b;
}

} // namespace tarn::app
