#pragma once

#include <limits>

#include <glm/vec2.hpp>

namespace tarn::slicer {

// Per-point state of offsetting: the directions to both neighbours, the miter vector and the
// corner angle, plus the offset distance that made the point.
template <typename T>
struct OffsetCache {
    using Vec = glm::vec<2, T>;

    // Unit vector from the point towards the previous point.
    Vec toPrev{std::numeric_limits<T>::quiet_NaN()};
    // Unit vector from the point towards the next point.
    Vec toNext{std::numeric_limits<T>::quiet_NaN()};
    // The offset distance at which an offsetter created this point; 0 for other points.
    T offset = 0;
    // Miter vector: point + d * half lies at distance d from the lines of both segments, on the
    // side a positive d offsets to (right of the direction of travel).
    Vec half{0};
    // Angle from toPrev to toNext, counter-clockwise, in [0, 2pi).
    T angle = 0;
    // False on points whose lane records map through the parent of the point before them.
    bool ownParent = true;

    // Recomputes toPrev, toNext, half and angle from the neighbour positions; a missing
    // neighbour (an end of an open path) is (NaN, NaN). A zero-length segment gives NaN
    // directions, which the offsetter treats as a degenerate corner.
    void update(const Vec& prev, const Vec& cur, const Vec& next);

    // The miter vector alone. At a missing neighbour it is the direction of the single segment,
    // not normalised.
    static Vec calcHalf(const Vec& prev, const Vec& cur, const Vec& next);
};

extern template struct OffsetCache<float>;

} // namespace tarn::slicer
