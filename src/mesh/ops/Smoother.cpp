#include "mesh/ops/Smoother.h"

#include <vector>

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <OpenMesh/Tools/Smoother/JacobiLaplaceSmootherT.hh>

namespace tarn {

namespace {

// The mesh the library's smoother runs on: the library's own vector types, which its weighting
// code needs (it calls member functions glm's vectors lack). It takes over the connectivity
// unchanged, so that vertex and edge handles are the same in both meshes.
using SmootherProxyMesh = OpenMesh::TriMesh_ArrayKernelT<>;

} // namespace

template <typename T>
void Smoother<T>::jacobiLaplaceSmooth(MeshGraph<T>& mesh, const MeshPatch<T>& patch, int steps, bool keepBoundary)
{
    const size_t count = mesh.n_vertices();
    // Every vertex outside the patch (and every dead one) stays where it is.
    std::vector<char> fixed(count, 1);
    for (const VertexHandle vertex : patch.mVertices)
        if (vertex.is_valid() && static_cast<size_t>(vertex.idx()) < count && isLive<T>(mesh, vertex))
            fixed[vertex.idx()] = 0;

    SmootherProxyMesh proxy;
    proxy.assign_connectivity(mesh);
    proxy.request_vertex_status();
    proxy.request_edge_status();
    proxy.request_face_status();
    for (size_t i = 0; i < count; ++i) {
        const VertexHandle vertex(static_cast<int>(i));
        const glm::vec<3, T>& p = mesh.point(vertex);
        proxy.set_point(vertex, SmootherProxyMesh::Point(p.x, p.y, p.z));
        proxy.status(vertex).set_feature(fixed[i] != 0);
    }
    if (keepBoundary)
        for (const HalfedgeHandle halfedge : patch.mFront)
            if (halfedge.is_valid() && static_cast<size_t>(halfedge.idx()) < proxy.n_halfedges())
                proxy.status(proxy.edge_handle(halfedge)).set_feature(true);

    if (steps > 0) {
        using Smoothing = OpenMesh::Smoother::JacobiLaplaceSmootherT<SmootherProxyMesh>;
        Smoothing smoother(proxy);
        // The library ties cotangent weights to its Normal component; its smoothing step treats
        // Normal and Tangential_and_Normal alike, so the latter is the Normal smoothing with the
        // uniform weights.
        smoother.initialize(Smoothing::Tangential_and_Normal, Smoothing::C0);
        smoother.skip_features(true);
        smoother.smooth(static_cast<unsigned int>(steps));
    }

    for (size_t i = 0; i < count; ++i) {
        if (fixed[i])
            continue;
        const VertexHandle vertex(static_cast<int>(i));
        const SmootherProxyMesh::Point& p = proxy.point(vertex);
        mesh.set_point(vertex, glm::vec<3, T>(p[0], p[1], p[2]));
    }

    for (auto face : mesh.faces()) {
        for (const VertexHandle vertex : faceVertices(mesh, face))
            if (!fixed[vertex.idx()]) {
                mesh.set_normal(face, mesh.calc_face_normal(face));
                break;
            }
    }
    if (mesh.has_vertex_normals()) {
        for (size_t i = 0; i < count; ++i) {
            if (fixed[i])
                continue;
            const VertexHandle vertex(static_cast<int>(i));
            typename MeshGraph<T>::Normal normal;
            mesh.calc_vertex_normal_correct(vertex, normal);
            mesh.set_normal(vertex, normal);
        }
    }
}

template class Smoother<float>;

} // namespace tarn
