#include "geometry/GeomUtils.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include <glm/geometric.hpp>

namespace tarn::geomUtils {

namespace {

template <typename T>
[[gnu::noinline]] T gapToAdjacent(T x)
{
    if (x > 0)
        return std::nextafter(x, std::numeric_limits<T>::max()) - x;
    return x - std::nextafter(x, std::numeric_limits<T>::lowest());
}

} // namespace

template <typename T>
[[gnu::always_inline]] inline T epsilonAt(T x)
{
    if constexpr (std::is_same_v<T, float>) {
        // Between the smallest normal magnitude and the largest finite one the gap is one unit in
        // the last place of x's binade, both upwards and away from zero: its exponent bits as a
        // float, scaled down by the mantissa's width (exact, even where the gap is subnormal).
        const float magnitude = std::fabs(x);
        if (magnitude >= std::numeric_limits<float>::min() && magnitude < std::numeric_limits<float>::max())
            return std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) & 0x7F800000u) * 0x1p-23f;
    }
    return gapToAdjacent(x);
}

template <typename T>
bool isBetweenOnSegment(const glm::vec<2, T>& a, const glm::vec<2, T>& b, const glm::vec<2, T>& p)
{
    if (!(p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y)
          && p.y <= std::max(a.y, b.y)))
        return false;
    if (p == a || p == b)
        return true;
    if (a == b)
        return false;
    const glm::vec<2, T> d = b - a;
    const glm::vec<2, T> q = p - a;
    const T dd = glm::dot(d, d);
    // A segment too short to square (its squared length underflows) has no inner points.
    if (!(dd > 0))
        return false;
    const T t = glm::dot(q, d) / dd;
    if (t < 0 || t > 1)
        return false;
    const T dist = glm::length(d * t - q);
    const T s = std::sqrt(std::max({T(1), glm::dot(q, q), dd}));
    return dist <= T(1000) * epsilonAt(s);
}

template float epsilonAt<float>(float);
template bool isBetweenOnSegment<float>(const glm::vec2&, const glm::vec2&, const glm::vec2&);

} // namespace tarn::geomUtils
