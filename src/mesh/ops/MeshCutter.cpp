/*
 * Cuts a mesh by moving its vertices into a frame where the plane is z = 0, so that the sign of z
 * tells the side. cut() fills the side lists and the edge records, insert_intersections() turns
 * the records into vertices and the on-plane set, and split_mesh() opens the surface along that
 * set. The records name edges by index and are not renumbered when the graph is compacted, so they
 * must be inserted before split_mesh() or eraseVertices() runs.
 */
#include "mesh/ops/MeshCutter.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "core/Assert.h"

namespace tarn {

namespace {

// The result's w is dropped without a division, which is right only for matrices whose bottom row
// is (0, 0, 0, 1).
template <typename T>
glm::vec<3, T> cutterApply(const glm::mat<4, 4, T>& matrix, const glm::vec<3, T>& point)
{
    return glm::vec<3, T>(matrix * glm::vec<4, T>(point, T(1)));
}

// The frame of the plane: origin d * n, z axis n; a translation, then a rotation about y by
// 90 degrees minus the normal's azimuth, then one about x by minus its elevation.
template <typename T>
glm::mat<4, 4, T> cutterPlaneFrame(const glm::vec<3, T>& n, T d)
{
    // A normal along z has azimuth 90 and needs no turn about y; (1, 0, 0) has azimuth 0, and the
    // turn by 90 takes z onto x. For (0, 1, 0) the azimuth is 0 and the elevation of 90 tips z up
    // onto y.
    T azimuth = glm::degrees(std::atan2(n.z, n.x));
    if (azimuth < T(0))
        azimuth += T(360);
    const T elevation = std::atan2(n.y, std::sqrt(n.x * n.x + n.z * n.z));
    const glm::mat<4, 4, T> identity(T(1));
    return glm::translate(identity, d * n) * glm::rotate(identity, glm::radians(T(90) - azimuth), {T(0), T(1), T(0)})
        * glm::rotate(identity, -elevation, {T(1), T(0), T(0)});
}

} // namespace

template <typename T>
MeshCutter<T>::MeshCutter(Graph* mesh, const Mat4& transform) : mMesh(mesh), mTransform(transform)
{
    // The first index of a glm matrix is the column, so this loop sets the bottom row and keeps
    // the transform affine.
    for (int column = 0; column < 4; ++column)
        mTransform[column][3] = column == 3 ? T(1) : T(0);
}

template <typename T>
void MeshCutter<T>::cut(const Plane3T<T>& plane)
{
    // Cleared ahead of the checks, so a cut that is refused leaves empty lists and not those of
    // the previous plane.
    mUpperVertices.clear();
    mLowerVertices.clear();
    mIntersections.clear();
    if (!mMesh)
        return;
    const T normLength = glm::length(plane.norm);
    if (!TARN_ASSERT(normLength > T(0) && std::isfinite(normLength), "the cutting plane has no normal"))
        return;
    const T transformDeterminant = glm::determinant(mTransform);
    if (!TARN_ASSERT(transformDeterminant != T(0) && std::isfinite(transformDeterminant),
                     "the object's transform has no inverse"))
        return;
    // The offset is divided by the same length as the normal, which keeps the plane in place:
    // normal (0, 0, 2) with d = 6 becomes (0, 0, 1) with 3, still z = 3.
    const Vec3 n = plane.norm / normLength;
    const Mat4 toPlane = glm::inverse(cutterPlaneFrame(n, plane.d / normLength)) * mTransform;
    const Mat4 fromPlane = glm::inverse(toPlane);

    for (auto edge : mMesh->edges()) {
        const HalfedgeHandle first = mMesh->halfedge_handle(edge, 0);
        const VertexHandle a = mMesh->from_vertex_handle(first);
        const VertexHandle b = mMesh->to_vertex_handle(first);
        const Vec3 pa = cutterApply(toPlane, mMesh->point(a));
        const Vec3 pb = cutterApply(toPlane, mMesh->point(b));
        // A vertex exactly on the plane enters neither side list, and neither does a vertex
        // without edges, since only edges are visited.
        for (const auto& [vertex, z] : {std::pair(a, pa.z), std::pair(b, pb.z)}) {
            if (z > T(0))
                mUpperVertices.push_back(vertex);
            else if (z < T(0))
                mLowerVertices.push_back(vertex);
        }
        // Signs rather than the product, which can underflow to 0 for two tiny heights on one side;
        // a NaN height fails every comparison and the edge is skipped.
        const bool touches = (pa.z <= T(0) && pb.z >= T(0)) || (pa.z >= T(0) && pb.z <= T(0));
        if (!touches)
            continue;
        z_intersection<T> record;
        record.edge = edge.idx();
        // This case has to be tested first, or the next one would claim an edge that lies wholly
        // in the plane.
        if (pa.z == T(0) && pb.z == T(0)) {
            record.type = z_intersection<T>::BothOnPlane;
            record.position = mMesh->point(a);
        } else if (pa.z == T(0)) {
            record.type = z_intersection<T>::FirstOnPlane;
            record.position = mMesh->point(a);
        } else if (pb.z == T(0)) {
            record.type = z_intersection<T>::SecondOnPlane;
            record.position = mMesh->point(b);
        } else {
            // The heights have strictly opposite signs here, so the divisor is not 0. Heights of
            // -1 and 3 give t = 0.25, and 0.75 * -1 + 0.25 * 3 = 0.
            const T t = -pa.z / (pb.z - pa.z);
            Vec3 onPlane = (T(1) - t) * pa + t * pb;
            // Removes the rounding left in the height before the point goes back to mesh
            // coordinates.
            onPlane.z = T(0);
            record.type = z_intersection<T>::Crossing;
            record.position = cutterApply(fromPlane, onPlane);
        }
        mIntersections.push_back(record);
    }
}

template <typename T>
void MeshCutter<T>::insert_intersections()
{
    mOnPlaneVertices.clear();
    if (!mMesh)
        return;
    for (const z_intersection<T>& record : mIntersections) {
        const EdgeHandle edge(record.edge);
        if (!TARN_ASSERT(edge.is_valid() && static_cast<size_t>(record.edge) < mMesh->n_edges(),
                         "the intersection names no edge of the mesh"))
            continue;
        const HalfedgeHandle first = mMesh->halfedge_handle(edge, 0);
        switch (record.type) {
        case z_intersection<T>::Crossing: {
            // The new vertex joins the on-plane set only; the side lists keep just the vertices
            // that cut() saw.
            const VertexHandle added = mMesh->add_vertex(record.position);
            mOnPlaneVertices.insert(added.idx());
            mMesh->split(edge, added);
            break;
        }
        case z_intersection<T>::FirstOnPlane:
            mOnPlaneVertices.insert(mMesh->from_vertex_handle(first).idx());
            break;
        case z_intersection<T>::SecondOnPlane:
            mOnPlaneVertices.insert(mMesh->to_vertex_handle(first).idx());
            break;
        case z_intersection<T>::BothOnPlane:
            mOnPlaneVertices.insert(mMesh->from_vertex_handle(first).idx());
            mOnPlaneVertices.insert(mMesh->to_vertex_handle(first).idx());
            break;
        default:
            break;
        }
    }
}

template <typename T>
void MeshCutter<T>::split_mesh()
{
    if (!mMesh)
        return;
    Graph& mesh = *mMesh;
    // A branch may show up only after other vertices have been split, so undoing the work takes a
    // copy of the whole graph.
    const Graph backup = mesh;
    mesh.request_vertex_status();
    mesh.request_edge_status();
    mesh.request_halfedge_status();
    mesh.request_face_status();

    for (const int index : mOnPlaneVertices) {
        const VertexHandle vertex(index);
        if (static_cast<size_t>(index) >= mesh.n_vertices() || mesh.status(vertex).deleted()
            || !mesh.halfedge_handle(vertex).is_valid())
            continue;
        // A vertex inside the cut line has two neighbours on it and an end has one; more than two
        // mean a branch. Twins are not added to the on-plane set, so they are neither counted nor
        // visited.
        std::vector<VertexHandle> neighbours;
        for (auto neighbour : mesh.vv_cw_range(vertex))
            if (mOnPlaneVertices.count(neighbour.idx()))
                neighbours.push_back(neighbour);
        if (neighbours.size() > 2) {
            // The cut line branches here: keep the surface whole.
            mesh = backup;
            return;
        }
        // Without a neighbour on the line, some other neighbour of the vertex has to serve as the
        // left one; right stays invalid unless the line passes through.
        VertexHandle left = neighbours.empty()
            ? mesh.from_vertex_handle(mesh.prev_halfedge_handle(mesh.halfedge_handle(vertex)))
            : neighbours[0];
        const VertexHandle right = neighbours.size() == 2 ? neighbours[1] : VertexHandle();
        const Vec3 position = mesh.point(vertex); // adding a vertex may move the storage
        const VertexHandle twin = mesh.add_vertex(position);
        // The split puts a new edge between the twin and the vertex, and deleting that edge
        // together with its faces opens the gap.
        const HalfedgeHandle inserted = mesh.vertex_split(twin, vertex, left, right);
        mesh.delete_edge(mesh.edge_handle(inserted), true);
    }

    // The compaction reads the deletion marks, so the status arrays may be released only after it.
    collectGarbage();
    mesh.release_face_status();
    mesh.release_halfedge_status();
    mesh.release_edge_status();
    mesh.release_vertex_status();
}

template <typename T>
void MeshCutter<T>::eraseVertices(const std::vector<VertexHandle>& vertices)
{
    if (!mMesh)
        return;
    Graph& mesh = *mMesh;
    // A copy: the list may be one of the cutter's own, which the compaction rewrites.
    const std::vector<VertexHandle> doomed = vertices;
    mesh.request_vertex_status();
    mesh.request_edge_status();
    mesh.request_face_status();
    // A side list names a vertex with six edges six times; the first entry deletes it and the
    // deleted check passes over the other five. The same check covers vertices removed because an
    // earlier deletion left them isolated.
    for (const VertexHandle vertex : doomed)
        if (vertex.is_valid() && static_cast<size_t>(vertex.idx()) < mesh.n_vertices()
            && !mesh.status(vertex).deleted())
            mesh.delete_vertex(vertex, true);
    collectGarbage();
    mesh.release_face_status();
    mesh.release_edge_status();
    mesh.release_vertex_status();
}

// The caller must have requested the status arrays and marked the deletions beforehand.
template <typename T>
void MeshCutter<T>::collectGarbage()
{
    Graph& mesh = *mMesh;
    // The elements of a set cannot be changed in place, so the indices pass through a list of
    // handles and the set is rebuilt at the end.
    std::vector<VertexHandle> onPlane;
    for (const int index : mOnPlaneVertices)
        onPlane.emplace_back(index);
    // Holds pointers into the three lists, so none of them may grow or shrink until the compaction
    // has written the new handles. Handles out of range are dropped from each list before its
    // pointers are taken.
    std::vector<VertexHandle*> tracked;
    for (std::vector<VertexHandle>* list : {&mUpperVertices, &mLowerVertices, &onPlane}) {
        std::erase_if(*list, [&](VertexHandle vertex) {
            return !vertex.is_valid() || static_cast<size_t>(vertex.idx()) >= mesh.n_vertices();
        });
        for (VertexHandle& vertex : *list)
            tracked.push_back(&vertex);
    }
    std::vector<HalfedgeHandle*> noHalfedges;
    std::vector<FaceHandle*> noFaces;
    mesh.garbage_collection(tracked, noHalfedges, noFaces, true, true, true);

    // Vertices that went are invalid now and leave the lists.
    for (std::vector<VertexHandle>* list : {&mUpperVertices, &mLowerVertices, &onPlane})
        std::erase_if(*list, [](VertexHandle vertex) { return !vertex.is_valid(); });
    mOnPlaneVertices.clear();
    for (const VertexHandle vertex : onPlane)
        mOnPlaneVertices.insert(vertex.idx());
}

template class MeshCutter<float>;

} // namespace tarn
