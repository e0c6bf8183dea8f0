#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/io/MeshGraphAhead.h"
#include "mesh/io/MeshIoTestSupport.h"
#include "mesh/io/ModelFileImport.h"
#include "mesh/io/TopologyRepair.h"

namespace tarn::test {
namespace {

// The import's road without a graph built ahead: read, repair, convert.
std::unique_ptr<MeshGraph<float>> aheadPlainRoadGraph(const std::string& path, bool split)
{
    TopologyRepair soup;
    if (!ModelFileImport::read(soup, path))
        return nullptr;
    ModelFileImport::repair(soup, split);
    return std::move(soup).toMeshGraph();
}

// The same road with the graph built ahead; tells whether the graph came from ahead (the soup is
// then left as it was).
bool aheadRoadGraph(const std::string& path, bool split, MeshGraph<float>& graph)
{
    TopologyRepair soup;
    MeshGraphAhead ahead(graph);
    if (!ModelFileImport::read(soup, path, &ahead))
        return false;
    ModelFileImport::repair(soup, split, &ahead);
    ModelFileImport::convert(soup, graph, &ahead);
    return !soup.faces().empty();
}

// Vertices (points and normals to the bit), faces (corners in order, normals to the bit) and the
// halfedge links.
void expectSameAheadGraph(const MeshGraph<float>& actual, const MeshGraph<float>& expected, const std::string& context)
{
    ASSERT_EQ(actual.n_vertices(), expected.n_vertices()) << context;
    ASSERT_EQ(actual.n_faces(), expected.n_faces()) << context;
    ASSERT_EQ(actual.n_halfedges(), expected.n_halfedges()) << context;
    std::size_t differing = 0;
    for (const auto vertex : expected.vertices()) {
        differing += actual.point(vertex) != expected.point(vertex) ? 1 : 0;
        differing += actual.normal(vertex) != expected.normal(vertex) ? 1 : 0;
        differing += actual.halfedge_handle(vertex) != expected.halfedge_handle(vertex) ? 1 : 0;
    }
    for (const auto face : expected.faces()) {
        differing += actual.normal(face) != expected.normal(face) ? 1 : 0;
        differing += actual.halfedge_handle(face) != expected.halfedge_handle(face) ? 1 : 0;
    }
    for (const auto halfedge : expected.halfedges()) {
        differing += actual.to_vertex_handle(halfedge) != expected.to_vertex_handle(halfedge) ? 1 : 0;
        differing += actual.next_halfedge_handle(halfedge) != expected.next_halfedge_handle(halfedge) ? 1 : 0;
        differing += actual.face_handle(halfedge) != expected.face_handle(halfedge) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << context;
}

std::vector<std::array<unsigned int, 3>> aheadTetrahedronTriangles(unsigned int a, unsigned int b, unsigned int c,
                                                              unsigned int d)
{
    return {{a, c, b}, {a, b, d}, {a, d, c}, {b, c, d}};
}

TestMesh aheadTetrahedraAtOneVertex()
{
    TestMesh mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    mesh.triangles = aheadTetrahedronTriangles(0, 1, 2, 3);
    for (const auto& triangle : aheadTetrahedronTriangles(0, 4, 5, 6))
        mesh.triangles.push_back(triangle);
    return mesh;
}

// A wavy grid of side x side points, two triangles per cell: normals that differ from face to
// face, and boundary vertices. Large enough for the incidence tables and the normals to use
// threads of their own.
TestMesh aheadWavyGrid(unsigned int side)
{
    TestMesh mesh;
    for (unsigned int row = 0; row < side; ++row)
        for (unsigned int column = 0; column < side; ++column)
            mesh.vertices.emplace_back(static_cast<float>(column), static_cast<float>(row),
                                       std::sin(0.37f * static_cast<float>(column)) *
                                           std::cos(0.23f * static_cast<float>(row)));
    for (unsigned int row = 0; row + 1 < side; ++row)
        for (unsigned int column = 0; column + 1 < side; ++column) {
            const unsigned int corner = row * side + column;
            mesh.triangles.push_back({corner, corner + side, corner + 1});
            mesh.triangles.push_back({corner + 1, corner + side, corner + side + 1});
        }
    return mesh;
}

TestMesh aheadWithReversedTriangle(TestMesh mesh, std::size_t triangle)
{
    std::swap(mesh.triangles[triangle][0], mesh.triangles[triangle][1]);
    return mesh;
}

// The graph built ahead is taken when the repair leaves the soup as it was, and otherwise the soup
// is converted after its repair: either way the import gets the graph of the plain road, element
// for element and normal for normal.
TEST(MeshGraphAheadTest, TheImportGetsTheGraphOfThePlainRoad)
{
    TestMesh sameWay;
    sameWay.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    sameWay.triangles = {{0, 1, 2}, {0, 1, 3}};
    TestMesh threeAtAnEdge;
    threeAtAnEdge.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}};
    threeAtAnEdge.triangles = {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}};
    TestMesh repeatedCorner = tetrahedron();
    repeatedCorner.triangles.push_back({1, 1, 2});
    const TestMesh grid = aheadWavyGrid(200);
    struct Case {
        const char* name;
        TestMesh mesh;
        bool split;
        bool fromAhead;
    };
    const std::vector<Case> cases{
        {"closed tetrahedron", tetrahedron(), true, true},
        {"one triangle reversed", aheadWithReversedTriangle(tetrahedron(), 3), true, false},
        {"two faces the same way along an edge", sameWay, true, false},
        {"three faces at an edge", threeAtAnEdge, false, true},
        {"tetrahedra at one vertex, split", aheadTetrahedraAtOneVertex(), true, false},
        {"tetrahedra at one vertex, kept", aheadTetrahedraAtOneVertex(), false, true},
        {"a repeated corner, split", repeatedCorner, true, false},
        {"a repeated corner, kept", repeatedCorner, false, true},
        {"large grid", grid, true, true},
        {"large grid with a reversed triangle", aheadWithReversedTriangle(grid, 40000), true, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.file("model.obj");
        writeText(path, objText(c.mesh));
        const auto expected = aheadPlainRoadGraph(path, c.split);
        ASSERT_NE(expected, nullptr) << c.name;
        MeshGraph<float> graph;
        EXPECT_EQ(aheadRoadGraph(path, c.split, graph), c.fromAhead) << c.name;
        expectSameAheadGraph(graph, *expected, c.name);
        // The one-call load takes the same road, splitting.
        if (c.split)
            expectSameAheadGraph(*ModelFileImport::load(path), *expected, std::string(c.name) + ", one-call load");
    }
}

// The one-call load refuses what the import refuses, naming the file, and leaves no build behind.
TEST(MeshGraphAheadTest, TheOneCallLoadNamesAFileItCannotRead)
{
    TempDir dir;
    const struct {
        const char* name;
        const char* text; // nullptr: no file at all
    } cases[] = {
        {"missing.obj", nullptr},
        {"huge.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1e39\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n"},
        {"empty.stl", "solid empty\nendsolid empty\n"},
        {"model.xyz", "v 0 0 0\n"},
        {"broken.3mf", "PK not a package"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        if (c.text != nullptr)
            writeText(path, c.text);
        try {
            ModelFileImport::load(path);
            ADD_FAILURE() << c.name << " was read";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "The model file cannot be read: " + path) << c.name;
        }
    }
}

TEST(MeshGraphAheadTest, ACancelledOrOutdatedBuildLeavesNoGraph)
{
    TempDir dir;
    const std::string path = dir.file("grid.obj");
    writeText(path, objText(aheadWavyGrid(200)));
    {
        // Cancelled while it runs: the soup may change at once.
        TopologyRepair soup;
        MeshGraph<float> graph;
        MeshGraphAhead ahead(graph);
        ASSERT_TRUE(soup.load(path, false, [&] { ahead.start(soup); }));
        ahead.cancel();
        EXPECT_EQ(graph.n_vertices(), 0u);
        EXPECT_EQ(graph.n_faces(), 0u);
        soup.clear();
        EXPECT_FALSE(ahead.take(soup));
        EXPECT_EQ(graph.n_faces(), 0u);
    }
    {
        // Built whole, then the soup changed after the build ended: not taken.
        TopologyRepair soup;
        MeshGraph<float> graph;
        MeshGraphAhead ahead(graph);
        ASSERT_TRUE(soup.load(path, false, [&] { ahead.start(soup); }));
        EXPECT_TRUE(ahead.tookEveryFace(soup));
        const TopologyRepair::Face first = soup.faces()[0];
        soup.clone_vertex(first[0]);
        EXPECT_FALSE(ahead.take(soup));
        EXPECT_EQ(graph.n_faces(), 0u);
    }
    {
        // Never started: nothing to take, and the graph is left alone.
        TopologyRepair soup;
        MeshGraph<float> graph;
        graph.add_vertex(glm::vec3(1.0f));
        MeshGraphAhead ahead(graph);
        EXPECT_FALSE(ahead.take(soup));
        EXPECT_EQ(graph.n_vertices(), 1u);
    }
    {
        // Left running: the destructor stops and waits.
        TopologyRepair soup;
        MeshGraph<float> graph;
        {
            MeshGraphAhead ahead(graph);
            ASSERT_TRUE(soup.load(path, false, [&] { ahead.start(soup); }));
        }
        soup.clear();
    }
}

// A file refused once its triangles were in (a coordinate beyond the floats, which the reader
// takes as infinite) cancels the build: neither a graph nor triangles are left.
TEST(MeshGraphAheadTest, AFileRefusedAfterItsTrianglesLeavesNothing)
{
    TempDir dir;
    const std::string path = dir.file("huge.obj");
    writeText(path, "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1e39\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n");
    TopologyRepair soup;
    MeshGraph<float> graph;
    MeshGraphAhead ahead(graph);
    bool delivered = false;
    TopologyRepair probe;
    probe.load(path, true, [&delivered] { delivered = true; });
    ASSERT_TRUE(delivered) << "the reader takes the file; the import refuses it afterwards";
    EXPECT_FALSE(ModelFileImport::read(soup, path, &ahead));
    EXPECT_EQ(graph.n_vertices(), 0u);
    EXPECT_TRUE(soup.faces().empty());
    EXPECT_FALSE(ahead.take(soup));
}

} // namespace
} // namespace tarn::test
