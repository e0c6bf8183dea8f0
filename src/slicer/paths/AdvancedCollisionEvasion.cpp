#include <algorithm>

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <spdlog/spdlog.h>

#include "geometry/Polygon2D.h"
#include "geometry/Predicates.h"
#include "slicer/driver/Area.h"
#include "slicer/paths/CollisionEvasion.h"
#include "slicer/paths/PathGeometry.h"

namespace tarn::slicer {

template <typename T>
Path2D<T> AdvancedCollisionEvasion<T>::calculateEvasionPath(const Vec2& a, const Vec2& b, Area<T>& avoidArea, Polygon2D<T>* islands)
{
    // The deeper levels run without the crossing pre-check; every top-level evasion starts with
    // the evader's own setting again.
    const bool checkCrossing = this->mCheckCrossing;
    mObstacleOutlines.clear();
    mChunkBoxes.clear();
    mObstaclesPending = true;
    mObstacleRoot = avoidArea.polygon.get();
    mObstacleIslands = islands;
    Path2D<T> result = calculateEvasionPathRecursive(a, b, avoidArea, islands, 0);
    this->mCheckCrossing = checkCrossing;
    mObstacleOutlines.clear();
    mChunkBoxes.clear();
    mObstaclesPending = false;
    mObstacleRoot = nullptr;
    mObstacleIslands = nullptr;
    return result;
}

template <typename T>
void AdvancedCollisionEvasion<T>::collectObstacleEdges(const Polygon2D<T>* node) const
{
    if (node == nullptr)
        return;
    if (node->contour.isValid())
        mObstacleOutlines.push_back({&node->contour, node, -1, -1});
    for (const Polygon2D<T>* child : node->children) {
        // For the holes target the obstacle is the band round a hole, and the travel's own ends
        // often lie in it (on the walls round the hole): a shortcut from such a point stays inside
        // the band's outline and would cross the hole itself, so the hole's outline bars it too.
        if (this->mEvasionTarget == 1 && !child->isContour && child->contour.isValid())
            mObstacleOutlines.push_back({&child->contour, node, -1, -1});
        collectObstacleEdges(child);
    }
}

template <typename T>
bool AdvancedCollisionEvasion<T>::isObstacleOutline(ObstacleCandidate& candidate) const
{
    if (candidate.obstacle < 0)
        candidate.obstacle = this->isObstacle(*candidate.decider, mObstacleIslands) ? 1 : 0;
    return candidate.obstacle != 0;
}

template <typename T>
void AdvancedCollisionEvasion<T>::collectChunkBoxes(ObstacleCandidate& candidate) const
{
    const Path2D<T>& outline = *candidate.outline;
    const int n = static_cast<int>(outline.size());
    candidate.firstChunk = static_cast<int>(mChunkBoxes.size());
    for (int first = 0; first < n; first += obstacleChunkEdges) {
        const int last = std::min(first + obstacleChunkEdges, n);
        AABBox2T<T> box;
        box.min = box.max = outline.pos(first);
        for (int i = first + 1; i <= last; ++i) {
            const Vec2& v = outline.pos(i < n ? i : 0);
            box.min = glm::min(box.min, v);
            box.max = glm::max(box.max, v);
        }
        mChunkBoxes.push_back(box);
    }
}

// A proper crossing only: a shortcut may touch an outline at a vertex or run along it.
template <typename T>
bool AdvancedCollisionEvasion<T>::crossesObstacle(const Vec2& a, const Vec2& b) const
{
    const glm::dvec2 p(a);
    const glm::dvec2 q(b);
    const Vec2 low = glm::min(a, b);
    const Vec2 high = glm::max(a, b);
    const auto apart = [&](const Vec2& boxMin, const Vec2& boxMax) {
        return boxMax.x < low.x || boxMin.x > high.x || boxMax.y < low.y || boxMin.y > high.y;
    };
    if (mObstaclesPending) {
        mObstaclesPending = false;
        collectObstacleEdges(mObstacleRoot);
    }
    for (ObstacleCandidate& candidate : mObstacleOutlines) {
        const Path2D<T>* outline = candidate.outline;
        // Every edge of an outline lies in the outline's box, and every edge of a run of them in
        // the run's box.
        const AABBox2T<T>& box = outline->boundingBox();
        if (apart(box.min, box.max))
            continue;
        if (!isObstacleOutline(candidate))
            continue;
        if (candidate.firstChunk < 0)
            collectChunkBoxes(candidate);
        const int n = static_cast<int>(outline->size());
        for (int first = 0, chunk = candidate.firstChunk; first < n; first += obstacleChunkEdges, ++chunk) {
            const AABBox2T<T>& run = mChunkBoxes[static_cast<std::size_t>(chunk)];
            if (apart(run.min, run.max))
                continue;
            const int last = std::min(first + obstacleChunkEdges, n);
            for (int i = first; i < last; ++i) {
                const Vec2& e0 = outline->pos(i);
                const Vec2& e1 = outline->pos(i + 1 < n ? i + 1 : 0);
                if (apart(glm::min(e0, e1), glm::max(e0, e1)))
                    continue;
                if (segmentsCrossProperly(p, q, glm::dvec2(e0), glm::dvec2(e1)))
                    return true;
            }
        }
    }
    return false;
}

template <typename T>
Path2D<T> AdvancedCollisionEvasion<T>::calculateEvasionPathRecursive(const Vec2& a, const Vec2& b, Area<T>& avoidArea,
                                                                     Polygon2D<T>* islands, std::uint64_t depth)
{
    Path2D<T> simple = SimpleCollisionEvasion<T>::calculateEvasionPath(a, b, avoidArea, islands);
    if (!simple.hasProperty(PathPropType::Status))
        simple.requestProperties(PathPropType::Status);
    cutoffEnteringMoves(simple, false);
    simple.reverse();
    cutoffEnteringMoves(simple, true);
    simple.reverse();

    if (depth > 9) {
        // Refine no further: this level's simple evasion, which ends at b like every level.
        if (auto* logger = spdlog::default_logger_raw())
            logger->warn("Too many recursions in an advanced collision evasion calculation, leaving");
        simple.releaseProperties(PathPropType::Status);
        simple.simplifyTrivial();
        simple.update();
        return simple;
    }

    Path2D<T> result(PathPropType::Position | PathPropType::Status);
    if (simple.empty())
        return result;
    result.push_back(simple.frontPos());
    result.status(0) = simple.status(0);
    this->mCheckCrossing = false;
    for (int i = 1; i < static_cast<int>(simple.size()); ++i) {
        if (simple.status(i) == simple.status(i - 1)) {
            result.push_back(simple.pos(i));
            result.status(static_cast<int>(result.size()) - 1) = simple.status(i);
            continue;
        }
        Path2D<T> deeper = calculateEvasionPathRecursive(simple.pos(i - 1), simple.pos(i), avoidArea, islands, depth + 1);
        for (int k = 1; k < static_cast<int>(deeper.size()); ++k) {
            result.push_back(deeper.pos(k));
            result.status(static_cast<int>(result.size()) - 1) = SimpleCollisionEvasion<T>::MARK_NONE;
        }
    }
    result.releaseProperties(PathPropType::Status);
    result.simplifyTrivial();
    result.update();
    return result;
}

template <typename T>
void AdvancedCollisionEvasion<T>::cutoffEnteringMoves(Path2D<T>& path, bool reversed) const
{
    if (path.size() < 2)
        return;
    int current = 1;
    while (current < static_cast<int>(path.size())) {
        // The side to pull the path towards is the side the detour turns to, away from the obstacle
        // it goes round (walked backwards, the other side). The mark names that side, except for
        // the holes target, whose walk swaps every detour's mark: there it is read the other way,
        // or the cut would look on the obstacle's side and drop the whole detour.
        const std::uint64_t mark = path.status(current);
        const bool left = mark == SimpleCollisionEvasion<T>::MARK_LEFT;
        const bool right = mark == SimpleCollisionEvasion<T>::MARK_RIGHT;
        const bool swapped = this->mEvasionTarget == 1;
        const bool side = reversed ? (swapped ? left : right) : (swapped ? right : left);
        const int target = iterateThroughRemovable(path, current, side);
        if (target != current) {
            path.erase(SegmentHandle<T>(&path, current), SegmentHandle<T>(&path, target));
            ++current;
        } else {
            ++current;
        }
    }
    path.simplifyTrivial();
    path.update();
}

template <typename T>
int AdvancedCollisionEvasion<T>::iterateThroughRemovable(const Path2D<T>& path, int start, bool side) const
{
    const int n = static_cast<int>(path.size());
    if (start >= n - 1)
        return start;
    using Mark = SimpleCollisionEvasion<T>;
    const glm::dvec2 base(path.pos(start - 1));
    glm::dvec2 pivot(path.pos(start));
    int result = start;
    for (int k = start + 1; k < n; ++k) {
        const glm::dvec2 point(path.pos(k));
        const T o = static_cast<T>(tarn::orient2d(base, pivot, point));
        const int turn = o > T(0) ? 1 : (o < T(0) ? 0 : 2);
        const bool matches = turn == (side ? 1 : 0);
        // A shortcut through another obstacle ends the scan: the path keeps its points from here.
        if (matches && crossesObstacle(path.pos(start - 1), path.pos(k)))
            break;
        if (matches)
            result = k;
        const std::uint64_t before = path.status(k - 1);
        const std::uint64_t at = path.status(k);
        if ((before == Mark::MARK_LEFT && at == Mark::MARK_RIGHT) || (before == Mark::MARK_RIGHT && at == Mark::MARK_LEFT))
            break;
        if (matches)
            pivot = point;
    }
    return result;
}

template Path2D<float> AdvancedCollisionEvasion<float>::calculateEvasionPath(const Vec2&, const Vec2&, Area<float>&, Polygon2D<float>*);
template Path2D<float> AdvancedCollisionEvasion<float>::calculateEvasionPathRecursive(const Vec2&, const Vec2&, Area<float>&,
                                                                                      Polygon2D<float>*, std::uint64_t);
template void AdvancedCollisionEvasion<float>::cutoffEnteringMoves(Path2D<float>&, bool) const;
template int AdvancedCollisionEvasion<float>::iterateThroughRemovable(const Path2D<float>&, int, bool) const;
template void AdvancedCollisionEvasion<float>::collectObstacleEdges(const Polygon2D<float>*) const;
template bool AdvancedCollisionEvasion<float>::isObstacleOutline(ObstacleCandidate&) const;
template void AdvancedCollisionEvasion<float>::collectChunkBoxes(ObstacleCandidate&) const;
template bool AdvancedCollisionEvasion<float>::crossesObstacle(const Vec2&, const Vec2&) const;

} // namespace tarn::slicer
