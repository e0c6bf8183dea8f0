/*
 * Edits whole paths and derives values from their points: joining, splitting, trimming, reversing
 * and transforming, plus centroid, extruded length, segment widths and end directions. Values of a
 * segment are stored at its end point, so entry 0 belongs to the closing segment and is 0 on an
 * open path; reverse and trim depend on this. Code that writes positions directly must afterwards
 * rebuild the box, the extreme indices and the per-point caches, in the way transform does.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/geometric.hpp>

#include "core/Assert.h"
#include "geometry/Invalid.h"
#include "geometry/Path2D.h"

namespace tarn::slicer {

// Sums just the segments with a width above 0, so travel moves and NaN widths add nothing. A
// closed path of two points counts as no extrusion.
template <typename T>
T Path2D<T>::extrusionLength() const
{
    const int n = static_cast<int>(size());
    if (!hasProperty(PathPropType::SegmentWidth) || n < 2 || (mClosed && n == 2))
        return 0;
    T sum = 0;
    for (int i = 0; i < n; ++i)
        if (segmentWidth(i) > 0)
            sum += calculatedSegmentLength(i);
    return sum;
}

// Area-weighted centre of the outline, with an open path treated as if closed because prev starts
// at the last point. The sign of the area cancels out, so direction does not matter.
template <typename T>
typename Path2D<T>::Vec2 Path2D<T>::centroid() const
{
    const int n = static_cast<int>(size());
    if (!TARN_ASSERT(n > 0, "Centroid of an empty path"))
        return Invalid<Vec2>;
    T sx = 0;
    T sy = 0;
    T a = 0;
    Vec2 prev = pos(n - 1);
    Vec2 mean(0);
    for (int i = 0; i < n; ++i) {
        const Vec2 cur = pos(i);
        const T h = prev.x * cur.y - prev.y * cur.x;
        sx += h * (prev.x + cur.x);
        sy += h * (prev.y + cur.y);
        a += h;
        mean += cur;
        prev = cur;
    }
    // The sum a is twice the signed area, so this is six times the area. For the unit square a is
    // 2, denom 6 and sx 3, giving x = 0.5.
    const T denom = a * T(0.5) * T(6);
    if (denom != 0) {
        // A tiny area or overflowing sums can give a quotient that is not finite; such a path
        // falls through to the mean of its points.
        const Vec2 c(sx / denom, sy / denom);
        if (std::isfinite(c.x) && std::isfinite(c.y))
            return c;
    }
    reportAssertion("denom != 0", "Centroid of a path without area, using the mean of its points");
    return mean / T(n);
}

// A segment gets the mean of its two point widths, but its end point decides whether it extrudes
// at all. Widths 0.4 then 0.6 give 0.5, 0 then 0.6 give 0.6, and 0.6 then 0 give 0.
template <typename T>
void Path2D<T>::calculateSegmentWidths()
{
    if (!hasProperty(PathPropType::Width | PathPropType::SegmentWidth))
        return;
    const int n = static_cast<int>(size());
    for (int i = 0; i < n; ++i) {
        if (i == 0 && !mClosed) {
            segmentWidth(0) = 0;
            continue;
        }
        const T wi = width(i);
        const T wj = width(i == 0 ? n - 1 : i - 1);
        if (!(wi > 0))
            segmentWidth(i) = 0;
        else if (wj > 0)
            segmentWidth(i) = (wi + wj) / 2;
        else
            segmentWidth(i) = wi;
    }
}

// Refreshes the entries stored at this one point. The neighbours' offset caches and the length at
// index + 1 also depend on its position, so after moving a point the caller has to update the
// points on both sides as well.
template <typename T>
void Path2D<T>::update(int index)
{
    const int n = static_cast<int>(size());
    if (!TARN_ASSERT(index >= 0 && index < n, "Trying to update a non-existent point of Path"))
        return;
    const Vec2& cur = pos(index);
    if (hasProperty(PathPropType::OffsetCache)) {
        // Invalid stands in for the neighbour that an end point of an open path does not have.
        const Vec2 prev = index > 0 ? pos(index - 1) : (mClosed ? pos(n - 1) : Invalid<Vec2>);
        const Vec2 next = index + 1 < n ? pos(index + 1) : (mClosed ? pos(0) : Invalid<Vec2>);
        offsetCache(index).update(prev, cur, next);
    }
    if (hasProperty(PathPropType::SegmentLength)) {
        if (index > 0)
            segmentLength(index) = glm::length(cur - pos(index - 1));
        else
            segmentLength(index) = mClosed ? glm::length(cur - pos(n - 1)) : T(0);
    }
}

template <typename T>
void Path2D<T>::update()
{
    const int n = static_cast<int>(size());
    const bool caches = hasProperty(PathPropType::OffsetCache);
    const bool lengths = hasProperty(PathPropType::SegmentLength);
    if (n == 0 || (!caches && !lengths))
        return;
    // The values of update(i) for every i, walking the points once with both neighbours at hand.
    Vec2 prev = mClosed ? pos(n - 1) : Invalid<Vec2>;
    Vec2 cur = pos(0);
    for (int i = 0; i < n; ++i) {
        const Vec2 next = i + 1 < n ? pos(i + 1) : (mClosed ? pos(0) : Invalid<Vec2>);
        if (caches)
            offsetCache(i).update(prev, cur, next);
        if (lengths)
            segmentLength(i) = i > 0 || mClosed ? glm::length(cur - prev) : T(0);
        prev = cur;
        cur = next;
    }
}

// Applies a homogeneous matrix, indexed column first, with the division by w. It is all or
// nothing: one point without a finite image leaves the whole path as it was.
template <typename T>
void Path2D<T>::transform(const glm::mat<3, 3, T>& m)
{
    const auto map = [&m](const Vec2& p) {
        const T w = m[0][2] * p.x + m[1][2] * p.y + m[2][2];
        return Vec2((m[0][0] * p.x + m[1][0] * p.y + m[2][0]) / w, (m[0][1] * p.x + m[1][1] * p.y + m[2][1]) / w);
    };
    // A point sent to infinity (w = 0) or to NaN would corrupt the path: check every point first.
    auto& positions = poses().data();
    for (const Vec2& p : positions) {
        // NaN positions stay as they are; without this skip a single one would fail the finite
        // test below and block the transform.
        if (std::isnan(p.x) || std::isnan(p.y))
            continue;
        const Vec2 q = map(p);
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) {
            reportAssertion("w != 0", "Transform sends a point of the path to infinity, path left unchanged");
            return;
        }
    }
    for (Vec2& p : positions)
        if (!std::isnan(p.x) && !std::isnan(p.y))
            p = map(p);
    // The loop above wrote straight into the storage, so the box, the extreme indices, the offset
    // caches and the segment lengths still describe the old points until these calls have run.
    resetCaches();
    checkAllSegment();
    update();
}

template <typename T>
void Path2D<T>::appendBack(Path2D& other)
{
    // Appending a path to itself goes through a copy, so that the source does not grow while it is
    // being read.
    if (&other == this) {
        Path2D copy(other);
        appendBack(copy);
        return;
    }
    const int n = static_cast<int>(other.size());
    int first = 0;
    // An exactly equal joint is stored once: a path ending in (5,0) followed by (5,0), (9,0) gains
    // only (9,0). The values held by the dropped point are not carried over.
    if (!empty() && n > 0 && backPos() == other.frontPos())
        first = 1;
    for (int k = first; k < n; ++k)
        push_back(SegmentHandle<T>(&other, k));
}

template <typename T>
void Path2D<T>::appendAt(Path2D& other, int index)
{
    if (&other == this) {
        Path2D copy(other);
        appendAt(copy, index);
        return;
    }
    if (!TARN_ASSERT(index >= 0 && index <= static_cast<int>(size()), "Trying to append at an invalid index to Path"))
        return;
    int first = 0;
    int last = static_cast<int>(other.size()) - 1;
    // Both ends of the inserted run are compared with their new neighbours. The repeated last >=
    // first test keeps a single point that matches on both sides from being dropped twice.
    if (last >= first && index < static_cast<int>(size()) && other.pos(last) == pos(index))
        --last;
    if (last >= first && !empty() && index >= 1 && other.pos(first) == pos(index - 1))
        ++first;
    // Going backwards at a fixed index keeps the order: for a, b, c, first c goes in, then b
    // before it, then a.
    for (int k = last; k >= first; --k)
        insertAt(index, SegmentHandle<T>(&other, k));
}

template <typename T>
void Path2D<T>::reverse()
{
    const int n = static_cast<int>(size());
    if (n < 2 || (mClosed && n == 2))
        return;
    // Offset caches depend on the direction of travel.
    if (hasProperty(PathPropType::OffsetCache))
        releaseProperties(PathPropType::OffsetCache);
    // Per-segment values live at the segment's end point: shift them one point back so that each
    // is again at the end point of its segment once the order is reversed.
    const auto shiftBack = [&](auto& values) {
        const T first = values[slotOf(0)];
        for (int k = 0; k + 1 < n; ++k)
            values[slotOf(k)] = values[slotOf(k + 1)];
        values[slotOf(n - 1)] = first;
    };
    // This must happen before the handles are reordered, as slotOf works on the old order. Open
    // points a, b, c with lengths 0, 3, 4 become 3, 4, 0, which reads 0, 4, 3 from c to a.
    if (hasProperty(PathPropType::SegmentLength))
        shiftBack(vector<10>());
    if (hasProperty(PathPropType::SegmentWidth))
        shiftBack(vector<11>());
    auto& handles = mHandles.container();
    // The rotation keeps the start point of a loop: 0, 1, 2, 3 becomes 1, 2, 3, 0 and, once
    // reversed, 0, 3, 2, 1. The follow lambda applies the same two steps to an index.
    if (mClosed)
        std::rotate(handles.begin(), handles.begin() + 1, handles.end());
    std::reverse(handles.begin(), handles.end());
    const auto follow = [&](int& idx) {
        if (idx < 0)
            return;
        if (mClosed)
            idx = idx == 0 ? n - 1 : idx - 1;
        idx = n - 1 - idx;
    };
    follow(mLeftIdx);
    follow(mRightIdx);
    // Turning the direction flips the sign of the area but not the length. An area not yet
    // computed is NaN and stays so.
    mArea = -mArea;
}

// Cuts the runs of zero-width segments off both ends. Segment widths 0, 0, 0, 0.4, 0.4, 0 leave
// three points, with widths 0, 0.4, 0.4.
template <typename T>
void Path2D<T>::trim()
{
    if (!hasProperty(PathPropType::SegmentWidth))
        return;
    int n = static_cast<int>(size());
    if (n < 2 || (mClosed && n == 2))
        return;
    int c = -1;
    for (int i = 0; i < n; ++i) {
        if (!(segmentWidth(i) == 0)) {
            c = i;
            break;
        }
    }
    // The end of the erased range is exclusive. Point c - 1 stays because segment c starts there,
    // and a path with zero widths throughout shrinks to its last point.
    if (c == -1)
        erase(begin(), SegmentHandle<T>(this, n - 1));
    else if (c > 0)
        erase(begin(), SegmentHandle<T>(this, c - 1));
    n = static_cast<int>(size());
    if (n < 2 || (mClosed && n == 2))
        return;
    int k = 0;
    for (int i = n - 1; i >= 1; --i) {
        if (!(segmentWidth(i) == 0)) {
            k = i;
            break;
        }
    }
    erase(SegmentHandle<T>(this, k + 1), end());
}

// Returns the part from the split point to the end first, then the part from the start up to it;
// both contain the split point. Splitting five points at 2 gives 2, 3, 4 and 0, 1, 2. This path is
// unchanged, and the caller owns both results.
template <typename T>
std::pair<Path2D<T>*, Path2D<T>*> Path2D<T>::splitAt(const SegmentHandle<T>& handle)
{
    const int n = static_cast<int>(size());
    const int idx = handle.mIdx;
    if (!TARN_ASSERT(handle.path == this && idx >= 0 && idx < n, "Trying to split a Path at a non-existent point"))
        return {nullptr, nullptr};
    // Each part is a copy with the other part's points erased, then keeps the storage of its own
    // points only: its points' data move down into the first slots, in point order, and the rest
    // goes back (a copy holds the slots of the whole path, which the warm-up splits would keep
    // twice over for every split path). A part whose slots are not in rising order keeps them.
    const auto keepOwnSlots = [](Path2D& part) {
        auto& handles = part.mHandles.container();
        const std::size_t count = handles.size();
        // Strictly rising slots, none below its target, let the ascending moves run in place
        // without overwriting data still to be read: slots 3, 4, 7 move to 0, 1, 2.
        for (std::size_t i = 0; i < count; ++i) {
            if (handles[i].idx() < static_cast<int>(i) || (i > 0 && handles[i].idx() <= handles[i - 1].idx()))
                return;
        }
        for (std::size_t e = 0; e < part.mProperties.entryCount(); ++e) {
            PropertyVectorBase<PathPropType>* vector = part.mProperties.entry(e);
            if (vector == nullptr)
                continue;
            for (std::size_t i = 0; i < count; ++i) {
                const auto slot = static_cast<std::size_t>(handles[i].idx());
                if (slot != i)
                    vector->copy(slot, i);
            }
        }
        // The handles are renumbered only after every property has moved, since the moves look up
        // the old slots in them.
        for (std::size_t i = 0; i < count; ++i)
            handles[i] = OpenMesh::BaseHandle(static_cast<int>(i));
        handles.shrink_to_fit();
        part.mProperties.resizeAll(count);
        part.mProperties.shrinkAll();
        part.mFreeSlot = -1;
    };
    auto toEnd = std::make_unique<Path2D>(*this);
    toEnd->erase(toEnd->begin(), SegmentHandle<T>(toEnd.get(), idx));
    keepOwnSlots(*toEnd);
    auto fromStart = std::make_unique<Path2D>(*this);
    fromStart->erase(SegmentHandle<T>(fromStart.get(), idx + 1), fromStart->end());
    keepOwnSlots(*fromStart);
    return {toEnd.release(), fromStart.release()};
}

template <typename T>
typename Path2D<T>::Vec2 Path2D<T>::frontDir() const
{
    if (size() < 2)
        return Invalid<Vec2>;
    return glm::normalize(pos(1) - pos(0));
}

// A closed path ends with its closing segment, so the direction there runs from the last point to
// the first. The two points used must differ, as a zero vector has no direction.
template <typename T>
typename Path2D<T>::Vec2 Path2D<T>::lastDir() const
{
    const int n = static_cast<int>(size());
    if (n < 2)
        return Invalid<Vec2>;
    return mClosed ? glm::normalize(pos(0) - pos(n - 1)) : glm::normalize(pos(n - 1) - pos(n - 2));
}

// The template bodies are in this source file, so using another coordinate type elsewhere needs
// its own instantiation lines here.
template float Path2D<float>::extrusionLength() const;
template glm::vec2 Path2D<float>::centroid() const;
template void Path2D<float>::calculateSegmentWidths();
template void Path2D<float>::update(int);
template void Path2D<float>::update();
template void Path2D<float>::transform(const glm::mat3&);
template void Path2D<float>::appendBack(Path2D&);
template void Path2D<float>::appendAt(Path2D&, int);
template void Path2D<float>::reverse();
template void Path2D<float>::trim();
template std::pair<Path2D<float>*, Path2D<float>*> Path2D<float>::splitAt(const SegmentHandle<float>&);
template glm::vec2 Path2D<float>::frontDir() const;
template glm::vec2 Path2D<float>::lastDir() const;

} // namespace tarn::slicer
