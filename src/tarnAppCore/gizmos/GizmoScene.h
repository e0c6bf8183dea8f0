#pragma once

namespace tarn::_3d {
class GraphicsLayer;
template <typename T>
class Camera;
} // namespace tarn::_3d

namespace tarn::app {

// What the gizmos need of the program: the scene camera they keep their screen size for and the
// graphics layer they draw in and capture the mouse through. The scene handler provides it; tests
// give a camera and a layer of their own.
class GizmoScene {
public:
    virtual ~GizmoScene() = default;

    virtual _3d::Camera<float>* gizmoCamera() const = 0;
    virtual _3d::GraphicsLayer* gizmoGraphicsLayer() const = 0;
};

} // namespace tarn::app
