#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "geometry/OffseterBase.h"
#include "geometry/Path2D.h"

namespace tarn::slicer {

// Offsets one path: every corner becomes one to three points of the offset path, by a miter, a
// bevel or a square join. The source must carry positions, offset caches and parents (41) with
// current caches. A short-lived worker made for one path.
template <typename T>
class SimplePathOffseter : public OffseterBase<T> {
public:
    using Vec2 = glm::vec<2, T>;
    using Handle = SegmentHandle<T>;

    // resultPath starts empty with the given properties; Offset gives it room for its points.
    SimplePathOffseter(const OffseterBase<T>& base, Path2D<T>* source, PathPropType props, bool record);

    // The path being offset; not owned, kept alive by the caller for the offsetter's life.
    Path2D<T>* sourcePath;
    // The offset path, made by Offset; points carry an offset cache and the source point as parent.
    Path2D<T> resultPath;
    // Emit lane records for the multi-width offsetter.
    bool recordLanes;

    // Offsets every corner, then enters the points into resultPath and closes it. The corner
    // functions collect the points, which only Offset enters.
    void Offset();

private:
    // One corner of the source: its point and the points before and after it (indices).
    struct Corner {
        int prev;
        int cur;
        int next;
    };
    void offsetNext(const Corner& c);
    void createMiter(const Corner& c);
    // The end of the offset line of the segment prev -> cur.
    void createSimpleOffset(const Corner& c);
    // The start of the offset line of the segment cur -> next.
    void createSimpleNextOffset(const Corner& c);
    void squareCut(const Corner& c);
    // Appends p with its offset cache and the source point `parent`; a point without a finite
    // position (a corner of coinciding points) is left out. Whether it was appended.
    bool emit(const Vec2& p, int parent, bool ownParent = true);
    // Positive for an outer corner (the offset lines open a gap), negative for an inner one.
    T turn(int i) const;
    const Vec2& sourcePos(int i) const { return mSourcePos[static_cast<std::size_t>(i)]; }
    const OffsetCache<T>& sourceCache(int i) const { return *mSourceCache[static_cast<std::size_t>(i)]; }
    Handle handle(int i) const { return Handle(sourcePath, i); }

    // The source's positions and offset caches by point index, read once.
    std::vector<Vec2> mSourcePos;
    std::vector<const OffsetCache<T>*> mSourceCache;
    // The offset points as they are made, entered into resultPath at once when every corner is
    // done: position, offset cache and parent of each.
    std::vector<Vec2> mPoints;
    std::vector<OffsetCache<T>> mCaches;
    std::vector<Handle> mParents;
};

extern template class SimplePathOffseter<float>;

} // namespace tarn::slicer
