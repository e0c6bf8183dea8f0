#include "geometry/OffsetCache.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace tarn::slicer {

namespace {

// Below this length the two unit directions cancel: the corner is straight on.
constexpr float offsetCacheStraightLimit = 1.1920929e-5f;
constexpr float offsetCacheFullTurn = 6.2831855f;
constexpr float offsetCacheNearFullTurn = 6.2831736f;
constexpr float offsetCachePi = 3.1415927f;

template <typename T>
glm::vec<2, T> offsetCacheRotate90(const glm::vec<2, T>& v)
{
    return {-v.y, v.x};
}

template <typename T>
T offsetCacheCross(const glm::vec<2, T>& u, const glm::vec<2, T>& v)
{
    return u.x * v.y - u.y * v.x;
}

template <typename T>
bool offsetCacheMissing(const glm::vec<2, T>& v)
{
    return std::isnan(v.x) || std::isnan(v.y);
}

// Corner angle from u to v, counter-clockwise in [0, 2pi).
template <typename T>
T offsetCacheAngle(const glm::vec<2, T>& u, const glm::vec<2, T>& v)
{
    T a = std::atan2(offsetCacheCross(u, v), glm::dot(u, v));
    if (a < 0)
        a += T(offsetCacheFullTurn);
    return a;
}

// The miter vector of the corner between the unit directions u (to the previous point) and v (to
// the next point), given their sum s and the corner angle.
template <typename T>
glm::vec<2, T> offsetCacheMiter(const glm::vec<2, T>& u, const glm::vec<2, T>& v, const glm::vec<2, T>& s, T angle)
{
    if (angle < T(offsetCacheStraightLimit))
        return u;
    if (angle > T(offsetCacheNearFullTurn))
        return -u;
    return s / offsetCacheCross(u, v);
}

} // namespace

template <typename T>
void OffsetCache<T>::update(const Vec& prev, const Vec& cur, const Vec& next)
{
    if (offsetCacheMissing(prev) || offsetCacheMissing(next)) {
        toPrev = offsetCacheMissing(prev) ? glm::normalize(next - cur) : glm::normalize(cur - prev);
        half = toPrev;
        angle = T(offsetCacheFullTurn);
        toNext = -toPrev;
        return;
    }
    toPrev = glm::normalize(prev - cur);
    toNext = glm::normalize(next - cur);
    const Vec s = toPrev + toNext;
    if (glm::length(s) < T(offsetCacheStraightLimit)) {
        angle = T(offsetCachePi);
        half = offsetCacheRotate90(toPrev);
        return;
    }
    angle = offsetCacheAngle(toPrev, toNext);
    half = offsetCacheMiter(toPrev, toNext, s, angle);
}

template <typename T>
typename OffsetCache<T>::Vec OffsetCache<T>::calcHalf(const Vec& prev, const Vec& cur, const Vec& next)
{
    if (offsetCacheMissing(prev))
        return next - cur;
    if (offsetCacheMissing(next))
        return cur - prev;
    const Vec u = glm::normalize(prev - cur);
    const Vec v = glm::normalize(next - cur);
    const Vec s = u + v;
    if (glm::length(s) < T(offsetCacheStraightLimit))
        return offsetCacheRotate90(u);
    return offsetCacheMiter(u, v, s, offsetCacheAngle(u, v));
}

template struct OffsetCache<float>;

} // namespace tarn::slicer
