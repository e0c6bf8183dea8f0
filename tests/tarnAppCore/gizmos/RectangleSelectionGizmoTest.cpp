/*
 * Checks that the selection rectangle covers on screen the area the pointer was dragged over. The
 * first updateRect after a reset fixes the start point and shows an outline of zero size; each
 * later call stretches it to the new point. The tests project the outline's corners back to the
 * window and compare them in pixels, so they do not depend on how far from the camera the gizmo
 * places it.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "render/scene/meshes/QuadMeshes.h"
#include "tarnAppCore/gizmos/GizmoTestScene.h"
#include "tarnAppCore/gizmos/RectangleSelectionGizmo.h"

namespace tarn::app {
namespace {

class RectangleSelectionGizmoTest : public ::testing::Test {
protected:
    void SetUp() override { gizmo.setApplication(&scene); }

    // The window points of two opposite corners of the outline.
    std::pair<glm::vec2, glm::vec2> projectedCorners() const
    {
        // The mesh is centred on its own origin, so its corners lie half a width and half a height
        // away. For a drag up and to the right, the first result is the start point and the second
        // the current one.
        const auto& mesh = *gizmo.rectMesh();
        const _3d::Transform<float> placed = gizmo.absoluteTransform();
        const glm::vec4 viewport = scene.gizmoCamera()->viewportRect().vector();
        const glm::vec3 a = scene.gizmoCamera()->project(
            placed.apply(glm::vec3(-mesh.mWidth / 2.0f, -mesh.mHeight / 2.0f, 0.0f)), viewport);
        const glm::vec3 b = scene.gizmoCamera()->project(
            placed.apply(glm::vec3(mesh.mWidth / 2.0f, mesh.mHeight / 2.0f, 0.0f)), viewport);
        return {glm::vec2(a), glm::vec2(b)};
    }

    test::GizmoTestScene scene;
    RectangleSelectionGizmo gizmo;
};

TEST_F(RectangleSelectionGizmoTest, IdleUntilAPressAndAfterReset)
{
    EXPECT_FALSE(gizmo.active());
    EXPECT_FALSE(gizmo.visible());
    gizmo.updateRect(scene.eventAtScreen(100.0f, 100.0f));
    EXPECT_TRUE(gizmo.active());
    EXPECT_TRUE(gizmo.visible());
    EXPECT_EQ(gizmo.rectMesh()->mWidth, 0.0f);
    EXPECT_EQ(gizmo.rectMesh()->mHeight, 0.0f);
    gizmo.reset();
    EXPECT_FALSE(gizmo.active());
    EXPECT_FALSE(gizmo.visible());
}

TEST_F(RectangleSelectionGizmoTest, TheOutlineCoversTheDraggedRectangleOnScreen)
{
    for (bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        scene.camera().setOrthographic(orthographic);
        // Set again on each pass, because the pass before leaves the camera turned.
        scene.lookAt(glm::vec3(30.0f, 80.0f, 60.0f), glm::vec3(0.0f, 0.0f, 0.0f));
        // Without the reset the drag of the previous pass would go on, and (100, 100) would count
        // as a move instead of a new start.
        gizmo.reset();
        gizmo.updateRect(scene.eventAtScreen(100.0f, 100.0f));
        gizmo.updateRect(scene.eventAtScreen(300.0f, 200.0f));
        const auto [low, high] = projectedCorners();
        EXPECT_NEAR(low.x, 100.0f, 0.5f);
        EXPECT_NEAR(low.y, 100.0f, 0.5f);
        EXPECT_NEAR(high.x, 300.0f, 0.5f);
        EXPECT_NEAR(high.y, 200.0f, 0.5f);
        EXPECT_NEAR(high.x - low.x, 200.0f, 0.05f);
        EXPECT_NEAR(high.y - low.y, 100.0f, 0.05f);
        // The camera turning during the drag leaves the outline's orientation alone.
        const glm::mat3 before = gizmo.transform().rotation();
        // The drag is still running here, so the next update has to keep the orientation it
        // started with even though the view has changed.
        scene.lookAt(glm::vec3(-50.0f, 20.0f, 60.0f), glm::vec3(0.0f));
        gizmo.updateRect(scene.eventAtScreen(150.0f, 150.0f));
        const glm::mat3 after = gizmo.transform().rotation();
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(glm::length(before[c] - after[c]), 0.0f, 1e-5f);
    }
    scene.camera().setOrthographic(false);
    scene.lookAt(glm::vec3(30.0f, 80.0f, 60.0f), glm::vec3(0.0f));
    gizmo.reset();
    gizmo.updateRect(scene.eventAtScreen(100.0f, 100.0f));
    // A move that ends where it began must collapse the outline to nothing and not divide by a
    // zero extent.
    gizmo.updateRect(scene.eventAtScreen(100.0f, 100.0f));
    EXPECT_NEAR(gizmo.rectMesh()->mWidth, 0.0f, 1e-5f);
    EXPECT_NEAR(gizmo.rectMesh()->mHeight, 0.0f, 1e-5f);
}

TEST_F(RectangleSelectionGizmoTest, DrawsWithTheWorldOriginBehindTheCamera)
{
    // The eye at z = 100 looks towards z = 200, so the origin lies 100 units behind it. The start
    // point must still be finite and in view.
    scene.lookAt(glm::vec3(0.0f, 0.0f, 100.0f), glm::vec3(0.0f, 0.0f, 200.0f));
    gizmo.updateRect(scene.eventAtScreen(400.0f, 300.0f));
    gizmo.updateRect(scene.eventAtScreen(600.0f, 500.0f));
    const glm::vec3 start = gizmo.startPoint();
    EXPECT_TRUE(std::isfinite(start.x) && std::isfinite(start.y) && std::isfinite(start.z));
    EXPECT_GT(gizmo.rectMesh()->mWidth, 0.0f);
    const auto [low, high] = projectedCorners();
    EXPECT_NEAR(low.x, 400.0f, 0.05f);
    EXPECT_NEAR(high.y, 500.0f, 0.05f);
}

} // namespace
} // namespace tarn::app
