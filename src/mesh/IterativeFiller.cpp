#include "mesh/IterativeFiller.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <glm/geometric.hpp>

#include "core/Assert.h"
#include "core/log.h"
#include "mesh/AfmCorner.h"
#include "mesh/Corner.h"

namespace tarn {

namespace {

// The tolerance the driver passes to a corner's containment test.
constexpr double fillerContainmentTolerance = 2.220446049250313e-16;

template <typename CornerT, typename T>
CornerT fillerMakeCorner(HalfedgeHandle in, HalfedgeHandle out, MeshEdgePath<T>* path, const glm::vec<3, T>& normal)
{
    CornerT corner(in, out, path);
    corner.mNormal = normal;
    corner.update();
    return corner;
}

template <typename Set>
typename Set::iterator fillerFindByIn(Set& corners, HalfedgeHandle halfedge)
{
    return std::find_if(corners.begin(), corners.end(),
                        [&](const auto& corner) { return corner.mInHalfedge == halfedge; });
}

template <typename Set>
typename Set::iterator fillerFindByOut(Set& corners, HalfedgeHandle halfedge)
{
    return std::find_if(corners.begin(), corners.end(),
                        [&](const auto& corner) { return corner.mOutHalfedge == halfedge; });
}

template <typename Set, typename T>
void fillerEraseCornersOf(Set& corners, const MeshEdgePath<T>* path)
{
    for (auto it = corners.begin(); it != corners.end();)
        it = it->mPath == path ? corners.erase(it) : std::next(it);
}

template <typename T>
void fillerErasePath(MeshEdgePaths<T>& paths, const MeshEdgePath<T>* path)
{
    auto& list = paths.container();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (&*it == path) {
            list.erase(it);
            return;
        }
}

template <typename T>
typename MeshEdgePath<T>::Halfedges::iterator fillerFind(MeshEdgePath<T>& path, HalfedgeHandle halfedge)
{
    return std::find(path.container().begin(), path.container().end(), halfedge);
}

// Squared distance from p to the segment from b to c.
template <typename T>
T fillerSegmentDistance2(const glm::vec<3, T>& p, const glm::vec<3, T>& b, const glm::vec<3, T>& c)
{
    const glm::vec<3, T> segment = c - b;
    const T length2 = glm::dot(segment, segment);
    const T t = length2 > T(0) ? glm::dot(p - b, segment) / length2 : T(0);
    const glm::vec<3, T> nearest = t <= T(0) ? b : (t >= T(1) ? c : b + segment * t);
    return glm::dot(p - nearest, p - nearest);
}

template <typename T>
void fillerCheckLoop(const MeshEdgePath<T>& path)
{
    TARN_ASSERT_TEXT(path.isClosed(), "currCorner.path().isClosed()", "");
    TARN_ASSERT_TEXT(path.isBoundary(), "currCorner.path().isBoundary()", "");
    if (!path.isValid())
        reportAssertion("currCorner.path().isValid()");
}

} // namespace

template <typename T>
void IterativeFiller<T>::earClipFill(MeshEdgePaths<T>& paths)
{
    earClipFillPlanar(paths, Vec3(T(0)));
}

template <typename T>
void IterativeFiller<T>::earClipFillPlanar(MeshEdgePaths<T>& paths, const Vec3& normal)
{
    iterativeFill<Corner<T>>(
        paths, normal, [](const Corner<T>& corner) { return corner.mCandidate; }, {});
}

template <typename T>
template <typename CornerT>
void IterativeFiller<T>::iterativeFill(MeshEdgePaths<T>& paths, const Vec3& normal,
                                       const std::function<bool(const CornerT&)>& predicate,
                                       const std::vector<Vec3>&)
{
    Corners<CornerT> corners;
    for (MeshEdgePath<T>& contour : paths) {
        TARN_ASSERT(contour.isBoundary() && contour.isValid() && contour.isClosed()
                        && "Only Boundary contour can be filled",
                    "");
        if (contour.empty())
            continue;
        HalfedgeHandle previous = contour.container().back();
        for (const HalfedgeHandle halfedge : contour) {
            corners.insert(fillerMakeCorner<CornerT>(previous, halfedge, &contour, normal));
            previous = halfedge;
        }
    }

    // Every cut adds a face; an advancing front can add vertices as it goes, so the number of cuts
    // is bounded generously by the square of the initial corner count.
    const size_t maxCuts = 16 * corners.size() * corners.size() + 1024;
    for (size_t cuts = 0; !corners.empty(); ++cuts) {
        if (!TARN_ASSERT(cuts < maxCuts, "the hole filler stopped after too many triangles"))
            return;
        // The first corner in priority order that may be cut and holds no other loop vertex.
        auto ear = corners.end();
        for (auto candidate = corners.begin(); candidate != corners.end() && ear == corners.end(); ++candidate) {
            if (!predicate(*candidate))
                continue;
            bool blocked = false;
            for (const CornerT& other : corners) {
                if (&other == &*candidate)
                    continue;
                if (CornerT::skipsNeighboursInEarTest
                    && (other.mInHalfedge == candidate->mOutHalfedge || other.mOutHalfedge == candidate->mInHalfedge))
                    continue;
                if (candidate->isIn(other.mPoint, fillerContainmentTolerance)) {
                    blocked = true;
                    break;
                }
            }
            if (!blocked)
                ear = candidate;
        }

        if (ear == corners.end()) {
            // No ear: bridge the first candidate to the nearest corner of another loop.
            auto from = std::find_if(corners.begin(), corners.end(), [&](const CornerT& c) { return predicate(c); });
            if (from == corners.end())
                return;
            for (const CornerT& corner : corners)
                TARN_ASSERT(corner.path().isClosed() && corner.path().isValid() && corner.path().isBoundary(), "");
            auto to = corners.end();
            T best = std::numeric_limits<T>::infinity();
            for (auto it = corners.begin(); it != corners.end(); ++it) {
                if (it->mPath == from->mPath)
                    continue;
                const T distance = fillerSegmentDistance2(it->mPoint, from->mPoint, from->mNextPoint);
                if (distance < best) {
                    best = distance;
                    to = it;
                }
            }
            if (to == corners.end() || !unibridge<CornerT>(paths, corners, from, to))
                return;
            continue;
        }

        // Cut the ear.
        CornerT cut = *ear;
        corners.erase(ear);
        MeshEdgePath<T>* path = cut.mPath;
        if (path->size() == 2) {
            fillerEraseCornersOf(corners, path);
            fillerErasePath(paths, path);
            continue;
        }
        const std::vector<HalfedgeHandle> replacement = cut.close();
        if (replacement.empty()) {
            // The mesh refused the triangle: the loop stays open, and stays in paths for the caller.
            fillerEraseCornersOf(corners, path);
            continue;
        }

        std::optional<CornerT> previous, next;
        auto previousCorner = fillerFindByOut(corners, cut.mInHalfedge);
        if (previousCorner != corners.end()) {
            previous = *previousCorner;
            corners.erase(previousCorner);
        }
        auto nextCorner = fillerFindByIn(corners, cut.mOutHalfedge);
        if (nextCorner != corners.end()) {
            next = *nextCorner;
            corners.erase(nextCorner);
        }

        auto& halfedges = path->container();
        auto position = fillerFind(*path, cut.mInHalfedge);
        if (position != halfedges.end()) {
            auto after = std::next(position);
            if (after == halfedges.end())
                after = halfedges.begin();
            if (*after == cut.mOutHalfedge) {
                // When the pair wraps round (last, first), the replacement goes at the end.
                halfedges.erase(after);
                position = halfedges.erase(position);
            }
            halfedges.insert(position, replacement.begin(), replacement.end());
        }
        for (size_t i = 1; i < replacement.size(); ++i)
            corners.insert(fillerMakeCorner<CornerT>(replacement[i - 1], replacement[i], path, Vec3(T(0))));
        if (previous) {
            previous->mOutHalfedge = replacement.front();
            previous->mNormal = Vec3(T(0));
            previous->update();
            corners.insert(*previous);
        }
        if (next) {
            next->mInHalfedge = replacement.back();
            next->mNormal = Vec3(T(0));
            next->update();
            corners.insert(*next);
        }

        if (path->size() == 2) {
            fillerEraseCornersOf(corners, path);
            fillerErasePath(paths, path);
        } else {
            fillerCheckLoop(*path);
        }
    }
}

template <typename T>
template <typename CornerT>
bool IterativeFiller<T>::unibridge(MeshEdgePaths<T>& paths, Corners<CornerT>& corners,
                                   typename Corners<CornerT>::iterator from, typename Corners<CornerT>::iterator to)
{
    const CornerT w = *from;
    const CornerT u = *to;
    MeshEdgePath<T>* first = w.mPath;
    MeshEdgePath<T>* second = u.mPath;
    MeshGraph<T>& mesh = w.graph();
    const VertexHandle b1 = mesh.to_vertex_handle(w.mInHalfedge);
    const VertexHandle c1 = mesh.to_vertex_handle(w.mOutHalfedge);
    const VertexHandle b2 = mesh.to_vertex_handle(u.mInHalfedge);

    auto& halfedges = first->container();
    auto position = fillerFind(*first, w.mOutHalfedge);
    auto& island = second->container();
    auto islandStart = fillerFind(*second, u.mOutHalfedge);
    if (position == halfedges.end() || islandStart == island.end())
        return false;
    const FaceHandle face = mesh.add_face(b1, c1, b2);
    if (!face.is_valid())
        return false;
    if (mesh.has_face_normals())
        mesh.set_normal(face, mesh.calc_face_normal(face));
    if (mesh.has_vertex_normals()) {
        for (const VertexHandle vertex : {b1, b2, c1}) {
            typename MeshGraph<T>::Normal normal;
            mesh.calc_vertex_normal_correct(vertex, normal);
            mesh.set_normal(vertex, normal);
        }
    }
    const HalfedgeHandle toIsland = mesh.opposite_halfedge_handle(mesh.prev_halfedge_handle(w.mOutHalfedge));
    const HalfedgeHandle fromIsland = mesh.opposite_halfedge_handle(mesh.next_halfedge_handle(w.mOutHalfedge));

    auto atC1 = fillerFindByIn(corners, w.mOutHalfedge);
    if (atC1 != corners.end() && atC1 != from && atC1 != to)
        corners.erase(atC1);
    corners.erase(from);
    corners.erase(to);
    for (auto it = corners.begin(); it != corners.end(); ++it)
        if (it->mPath == second)
            const_cast<CornerT&>(*it).mPath = first; // the path is not part of the order

    // Splice the island's loop, from u's outgoing halfedge round to its incoming one, into the
    // first loop in place of w's outgoing halfedge.
    position = halfedges.erase(position);
    const HalfedgeHandle followed = position == halfedges.end() ? halfedges.front() : *position;
    std::vector<HalfedgeHandle> spliced{toIsland};
    spliced.insert(spliced.end(), islandStart, island.end());
    spliced.insert(spliced.end(), island.begin(), islandStart);
    spliced.push_back(fromIsland);
    halfedges.insert(position, spliced.begin(), spliced.end());

    const Vec3 zero(T(0));
    corners.insert(fillerMakeCorner<CornerT>(w.mInHalfedge, toIsland, first, zero));
    corners.insert(fillerMakeCorner<CornerT>(toIsland, u.mOutHalfedge, first, zero));
    corners.insert(fillerMakeCorner<CornerT>(u.mInHalfedge, fromIsland, first, zero));
    corners.insert(fillerMakeCorner<CornerT>(fromIsland, followed, first, zero));
    fillerErasePath(paths, second);
    return true;
}

template class IterativeFiller<float>;
template void IterativeFiller<float>::iterativeFill<Corner<float>>(MeshEdgePaths<float>&, const glm::vec3&,
                                                                   const std::function<bool(const Corner<float>&)>&,
                                                                   const std::vector<glm::vec3>&);
template void IterativeFiller<float>::iterativeFill<AfmCorner<float>>(
    MeshEdgePaths<float>&, const glm::vec3&, const std::function<bool(const AfmCorner<float>&)>&,
    const std::vector<glm::vec3>&);

} // namespace tarn
