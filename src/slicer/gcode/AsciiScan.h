#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

// Small scanners over a text in memory: each takes the read position by reference and the end of
// the text, never reads at or past the end, and uses no locale. Numbers are decimal without an
// exponent; a number too large for its type (or not finite) is reported as an overflow, never
// stored.
namespace tarn::ascii {

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Line feed, vertical tab, form feed, carriage return.
inline bool isLineBreak(char c)
{
    return c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline char toUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline void skipBlanks(const char*& position, const char* end)
{
    while (position < end && isBlank(*position))
        ++position;
}

// Tabs, carriage returns and spaces.
inline void skipBlanksAndReturns(const char*& position, const char* end)
{
    while (position < end && (isBlank(*position) || *position == '\r'))
        ++position;
}

inline bool match_char(const char*& position, const char* end, char c)
{
    if (position < end && *position == c) {
        ++position;
        return true;
    }
    return false;
}

inline bool match_chars(const char*& position, const char* end, const char* text)
{
    const char* probe = position;
    for (; *text != '\0'; ++text, ++probe) {
        if (probe >= end || *probe != *text)
            return false;
    }
    position = probe;
    return true;
}

// Steps to just after the next line feed; at the end of the text stops there and returns false.
inline bool next_line(const char*& position, const char* end)
{
    while (position < end) {
        if (*position++ == '\n')
            return true;
    }
    return false;
}

// The outcome of reading a number.
enum class NumberRead { None, Read, Overflow };

// Blanks, one optional sign, one or more digits. An int takes values that fit 32 bits; a float
// is accumulated exactly as long as it can be and must stay finite. On None the value is 0 and
// the position stays after the blanks and the sign; on Overflow every digit is consumed.
template <typename T>
NumberRead read_integral(const char*& position, const char* end, T& value)
{
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>);
    value = T(0);
    skipBlanks(position, end);
    bool negative = false;
    if (position < end && (*position == '+' || *position == '-')) {
        negative = *position == '-';
        ++position;
    }
    if (position >= end || !isDigit(*position))
        return NumberRead::None;
    if constexpr (std::is_same_v<T, int>) {
        const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
        std::uint64_t magnitude = 0;
        bool overflow = false;
        for (; position < end && isDigit(*position); ++position) {
            if (!overflow) {
                magnitude = magnitude * 10 + static_cast<std::uint64_t>(*position - '0');
                overflow = magnitude > limit;
            }
        }
        if (overflow)
            return NumberRead::Overflow;
        value = negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude)) : static_cast<int>(magnitude);
        return NumberRead::Read;
    } else {
        double magnitude = 0.0;
        for (; position < end && isDigit(*position); ++position)
            magnitude = magnitude * 10.0 + static_cast<double>(*position - '0');
        if (!(magnitude <= static_cast<double>(std::numeric_limits<float>::max())))
            return NumberRead::Overflow;
        value = static_cast<float>(negative ? -magnitude : magnitude);
        return NumberRead::Read;
    }
}

// The digits after a decimal point as a fraction in [0, 1]: every digit is consumed, the first
// eighteen count (more cannot change a float).
inline double read_fraction(const char*& position, const char* end)
{
    std::uint64_t digits = 0;
    double scale = 1.0;
    int counted = 0;
    for (; position < end && isDigit(*position); ++position) {
        if (counted < 18) {
            digits = digits * 10 + static_cast<std::uint64_t>(*position - '0');
            scale *= 10.0;
            ++counted;
        }
    }
    return static_cast<double>(digits) / scale;
}

// Blanks, one optional sign, integer digits (possibly none), then, at the point character, the
// point and fraction digits (possibly none). Read when at least one digit was read.
inline NumberRead read_floating_point(const char*& position, const char* end, float& value, char point = '.')
{
    value = 0.0f;
    skipBlanks(position, end);
    bool negative = false;
    if (position < end && (*position == '+' || *position == '-')) {
        negative = *position == '-';
        ++position;
    }
    bool anyDigit = false;
    double magnitude = 0.0;
    for (; position < end && isDigit(*position); ++position) {
        magnitude = magnitude * 10.0 + static_cast<double>(*position - '0');
        anyDigit = true;
    }
    if (position < end && *position == point) {
        ++position;
        anyDigit = anyDigit || (position < end && isDigit(*position));
        magnitude += read_fraction(position, end);
    }
    if (!anyDigit)
        return NumberRead::None;
    if (!(magnitude <= static_cast<double>(std::numeric_limits<float>::max())))
        return NumberRead::Overflow;
    value = static_cast<float>(negative ? -magnitude : magnitude);
    return NumberRead::Read;
}

// The boolean forms: true when a number was read (an overflow counts as no number).
template <typename T>
bool parse_integral(const char*& position, const char* end, T& value)
{
    return read_integral(position, end, value) == NumberRead::Read;
}

inline bool parse_floating_point(const char*& position, const char* end, float& value, char point = '.')
{
    return read_floating_point(position, end, value, point) == NumberRead::Read;
}

} // namespace tarn::ascii
