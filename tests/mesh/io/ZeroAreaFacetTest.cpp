#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/io/MeshIoTestSupport.h"
#include "mesh/io/ModelFileImport.h"
#include "mesh/io/TopologyRepair.h"

namespace tarn::test {
namespace {

// A closed sphere of quads split into triangles, facing outward: `rings` bands of `segments`
// quads between the poles.
TestMesh sphere(unsigned int rings, unsigned int segments)
{
    TestMesh mesh;
    const float pi = 3.14159265f;
    mesh.vertices.emplace_back(0.0f, 0.0f, -1.0f);
    for (unsigned int r = 1; r < rings; ++r) {
        const float theta = pi * static_cast<float>(r) / static_cast<float>(rings);
        for (unsigned int s = 0; s < segments; ++s) {
            const float phi = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
            mesh.vertices.emplace_back(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), -std::cos(theta));
        }
    }
    mesh.vertices.emplace_back(0.0f, 0.0f, 1.0f);
    const auto at = [segments](unsigned int ring, unsigned int s) { return 1 + (ring - 1) * segments + s % segments; };
    const unsigned int top = static_cast<unsigned int>(mesh.vertices.size() - 1);
    for (unsigned int s = 0; s < segments; ++s) {
        mesh.triangles.push_back({0, at(1, s + 1), at(1, s)});
        for (unsigned int r = 1; r + 1 < rings; ++r) {
            mesh.triangles.push_back({at(r, s), at(r, s + 1), at(r + 1, s + 1)});
            mesh.triangles.push_back({at(r, s), at(r + 1, s + 1), at(r + 1, s)});
        }
        mesh.triangles.push_back({at(rings - 1, s), at(rings - 1, s + 1), top});
    }
    return mesh;
}

// The faces of the graph that have no face across some edge (none for a closed surface).
std::size_t openEdges(const MeshGraph<float>& graph)
{
    std::size_t open = 0;
    for (auto halfedge : graph.halfedges())
        open += graph.is_boundary(halfedge) ? 1 : 0;
    return open;
}

// The same closed surface read from an indexed file, which keeps the sliver's two vertices at one
// place apart, and from an STL, whose facets merge them: the STL's graph holds every face that has
// an area and nothing else, closed as the surface is (a split of the vertex that the merge left
// named twice in the sliver's triangles would tear the faces round it apart).
TEST(ZeroAreaFacets, AnStlThatMergesASliversCornersImportsEveryFaceWithAnArea)
{
    const TestMesh plain = sphere(8, 12);
    TempDir dir;
    for (const unsigned int vertex : {30u, 1u}) {
        SCOPED_TRACE("sliver at vertex " + std::to_string(vertex));
        const TestMesh sliver = withSliverAt(plain, vertex);
        writeText(dir.file("model.obj"), objText(sliver));
        writeText(dir.file("model.stl"), binaryStl(sliver));
        const auto indexed = ModelFileImport::load(dir.file("model.obj"));
        EXPECT_EQ(indexed->n_faces(), sliver.triangles.size());
        EXPECT_EQ(openEdges(*indexed), 0u);
        const auto merged = ModelFileImport::load(dir.file("model.stl"));
        EXPECT_EQ(merged->n_faces(), plain.triangles.size());
        EXPECT_EQ(merged->n_vertices(), plain.vertices.size());
        EXPECT_EQ(openEdges(*merged), 0u);
    }
}

} // namespace
} // namespace tarn::test
