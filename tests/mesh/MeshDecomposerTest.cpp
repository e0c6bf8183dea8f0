/*
 * Splits meshes into connected parts and checks the count, order, winding and volume of the
 * results, along with what remains in the source. The decomposer works on the caller's graph
 * through a pointer and takes the faces out of it, so assertions after a run read the parts from
 * its container. decompose() also turns closed inside-out parts outward, while separateParts()
 * leaves the winding alone.
 */
#include <gtest/gtest.h>

#include "MeshTestSupport.h"
#include "mesh/MeshDecomposer.h"
#include "mesh/MeshGraphMeasurements.h"
#include "mesh/MeshOperations.h"

namespace tarn::test {
namespace {

using Decomposer = MeshDecomposer<float>;
using Measure = MeshGraphMeasurements<float>;

TEST(MeshDecomposerTest, TwoDisjointCubesInSourceOrder)
{
    Graph source;
    addCube(source, glm::vec3(5.0f, 0.0f, 0.0f));
    // The larger cube at the origin is added second, so an order by position or by size could be
    // told apart from source order.
    addCube(source, glm::vec3(0.0f, 0.0f, 0.0f), 2.0f);
    Decomposer decomposer(&source);
    decomposer.decompose();
    ASSERT_EQ(decomposer.size(), 2u);
    const auto& parts = decomposer.container();
    for (const auto& part : parts) {
        EXPECT_EQ(part->n_vertices(), 8u);
        EXPECT_EQ(part->n_faces(), 12u);
        EXPECT_TRUE(part->has_vertex_normals());
        EXPECT_TRUE(part->has_vertex_texcoords2D());
    }
    EXPECT_EQ(Measure::boundingBox(*parts[0]).min, glm::vec3(5.0f, 0.0f, 0.0f));
    EXPECT_NEAR(Measure::volume(*parts[1]), 8.0f, 1e-5f);
    // The source is emptied of its faces.
    EXPECT_EQ(source.n_faces(), 0u);
    EXPECT_EQ(source.n_vertices(), 0u);
}

TEST(MeshDecomposerTest, ShellsSharingAVertexGetACopyEach)
{
    // Two open cubes (one triangle missing at the shared corner, since a closed fan cannot take
    // more faces) meeting only at corner 6 of the first, which is corner 0 of the second.
    Graph source;
    std::vector<VertexHandle> first, second;
    for (const glm::vec3& corner : cubeCorners)
        first.push_back(source.add_vertex(corner));
    // Corner 0 of the second cube reuses the vertex at (1, 1, 1), which leaves 8 + 7 = 15 vertices
    // in the source. After the split each part has 8 again, because the shared one is duplicated.
    for (const glm::vec3& corner : cubeCorners)
        second.push_back(corner == glm::vec3(0.0f) ? first[6] : source.add_vertex(glm::vec3(1.0f) + corner));
    addCubeFaces(source, first, 2);
    addCubeFaces(source, second, 0);
    ASSERT_EQ(source.n_faces(), 22u);
    ASSERT_EQ(source.n_vertices(), 15u);

    Decomposer decomposer(&source);
    decomposer.decompose();
    ASSERT_EQ(decomposer.size(), 2u);
    for (const auto& part : decomposer) {
        EXPECT_EQ(part->n_vertices(), 8u);
        EXPECT_EQ(part->n_faces(), 11u);
        EXPECT_EQ(Measure::volume(*part), 0.0f); // open parts stay as they are
    }
    EXPECT_EQ(Measure::boundingBox(*decomposer.container()[1]).min, glm::vec3(1.0f));
}

TEST(MeshDecomposerTest, InsideOutPartIsTurnedOutward)
{
    auto cube = makeCube();
    MeshOperations<float>::flipTriangles(*cube);
    // Signed volume is negative when the faces point inward. Without this precondition the test
    // could pass on a cube that never needed turning.
    ASSERT_LT(Measure::volume(*cube), 0.0f);
    Decomposer decomposer(cube.get());
    decomposer.decompose();
    ASSERT_EQ(decomposer.size(), 1u);
    EXPECT_NEAR(Measure::volume(*decomposer.container()[0]), 1.0f, 1e-6f);
}

TEST(MeshDecomposerTest, OpenPartsStayAndFacelessSourcesGiveNothing)
{
    Graph triangle;
    {
        // One after another: the order of a call's arguments is unspecified.
        const auto first = triangle.add_vertex({0, 0, 0});
        const auto second = triangle.add_vertex({1, 0, 0});
        const auto third = triangle.add_vertex({0, 1, 0});
        triangle.add_face(first, second, third);
    }
    Decomposer open(&triangle);
    open.decompose();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open.container()[0]->n_faces(), 1u);

    Graph points;
    points.add_vertex({0, 0, 0});
    points.add_vertex({1, 0, 0});
    Decomposer none(&points);
    none.decompose();
    EXPECT_EQ(none.size(), 0u);
    // Vertices without faces form no part and stay in the source, unlike those of the cubes above,
    // which are removed with their faces.
    EXPECT_EQ(points.n_vertices(), 2u);
}

TEST(MeshDecomposerTest, SeparatePartsKeepsWindingAndPartsCanBeTakenOver)
{
    auto cube = makeCube();
    MeshOperations<float>::flipTriangles(*cube);
    Graph copy = *cube; // the caller keeps its mesh by decomposing a copy
    Decomposer decomposer(&copy);
    decomposer.separateParts();
    ASSERT_EQ(decomposer.size(), 1u);
    // The volume stays at -1 for the same flipped cube that decompose() brings to +1.
    EXPECT_NEAR(Measure::volume(*decomposer.container()[0]), -1.0f, 1e-6f);
    EXPECT_EQ(cube->n_faces(), 12u);

    auto taken = std::move(decomposer.container());
    // A moved-from standard container is valid but its contents are unspecified, so clear() is
    // what guarantees the size of 0 checked next. The parts live on in taken.
    decomposer.container().clear();
    EXPECT_EQ(decomposer.size(), 0u);
    EXPECT_EQ(taken.size(), 1u);
}

} // namespace
} // namespace tarn::test
