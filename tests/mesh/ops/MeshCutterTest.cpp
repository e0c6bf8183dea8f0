#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "mesh/MeshTestSupport.h"
#include "mesh/MeshDecomposer.h"
#include "mesh/MeshEdgePaths.h"
#include "mesh/PrimitiveFactory.h"
#include "mesh/ops/MeshCutter.h"

namespace tarn::test {
namespace {

using PlaneCutter = MeshCutter<float>;
using Record = z_intersection<float>;

Plane3T<float> cutterPlane(glm::vec3 normal, float d)
{
    Plane3T<float> plane;
    plane.norm = normal;
    plane.d = d;
    return plane;
}

// No live face has corners strictly on both sides of z = height.
bool facesStayOnOneSide(const Graph& graph, float height)
{
    for (auto face : graph.faces()) {
        bool above = false, below = false;
        for (const VertexHandle vertex : faceVertices(graph, face)) {
            above = above || graph.point(vertex).z > height + 1e-6f;
            below = below || graph.point(vertex).z < height - 1e-6f;
        }
        if (above && below)
            return false;
    }
    return true;
}

TEST(MeshCutterTest, BoxCutThroughItsMiddle)
{
    auto box = PrimitiveFactory<float>::createCuboid(2.0f, 2.0f, 2.0f);
    PlaneCutter cutter(box.get(), glm::mat4(1.0f));
    cutter.cut(cutterPlane({0, 0, 1}, 0.0f));
    // The four vertical edges and the four side diagonals cross.
    ASSERT_EQ(cutter.intersections().size(), 8u);
    for (const Record& record : cutter.intersections()) {
        EXPECT_EQ(record.type, Record::Crossing);
        EXPECT_NEAR(record.position.z, 0.0f, 1e-6f);
    }
    EXPECT_EQ(box->n_vertices(), 8u); // cut only classifies

    cutter.insert_intersections();
    EXPECT_EQ(box->n_vertices(), 16u);
    EXPECT_EQ(cutter.onPlaneVertices().size(), 8u);
    EXPECT_TRUE(facesStayOnOneSide(*box, 0.0f));
    expectClosedOutwardBody(*box);
}

TEST(MeshCutterTest, PlaneThroughVerticesInsertsNothing)
{
    auto box = PrimitiveFactory<float>::createCuboid(2.0f, 2.0f, 2.0f);
    // The object sits one unit up, so its bottom face lies in the world plane z = 0.
    PlaneCutter cutter(box.get(), glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 1)));
    cutter.cut(cutterPlane({0, 0, 1}, 0.0f));
    ASSERT_FALSE(cutter.intersections().empty());
    for (const Record& record : cutter.intersections())
        EXPECT_NE(record.type, Record::Crossing);
    EXPECT_TRUE(cutter.lowerVertices().empty());
    cutter.insert_intersections();
    EXPECT_EQ(box->n_vertices(), 8u);
    EXPECT_EQ(cutter.onPlaneVertices().size(), 4u);
}

TEST(MeshCutterTest, TiltedPlaneUsesTheFrame)
{
    auto box = PrimitiveFactory<float>::createCuboid(2.0f, 2.0f, 2.0f);
    const glm::vec3 normal = glm::normalize(glm::vec3(1, 1, 1));
    PlaneCutter cutter(box.get(), glm::mat4(1.0f));
    cutter.cut(cutterPlane(normal, 0.0f));
    // The sides follow the plane's normal, not the z axis.
    for (const VertexHandle vertex : cutter.upperVertices())
        EXPECT_GT(glm::dot(box->point(vertex), normal), 0.0f);
    for (const VertexHandle vertex : cutter.lowerVertices())
        EXPECT_LT(glm::dot(box->point(vertex), normal), 0.0f);
    for (const Record& record : cutter.intersections())
        if (record.type == Record::Crossing) {
            EXPECT_NEAR(glm::dot(record.position, normal), 0.0f, 1e-5f);
        }
}

TEST(MeshCutterTest, SplitSeparatesTheTwoSides)
{
    auto box = PrimitiveFactory<float>::createCuboid(2.0f, 2.0f, 2.0f);
    PlaneCutter cutter(box.get(), glm::mat4(1.0f));
    cutter.cut(cutterPlane({0, 0, 1}, 0.0f));
    cutter.insert_intersections();
    cutter.split_mesh();
    EXPECT_FALSE(box->has_vertex_status());
    EXPECT_TRUE(facesStayOnOneSide(*box, 0.0f));

    // "Half" with "Both": the pieces sorted by side.
    MeshDecomposer<float> halves(box.get());
    halves.groupVertically(cutter.upperVertices(), cutter.lowerVertices());
    ASSERT_EQ(halves.size(), 2u);
    const auto& parts = halves.container();
    EXPECT_EQ(MeshGraphMeasurements<float>::boundingBox(*parts[0]).min.z, 0.0f);
    EXPECT_EQ(MeshGraphMeasurements<float>::boundingBox(*parts[1]).max.z, 0.0f);
    for (const auto& part : parts) {
        EXPECT_EQ(MeshEdgePaths<float>::makeBoundaryEdgeLoops(*part).size(), 1u);
        EXPECT_TRUE(part->has_vertex_normals());
    }
}

TEST(MeshCutterTest, KeepingOneSideErasesTheOther)
{
    auto box = PrimitiveFactory<float>::createCuboid(2.0f, 2.0f, 2.0f);
    PlaneCutter cutter(box.get(), glm::mat4(1.0f));
    cutter.cut(cutterPlane({0, 0, 1}, 0.0f));
    cutter.insert_intersections();
    cutter.eraseVertices(cutter.lowerVertices());
    EXPECT_EQ(box->n_vertices(), 12u); // 4 corners above and the 8 cut vertices
    for (auto vertex : box->vertices())
        EXPECT_GE(box->point(vertex).z, 0.0f);
    // The lists follow the compaction: the erased side is gone and the kept one still names
    // the vertices above the plane.
    EXPECT_TRUE(cutter.lowerVertices().empty());
    ASSERT_FALSE(cutter.upperVertices().empty());
    for (const VertexHandle vertex : cutter.upperVertices())
        EXPECT_GT(box->point(vertex).z, 0.0f);
    for (const int index : cutter.onPlaneVertices())
        EXPECT_EQ(box->point(VertexHandle(index)).z, 0.0f);
    EXPECT_EQ(MeshEdgePaths<float>::makeBoundaryEdgeLoops(*box).size(), 1u);
}

TEST(MeshCutterTest, PlaneMissingTheMeshAndOneSidedGroups)
{
    auto box = PrimitiveFactory<float>::createCuboid(2.0f, 2.0f, 2.0f);
    PlaneCutter cutter(box.get(), glm::mat4(1.0f));
    cutter.cut(cutterPlane({0, 0, 1}, 5.0f));
    EXPECT_TRUE(cutter.intersections().empty());
    EXPECT_TRUE(cutter.upperVertices().empty());
    cutter.insert_intersections();
    EXPECT_TRUE(cutter.onPlaneVertices().empty());
    cutter.split_mesh();
    EXPECT_EQ(box->n_faces(), 12u);
    expectClosedOutwardBody(*box);

    MeshDecomposer<float> halves(box.get());
    halves.groupVertically(cutter.upperVertices(), cutter.lowerVertices());
    ASSERT_EQ(halves.size(), 1u); // the empty upper side gives nothing
    EXPECT_EQ(halves.container()[0]->n_faces(), 12u);
}

TEST(MeshCutterTest, BranchingCutLineLeavesTheSurfaceWhole)
{
    auto grid = makeGrid(2, 2);
    PlaneCutter cutter(grid.get(), glm::mat4(1.0f));
    cutter.cut(cutterPlane({0, 0, 1}, 0.0f));
    for (const Record& record : cutter.intersections())
        EXPECT_EQ(record.type, Record::BothOnPlane);
    cutter.insert_intersections();
    EXPECT_EQ(cutter.onPlaneVertices().size(), 9u);
    cutter.split_mesh();
    EXPECT_EQ(grid->n_vertices(), 9u);
    EXPECT_EQ(grid->n_faces(), 8u);
    EXPECT_FALSE(grid->has_face_status());
}

TEST(MeshCutterTest, ZeroNormalIsReported)
{
    auto box = PrimitiveFactory<float>::createCuboid(2.0f, 2.0f, 2.0f);
    PlaneCutter cutter(box.get(), glm::mat4(1.0f));
    MeshLogCapture log;
    cutter.cut(cutterPlane({0, 0, 0}, 0.0f));
    EXPECT_TRUE(cutter.intersections().empty());
    EXPECT_EQ(log.count("the cutting plane has no normal"), 1);
}

} // namespace
} // namespace tarn::test
