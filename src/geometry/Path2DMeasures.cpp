/*
 * Measures a path and caches the results in it: bounding box, leftmost and rightmost point, signed
 * area and length. Box and extreme indices grow with checkNewSegment or are rebuilt by
 * checkAllSegment, while area and length are computed on request, NaN marking a value not yet
 * known. The const methods write these members, so even a read can change them.
 */
#include <cmath>

#include "geometry/Path2D.h"

namespace tarn::slicer {

// The box only grows here, so a removed point or one moved inwards needs checkAllSegment instead.
// The stored indices must already fit the current point order, because the new point is compared
// with the points found there.
template <typename T>
void Path2D<T>::checkNewSegment(int index, const Vec2& p) const
{
    mBoundingBox.extend(p);
    if (mLeftIdx == -1) {
        mLeftIdx = index;
    } else {
        const Vec2& l = pos(mLeftIdx);
        // At equal x the lower y wins on the left and the higher y on the right, as in
        // checkAllSegment.
        if (p.x < l.x || (!(l.x < p.x) && p.y < l.y))
            mLeftIdx = index;
    }
    if (mRightIdx == -1) {
        mRightIdx = index;
    } else {
        const Vec2& r = pos(mRightIdx);
        if (r.x < p.x || (!(p.x < r.x) && p.y > r.y))
            mRightIdx = index;
    }
}

template <typename T>
void Path2D<T>::checkAllSegment() const
{
    // Worked out in locals, with the points at the leftmost and rightmost index at hand, and
    // stored at the end.
    AABBox2T<T> box;
    int left = -1;
    int right = -1;
    Vec2 l(0);
    Vec2 r(0);
    const int n = static_cast<int>(size());
    for (int i = 0; i < n; ++i) {
        const Vec2 p = pos(i);
        box.extend(p);
        if (left == -1) {
            left = i;
            right = i;
            l = p;
            r = p;
            continue;
        }
        if (p.x < l.x || (p.x == l.x && p.y < l.y)) {
            left = i;
            l = p;
        }
        if (p.x > r.x || (p.x == r.x && p.y > r.y)) {
            right = i;
            r = p;
        }
    }
    // An empty path ends up with a fresh box and both indices at -1, which checkNewSegment takes
    // as no point yet.
    mBoundingBox = box;
    mLeftIdx = left;
    mRightIdx = right;
}

template <typename T>
bool Path2D<T>::checkNeeded(const SegmentHandle<T>& handle) const
{
    return mBoundingBox.onBorder(handle.path->pos(handle.mIdx));
}

template <typename T>
double Path2D<T>::area() const
{
    if (std::isnan(mArea))
        recalcArea();
    return mArea;
}

template <typename T>
T Path2D<T>::length() const
{
    if (std::isnan(mLength))
        recalcLength();
    return mLength;
}

// Shoelace sum, positive for clockwise travel with y up: (0,0), (0,1), (1,1), (1,0) gives 1, and
// the opposite order -1. An open path or one with fewer than three points stores 0.
template <typename T>
double Path2D<T>::recalcArea() const
{
    mArea = 0;
    const int n = static_cast<int>(size());
    if (!mClosed || n < 3)
        return mArea;
    // Summing about the box centre keeps the products small for large coordinates.
    const Vec2 c = mBoundingBox.center();
    const double cx = c.x;
    const double cy = c.y;
    double sum = 0;
    const Vec2* prev = &pos(n - 1);
    for (int i = 0; i < n; ++i) {
        const Vec2& cur = pos(i);
        sum += (double(prev->y) - cy) * (double(cur.x) - cx) - (double(prev->x) - cx) * (double(cur.y) - cy);
        prev = &cur;
    }
    mArea = sum * 0.5;
    return mArea;
}

template <typename T>
T Path2D<T>::recalcLength() const
{
    mLength = 0;
    const int n = static_cast<int>(size());
    if (n < 2)
        return mLength;
    T sum = 0;
    // Entry 0 is summed for open paths too, so it has to hold 0 there, as update writes it.
    if (hasProperty(PathPropType::SegmentLength)) {
        for (int i = 0; i < n; ++i)
            sum += calculatedSegmentLength(i);
    } else {
        // The segments in the order calculatedSegmentLength numbers them (the closing one, segment
        // 0, first), each measured as it measures it.
        Vec2 previous = pos(n - 1);
        for (int i = 0; i < n; ++i) {
            const Vec2 current = pos(i);
            if (i != 0 || mClosed) {
                const Vec2 d = current - previous;
                sum += std::sqrt(d.x * d.x + d.y * d.y);
            }
            previous = current;
        }
    }
    mLength = sum;
    return mLength;
}

// Segment i ends at point i, which makes segment 0 the closing one, with length 0 on an open path.
template <typename T>
T Path2D<T>::calculatedSegmentLength(int i) const
{
    if (hasProperty(PathPropType::SegmentLength))
        return segmentLength(i);
    if (i != 0) {
        const Vec2 d = pos(i) - pos(i - 1);
        return std::sqrt(d.x * d.x + d.y * d.y);
    }
    if (!mClosed || empty())
        return 0;
    const Vec2 d = pos(0) - backPos();
    return std::sqrt(d.x * d.x + d.y * d.y);
}

template void Path2D<float>::checkNewSegment(int, const glm::vec2&) const;
template void Path2D<float>::checkAllSegment() const;
template bool Path2D<float>::checkNeeded(const SegmentHandle<float>&) const;
template double Path2D<float>::area() const;
template float Path2D<float>::length() const;
template double Path2D<float>::recalcArea() const;
template float Path2D<float>::recalcLength() const;
template float Path2D<float>::calculatedSegmentLength(int) const;

} // namespace tarn::slicer
