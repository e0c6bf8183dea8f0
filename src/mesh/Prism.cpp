/*
 * Extrudes boundary loops into walls of triangles, optionally capped. The overload that takes a
 * patch chooses the graph and the loops, projects each loop vertex onto a plane, and passes loops
 * and top points to the overload that builds the walls; the two match purely by position. The
 * overload taking two point arrays stands apart and only joins them with an open wall.
 */
#include "mesh/Prism.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

#include "core/Assert.h"
#include "core/log.h"
#include "mesh/IterativeFiller.h"
#include "mesh/MeshOperations.h"

namespace tarn {

template <typename T>
void Prism<T>::prism(Graph& graph, const DynamicArray<Vec3>& bottom, const DynamicArray<Vec3>& top)
{
    if (bottom.size() != top.size())
        throw std::invalid_argument("bottom and top should have the same number of points, found: "
                                    + std::to_string(bottom.size()) + " != " + std::to_string(top.size()) + " !");
    const size_t n = bottom.size();
    std::vector<VertexHandle> b(n), t(n);
    for (size_t i = 0; i < n; ++i) {
        b[i] = graph.add_vertex(bottom[i]);
        t[i] = graph.add_vertex(top[i]);
    }
    if (n < 2)
        return;
    // The index wraps round, so n points give n quads of two triangles. The faces look outwards
    // when the points run clockwise seen from the top.
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        graph.add_face(b[i], t[i], b[j]);
        graph.add_face(t[i], t[j], b[j]);
    }
}

template <typename T>
typename Prism<T>::Graph* Prism<T>::prism(const MeshEdgePaths<T>& paths, const std::vector<std::vector<Vec3>>& topPoints,
                                          CreatedGraphType type, std::int32_t style)
{
    Graph* graph = paths.graph();
    if (!graph) {
        MeshOperations<T>::updateNormals(graph);
        return nullptr;
    }
    const bool attach = type == CreatedGraphType::AttachExisting;
    MeshEdgePaths<T> topPaths(graph);
    size_t pathIndex = 0;
    for (const MeshEdgePath<T>& bottomPath : paths) {
        // The index advances before any continue, so a skipped path does not shift the pairing of
        // later paths with their top points.
        const size_t j = pathIndex++;
        const bool hasTops = j < topPoints.size();
        TARN_ASSERT_TEXT(bottomPath.isValid() && bottomPath.isBoundary() && hasTops
                             && bottomPath.size() == topPoints[j].size(),
                         "bottomPath.isValid() && bottomPath.isBoundary() && bottomPath.size() == "
                         "topPoints[pathIndex].size()",
                         "");
        // The empty test also protects the size() - 1 below from wrapping round. Top points beyond
        // the path's length are not read.
        if (!hasTops || topPoints[j].size() < bottomPath.size() || bottomPath.empty())
            continue;
        const std::vector<Vec3>& tops = topPoints[j];
        // A bottom vertex of the wall: the graph's own when attaching to a manifold vertex.
        auto bottomVertex = [&](VertexHandle vertex) {
            if (attach && graph->is_manifold(vertex))
                return vertex;
            const Vec3 position = graph->point(vertex); // adding a vertex may move the storage
            return VertexHandle(graph->add_vertex(position));
        };
        // tops[i] belongs to the vertex halfedge i leads to, so the start vertex of the loop has
        // the last entry. For a loop v0, v1, v2 the tops stand over v1, v2, v0. The last pass
        // reuses this first pair, which closes the wall without a seam.
        const VertexHandle firstTop = graph->add_vertex(tops[bottomPath.size() - 1]);
        const VertexHandle firstBottom = bottomVertex(graph->from_vertex_handle(bottomPath.container().front()));
        VertexHandle previousBottom = firstBottom;
        VertexHandle previousTop = firstTop;
        MeshEdgePath<T> topPath(graph);
        size_t i = 0;
        for (const HalfedgeHandle halfedge : bottomPath) {
            const bool last = i + 1 == bottomPath.size();
            const VertexHandle top = last ? firstTop : graph->add_vertex(tops[i]);
            const VertexHandle bottom = last ? firstBottom : bottomVertex(graph->to_vertex_handle(halfedge));
            const FaceHandle upper = graph->add_face(previousBottom, top, previousTop);
            const FaceHandle lower = graph->add_face(previousBottom, bottom, top);
            if (!upper.is_valid() || !lower.is_valid())
                log::error("Prism manifold error is back");
            // The upper face owns the halfedge from top to previousTop, so this one is its open
            // opposite, along which a cap can be attached. It can be looked up only after the face
            // has created the edge.
            if (style & Top)
                topPath.appendHalfedge(graph->find_halfedge(previousTop, top));
            previousBottom = bottom;
            previousTop = top;
            ++i;
        }
        if (style & Top)
            topPaths.addPath(topPath);
    }
    if (style & Top)
        IterativeFiller<T>::earClipFill(topPaths);

    graph->request_vertex_normals();
    graph->request_vertex_colors();
    graph->request_vertex_texcoords2D();
    MeshOperations<T>::updateNormals(*graph);
    return graph;
}

template <typename T>
std::unique_ptr<typename Prism<T>::Graph> Prism<T>::prism(MeshPatch<T>& patch, const glm::mat<4, 4, T>& matrix,
                                                          const Vec3& direction, const Plane3T<T>& plane,
                                                          CreatedGraphType type, std::int32_t style)
{
    std::unique_ptr<Graph> copy;
    MeshEdgePaths<T> loops(patch.graph());
    CreatedGraphType wallType = type;
    // Only this case returns a graph. Otherwise the walls go into the patch's own graph, the
    // result is null and the matrix is not applied.
    if (type == CreatedGraphType::CreateNew && (style & Bottom)) {
        copy = patch.copyAsGraph();
        MeshOperations<T>::flipTriangles(*copy);
        MeshOperations<T>::freezeTransform(*copy, matrix);
        // The loops are taken after the flip and the transform, so they follow the final winding
        // and the top points start from the moved positions. Attaching the wall then makes it
        // share the copy's vertices.
        loops = MeshEdgePaths<T>::makeBoundaryEdgeLoops(*copy);
        wallType = CreatedGraphType::AttachExisting;
    } else if (patch.graph()) {
        for (const HalfedgeHandle halfedge : patch.mFront)
            loops.addHalfedge(patch.graph()->opposite_halfedge_handle(halfedge));
        if (type == CreatedGraphType::AttachExisting)
            log::error("AttachExisting not implemented fully yet");
    }

    // Top points: where the ray from each loop vertex along the direction meets the plane, or the
    // vertex itself when the ray never does.
    const Graph* graph = loops.graph();
    // A zero direction normalises to NaN, which fails the t >= 0 test below, so each top stays on
    // its own vertex.
    const Vec3 unit = glm::normalize(direction);
    std::vector<std::vector<Vec3>> topPoints;
    for (const MeshEdgePath<T>& loop : loops) {
        // Each loop gets a list, even an empty one, to keep the two sequences aligned.
        std::vector<Vec3>& tops = topPoints.emplace_back();
        for (const HalfedgeHandle halfedge : loop) {
            const Vec3 p = graph->point(graph->to_vertex_handle(halfedge));
            const T denominator = glm::dot(unit, plane.norm);
            Vec3 top = p;
            if (denominator != T(0)) {
                // For a unit normal this is (d - dot(p, n)) / dot(unit, n). With d = 10, n and
                // unit both +z and p = (1, 2, 3), t is 7 and the top (1, 2, 10); pointing down, t
                // is -7 and the top stays at p.
                const T t = (plane.d * glm::dot(plane.norm, plane.norm) - glm::dot(p, plane.norm)) / denominator;
                const Vec3 hit = p + t * unit;
                if (t >= T(0) && !std::isnan(hit.x) && !std::isnan(hit.y) && !std::isnan(hit.z))
                    top = hit;
            }
            tops.push_back(top);
        }
    }
    prism(loops, topPoints, wallType, style);
    return copy;
}

template class Prism<float>;

} // namespace tarn
