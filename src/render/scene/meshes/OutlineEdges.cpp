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

} // namespace

std::vector<std::uint8_t> outlineEdgeIndices(const MeshGraph<float>& graph)
{
    // The first point of each live face in the flat arrays.
    const std::size_t faceCount = graph.n_faces();
    std::vector<std::uint32_t> firstPoint(faceCount, noSlot);
    std::uint32_t points = 0;
    for (std::size_t i = 0; i < faceCount; ++i) {
        const FaceHandle face(static_cast<int>(i));
        if (isLive<float>(graph, face)) {
            firstPoint[i] = points;
            points += 3;
        }
    }
    const auto liveFace = [&](HalfedgeHandle halfedge) {
        const FaceHandle face = graph.face_handle(halfedge);
        return face.is_valid() && firstPoint[face.idx()] != noSlot;
    };

    std::vector<std::uint8_t> edges;
    edges.reserve(graph.n_edges() * 4 * sizeof(std::uint32_t));
    for (std::size_t e = 0; e < graph.n_edges(); ++e) {
        const EdgeHandle edge(static_cast<int>(e));
        if (!isLive<float>(graph, edge))
            continue;
        HalfedgeHandle near = graph.halfedge_handle(edge, 0);
        HalfedgeHandle far = graph.halfedge_handle(edge, 1);
        if (!liveFace(near))
            std::swap(near, far);
        if (!liveFace(near))
            continue;
        const FaceHandle nearFace = graph.face_handle(near);
        const int k = cornerOf(graph, nearFace, near);
        if (k < 0)
            continue;
        // The halfedge runs from corner k - 1 to corner k; corner k + 1 is the third.
        const std::uint32_t base = firstPoint[nearFace.idx()];
        const std::uint32_t a = base + static_cast<std::uint32_t>((k + 2) % 3);
        const std::uint32_t b = base + static_cast<std::uint32_t>(k);
        const std::uint32_t c = base + static_cast<std::uint32_t>((k + 1) % 3);
        std::uint32_t d = a;
        if (liveFace(far)) {
            const FaceHandle farFace = graph.face_handle(far);
            const int m = cornerOf(graph, farFace, far);
            if (m >= 0)
                d = firstPoint[farFace.idx()] + static_cast<std::uint32_t>((m + 1) % 3);
        }
        const std::array<std::uint32_t, 4> line{c, a, b, d};
        const std::size_t at = edges.size();
        edges.resize(at + sizeof(line));
        std::memcpy(edges.data() + at, line.data(), sizeof(line));
    }
    return edges;
}

} // namespace tarn::_3d
