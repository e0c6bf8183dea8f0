#pragma once

// Indexed triangle meshes for the tests: a mesh to write in the test formats, and changes to one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

namespace tarn::test {

// A triangle soup to write in the test formats.
struct TestMesh {
    std::vector<glm::vec3> vertices;
    std::vector<std::array<unsigned int, 3>> triangles;
};

// The mesh as a binary STL file: one facet per triangle at its corners' points.
inline std::string binaryStl(const TestMesh& mesh, const std::string& header = "binary test")
{
    std::string out = header;
    out.resize(80, ' ');
    const auto put = [&out](const void* data, std::size_t size) { out.append(static_cast<const char*>(data), size); };
    const auto count = static_cast<std::uint32_t>(mesh.triangles.size());
    put(&count, 4);
    for (const auto& t : mesh.triangles) {
        const float normal[3] = {0, 0, 0};
        put(normal, sizeof(normal));
        for (unsigned int v : t)
            put(&mesh.vertices[v], 12);
        out.append(2, '\0');
    }
    return out;
}

inline TestMesh tetrahedron()
{
    return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}};
}

// The mesh with the vertex split in two at one place: half of its faces go to a copy of it, and
// two triangles without area (each with two corners at that place) close the slit between the
// halves, as a model file may hold them. The surface stays closed and oriented.
inline TestMesh withSliverAt(TestMesh mesh, unsigned int vertex)
{
    // The faces round the vertex as (vertex, a, b), b being the a of the next face round.
    std::map<unsigned int, std::size_t> byFirst;
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f)
        for (int k = 0; k < 3; ++k)
            if (mesh.triangles[f][static_cast<std::size_t>(k)] == vertex)
                byFirst[mesh.triangles[f][static_cast<std::size_t>((k + 1) % 3)]] = f;
    std::vector<std::pair<std::size_t, unsigned int>> fan;
    unsigned int a = byFirst.begin()->first;
    for (std::size_t i = 0; i < byFirst.size(); ++i) {
        const std::size_t f = byFirst.at(a);
        fan.emplace_back(f, a);
        const auto& t = mesh.triangles[f];
        for (int k = 0; k < 3; ++k)
            if (t[static_cast<std::size_t>(k)] == vertex)
                a = t[static_cast<std::size_t>((k + 2) % 3)];
    }
    const auto copy = static_cast<unsigned int>(mesh.vertices.size());
    mesh.vertices.push_back(mesh.vertices[vertex]);
    const std::size_t half = fan.size() / 2;
    for (std::size_t i = half; i < fan.size(); ++i)
        for (unsigned int& corner : mesh.triangles[fan[i].first])
            if (corner == vertex)
                corner = copy;
    mesh.triangles.push_back({vertex, fan[half].second, copy});
    mesh.triangles.push_back({copy, fan[0].second, vertex});
    return mesh;
}

} // namespace tarn::test
