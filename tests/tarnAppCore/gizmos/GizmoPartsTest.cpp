/*
 * Checks the two building blocks of the gizmos: the highlight colour of a GizmoPart and the scene
 * link and screen-size factor of a GizmoBase. Colours are read back from the part's technique, so
 * the tests see what the highlight wrote there and not just the part's flag. The base tests use a
 * scene whose camera stands at z = 100 and looks at the origin.
 */
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "core/Any.h"
#include "core/LogCapture.h"
#include "render/scene/techniques/OverlayPasses.h"
#include "tarnAppCore/gizmos/GizmoBase.h"
#include "tarnAppCore/gizmos/GizmoTechniques.h"
#include "tarnAppCore/gizmos/GizmoTestScene.h"

namespace tarn::app {
namespace {

// The colour goes in twice: into the technique's pass, where colorOf reads it, and into the part
// as the base that it returns to when the highlight ends.
GizmoPart* coloured(const glm::vec4& color, bool highlightable)
{
    auto* part = new GizmoPart();
    auto technique = std::make_shared<GizmoTechnique>();
    technique->set<_3d::GizmoPass>("Color", Any(color));
    part->setTechnique(technique);
    part->setBaseColor(color);
    part->setHighlightable(highlightable);
    return part;
}

glm::vec4 colorOf(const GizmoPart& part)
{
    return GizmoPart::gizmoColor(part.technique().get());
}

TEST(GizmoPartTest, HighlightAddsSevenTenthsUnclampedAndCascadesThroughHighlightableParts)
{
    // Each channel gains 0.7, alpha included: 0.9 becomes 1.6 and 1.0 becomes 1.7, with no cut at
    // 1.
    const glm::vec4 base(0.2f, 0.3f, 0.9f, 1.0f);
    std::unique_ptr<GizmoPart> root(coloured(base, true));
    GizmoPart* child = coloured(glm::vec4(1, 0, 0, 1), true);
    child->setParent(root.get());
    int changes = 0;
    root->technique()->changed.connect([&changes](_3d::RenderTechnique*) { ++changes; });

    root->setHighlighted(true);
    const glm::vec4 lit = colorOf(*root);
    EXPECT_NEAR(lit.x, 0.9f, 1e-6f);
    EXPECT_NEAR(lit.y, 1.0f, 1e-6f);
    EXPECT_NEAR(lit.z, 1.6f, 1e-6f);
    EXPECT_NEAR(lit.w, 1.7f, 1e-6f);
    EXPECT_TRUE(child->highlighted());
    // Repeating the same state must not signal again, so the count stays at 1. It is read before
    // the highlight is taken off.
    root->setHighlighted(true);
    EXPECT_EQ(changes, 1);
    root->setHighlighted(false);
    // Exact equality holds because the base colour is put back; subtracting 0.7 again could leave
    // a rounding error.
    EXPECT_EQ(colorOf(*root), base);
    EXPECT_EQ(colorOf(*child), glm::vec4(1, 0, 0, 1));

    // A part that is not highlightable keeps its colour and its children's.
    std::unique_ptr<GizmoPart> dull(coloured(base, false));
    GizmoPart* below = coloured(base, true);
    below->setParent(dull.get());
    dull->setHighlighted(true);
    EXPECT_EQ(colorOf(*dull), base);
    EXPECT_FALSE(below->highlighted());
}

TEST(GizmoBaseTest, ScaleFactorDependsOnViewDepthOnly)
{
    test::GizmoTestScene scene;
    GizmoBase gizmo;
    EXPECT_FALSE(gizmo.visible());
    gizmo.setApplication(&scene);
    // With the eye at z = 100 the depth is 100 and the factor about 20 x 115.47 / 800 = 2.887.
    // Moving within the plane z = 0 leaves the depth, and so the factor, unchanged.
    const float centre = gizmo.getUIScaleFactorFor(glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(gizmo.getUIScaleFactorFor(glm::vec3(30.0f, -12.0f, 0.0f)), centre);
    // Twice the view depth (the eye is at z = 100): twice the factor.
    EXPECT_NEAR(gizmo.getUIScaleFactorFor(glm::vec3(5.0f, 0.0f, -100.0f)) / centre, 2.0f, 1e-4f);
    // One unit covers 20 pixels: 800 pixels show 2 tan(30 degrees) x 100 world units.
    EXPECT_NEAR(centre, 20.0f * 2.0f * 100.0f * std::tan(0.5235988f) / 800.0f, 1e-3f);
    scene.camera().setOrthographic(true);
    // An orthographic view has no foreshortening, so a depth of 400 gives the same factor as a
    // depth of 100.
    EXPECT_FLOAT_EQ(gizmo.getUIScaleFactorFor(glm::vec3(0.0f, 0.0f, -300.0f)), gizmo.getUIScaleFactorFor(glm::vec3(0.0f)));
}

TEST(GizmoBaseTest, ASecondSceneIsAFailedCheckAndTakesItsPlace)
{
    test::LogCapture log;
    test::GizmoTestScene first;
    test::GizmoTestScene second;
    GizmoBase gizmo;
    EXPECT_EQ(gizmo.camera(), nullptr);
    EXPECT_EQ(log.count("Assertion failed [mApplication] : "), 1);
    gizmo.setApplication(&first);
    // The check only logs: the second scene still replaces the first, as the camera read below
    // shows.
    gizmo.setApplication(&second);
    EXPECT_EQ(log.count("Assertion failed [mApplication == nullptr && \"setApplication is meant to be called once!\"] : "), 1);
    EXPECT_EQ(gizmo.camera(), &second.camera());
    gizmo.setApplication(nullptr);
    EXPECT_EQ(log.count("Assertion failed [mApplication && \"setApplication called with nullptr!\"] : "), 1);
}

} // namespace
} // namespace tarn::app
