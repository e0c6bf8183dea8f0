/*
 * Exercises the PivotBox, a grid of points over a bounding box of which one is selected as the
 * pivot. Each test activates the box, feeds it bounds through updatePivotBox, and then sends
 * clicks to a point's own pick handler or hover moves to the layer's. The checks cover which
 * points show, their size on screen, the signals sent, and the return to an idle state on
 * deactivate. The scene's camera takes part as well, since point sizes follow its distance.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "core/LogCapture.h"
#include "tarnAppCore/gizmos/GizmoTestScene.h"
#include "tarnAppCore/gizmos/PivotBox.h"

namespace tarn::app {
namespace {

class PivotBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.setApplication(&scene);
        box.mSelectedPivotChanged.connect([this](const PivotBox&) { ++selections; });
        // The bounds measure 20 x 10 x 4 and are centred on the origin, so the centre point is
        // expected at zero.
        bounds.min = glm::vec3(-10.0f, -5.0f, -2.0f);
        bounds.max = glm::vec3(10.0f, 5.0f, 2.0f);
    }

    int visiblePoints() const
    {
        int shown = 0;
        for (int i = 0; i < PivotBox::PivotCount; ++i)
            shown += box.pivot(i)->visible() ? 1 : 0;
        return shown;
    }

    // Declared before the box: its points signal again as it goes.
    int signalled = 0;
    test::GizmoTestScene scene;
    PivotBox box;
    AABBox3T<float> bounds;
    int selections = 0;
};

TEST_F(PivotBoxTest, ActivationShowsTheHighlightedCentreAndClicksSelectPoints)
{
    box.activate();
    box.updatePivotBox(bounds);
    EXPECT_TRUE(box.visible());
    EXPECT_EQ(visiblePoints(), 1);
    EXPECT_TRUE(box.pivot(13)->visible());
    EXPECT_EQ(PivotBox::pivotColor(*box.pivot(13)), PivotBox::PivotHighlightColor);
    EXPECT_EQ(box.selectedPivotIndex(), glm::ivec3(1, 1, 1));
    EXPECT_EQ(box.absolutePivotTransform().translation(), glm::vec3(0.0f));
    // Discards whatever activation signalled, so that the counts below belong to the clicks alone.
    selections = 0;

    auto click = scene.eventAt(bounds.min, box.pivot(0));
    box.pivot(0)->pickHandler().mouseClick(click);
    EXPECT_EQ(selections, 1);
    // The click selects a point yet stays unaccepted, which leaves it open to other handlers.
    EXPECT_FALSE(click.accepted);
    EXPECT_EQ(box.selectedPivot(), 0);
    EXPECT_EQ(box.pivotTransform().translation(), bounds.min);
    EXPECT_EQ(box.pivotTransform().scaling(), glm::vec3(1.0f));
    EXPECT_EQ(PivotBox::pivotColor(*box.pivot(13)), PivotBox::PivotColor);
    // Clicking the point that is already selected signals once more.
    box.pivot(0)->pickHandler().mouseClick(click);
    EXPECT_EQ(selections, 2);

    box.deactivate();
    EXPECT_EQ(box.selectedPivot(), 13);
    EXPECT_FALSE(box.visible());
    // While the box is inactive, show has no effect; only activation brings it up.
    box.show();
    EXPECT_FALSE(box.visible());
}

TEST_F(PivotBoxTest, HoverGrowsPointsNearTheCursorAndFarViewShowsTheSelectionOnly)
{
    box.activate();
    // From z = 100 the two opposite corners project about 139 pixels apart across and 69 down,
    // roughly 155 in all. That exceeds the reach of 100 pixels around the cursor.
    box.updatePivotBox(bounds);
    // The corner at the box's maximum, exactly under the cursor: full size and highlighted.
    _3d::Model<float>* corner = box.pivot(26);
    auto hover = scene.eventAt(bounds.max, corner);
    scene.layer().pickHandler().mouseHoverMove(hover);
    EXPECT_TRUE(corner->visible());
    // The length of one matrix column gives the scale, because a rotation does not change it.
    const float full = glm::length(corner->transform().rotationAndScale()[0]);
    const float scale = box.getUIScaleFactorFor(bounds.max) * PivotBox::PointScale;
    EXPECT_NEAR(full, scale, scale * 1e-3f);
    EXPECT_EQ(PivotBox::pivotColor(*corner), PivotBox::PivotHighlightColor);
    // The opposite corner lies farther than a tenth of the 1000 pixel side from the cursor.
    EXPECT_FALSE(box.pivot(0)->visible());

    scene.layer().pickHandler().mouseLeave();
    EXPECT_EQ(visiblePoints(), 1);

    // At 2000 units the box is only about 7 pixels wide, so hovering no longer brings up single
    // points, not even the one under the cursor.
    scene.lookAt(glm::vec3(0.0f, 0.0f, 2000.0f), glm::vec3(0.0f));
    auto far = scene.eventAt(bounds.max, corner);
    scene.layer().pickHandler().mouseHoverMove(far);
    EXPECT_EQ(visiblePoints(), 1);
    EXPECT_TRUE(box.pivot(13)->visible());
}

// The selected point keeps its size on screen where the box goes and where the camera goes, and
// each new size is signalled, so that the view draws and picks it at once.
TEST_F(PivotBoxTest, TheSelectedPointKeepsItsSizeOnScreenWhereverTheBoxOrTheCameraGoes)
{
    box.activate();
    box.updatePivotBox(bounds);
    _3d::Model<float>* centre = box.pivot(PivotBox::CenterPivot);
    centre->absoluteTransformChanged.connect([this](_3d::Model<float>*) { ++signalled; });
    const auto size = [&] { return glm::length(centre->transform().rotationAndScale()[0]); };
    // Evaluated anew on each call, so after a lookAt the same expression gives the size for the
    // new camera.
    const auto expected = [&](glm::vec3 at) { return box.getUIScaleFactorFor(at) * PivotBox::PointScale; };

    AABBox3T<float> moved = bounds;
    // Moves the centre from depth 100 to depth 400, which makes the expected size four times as
    // large.
    const glm::vec3 away(0.0f, 0.0f, -300.0f);
    moved.min += away;
    moved.max += away;
    box.updatePivotBox(moved);
    EXPECT_NEAR(size(), expected(away), expected(away) * 1e-4f) << "the box moved away from the camera";
    EXPECT_LT(expected(glm::vec3(0.0f)), expected(away));
    EXPECT_GT(signalled, 0);

    signalled = 0;
    // No updatePivotBox follows: the active box has to notice the camera by itself. The depth is
    // now 1200, three times the last one.
    scene.lookAt(glm::vec3(0.0f, 0.0f, 900.0f), glm::vec3(0.0f));
    EXPECT_NEAR(size(), expected(away), expected(away) * 1e-4f) << "the camera moved back";
    EXPECT_GT(signalled, 0);

    box.deactivate();
    // Reset after deactivate, since going idle may itself move the point and signal.
    signalled = 0;
    scene.lookAt(glm::vec3(0.0f, 0.0f, 400.0f), glm::vec3(0.0f));
    EXPECT_EQ(signalled, 0) << "an idle box follows no camera";
}

TEST_F(PivotBoxTest, BoxesThatAreEmptyHideItAndFlatOnesStayFinite)
{
    box.activate();
    box.updatePivotBox(AABBox3T<float>());
    EXPECT_FALSE(box.visible());
    AABBox3T<float> flat = bounds;
    // With no extent in z, points 12 and 14 coincide: neighbouring indices around the centre
    // differ only in z.
    flat.min.z = flat.max.z = 1.0f;
    box.updatePivotBox(flat);
    EXPECT_TRUE(box.visible());
    EXPECT_EQ(box.pivot(12)->transform().translation(), box.pivot(14)->transform().translation());
    // The box scaled flat by its tool: the selected point keeps finite values.
    glm::mat3 squashed(1.0f);
    // A zero third column makes the matrix singular, so undoing the box's scale by plain division
    // would put infinities into the point.
    squashed[2] = glm::vec3(0.0f);
    box.transform().setRotationAndScale(squashed);
    const glm::mat3& point = box.pivot(13)->transform().rotationAndScale();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_TRUE(std::isfinite(point[c][r]));
}

TEST_F(PivotBoxTest, ActivatingTwiceOrDeactivatingIdleIsAFailedCheck)
{
    test::LogCapture log;
    box.deactivate();
    EXPECT_EQ(log.count("Assertion failed [mActive] : "), 1);
    box.activate();
    box.activate();
    EXPECT_EQ(log.count("Assertion failed [!mActive] : "), 1);
    // The refused second activation must not connect the hover handler again, or each move would
    // be handled twice and one connection would outlive deactivate.
    EXPECT_EQ(scene.layer().pickHandler().mouseHoverMove.size(), 1u);
    box.deactivate();
    EXPECT_EQ(scene.layer().pickHandler().mouseHoverMove.size(), 0u);
}

} // namespace
} // namespace tarn::app
