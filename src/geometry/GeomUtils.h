#pragma once

#include <glm/vec2.hpp>

namespace tarn::geomUtils {

// The gap from x to the adjacent representable value away from zero (for x <= 0 and NaN: the gap
// below x). epsilonAt(1) is 2^-23 for float.
template <typename T>
T epsilonAt(T x);

// p lies on the segment a-b: inside its box (exactly), and within 1000 units in the last place,
// at the scale of the larger of |p - a| and |b - a| (never finer than at scale 1), of its line.
template <typename T>
bool isBetweenOnSegment(const glm::vec<2, T>& a, const glm::vec<2, T>& b, const glm::vec<2, T>& p);

extern template float epsilonAt<float>(float);
extern template bool isBetweenOnSegment<float>(const glm::vec2&, const glm::vec2&, const glm::vec2&);

} // namespace tarn::geomUtils
