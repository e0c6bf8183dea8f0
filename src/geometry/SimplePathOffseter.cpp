#include "geometry/SimplePathOffseter.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "geometry/LaneChanger.h"

namespace tarn::slicer {

namespace {

// Below this turn a corner counts as straight on.
constexpr float offsetStraightTurn = 1.1920929e-7f;
constexpr float offsetPi = 3.1415927f;

template <typename T>
glm::vec<2, T> offsetTurnLeft(const glm::vec<2, T>& v)
{
    return {-v.y, v.x};
}

template <typename T>
const OffsetCache<T>& offsetCacheAt(const SegmentHandle<T>& h)
{
    return h.path->offsetCache(h.mIdx);
}

template <typename T>
bool offsetFinite(const glm::vec<2, T>& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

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
    // About one point per corner; folded and squared corners make two or three.
    const std::size_t expected = 2 * sourcePath->size();
    mPoints.reserve(expected);
    mCaches.reserve(expected);
    mParents.reserve(expected);
    sourcePath->for_each_triangle(
        [this](const Handle& prev, const Handle& cur, const Handle& next) { offsetNext(prev, cur, next); });
    resultPath.appendOffsetPoints(mPoints, mCaches, mParents);
    std::vector<Vec2>().swap(mPoints);
    std::vector<OffsetCache<T>>().swap(mCaches);
    std::vector<Handle>().swap(mParents);
    resultPath.close();
}

template <typename T>
bool SimplePathOffseter<T>::emit(const Vec2& p, const Handle& parent, bool ownParent)
{
    if (!offsetFinite(p))
        return false;
    OffsetCache<T> cache;
    cache.offset = this->offset;
    cache.ownParent = ownParent;
    mPoints.push_back(p);
    mCaches.push_back(cache);
    mParents.push_back(parent);
    return true;
}

template <typename T>
T SimplePathOffseter<T>::turn(const Handle& cur) const
{
    const T d = this->offset;
    const T sign = d > 0 ? T(1) : (d < 0 ? T(-1) : T(0));
    return sign * (offsetCacheAt(cur).angle - T(offsetPi));
}

template <typename T>
void SimplePathOffseter<T>::createSimpleOffset(const Handle& cur)
{
    emit(cur.pos() + this->offset * offsetTurnLeft(offsetCacheAt(cur).toPrev), cur);
}

template <typename T>
void SimplePathOffseter<T>::createSimpleNextOffset(const Handle& cur, const Handle& next)
{
    emit(cur.pos() + this->offset * offsetTurnLeft(offsetCacheAt(next).toPrev), next);
}

template <typename T>
void SimplePathOffseter<T>::offsetNext(const Handle& prev, const Handle& cur, const Handle& next)
{
    const T a = turn(cur);
    // A NaN turn (a corner of coinciding points) is no miter.
    const bool miter = a <= this->miterLimitAngle;
    switch (this->joinType) {
    case 0:
    case 2:
        if (miter) {
            createMiter(prev, cur, next);
        } else {
            createSimpleOffset(cur);
            createSimpleNextOffset(cur, next);
        }
        break;
    case 1:
        if (miter) {
            createMiter(prev, cur, next);
        } else {
            createSimpleOffset(cur);
            emit(cur.pos() + this->offset * glm::normalize(offsetCacheAt(cur).half), cur);
            createSimpleNextOffset(cur, next);
        }
        break;
    case 3:
        if (miter)
            createMiter(prev, cur, next);
        else
            squareCut(prev, cur, next);
        break;
    case 4:
        createMiter(prev, cur, next);
        break;
    default:
        break;
    }
}

template <typename T>
void SimplePathOffseter<T>::squareCut(const Handle& prev, const Handle& cur, const Handle& next)
{
    // Both points lie on the line perpendicular to the bisector through V + d * h.
    const Vec2 v = cur.pos();
    const OffsetCache<T>& cache = offsetCacheAt(cur);
    const Vec2 h = glm::normalize(cache.half);
    const T s = this->offset / glm::dot(cache.toPrev, h);
    const Vec2 p1 = v + s * (cache.toPrev + offsetTurnLeft(h));
    if (emit(p1, cur) && recordLanes) {
        OffsetterIntersection<T> record;
        record.childType = OffsetChildType::Vertex;
        record.position = p1;
        record.setParentSegmentToEnd(cur, prev, OffsetChildType::Vertex);
    }
    const Vec2 p2 = v + s * (cache.toNext - offsetTurnLeft(h));
    if (emit(p2, next, false) && recordLanes) {
        OffsetterIntersection<T> record;
        record.childType = OffsetChildType::Vertex;
        record.position = p2;
        record.setParentSegmentToEnd(next, cur, OffsetChildType::BlockBegin);
    }
}

template <typename T>
void SimplePathOffseter<T>::createMiter(const Handle& prev, const Handle& cur, const Handle& next)
{
    const T d = this->offset;
    const T a = turn(cur);
    const Vec2 v = cur.pos();
    if (std::abs(a) < T(offsetStraightTurn)) {
        // Straight on: the end of the incoming segment's offset line.
        const Vec2 p = v + d * offsetTurnLeft(offsetCacheAt(cur).toPrev);
        if (emit(p, cur) && recordLanes) {
            OffsetterIntersection<T> record;
            record.childType = OffsetChildType::Vertex;
            record.position = p;
            record.setParentSegment(cur);
        }
        return;
    }
    if (a < 0) {
        // How far the miter point projects back along each segment; when it runs past a
        // neighbouring corner's own set-back the miter would fold over.
        const auto setBack = [d](const Handle& h) {
            const OffsetCache<T>& cache = offsetCacheAt(h);
            return d * glm::dot(cache.toPrev, cache.half);
        };
        const T t = setBack(cur);
        const T lengthCur = sourcePath->calculatedSegmentLength(cur.mIdx);
        const T lengthNext = sourcePath->calculatedSegmentLength(next.mIdx);
        if (t > lengthCur || setBack(prev) + t > lengthCur || t > lengthNext || t + setBack(next) > lengthNext) {
            createSimpleOffset(cur);
            emit(v, cur);
            createSimpleNextOffset(cur, next);
            return;
        }
    }
    const Vec2 p = v + d * offsetCacheAt(cur).half;
    if (!emit(p, cur) || !recordLanes)
        return;
    const Handle parent = sourcePath->parent(cur.mIdx);
    const bool parentValid = parent.mIdx >= 0 && (!parent.path || parent.mIdx < static_cast<int>(parent.path->size()));
    const T apex = glm::length(p - v);
    if (parentValid && this->sharpCornerAngle >= offsetCacheAt(cur).angle) {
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
        end.distance = apex - sourcePath->calculatedSegmentLength(next.mIdx);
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
