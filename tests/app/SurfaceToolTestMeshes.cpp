/*
 * Builds a closed box mesh from six square grids. Each grid corner goes through one lookup shared
 * by all six sides, so neighbouring cells and neighbouring sides use the same vertices and the
 * surface has no seams; the normals are computed once, after the last face.
 */
#include "app/SurfaceToolTestMeshes.h"

#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace tarn::test {

MeshGraph<float> surfaceGridBox(float side, int cells)
{
    MeshGraph<float> graph;
    graph.request_face_normals();
    graph.request_vertex_normals();
    std::map<std::tuple<long, long, long>, VertexHandle> shared;
    const float half = side * 0.5f;
    auto vertexAt = [&](const glm::vec3& p) {
        // Positions are compared in thousandths of a unit, which absorbs the rounding between
        // sides that reach the same corner by different sums. Grid steps must stay clearly wider
        // than 0.001, or distinct corners would merge.
        const auto key = std::make_tuple(std::lround(p.x * 1000.0f), std::lround(p.y * 1000.0f),
                                         std::lround(p.z * 1000.0f));
        auto found = shared.find(key);
        if (found != shared.end())
            return found->second;
        const VertexHandle vertex = graph.add_vertex(MeshGraph<float>::Point(p.x, p.y, p.z));
        shared.emplace(key, vertex);
        return vertex;
    };
    // Each side: its outward normal and two in-plane axes with u x v = normal.
    const std::array<std::array<glm::vec3, 3>, 6> sides = {{
        {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)},
        {glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)},
        {glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)},
        {glm::vec3(0, -1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)},
        {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)},
        {glm::vec3(0, 0, -1), glm::vec3(0, 1, 0), glm::vec3(1, 0, 0)},
    }};
    // A side of 20 with 8 cells gives steps of 2.5 and 768 triangles on 386 shared vertices. The
    // count of cells must be at least 1.
    const float step = side / float(cells);
    for (const auto& [normal, u, v] : sides) {
        const glm::vec3 origin = normal * half - u * half - v * half;
        for (int i = 0; i < cells; ++i) {
            for (int j = 0; j < cells; ++j) {
                const VertexHandle a = vertexAt(origin + u * (step * float(i)) + v * (step * float(j)));
                const VertexHandle b = vertexAt(origin + u * (step * float(i + 1)) + v * (step * float(j)));
                const VertexHandle c = vertexAt(origin + u * (step * float(i + 1)) + v * (step * float(j + 1)));
                const VertexHandle d = vertexAt(origin + u * (step * float(i)) + v * (step * float(j + 1)));
                // Both triangles turn from u towards v, so they face along the normal, and they
                // share the diagonal from a to c.
                graph.add_face(a, b, c);
                graph.add_face(a, c, d);
            }
        }
    }
    graph.update_normals();
    return graph;
}

} // namespace tarn::test
