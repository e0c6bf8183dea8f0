/*
 * Loads the gizmo images and meshes and ties the four gizmo instances held by the asset manager to
 * one scene and one graphics layer. Destruction runs in a fixed order: the gizmos stop listening,
 * leave the layer and forget the scene, and the assets go last. A failed load is logged and the
 * handler is still constructed.
 */
#include "tarnAppCore/gizmos/GizmoHandler.h"

#include <exception>

#include "core/Assert.h"
#include "core/log.h"
#include "mesh/io/AssetLoader.h"
#include "render/scene/AssetManager.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/gizmos/GeneralTransformGizmo.h"
#include "tarnAppCore/gizmos/GizmoAssetNames.h"
#include "tarnAppCore/gizmos/PivotBox.h"
#include "tarnAppCore/gizmos/PlaneGizmo.h"
#include "tarnAppCore/gizmos/RectangleSelectionGizmo.h"

namespace tarn::app {

namespace {

template <typename Asset>
bool loadKind(const char* kind)
{
    // A standard exception from the loader becomes a false result here, so a failure in one list
    // does not keep the other from loading.
    try {
        return AssetLoader::loadAllAssetsByCategory<Asset>(gizmoAssets::category, kind);
    } catch (const std::exception& error) {
        log::error("Could not load the assets of the category \"{}\" ({}): {}", gizmoAssets::category, kind,
                   error.what());
        return false;
    }
}

// The shared gizmos in their fixed order.
template <typename F>
void forEachShared(F&& f)
{
    f(static_cast<_3d::Model<float>&>(*AssetManager::get<GeneralTransformGizmo>()));
    f(static_cast<_3d::Model<float>&>(*AssetManager::get<RectangleSelectionGizmo>()));
    f(static_cast<_3d::Model<float>&>(*AssetManager::get<PivotBox>()));
    f(static_cast<_3d::Model<float>&>(*AssetManager::get<PlaneGizmo>()));
}

} // namespace

GizmoHandler::GizmoHandler()
{
    loadAssets();
}

GizmoHandler::~GizmoHandler()
{
    // Whatever a tool left on: the gizmos stop listening to the camera and the layer here, while
    // both still exist.
    AssetManager::get<GeneralTransformGizmo>()->hide();
    AssetManager::get<PlaneGizmo>()->hide();
    AssetManager::get<RectangleSelectionGizmo>()->reset();
    // deactivate() checks that the box is active, hence the test. It also reselects the centre
    // pivot, which reads the scene's camera, so it has to run before detachApplication() below.
    if (AssetManager::get<PivotBox>()->isActive())
        AssetManager::get<PivotBox>()->deactivate();
    if (_3d::GraphicsLayer* layer = mGraphicsLayer.data())
        forEachShared([layer](_3d::Model<float>& gizmo) { layer->remove(&gizmo, 0); });
    mGraphicsLayer.clear();
    // The instances outlive this handler, and GizmoBase::setApplication checks that no scene is
    // stored yet; forgetting it here lets a later handler pass that check.
    forEachShared([](_3d::Model<float>& gizmo) { static_cast<GizmoBase&>(gizmo).detachApplication(); });
    unloadAssets();
}

void GizmoHandler::loadAssets()
{
    // Both results are taken before the test: with the calls inside the ||, failed images would
    // skip the meshes.
    const bool images = loadKind<_3d::Image>(gizmoAssets::imagesKind);
    const bool meshes = loadKind<_3d::GraphMesh<float>>(gizmoAssets::meshesKind);
    if (!images || !meshes)
        log::error("Could not load all assets of {}", gizmoAssets::category);
}

void GizmoHandler::unloadAssets()
{
    AssetLoader::unloadAllAssetsByCategory<_3d::Image>(gizmoAssets::category, gizmoAssets::imagesKind);
    AssetLoader::unloadAllAssetsByCategory<_3d::GraphMesh<float>>(gizmoAssets::category, gizmoAssets::meshesKind);
}

void GizmoHandler::setApplication(GizmoScene& scene)
{
    AssetManager::get<GeneralTransformGizmo>()->setApplication(&scene);
    AssetManager::get<RectangleSelectionGizmo>()->setApplication(&scene);
    AssetManager::get<PivotBox>()->setApplication(&scene);
    AssetManager::get<PlaneGizmo>()->setApplication(&scene);
}

void GizmoHandler::addToGraphicsLayer(_3d::GraphicsLayer* graphicsLayer)
{
    if (!TARN_ASSERT(graphicsLayer, ""))
        return;
    mGraphicsLayer = graphicsLayer;
    forEachShared([graphicsLayer](_3d::Model<float>& gizmo) { graphicsLayer->add(&gizmo, 0); });
}

} // namespace tarn::app
