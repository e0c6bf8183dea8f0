#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QVariant>
#include <QVariantList>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "core/Signal.h"
#include "mesh/BSphere3.h"
#include "mesh/Line3.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/cameras/CameraBounds.h"
#include "render/scene/cameras/CameraControl.h"
#include "render/scene/cameras/Viewport.h"

class QHoverEvent;
class QKeyEvent;

namespace tarn::_3d {
class GraphicsLayer;
template <typename T>
struct PickEvent;
} // namespace tarn::_3d

namespace tarn::app {

class KeyboardHandler;
class ProjectBase;
class SceneView;

// The two cameras of the 3D view and the navigation with them. The scene camera, under a camera
// control, shows the project in the main viewport (world 0); the view-cube camera turns and
// switches projection with it and shows the view cube in its own corner viewport (world 1). Mouse,
// wheel and key input that no model took turns into orbit, pan and zoom; the user interface sets
// the viewports, the projection and the field of view. It also maps screen points to world rays,
// fits the view to a sphere and reports when the scene camera goes below the world plane on the
// prepare and G-code pages. GUI thread.
class CameraHandler : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool perspectiveProjection READ perspectiveProjection WRITE setPerspectiveProjection NOTIFY
                   perspectiveProjectionChanged)
    // Where a fit frames what the view shows: panels that float over the view keep out of its middle.
    Q_PROPERTY(QRectF freeViewRect READ freeViewRect NOTIFY freeViewRectChanged)

public:
    using Vec2 = glm::vec2;
    using Ray = Line3T<float, false>;

    // Zoom per wheel step and per keypad key, the arrow keys' pan in screen units, the radius of
    // the region the camera stays in, the nearest wheel pivot in front of the camera.
    static constexpr float WheelZoomStep = 0.1f;
    static constexpr float KeyZoomFactor = 1.1f;
    static constexpr float KeyPanStep = 10.0f;
    static constexpr float CameraBoundsRadius = 5000.0f;
    static constexpr float NearestPivotDistance = 50.0f;
    static constexpr float ViewCubeSideFraction = 0.15f;
    // Where the view cube stands in its own world, and its camera.
    static constexpr float ViewCubeDepth = 6020.0f;
    static constexpr float ViewCubeCameraDepth = 6050.0f;

    CameraHandler(SceneView& view, KeyboardHandler& keyboardHandler, QObject* parent = nullptr);
    // Leaves the graphics layer it subscribed to.
    ~CameraHandler() override;

    // With the scene camera's position y at or below 0 (only reported on the prepare and G-code
    // pages).
    Signal<void(bool)> cameraUnderWorldPlaneChanged;

    _3d::ZoomableCamera<float>& camera() { return mCamera; }
    const _3d::ZoomableCamera<float>& camera() const { return mCamera; }
    _3d::OrbitingCamera<float>& viewCubeCamera() { return mViewCubeCamera; }
    _3d::CameraControl<float>& cameraControl() { return mCameraControl; }
    const _3d::Viewport<float>& mainViewport() const { return mMainViewport; }
    const _3d::Viewport<float>& viewCubeViewport() const { return mViewCubeViewport; }
    bool cameraUnderWorldPlane() const { return mCameraUnderWorldPlane; }
    bool rotating() const { return mRotating; }
    bool panning() const { return mPanning; }

    // Adds both cameras and the control's animation to the view's graphics layer and listens to
    // its camera pick handler and its key and hover notices; nothing without a layer.
    void subscribe();
    // The home view, and the under-plane state forgotten (without a report).
    void reset();
    // The camera control mode as the settings store it (0 Direct, 1 Smooth).
    void onCameraControlModeChanged(const QVariant& value);
    void applyCameraControlMode(_3d::CameraControlMode mode);
    // Keeps the view direction and moves the camera so that the sphere fills the part of the main
    // viewport that the bars and panels leave free, centred in it (the whole viewport while that
    // part is unknown or empty).
    void fit(const BSphere3T<float>& sphere);
    // The scene camera's projection times its view matrix in the main viewport, as the renderer
    // builds them; the zero matrix while the viewport or the projection has no size.
    glm::mat4 viewProjection() const;
    // The world ray through a point of the main viewport (y from the bottom).
    Ray mouseRay(const Vec2& point) const;
    // A bottom-up point as a top-down one, in the main viewport.
    Vec2 screenPointFlipY(const Vec2& point) const;
    // The prepare and G-code pages report the camera's crossings of the world plane; the design
    // page does not.
    void onProjectActivated(const ProjectBase* project);

    bool perspectiveProjection() const;
    void setPerspectiveProjection(bool on);

    // The field of view changed by a wheel turn over the projection button (120 per notch).
    Q_INVOKABLE void onFOVChanged(int wheelDelta);
    // The rectangle of the main view in the layer (x, y from the top left).
    Q_INVOKABLE void setMainViewport(QRect rect);
    // The part of the 3D view that no bar or panel covers, in the layer (x, y from the top left):
    // where a fit frames what it shows. An invalid or not finite rectangle is none.
    Q_INVOKABLE void setFreeViewRect(QRectF rect);
    // The free rectangle; empty when none was given.
    QRectF freeViewRect() const { return mFreeViewRect; }
    // The free rectangle is the part of the area beside the covered rectangle (a panel in the
    // view), `gap` away from it (see freeRectBeside).
    Q_INVOKABLE void setFreeViewRectBeside(QRectF area, QRectF covered, qreal gap);
    // The same beside every panel of the list (rectangles; anything else is left out), keeping room
    // beside the framed part for a box of the size `keep` (the head's panel beside the print; see
    // freeRectKeeping) where it is not empty.
    Q_INVOKABLE void setFreeViewRectBesidePanels(QRectF area, const QVariantList& covered, qreal gap,
                                                 QSizeF keep = QSizeF());
    // Where a panel of that size that belongs to the window point stands in the room beside the
    // panels of the list and the outline kept clear (see placePanelBesidePoint); an empty rectangle
    // where it has no room.
    Q_INVOKABLE QRectF placePanelBeside(QPointF point, QSizeF size, QRectF room, const QVariantList& panels,
                                        QRectF keepClear, qreal nearest, qreal gap) const;
    // The view cube's item rectangle in the layer, clamped into the layer.
    Q_INVOKABLE void setViewcubeViewport(QRect rect);
    // Moves the view cube so that its far corner lies at the point.
    Q_INVOKABLE void setViewcubePosition(QPoint pos);

    void resizeMainViewport(float width, float height);
    void resizeViewCubeViewport(float width, float height);

    // The camera pick handler's events (y from the bottom).
    void onGraphicsLayerMousePress(_3d::PickEvent<float>& event);
    void onGraphicsLayerMouseRelease(_3d::PickEvent<float>& event);
    void onGraphicsLayerMouseMove(_3d::PickEvent<float>& event);
    void onGraphicsLayerMouseWheel(_3d::PickEvent<float>& event);
    void onGraphicsLayerKeyPress(QKeyEvent* event);
    void onKeyMoveForward();
    void onKeyMoveBackward();

Q_SIGNALS:
    void perspectiveProjectionChanged(bool v);
    void freeViewRectChanged();

private:
    void unsubscribe();
    // The point where the ray meets the plane through the origin across the view axis, at least
    // the nearest pivot distance along the ray.
    glm::vec3 pivotOnViewPlane(const glm::vec3& origin, const glm::vec3& direction) const;
    void zoomAt(const glm::vec3& pivot, float factor);
    void onCameraTranslationChanged(_3d::Camera<float>* camera);
    void reportUnderWorldPlane();
    void setViewportRect(_3d::Viewport<float>& viewport, float x, float y, float width, float height);

    SceneView& mView;
    KeyboardHandler& mKeyboardHandler;
    _3d::Viewport<float> mMainViewport;
    _3d::Viewport<float> mViewCubeViewport;
    float mViewCubeSizeFactor = 1.0f;
    float mKeyZoomFactor = KeyZoomFactor;
    float mKeyPanStep = KeyPanStep;
    _3d::ZoomableCamera<float> mCamera;
    _3d::CameraBounds mCameraBounds;
    _3d::CameraControl<float> mCameraControl;
    _3d::OrbitingCamera<float> mViewCubeCamera;
    bool mRotating = false;
    bool mPanning = false;
    QRect mViewCubeRect;
    QRectF mFreeViewRect;
    Vec2 mLastMousePosition{0.0f};
    bool mCameraUnderWorldPlane = false;
    bool mWatchingWorldPlane = false;
    QPointer<_3d::GraphicsLayer> mSubscribedLayer;
    QList<QMetaObject::Connection> mLayerConnections;
};

} // namespace tarn::app
