#include "render/scene/meshes/OutlineEdges.h"

#include <array>
#include <cstring>
#include <limits>
#include <utility>

namespace tarn::_3d {

namespace {

constexpr std::uint32_t noSlot = std::numeric_limits<std::uint32_t>::max();

// The position of the halfedge in its face's corner order (the corner its end vertex takes).
int cornerOf(const MeshGraph<float>& graph, FaceHandle face, HalfedgeHandle halfedge)
{
    HalfedgeHandle walk = graph.halfedge_handle(face);
    for (int k = 0; k < 3; ++k) {
        if (walk == halfedge)
            return k;
        walk = graph.next_halfedge_handle(walk);
    }
    return -1;
}

// Whether each face is live (neither deleted nor hidden), read from the status array once rather
// than through the per-element accessor, which looks the property up at every call.
std::vector<bool> liveFaces(const MeshGraph<float>& graph)
{
    const std::size_t count = graph.n_faces();
    std::vector<bool> live(count, true);
    if (!graph.has_face_status())
        return live;
    const auto* status = graph.property(graph.face_status_pph()).data();
    for (std::size_t i = 0; i < count; ++i)
        live[i] = !status[i].deleted() && !status[i].hidden();
    return live;
}

} // namespace

std::vector<std::uint8_t> outlineEdgeIndices(const MeshGraph<float>& graph, OutlineCorners corners)
{
    const std::vector<bool> live = liveFaces(graph);
    // Numbered as points: the first point of each live face in the flat arrays.
    const std::size_t faceCount = graph.n_faces();
    std::vector<std::uint32_t> firstPoint;
    if (corners == OutlineCorners::FacePoints) {
        firstPoint.assign(faceCount, noSlot);
        std::uint32_t points = 0;
        for (std::size_t i = 0; i < faceCount; ++i) {
            if (live[i]) {
                firstPoint[i] = points;
                points += 3;
            }
        }
    }
    const auto liveFace = [&](HalfedgeHandle halfedge) {
        const FaceHandle face = graph.face_handle(halfedge);
        return face.is_valid() && live[static_cast<std::size_t>(face.idx())];
    };
    const auto* edgeStatus = graph.has_edge_status() ? graph.property(graph.edge_status_pph()).data() : nullptr;

    std::vector<std::uint8_t> edges;
    edges.reserve(graph.n_edges() * 4 * sizeof(std::uint32_t));
    for (std::size_t e = 0; e < graph.n_edges(); ++e) {
        if (edgeStatus != nullptr && (edgeStatus[e].deleted() || edgeStatus[e].hidden()))
            continue;
        const EdgeHandle edge(static_cast<int>(e));
        HalfedgeHandle near = graph.halfedge_handle(edge, 0);
        HalfedgeHandle far = graph.halfedge_handle(edge, 1);
        if (!liveFace(near))
            std::swap(near, far);
        if (!liveFace(near))
            continue;
        std::array<std::uint32_t, 4> line{};
        if (corners == OutlineCorners::GraphVertices) {
            // The near halfedge runs a -> b in its face, whose next one ends at c; the far one
            // runs b -> a, and its next one ends at d.
            const auto a = static_cast<std::uint32_t>(graph.from_vertex_handle(near).idx());
            const auto b = static_cast<std::uint32_t>(graph.to_vertex_handle(near).idx());
            const auto c = static_cast<std::uint32_t>(graph.to_vertex_handle(graph.next_halfedge_handle(near)).idx());
            const std::uint32_t d = liveFace(far)
                                        ? static_cast<std::uint32_t>(graph.to_vertex_handle(graph.next_halfedge_handle(far)).idx())
                                        : a;
            line = {c, a, b, d};
        } else {
            const FaceHandle nearFace = graph.face_handle(near);
            const int k = cornerOf(graph, nearFace, near);
            if (k < 0)
                continue;
            // The halfedge runs from corner k - 1 to corner k; corner k + 1 is the third.
            const std::uint32_t base = firstPoint[static_cast<std::size_t>(nearFace.idx())];
            const std::uint32_t a = base + static_cast<std::uint32_t>((k + 2) % 3);
            const std::uint32_t b = base + static_cast<std::uint32_t>(k);
            const std::uint32_t c = base + static_cast<std::uint32_t>((k + 1) % 3);
            std::uint32_t d = a;
            if (liveFace(far)) {
                const FaceHandle farFace = graph.face_handle(far);
                const int m = cornerOf(graph, farFace, far);
                if (m >= 0)
                    d = firstPoint[static_cast<std::size_t>(farFace.idx())] + static_cast<std::uint32_t>((m + 1) % 3);
            }
            line = {c, a, b, d};
        }
        const std::size_t at = edges.size();
        edges.resize(at + sizeof(line));
        std::memcpy(edges.data() + at, line.data(), sizeof(line));
    }
    return edges;
}

} // namespace tarn::_3d
