#include "render/scene/meshes/OutlineEdges.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>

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

void outlineLinesThatMayShow(const std::vector<float>& points, const std::vector<std::uint32_t>& lines,
                             const glm::dmat4& modelToClip, std::vector<std::uint32_t>& kept)
{
    // The clip x, y and w of every point, and their length.
    const std::size_t count = points.size() / 3;
    std::vector<glm::dvec4> clip(count);
    for (std::size_t i = 0; i < count; ++i) {
        const glm::dvec4 p = modelToClip * glm::dvec4(points[3 * i], points[3 * i + 1], points[3 * i + 2], 1.0);
        const glm::dvec3 xyw(p.x, p.y, p.w);
        clip[i] = glm::dvec4(xyw, glm::length(xyw));
    }
    // The stage computes a . ((b - a) x (c - a)) in double precision from the same positions and
    // matrix: its value differs from this one by the rounding of a few double steps, below a
    // billionth of |a| (|a| (|u| + |v|) + |u| |v|) (u and v the sides) by far; a turn is clear
    // beyond that.
    const auto clearTurn = [&](std::uint32_t p, std::uint32_t q, std::uint32_t r) {
        const glm::dvec3 a(clip[p]);
        const glm::dvec3 u = glm::dvec3(clip[q]) - a;
        const glm::dvec3 v = glm::dvec3(clip[r]) - a;
        const double turn = glm::dot(a, glm::cross(u, v));
        const double length = std::max({clip[p].w, clip[q].w, clip[r].w});
        const double lu = glm::length(u);
        const double lv = glm::length(v);
        const double margin = 1e-9 * length * (length * (lu + lv) + lu * lv);
        return turn > margin ? 1 : turn < -margin ? -1 : 0;
    };
    for (std::size_t i = 0; i + 3 < lines.size(); i += 4) {
        const std::uint32_t c = lines[i];
        const std::uint32_t a = lines[i + 1];
        const std::uint32_t b = lines[i + 2];
        const std::uint32_t d = lines[i + 3];
        if (std::max({a, b, c, d}) >= count)
            continue;
        const int near = clearTurn(a, b, c);
        if (near != 0 && near == clearTurn(b, a, d))
            continue;
        kept.insert(kept.end(), {c, a, b, d});
    }
}

} // namespace tarn::_3d
