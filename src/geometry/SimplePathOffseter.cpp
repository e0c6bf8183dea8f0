/*
 * Turns the corners of a source path into points of its offset path. Offset reads the positions
 * and cache addresses of the source, then hands the corners in path order to offsetNext, which
 * picks a join by the signed turn and the join type. The join functions pass their points to emit,
 * which drops those that are not finite and collects the rest in three parallel arrays. Offset
 * appends these in one go at the end, so the source must stay unchanged until then.
 */
#include "geometry/SimplePathOffseter.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "geometry/LaneChanger.h"

namespace tarn::slicer {

namespace {

// Below this turn a corner counts as straight on.
constexpr float offsetStraightTurn = 1.1920929e-7f;
constexpr float offsetPi = 3.1415927f;

// A quarter turn counter-clockwise. For a segment running in +x, toPrev is (-1, 0) and this gives
// (0, -1), so a positive offset moves to the right of travel.
template <typename T>
glm::vec<2, T> offsetTurnLeft(const glm::vec<2, T>& v)
{
    return {-v.y, v.x};
}

template <typename T>
bool offsetFinite(const glm::vec<2, T>& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

// The three properties are added to whatever the caller asks for, since Offset enters a position,
// an offset cache and a parent for each point.
template <typename T>
SimplePathOffseter<T>::SimplePathOffseter(const OffseterBase<T>& base, Path2D<T>* source, PathPropType props,
                                          bool record)
    : OffseterBase<T>(base)
    , sourcePath(source)
    , resultPath(props | PathPropType::Position | PathPropType::OffsetCache | PathPropType::Parent)
    , recordLanes(record)
{
}

template <typename T>
void SimplePathOffseter<T>::Offset()
{
    const Path2D<T>& source = *sourcePath;
    if (!source.isValid()) {
        resultPath.close();
        return;
    }
    const int n = static_cast<int>(source.size());
    mSourcePos.resize(static_cast<std::size_t>(n));
    mSourceCache.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        mSourcePos[static_cast<std::size_t>(i)] = source.pos(i);
        // Held by address, not copied: the source's caches must not move or change while the
        // corners are joined.
        mSourceCache[static_cast<std::size_t>(i)] = &source.offsetCache(i);
    }
    // About one point per corner; folded and squared corners make two or three.
    const std::size_t expected = 2 * static_cast<std::size_t>(n);
    mPoints.reserve(expected);
    mCaches.reserve(expected);
    mParents.reserve(expected);
    // The corners in the order of Path2D::for_each_triangle.
    const bool closed = source.closed();
    // With n = 4 a closed path visits (3,0,1), (0,1,2), (1,2,3), (2,3,0); an open one only the
    // middle two, so its end points make no offset points.
    if (closed)
        offsetNext({n - 1, 0, 1});
    for (int i = 1; i + 1 < n; ++i)
        offsetNext({i - 1, i, i + 1});
    if (closed)
        offsetNext({n - 2, n - 1, 0});
    resultPath.appendOffsetPoints(mPoints, mCaches, mParents);
    // Swapping with an empty vector gives the memory back, which clear would not do.
    std::vector<Vec2>().swap(mPoints);
    std::vector<OffsetCache<T>>().swap(mCaches);
    std::vector<Handle>().swap(mParents);
    std::vector<Vec2>().swap(mSourcePos);
    std::vector<const OffsetCache<T>*>().swap(mSourceCache);
    resultPath.close();
}

template <typename T>
bool SimplePathOffseter<T>::emit(const Vec2& p, int parent, bool ownParent)
{
    // The false return also keeps squareCut and createMiter from recording a point that was not
    // added.
    if (!offsetFinite(p))
        return false;
    OffsetCache<T> cache;
    cache.offset = this->offset;
    cache.ownParent = ownParent;
    mPoints.push_back(p);
    mCaches.push_back(cache);
    mParents.push_back(handle(parent));
    return true;
}

// The sign of the offset decides which side is outer: a cached angle of 3/2 pi gives pi/2 for a
// positive offset and -pi/2 for a negative one.
template <typename T>
T SimplePathOffseter<T>::turn(int i) const
{
    const T d = this->offset;
    const T sign = d > 0 ? T(1) : (d < 0 ? T(-1) : T(0));
    return sign * (sourceCache(i).angle - T(offsetPi));
}

template <typename T>
void SimplePathOffseter<T>::createSimpleOffset(const Corner& c)
{
    emit(sourcePos(c.cur) + this->offset * offsetTurnLeft(sourceCache(c.cur).toPrev), c.cur);
}

template <typename T>
void SimplePathOffseter<T>::createSimpleNextOffset(const Corner& c)
{
    // The direction of cur -> next is kept in the cache of its end point, so both the normal and
    // the parent come from next.
    emit(sourcePos(c.cur) + this->offset * offsetTurnLeft(sourceCache(c.next).toPrev), c.next);
}

template <typename T>
void SimplePathOffseter<T>::offsetNext(const Corner& c)
{
    const T a = turn(c.cur);
    // A NaN turn (a corner of coinciding points) is no miter.
    const bool miter = a <= this->miterLimitAngle;
    switch (this->joinType) {
    case 0:
    case 2:
        if (miter) {
            createMiter(c);
        } else {
            createSimpleOffset(c);
            createSimpleNextOffset(c);
        }
        break;
    case 1:
        if (miter) {
            createMiter(c);
        } else {
            createSimpleOffset(c);
            // Normalizing puts this point at the offset distance from the corner: for a
            // right-angle turn and offset 1 it lies at 1, where the miter tip would lie at 1.41.
            emit(sourcePos(c.cur) + this->offset * glm::normalize(sourceCache(c.cur).half), c.cur);
            createSimpleNextOffset(c);
        }
        break;
    case 3:
        if (miter)
            createMiter(c);
        else
            squareCut(c);
        break;
    case 4:
        createMiter(c);
        break;
    default:
        break;
    }
}

template <typename T>
void SimplePathOffseter<T>::squareCut(const Corner& c)
{
    // Both points lie on the line perpendicular to the bisector through V + d * h.
    const Vec2 v = sourcePos(c.cur);
    const OffsetCache<T>& cache = sourceCache(c.cur);
    const Vec2 h = glm::normalize(cache.half);
    // This scale puts each point on its own segment's offset line as well as on the cut. With d =
    // 1, toPrev (-1, 0) and toNext (0, 1), h is (0.71, -0.71) and s is -1.41, giving v + (0.41,
    // -1) and v + (1, -0.41).
    const T s = this->offset / glm::dot(cache.toPrev, h);
    const Vec2 p1 = v + s * (cache.toPrev + offsetTurnLeft(h));
    if (emit(p1, c.cur) && recordLanes) {
        OffsetterIntersection<T> record;
        record.childType = OffsetChildType::Vertex;
        record.position = p1;
        record.setParentSegmentToEnd(handle(c.cur), handle(c.prev), OffsetChildType::Vertex);
    }
    const Vec2 p2 = v + s * (cache.toNext - offsetTurnLeft(h));
    if (emit(p2, c.next, false) && recordLanes) {
        OffsetterIntersection<T> record;
        record.childType = OffsetChildType::Vertex;
        record.position = p2;
        record.setParentSegmentToEnd(handle(c.next), handle(c.cur), OffsetChildType::BlockBegin);
    }
}

template <typename T>
void SimplePathOffseter<T>::createMiter(const Corner& c)
{
    const T d = this->offset;
    const T a = turn(c.cur);
    const Vec2 v = sourcePos(c.cur);
    if (std::abs(a) < T(offsetStraightTurn)) {
        // Straight on: the end of the incoming segment's offset line.
        const Vec2 p = v + d * offsetTurnLeft(sourceCache(c.cur).toPrev);
        if (emit(p, c.cur) && recordLanes) {
            OffsetterIntersection<T> record;
            record.childType = OffsetChildType::Vertex;
            record.position = p;
            record.setParentSegment(handle(c.cur));
        }
        return;
    }
    if (a < 0) {
        // How far the miter point projects back along each segment; when it runs past a
        // neighbouring corner's own set-back the miter would fold over.
        const auto setBack = [this, d](int i) {
            const OffsetCache<T>& cache = sourceCache(i);
            return d * glm::dot(cache.toPrev, cache.half);
        };
        const T t = setBack(c.cur);
        const T lengthCur = sourcePath->calculatedSegmentLength(c.cur);
        const T lengthNext = sourcePath->calculatedSegmentLength(c.next);
        // An outer neighbour has a negative set-back, which could hide an overrun in the sums, so
        // t is also tested alone. Two set-backs of 1 on a segment of length 1.5 fail the sum.
        if (t > lengthCur || setBack(c.prev) + t > lengthCur || t > lengthNext || t + setBack(c.next) > lengthNext) {
            createSimpleOffset(c);
            // Going through the source corner keeps both offset lines at full length; the loop
            // this can leave is for the later repair to remove.
            emit(v, c.cur);
            createSimpleNextOffset(c);
            return;
        }
    }
    const Vec2 p = v + d * sourceCache(c.cur).half;
    if (!emit(p, c.cur) || !recordLanes)
        return;
    const Handle cur = handle(c.cur);
    const Handle next = handle(c.next);
    const Handle parent = sourcePath->parent(c.cur);
    const bool parentValid = parent.mIdx >= 0 && (!parent.path || parent.mIdx < static_cast<int>(parent.path->size()));
    const T apex = glm::length(p - v);
    // Compares the cached angle itself, not the turn, so the sign of the offset plays no part.
    // With an apex of 1.4 and a next segment of length 10, the block gets the distances -1.4 and
    // -8.6.
    if (parentValid && this->sharpCornerAngle >= sourceCache(c.cur).angle) {
        OffsetterIntersection<T> begin;
        begin.segment = cur;
        begin.childType = OffsetChildType::BlockBegin;
        begin.position = p;
        begin.distance = -apex;
        begin.setContour();
        OffsetterIntersection<T> corner;
        corner.childType = OffsetChildType::Corner;
        corner.position = p;
        corner.setParentSegment(cur);
        OffsetterIntersection<T> end;
        end.segment = next;
        end.childType = OffsetChildType::BlockEnd;
        end.position = p;
        end.distance = apex - sourcePath->calculatedSegmentLength(c.next);
        end.setContour();
    } else {
        OffsetterIntersection<T> vertex;
        vertex.segment = cur;
        vertex.childType = OffsetChildType::Vertex;
        vertex.position = p;
        vertex.setContour();
    }
}

template class SimplePathOffseter<float>;

} // namespace tarn::slicer
