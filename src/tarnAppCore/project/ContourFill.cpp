/*
 * Fills the open contour by editing the attached graph in place. The two public fills differ only
 * in the corner type they give to one shared template, which checks the contour, hands a copy of
 * it to the iterative filler and then announces the change on both the graph mesh and the contour
 * mesh.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/log.h"
#include "mesh/AfmCorner.h"
#include "mesh/Corner.h"
#include "mesh/IterativeFiller.h"
#include "mesh/MeshEdgePaths.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ContourMesh.h"
#include "tarnAppCore/project/ContourObject.h"
#include "tarnAppCore/project/TreeThread.h"

namespace tarn::app {

namespace {

// Why the loop cannot be filled, or empty when it can: every handle must name a halfedge of the
// graph, every position must be finite and at least three corners must lie apart.
std::string unfillableReason(const MeshGraph<float>& graph, const MeshEdgePath<float>& path)
{
    const std::size_t halfedges = graph.n_halfedges();
    const std::size_t vertices = graph.n_vertices();
    std::vector<glm::vec3> distinct;
    for (const HalfedgeHandle halfedge : path) {
        // Has to pass before the vertex lookup below, which would otherwise index the graph with a
        // bad handle.
        if (!halfedge.is_valid() || static_cast<std::size_t>(halfedge.idx()) >= halfedges)
            return "a halfedge the mesh does not have";
        const VertexHandle vertex = graph.to_vertex_handle(halfedge);
        if (!vertex.is_valid() || static_cast<std::size_t>(vertex.idx()) >= vertices)
            return "a vertex the mesh does not have";
        const glm::vec3 point = graph.point(vertex);
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
            return "a corner that is not finite";
        // Collecting stops at three points, which keeps the search short, while the loop goes on
        // checking the remaining handles. Corners are compared exactly: a path through A, B, A, B
        // has two distinct ones and is refused.
        if (distinct.size() < 3 && std::find(distinct.begin(), distinct.end(), point) == distinct.end())
            distinct.push_back(point);
    }
    if (distinct.size() < 3)
        return "fewer than three distinct corners";
    return {};
}

} // namespace

template <typename CornerT>
void ContourObject::fill(float maxEdgeLength, const char* kind)
{
    if (!onTreeThread(kind))
        return;
    _3d::GraphMesh<float>* graphMesh = mContourMesh->graphMesh();
    if (graphMesh == nullptr)
        return;
    // Fetched before the check, so the handles are tested against the same graph that the filler
    // edits.
    MeshGraph<float>& graph = *graphMesh->writableGraph();
    const MeshEdgePath<float>& contour = mContourMesh->contourEdges();
    if (!contour.empty()) {
        const std::string reason = unfillableReason(graph, contour);
        if (!reason.empty()) {
            log::error("The open contour '{}' cannot be filled: {}.", name(), reason);
            return;
        }
        MeshEdgePaths<float> loops(&graph);
        MeshEdgePath<float>& loop = loops.container().emplace_back(&graph);
        // Only the halfedges are copied; the loop itself is bound to the writable graph. The
        // filler works on this copy and leaves the contour mesh's own path as it was.
        loop.container() = contour.container();
        // The limit is exclusive: with a maximum of 2.0, a bridge of exactly 2.0 is not closable.
        const std::function<bool(const CornerT&)> closable = [maxEdgeLength](const CornerT& corner) {
            return corner.mCandidate && corner.mBridgeLength < maxEdgeLength;
        };
        IterativeFiller<float>::template iterativeFill<CornerT>(loops, glm::vec3(0.0f), closable, {});
    }
    // The filler sees only the graph, so the meshes' cached bounds must be dropped here, each
    // before its signal. An empty contour also gets this far, whereas a refused one has returned
    // without signals.
    graphMesh->invalidateBounds();
    graphMesh->changed(graphMesh);
    mContourMesh->invalidateBounds();
    mContourMesh->changed(mContourMesh.get());
}

void ContourObject::earClipFill(float maxEdgeLength)
{
    fill<Corner<float>>(maxEdgeLength, "ContourObject::earClipFill");
}

void ContourObject::afmFill(float maxEdgeLength)
{
    fill<AfmCorner<float>>(maxEdgeLength, "ContourObject::afmFill");
}

} // namespace tarn::app
