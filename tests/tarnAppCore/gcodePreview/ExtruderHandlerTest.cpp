/*
 * Each test changes one input, such as the extruder position, the camera, the viewport or the
 * active head, and reads the outcome from the panel model or the handler. Camera, viewport and
 * head changes are made on those objects themselves with no call to the handler afterwards, so the
 * checks also prove that the handler follows them on its own.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "render/scene/cameras/Viewport.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/gcodePreview/GCodeExtruderHandler.h"
#include "tarnAppCore/gcodePreview/GCodeExtruderModel.h"

// The head in the view at the preview position: where its panel is put on the screen, when it
// hides, and which colour it takes.
namespace tarn::app {
namespace {

class ExtruderHandler : public ::testing::Test {
protected:
    ExtruderHandler() : viewport(0.0f, 0.0f, 800.0f, 600.0f), model(owner), handler(model, scene)
    {
        camera.setViewport(&viewport);
        // From z = 100 the camera looks down at the plane z = 0 with y up, so points near the
        // origin lie in front of it.
        camera.setPosition({0.0f, 0.0f, 100.0f});
        camera.look({0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
        handler.setCamera(&camera);
        handler.setVisible(true);
        model.setShow(true);
    }
    ~ExtruderHandler() override { handler.setCamera(nullptr); }

    // The declaration order matters: the model is built from the owner, and the handler from the
    // model and the scene.
    QObject owner;
    _3d::Model<float> scene;
    _3d::Viewport<float> viewport;
    _3d::Camera<float> camera;
    GCodeExtruderModel model;
    GCodeExtruderHandler handler;
};

TEST_F(ExtruderHandler, ThePanelFollowsTheProjectedPointAndHidesBehindTheCamera)
{
    const glm::vec3 point(10.0f, 5.0f, 0.0f);
    handler.onExtruderPositionChanged(point);
    EXPECT_EQ(handler.extruderModel().transform().translation(), point);
    EXPECT_EQ(handler.extruderModel().parent(), &scene);
    ASSERT_TRUE(model.visible());
    const glm::vec3 projected = camera.project(point, camera.viewportRect().vector());
    EXPECT_NEAR(model.position().x(), projected.x, 1e-3);
    // The projection counts y from the bottom edge and the panel from the top, hence 600 minus y.
    EXPECT_NEAR(model.position().y(), 600.0 - projected.y, 1e-3) << "window rows from the top";
    EXPECT_LT(model.position().x(), 800.0);
    EXPECT_LT(model.position().y(), 300.0) << "above the middle: y up in the scene";

    // The camera turned away: the point lies behind it.
    camera.look({0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_FALSE(model.visible());
    camera.look({0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_TRUE(model.visible());

    // A viewport without size projects nothing: hidden, never a NaN place.
    viewport.setRect(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(model.visible());
    EXPECT_TRUE(std::isfinite(model.position().x()) && std::isfinite(model.position().y()));
    viewport.setRect(0.0f, 0.0f, 800.0f, 600.0f);
    EXPECT_TRUE(model.visible());

    // No longer wanted: the camera is not followed.
    handler.setVisible(false);
    EXPECT_FALSE(model.visible());
    const QPointF before = model.position();
    // Moving the camera by 5 in x would shift the projected point, so an unchanged position shows
    // that a hidden panel is not updated.
    camera.setPosition({5.0f, 0.0f, 100.0f});
    EXPECT_EQ(model.position(), before);
}

TEST_F(ExtruderHandler, TheHeadTakesItsFilamentColour)
{
    EXPECT_EQ(handler.color(), GCodeExtruderHandler::defaultColor);
    slicer::FdmPrinter<float> printer(2);
    printer.heads[0].filament.color = {1.0f, 0.0f, 0.0f};
    printer.heads[1].filament.color = {0.0f, 0.0f, 1.0f};
    handler.setPrinter(printer);
    // The printer has two heads, so index 7 has no filament: it is still reported as 7, while the
    // expected colour remains the blue of head 1. The 0.3 is not among the values set on the
    // filaments.
    const struct {
        int head;
        glm::vec4 color;
    } cases[] = {{0, {1.0f, 0.0f, 0.0f, 0.3f}}, {1, {0.0f, 0.0f, 1.0f, 0.3f}}, {7, {0.0f, 0.0f, 1.0f, 0.3f}}};
    for (const auto& c : cases) {
        model.setActHeadIndex(c.head);
        EXPECT_EQ(handler.headIndex(), c.head);
        EXPECT_EQ(handler.color(), c.color) << "head " << c.head;
    }
    // Red becomes the last colour here, so clear() can be seen to move the head back to the origin
    // without touching its colour.
    model.setActHeadIndex(0);
    handler.onExtruderPositionChanged({3.0f, 4.0f, 5.0f});
    handler.clear();
    EXPECT_EQ(handler.extruderModel().transform().translation(), glm::vec3(0.0f));
    EXPECT_EQ(handler.color(), (glm::vec4{1.0f, 0.0f, 0.0f, 0.3f})) << "the last colour stays";
}

TEST_F(ExtruderHandler, TheModelSwitchHidesTheHeadWhileThePanelShows)
{
    handler.onExtruderPositionChanged({1.0f, 1.0f, 1.0f});
    EXPECT_TRUE(handler.extruderModel().visible());
    handler.setShowExtruderModel(false);
    EXPECT_FALSE(handler.extruderModel().visible());
    EXPECT_TRUE(model.visible());
    // Showing the handler again must not override the model switch, which is still off.
    handler.setVisible(true);
    EXPECT_FALSE(handler.extruderModel().visible());
}

} // namespace
} // namespace tarn::app
