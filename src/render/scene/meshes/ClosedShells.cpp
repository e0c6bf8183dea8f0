/*
 * Decides whether a graph's live faces are closed and turned outwards by flooding from face to
 * face. The outer loop starts a shell at a live face not yet reached; the inner one spreads across
 * its edges and sums a signed volume. An open edge or a shell without positive volume ends the
 * search with false.
 */
#include "render/scene/meshes/ClosedShells.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace tarn::_3d {

template <typename T>
bool closedOutwardShells(const MeshGraph<T>& graph)
{
    const std::size_t faceCount = graph.n_faces();
    const bool hasStatus = graph.has_face_status();
    // The status is read only where the graph keeps one; otherwise every face counts as live.
    const auto live = [&graph, hasStatus](FaceHandle face) {
        if (!hasStatus)
            return true;
        const auto& status = graph.status(face);
        return !status.deleted() && !status.hidden();
    };
    const auto position = [&graph](VertexHandle vertex) {
        const auto& p = graph.point(vertex);
        return glm::dvec3(double(p[0]), double(p[1]), double(p[2]));
    };

    std::vector<std::uint8_t> reached(faceCount, 0);
    std::vector<FaceHandle> pending;
    bool anyFace = false;
    for (std::size_t start = 0; start < faceCount; ++start) {
        const FaceHandle first(static_cast<int>(start));
        if (reached[start] != 0 || !live(first))
            continue;
        anyFace = true;
        // Six times the shell's signed volume, measured from one of its corners (fewer digits lost
        // far from the origin).
        const glm::dvec3 origin = position(faceVertices(graph, first)[0]);
        double volume = 0.0;
        reached[start] = 1;
        pending.push_back(first);
        while (!pending.empty()) {
            const FaceHandle face = pending.back();
            pending.pop_back();
            const auto corners = faceVertices(graph, face);
            const glm::dvec3 a = position(corners[0]) - origin;
            const glm::dvec3 b = position(corners[1]) - origin;
            const glm::dvec3 c = position(corners[2]) - origin;
            // For a tetrahedron with corners (0, 0, 0), (1, 0, 0), (0, 1, 0) and (0, 0, 1),
            // measured from the first, three faces add 0 and the slanted one adds 1, six times the
            // volume of 1/6.
            volume += glm::dot(a, glm::cross(b, c));
            HalfedgeHandle halfedge = graph.halfedge_handle(face);
            for (int k = 0; k < 3; ++k, halfedge = graph.next_halfedge_handle(halfedge)) {
                const FaceHandle across = graph.opposite_face_handle(halfedge);
                if (!across.is_valid() || !live(across))
                    return false;
                const auto index = static_cast<std::size_t>(across.idx());
                if (reached[index] == 0) {
                    // Marked when pushed, not when popped, so a face met over two edges is counted
                    // once.
                    reached[index] = 1;
                    pending.push_back(across);
                }
            }
        }
        // The negated test rejects NaN too. The wall of an inner hollow, facing into it, is a
        // shell of its own with negative volume and fails here.
        if (!(volume > 0.0))
            return false;
    }
    return anyFace;
}

template bool closedOutwardShells<float>(const MeshGraph<float>&);

} // namespace tarn::_3d
