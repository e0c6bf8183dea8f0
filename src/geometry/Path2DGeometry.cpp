#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "geometry/GeomUtils.h"
#include "geometry/Invalid.h"
#include "geometry/Path2D.h"

namespace tarn::slicer {

template <typename T>
bool Path2D<T>::isTrivialSimplifiable(const Vec2& a, const Vec2& b, const Vec2& c)
{
    // The cheap test first: either one holding is enough.
    const Vec2 u = a - b;
    const Vec2 v = c - b;
    if (std::abs(u.x * v.y - u.y * v.x) < T(1.1920929e-4))
        return true;
    // b on the segment a-c means b within 1000 units in the last place, at the scale s of the
    // larger of |b - a|, |c - a| and 1, of the segment's line, as the float arithmetic there finds
    // it, which is off by less than 9 units. A unit is at most 2^-23 s: a point farther than
    // 1100 of those from the line is not on the segment, which the exact cross product tells
    // without the roots and the division.
    const Vec2 q = b - a;
    const Vec2 d = c - a;
    const double cross = double(q.x) * double(d.y) - double(q.y) * double(d.x);
    const double qq = double(q.x) * double(q.x) + double(q.y) * double(q.y);
    const double dd = double(d.x) * double(d.x) + double(d.y) * double(d.y);
    constexpr double farthest = 1100.0 / double(1 << 23);
    const double beyond = farthest * farthest * std::max({1.0, qq, dd}) * dd;
    if (std::isfinite(cross) && std::isfinite(beyond) && cross * cross > beyond)
        return false;
    return geomUtils::isBetweenOnSegment(a, c, b);
}

template <typename T>
typename Path2D<T>::Vec2 Path2D<T>::intersect(const Seg2T<T>& seg) const
{
    Vec2 result = Invalid<Vec2>;
    T best = std::numeric_limits<T>::max();
    const auto consider = [&](const Vec2& from, const Vec2& to) {
        const Vec2 p = seg.intersection(Seg2T<T>(from, to));
        if (std::isnan(p.x) || std::isnan(p.y))
            return;
        const Vec2 d = p - seg.start;
        const T dist = glm::dot(d, d);
        if (dist < best) {
            best = dist;
            result = p;
        }
    };
    const int n = static_cast<int>(size());
    for (int i = 1; i < n; ++i)
        consider(pos(i - 1), pos(i));
    if (mClosed && n > 0)
        consider(pos(n - 1), pos(0));
    return result;
}

template bool Path2D<float>::isTrivialSimplifiable(const glm::vec2&, const glm::vec2&, const glm::vec2&);
template glm::vec2 Path2D<float>::intersect(const Seg2T<float>&) const;

} // namespace tarn::slicer
