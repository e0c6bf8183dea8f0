/*
 * Checks the solids that Prism builds by sweeping a patch along an offset: a transformed copy of
 * the patch, a second copy moved by the offset, and walls along the patch's border. Face and
 * vertex counts show where walls were made, and the signed volume shows which way the faces turn.
 */
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "mesh/MeshTestSupport.h"
#include "mesh/MeshOperations.h"
#include "mesh/Prism.h"

namespace tarn::test {
namespace {

using PatchF = MeshPatch<float>;

PatchF wholeOf(Graph& graph)
{
    return PatchF(&graph, PatchF::FacePredicate([](const FaceHandle&) { return true; }));
}

TEST(PatchPrismTest, SingleTriangleBecomesAClosedPrism)
{
    Graph graph;
    const VertexHandle a = graph.add_vertex({0, 0, 0}), b = graph.add_vertex({1, 0, 0}), c = graph.add_vertex({0, 1, 0});
    graph.add_face(a, b, c);
    const PatchF patch = wholeOf(graph);
    const auto solid = Prism<float>::prism(patch, glm::mat4(1.0f), glm::vec3(0, 0, -1), CreatedGraphType::CreateNew, 0);
    EXPECT_EQ(solid->n_vertices(), 6u);
    // Two caps plus two wall triangles for each of the three border edges: 2 + 3 * 2 = 8.
    EXPECT_EQ(solid->n_faces(), 8u);
    expectClosedOutwardBody(*solid);
    EXPECT_NEAR(MeshGraphMeasurements<float>::volume(*solid), 0.5f, 1e-6f);
    // The patch and its graph are untouched.
    EXPECT_EQ(graph.n_faces(), 1u);
    EXPECT_EQ(patch.mFaces.size(), 1u);
}

TEST(PatchPrismTest, SharedEdgesGetNoWallsAndTheMatrixApplies)
{
    auto grid = makeGrid(1, 1); // two triangles sharing the diagonal
    const PatchF square = wholeOf(*grid);
    const glm::mat4 lift = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 5));
    for (std::int32_t style : {0, 3}) {
        const auto solid = Prism<float>::prism(square, lift, glm::vec3(0, 0, -2), CreatedGraphType::AttachExisting, style);
        // Four cap triangles and 4 * 2 wall triangles make 12; walls on the diagonal would raise
        // the count. Both styles must agree on it.
        EXPECT_EQ(solid->n_faces(), 12u);
        EXPECT_EQ(solid->n_vertices(), 8u);
        expectClosedOutwardBody(*solid);
        const AABBox3T<float> box = MeshGraphMeasurements<float>::boundingBox(*solid);
        EXPECT_EQ(box.min.z, 3.0f);
        EXPECT_EQ(box.max.z, 5.0f);
    }
}

TEST(PatchPrismTest, ClosedPatchGivesTwoShells)
{
    auto cube = makeCube();
    const PatchF all = wholeOf(*cube);
    // Moved outward, the copy sits outside the original with its faces turned inside.
    const auto solid = Prism<float>::prism(all, glm::mat4(1.0f), glm::vec3(3, 0, 0), CreatedGraphType::CreateNew, 0);
    EXPECT_EQ(solid->n_faces(), 24u);
    EXPECT_EQ(boundaryHalfedges(*solid), 0u);
    // The shells have equal volumes of opposite sign, so they cancel. That rules out
    // expectClosedOutwardBody here, which demands a positive volume.
    EXPECT_NEAR(MeshGraphMeasurements<float>::volume(*solid), 0.0f, 1e-5f);
}

TEST(PatchPrismTest, UpdateNormalsOnNullOnlyLogs)
{
    MeshLogCapture log;
    MeshOperations<float>::updateNormals(static_cast<Graph*>(nullptr));
    EXPECT_EQ(log.count("Assertion failed [false] : Trying to call updateNormals() on nullptr!"), 1);
}

} // namespace
} // namespace tarn::test
