#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "core/Assert.h"
#include "geometry/Polygon2D.h"
#include "geometry/Predicates.h"
#include "slicer/driver/Area.h"
#include "slicer/paths/CollisionEvasion.h"
#include "slicer/paths/NearbyOutlines.h"
#include "slicer/paths/PathGeometry.h"

namespace tarn::slicer {

template <typename T>
Path2D<T> CollisionEvasionBase<T>::calculateEvasionPath(const Vec2& a, const Vec2& b, Area<T>&, Polygon2D<T>*)
{
    Path2D<T> path(PathPropType::Position);
    path.push_back(a);
    path.push_back(b);
    return path;
}

namespace {

template <typename T>
bool insideIslands(const Polygon2D<T>* islands, const glm::vec<2, T>& p)
{
    return islands != nullptr && islands->contains(p, false);
}

// The vertex of the contour on the shortest way from p through it to q whose midpoint with p lies
// in the node's filled region; best and bestCost carry the search. (The vertex merely nearest to p
// may lie on the far side of p: the two first points of a travel between adjacent sides of a hole's
// band then were opposite corners, and the way round through both cost more than the threshold.)
template <typename T>
void scanVertices(const Polygon2D<T>& node, const glm::vec<2, T>& p, const glm::vec<2, T>& q, glm::vec<2, T>& best,
                  T& bestCost)
{
    const Path2D<T>& contour = node.contour;
    const int n = static_cast<int>(contour.size()) - (contour.closed() ? 0 : 1);
    for (int i = 0; i < n; ++i) {
        const glm::vec<2, T>& v = contour.pos(i);
        const T cost = glm::distance(p, v) + glm::distance(v, q);
        if (bestCost > cost && node.contains((p + v) * T(0.5), false)) {
            best = v;
            bestCost = cost;
        }
    }
}

// Whether the closed segments ab and pq share a point (exactly).
template <typename T>
bool segmentsMeet(const glm::vec<2, T>& a, const glm::vec<2, T>& b, const glm::vec<2, T>& p, const glm::vec<2, T>& q)
{
    if (std::max(p.x, q.x) < std::min(a.x, b.x) || std::min(p.x, q.x) > std::max(a.x, b.x) || std::max(p.y, q.y) < std::min(a.y, b.y)
        || std::min(p.y, q.y) > std::max(a.y, b.y))
        return false;
    const double o1 = tarn::orient2d(a, b, p);
    const double o2 = tarn::orient2d(a, b, q);
    if ((o1 > 0.0 && o2 > 0.0) || (o1 < 0.0 && o2 < 0.0))
        return false;
    const double o3 = tarn::orient2d(p, q, a);
    const double o4 = tarn::orient2d(p, q, b);
    // Collinear segments whose boxes meet share a point.
    return !((o3 > 0.0 && o4 > 0.0) || (o3 < 0.0 && o4 < 0.0));
}

// Whether the segment ab shares a point with the path, its closing segment included.
template <typename T>
bool meetsPath(const Path2D<T>& path, const glm::vec<2, T>& a, const glm::vec<2, T>& b)
{
    const int n = static_cast<int>(path.size());
    for (int i = 0; i < n; ++i)
        if (segmentsMeet(a, b, path.pos(i), path.pos(i + 1 < n ? i + 1 : 0)))
            return true;
    return false;
}

// Whether the segment ab crosses an edge of the contour (its closing edge when it is closed) at a
// point inside both: each one's ends lie strictly on either side of the other's line.
template <typename T>
bool crossesContourProperly(const Path2D<T>& contour, const glm::vec<2, T>& a, const glm::vec<2, T>& b)
{
    if (boxApartFromSegment(contour.boundingBox(), a, b))
        return false;
    const T lowX = std::min(a.x, b.x);
    const T highX = std::max(a.x, b.x);
    const T lowY = std::min(a.y, b.y);
    const T highY = std::max(a.y, b.y);
    const glm::dvec2 p(a);
    const glm::dvec2 q(b);
    const int n = static_cast<int>(contour.size());
    const int edges = contour.closed() ? n : n - 1;
    for (int i = 0; i < edges; ++i) {
        const glm::vec<2, T>& e0 = contour.pos(i);
        const glm::vec<2, T>& e1 = contour.pos(i + 1 < n ? i + 1 : 0);
        if (std::max(e0.x, e1.x) < lowX || std::min(e0.x, e1.x) > highX || std::max(e0.y, e1.y) < lowY
            || std::min(e0.y, e1.y) > highY)
            continue;
        if (segmentsCrossProperly(p, q, glm::dvec2(e0), glm::dvec2(e1)))
            return true;
    }
    return false;
}

template <typename Memo, typename T>
void remember(Memo& memo, const Polygon2D<T>* islands, const glm::vec<2, T>& a, const glm::vec<2, T>& b, bool crosses)
{
    memo.known = true;
    memo.islands = islands;
    memo.a = a;
    memo.b = b;
    memo.crosses = crosses;
}

// How the segment ab meets the path (its closing edge included).
enum class Meeting { None, AtEndsOnly, Elsewhere };

// AtEndsOnly when every edge that shares a point with ab shares one of its ends alone: the edge
// holds that end, and the other end lies off the edge's line.
template <typename T>
Meeting meetingOf(const Path2D<T>& path, const glm::vec<2, T>& a, const glm::vec<2, T>& b)
{
    Meeting meeting = Meeting::None;
    const int n = static_cast<int>(path.size());
    for (int i = 0; i < n; ++i) {
        const glm::vec<2, T>& p = path.pos(i);
        const glm::vec<2, T>& q = path.pos(i + 1 < n ? i + 1 : 0);
        if (!segmentsMeet(a, b, p, q))
            continue;
        const double atA = tarn::orient2d(p, q, a);
        const double atB = tarn::orient2d(p, q, b);
        const auto onEdge = [&](const glm::vec<2, T>& v, double o) {
            return o == 0.0 && v.x >= std::min(p.x, q.x) && v.x <= std::max(p.x, q.x) && v.y >= std::min(p.y, q.y)
                && v.y <= std::max(p.y, q.y);
        };
        if (!((onEdge(a, atA) && atB != 0.0) || (onEdge(b, atB) && atA != 0.0)))
            return Meeting::Elsewhere;
        meeting = Meeting::AtEndsOnly;
    }
    return meeting;
}

// The nodes below `node` (itself included), in pre-order, whose valid outline the segment ab
// shares a point with, each with whether it meets ab at its ends alone, until `stop` accepts one
// that meets it elsewhere; whether it did.
template <typename T, typename Stop>
bool collectMetOutlines(const Polygon2D<T>* node, const glm::vec<2, T>& a, const glm::vec<2, T>& b, const Stop& stop,
                        std::vector<std::pair<const Polygon2D<T>*, bool>>& met)
{
    if (node == nullptr)
        return false;
    // Every edge of an outline lies in its box, so an outline whose box the segment's misses is
    // not walked.
    const bool apart = boxApartFromSegment(node->contour.boundingBox(), a, b);
    if (!apart && node->contour.isValid()) {
        const Meeting meeting = meetingOf(node->contour, a, b);
        if (meeting != Meeting::None) {
            met.emplace_back(node, meeting == Meeting::AtEndsOnly);
            if (meeting == Meeting::Elsewhere && stop(*node))
                return true;
        }
    }
    for (const Polygon2D<T>* child : node->children)
        if (collectMetOutlines(child, a, b, stop, met))
            return true;
    return false;
}

} // namespace

template <typename T>
bool SimpleCollisionEvasion<T>::meetsObstacleBesideEnds(const Polygon2D<T>* root, const Vec2& a, const Vec2& b,
                                                        Polygon2D<T>* islands) const
{
    CrossingMemo* memo = mCrossingMemo.get();
    if (memo != nullptr && memo->outlinesKnown && memo->avoid == root && memo->outlinesA == a && memo->outlinesB == b) {
        for (const auto& [node, atEndsOnly] : memo->metOutlines)
            if (!atEndsOnly && isObstacle(*node, islands))
                return true;
        return false;
    }
    std::vector<std::pair<const Polygon2D<T>*, bool>> met;
    if (collectMetOutlines(root, a, b, [&](const Polygon2D<T>& node) { return isObstacle(node, islands); }, met))
        return true;
    if (memo != nullptr) {
        memo->outlinesKnown = true;
        memo->avoid = root;
        memo->outlinesA = a;
        memo->outlinesB = b;
        memo->metOutlines = std::move(met);
    }
    return false;
}

template <typename T>
bool SimpleCollisionEvasion<T>::meetsObstacle(const Polygon2D<T>* node, const Vec2& a, const Vec2& b, Polygon2D<T>* islands) const
{
    if (node == nullptr)
        return false;
    // Whether the node is an obstacle is asked only of an outline the segment meets; every edge of
    // an outline lies in its box, so an outline whose box the segment's misses is not walked.
    const bool apart = boxApartFromSegment(node->contour.boundingBox(), a, b);
    if (!apart && node->contour.isValid() && meetsPath(node->contour, a, b) && isObstacle(*node, islands))
        return true;
    for (const Polygon2D<T>* child : node->children)
        if (meetsObstacle(child, a, b, islands))
            return true;
    return false;
}

template <typename T>
bool SimpleCollisionEvasion<T>::crossesIslands(Polygon2D<T>* islands, Path2D<T>& travel) const
{
    const Vec2 a = travel.frontPos();
    const Vec2 b = travel.backPos();
    CrossingMemo* memo = mCrossingMemo.get();
    if (memo != nullptr && memo->known && memo->islands == islands && memo->a == a && memo->b == b)
        return memo->crosses;
    const std::vector<Polygon2D<T>*> near = outlinesNear(islands, travel.boundingBox(), [](const Polygon2D<T>&) { return true; });
    // A travel that properly crosses an edge of one of these outlines crosses the islands: the
    // edge is a stretch of a reference of the graph below that meets the travel's box, and the
    // sweep finds the crossing inside both.
    for (const Polygon2D<T>* node : near) {
        if (node->contour.isValid() && crossesContourProperly(node->contour, a, b)) {
            if (memo != nullptr)
                remember(*memo, islands, a, b, true);
            return true;
        }
    }
    // The outlines of the islands near the travel, entered as a graph of the whole tree enters
    // them: whatever reference of the tree's graph meets the travel's box is here, as it is there.
    JointGraph<T> islandGraph;
    for (const Polygon2D<T>* node : near) {
        std::lock_guard lock(node->polyMutex);
        JointGraph<T> scratch;
        islandGraph.add(node->outlineGraph(scratch));
    }
    const typename JointGraph<T>::Paths paths{&travel};
    const bool crosses = islandGraph.checkSelfIntersection(paths);
    if (memo != nullptr)
        remember(*memo, islands, a, b, crosses);
    return crosses;
}

template <typename T>
typename SimpleCollisionEvasion<T>::Vec2 SimpleCollisionEvasion<T>::findFirstPoint(const Vec2& p, const Vec2& other, Area<T>& avoidArea,
                                                                                   Polygon2D<T>* islands) const
{
    if (!avoidArea.polygon)
        return p;
    const Polygon2D<T>* node = avoidArea.polygon->findContainingPolygon(p, false);
    if (node == nullptr || !node->isContour)
        return p;
    if (this->mEvasionTarget == 1) {
        if (node->contour.empty()) {
            reportAssertion("!containerPoly->contour.empty()");
            return p;
        }
        if (!insideIslands(islands, node->contour.frontPos()))
            return p;
        Vec2 best = node->contour.frontPos();
        T bestCost = glm::distance(p, best) + glm::distance(best, other);
        scanVertices(*node, p, other, best, bestCost);
        return best;
    }
    Vec2 best = p;
    T bestCost = std::numeric_limits<T>::max();
    for (const Polygon2D<T>* inner : node->children) {
        if (inner->contour.empty()) {
            reportAssertion("!innerContour->contour.empty()");
            continue;
        }
        if (!insideIslands(islands, inner->contour.frontPos()))
            continue;
        scanVertices(*inner, p, other, best, bestCost);
    }
    return best;
}

template <typename T>
bool SimpleCollisionEvasion<T>::isObstacle(const Polygon2D<T>& node, Polygon2D<T>* islands) const
{
    const bool firstInside = !node.contour.empty() && insideIslands(islands, node.contour.frontPos());
    if (this->mEvasionTarget != 1)
        return (node.isContour && !firstInside) || (!node.isContour && firstInside);
    return node.isContour && firstInside;
}

template <typename T>
JointGraph<T> SimpleCollisionEvasion<T>::clipPath(Area<T>& avoidArea, Path2D<T>& travel, Polygon2D<T>* islands) const
{
    JointGraph<T> graph;
    if (avoidArea.polygon) {
        // Only the obstacles near the travel: the others are apart from it and from them, so the
        // walk never reaches them and they change no point's inside or outside on the travel.
        const auto obstacle
            = [&](const Polygon2D<T>& node) { return isObstacle(node, islands) && node.contour.isValid(); };
        for (Polygon2D<T>* node : outlinesNear(avoidArea.polygon.get(), travel.boundingBox(), obstacle))
            graph.add(node->contour, 1);
        const typename JointGraph<T>::Paths paths{&travel};
        graph.clip(paths, false, false);
    }
    return graph;
}

template <typename T>
Path2D<T> SimpleCollisionEvasion<T>::calculateEvasionPath(const Vec2& a, const Vec2& b, Area<T>& avoidArea, Polygon2D<T>* islands)
{
    Path2D<T> travel(PathPropType::Position | PathPropType::Status);
    travel.push_back(a);
    travel.status(0) = MARK_NONE;
    if (a == b) {
        travel.push_back(b);
        travel.update();
        return travel;
    }
    travel.push_back(b);
    const CrossingMemo* memo = mCrossingMemo.get();
    const bool knownApart = memo != nullptr && memo->known && memo->islands == islands && memo->a == a && memo->b == b
        && !memo->crosses;
    if (mCheckCrossing && islands != nullptr && !knownApart) {
        // A travel that crosses the islands goes through the first points of its ends. When
        // neither would be taken the pre-check is not asked: the travel stays as it is either way.
        const Vec2 first = findFirstPoint(a, b, avoidArea, islands);
        const bool takesFirst = first != a && first != b;
        bool crosses = takesFirst && crossesIslands(islands, travel);
        if (!takesFirst || crosses) {
            const Vec2 second = findFirstPoint(b, a, avoidArea, islands);
            const bool takesSecond = second != a && second != b && second != first;
            if (!takesFirst)
                crosses = takesSecond && crossesIslands(islands, travel);
            if (crosses) {
                travel.erase(1);
                if (takesFirst)
                    travel.push_back(first);
                if (takesSecond)
                    travel.push_back(second);
                travel.push_back(b);
            }
        }
    }
    for (int i = 0; i < static_cast<int>(travel.size()); ++i)
        travel.status(i) = MARK_NONE;
    // The travel from a to b as one straight move, unmarked.
    const auto straightTravel = [&](bool simplify) {
        Path2D<T> straight(PathPropType::Position | PathPropType::Status);
        straight.push_back(a);
        straight.status(0) = MARK_NONE;
        straight.push_back(b);
        straight.status(1) = MARK_NONE;
        if (!mMarkDetours)
            straight.releaseProperties(PathPropType::Status);
        if (simplify)
            straight.simplifyTrivial();
        straight.update();
        return straight;
    };
    travel.update();
    if (travel.size() == 2 && !meetsObstacleBesideEnds(avoidArea.polygon.get(), a, b, islands)) {
        // The straight travel meets no obstacle, or meets them at its ends alone (not running
        // along them): in the clip graph it is a piece of its own from its first joint to its
        // last, the walk starts on it and ends with it. The path is finished as the walk finishes
        // it.
        return straightTravel(true);
    }
    bool failed = false;
    Path2D<T> walked;
    {
        JointGraph<T> graph = clipPath(avoidArea, travel, islands);
        walked = calculateSimpleEvasionPath(islands, graph, travel, &failed);
    }
    if (failed && travel.size() > 2) {
        // The first points are vertices of the outlines, and where both lie on one outline the
        // travel between them may run along its edge: the clip graph then keeps that stretch as
        // the outline's alone and the walk finds no way on along the travel. The travel without
        // them is walked instead.
        Path2D<T> plain(PathPropType::Position | PathPropType::Status);
        plain.push_back(a);
        plain.push_back(b);
        plain.status(0) = MARK_NONE;
        plain.status(1) = MARK_NONE;
        plain.update();
        JointGraph<T> graph = clipPath(avoidArea, plain, islands);
        walked = calculateSimpleEvasionPath(islands, graph, plain, &failed);
    }
    if (failed) {
        // No way round was found (a travel that ends on an outline, within the rounding of the
        // crossing's position): the travel goes straight, and the command generator treats it as
        // any travel across the outlines.
        return straightTravel(false);
    }
    return walked;
}

template class CollisionEvasionBase<float>;
template glm::vec2 SimpleCollisionEvasion<float>::findFirstPoint(const Vec2&, const Vec2&, Area<float>&, Polygon2D<float>*) const;
template bool SimpleCollisionEvasion<float>::isObstacle(const Polygon2D<float>&, Polygon2D<float>*) const;
template bool SimpleCollisionEvasion<float>::meetsObstacle(const Polygon2D<float>*, const Vec2&, const Vec2&, Polygon2D<float>*) const;
template bool SimpleCollisionEvasion<float>::meetsObstacleBesideEnds(const Polygon2D<float>*, const Vec2&, const Vec2&,
                                                                     Polygon2D<float>*) const;
template bool SimpleCollisionEvasion<float>::crossesIslands(Polygon2D<float>*, Path2D<float>&) const;
template JointGraph<float> SimpleCollisionEvasion<float>::clipPath(Area<float>&, Path2D<float>&, Polygon2D<float>*) const;
template Path2D<float> SimpleCollisionEvasion<float>::calculateEvasionPath(const Vec2&, const Vec2&, Area<float>&, Polygon2D<float>*);

} // namespace tarn::slicer
