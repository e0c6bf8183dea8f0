#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include <glm/vec2.hpp>

#include "core/Container.h"
#include "core/DynamicArray.h"
#include "geometry/SegmentHandle.h"

namespace tarn::slicer {

// The role of a lane record for the multi-width offsetter.
enum class OffsetChildType : std::uint8_t {
    BlockBegin = 0, // raises the blocking counter of the record's lane
    Vertex = 1,     // a plain point of a lane
    Corner = 2,     // the apex of a sharp miter
    BlockEnd = 3,   // lowers the blocking counter
};

// One lane record: a point of a stage path (the offset of a base path at one width) placed on
// the incoming segment of a point of the base path. Each set... operation fills the record and
// stores a copy in the lane-changer cache of its parent point.
template <typename T>
struct OffsetterIntersection {
    using Vec = glm::vec<2, T>;

    // The point of the stage path the record stands for.
    SegmentHandle<T> segment;
    // The point of the base path on whose incoming segment the record lies.
    SegmentHandle<T> parentSegment;
    // Where the record was made (an offset point or a crossing).
    Vec position{0};
    OffsetChildType childType = OffsetChildType::Vertex;
    // Place on the incoming segment of `segment`'s point: pos - distance * toPrev; 0 at the
    // point itself, -(segment length) at the segment's start.
    T distance = 0;
    // The same measure along the incoming segment of `parentSegment`'s point; the record's key.
    T parentDistance = 0;

    // Parent through `segment` (or the point before it when `segment` does not own its parent),
    // parentDistance from the record's place; then stores the record.
    void setContour();
    // A record at the stage point `seg` itself.
    void setParentSegment(const SegmentHandle<T>& seg);
    // A record at `seg` (t = 1) or at the start of its incoming segment (t = 0); with t = 0 and a
    // point that does not own its parent, the parent is taken through `other`.
    void setParentSegmentToEnd(const SegmentHandle<T>& seg, const SegmentHandle<T>& other, OffsetChildType t);
    // A record at the crossing `position` of the offset segments derived from s1 and s2.
    void setFromIntersectingSegment(const SegmentHandle<T>& s1, const SegmentHandle<T>& s2);

private:
    void store();
};

// The lane records that lie on the segment ending at a base path point, keyed by their
// parentDistance in ascending order; records under one key keep their insertion order. The
// records' path pointers are copied with the cache, never the paths.
template <typename T>
class LaneChangerCache : public IterableContainer<LaneChangerCache<T>, true, true> {
public:
    using Records = DynamicArray<OffsetterIntersection<T>>;
    using Map = std::map<T, Records>;

    // Appends the record under its parentDistance (a NaN distance is logged and filed under 0,
    // since NaN cannot order a map).
    void add(const OffsetterIntersection<T>& record);

    Map& container() { return mRecords; }
    const Map& container() const { return mRecords; }

    // Keeps alive what the records' handles point into (the multi-width offsetter's stage trees)
    // for as long as this cache or a copy of it holds records; shared with the owner of those
    // paths.
    std::shared_ptr<const void> keepAlive;

private:
    Map mRecords;
};

extern template struct OffsetterIntersection<float>;
extern template class LaneChangerCache<float>;

} // namespace tarn::slicer
