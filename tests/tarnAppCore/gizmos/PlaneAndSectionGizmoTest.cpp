/*
 * Drags the handles of the PlaneGizmo and the SectionGizmo and compares the plane that results.
 * Each drag is a press sent to the gizmo's own pick handler, naming the part that was hit,
 * followed by a move sent to the layer's handler, which carries only a ray. Both fixtures view the
 * scene at a slant, so that no drag plane is seen edge-on. The remaining tests cover hovering,
 * presses that start nothing, and meshes shared between gizmos.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "core/LogCapture.h"
#include "render/scene/AssetManager.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/gizmos/GizmoAssetNames.h"
#include "tarnAppCore/gizmos/GizmoTestScene.h"
#include "tarnAppCore/gizmos/PlaneGizmo.h"
#include "tarnAppCore/gizmos/SectionGizmo.h"

namespace tarn::app {
namespace {

// The distance is measured along the normal: a plane through (0, 0, 3) with normal z has d = 3.
void expectPlane(const Plane3T<float>& plane, const glm::vec3& normal, float distance)
{
    EXPECT_NEAR(plane.norm.x, normal.x, 1e-4f);
    EXPECT_NEAR(plane.norm.y, normal.y, 1e-4f);
    EXPECT_NEAR(plane.norm.z, normal.z, 1e-4f);
    EXPECT_NEAR(plane.d, distance, 1e-3f);
}

class PlaneGizmoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.lookAt(glm::vec3(40.0f, 60.0f, 100.0f), glm::vec3(0.0f));
        gizmo.show();
    }
    test::GizmoTestScene scene;
    PlaneGizmo gizmo{&scene};
};

TEST_F(PlaneGizmoTest, TheArrowMovesThePlaneAlongItsNormal)
{
    _3d::Transform<float> pivot;
    pivot.setTranslation(glm::vec3(0.0f, 0.0f, 3.0f));
    gizmo.updatePivot(pivot);
    expectPlane(gizmo.currentPlane(), glm::vec3(0, 0, 1), 3.0f);
    // A horizontal direction perpendicular to the camera's view axis. Together with the normal it
    // spans the drag plane, so rays aimed at points offset by it meet that plane exactly there. A
    // camera looking straight along z would make the cross product zero.
    const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 0, 1), glm::mat3_cast(scene.camera().rotation())[2]));
    auto press = scene.eventAt(glm::vec3(0, 0, 4) + side, gizmo.arrowPart());
    gizmo.pickHandler().mousePress(press);
    EXPECT_FALSE(gizmo.dialer());
    // From height 4 to height 9 is a drag of 5 along the normal, which takes the plane from 3 to
    // 8. The sideways offset is the same in both events and cancels out.
    auto move = scene.eventAt(glm::vec3(0, 0, 9) + side);
    scene.layer().pickHandler().mouseMove(move);
    expectPlane(gizmo.currentPlane(), glm::vec3(0, 0, 1), 8.0f);
}

TEST_F(PlaneGizmoTest, TheRedArcTiltsThePlaneAndTheDialWraps)
{
    auto press = scene.eventAt(glm::vec3(0, 4, 0), gizmo.xArcPart());
    gizmo.pickHandler().mousePress(press);
    EXPECT_TRUE(gizmo.dialer());
    // Both points lie in the plane x = 0 at radius 4, so going from y to z is a quarter turn and
    // the dial, which counts whole turns, reads 0.25.
    auto quarter = scene.eventAt(glm::vec3(0, 0, 4));
    scene.layer().pickHandler().mouseMove(quarter);
    EXPECT_NEAR(gizmo.dialerValue(), 0.25f, 1e-5f);
    // A quarter turn about x carries the normal z to -y.
    expectPlane(gizmo.currentPlane(), glm::vec3(0, -1, 0), 0.0f);
    auto back = scene.eventAt(glm::vec3(0, 4, 0));
    scene.layer().pickHandler().mouseMove(back);
    EXPECT_NEAR(gizmo.dialerValue(), 0.0f, 1e-5f);
    // Turning back past the start by 0.1 radians does not give a negative value: the dial wraps to
    // 1 - 0.0159 = 0.9841.
    const float tenth = -0.1f;
    auto small = scene.eventAt(glm::vec3(0.0f, 4.0f * std::cos(tenth), 4.0f * std::sin(tenth)));
    scene.layer().pickHandler().mouseMove(small);
    EXPECT_NEAR(gizmo.dialerValue(), 1.0f - 0.1f / 6.2831855f, 1e-4f);
}

TEST_F(PlaneGizmoTest, APressOnTheSquareStaysWithTheCamera)
{
    // The picked model is the gizmo itself and none of its handles, so no drag begins and the
    // event stays unaccepted.
    auto press = scene.eventAt(glm::vec3(50, 50, 0), &gizmo);
    gizmo.pickHandler().mousePress(press);
    EXPECT_FALSE(press.accepted);
    EXPECT_FALSE(gizmo.active());
}

class SectionGizmoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.lookAt(glm::vec3(40.0f, -90.0f, 120.0f), glm::vec3(0.0f), glm::vec3(0, 0, 1));
        gizmo.resetPivot();
        gizmo.show();
    }
    test::GizmoTestScene scene;
    SectionGizmo gizmo{&scene};
};

TEST_F(SectionGizmoTest, StartsFlatOnTheOriginAndSidesMoveItAlongTheNormal)
{
    expectPlane(gizmo.currentPlane(), glm::vec3(0, 0, 1), 0.0f);
    EXPECT_EQ(gizmo.gizmoTransform().translation(), glm::vec3(0.0f));
    // The gizmo's normal is world z: a side's drag plane holds it.
    const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 0, 1), glm::mat3_cast(scene.camera().rotation())[2]));
    auto press = scene.eventAt(side, static_cast<GizmoPart*>(gizmo.sideParts()[0]));
    gizmo.pickHandler().mousePress(press);
    ASSERT_TRUE(gizmo.active());
    // The press was at height 0, so the plane ends up at distance 6.
    auto move = scene.eventAt(side + glm::vec3(0, 0, 6));
    scene.layer().pickHandler().mouseMove(move);
    expectPlane(gizmo.currentPlane(), glm::vec3(0, 0, 1), 6.0f);
}

TEST_F(SectionGizmoTest, ABlueKnobSpinsTheFrameWithinItsPlane)
{
    auto press = scene.eventAt(glm::vec3(4, 0, 0), static_cast<GizmoPart*>(gizmo.yKnobs()[0]));
    gizmo.pickHandler().mousePress(press);
    // A quarter turn about the normal: the frame's first axis goes from x to y while the plane
    // itself stays put.
    auto move = scene.eventAt(glm::vec3(0, 4, 0));
    scene.layer().pickHandler().mouseMove(move);
    expectPlane(gizmo.currentPlane(), glm::vec3(0, 0, 1), 0.0f);
    // Normalised because the transform may also carry a scale. For a unit vector, y = 1 is enough
    // to fix the direction.
    const glm::vec3 firstAxis = glm::normalize(gizmo.gizmoTransform().rotationAndScale()[0]);
    EXPECT_NEAR(firstAxis.y, 1.0f, 1e-4f);
}

TEST_F(SectionGizmoTest, KnobsShowTheirRingWhileHoveredAndBeadsStartNothing)
{
    auto hover = scene.eventAt(glm::vec3(0), gizmo.xKnobs()[0]);
    gizmo.pickHandler().mouseHoverEnter(hover);
    EXPECT_TRUE(gizmo.xRing()->visible());
    EXPECT_FALSE(gizmo.yRing()->visible());
    EXPECT_FALSE(gizmo.zRing()->visible());
    gizmo.pickHandler().mouseHoverLeave(hover);
    EXPECT_FALSE(gizmo.xRing()->visible());

    GizmoPart* bead = nullptr;
    // The beads are recognised by the mesh they share; the pointer is cast to the base type to be
    // compared with the part's mesh, and the first match is kept.
    gizmo.for_each_child([&](_3d::Model<float>* child) {
        auto* part = dynamic_cast<GizmoPart*>(child);
        if (bead == nullptr && part != nullptr
            && part->mesh() == std::static_pointer_cast<_3d::Mesh<float>>(
                   AssetManager::get<_3d::GraphMesh<float>>(gizmoAssets::sectionCornerMesh)))
            bead = part;
    });
    ASSERT_NE(bead, nullptr);
    // Same point as the knob hover above, so only the picked model decides whether a ring appears.
    auto beadHover = scene.eventAt(glm::vec3(0), bead);
    gizmo.pickHandler().mouseHoverEnter(beadHover);
    EXPECT_FALSE(gizmo.xRing()->visible() || gizmo.yRing()->visible() || gizmo.zRing()->visible());
    auto press = scene.eventAt(glm::vec3(20, 0, 20), bead);
    gizmo.pickHandler().mousePress(press);
    EXPECT_FALSE(gizmo.active());
    EXPECT_FALSE(press.accepted);
}

TEST_F(SectionGizmoTest, ASecondGizmoRegeneratesTheSharedMeshesWithTheSameShape)
{
    const auto side = AssetManager::get<_3d::GraphMesh<float>>(gizmoAssets::sectionSideMesh);
    // Taken as a copy, because the second gizmo rebuilds the very mesh that this pointer refers
    // to; a reference would compare the new box with itself.
    const AABBox3T<float> before = side->aabb();
    SectionGizmo second;
    const AABBox3T<float> after = side->aabb();
    EXPECT_EQ(before.min, after.min);
    EXPECT_EQ(before.max, after.max);
    EXPECT_NEAR(after.max.z - after.min.z, 40.0f, 1e-4f);
    EXPECT_GT(side->graph()->n_faces(), 0u);
    EXPECT_TRUE(side->graph()->has_vertex_normals());
}

} // namespace
} // namespace tarn::app
