/*
 * Checks that the brush handler writes the pointer's position and the radius into the drawing
 * parameters of the model under the pointer, and resets them once the brush leaves. The fixture
 * raises the layer's pick signals with hand-made events, and drawnBrush reads the result back from
 * the model's pass parameters, so no picking or drawing takes place.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/AppTestSupport.h"
#include "app/SceneViewStandIn.h"
#include "core/Any.h"
#include "render/scene/PickResult.h"
#include "render/scene/techniques/RenderTechnique.h"
#include "tarnAppCore/handlers/BrushHandler.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {
namespace {

// The brush the model's model pass draws: position (x, y, z, w) and radius.
std::pair<glm::vec4, float> drawnBrush(const _3d::Model<float>& model)
{
    // Reads the first pass's parameters; the handler must store a vec4 and a float for the typed
    // reads below to match.
    Any position;
    Any radius;
    model.technique()->params().passParams().front()->get("BrushPosition", position);
    model.technique()->params().passParams().front()->get("BrushRadius", radius);
    return {position.get<glm::vec4>(), radius.get<float>()};
}

const std::pair<glm::vec4, float> cleared{glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f};

class BrushHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { test::testApplication(); }
    // A null model stands for the pointer over empty space. The flag picks the signal as well as
    // the behavior, so both routes into the handler are covered.
    void move(_3d::Model<float>* model, glm::vec3 at, bool dragging)
    {
        _3d::PickEvent<float> event;
        event.behavior = dragging ? _3d::MouseBehavior::Move : _3d::MouseBehavior::HoverMove;
        event.result.model = model;
        event.result.position = at;
        _3d::PickHandler<float>& handler = view.sceneLayer()->pickHandler();
        (dragging ? handler.mouseMove : handler.mouseHoverMove)(event);
    }

    test::SceneViewStandIn view{true, QSize(800, 600)};
    // The handler asks for the layer through this callback, so view is declared first and outlives
    // it. The models below are destroyed before the handler, which must let go of them.
    BrushHandler brush{[this] { return view.sceneLayer(); }};
    std::unique_ptr<ProjectObject> first = std::make_unique<ProjectObject>();
    std::unique_ptr<ProjectObject> second = std::make_unique<ProjectObject>();
};

TEST_F(BrushHandlerTest, TheBrushFollowsThePointerFromModelToModel)
{
    brush.setRadius(3.0f);
    EXPECT_EQ(brush.brushedModel(), nullptr) << "a radius alone brushes nothing";
    brush.activate();
    move(first.get(), {1.0f, 2.0f, 3.0f}, false);
    EXPECT_EQ(drawnBrush(*first), std::make_pair(glm::vec4(1.0f, 2.0f, 3.0f, 1.0f), 3.0f));
    move(second.get(), {4.0f, 5.0f, 6.0f}, true);
    EXPECT_EQ(drawnBrush(*first), cleared) << "the first is cleared when the pointer moves on";
    EXPECT_EQ(drawnBrush(*second), std::make_pair(glm::vec4(4.0f, 5.0f, 6.0f, 1.0f), 3.0f)) << "also with a button held";
    brush.setRadius(5.0f);
    EXPECT_EQ(drawnBrush(*second).second, 5.0f) << "a new radius shows at once";
    move(nullptr, {}, false);
    EXPECT_EQ(drawnBrush(*second), cleared);
    EXPECT_EQ(brush.brushedModel(), nullptr);
    move(first.get(), {0.0f, 1.0f, 0.0f}, false);
    brush.deactivate();
    EXPECT_EQ(drawnBrush(*first), cleared);
    move(second.get(), {1.0f, 1.0f, 1.0f}, false);
    EXPECT_EQ(drawnBrush(*second), cleared) << "inactive: the pointer brushes nothing";
}

TEST_F(BrushHandlerTest, ABrushedModelThatGoesEndsTheBrush)
{
    brush.activate();
    move(first.get(), {1.0f, 1.0f, 1.0f}, false);
    // The handler must drop its pointer when the model is destroyed, or the radius change and
    // deactivation below would reach freed memory.
    first.reset();
    EXPECT_EQ(brush.brushedModel(), nullptr);
    brush.setRadius(2.0f);
    brush.deactivate();
    // Without a graphics layer deactivating still clears the brushed model.
    BrushHandler layerless{[] { return static_cast<_3d::GraphicsLayer*>(nullptr); }};
    layerless.activate();
    EXPECT_FALSE(layerless.active());
    _3d::PickEvent<float> event;
    event.result.model = second.get();
    event.result.position = {2.0f, 2.0f, 2.0f};
    // Called directly, as there is no layer whose pick handler could deliver the event.
    layerless.onMouseMove(event);
    layerless.deactivate();
    EXPECT_EQ(drawnBrush(*second), cleared);
}

} // namespace
} // namespace tarn::app
