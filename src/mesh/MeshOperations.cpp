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

// Sets normals[i] = normalOf(Handle(i)) for every element of the graph's arrays that the graph's
// own loops do not pass by (deleted or hidden), on two threads when parallel: each element's
// normal is computed from the points and links alone and written by one thread. The status flags
// are read from their array.
template <typename Handle, typename Graph, typename Normals, typename NormalOf>
void meshOpsFillNormals(const Graph& graph, Normals& normals, bool hasStatus, bool parallel, const NormalOf& normalOf)
{
    const auto* status = hasStatus ? graph.property(graph.status_pph(Handle())).data() : nullptr;
    const auto work = [&normals, status, &normalOf](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (status == nullptr || !(status[i].deleted() || status[i].hidden()))
                normals[i] = normalOf(Handle(static_cast<int>(i)));
        }
    };
    if (parallel)
        meshOpsInTwoHalves(normals.size(), work);
    else
        work(0, normals.size());
}

// The face normal of the graph's own calc_face_normal: the corners its face vertex circulator
// visits (the ends of the face's halfedge and of the two after it), through the polygon mesh's
// three-point normal.
template <typename Graph>
typename Graph::Normal meshOpsFaceNormal(const Graph& graph, FaceHandle face, const typename Graph::Point* points)
{
    const HalfedgeHandle first = graph.halfedge_handle(face);
    const HalfedgeHandle second = graph.next_halfedge_handle(first);
    const HalfedgeHandle third = graph.next_halfedge_handle(second);
    const auto& p0 = points[graph.to_vertex_handle(first).idx()];
    const auto& p1 = points[graph.to_vertex_handle(second).idx()];
    const auto& p2 = points[graph.to_vertex_handle(third).idx()];
    return static_cast<const typename Graph::PolyMesh&>(graph).calc_face_normal(p0, p1, p2);
}

// The vertex normal of the graph's own calc_vertex_normal_correct, operation for operation: the
// sum of the cross products of the edge vectors around each face corner at the vertex, taken in
// the order of its incoming-halfedge circulator (clockwise from the vertex's halfedge), then
// normalised. A ring that does not close within the graph's halfedges ends there.
template <typename Graph>
typename Graph::Normal meshOpsVertexNormal(const Graph& graph, VertexHandle vertex, const typename Graph::Point* points)
{
    using Normal = typename Graph::Normal;
    using Scalar = typename Graph::Scalar;
    const auto edgeVector = [&graph, points](HalfedgeHandle halfedge) {
        const VertexHandle to = graph.to_vertex_handle(halfedge);
        const VertexHandle from = graph.to_vertex_handle(graph.opposite_halfedge_handle(halfedge));
        return Normal(points[to.idx()] - points[from.idx()]);
    };
    Normal normal(Scalar(0));
    const HalfedgeHandle start = graph.halfedge_handle(vertex);
    if (!start.is_valid())
        return normal;
    Normal inVector = edgeVector(graph.opposite_halfedge_handle(start));
    const std::size_t bound = graph.n_halfedges();
    std::size_t steps = 0;
    HalfedgeHandle outgoing = start;
    do {
        const HalfedgeHandle incoming = graph.opposite_halfedge_handle(outgoing);
        if (!graph.is_boundary(incoming)) {
            const Normal outVector = edgeVector(graph.next_halfedge_handle(incoming));
            normal += glm::cross(inVector, outVector);
            inVector = outVector;
            inVector *= -1;
        }
        outgoing = graph.next_halfedge_handle(incoming);
    } while (outgoing.is_valid() && outgoing != start && ++steps <= bound);
    const Scalar length = glm::length(normal);
    if (length != 0.0)
        normal *= (Scalar(1.0) / length);
    return normal;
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
    // The normals are those of the graph's own loops (update_face_normals and
    // calc_vertex_normal_correct), worked out from the point array and the links directly: the
    // graph's per-element accessors look their property up every time, which costs far more
    // than the arithmetic wherever assertions are compiled in.
    const bool parallel = graph.n_faces() >= meshOpsParallelNormalsFaces && usableProcessorCount() >= 2;
    const typename Graph::Point* points = graph.points();
    meshOpsFillNormals<FaceHandle>(graph, graph.property(graph.face_normals_pph()).data_vector(),
                                   graph.has_face_status(), parallel,
                                   [&graph, points](FaceHandle face) { return meshOpsFaceNormal(graph, face, points); });
    if (graph.has_vertex_normals()) {
        meshOpsFillNormals<VertexHandle>(
            graph, graph.property(graph.vertex_normals_pph()).data_vector(), graph.has_vertex_status(), parallel,
            [&graph, points](VertexHandle vertex) { return meshOpsVertexNormal(graph, vertex, points); });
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
