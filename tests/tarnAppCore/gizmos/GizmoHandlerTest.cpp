/*
 * Takes a GizmoHandler through its life against a scene without a window: construction loads the
 * meshes and the texture, setApplication hands the scene to the shared gizmos, and
 * addToGraphicsLayer puts them in the layer. The gizmos are fetched from AssetManager rather than
 * from the handler, so the checks reach the shared instances both while the handler lives and
 * after it is destroyed. Failed checks show up as log lines, which the test counts.
 */
#include <gtest/gtest.h>

#include "core/LogCapture.h"
#include "render/scene/AssetManager.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/gizmos/GeneralTransformGizmo.h"
#include "tarnAppCore/gizmos/GizmoAssetNames.h"
#include "tarnAppCore/gizmos/GizmoHandler.h"
#include "tarnAppCore/gizmos/GizmoTestScene.h"
#include "tarnAppCore/gizmos/PivotBox.h"
#include "tarnAppCore/gizmos/PlaneGizmo.h"
#include "tarnAppCore/gizmos/RectangleSelectionGizmo.h"

namespace tarn::app {
namespace {

TEST(GizmoHandlerTest, LoadsTheGeneratedAssetsAndRegistersTheSharedGizmos)
{
    test::LogCapture log;
    // Declared outside the handler's block, so that the layer is still there to be asked once the
    // handler is gone.
    test::GizmoTestScene scene;
    {
        GizmoHandler handler;
        EXPECT_EQ(log.count("Could not load all assets"), 0);
        // Every handle mesh has faces with normals and texture coordinates; the images have pixels.
        for (const char* name : {gizmoAssets::arrowMesh, gizmoAssets::arrowCapsuleMesh, gizmoAssets::rotationArcMesh,
                                 gizmoAssets::scalePlaneMesh, gizmoAssets::centerMesh}) {
            SCOPED_TRACE(name);
            const auto mesh = AssetManager::get<_3d::GraphMesh<float>>(name);
            ASSERT_GT(mesh->graph()->n_faces(), 0u);
            EXPECT_TRUE(mesh->graph()->has_vertex_normals());
            EXPECT_TRUE(mesh->info().texcrds);
        }
        EXPECT_GT(AssetManager::get<_3d::Image>(gizmoAssets::gizmoTexture)->width(), 0u);

        handler.setApplication(scene);
        GeneralTransformGizmo* transform = AssetManager::get<GeneralTransformGizmo>().get();
        EXPECT_EQ(transform->application(), &scene);
        EXPECT_EQ(AssetManager::get<RectangleSelectionGizmo>()->application(), &scene);
        EXPECT_EQ(AssetManager::get<PivotBox>()->application(), &scene);
        EXPECT_EQ(AssetManager::get<PlaneGizmo>()->application(), &scene);
        handler.addToGraphicsLayer(&scene.layer());
        EXPECT_TRUE(scene.layer().has(transform));
        EXPECT_TRUE(scene.layer().has(AssetManager::get<PivotBox>().get()));
        EXPECT_FALSE(transform->visible());
    }
    // Gone with the handler: out of the layer, without the scene.
    EXPECT_FALSE(scene.layer().has(AssetManager::get<GeneralTransformGizmo>().get()));
    EXPECT_EQ(AssetManager::get<PlaneGizmo>()->application(), nullptr);
    // Handing a gizmo its scene twice would log this text, even though the pointers checked above
    // would look right.
    EXPECT_EQ(log.count("meant to be called once"), 0);

    // A null layer costs one logged check and is not stored; execution goes on, so the getter can
    // be read afterwards.
    GizmoHandler second;
    second.addToGraphicsLayer(nullptr);
    EXPECT_EQ(log.count("Assertion failed [graphicsLayer] : "), 1);
    EXPECT_EQ(second.graphicsLayer(), nullptr);
}

} // namespace
} // namespace tarn::app
