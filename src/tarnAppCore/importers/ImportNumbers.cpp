/*
 * Turns profile text into numbers and file name parts without depending on the current locale.
 * Both parsers skip leading blanks, read the number at the front and ignore what follows it. Text
 * they cannot use raises an ImportRefusal naming the value and its origin, which callers can let
 * pass up to their guard.
 */
#include "tarnAppCore/importers/ImportNumbers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace tarn::app::importers {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

[[noreturn]] void refuse(const std::string& text, const std::string& what)
{
    throw ImportRefusal("the value \"" + text + "\" of " + what + " is not a number");
}

} // namespace

// "-0.4mm" passes the sign test, reads 0.4, stops at "m" and returns -0.4.
float parseNumber(const std::string& text, const std::string& what)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && isBlank(*begin))
        ++begin;
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    // from_chars takes no sign of its own before a number and reads no hexadecimal without being
    // told: the same numbers as a decimal strtof in the "C" locale.
    if (begin == end || !(std::isdigit(static_cast<unsigned char>(*begin)) || *begin == '.'))
        refuse(text, what);
    // Read as double so that a value too large for float can be refused below instead of
    // overflowing in the cast.
    double value = 0.0;
    const auto [next, error] = std::from_chars(begin, end, value, std::chars_format::general);
    // A lone "." passes the test above but holds no number, so it is refused here.
    if (error != std::errc() || next == begin)
        refuse(text, what);
    if (negative)
        value = -value;
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        throw ImportRefusal("the value \"" + text + "\" of " + what + " is out of range");
    return static_cast<float>(value);
}

int parseInteger(const std::string& text, const std::string& what)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && isBlank(*begin))
        ++begin;
    // from_chars accepts a minus sign but no plus.
    if (begin != end && *begin == '+')
        ++begin;
    int value = 0;
    const auto [next, error] = std::from_chars(begin, end, value, 10);
    // Tested first, so that too many digits are reported as a range error, not as a missing
    // number.
    if (error == std::errc::result_out_of_range)
        throw ImportRefusal("the value \"" + text + "\" of " + what + " is out of range");
    if (error != std::errc() || next == begin)
        throw ImportRefusal("the value \"" + text + "\" of " + what + " is not a whole number");
    return value;
}

// "a/b" becomes "a_b", ".." becomes "_.." and an empty text "_", so the result is never empty and
// never begins with a dot.
std::string safePathPart(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        const bool unsafe = c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        result.push_back(unsafe ? '_' : c);
    }
    if (result.empty() || result.front() == '.')
        result.insert(result.begin(), '_');
    return result;
}

} // namespace tarn::app::importers
