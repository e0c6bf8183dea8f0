#include <gtest/gtest.h>

#include <memory>

#include <glm/geometric.hpp>

#include "app/AppTestSupport.h"
#include "app/SceneViewStandIn.h"
#include "core/Any.h"
#include "render/scene/Model.h"
#include "render/scene/gizmos/ViewCube.h"
#include "render/scene/meshes/PlaneMesh.h"
#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/RenderTechnique.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"

namespace tarn::app {
namespace {

// Needs a scene whose setup has made the grid model. The cast is to a reference, so a first block
// of another type throws std::bad_cast and fails the test rather than giving a null to check.
const _3d::PlanePassParams& gridParams(const SceneHandler& scene)
{
    const auto& blocks = scene.gridModel()->technique()->params().passParams();
    return dynamic_cast<const _3d::PlanePassParams&>(*blocks.front());
}

// A scene handler set up on a graphics layer of its own, over a project tree.
class SceneHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::testApplication();
        scene = std::make_unique<SceneHandler>(view, keyboard);
        scene->setupScene(services.projectHandler(), view.sceneLayer());
    }
    // The handler goes while the layer, keyboard and services it was given still exist. A test
    // that has already reset it is fine, as resetting an empty pointer does nothing.
    void TearDown() override { scene.reset(); }

    test::SceneViewStandIn view{true, QSize(800, 600)};
    KeyboardHandler keyboard;
    ApplicationServices services;
    std::unique_ptr<SceneHandler> scene;
};

TEST_F(SceneHandlerTest, RegistersTheSceneAndResetsTheCamera)
{
    _3d::GraphicsLayer& layer = *view.sceneLayer();
    EXPECT_TRUE(layer.has(&services.projectHandler()));
    // ASSERT_NE leaves the test at a null model, so the dereferences further down are not reached
    // without one.
    for (const _3d::Model<float>* model : {scene->gridModel(), scene->environmentModel(), scene->projectionColorModel()}) {
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(layer.has(model));
    }
    ASSERT_NE(scene->viewCube(), nullptr);
    EXPECT_TRUE(layer.has(scene->viewCube()));
    EXPECT_TRUE(layer.has(&scene->viewCube()->rotationAnimation()));
    EXPECT_EQ(scene->viewCube()->transform().translation(), glm::vec3(0.0f, 0.0f, 6020.0f));
    EXPECT_TRUE(layer.has(&scene->cameraHandler().camera())) << "the camera handler is subscribed";
    const _3d::ZoomableCamera<float>& camera = scene->cameraHandler().camera();
    EXPECT_EQ(camera.position(), glm::vec3(0.0f, 125.0f, 250.0f));
    // Compared by distance because normalising rounds: from (0, 125, 250) the expected direction
    // is about (0, -0.447, -0.894).
    EXPECT_LT(glm::distance(camera.forward(), glm::normalize(-camera.position())), 1e-5f) << "looking at the origin";
    // The projected colouring starts with its shadow-volume pass off; the background takes no image.
    EXPECT_FALSE(scene->projectionColorModel()->technique()->passes().front().second);
    EXPECT_FALSE(scene->environmentModel()->texture(0));
    EXPECT_NE(dynamic_cast<const _3d::PlaneMesh<float>*>(scene->gridModel()->mesh().get()), nullptr);
}

TEST_F(SceneHandlerTest, ShowsTheGridOnTheDesignPageOnlyAndKeepsItsGridSize)
{
    scene->showGrid(false);
    EXPECT_TRUE(scene->gridModel()->visible()) << "the plane stays without lines";
    EXPECT_FLOAT_EQ(gridParams(*scene).gridSize(), 0.0f);
    // Activation switches visibility and axis, while the line spacing belongs to showGrid; the
    // size of 0 set above must therefore survive the round through the three projects.
    scene->onProjectActivated(&services.prepareProject());
    EXPECT_FALSE(scene->gridModel()->visible());
    EXPECT_FALSE(gridParams(*scene).axis());
    scene->onProjectActivated(&services.gcodeProject());
    EXPECT_FALSE(scene->gridModel()->visible());
    scene->onProjectActivated(&services.designProject());
    EXPECT_TRUE(scene->gridModel()->visible());
    EXPECT_TRUE(gridParams(*scene).axis());
    EXPECT_FLOAT_EQ(gridParams(*scene).gridSize(), 0.0f) << "the last showGrid holds";
    scene->showGrid(true);
    EXPECT_FLOAT_EQ(gridParams(*scene).gridSize(), 100.0f);
}

TEST_F(SceneHandlerTest, LeavesTheLayerWhenDestroyed)
{
    _3d::GraphicsLayer& layer = *view.sceneLayer();
    // The addresses are taken while the handler can still be asked for them. After the reset they
    // serve as keys for has() and must not be dereferenced.
    const _3d::ZoomableCamera<float>* camera = &scene->cameraHandler().camera();
    const _3d::Model<float>* grid = scene->gridModel();
    scene.reset();
    EXPECT_FALSE(layer.has(camera));
    EXPECT_FALSE(layer.has(grid));
    EXPECT_TRUE(layer.has(&services.projectHandler())) << "the project tree is not the scene handler's";
}

TEST(SceneHandlerWithoutLayer, BuildsNothingAndLogsTheFailedCheck)
{
    test::testApplication();
    // Created ahead of setupScene, so that the line logged there is counted.
    test::AllLinesLog log;
    test::SceneViewStandIn view(false, QSize(640, 480));
    KeyboardHandler keyboard;
    ApplicationServices services;
    SceneHandler scene(view, keyboard);
    scene.setupScene(services.projectHandler(), nullptr);
    EXPECT_EQ(log.count("Assertion failed [graphicsLayer] : GraphicsLayer must be present"), 1);
    EXPECT_EQ(scene.gridModel(), nullptr);
    EXPECT_EQ(scene.viewCube(), nullptr);
    // With no grid model to act on, both calls have to return quietly; getting past them is the
    // check.
    scene.onProjectActivated(&services.prepareProject());
    scene.showGrid(true);
}

} // namespace
} // namespace tarn::app
