#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include <glm/vec2.hpp>

namespace tarn::geomUtils {

// The gap from x to the adjacent representable value away from zero (for x <= 0 and NaN: the gap
// below x). epsilonAt(1) is 2^-23 for float.
template <typename T>
T epsilonAt(T x);

// std::nextafter(p, e) == e, without the call: p and e are the same float (either zero for the
// other) or adjacent ones, and neither is NaN.
inline bool withinOneStep(float p, float e)
{
    if (std::isnan(p) || std::isnan(e))
        return false;
    // Floats in order as consecutive integers, both zeros as 0.
    const auto rank = [](float v) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        const auto magnitude = static_cast<std::int64_t>(bits & 0x7FFFFFFFu);
        return bits & 0x80000000u ? -magnitude : magnitude;
    };
    const std::int64_t steps = rank(p) - rank(e);
    return steps >= -1 && steps <= 1;
}

// p lies on the segment a-b: inside its box (exactly), and within 1000 units in the last place,
// at the scale of the larger of |p - a| and |b - a| (never finer than at scale 1), of its line.
template <typename T>
bool isBetweenOnSegment(const glm::vec<2, T>& a, const glm::vec<2, T>& b, const glm::vec<2, T>& p);

extern template float epsilonAt<float>(float);
extern template bool isBetweenOnSegment<float>(const glm::vec2&, const glm::vec2&, const glm::vec2&);

} // namespace tarn::geomUtils
