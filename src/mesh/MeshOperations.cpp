#include "mesh/MeshOperations.h"

#include <array>
#include <vector>

#include "core/Assert.h"
#include "mesh/io/MeshGraphSave.h"

namespace tarn {

namespace {

// Angle between neighbouring faces above which a halfedge normal does not blend across the edge.
constexpr double meshOpsFeatureAngle = 0.8;

} // namespace

template <typename T>
void MeshOperations<T>::freezeTransform(Graph& graph, const glm::mat<4, 4, T>& transform)
{
    for (auto vertex : graph.vertices()) {
        const glm::vec<4, T> moved = transform * glm::vec<4, T>(graph.point(vertex), T(1));
        graph.set_point(vertex, glm::vec<3, T>(moved));
    }
    updateNormals(graph);
}

template <typename T>
void MeshOperations<T>::updateNormals(Graph& graph)
{
    if (!graph.has_face_normals())
        return;
    graph.update_face_normals();
    if (graph.has_vertex_normals()) {
        for (auto vertex : graph.vertices()) {
            typename Graph::Normal normal;
            graph.calc_vertex_normal_correct(vertex, normal);
            graph.set_normal(vertex, normal);
        }
    }
    if (graph.has_halfedge_normals()) {
        // Deleted halfedges get a zero normal: their links no longer describe a surface to walk.
        for (auto halfedge : graph.all_halfedges()) {
            if (isLive<T>(graph, HalfedgeHandle(halfedge)))
                graph.set_normal(halfedge, graph.calc_halfedge_normal(halfedge, meshOpsFeatureAngle));
            else
                graph.set_normal(halfedge, typename Graph::Normal(T(0)));
        }
    }
}

template <typename T>
void MeshOperations<T>::updateNormals(Graph* graph)
{
    if (!TARN_ASSERT_TEXT(graph != nullptr, "false", "Trying to call updateNormals() on nullptr!"))
        return;
    updateNormals(*graph);
}

template <typename T>
void MeshOperations<T>::flipTriangles(Graph& graph)
{
    graph.request_edge_status();
    graph.request_halfedge_status();
    graph.request_face_status();

    std::vector<std::array<VertexHandle, 3>> flipped;
    flipped.reserve(graph.n_faces());
    for (auto face : graph.faces()) {
        const auto [a, b, c] = faceVertices(graph, face);
        flipped.push_back({c, b, a});
        graph.delete_face(face, false);
    }
    for (const auto& triangle : flipped)
        graph.add_face(triangle[0], triangle[1], triangle[2]);

    graph.garbage_collection(true, true, true);
    graph.release_face_status();
    graph.release_halfedge_status();
    graph.release_edge_status();
    updateNormals(graph);
}

template <typename T>
bool MeshOperations<T>::save(const Graph& graph, const std::string& path)
{
    return MeshGraphSave<T>::save(graph, path);
}

template <typename T>
bool MeshOperations<T>::save(const Graph& graph, std::ostream& stream, const std::string& extension)
{
    return MeshGraphSave<T>::save(graph, stream, extension);
}

template class MeshOperations<float>;

} // namespace tarn
