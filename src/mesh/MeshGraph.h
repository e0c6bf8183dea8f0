#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// OpenMesh reads its vector types through vector_traits and a few free functions found by
// argument-dependent lookup (norm, sqrnorm, vectorize, dot, cross, normalize); these make glm's
// vectors usable as the points, normals, colours and texture coordinates of a mesh.
namespace OpenMesh {

template <glm::length_t L, typename T, glm::qualifier Q>
struct vector_traits<glm::vec<L, T, Q>> {
    using vector_type = glm::vec<L, T, Q>;
    using value_type = T;
    static const size_t size_ = static_cast<size_t>(L);
    static size_t size() { return size_; }
};

} // namespace OpenMesh

namespace glm {

template <length_t L, typename T, qualifier Q>
T norm(const vec<L, T, Q>& v)
{
    return length(v);
}

template <length_t L, typename T, qualifier Q>
T sqrnorm(const vec<L, T, Q>& v)
{
    return dot(v, v);
}

template <length_t L, typename T, qualifier Q>
vec<L, T, Q>& vectorize(vec<L, T, Q>& v, T value)
{
    v = vec<L, T, Q>(value);
    return v;
}

} // namespace glm

namespace tarn {

// The traits of the program's triangle mesh: glm vectors of T for positions, normals, colours
// and texture coordinates. Face normals always exist; vertex and halfedge normals, vertex
// colours, texture coordinates and status flags are requested when needed (each request
// matched by a release).
template <typename T>
struct MeshGraphTraits : public OpenMesh::DefaultTraits {
    using Point = glm::vec<3, T>;
    using Normal = glm::vec<3, T>;
    using Color = glm::vec<3, T>;
    using TexCoord1D = T;
    using TexCoord2D = glm::vec<2, T>;
    using TexCoord3D = glm::vec<3, T>;

    FaceAttributes(OpenMesh::Attributes::Normal);
};

// The mesh graph: the triangle mesh that import, repair, the mesh operations and export work on.
template <typename T>
using MeshGraph = OpenMesh::TriMesh_ArrayKernelT<MeshGraphTraits<T>>;

// The attribute kernel below MeshGraph<T>; its element data types name the kernel's property classes.
template <typename T>
using MeshGraphKernel =
    OpenMesh::AttribKernelT<OpenMesh::FinalMeshItemsT<MeshGraphTraits<T>, true>, OpenMesh::TriConnectivity>;

using VertexHandle = OpenMesh::VertexHandle;
using HalfedgeHandle = OpenMesh::HalfedgeHandle;
using EdgeHandle = OpenMesh::EdgeHandle;
using FaceHandle = OpenMesh::FaceHandle;

// Base of the objects that refer to a mesh graph without owning it; the owner of the graph (a
// project object, a tool, a decomposer) keeps it alive while they are used.
template <typename T>
class MeshGraphAttached {
public:
    explicit MeshGraphAttached(MeshGraph<T>* graph = nullptr) : mGraph(graph) {}

    MeshGraph<T>* graph() const { return mGraph; }
    // Points at another graph that numbers every element as the old one does (a copy of it), so
    // that the handles held keep their meaning.
    void setGraph(MeshGraph<T>* graph) { mGraph = graph; }

protected:
    MeshGraph<T>* mGraph;
};

// The vertices of a face: the end vertices of its first halfedge, of the next and of the one after.
template <typename T>
std::array<VertexHandle, 3> faceVertices(const MeshGraph<T>& graph, FaceHandle face)
{
    const HalfedgeHandle first = graph.halfedge_handle(face);
    const HalfedgeHandle second = graph.next_halfedge_handle(first);
    const HalfedgeHandle third = graph.next_halfedge_handle(second);
    return {graph.to_vertex_handle(first), graph.to_vertex_handle(second), graph.to_vertex_handle(third)};
}

// Live elements are those neither deleted nor hidden; without status flags every element is live.
// The graph's ranges (vertices(), faces(), ...) visit exactly the live elements in index order.
template <typename T, typename Handle>
bool isLive(const MeshGraph<T>& graph, Handle handle)
{
    if constexpr (std::is_same_v<Handle, VertexHandle>) {
        if (!graph.has_vertex_status())
            return true;
    } else if constexpr (std::is_same_v<Handle, EdgeHandle>) {
        if (!graph.has_edge_status())
            return true;
    } else if constexpr (std::is_same_v<Handle, HalfedgeHandle>) {
        if (!graph.has_halfedge_status())
            return true;
    } else {
        if (!graph.has_face_status())
            return true;
    }
    const auto& status = graph.status(handle);
    return !status.deleted() && !status.hidden();
}

} // namespace tarn

// Instantiated once, in mesh/MeshGraph.cpp.
namespace OpenMesh {

extern template class PropertyT<tarn::MeshGraphKernel<float>::VertexData>;
extern template class PropertyT<tarn::MeshGraphKernel<float>::HalfedgeData>;
extern template class PropertyT<tarn::MeshGraphKernel<float>::EdgeData>;
extern template class PropertyT<tarn::MeshGraphKernel<float>::FaceData>;
extern template class PropertyT<glm::vec3>;
extern template class PropertyT<glm::vec2>;
extern template class PropertyT<float>;

extern template void
ArrayKernel::garbage_collection<std::vector<VertexHandle*>, std::vector<HalfedgeHandle*>, std::vector<FaceHandle*>>(
    std::vector<VertexHandle*>&, std::vector<HalfedgeHandle*>&, std::vector<FaceHandle*>&, bool, bool, bool);

extern template void PolyMeshT<tarn::MeshGraphKernel<float>>::update_normals();
extern template void PolyMeshT<tarn::MeshGraphKernel<float>>::update_face_normals();
extern template void PolyMeshT<tarn::MeshGraphKernel<float>>::update_vertex_normals();
extern template void PolyMeshT<tarn::MeshGraphKernel<float>>::update_halfedge_normals(const double);
extern template PolyMeshT<tarn::MeshGraphKernel<float>>::Normal
PolyMeshT<tarn::MeshGraphKernel<float>>::calc_face_normal(FaceHandle) const;
extern template PolyMeshT<tarn::MeshGraphKernel<float>>::Normal
PolyMeshT<tarn::MeshGraphKernel<float>>::calc_halfedge_normal(HalfedgeHandle, const double) const;
extern template PolyMeshT<tarn::MeshGraphKernel<float>>::Normal
PolyMeshT<tarn::MeshGraphKernel<float>>::calc_vertex_normal(VertexHandle) const;

} // namespace OpenMesh
