/*
 * Finds where two segments meet from the sides on which each one's end points lie relative to the
 * other's line. A disjoint-box test comes first, then a solved crossing, then the end points; the
 * side values serve both later stages.
 */
#include "geometry/Seg2.h"

#include <algorithm>

#include "geometry/Invalid.h"

namespace tarn {

namespace {

template <typename T>
int seg2Sign(T v)
{
    // NaN compares false both ways and so gives 0.
    return (v > 0) - (v < 0);
}

template <typename T>
T seg2Cross(const glm::vec<2, T>& u, const glm::vec<2, T>& v)
{
    return u.x * v.y - u.y * v.x;
}

// Side of p relative to the line through the segment, measured from its end point.
template <typename T>
T seg2Side(const Seg2T<T>& seg, const glm::vec<2, T>& p)
{
    // Positive to the right of the direction from start to end, 0 on the line.
    const glm::vec<2, T> d = seg.end - seg.start;
    return d.y * (p.x - seg.end.x) - d.x * (p.y - seg.end.y);
}

} // namespace

template <typename T>
bool Seg2T<T>::inBoundingBox(const Vec& p) const
{
    return std::min(start.x, end.x) <= p.x && p.x <= std::max(start.x, end.x) && std::min(start.y, end.y) <= p.y
        && p.y <= std::max(start.y, end.y);
}

template <typename T>
typename Seg2T<T>::Vec Seg2T<T>::intersection(const Seg2T& other) const
{
    const Vec& s0 = start;
    const Vec& s1 = end;
    const Vec& o0 = other.start;
    const Vec& o1 = other.end;
    // Strict comparisons let boxes that merely touch through, so shared end points are still
    // found.
    if (std::min(s0.x, s1.x) > std::max(o0.x, o1.x) || std::min(o0.x, o1.x) > std::max(s0.x, s1.x)
        || std::min(s0.y, s1.y) > std::max(o0.y, o1.y) || std::min(o0.y, o1.y) > std::max(s0.y, s1.y))
        return Invalid<Vec>;

    const T rO0 = seg2Side(*this, o0);
    const T rO1 = seg2Side(*this, o1);
    const T sS0 = seg2Side(other, s0);
    const T sS1 = seg2Side(other, s1);
    if (seg2Sign(rO0) != seg2Sign(rO1) && seg2Sign(sS0) != seg2Sign(sS1)) {
        const Vec dS = s1 - s0;
        const Vec dO = o1 - o0;
        const Vec w = o0 - s0;
        const T den = seg2Cross(dS, dO);
        // Rounding can make the sides differ on segments whose directions cross to exactly 0;
        // those are left to the end point tests.
        if (den != 0) {
            // Solves s0 + t * dS = o0 + u * dO. For (0,0)-(4,0) and (1,-1)-(1,3), den is 16 and
            // both t and u are 4/16, giving (1,0).
            const T u = seg2Cross(w, dS) / den;
            const T t = seg2Cross(w, dO) / den;
            if (u > 0 && u <= 1 && t > 0 && t <= 1)
                return s0 + t * dS;
        }
    }
    // Zero only puts the point on the endless line; the box test confines it to the segment.
    if (rO0 == 0 && inBoundingBox(o0))
        return o0;
    if (rO1 == 0 && inBoundingBox(o1))
        return o1;
    if (sS0 == 0 && other.inBoundingBox(s0))
        return s0;
    if (sS1 == 0 && other.inBoundingBox(s1))
        return s1;
    return Invalid<Vec>;
}

template struct Seg2T<float>;

} // namespace tarn
