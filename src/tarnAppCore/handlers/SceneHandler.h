#pragma once

#include <QPointer>

#include "tarnAppCore/gizmos/GizmoScene.h"

namespace tarn::_3d {
class GraphicsLayer;
template <typename T>
class Model;
template <typename T>
class ViewCube;
} // namespace tarn::_3d

namespace tarn::app {

class CameraHandler;
class GizmoHandler;
class KeyboardHandler;
class ProjectBase;
class ProjectHandler;
class SceneView;

// The fixed content of the 3D view and the handlers acting on it: the ground grid, the background,
// the full-screen model of projected colouring and the view cube, registered with the graphics
// layer together with the project tree, the camera handler that owns the cameras and the gizmo
// handler with the shared gizmos, to which it is the scene (camera and layer). It shows the grid
// on the design page only. GUI thread.
class SceneHandler : public GizmoScene {
public:
    // The ground plane: 32000 mm a side in 4 cells, with grid lines every 100 mm.
    static constexpr float GridPlaneSize = 32000.0f;
    static constexpr int GridPlaneCells = 4;
    static constexpr float GridLineSpacing = 100.0f;

    SceneHandler(SceneView& view, KeyboardHandler& keyboardHandler);
    // Leaves the graphics layer, then deletes the view cube, the grid, the background, the
    // projected colouring model, the gizmo handler and the camera handler.
    ~SceneHandler() override;
    SceneHandler(const SceneHandler&) = delete;
    SceneHandler& operator=(const SceneHandler&) = delete;

    CameraHandler& cameraHandler() { return *mCameraHandler; }
    const CameraHandler& cameraHandler() const { return *mCameraHandler; }
    GizmoHandler& gizmoHandler() { return *mGizmoHandler; }
    const GizmoHandler& gizmoHandler() const { return *mGizmoHandler; }

    // Builds the scene and registers it with the layer, gives the shared gizmos this scene and
    // registers them, subscribes and resets the camera handler; once. A null layer builds nothing
    // (a failed check).
    void setupScene(ProjectHandler& projectHandler, _3d::GraphicsLayer* layer);
    // The grid is shown on the design page and hidden on the others.
    void onProjectActivated(const ProjectBase* project);
    // Grid lines on (every 100 mm) or off; the plane stays.
    void showGrid(bool show);
    // Switches the colour pass of the projection colour model on or off: it colours what lies inside
    // the stencil that shadow-volume stencil passes (the surface cut's preview) write.
    void enableProjectionColorPass(bool enable);

    _3d::Model<float>* gridModel() const { return mGridModel; }
    _3d::Model<float>* environmentModel() const { return mEnvironmentModel; }
    _3d::Model<float>* projectionColorModel() const { return mProjectionColorModel; }
    _3d::ViewCube<float>* viewCube() const { return mViewCube; }
    _3d::GraphicsLayer* graphicsLayer() const;

    _3d::Camera<float>* gizmoCamera() const override;
    _3d::GraphicsLayer* gizmoGraphicsLayer() const override;

private:
    void leaveGraphicsLayer();

    CameraHandler* mCameraHandler = nullptr;
    GizmoHandler* mGizmoHandler = nullptr;
    _3d::Model<float>* mGridModel = nullptr;
    _3d::Model<float>* mEnvironmentModel = nullptr;
    _3d::Model<float>* mProjectionColorModel = nullptr;
    _3d::ViewCube<float>* mViewCube = nullptr;
    QPointer<_3d::GraphicsLayer> mLayer;
};

} // namespace tarn::app
