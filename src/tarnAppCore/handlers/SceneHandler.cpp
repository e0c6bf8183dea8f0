/*
 * Builds the fixed content of the 3D view and keeps its registration with the graphics layer in
 * step with its lifetime. The constructor creates the camera and gizmo handlers; setupScene later
 * creates the models and the view cube and adds them to the layer. The remaining methods switch
 * visibility, pass parameters or passes on those models and do nothing to them before setup.
 * Destruction unregisters from the layer first and only then deletes.
 */
#include "tarnAppCore/handlers/SceneHandler.h"

#include <memory>

#include "core/Any.h"
#include "core/log.h"
#include "render/scene/AssetManager.h"
#include "render/scene/Model.h"
#include "render/scene/Transform.h"
#include "render/scene/gizmos/ViewCube.h"
#include "render/scene/meshes/PlaneMesh.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "render/scene/techniques/CombinePasses.h"
#include "render/scene/techniques/GeneralTechnique.h"
#include "render/scene/techniques/OverlayPasses.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/gizmos/GizmoHandler.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/project/ProjectHandler.h"

namespace tarn::app {

namespace {

using GridTechnique = _3d::GeneralTechnique<_3d::PlanePass>;
using EnvironmentTechnique = _3d::GeneralTechnique<_3d::EnvironmentPass>;
using ProjectionColorTechnique = _3d::GeneralTechnique<_3d::ShadowVolumeColorPass, _3d::TransparencyCombinePass>;

} // namespace

// Models, view cube and layer stay null until setupScene, while the camera is available from here
// on.
SceneHandler::SceneHandler(SceneView& view, KeyboardHandler& keyboardHandler)
    : mCameraHandler(new CameraHandler(view, keyboardHandler, nullptr)), mGizmoHandler(new GizmoHandler())
{
}

_3d::Camera<float>* SceneHandler::gizmoCamera() const
{
    return &mCameraHandler->camera();
}

// Here, where the layer's class is complete: the pointer's cast needs it.
_3d::GraphicsLayer* SceneHandler::graphicsLayer() const
{
    return mLayer.data();
}

_3d::GraphicsLayer* SceneHandler::gizmoGraphicsLayer() const
{
    return mLayer.data();
}

SceneHandler::~SceneHandler()
{
    // Must come first: the layer holds raw pointers to the objects deleted below. The camera
    // handler goes last, because the view cube was given a pointer to its camera and the gizmo
    // handler reaches it through gizmoCamera.
    leaveGraphicsLayer();
    delete mViewCube;
    mViewCube = nullptr;
    delete mGridModel;
    mGridModel = nullptr;
    delete mEnvironmentModel;
    mEnvironmentModel = nullptr;
    delete mProjectionColorModel;
    mProjectionColorModel = nullptr;
    delete mGizmoHandler;
    mGizmoHandler = nullptr;
    delete mCameraHandler;
    mCameraHandler = nullptr;
}

void SceneHandler::leaveGraphicsLayer()
{
    // The layer is tracked by a QPointer, so one destroyed earlier reads as null and there is
    // nothing to unregister. Clearing the member makes a second call return early.
    _3d::GraphicsLayer* layer = mLayer.data();
    mLayer.clear();
    if (layer == nullptr)
        return;
    if (mViewCube != nullptr) {
        // Undoes the connection made in setupScene; otherwise a later resize would call into a
        // deleted cube.
        layer->resized.disconnect<&_3d::ViewCube<float>::onGraphicsLayerResize>(mViewCube);
        layer->remove(&mViewCube->rotationAnimation());
        // The numbers here and below match those used when adding: 1 for the cube, 0 for the
        // models.
        layer->remove(mViewCube, 1);
    }
    for (_3d::Model<float>* model : {mProjectionColorModel, mEnvironmentModel, mGridModel})
        if (model != nullptr)
            layer->remove(model, 0);
}

void SceneHandler::setupScene(ProjectHandler& projectHandler, _3d::GraphicsLayer* layer)
{
    if (layer == nullptr) {
        log::error("Assertion failed [graphicsLayer] : GraphicsLayer must be present");
        return;
    }
    // The grid model doubles as the marker that setup has run; a second run would overwrite the
    // owning pointers and leak the first models.
    if (mGridModel != nullptr) {
        log::error("Assertion failed [mGridModel == nullptr] : The scene is set up once");
        return;
    }

    auto gridMesh = std::make_shared<_3d::PlaneMesh<float>>(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f),
                                                             0.0f, GridPlaneSize, GridPlaneCells);
    mGridModel = new _3d::Model<float>(gridMesh, nullptr);
    mGridModel->setTechnique(std::make_shared<GridTechnique>());

    // The background is the environment pass's own gradient: it takes no image.
    mEnvironmentModel = new _3d::Model<float>(std::make_shared<_3d::FullscreenQuadMesh<float>>(), nullptr);
    mEnvironmentModel->setTechnique(std::make_shared<EnvironmentTechnique>());

    // Drawn with the shared technique, with no texture set of its own; the shadow-volume colouring
    // stays off until a tool asks for it.
    std::shared_ptr<ProjectionColorTechnique> projectionColor = AssetManager::get<ProjectionColorTechnique>();
    mProjectionColorModel = new _3d::Model<float>(AssetManager::get<_3d::FullscreenQuadMesh<float>>(), nullptr);
    mProjectionColorModel->setTechnique(projectionColor);
    projectionColor->setPassEnabled<_3d::ShadowVolumeColorPass>(false);

    mViewCube = new _3d::ViewCube<float>(&mCameraHandler->camera());
    // The transform is taken as a copy, changed and set back, so the cube keeps its rotation and
    // scale.
    _3d::Transform<float> placed = mViewCube->transform();
    placed.setTranslation(glm::vec3(0.0f, 0.0f, CameraHandler::ViewCubeDepth));
    mViewCube->setTransform(placed);

    // Stored before the gizmo handler receives this scene, so that gizmoGraphicsLayer already
    // answers with the new layer.
    mLayer = layer;
    mGizmoHandler->setApplication(*this);
    // Has to precede every add, including the gizmos' own registration further down, or it would
    // drop them again.
    layer->clear();
    layer->add(&projectHandler, 0);
    layer->add(mGridModel, 0);
    layer->add(mEnvironmentModel, 0);
    layer->add(mProjectionColorModel, 0);

    mCameraHandler->subscribe();

    layer->add(mViewCube, 1);
    layer->add(&mViewCube->rotationAnimation());
    layer->resized.connect<&_3d::ViewCube<float>::onGraphicsLayerResize>(mViewCube);

    mGizmoHandler->addToGraphicsLayer(layer);
    mCameraHandler->reset();
}

void SceneHandler::onProjectActivated(const ProjectBase* project)
{
    // The camera handler hears of every activation, also of a null project or one before setup;
    // the grid then stays as it was.
    mCameraHandler->onProjectActivated(project);
    if (project == nullptr || mGridModel == nullptr)
        return;
    // Type 0 is the design project; any other type hides the grid.
    const bool design = project->projectType() == 0;
    mGridModel->setVisible(design);
    if (const std::shared_ptr<_3d::RenderTechnique>& technique = mGridModel->technique())
        technique->set<_3d::PlanePass>("Axis", Any(design ? 1 : 0));
}

void SceneHandler::showGrid(bool show)
{
    if (mGridModel == nullptr)
        return;
    // Spacing 0 stands for no lines. Visibility is separate: switching the lines on does not
    // reveal a grid that onProjectActivated has hidden.
    if (const std::shared_ptr<_3d::RenderTechnique>& technique = mGridModel->technique())
        technique->set<_3d::PlanePass>("GridSize", Any(show ? GridLineSpacing : 0.0f));
}

void SceneHandler::enableProjectionColorPass(bool enable)
{
    if (mProjectionColorModel == nullptr)
        return;
    // The model hands out the base technique, so the cast recovers the type that owns the pass;
    // with a different technique nothing happens.
    if (auto technique = std::dynamic_pointer_cast<ProjectionColorTechnique>(mProjectionColorModel->technique()))
        technique->setPassEnabled<_3d::ShadowVolumeColorPass>(enable);
}

} // namespace tarn::app
