#include "reflection/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/log.h"

namespace tarn {

namespace {

// Entry i holds a zero byte and the three digits of i with leading zeros.
constexpr std::array<char, 4000> numberTextDigitTable = [] {
    std::array<char, 4000> table{};
    for (int i = 0; i < 1000; ++i) {
        table[i * 4] = 0;
        table[i * 4 + 1] = static_cast<char>('0' + i / 100);
        table[i * 4 + 2] = static_cast<char>('0' + i / 10 % 10);
        table[i * 4 + 3] = static_cast<char>('0' + i % 10);
    }
    return table;
}();

constexpr std::size_t numberTextBufferSize = 16;

void numberTextPutGroup(char*& position, std::uint64_t group)
{
    position -= 3;
    std::memcpy(position, &numberTextDigitTable[group * 4 + 1], 3);
}

bool numberTextAppend(std::string& text, float value, unsigned decimals, bool trimZeros, bool keepPointZero)
{
    const unsigned groups = decimals == 0 ? 0 : decimals <= 3 ? 1 : decimals <= 6 ? 2 : 3;
    // Scaled in double, where the product is exact: the 24 significant bits of a float times
    // 1000^3 (21 significant bits) fit in 53. Scaled in float, every value whose product passes
    // 2^24 would lose digits of its fraction (20000.25 with five decimals came out 20000.25088).
    double scaled = static_cast<double>(value);
    for (unsigned i = 0; i < groups; ++i)
        scaled *= 1000.0;
    // 2^63 bounds the integer; every text that long exceeds the buffer anyway.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18) {
        log::error("Number {} cannot be written with {} decimals", value, decimals);
        return false;
    }
    const auto rounded = static_cast<std::int64_t>(std::round(scaled));
    std::uint64_t magnitude = rounded < 0 ? 0 - static_cast<std::uint64_t>(rounded) : static_cast<std::uint64_t>(rounded);

    char buffer[numberTextBufferSize + 12];
    char* const end = buffer + sizeof(buffer);
    char* position = end;
    for (unsigned i = 0; i < groups; ++i) {
        numberTextPutGroup(position, magnitude % 1000);
        magnitude /= 1000;
    }
    char* const fractionStart = position;
    if (groups > 0)
        *--position = '.';
    while (magnitude >= 1000) {
        numberTextPutGroup(position, magnitude % 1000);
        magnitude /= 1000;
    }
    // The highest group without its leading zeros; a zero integer part is the one digit 0.
    const char* digits = &numberTextDigitTable[magnitude * 4 + 1];
    const int skip = magnitude >= 100 ? 0 : magnitude >= 10 ? 1 : 2;
    for (int i = 2; i >= skip; --i)
        *--position = digits[i];

    const bool negative = rounded < 0;
    const auto fullLength = static_cast<std::size_t>(end - position) + (negative ? 1 : 0);
    if (fullLength > numberTextBufferSize) {
        log::error("Number {} is too wide to be written with {} decimals", value, decimals);
        return false;
    }

    // Cut the fraction to the asked decimals (at most nine).
    char* last = end;
    if (groups > 0) {
        last = fractionStart + std::min(decimals, 9u);
        if (trimZeros) {
            while (last > fractionStart && last[-1] == '0')
                --last;
            if (last == fractionStart)
                last = keepPointZero ? fractionStart + 1 : fractionStart - 1;
        }
    }
    // A value that rounds to zero at the written precision has no sign.
    if (negative && std::any_of(static_cast<const char*>(position), static_cast<const char*>(last), [](char c) { return c != '0' && c != '.'; }))
        *--position = '-';
    text.append(position, static_cast<std::size_t>(last - position));
    return true;
}

} // namespace

bool appendFloatToString(std::string& text, float value, std::uint8_t decimals)
{
    return numberTextAppend(text, value, decimals, false, false);
}

bool appendFloatToString(std::string& text, float value, PrecisionMask mask)
{
    const auto bits = static_cast<std::uint8_t>(mask);
    return numberTextAppend(text, value, bits & precisionDecimalsBits, (bits & precisionTrimZerosBit) != 0,
                            (bits & precisionKeepPointZeroBit) != 0);
}

} // namespace tarn
