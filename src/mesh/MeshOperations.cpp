#include "mesh/MeshOperations.h"

#include <array>
#include <system_error>
#include <thread>
#include <vector>

#include "core/Assert.h"
#include "core/HardwareInfo.h"
#include "mesh/io/MeshGraphSave.h"

namespace tarn {

namespace {

// Angle between neighbouring faces above which a halfedge normal does not blend across the edge.
constexpr double meshOpsFeatureAngle = 0.8;
// Below this many faces the normals are not worth a second thread.
constexpr std::size_t meshOpsParallelNormalsFaces = 65536;

// work(begin, end) over [0, count) in two halves, the second on a thread of its own when one can
// be had.
template <typename Work>
void meshOpsInTwoHalves(std::size_t count, const Work& work)
{
    const std::size_t middle = count / 2;
    std::thread second;
    try {
        second = std::thread([&work, middle, count] { work(middle, count); });
    } catch (const std::system_error&) {
        work(middle, count);
    }
    work(0, middle);
    if (second.joinable())
        second.join();
}

// Whether the graph's own loops over its elements pass the element by (deleted or hidden).
template <typename Graph, typename Handle>
bool meshOpsSkipped(const Graph& graph, Handle handle, bool hasStatus)
{
    if (!hasStatus)
        return false;
    const auto& status = graph.status(handle);
    return status.deleted() || status.hidden();
}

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
    if (graph.n_faces() < meshOpsParallelNormalsFaces || usableProcessorCount() < 2) {
        graph.update_face_normals();
        if (graph.has_vertex_normals()) {
            for (auto vertex : graph.vertices()) {
                typename Graph::Normal normal;
                graph.calc_vertex_normal_correct(vertex, normal);
                graph.set_normal(vertex, normal);
            }
        }
    } else {
        // A large graph's face and then vertex normals on two threads: each element's normal is
        // computed as above, from the points and links alone, and written by one thread; the
        // elements the loops above pass by are passed by here too.
        const bool faceStatus = graph.has_face_status();
        meshOpsInTwoHalves(graph.n_faces(), [&graph, faceStatus](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const FaceHandle face(static_cast<int>(i));
                if (!meshOpsSkipped(graph, face, faceStatus))
                    graph.set_normal(face, graph.calc_face_normal(face));
            }
        });
        if (graph.has_vertex_normals()) {
            const bool vertexStatus = graph.has_vertex_status();
            meshOpsInTwoHalves(graph.n_vertices(), [&graph, vertexStatus](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    const VertexHandle vertex(static_cast<int>(i));
                    if (meshOpsSkipped(graph, vertex, vertexStatus))
                        continue;
                    typename Graph::Normal normal;
                    graph.calc_vertex_normal_correct(vertex, normal);
                    graph.set_normal(vertex, normal);
                }
            });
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
typename MeshOperations<T>::Graph::Normal MeshOperations<T>::faceNormalAt(const Graph& graph, FaceHandle face,
                                                                          const std::vector<typename Graph::Point>& points)
{
    // The corners in the order the graph's own face normal takes them (its face vertex
    // circulator), through the polygon mesh's three-point normal, as the triangle mesh does.
    using Point = typename Graph::Point;
    auto corner = graph.cfv_iter(face);
    const Point& p0 = points[static_cast<std::size_t>((*corner).idx())];
    ++corner;
    const Point& p1 = points[static_cast<std::size_t>((*corner).idx())];
    ++corner;
    const Point& p2 = points[static_cast<std::size_t>((*corner).idx())];
    return static_cast<const typename Graph::PolyMesh&>(graph).calc_face_normal(p0, p1, p2);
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
