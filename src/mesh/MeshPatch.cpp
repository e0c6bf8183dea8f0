/*
 * Keeps three sets in step while a region of a mesh graph is grown, edited, measured or cut out:
 * the faces, their vertices and the front. Growth from a seed or a predicate goes through
 * addFaceToFront, which hands each halfedge to addEdgeToFront; removeFace and removeEdge are the
 * reverse path. The two detections build predicate patches and combine them, reading stored face
 * normals that must be up to date beforehand. splitGraph, transform and eraseGraph change the
 * graph itself, and eraseGraph also renumbers it, so it ends by emptying the patch.
 */
#include "mesh/MeshPatch.h"

#include <cmath>
#include <map>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "core/Assert.h"
#include "core/log.h"
#include "mesh/MeshOperations.h"
#include "mesh/MeshPatchCache.h"

namespace tarn {

// ---- Construction and growth ----------------------------------------------------------------

template <typename T>
MeshPatch<T>::MeshPatch(Graph* graph) : MeshGraphAttached<T>(graph)
{
}

template <typename T>
MeshPatch<T>::MeshPatch(Graph* graph, const FaceHandle& seed, FacePairPredicate predicate) : MeshGraphAttached<T>(graph)
{
    // This also stops a null graph here, before the loop dereferences it; the patch then stays
    // empty.
    if (!isUsableFace(seed))
        return;
    // Holds the crossings not yet tried. mFront receives a halfedge once its crossing was refused
    // or no face lies beyond it.
    HalfedgeSet working;
    addFaceToFront(seed, working);
    while (!working.empty()) {
        // A hash set has no particular order, so a predicate that keeps state must not count on
        // the order in which crossings are offered.
        const HalfedgeHandle halfedge = *working.begin();
        const FaceHandle inside = graph->face_handle(halfedge);
        const FaceHandle neighbour = graph->opposite_face_handle(halfedge);
        if (neighbour.is_valid() && predicate(inside, neighbour)) {
            // Adding the neighbour takes halfedge out of the working front (the edge is now
            // inside); the erase only guards the loop against a graph that breaks that rule.
            addFaceToFront(neighbour, working);
            working.erase(halfedge);
        } else {
            // A refused halfedge leaves the working set for good, so each round either adds a face
            // or retires a halfedge and the loop ends.
            working.erase(halfedge);
            mFront.insert(halfedge);
        }
    }
    // A crossing refused from one face can be accepted later from another: keep only the
    // halfedges whose opposite face stayed outside.
    std::erase_if(mFront, [&](const HalfedgeHandle& halfedge) { return isAcrossInPatch(halfedge); });
}

template <typename T>
MeshPatch<T>::MeshPatch(Graph* graph, FacePredicate predicate) : MeshGraphAttached<T>(graph)
{
    if (!graph)
        return;
    // Faces may come in any order: when the second of two neighbours is added, the edge between
    // them drops out of the front again.
    for (auto face : graph->faces())
        if (predicate(face))
            addFaceToFront(face, mFront);
}

template <typename T>
MeshPatch<T>::MeshPatch(Graph* graph, VertexPredicate predicate) : MeshGraphAttached<T>(graph)
{
    if (!graph)
        return;
    for (auto vertex : graph->vertices()) {
        if (!predicate(vertex))
            continue;
        // A face with several passing vertices is offered once for each of them; addFaceToFront
        // ignores the repeats.
        for (auto face : graph->vf_range(vertex))
            addFaceToFront(face, mFront);
    }
}

template <typename T>
MeshPatch<T>::MeshPatch(const MeshPatch& other) = default;

template <typename T>
MeshPatch<T>::MeshPatch(MeshPatch&& other) noexcept
    : MeshGraphAttached<T>(other.mGraph)
    , mVertices(std::move(other.mVertices))
    , mFront(std::move(other.mFront))
    , mFaces(std::move(other.mFaces))
{
    // A moved-from set is only guaranteed to be valid, not empty, so the clears leave the source
    // as an empty patch that still refers to its graph.
    other.mVertices.clear();
    other.mFront.clear();
    other.mFaces.clear();
}

template <typename T>
MeshPatch<T>& MeshPatch<T>::operator=(const MeshPatch& other) = default;

template <typename T>
MeshPatch<T>& MeshPatch<T>::operator=(MeshPatch&& other) noexcept
{
    // Without this test a self-assignment would reach the clears below and wipe the patch.
    if (this != &other) {
        this->mGraph = other.mGraph;
        mVertices = std::move(other.mVertices);
        mFront = std::move(other.mFront);
        mFaces = std::move(other.mFaces);
        other.mVertices.clear();
        other.mFront.clear();
        other.mFaces.clear();
    }
    return *this;
}

template <typename T>
MeshPatch<T>::~MeshPatch() = default;

// Empties the three sets but keeps the graph pointer, so the patch can be filled again.
template <typename T>
void MeshPatch<T>::clear()
{
    mVertices.clear();
    mFront.clear();
    mFaces.clear();
}

template <typename T>
bool MeshPatch<T>::isUsableFace(const FaceHandle& face) const
{
    // The validity test comes before the cast because an invalid handle has a negative index,
    // which would turn into a huge unsigned one. The range counts stored faces, so a face that is
    // only marked deleted still passes.
    return this->mGraph && face.is_valid() && static_cast<size_t>(face.idx()) < this->mGraph->n_faces();
}

template <typename T>
void MeshPatch<T>::addFaceToFront(const FaceHandle& face, HalfedgeSet& front)
{
    if (!TARN_ASSERT(isUsableFace(face), "face is not a face of the patch's graph"))
        return;
    // A second insertion must stop here: running the edge updates again could put halfedges into a
    // working front that has already retired them.
    if (!mFaces.insert(face).second)
        return;
    const Graph& graph = *this->mGraph;
    const HalfedgeHandle first = graph.halfedge_handle(face);
    if (!first.is_valid())
        return;
    // The three halfedges of a face end at its three corners, so their end vertices cover the
    // whole face.
    for (auto halfedge : graph.fh_range(face))
        mVertices.insert(graph.to_vertex_handle(halfedge));
    for (auto halfedge : graph.fh_range(face))
        addEdgeToFront(halfedge, front);
}

template <typename T>
bool MeshPatch<T>::isAcrossInPatch(const HalfedgeHandle& halfedge) const
{
    // On the border of the mesh there is no opposite face, so a border halfedge counts as not
    // across and stays in the front.
    const FaceHandle across = this->mGraph->opposite_face_handle(halfedge);
    return across.is_valid() && mFaces.count(across);
}

// Example: faces A and B share an edge, with halfedge a in A and b in B. Adding A puts its three
// halfedges into the front. Adding B finds A across b, so a is erased and b is never inserted; B's
// other two go in, and the front holds 3 - 1 + 2 = 4.
template <typename T>
void MeshPatch<T>::addEdgeToFront(const HalfedgeHandle& halfedge, HalfedgeSet& front)
{
    if (isAcrossInPatch(halfedge))
        front.erase(this->mGraph->opposite_halfedge_handle(halfedge));
    else
        front.insert(halfedge);
}

template <typename T>
void MeshPatch<T>::removeFace(const FaceHandle& face)
{
    // The face leaves mFaces before anything else, so the vertex search and removeEdge below see
    // only the faces that remain.
    if (!mFaces.erase(face))
        return;
    const Graph& graph = *this->mGraph;
    for (auto halfedge : graph.fh_range(face)) {
        const VertexHandle vertex = graph.to_vertex_handle(halfedge);
        bool stillUsed = false;
        // A corner is shared with other faces, so it may go only when no remaining patch face
        // touches it.
        for (auto around : graph.vf_range(vertex))
            if (mFaces.count(around)) {
                stillUsed = true;
                break;
            }
        if (!stillUsed)
            mVertices.erase(vertex);
    }
    for (auto halfedge : graph.fh_range(face))
        removeEdge(halfedge);
}

// Mirrors addEdgeToFront: if the face across stays in the patch, its halfedge now borders the
// outside and joins the front; otherwise the removed face's own halfedge leaves it. Taking B from
// the pair A and B brings the front from 4 back to 3.
template <typename T>
void MeshPatch<T>::removeEdge(const HalfedgeHandle& halfedge)
{
    if (isAcrossInPatch(halfedge))
        mFront.insert(this->mGraph->opposite_halfedge_handle(halfedge));
    else
        mFront.erase(halfedge);
}

// ---- Operations on the whole patch ------------------------------------------------------------

template <typename T>
void MeshPatch<T>::splitGraph()
{
    if (!this->mGraph)
        return;
    Graph& graph = *this->mGraph;
    for (const HalfedgeHandle halfedge : mFront) {
        // The ends are read afresh for each halfedge, since an earlier split may have relinked the
        // surroundings.
        const VertexHandle start = graph.from_vertex_handle(halfedge);
        const VertexHandle split = graph.to_vertex_handle(halfedge);

        // The front successor: turn around the split vertex until a front halfedge leaves it. The
        // turn visits each outgoing halfedge at most once.
        HalfedgeHandle successor = graph.next_halfedge_handle(halfedge);
        // The opposite of a halfedge leaving the split vertex points back to it, and the next one
        // after that leaves it again, so each step stays at this vertex. The bound ends the turn
        // when no front halfedge is met.
        const size_t maxTurns = graph.valence(split) + 1;
        size_t turns = 0;
        while (successor.is_valid() && !mFront.count(successor) && turns++ < maxTurns)
            successor = graph.next_halfedge_handle(graph.opposite_halfedge_handle(successor));
        const VertexHandle end =
            successor.is_valid() && mFront.count(successor) ? graph.to_vertex_handle(successor) : VertexHandle();
        // Only this halfedge is skipped; the rest of the front is still cut.
        if (!end.is_valid()) {
            spdlog::warn("non circular contour in selection");
            continue;
        }

        // A copy: adding a vertex may move the storage the reference points into.
        const glm::vec<3, T> position = graph.point(split);
        const VertexHandle added = graph.add_vertex(position);
        const HalfedgeHandle created = graph.vertex_split(added, split, start, end);
        // The faces beside the new edge have just been created and get their normals here, because
        // no full refresh follows. On a border one of the two may not exist.
        for (const FaceHandle face : {graph.face_handle(created), FaceHandle(graph.opposite_face_handle(created))})
            if (face.is_valid())
                graph.set_normal(face, graph.calc_face_normal(face));
        mVertices.insert(start);
        mVertices.insert(split);
        mVertices.insert(end);
    }
}

template <typename T>
void MeshPatch<T>::transform(const glm::mat<4, 4, T>& matrix)
{
    if (this->mGraph) {
        for (const VertexHandle vertex : mVertices) {
            // The result is divided by w: (4, 6, 2) with w = 2 lands on (2, 3, 1). With w = 0 the
            // check fails and the undivided coordinates are stored.
            const glm::vec<4, T> moved = matrix * glm::vec<4, T>(this->mGraph->point(vertex), T(1));
            if (TARN_ASSERT(moved.w != T(0), "projective transform sends a vertex to infinity"))
                this->mGraph->set_point(vertex, glm::vec<3, T>(moved) / moved.w);
            else
                this->mGraph->set_point(vertex, glm::vec<3, T>(moved));
        }
    }
    // The whole graph is refreshed, because faces outside the patch that share its front vertices
    // change shape too. The pointer overload also copes with a null graph, which is why the call
    // stands outside the test.
    MeshOperations<T>::updateNormals(this->mGraph);
}

template <typename T>
MeshPatch<T> MeshPatch<T>::inverted() const
{
    MeshPatch result(this->mGraph);
    if (!this->mGraph)
        return result;
    const Graph& graph = *this->mGraph;
    for (const HalfedgeHandle halfedge : mFront) {
        result.mFront.insert(graph.opposite_halfedge_handle(halfedge));
        // Front vertices belong to both sides. They are in mVertices, so the loop below would
        // leave them out of the complement.
        result.mVertices.insert(graph.from_vertex_handle(halfedge));
    }
    for (auto vertex : graph.vertices())
        if (!mVertices.count(vertex))
            result.mVertices.insert(vertex);
    for (auto face : graph.faces())
        if (!mFaces.count(face))
            result.mFaces.insert(face);
    return result;
}

template <typename T>
DynamicArray<MeshPatch<T>> MeshPatch<T>::decompose() const
{
    DynamicArray<MeshPatch> components;
    FaceSet remaining = mFaces;
    while (!remaining.empty()) {
        const FaceHandle seed = *remaining.begin();
        // Growth adds the seed without asking the predicate, so it is struck off here; this also
        // makes every round shrink the set.
        remaining.erase(seed);
        components.push_back(MeshPatch(this->mGraph, seed, [&](const FaceHandle&, const FaceHandle& neighbour) {
            if (!mFaces.count(neighbour))
                return false;
            // Answering true makes the growth add the neighbour at once, so it must not seed
            // another component later. Parts that touch only at a vertex come out separately,
            // since growth crosses edges.
            remaining.erase(neighbour);
            return true;
        }));
    }
    return components;
}

template <typename T>
T MeshPatch<T>::area(const glm::mat<4, 4, T>& matrix) const
{
    if (!this->mGraph)
        return T(0);
    const Graph& graph = *this->mGraph;
    // The sum runs in double so that many small triangles are not lost to rounding in T. Corners
    // (0,0,0), (2,0,0) and (0,3,0) give a cross product of length 6, hence area 3.
    double total = 0.0;
    for (const FaceHandle face : mFaces) {
        glm::dvec3 corners[3];
        const auto vertices = faceVertices(graph, face);
        for (int i = 0; i < 3; ++i)
            corners[i] = glm::dvec3(glm::vec<3, T>(matrix * glm::vec<4, T>(graph.point(vertices[i]), T(1))));
        total += 0.5 * glm::length(glm::cross(corners[1] - corners[0], corners[2] - corners[0]));
    }
    return static_cast<T>(total);
}

template <typename T>
std::unique_ptr<typename MeshPatch<T>::Graph> MeshPatch<T>::copyAsGraph() const
{
    auto copy = std::make_unique<Graph>();
    if (!this->mGraph)
        return copy;
    const Graph& graph = *this->mGraph;
    // Maps each source vertex to its copy so that shared corners stay shared: two triangles with a
    // common edge give 4 vertices, not 6. Numbering in the copy follows the unordered face set,
    // not the source.
    std::map<VertexHandle, VertexHandle> copied;
    for (const FaceHandle face : mFaces) {
        std::array<VertexHandle, 3> corners;
        const auto vertices = faceVertices(graph, face);
        for (int i = 0; i < 3; ++i) {
            auto [it, isNew] = copied.emplace(vertices[i], VertexHandle());
            if (isNew)
                it->second = copy->add_vertex(graph.point(vertices[i]));
            corners[i] = it->second;
        }
        copy->add_face(corners[0], corners[1], corners[2]);
    }
    // The normals must be requested first, since updateNormals leaves a graph without face normals
    // untouched.
    copy->request_face_normals();
    copy->request_vertex_normals();
    MeshOperations<T>::updateNormals(*copy);
    return copy;
}

// ---- Detection by slope and local minima ------------------------------------------------------

namespace {

// An absolute margin, used alike for matrix entries, coordinate differences and cosines; it does
// not scale with the size of the mesh.
constexpr float patchTolerance = 1.1920929e-7f;

} // namespace

template <typename T>
MeshPatch<T> MeshPatch<T>::slopeDetection(Graph* graph, const glm::vec<3, T>& direction, T angleA, T angleB,
                                          const glm::mat<4, 4, T>& transform)
{
    if (!graph || !TARN_ASSERT(graph->has_face_normals(), "slope detection needs face normals"))
        return MeshPatch(graph);
    // Sorting the cosines lets the angles, in radians, come in either order: 0 and pi/3 give the
    // range 0.5 to 1, that is, normals within 60 degrees of the direction. The direction must have
    // unit length for the dot product to be a cosine.
    const T lo = std::min(std::cos(angleA), std::cos(angleB));
    const T hi = std::max(std::cos(angleA), std::cos(angleB));

    bool identity = true;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if (std::fabs(transform[column][row] - (column == row ? T(1) : T(0))) > T(patchTolerance))
                identity = false;

    // Normals need the inverse transpose to stay perpendicular under uneven scaling: doubling z
    // turns a normal along (0,1,1) into one along (0,1,0.5), which then has to be normalised
    // again.
    const glm::mat<3, 3, T> normalMatrix = glm::transpose(glm::inverse(glm::mat<3, 3, T>(transform)));
    return MeshPatch(graph, FacePredicate([&](const FaceHandle& face) {
        glm::vec<3, T> normal = graph->normal(face);
        if (!identity)
            normal = glm::normalize(normalMatrix * normal);
        const T cosine = glm::dot(direction, normal);
        return lo <= cosine && cosine <= hi;
    }));
}

template <typename T>
MeshPatch<T> MeshPatch<T>::localMinima(Graph* graph, const Plane3T<T>& plane)
{
    if (!graph || !TARN_ASSERT(graph->has_face_normals(), "minima detection needs face normals"))
        return MeshPatch(graph);
    const T tolerance = T(patchTolerance);
    MeshPatch result(graph, VertexPredicate([&](const VertexHandle& vertex) {
        const glm::vec<3, T>& p = graph->point(vertex);
        if (plane.height(p) < T(0))
            return false;
        // Only a clearly lower neighbour disqualifies a vertex, so all vertices of a level bottom
        // pass together.
        for (auto neighbour : graph->vv_range(vertex))
            if (glm::dot(graph->point(neighbour) - p, plane.norm) < -tolerance)
                return false;
        return true;
    }));
    // Flat faces are added wherever they lie, without the height test applied to the vertices
    // above.
    const MeshPatch flatDownward(graph, FacePredicate([&](const FaceHandle& face) {
        return glm::dot(plane.norm, graph->normal(face)) + T(1) < tolerance;
    }));
    for (const FaceHandle face : flatDownward.mFaces)
        result.addFaceToFront(face, result.mFront);
    // Rings around a minimum can include upright or upward faces, which are taken out last. With a
    // unit plane normal, a dot product of -1 is flat and stays, -0.5 stays only beside a minimum,
    // and 0 is removed.
    const MeshPatch notDownward(graph, FacePredicate([&](const FaceHandle& face) {
        return glm::dot(plane.norm, graph->normal(face)) >= -tolerance;
    }));
    for (const FaceHandle face : notDownward.mFaces)
        result.removeFace(face);
    return result;
}

// ---- Erasing ----------------------------------------------------------------------------------

template <typename T>
MeshPatchCache<T> MeshPatch<T>::eraseGraph(std::vector<VertexHandle>& handles)
{
    // The cache is built while the faces and their links still exist; an empty patch returns it
    // with the caller's handles untouched.
    MeshPatchCache<T> cache(*this);
    if (mFaces.empty() || !this->mGraph)
        return cache;
    Graph& graph = *this->mGraph;
    // Deletion only marks elements through these flags, so indices hold until the garbage
    // collection and the patch's sets can still be used.
    graph.request_face_status();
    graph.request_edge_status();
    graph.request_vertex_status();

    for (const FaceHandle face : mFaces)
        graph.delete_face(face, true);
    if (graph.has_vertex_normals()) {
        // Surviving vertices along the front have lost some of their faces, so their normals are
        // recomputed, and this must happen before renumbering makes mFront's handles stale.
        for (const HalfedgeHandle halfedge : mFront) {
            const VertexHandle vertex = graph.to_vertex_handle(halfedge);
            if (graph.status(vertex).deleted())
                continue;
            typename Graph::Normal normal;
            graph.calc_vertex_normal_correct(vertex, normal);
            graph.set_normal(vertex, normal);
        }
    }

    // Only handles naming a stored vertex can be followed through the renumbering.
    std::vector<VertexHandle*> tracked;
    // Collects pointers to the handles themselves, which the garbage collection rewrites in place;
    // neither list may be resized until it has run.
    auto track = [&](std::vector<VertexHandle>& list) {
        for (VertexHandle& handle : list)
            if (handle.is_valid() && static_cast<size_t>(handle.idx()) < graph.n_vertices())
                tracked.push_back(&handle);
            else
                handle.invalidate();
    };
    track(cache.mParentVertices);
    track(handles);
    std::vector<HalfedgeHandle*> noHalfedges;
    std::vector<FaceHandle*> noFaces;
    graph.garbage_collection(tracked, noHalfedges, noFaces, true, true, true);

    graph.release_vertex_status();
    graph.release_edge_status();
    graph.release_face_status();
    // The three sets still hold the old numbering, so none of their handles may be kept.
    clear();
    return cache;
}

template class MeshPatch<float>;

} // namespace tarn
