#pragma once

#include <glm/vec2.hpp>

namespace tarn::slicer {

template <typename T>
class Path2D;

// Names point mIdx of a path; two consecutive handles bound a segment. A handle stays meaningful
// only while the point order of its path is unchanged.
template <typename T>
struct SegmentHandle {
    // Not owned: the path's owner keeps it alive for as long as the handle is used.
    Path2D<T>* path = nullptr;
    int mIdx = -1;

    SegmentHandle() = default;
    SegmentHandle(Path2D<T>* p, int idx) : path(p), mIdx(idx) {}

    // Steps to the next and the previous index; a step from outside the path's points is logged
    // and made all the same.
    SegmentHandle& operator++();
    SegmentHandle& operator--();

    // Position of the named point.
    const glm::vec<2, T>& pos() const;

    // Half (miter) vector of the corner at the point: the stored one when the path carries offset
    // caches, otherwise computed from the neighbours. (NaN, NaN) when the handle names no point.
    glm::vec<2, T> half() const;
    // Counter-clockwise angle from the direction towards the previous point to the direction
    // towards the next point, in [0, 2pi); 0 when a neighbour is missing.
    T angle() const;

    bool operator==(const SegmentHandle& other) const = default;
};

// A handle that wraps around on a closed path: stepping past the last point gives point 0 and
// stepping back from point 0 gives the last point. Only stepped when it has a path.
template <typename T>
struct CircSegmentHandle : SegmentHandle<T> {
    CircSegmentHandle() = default;
    CircSegmentHandle(Path2D<T>* p, int idx) : SegmentHandle<T>(p, idx) {}
    explicit CircSegmentHandle(const SegmentHandle<T>& h) : SegmentHandle<T>(h) {}

    CircSegmentHandle& operator++();
    CircSegmentHandle& operator--();
};

extern template struct SegmentHandle<float>;
extern template struct CircSegmentHandle<float>;

} // namespace tarn::slicer
