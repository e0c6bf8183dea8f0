#pragma once

#include <cstdint>
#include <string>

namespace tarn {

// Decimal count in bits 0-5; bit 7 removes trailing zeros of the fraction (and the point when the
// fraction vanishes); bit 6 together with bit 7 keeps one zero after the point instead.
enum class PrecisionMask : std::uint8_t {
    PrecisionNumberMask = 0x3f,
    KeepDecimalPoint = 0x40,
    TrimZeros = 0x80,
};

inline constexpr std::uint8_t precisionDecimalsBits = 0x3f;
inline constexpr std::uint8_t precisionTrimZerosBit = 0x80;
inline constexpr std::uint8_t precisionKeepPointZeroBit = 0x40;

// Appends value with the given number of decimals (at most 9 are written): the value is rounded
// half away from zero at 3, 6 or 9 decimals and cut to the asked count. The rounding is exact:
// the float's own value is scaled in double precision. A value that rounds to zero
// has no sign. Returns false, appends nothing and logs an error when the value is not finite or its
// text would exceed 16 characters; the G-code writer uses the result to refuse such a number.
bool appendFloatToString(std::string& text, float value, std::uint8_t decimals);
bool appendFloatToString(std::string& text, float value, PrecisionMask mask);

} // namespace tarn
