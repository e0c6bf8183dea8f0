/*
 * Steps point indices along a path and derives corner geometry at the point they name. The plain
 * handle moves linearly and may rest one place before or after the points, while the circular one
 * wraps on closed paths. Corner queries check the handle first, then prefer the path's stored
 * offset cache and compute from the neighbours only without one.
 */
#include "geometry/SegmentHandle.h"

#include <cmath>

#include "core/Assert.h"
#include "geometry/Invalid.h"
#include "geometry/Path2D.h"

namespace tarn::slicer {

namespace {

// The handle names a point of its path; logs when it does not.
template <typename T>
bool segmentHandleNamesPoint(const SegmentHandle<T>& h)
{
    if (!TARN_ASSERT(h.path != nullptr, "Segment handle without a path"))
        return false;
    const int idx = h.mIdx;
    const auto* path = h.path;
    // An index equal to the size passes here, as a step past the last point can leave it; the next
    // check rejects it with its own message.
    if (!TARN_ASSERT_TEXT(idx >= 0 && idx <= static_cast<int>(path->size()),
                          "mIdx >= 0 && (!path || mIdx <= path->size())", ""))
        return false;
    return TARN_ASSERT_TEXT(idx < static_cast<int>(path->size()), "mIdx < path->size()",
                            "Segment handle past the last point");
}

} // namespace

template <typename T>
SegmentHandle<T>& SegmentHandle<T>::operator++()
{
    TARN_ASSERT_TEXT(mIdx >= -1 && (!path || mIdx < static_cast<int>(path->size())),
                     "mIdx >= -1 && (!path || mIdx < path->size())", "");
    ++mIdx;
    return *this;
}

template <typename T>
SegmentHandle<T>& SegmentHandle<T>::operator--()
{
    TARN_ASSERT_TEXT(mIdx >= 0 && (!path || mIdx <= static_cast<int>(path->size())),
                     "mIdx >= 0 && (!path || mIdx <= path->size())", "");
    --mIdx;
    return *this;
}

template <typename T>
const glm::vec<2, T>& SegmentHandle<T>::pos() const
{
    // Makes none of the checks of half() and angle(): path must be set and mIdx must name a point.
    return path->pos(mIdx);
}

template <typename T>
glm::vec<2, T> SegmentHandle<T>::half() const
{
    if (!segmentHandleNamesPoint(*this))
        return Invalid<glm::vec<2, T>>;
    // Returned as stored, so it is only as current as the path's cache.
    if (path->hasProperty(PathPropType::OffsetCache))
        return path->offsetCache(mIdx).half;
    const int n = static_cast<int>(path->size());
    const bool closed = path->closed();
    const auto invalid = Invalid<glm::vec<2, T>>;
    // An end of an open path lacks one neighbour and passes NaN for it.
    const auto prev = mIdx > 0 ? path->pos(mIdx - 1) : (closed ? path->pos(n - 1) : invalid);
    const auto next = mIdx + 1 < n ? path->pos(mIdx + 1) : (closed ? path->pos(0) : invalid);
    return OffsetCache<T>::calcHalf(prev, path->pos(mIdx), next);
}

template <typename T>
T SegmentHandle<T>::angle() const
{
    if (!segmentHandleNamesPoint(*this))
        return 0;
    if (path->hasProperty(PathPropType::OffsetCache))
        return path->offsetCache(mIdx).angle;
    // Stepping copies keeps this handle in place; on an open path they can reach -1 or n, which
    // the range test below catches.
    CircSegmentHandle<T> prev(*this);
    CircSegmentHandle<T> next(*this);
    --prev;
    ++next;
    const int n = static_cast<int>(path->size());
    if (prev.mIdx < 0 || prev.mIdx >= n || next.mIdx < 0 || next.mIdx >= n)
        return 0;
    const auto cur = path->pos(mIdx);
    const auto e = path->pos(prev.mIdx) - cur;
    const auto g = path->pos(next.mIdx) - cur;
    // Cross and dot product give the signed turn from e to g: e = (0,1) and g = (1,0) give -pi/2,
    // which then becomes 3pi/2.
    T a = std::atan2(e.x * g.y - e.y * g.x, e.x * g.x + e.y * g.y);
    if (a < 0)
        a += T(6.2831855);
    return a;
}

template <typename T>
CircSegmentHandle<T>& CircSegmentHandle<T>::operator++()
{
    TARN_ASSERT_TEXT(this->mIdx >= -1 && (!this->path || this->mIdx < static_cast<int>(this->path->size())),
                     "this->mIdx >= -1 && (!this->path || this->mIdx < this->path->size())", "");
    ++this->mIdx;
    if (this->path && this->mIdx == static_cast<int>(this->path->size()) && this->path->closed())
        this->mIdx = 0;
    return *this;
}

template <typename T>
CircSegmentHandle<T>& CircSegmentHandle<T>::operator--()
{
    TARN_ASSERT_TEXT(this->mIdx >= 0 && (!this->path || this->mIdx <= static_cast<int>(this->path->size())),
                     "this->mIdx >= 0 && (!this->path || this->mIdx <= this->path->size())", "");
    // Wraps before the decrement: on a closed path of 4 points, 0 becomes 4 and then 3.
    if (this->path && this->mIdx == 0 && this->path->closed())
        this->mIdx = static_cast<int>(this->path->size());
    --this->mIdx;
    return *this;
}

template struct SegmentHandle<float>;
template struct CircSegmentHandle<float>;

} // namespace tarn::slicer
