/*
 * Builds the test meshes from shared vertex handles: a builder adds the vertices, then makes
 * triangles that refer to them. Reusing a handle is what joins two triangles; equal positions
 * under different handles stay apart. Corner order decides which way a face points, so the winding
 * must stay consistent across walls, caps and box sides.
 */
#include "app/LoftCutTestMeshes.h"

#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace tarn::test {

std::unique_ptr<MeshGraph<float>> loftCup(int sides, float radius, float y0, float y1, bool capBottom, bool capTop)
{
    auto graph = std::make_unique<MeshGraph<float>>();
    std::vector<VertexHandle> bottom, top;
    for (int i = 0; i < sides; ++i) {
        const float angle = 6.2831853f * float(i) / float(sides);
        bottom.push_back(graph->add_vertex(glm::vec3(radius * std::cos(angle), y0, radius * std::sin(angle))));
        top.push_back(graph->add_vertex(glm::vec3(radius * std::cos(angle), y1, radius * std::sin(angle))));
    }
    for (int i = 0; i < sides; ++i) {
        // The modulo closes the ring: with 8 sides, i = 7 gives j = 0, so the last wall quad ends
        // on the first column.
        const int j = (i + 1) % sides;
        graph->add_face(bottom[i], top[i], top[j]);
        graph->add_face(bottom[i], top[j], bottom[j]);
    }
    if (capBottom) {
        // Rising angle makes this fan face -y; the top fan takes its rim in reverse to face +y.
        // Both then run along each rim edge against the wall triangle there.
        const VertexHandle centre = graph->add_vertex(glm::vec3(0.0f, y0, 0.0f));
        for (int i = 0; i < sides; ++i)
            graph->add_face(centre, bottom[i], bottom[(i + 1) % sides]);
    }
    if (capTop) {
        const VertexHandle centre = graph->add_vertex(glm::vec3(0.0f, y1, 0.0f));
        for (int i = 0; i < sides; ++i)
            graph->add_face(centre, top[(i + 1) % sides], top[i]);
    }
    return graph;
}

std::unique_ptr<MeshGraph<float>> loftFacingCups(int sides, float lift)
{
    auto graph = loftCup(sides, 10.0f, 0.0f, 10.0f, true, false);
    auto upper = loftCup(sides, 10.0f, lift, lift + 10.0f, false, true);
    // Index in upper to handle in graph. This relies on upper being fresh, with indices running
    // from 0 without gaps in iteration order.
    std::vector<VertexHandle> map;
    for (auto vertex : upper->vertices())
        map.push_back(graph->add_vertex(upper->point(vertex)));
    for (auto face : upper->faces()) {
        std::vector<VertexHandle> corners;
        for (auto corner : upper->fv_range(face))
            corners.push_back(map[std::size_t(corner.idx())]);
        graph->add_face(corners);
    }
    return graph;
}

std::unique_ptr<MeshGraph<float>> cutGridBox(const glm::vec3& size, int cells)
{
    auto graph = std::make_unique<MeshGraph<float>>();
    // Keyed by whole grid steps, not by positions, so a point on a box edge or corner is found
    // again exactly from the next side. With cells = 2 that leaves 26 vertices for six sides of 9
    // points.
    std::map<std::array<int, 3>, VertexHandle> lattice;
    const auto vertex = [&](const std::array<int, 3>& at) {
        auto found = lattice.find(at);
        if (found != lattice.end())
            return found->second;
        glm::vec3 point;
        for (int axis = 0; axis < 3; ++axis)
            point[axis] = (float(at[std::size_t(axis)]) / float(cells) - 0.5f) * size[axis];
        const VertexHandle made = graph->add_vertex(point);
        lattice.emplace(at, made);
        return made;
    };
    for (int axis = 0; axis < 3; ++axis)
        for (const int side : {0, cells}) {
            // (axis, u, v) is cyclic, so u x v points along +axis.
            const std::size_t a = std::size_t(axis), u = std::size_t((axis + 1) % 3), v = std::size_t((axis + 2) % 3);
            for (int i = 0; i < cells; ++i)
                for (int j = 0; j < cells; ++j) {
                    std::array<VertexHandle, 4> corner;
                    const int du[4] = {0, 1, 1, 0}, dv[4] = {0, 0, 1, 1};
                    for (int c = 0; c < 4; ++c) {
                        std::array<int, 3> at{};
                        at[a] = side;
                        at[u] = i + du[c];
                        at[v] = j + dv[c];
                        corner[std::size_t(c)] = vertex(at);
                    }
                    if (side == cells) {
                        graph->add_face(corner[0], corner[1], corner[2]);
                        graph->add_face(corner[0], corner[2], corner[3]);
                    } else {
                        // The low side must face -axis, so each triangle swaps its last two
                        // corners; the diagonal still joins corners 0 and 2.
                        graph->add_face(corner[0], corner[2], corner[1]);
                        graph->add_face(corner[0], corner[3], corner[2]);
                    }
                }
        }
    return graph;
}

} // namespace tarn::test
