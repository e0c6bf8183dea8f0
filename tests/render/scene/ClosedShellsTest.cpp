/*
 * Builds small tetrahedron graphs, and one large model read from disk, and checks when
 * closedOutwardShells calls a graph closed and turned outwards. addTetrahedron feeds the first two
 * tests: the first runs a table of whole, open and inside-out shells, the second takes one face
 * out of a good shell. The flag is also read from the arrays that GraphMesh builds, since it has
 * to agree with the answer for the graph itself.
 */
#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/io/TopologyRepair.h"
#include "render/scene/meshes/ClosedShells.h"
#include "render/scene/meshes/GraphMesh.h"

namespace tarn::_3d::test {
namespace {

using Graph = MeshGraph<float>;

// A tetrahedron with a corner at the origin and edges of length `size` along the axes, its faces
// turned outwards (or inwards); without the faces whose numbers `left` names.
void addTetrahedron(Graph& graph, glm::vec3 corner, float size, bool outwards, std::vector<int> left = {})
{
    const VertexHandle a = graph.add_vertex({corner.x, corner.y, corner.z});
    const VertexHandle b = graph.add_vertex({corner.x + size, corner.y, corner.z});
    const VertexHandle c = graph.add_vertex({corner.x, corner.y + size, corner.z});
    const VertexHandle d = graph.add_vertex({corner.x, corner.y, corner.z + size});
    // Each row runs anticlockwise seen from outside. For a, c, b with size 1 the normal is (0, 1,
    // 0) x (1, 0, 0) = (0, 0, -1), which points away from d. Swapping the last two corners turns a
    // face round, and all four must be swapped alike or neighbours disagree on their shared edge.
    const std::array<std::array<VertexHandle, 3>, 4> faces{{{a, c, b}, {a, b, d}, {a, d, c}, {b, c, d}}};
    for (int k = 0; k < 4; ++k) {
        if (std::find(left.begin(), left.end(), k) != left.end())
            continue;
        const auto& f = faces[static_cast<std::size_t>(k)];
        if (outwards)
            graph.add_face(f[0], f[1], f[2]);
        else
            graph.add_face(f[0], f[2], f[1]);
    }
}

TEST(ClosedShellsTest, OnlyClosedShellsTurnedOutwardsCount)
{
    struct Case {
        const char* name;
        bool expected;
        void (*build)(Graph&);
    };
    const Case cases[] = {
        {"an empty graph", false, [](Graph&) {}},
        {"a tetrahedron turned outwards", true, [](Graph& g) { addTetrahedron(g, glm::vec3(0.0f), 1.0f, true); }},
        {"a tetrahedron turned inwards", false, [](Graph& g) { addTetrahedron(g, glm::vec3(0.0f), 1.0f, false); }},
        {"a tetrahedron without a face", false, [](Graph& g) { addTetrahedron(g, glm::vec3(0.0f), 1.0f, true, {3}); }},
        {"two shells turned outwards, far from the origin", true,
         [](Graph& g) {
             // At 1e5 neighbouring floats are about 0.008 apart, while this shell's volume is only
             // 0.125 / 6, about 0.02. Volumes summed from the origin in floats would drown in
             // rounding.
             addTetrahedron(g, glm::vec3(1e5f, 0.0f, 1e5f), 0.5f, true);
             addTetrahedron(g, glm::vec3(1e5f + 2.0f, 0.0f, 1e5f), 0.5f, true);
         }},
        {"one shell of two turned inwards", false,
         [](Graph& g) {
             addTetrahedron(g, glm::vec3(0.0f), 1.0f, true);
             // The small shell lies inside the large one: its corner (0.5, 0.2, 0.2) sums to 0.9,
             // below 1. The signed volumes 1/6 and -0.027/6 still add up to a positive number, so
             // each shell has to be judged by itself.
             addTetrahedron(g, glm::vec3(0.2f, 0.2f, 0.2f), 0.3f, false);
         }},
    };
    for (const Case& c : cases) {
        Graph graph;
        c.build(graph);
        EXPECT_EQ(closedOutwardShells(graph), c.expected) << c.name;
        EXPECT_EQ(GraphMesh<float>(graph).renderArrays().closedOutwards, c.expected) << c.name;
    }
}

TEST(ClosedShellsTest, AHiddenOrDeletedFaceOpensTheShell)
{
    // Neither change is undone, so each way of losing the face gets a fresh graph.
    for (const bool hide : {true, false}) {
        Graph graph;
        graph.request_face_status();
        graph.request_edge_status();
        graph.request_vertex_status();
        graph.request_halfedge_status();
        addTetrahedron(graph, glm::vec3(0.0f), 1.0f, true);
        // Shows that the shell counted before the change, so the refusal below can only come from
        // the lost face.
        ASSERT_TRUE(closedOutwardShells(graph));
        const FaceHandle face(2);
        if (hide)
            graph.status(face).set_hidden(true);
        else
            graph.delete_face(face, false);
        EXPECT_FALSE(closedOutwardShells(graph)) << (hide ? "hidden" : "deleted");
    }
}

TEST(ClosedShellsTest, BenchyIsClosedInItsIndexedArrays)
{
    const std::string benchy = std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf";
    if (!std::filesystem::exists(benchy))
        GTEST_SKIP() << "shared model not found: " << benchy;
    TopologyRepair soup;
    ASSERT_TRUE(soup.load(benchy, true));
    GraphMesh<float> mesh(std::move(*soup.toMeshGraph()));
    const auto build = mesh.arraysBuilder();
    // Stops the test before an empty builder could be called below.
    ASSERT_TRUE(build) << "Benchy is large enough to be drawn indexed";
    EXPECT_TRUE(build().closedOutwards);
}

} // namespace
} // namespace tarn::_3d::test
