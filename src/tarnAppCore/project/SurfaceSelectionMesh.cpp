/*
 * Builds candidate face patches by growth from a start face or by a test on each face, edits the
 * selected part of the attached graph, and writes the selection out as flat triangle data. The
 * patch holds only handles, so they mean something only together with the graph they number.
 * Readers therefore call followGraph first, and edits go through writablePatchGraph, which may
 * move the patch to a copied graph. The edits then invalidate the graph mesh's bounds before
 * announcing the change. The data methods all start from usableFaces, so their per-corner arrays
 * line up.
 */
#include "tarnAppCore/project/SurfaceSelectionMesh.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "render/scene/Transform.h"
#include "render/scene/meshes/GraphMesh.h"

namespace tarn::_3d {

namespace {

// The order of the tests matters: the index is checked against the face count before isLive looks
// the face up. The halfedge is needed because faceVertices walks the face from it.
template <typename T>
bool usableFace(const MeshGraph<T>& graph, FaceHandle face)
{
    return face.is_valid() && static_cast<std::size_t>(face.idx()) < graph.n_faces() && isLive(graph, face)
        && graph.halfedge_handle(face).is_valid();
}

template <typename T>
glm::vec<3, T> centroid(const MeshGraph<T>& graph, FaceHandle face)
{
    const auto corners = faceVertices(graph, face);
    return (graph.point(corners[0]) + graph.point(corners[1]) + graph.point(corners[2])) / T(3);
}

// Whether the projected point lies in the rectangle, bounds included; a point the projection sends
// to infinity (w = 0) or makes NaN lies nowhere.
template <typename T>
bool projectsInside(const glm::mat<4, 4, T>& projection, const AABBox2T<T>& rectangle, const glm::vec<3, T>& p)
{
    // The rectangle is compared after the division by w: a clip point with x = 2, y = 1 and w = 4
    // is tested as (0.5, 0.25).
    const glm::vec<4, T> clip = projection * glm::vec<4, T>(p, T(1));
    const T x = clip.x / clip.w;
    const T y = clip.y / clip.w;
    return x >= rectangle.min.x && x <= rectangle.max.x && y >= rectangle.min.y && y <= rectangle.max.y;
}

} // namespace

template <typename T>
MeshPatch<T> SurfaceSelectionMesh<T>::wandSelection(FaceHandle start, T angle, const Transform<T>& transform,
                                                     bool absolute) const
{
    MeshGraph<T>* graph = patchGraph();
    if (graph == nullptr || !usableFace(*graph, start))
        return MeshPatch<T>(graph);
    // Normals need the inverse transpose: under a non-uniform scale the plain matrix would tilt
    // them off their faces and distort the angles compared below.
    const glm::mat<3, 3, T> normalMatrix = glm::transpose(glm::inverse(transform.rotationAndScale()));
    auto sceneNormal = [&](FaceHandle face) {
        return glm::normalize(normalMatrix * glm::normalize(glm::vec<3, T>(graph->normal(face))));
    };
    const glm::vec<3, T> seedNormal = sceneNormal(start);
    return MeshPatch<T>(graph, start, [&](const FaceHandle& inside, const FaceHandle& neighbour) {
        if (!usableFace(*graph, neighbour))
            return false;
        // With the relative reference a selection can follow a gentle curve: at a limit of 10
        // degrees, steps of 8 degrees each pass although the third face is already 16 degrees from
        // the start. The absolute reference stops there.
        const glm::vec<3, T> reference = absolute ? seedNormal : sceneNormal(inside);
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN
        // and would reject a coplanar neighbour.
        const T cosine = std::clamp(glm::dot(reference, sceneNormal(neighbour)), T(-1), T(1));
        // A NaN normal (a degenerate face) compares false and stops the growth there.
        return std::acos(cosine) < angle;
    });
}

template <typename T>
MeshPatch<T> SurfaceSelectionMesh<T>::brushSelection(FaceHandle start, const Vec3& centre, T radius,
                                                      const Transform<T>& transform) const
{
    MeshGraph<T>* graph = patchGraph();
    if (graph == nullptr || !usableFace(*graph, start))
        return MeshPatch<T>(graph);
    // Centre and centroids are both taken into the scene before measuring, so the radius keeps its
    // size on a scaled model: at scale 2, a centroid 3 mesh units away is 6 away and fails a
    // radius of 5.
    const Vec3 sceneCentre = transform.apply(centre);
    return MeshPatch<T>(graph, start, [&](const FaceHandle&, const FaceHandle& neighbour) {
        return usableFace(*graph, neighbour)
            && glm::length(transform.apply(centroid(*graph, neighbour)) - sceneCentre) < radius;
    });
}

template <typename T>
MeshPatch<T> SurfaceSelectionMesh<T>::brushSelection(const Vec3& centre, T radius, const Transform<T>& transform,
                                                      const FaceFilter& filter) const
{
    MeshGraph<T>* graph = patchGraph();
    if (graph == nullptr)
        return MeshPatch<T>(graph);
    const Vec3 sceneCentre = transform.apply(centre);
    // No start face and no neighbours are involved, so separate parts of the mesh within the
    // radius are selected together. An empty filter accepts every face; a given one runs last,
    // after the distance test.
    return MeshPatch<T>(graph, typename MeshPatch<T>::FacePredicate([&](const FaceHandle& face) {
        return usableFace(*graph, face) && glm::length(transform.apply(centroid(*graph, face)) - sceneCentre) < radius
            && (!filter || filter(face));
    }));
}

template <typename T>
MeshPatch<T> SurfaceSelectionMesh<T>::rectangularSelection(const AABBox2T<T>& rectangle, const Mat4& projection,
                                                            FaceSelectionMode mode) const
{
    MeshGraph<T>* graph = patchGraph();
    if (graph == nullptr)
        return MeshPatch<T>(graph);
    return MeshPatch<T>(graph, typename MeshPatch<T>::FacePredicate([&](const FaceHandle& face) {
        if (!isLive(*graph, face))
            return false;
        // A face without a halfedge has no corners to visit. "Every vertex inside" then holds
        // vacuously, while the other two modes have no point to test and reject it.
        if (!graph->halfedge_handle(face).is_valid())
            return mode == FaceSelectionMode::AllVertices;
        const auto corners = faceVertices(*graph, face);
        switch (mode) {
        case FaceSelectionMode::AnyVertex:
            return std::any_of(corners.begin(), corners.end(), [&](VertexHandle v) {
                return projectsInside(projection, rectangle, glm::vec<3, T>(graph->point(v)));
            });
        case FaceSelectionMode::AllVertices:
            return std::all_of(corners.begin(), corners.end(), [&](VertexHandle v) {
                return projectsInside(projection, rectangle, glm::vec<3, T>(graph->point(v)));
            });
        // Centroid shares the default branch, so an unknown mode value behaves like it.
        default:
            return projectsInside(projection, rectangle, centroid(*graph, face));
        }
    }));
}

template <typename T>
void SurfaceSelectionMesh<T>::dropStaleHandles()
{
    const MeshGraph<T>* graph = this->graph();
    if (graph == nullptr)
        return;
    // Valid indices run from 0 to count - 1, so with 12 faces handle 12 is dropped. This tests the
    // range only; whether a face is live is checked in usableFaces.
    auto outside = [](auto handle, std::size_t count) {
        return !handle.is_valid() || static_cast<std::size_t>(handle.idx()) >= count;
    };
    std::erase_if(mPatch.mFaces, [&](const FaceHandle& f) { return outside(f, graph->n_faces()); });
    std::erase_if(mPatch.mVertices, [&](const VertexHandle& v) { return outside(v, graph->n_vertices()); });
    std::erase_if(mPatch.mFront, [&](const HalfedgeHandle& h) { return outside(h, graph->n_halfedges()); });
}

template <typename T>
void SurfaceSelectionMesh<T>::followGraph() const
{
    const MeshGraph<T>* graph = this->graph();
    // Three cases leave the patch alone: no graph attached, a graph already followed, and a patch
    // that names a graph other than the one last followed, whose handles belong to another
    // numbering.
    if (graph == nullptr || graph == mFollowed || mPatch.graph() != mFollowed)
        return;
    // Only the graph pointer is exchanged and the handles stay. It can happen in const readers
    // because both members are mutable.
    mPatch.setGraph(patchGraph());
    mFollowed = graph;
}

template <typename T>
MeshGraph<T>* SurfaceSelectionMesh<T>::writablePatchGraph()
{
    GraphMesh<T>* graphMesh = this->graphMesh();
    followGraph();
    // Checked before asking for the writable graph, so a patch naming another graph does not cause
    // a copy.
    if (graphMesh == nullptr || mPatch.graph() != graphMesh->graph())
        return nullptr;
    // This call may replace a shared graph by a copy, so the patch must be pointed at the result
    // before anything is written through it.
    MeshGraph<T>* graph = graphMesh->writableGraph();
    mPatch.setGraph(graph);
    // Has to move along with the patch; if it kept the old graph, followGraph would take the patch
    // for a foreign one and stop following later copies.
    mFollowed = graph;
    return graph;
}

template <typename T>
void SurfaceSelectionMesh<T>::splitGraph()
{
    GraphMesh<T>* graphMesh = this->graphMesh();
    // A non-null result also means that graphMesh is not null, so the calls below need no check of
    // their own.
    if (writablePatchGraph() == nullptr)
        return;
    dropStaleHandles();
    mPatch.splitGraph();
    // The bounds go first, so that whoever reacts to the change computes them anew instead of
    // reading the old ones.
    graphMesh->invalidateBounds();
    graphMesh->changed(graphMesh);
}

template <typename T>
void SurfaceSelectionMesh<T>::transform(const Transform<T>& transform)
{
    GraphMesh<T>* graphMesh = this->graphMesh();
    if (writablePatchGraph() == nullptr)
        return;
    // Stale handles would move vertices of another numbering.
    dropStaleHandles();
    mPatch.transform(transform.matrix());
    graphMesh->invalidateBounds();
    graphMesh->changed(graphMesh);
}

template <typename T>
MeshPatchCache<T> SurfaceSelectionMesh<T>::erase()
{
    GraphMesh<T>* graphMesh = this->graphMesh();
    // Taken before the patch is cleared, because the list is read from the patch. The handles stay
    // good if writablePatchGraph moves to a copy, since the copy keeps the numbering.
    const std::vector<FaceHandle> faces = usableFaces();
    // Only faces to erase write the graph.
    if (!faces.empty())
        writablePatchGraph();
    // The patch is rebuilt from the usable faces alone, so stale handles do not reach eraseGraph
    // and the front matches the faces that are really erased.
    mPatch.clear();
    for (const FaceHandle face : faces)
        mPatch.addFaceToFront(face, mPatch.mFront);
    std::vector<VertexHandle> handles;
    MeshPatchCache<T> cache = mPatch.eraseGraph(handles);
    if (graphMesh != nullptr) {
        graphMesh->invalidateBounds();
        graphMesh->changed(graphMesh);
    }
    // Sent even when nothing was erased, since the patch was cleared in any case.
    this->notifyChanged();
    return cache;
}

template <typename T>
void SurfaceSelectionMesh<T>::clear()
{
    mPatch.clear();
    this->notifyChanged();
}

template <typename T>
void SurfaceSelectionMesh<T>::setGraphMesh(GraphMesh<T>* graphMesh)
{
    // Attaching the same mesh again keeps the selection.
    if (graphMesh == this->graphMesh())
        return;
    // The patch names the graph for reading; splitGraph, transform and erase write through the
    // writable graph.
    const MeshGraph<T>* graph = graphMesh != nullptr ? graphMesh->graph() : nullptr;
    mPatch = MeshPatch<T>(const_cast<MeshGraph<T>*>(graph));
    // Set together with the patch, so that followGraph recognises the patch as this mesh's own.
    // parentMeshChanged comes last, when patch and attachment already agree.
    mFollowed = graph;
    this->attach(graphMesh);
    this->parentMeshChanged();
}

template <typename T>
std::vector<FaceHandle> SurfaceSelectionMesh<T>::usableFaces() const
{
    followGraph();
    std::vector<FaceHandle> faces;
    const MeshGraph<T>* graph = this->graph();
    // Handles are looked up only in the graph they number. A patch naming another graph yields no
    // faces, even where its indices would fit.
    if (graph == nullptr || mPatch.graph() != graph)
        return faces;
    faces.reserve(mPatch.mFaces.size());
    for (const FaceHandle face : mPatch.mFaces)
        if (usableFace(*graph, face))
            faces.push_back(face);
    return faces;
}

template <typename T>
std::uint32_t SurfaceSelectionMesh<T>::pointCount() const
{
    // Counts the same faces that vertexData writes, so four usable faces give 12 points; stale
    // ones are not counted.
    return static_cast<std::uint32_t>(3 * usableFaces().size());
}

template <typename T>
MeshInfo SurfaceSelectionMesh<T>::info() const
{
    const MeshGraph<T>* graph = this->graph();
    if (graph == nullptr)
        return MeshInfo();
    // The attribute flags depend on the graph alone and use the conditions that normalData and
    // texcrdData test, so an empty selection reports the same flags as a full one.
    return MeshInfo(true, graph->has_face_normals(), graph->has_vertex_texcoords2D(), false);
}

template <typename T>
std::vector<std::uint8_t> SurfaceSelectionMesh<T>::vertexData() const
{
    std::vector<std::uint8_t> bytes;
    const std::vector<FaceHandle> faces = usableFaces();
    if (faces.empty())
        return bytes;
    const MeshGraph<T>& graph = *this->graph();
    // Three corners of three floats make 36 bytes per face with 4-byte floats, so two faces give
    // 72.
    bytes.reserve(faces.size() * 3 * 3 * sizeof(float));
    for (const FaceHandle face : faces)
        for (const VertexHandle vertex : faceVertices(graph, face)) {
            // The copy converts the point to float, whatever T is, and gives appendFloats three
            // consecutive values to read.
            const glm::vec3 point = graph.point(vertex);
            attached::appendFloats(bytes, &point.x, 3);
        }
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> SurfaceSelectionMesh<T>::normalData() const
{
    std::vector<std::uint8_t> bytes;
    const std::vector<FaceHandle> faces = usableFaces();
    if (faces.empty() || !this->graph()->has_face_normals())
        return bytes;
    const MeshGraph<T>& graph = *this->graph();
    bytes.reserve(faces.size() * 3 * 3 * sizeof(float));
    for (const FaceHandle face : faces) {
        const glm::vec3 normal = graph.normal(face);
        // Corners are not shared between triangles in this layout, so the one face normal is
        // repeated to keep one normal per point.
        for (int corner = 0; corner < 3; ++corner)
            attached::appendFloats(bytes, &normal.x, 3);
    }
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> SurfaceSelectionMesh<T>::colourData() const
{
    std::vector<std::uint8_t> bytes;
    const std::vector<FaceHandle> faces = usableFaces();
    if (faces.empty())
        return bytes;
    const MeshGraph<T>& graph = *this->graph();
    if (!graph.has_vertex_colors()) {
        // Zeros are written instead of leaving the array empty, so the colours still match the
        // points: nine bytes per face, one per channel and corner.
        bytes.assign(faces.size() * 3 * 3, 0);
        return bytes;
    }
    bytes.reserve(faces.size() * 3 * 3);
    for (const FaceHandle face : faces)
        for (const VertexHandle vertex : faceVertices(graph, face)) {
            const auto colour = graph.color(vertex);
            for (int channel = 0; channel < 3; ++channel)
                bytes.push_back(attached::colourByte(colour[channel]));
        }
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> SurfaceSelectionMesh<T>::texcrdData() const
{
    std::vector<std::uint8_t> bytes;
    const std::vector<FaceHandle> faces = usableFaces();
    if (faces.empty() || !this->graph()->has_vertex_texcoords2D())
        return bytes;
    const MeshGraph<T>& graph = *this->graph();
    // Two floats per corner, in the same face and corner order as vertexData, so each coordinate
    // meets its point.
    bytes.reserve(faces.size() * 3 * 2 * sizeof(float));
    for (const FaceHandle face : faces)
        for (const VertexHandle vertex : faceVertices(graph, face)) {
            const glm::vec2 texcoord = graph.texcoord2D(vertex);
            attached::appendFloats(bytes, &texcoord.x, 2);
        }
    return bytes;
}

template <typename T>
AABBox3T<T> SurfaceSelectionMesh<T>::computeAABB() const
{
    followGraph();
    AABBox3T<T> box;
    const MeshGraph<T>* graph = this->graph();
    if (graph == nullptr || mPatch.graph() != graph)
        return box;
    // Works on the patch's vertex set, so a vertex shared by several selected faces is visited
    // once. The index test skips vertices lost in an edit in place, which would otherwise be read
    // past the end.
    for (const VertexHandle vertex : mPatch.mVertices)
        if (vertex.is_valid() && static_cast<std::size_t>(vertex.idx()) < graph->n_vertices())
            box.extend(graph->point(vertex));
    return box;
}

template <typename T>
BSphere3T<T> SurfaceSelectionMesh<T>::computeBS() const
{
    followGraph();
    BSphere3T<T> sphere;
    const MeshGraph<T>* graph = this->graph();
    if (graph == nullptr || mPatch.graph() != graph)
        return sphere;
    // Uses the same guards as computeAABB, so box and sphere cover the same vertices.
    for (const VertexHandle vertex : mPatch.mVertices)
        if (vertex.is_valid() && static_cast<std::size_t>(vertex.idx()) < graph->n_vertices())
            attached::growSphere(sphere, graph->point(vertex));
    return sphere;
}

// The member templates are defined in this source file and the header declares this instantiation
// extern, so another scalar type needs its own line here and there.
template class SurfaceSelectionMesh<float>;

} // namespace tarn::_3d
