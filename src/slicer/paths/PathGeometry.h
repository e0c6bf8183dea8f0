#pragma once

#include <algorithm>

#include <glm/vec2.hpp>

#include "geometry/AABBox2.h"
#include "geometry/Predicates.h"

namespace tarn::slicer {

// Squared distance in the XY plane: the planner compares distances without square roots.
template <typename T>
inline T squaredDistance(const glm::vec<2, T>& a, const glm::vec<2, T>& b)
{
    const glm::vec<2, T> d = a - b;
    return d.x * d.x + d.y * d.y;
}

// The exact orientation of c seen along the line from a to b: positive to the left, negative to the
// right, zero on it.
inline double orientation(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c)
{
    return tarn::orient2dInline(a.x, a.y, b.x, b.y, c.x, c.y);
}

// Whether the segments pq and cd cross at a point inside both: each one's ends lie strictly on
// either side of the other's line (exact orientations).
inline bool segmentsCrossProperly(const glm::dvec2& p, const glm::dvec2& q, const glm::dvec2& c, const glm::dvec2& d)
{
    const double c1 = tarn::orient2dInline(p.x, p.y, q.x, q.y, c.x, c.y);
    const double c2 = tarn::orient2dInline(p.x, p.y, q.x, q.y, d.x, d.y);
    if (!((c1 > 0.0 && c2 < 0.0) || (c1 < 0.0 && c2 > 0.0)))
        return false;
    const double c3 = tarn::orient2dInline(c.x, c.y, d.x, d.y, p.x, p.y);
    const double c4 = tarn::orient2dInline(c.x, c.y, d.x, d.y, q.x, q.y);
    return (c3 > 0.0 && c4 < 0.0) || (c3 < 0.0 && c4 > 0.0);
}

// Whether a box that is not empty lies clear of the box of the segment ab.
template <typename T>
inline bool boxApartFromSegment(const AABBox2T<T>& box, const glm::vec<2, T>& a, const glm::vec<2, T>& b)
{
    return !box.isEmpty()
           && (box.max.x < std::min(a.x, b.x) || box.min.x > std::max(a.x, b.x) || box.max.y < std::min(a.y, b.y)
               || box.min.y > std::max(a.y, b.y));
}

} // namespace tarn::slicer
