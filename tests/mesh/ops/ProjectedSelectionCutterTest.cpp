#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "mesh/MeshTestSupport.h"
#include "mesh/PrimitiveFactory.h"
#include "mesh/ops/ProjectedSelectionCutter.h"

namespace tarn::test {
namespace {

using SelectionCutter = ProjectedSelectionCutter;
using Ray = SelectionCutter::Ray;
using TransformF = _3d::Transform<float>;

// The outline corners of the selection, counter-clockwise seen from above; none lies on an edge of
// the box of createCuboid(2, 2, 2) (its top diagonal is y = -x, its bottom one y = x).
const std::vector<glm::vec2> cutterSquare = {{-0.5f, -0.3f}, {0.6f, -0.3f}, {0.6f, 0.4f}, {-0.5f, 0.4f}};
constexpr float cutterSquareArea = 1.1f * 0.7f;

// Rays straight down through the corners under the transform; the direction need not be a unit.
std::vector<Ray> parallelRays(const std::vector<glm::vec2>& corners, const TransformF& transform, float speed = 1.0f)
{
    std::vector<Ray> rays;
    for (const glm::vec2& corner : corners)
        rays.push_back(Ray{transform.apply(glm::vec3(corner, 5.0f)), glm::vec3(0.0f, 0.0f, -speed)});
    return rays;
}

float patchArea(const MeshPatch<float>& patch)
{
    return patch.area(glm::mat4(1.0f));
}

// Every patch face lies in the plane z = +-1 of the box.
bool onTopOrBottom(const Graph& graph, const MeshPatch<float>& patch)
{
    for (const FaceHandle face : patch.mFaces)
        for (const VertexHandle vertex : faceVertices(graph, face))
            if (std::fabs(std::fabs(graph.point(vertex).z) - 1.0f) > 1e-5f)
                return false;
    return true;
}

TEST(ProjectedSelectionCutterTest, ParallelRaysSelectTheSquareOnBothSides)
{
    for (const bool inverse : {false, true}) {
        SCOPED_TRACE(inverse);
        auto box = PrimitiveFactory<float>::createCuboid(2.0f, 2.0f, 2.0f);
        const TransformF identity;
        SelectionCutter cutter(box.get(), identity);
        EXPECT_TRUE(cutter.cutSelection(parallelRays(cutterSquare, identity), inverse));
        EXPECT_EQ(cutter.rayIdxOfVertex.size(), 8u); // one per ray on the top and on the bottom
        expectClosedOutwardBody(*box);
        EXPECT_FALSE(box->has_face_status());

        ASSERT_TRUE(cutter.createPatch());
        const float area = patchArea(cutter.patch);
        if (!inverse) {
            EXPECT_NEAR(area, 2.0f * cutterSquareArea, 1e-4f);
            EXPECT_TRUE(onTopOrBottom(*box, cutter.patch));
        } else {
            EXPECT_NEAR(area, 24.0f - 2.0f * cutterSquareArea, 1e-3f);
        }
    }
}

TEST(ProjectedSelectionCutterTest, TestsRunInWorldCoordinates)
{
    auto box = PrimitiveFactory<float>::createCuboid(2.0f, 2.0f, 2.0f);
    TransformF placed;
    placed.setTranslation({10.0f, -3.0f, 0.0f});
    placed.setScaling({2.0f, 2.0f, 2.0f});
    placed.setRotationEuler({0.0f, 0.0f, 0.3f});
    SelectionCutter cutter(box.get(), placed);
    EXPECT_TRUE(cutter.cutSelection(parallelRays(cutterSquare, placed, 3.0f), false));
    ASSERT_TRUE(cutter.createPatch());
    // The outline was given as the object's own square under its transform: locally the same area.
    EXPECT_NEAR(patchArea(cutter.patch), 2.0f * cutterSquareArea, 1e-4f);
    EXPECT_TRUE(onTopOrBottom(*box, cutter.patch));
}

TEST(ProjectedSelectionCutterTest, PerspectiveRaysFromOneEyeCut)
{
    // Unit directions span no plane with the (zero) step between the origins; the cut takes the
    // plane of the two directions instead.
    for (const bool unit : {true, false}) {
        SCOPED_TRACE(unit);
        auto box = PrimitiveFactory<float>::createCuboid(2.0f, 2.0f, 2.0f);
        const glm::vec3 eye(0.0f, 0.0f, 10.0f);
        std::vector<Ray> rays;
        for (const glm::vec2& corner : cutterSquare) {
            const glm::vec3 direction = glm::vec3(corner, 1.0f) - eye;
            rays.push_back(Ray{eye, unit ? glm::normalize(direction) : direction});
        }
        const TransformF identity;
        SelectionCutter cutter(box.get(), identity);
        MeshLogCapture log;
        EXPECT_TRUE(cutter.cutSelection(rays, false));
        EXPECT_EQ(log.count("Assertion failed"), 0);
        ASSERT_TRUE(cutter.createPatch());
        // The bottom square is the top one seen from the eye, grown by 11 / 9.
        const float grown = (11.0f / 9.0f) * (11.0f / 9.0f);
        EXPECT_NEAR(patchArea(cutter.patch), cutterSquareArea * (1.0f + grown), 1e-4f);
        EXPECT_TRUE(onTopOrBottom(*box, cutter.patch));
    }
}

TEST(ProjectedSelectionCutterTest, RayThroughASharedEdgeHitsBothFaces)
{
    auto box = PrimitiveFactory<float>::createCuboid(2.0f, 2.0f, 2.0f);
    const TransformF identity;
    SelectionCutter cutter(box.get(), identity);
    // (0.2, -0.2) lies on the top's diagonal, not on the bottom's.
    cutter.rays = {Ray{{0.2f, -0.2f, 5.0f}, {0.0f, 0.0f, -1.0f}}};
    cutter.createInsertions();
    EXPECT_EQ(cutter.rayIdxOfVertex.size(), 3u);
    EXPECT_EQ(box->n_faces(), 12u + 3u * 2u);
    int flat = 0;
    for (auto face : box->faces())
        flat += box->calc_face_area(face) < 1e-9f ? 1 : 0;
    EXPECT_EQ(flat, 2);
}

TEST(ProjectedSelectionCutterTest, CrossingsMustLieInsideTheEdge)
{
    auto box = PrimitiveFactory<float>::createCuboid(2.0f, 2.0f, 2.0f);
    const TransformF identity;
    SelectionCutter cutter(box.get(), identity);
    // The top edge from (1, -1, 1) to (-1, -1, 1).
    const HalfedgeHandle edge = box->find_halfedge(VertexHandle(3), VertexHandle(5));
    ASSERT_TRUE(edge.is_valid());
    Plane3T<float> plane;
    plane.norm = {1.0f, 0.0f, 0.0f};
    plane.d = 0.25f;
    const glm::vec3 inside = cutter.findIntersectionWithHalfedge(edge, plane);
    EXPECT_NEAR(glm::distance(inside, glm::vec3(0.25f, -1.0f, 1.0f)), 0.0f, 1e-6f);
    plane.d = 1.0f; // through the end vertex
    EXPECT_FALSE(isValid(cutter.findIntersectionWithHalfedge(edge, plane)));
    plane.norm = {0.0f, 1.0f, 0.0f}; // parallel to the edge
    EXPECT_FALSE(isValid(cutter.findIntersectionWithHalfedge(edge, plane)));

    // Between two rays (in their plane y = 0): only a crossing between their lines counts.
    plane.norm = {0.0f, 1.0f, 0.0f};
    plane.d = 0.0f;
    const Ray left{{-0.5f, 0.0f, 5.0f}, {0, 0, -1}}, right{{0.5f, 0.0f, 5.0f}, {0, 0, -1}};
    const HalfedgeHandle topDiagonal = box->find_halfedge(VertexHandle(7), VertexHandle(3));
    const HalfedgeHandle sideDiagonal = box->find_halfedge(VertexHandle(1), VertexHandle(2));
    EXPECT_NEAR(glm::length(cutter.findIntersectionWithHalfedgeBetweenRays(topDiagonal, left, right, plane)
                            - glm::vec3(0.0f, 0.0f, 1.0f)),
                0.0f, 1e-6f);
    EXPECT_TRUE(isValid(cutter.findIntersectionWithHalfedge(sideDiagonal, plane)));
    EXPECT_FALSE(isValid(cutter.findIntersectionWithHalfedgeBetweenRays(sideDiagonal, left, right, plane)));
}

TEST(ProjectedSelectionCutterTest, JoinedInsertionVerticesNeedNoSplit)
{
    auto box = PrimitiveFactory<float>::createCuboid(2.0f, 2.0f, 2.0f);
    const TransformF identity;
    SelectionCutter cutter(box.get(), identity);
    // Both rays hit the same top triangle, so the second splits a triangle of the first.
    cutter.rays = {Ray{{0.5f, 0.2f, 5.0f}, {0, 0, -1}}, Ray{{0.6f, 0.3f, 5.0f}, {0, 0, -1}}};
    cutter.createInsertions();
    VertexHandle first, second;
    for (const auto& [vertex, ray] : cutter.rayIdxOfVertex)
        if (box->point(vertex).z > 0.0f)
            (ray == 0 ? first : second) = vertex;
    ASSERT_TRUE(first.is_valid() && second.is_valid());
    const size_t vertices = box->n_vertices();
    EXPECT_EQ(cutter.walkAndCut(first, 1, true), second);
    EXPECT_EQ(box->n_vertices(), vertices);
    EXPECT_EQ(cutter.boundaryHalfedges.size(), 1u);
    EXPECT_EQ(box->from_vertex_handle(*cutter.boundaryHalfedges.begin()), first);

    MeshLogCapture log;
    cutter.setBoundaryEdge(*cutter.boundaryHalfedges.begin(), true);
    EXPECT_EQ(log.count("Assertion failed [boundaryHalfedges.count(he) == 0] : "), 1);
    EXPECT_EQ(cutter.boundaryHalfedges.size(), 1u);
}

TEST(ProjectedSelectionCutterTest, CutOffAnOpenMeshIsReported)
{
    // A flat sheet that the outline overhangs: the walks run off its border, so the boundary has a
    // gap and a flood would spread over the whole sheet.
    auto grid = makeGrid(4, 4);
    const TransformF identity;
    SelectionCutter cutter(grid.get(), identity);
    const std::vector<glm::vec2> overhanging = {{1.3f, 1.2f}, {5.5f, 1.2f}, {5.5f, 2.6f}, {1.3f, 2.6f}};
    EXPECT_FALSE(cutter.cutSelection(parallelRays(overhanging, identity), false));
    EXPECT_TRUE(cutter.cutFailed);
    EXPECT_FALSE(cutter.createPatch());
    EXPECT_TRUE(cutter.patch.mFaces.empty());
}

TEST(ProjectedSelectionCutterTest, LoopsAccumulate)
{
    auto box = PrimitiveFactory<float>::createCuboid(2.0f, 2.0f, 2.0f);
    const TransformF identity;
    SelectionCutter cutter(box.get(), identity);
    ASSERT_TRUE(cutter.cutSelection(parallelRays(cutterSquare, identity), false));
    const size_t firstLoop = cutter.boundaryHalfedges.size();
    const std::vector<glm::vec2> second = {{-0.9f, 0.6f}, {-0.7f, 0.6f}, {-0.7f, 0.85f}, {-0.9f, 0.85f}};
    ASSERT_TRUE(cutter.cutSelection(parallelRays(second, identity), false));
    EXPECT_GT(cutter.boundaryHalfedges.size(), firstLoop);
    ASSERT_TRUE(cutter.createPatch());
    EXPECT_NEAR(patchArea(cutter.patch), 2.0f * (cutterSquareArea + 0.2f * 0.25f), 1e-4f);
    EXPECT_EQ(cutter.patch.decompose().size(), 4u);
}

} // namespace
} // namespace tarn::test
