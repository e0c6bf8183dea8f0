/*
 * Places points of offset paths on the segments of the base path they came from and files them
 * there in order of distance. Each public setter fills in segment, parentSegment and both
 * distances, then ends in store(), which hands the record to the cache of the parent point. The
 * setters leave childType alone, and store() files a copy, so the caller must set childType first.
 * A handle that names no point makes the setter return without storing anything.
 */
#include "geometry/LaneChanger.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "core/Assert.h"
#include "geometry/Path2D.h"

namespace tarn::slicer {

namespace {

// Two unit directions whose difference is shorter than this count as the same direction.
constexpr float laneChangerParallelLimit = 1.1920929e-5f;

template <typename T>
const OffsetCache<T>& laneCache(const SegmentHandle<T>& h)
{
    return h.path->offsetCache(h.mIdx);
}

template <typename T>
const glm::vec<2, T>& laneToPrev(const SegmentHandle<T>& h)
{
    return laneCache(h).toPrev;
}

template <typename T>
SegmentHandle<T> laneParent(const SegmentHandle<T>& h)
{
    return h.path->parent(h.mIdx);
}

template <typename T>
T laneSegLen(const SegmentHandle<T>& h)
{
    return h.path->calculatedSegmentLength(h.mIdx);
}

template <typename T>
bool laneNamesPoint(const SegmentHandle<T>& h, const char* what)
{
    // The path is tested first because the size check dereferences it.
    return TARN_ASSERT(h.path != nullptr && h.mIdx >= 0 && h.mIdx < static_cast<int>(h.path->size()), what);
}

// The record's place (segment's point moved back by distance along its incoming segment),
// measured along the incoming segment of the parent point: 0 there, -(length) at its start.
template <typename T>
T laneParentDistance(const OffsetterIntersection<T>& r)
{
    const glm::vec<2, T> place = r.segment.pos() - r.distance * laneToPrev(r.segment);
    // toPrev points backwards, which makes places before the parent point negative. With the
    // parent at (10, 0), toPrev (-1, 0) and the place at (7, 0), the result is -3; a place at (12,
    // 0) gives 2.
    return glm::dot(r.parentSegment.pos() - place, laneToPrev(r.parentSegment));
}

} // namespace

template <typename T>
void OffsetterIntersection<T>::store()
{
    if (!laneNamesPoint(parentSegment, "Lane record without a parent point"))
        return;
    parentSegment.path->laneChangerCache(parentSegment.mIdx).add(*this);
}

template <typename T>
void OffsetterIntersection<T>::setContour()
{
    if (!laneNamesPoint(segment, "Lane record without a point"))
        return;
    SegmentHandle<T> h = segment;
    // Steps back to the previous point, wrapping at the start: in a path of 5 points, index 0
    // becomes 4.
    if (!laneCache(segment).ownParent)
        h.mIdx = (h.mIdx == 0 ? static_cast<int>(h.path->size()) : h.mIdx) - 1;
    parentSegment = laneParent(h);
    if (!laneNamesPoint(parentSegment, "Lane record without a parent point"))
        return;
    parentDistance = laneParentDistance(*this);
    store();
}

template <typename T>
void OffsetterIntersection<T>::setParentSegment(const SegmentHandle<T>& seg)
{
    if (!laneNamesPoint(seg, "Lane record without a point"))
        return;
    segment = seg;
    parentSegment = laneParent(seg);
    distance = 0;
    if (laneCache(seg).ownParent) {
        parentDistance = 0;
    } else {
        if (!laneNamesPoint(parentSegment, "Lane record without a parent point"))
            return;
        // The key is the start of the parent's segment, for example -8 on a segment 8 long, so the
        // record sorts ahead of those further along it.
        parentDistance = -laneSegLen(parentSegment);
    }
    store();
}

template <typename T>
void OffsetterIntersection<T>::setParentSegmentToEnd(const SegmentHandle<T>& seg, const SegmentHandle<T>& other,
                                                    OffsetChildType t)
{
    if (!laneNamesPoint(seg, "Lane record without a point"))
        return;
    segment = seg;
    // other is read, and therefore checked, only for a BlockBegin on a point that does not own its
    // parent.
    if (laneCache(seg).ownParent || t != OffsetChildType::BlockBegin) {
        parentSegment = laneParent(seg);
    } else {
        if (!laneNamesPoint(other, "Lane record without a point"))
            return;
        parentSegment = laneParent(other);
    }
    // Every type except Vertex goes to the start of the incoming segment: with a length of 5,
    // BlockBegin gives -5 and Vertex gives 0.
    distance = t == OffsetChildType::Vertex ? T(0) : -laneSegLen(seg);
    if (!laneNamesPoint(parentSegment, "Lane record without a parent point"))
        return;
    parentDistance = laneParentDistance(*this);
    store();
}

template <typename T>
void OffsetterIntersection<T>::setFromIntersectingSegment(const SegmentHandle<T>& s1, const SegmentHandle<T>& s2)
{
    if (!laneNamesPoint(s1, "Lane record without a point") || !laneNamesPoint(s2, "Lane record without a point"))
        return;
    // The record stands for the parent of s1, not s1 itself. position must already be set, as the
    // distance is worked out from it.
    segment = laneParent(s1);
    const SegmentHandle<T> q = laneParent(s2);
    if (!laneNamesPoint(segment, "Lane record without a point") || !laneNamesPoint(q, "Lane record without a point"))
        return;
    const glm::vec<2, T> dir = laneToPrev(segment);
    const glm::vec<2, T> r = position - segment.pos();
    const T u = glm::dot(dir, r);
    glm::vec<2, T> g = dir - laneToPrev(q);
    // For equal directions the difference has no usable direction, so the perpendicular of dir
    // replaces it and normalising a near-zero vector is avoided.
    if (glm::length(g) < T(laneChangerParallelLimit))
        g = {-dir.y, dir.x};
    else
        g = glm::normalize(g);
    const T o = dir.y * g.x - dir.x * g.y;
    const T w = glm::dot(g, dir);
    // Without the sideways term this is the plain projection of position onto the segment, and it
    // also avoids dividing by zero. With dir (-1, 0) and r (-4, 1), an opposite q gives -4, while
    // a q of the same direction gives o = -1, w = 0 and a distance of -3.
    if (o == 0 || w == 1)
        distance = -u;
    else
        distance = (1 - w) * (dir.x * r.y - dir.y * r.x) / o - u;
    setContour();
}

template <typename T>
void LaneChangerCache<T>::add(const OffsetterIntersection<T>& record)
{
    T key = record.parentDistance;
    // Only the map key is replaced; the stored record keeps its own parentDistance.
    if (!TARN_ASSERT(!std::isnan(key), "Lane record with a NaN distance filed under 0"))
        key = 0;
    mRecords[key].push_back(record);
}

template struct OffsetterIntersection<float>;
template class LaneChangerCache<float>;

} // namespace tarn::slicer
