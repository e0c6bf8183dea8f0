/*
 * Turns mouse, wheel and key input of the 3D layer into orbit, pan and zoom of one camera, and
 * lays out the main and view cube viewports. subscribe() hooks cameras and signals to the layer; a
 * press chooses rotating or panning, and later moves feed their deltas to mCameraControl until the
 * release. Wheel and zoom keys first find a pivot and then meet in zoomAt(). Viewport rectangles
 * count y from the layer's bottom, while the free view and cube rectangles count from the top, so
 * fit() and setViewcubeViewport() convert between them.
 */
#include "tarnAppCore/handlers/CameraHandler.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/log.h"
#include "render/scene/Model.h"
#include "render/scene/PickResult.h"
#include "render/scene/ecs/CameraSystem.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/RenderSystemBase.h"
#include "render/scene/techniques/RenderTechnique.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/handlers/FreeViewRect.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/handlers/PanelBesidePoint.h"
#include "tarnAppCore/handlers/SceneView.h"
#include "tarnAppCore/project/ProjectBase.h"

namespace tarn::app {

namespace {

using _3d::CameraControlMode;
using _3d::PickEvent;

constexpr int KeyPlus = 43;
constexpr int KeyMinus = 45;

bool finiteVector(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Whether a wheel hit on the model may serve as zoom pivot: not when the model is drawn as part of
// the heads-up display (the view cube) before any pick pass.
bool usableWheelHit(const _3d::Model<float>* model)
{
    if (model == nullptr)
        return false;
    const std::shared_ptr<_3d::RenderTechnique>& technique = model->technique();
    if (!technique)
        return true;
    // The first HUD or Pick pass in the list decides, whether enabled or not: HUD before Pick
    // gives false, Pick before HUD gives true, and a model with neither stays usable.
    for (const auto& [pass, enabled] : technique->passes()) {
        if (!pass)
            continue;
        if (pass->passType() == _3d::PassType::HUD)
            return false;
        if (pass->passType() == _3d::PassType::Pick)
            return true;
    }
    return true;
}

// Only the direction of the wheel counts, so a delta of 360 zooms as far as one of 120; zero
// leaves the zoom factor at 1.
float wheelSign(int delta)
{
    return delta > 0 ? 1.0f : (delta < 0 ? -1.0f : 0.0f);
}

// The rectangles of a list from QML; anything else is left out.
std::vector<QRectF> rectsOf(const QVariantList& list)
{
    std::vector<QRectF> rects;
    for (const QVariant& rect : list)
        if (rect.canConvert<QRectF>())
            rects.push_back(rect.toRectF());
    return rects;
}

} // namespace

CameraHandler::CameraHandler(SceneView& view, KeyboardHandler& keyboardHandler, QObject* parent)
    : QObject(parent),
      mView(view),
      mKeyboardHandler(keyboardHandler),
      mCameraBounds(glm::vec3(0.0f), CameraBoundsRadius),
      mCameraControl(&mCamera)
{
    mMainViewport.setOrder(0);
    mMainViewport.setPickEmptySpace(true);
    mViewCubeViewport.setOrder(_3d::viewCubeViewportOrder);
    mViewCubeViewport.setPickEmptySpace(false);
    const QRectF screen = mView.sceneRect();
    mMainViewport.setRect(0.0f, 0.0f, float(screen.width()), float(screen.height()));
    mViewCubeViewport.setRect(0.0f, 0.0f, float(screen.width()), float(screen.height()));

    mViewCubeCamera.setObservedCamera(&mCamera);
    mViewCubeCamera.connect();
    mCamera.setViewport(&mMainViewport);
    mViewCubeCamera.setViewport(&mViewCubeViewport);
    const glm::vec3 cubeCentre(0.0f, 0.0f, ViewCubeDepth);
    mViewCubeCamera.setPosition(glm::vec3(0.0f, 0.0f, ViewCubeCameraDepth));
    mViewCubeCamera.look(cubeCentre - mViewCubeCamera.position(), glm::vec3(0.0f, 1.0f, 0.0f));
    mViewCubeCamera.setOrbitCenter(cubeCentre);
    // Called once by hand so that the cube starts out with the main camera's rotation instead of
    // waiting for its first change. The cube camera's position and orbit centre are set before
    // this.
    mViewCubeCamera.onObservedCameraRotationChanged(&mCamera);

    // Without a layer the first call keeps the full scene size and the second does nothing. With a
    // layer the main viewport has zero size until a real size is passed in.
    resizeMainViewport(0.0f, 0.0f);
    resizeViewCubeViewport(0.0f, 0.0f);
    mCamera.translationChanged.connect<&_3d::CameraBounds::onCameraTranslationChanged>(&mCameraBounds);
}

CameraHandler::~CameraHandler()
{
    // The layer and the signals hold pointers to this object and its members, so all of them are
    // released here, before the members are destroyed. Disconnecting the world plane watcher is
    // done whether or not it was connected.
    unsubscribe();
    mCamera.translationChanged.disconnect<&CameraHandler::onCameraTranslationChanged>(this);
    mCamera.translationChanged.disconnect<&_3d::CameraBounds::onCameraTranslationChanged>(&mCameraBounds);
    mCamera.setViewport(nullptr);
    mViewCubeCamera.setViewport(nullptr);
}

void CameraHandler::subscribe()
{
    _3d::GraphicsLayer* layer = mView.sceneLayer();
    if (layer == nullptr || layer == mSubscribedLayer)
        return;
    // Another layer may still hold the cameras and slots, so they come off it first. The early
    // return above keeps one layer from being hooked twice, which would handle each event twice.
    unsubscribe();
    mSubscribedLayer = layer;
    layer->add(&mCamera, 0);
    layer->add(&mViewCubeCamera, 1);
    layer->add(&mCameraControl.animation());
    _3d::PickHandler<float>& handler = layer->cameraPickHandler();
    handler.mousePress.connect<&CameraHandler::onGraphicsLayerMousePress>(this);
    handler.mouseRelease.connect<&CameraHandler::onGraphicsLayerMouseRelease>(this);
    handler.mouseMove.connect<&CameraHandler::onGraphicsLayerMouseMove>(this);
    handler.mouseWheel.connect<&CameraHandler::onGraphicsLayerMouseWheel>(this);
    // A lambda cannot be named again when disconnecting, so the connection handles are collected
    // for unsubscribe().
    mLayerConnections << connect(layer, &_3d::GraphicsLayer::keyPress, this, &CameraHandler::onGraphicsLayerKeyPress)
                      << connect(layer, &_3d::GraphicsLayer::hoverEnter, this,
                                 [this](QHoverEvent*) { mView.setSceneCursor(QCursor(Qt::ArrowCursor)); })
                      << connect(layer, &_3d::GraphicsLayer::hoverLeave, this,
                                 [this](QHoverEvent*) { mView.setSceneCursor(QCursor(Qt::ArrowCursor)); });
}

void CameraHandler::unsubscribe()
{
    for (const QMetaObject::Connection& connection : mLayerConnections)
        disconnect(connection);
    mLayerConnections.clear();
    _3d::GraphicsLayer* layer = mSubscribedLayer.data();
    mSubscribedLayer.clear();
    // With no layer left there is nothing to take the pick slots, cameras and animation from; the
    // Qt connections were already dropped above.
    if (layer == nullptr)
        return;
    _3d::PickHandler<float>& handler = layer->cameraPickHandler();
    handler.mousePress.disconnect<&CameraHandler::onGraphicsLayerMousePress>(this);
    handler.mouseRelease.disconnect<&CameraHandler::onGraphicsLayerMouseRelease>(this);
    handler.mouseMove.disconnect<&CameraHandler::onGraphicsLayerMouseMove>(this);
    handler.mouseWheel.disconnect<&CameraHandler::onGraphicsLayerMouseWheel>(this);
    layer->remove(&mCameraControl.animation());
    layer->remove(&mViewCubeCamera, 1);
    layer->remove(&mCamera, 0);
}

void CameraHandler::reset()
{
    mCameraControl.reset();
    // Cleared without a signal. If the camera is still at or below the plane, the next watched
    // move reports it as a change again.
    mCameraUnderWorldPlane = false;
}

void CameraHandler::onCameraControlModeChanged(const QVariant& value)
{
    // Text holding a number, such as "2", converts as well; only values toInt() cannot read are
    // turned away.
    bool ok = false;
    const int mode = value.toInt(&ok);
    if (!ok) {
        log::error("The camera control mode {} is no number; the camera control stays as it was",
                   value.toString().toStdString());
        return;
    }
    applyCameraControlMode(static_cast<CameraControlMode>(mode));
}

void CameraHandler::applyCameraControlMode(CameraControlMode mode)
{
    mCameraControl.setMode(mode);
}

void CameraHandler::fit(const BSphere3T<float>& sphere)
{
    // Set before either way of fitting, so that the sphere's centre is the zoom pivot until a
    // wheel or key zoom chooses another.
    mCameraControl.setZoomPivot(sphere.center);
    const _3d::ViewportRect& rect = mMainViewport.rect();
    // Written as a negation so that a size that is not a number also takes this branch, which fits
    // to the window instead of the viewport.
    if (!(rect.width > 0.0f && rect.height > 0.0f)) {
        const QSize window = mView.sceneWindowSize();
        mCameraControl.fit(sphere.center, 2.0f * sphere.radius, float(window.width()), float(window.height()));
        return;
    }
    // The free part in the main viewport's own pixels, from its top left (the viewport's y counts
    // from the layer's bottom).
    const _3d::GraphicsLayer* layer = mView.sceneLayer();
    // Flips y for the next line: in a layer 800 high, a viewport with y 50 and height 600 has its
    // top at 800 - 650 = 150. Without a layer the viewport's own upper edge serves as the height,
    // which puts the top at 0.
    const float layerHeight = layer != nullptr ? float(layer->height()) : rect.y + rect.height;
    const QRectF viewport(rect.x, layerHeight - (rect.y + rect.height), rect.width, rect.height);
    // No free rectangle means the whole viewport is free. If the two do not overlap, the
    // intersection is empty and the frame keeps its default values.
    const QRectF free = mFreeViewRect.isEmpty() ? viewport : viewport.intersected(mFreeViewRect);
    _3d::CameraControl<float>::Frame frame;
    if (!free.isEmpty())
        frame = {float(free.x() - viewport.x()), float(free.y() - viewport.y()), float(free.width()),
                 float(free.height())};
    mCameraControl.fitIntoFrame(sphere.center, 2.0f * sphere.radius, rect.width, rect.height, frame);
}

glm::mat4 CameraHandler::viewProjection() const
{
    _3d::ProjectionComponent projection;
    projection.fieldOfView = mCamera.fieldOfView();
    projection.nearPlane = mCamera.nearPlane();
    projection.farPlane = mCamera.farPlane();
    projection.orthographic = mCamera.orthographic();
    _3d::TransformComponent transform;
    transform.rotation = glm::mat3_cast(mCamera.rotation());
    transform.translation = mCamera.position();
    const _3d::ViewportRect& rect = mMainViewport.rect();
    const _3d::RenderViewport viewport{rect.x, rect.y, rect.width, rect.height, 0.0f, 1.0f};
    const glm::mat4 projectionMatrix = _3d::CameraSystem::composeProjectionMatrix(&projection, viewport);
    // A zero matrix tells callers that there is no usable projection; mouseRay() tests for it
    // before computing a ray.
    if (_3d::CameraSystem::isDegenerate(projectionMatrix))
        return glm::mat4(0.0f);
    return projectionMatrix * _3d::CameraSystem::composeViewMatrix(&transform);
}

CameraHandler::Ray CameraHandler::mouseRay(const Vec2& point) const
{
    Ray ray;
    // The fallback is set first: the view axis from the camera's position. It is replaced further
    // down only when both parts of the computed ray are finite.
    ray.origin = mCamera.position();
    ray.direction = mCamera.forward();
    const glm::mat4 matrix = viewProjection();
    // A view of no size (or a camera of no projection) sees along its axis only.
    if (_3d::CameraSystem::isDegenerate(matrix) || !std::isfinite(point.x) || !std::isfinite(point.y))
        return ray;
    const _3d::ViewportRect& rect = mMainViewport.rect();
    const _3d::RenderViewport viewport{rect.x, rect.y, rect.width, rect.height, 0.0f, 1.0f};
    const _3d::WorldRay world = _3d::RenderSystemBase::computeWorldRay(matrix, viewport, point);
    if (finiteVector(world.origin) && finiteVector(world.direction)) {
        ray.origin = world.origin;
        ray.direction = world.direction;
    }
    return ray;
}

CameraHandler::Vec2 CameraHandler::screenPointFlipY(const Vec2& point) const
{
    // Turns a y from the top into one from the bottom and back: with a height of 600, 50 becomes
    // 550 and 550 becomes 50. x is unchanged.
    return {point.x, mMainViewport.height() - point.y};
}

void CameraHandler::onProjectActivated(const ProjectBase* project)
{
    // Without a project the watching stays as the last project left it.
    if (project == nullptr)
        return;
    const bool watch = project->projectType() == 1 || project->projectType() == 2;
    // Keeps two watching projects in a row from connecting the slot twice.
    if (watch == mWatchingWorldPlane)
        return;
    mWatchingWorldPlane = watch;
    if (watch) {
        mCamera.translationChanged.connect<&CameraHandler::onCameraTranslationChanged>(this);
        // The camera may already be below the plane, so its state is reported now and not only
        // after its next move.
        reportUnderWorldPlane();
    } else {
        mCamera.translationChanged.disconnect<&CameraHandler::onCameraTranslationChanged>(this);
    }
}

void CameraHandler::onCameraTranslationChanged(_3d::Camera<float>*)
{
    reportUnderWorldPlane();
}

void CameraHandler::reportUnderWorldPlane()
{
    // A camera exactly on the plane, at y = 0, counts as under it. The signal goes out only when
    // the side changes, not for every move.
    const bool under = mCamera.position().y <= 0.0f;
    if (under == mCameraUnderWorldPlane)
        return;
    mCameraUnderWorldPlane = under;
    cameraUnderWorldPlaneChanged(under);
}

bool CameraHandler::perspectiveProjection() const
{
    return !mCamera.orthographic();
}

void CameraHandler::setPerspectiveProjection(bool on)
{
    if (on == perspectiveProjection())
        return;
    // setProjection() takes the opposite flag, true for orthographic. The signal then carries the
    // value read back from the camera.
    mCameraControl.setProjection(!on);
    Q_EMIT perspectiveProjectionChanged(perspectiveProjection());
}

void CameraHandler::onFOVChanged(int wheelDelta)
{
    // One ordinary wheel notch is 120, so a delta of 240 asks for two steps and -120 for one step
    // back. Unlike the zoom in onGraphicsLayerMouseWheel(), the size of the delta matters here.
    if (mCameraControl.dollyZoomFOV(float(wheelDelta) / 120.0f * WheelZoomStep))
        Q_EMIT perspectiveProjectionChanged(perspectiveProjection());
}

void CameraHandler::setViewportRect(_3d::Viewport<float>& viewport, float x, float y, float width, float height)
{
    // All four at once: one change, never a mix of the old and new sizes.
    viewport.setRect(x, y, width, height);
}

void CameraHandler::setMainViewport(QRect rect)
{
    setViewportRect(mMainViewport, float(rect.x()), float(rect.y()), float(std::max(0, rect.width())),
                    float(std::max(0, rect.height())));
}

void CameraHandler::setFreeViewRect(QRectF rect)
{
    // A rectangle without area or with a value that is not finite becomes the empty one, which
    // fit() reads as the whole viewport being free.
    const QRectF free = rect.isValid() && finiteRect(rect) ? rect : QRectF();
    if (free == mFreeViewRect)
        return;
    mFreeViewRect = free;
    Q_EMIT freeViewRectChanged();
}

void CameraHandler::setFreeViewRectBeside(QRectF area, QRectF covered, qreal gap)
{
    // If the covered part or the gap is not finite, nothing is taken off and the whole area is
    // passed on; a negative gap counts as 0.
    const bool finite = finiteRect(covered) && std::isfinite(gap);
    setFreeViewRect(finite ? freeRectBeside(area, covered, std::max<qreal>(0, gap)) : area);
}

void CameraHandler::setFreeViewRectBesidePanels(QRectF area, const QVariantList& covered, qreal gap, QSizeF keep)
{
    setFreeViewRect(freeRectKeeping(area, rectsOf(covered), gap, keep));
}

QRectF CameraHandler::placePanelBeside(QPointF point, QSizeF size, QRectF room, const QVariantList& panels,
                                       QRectF keepClear, qreal nearest, qreal gap) const
{
    return placePanelBesidePoint(point, size, room, rectsOf(panels), keepClear, nearest, gap);
}

void CameraHandler::resizeMainViewport(float width, float height)
{
    const QRectF screen = mView.sceneRect();
    // The full scene size holds only while there is no layer; with one, the given size replaces it
    // below, rounded down to whole pixels and never negative.
    mMainViewport.setRect(0.0f, 0.0f, float(screen.width()), float(screen.height()));
    if (mView.sceneLayer() == nullptr)
        return;
    mMainViewport.setOrder(0);
    setViewportRect(mMainViewport, 0.0f, 0.0f, std::floor(std::max(0.0f, width)), std::floor(std::max(0.0f, height)));
}

void CameraHandler::resizeViewCubeViewport(float width, float height)
{
    if (mView.sceneLayer() == nullptr)
        return;
    // A rectangle given earlier to setViewcubeViewport() wins over the computed corner and is
    // placed anew in the resized layer. QRect's right edge is left + width - 1, so an empty
    // rectangle fails this test and a single pixel passes.
    if (mViewCubeRect.right() >= mViewCubeRect.left() && mViewCubeRect.bottom() >= mViewCubeRect.top()) {
        setViewcubeViewport(mViewCubeRect);
        return;
    }
    // The cube takes the fraction f of each side, in the corner where x and y are largest, which
    // is the upper right. With f = 0.25 and 1000 by 600 this gives x 750, y 450, width 250 and
    // height 150.
    const float f = ViewCubeSideFraction * mViewCubeSizeFactor;
    width = std::max(0.0f, width);
    height = std::max(0.0f, height);
    mViewCubeViewport.setOrder(_3d::viewCubeViewportOrder);
    setViewportRect(mViewCubeViewport, std::floor((1.0f - f) * width), std::floor((1.0f - f) * height),
                    std::floor(f * width), std::floor(f * height));
}

void CameraHandler::setViewcubeViewport(QRect rect)
{
    const _3d::GraphicsLayer* layer = mView.sceneLayer();
    if (layer == nullptr)
        return;
    // Kept as given, before any clamping, so that a later resize starts from the wanted place and
    // not from one squeezed into a smaller layer.
    mViewCubeRect = rect;
    const float layerWidth = float(std::max(0.0, layer->width()));
    const float layerHeight = float(std::max(0.0, layer->height()));
    const float rectWidth = float(std::max(0, rect.width()));
    const float rectHeight = float(std::max(0, rect.height()));
    // The rectangle is first pushed back inside the layer and then cut if it is too large. In a
    // layer 1000 wide, a left of 950 with width 100 moves to 900, while a width of 1200 starts at
    // 0 and is cut to 1000.
    const float top = std::max(0.0f, std::min(layerHeight - rectHeight, float(rect.top())));
    const float left = std::max(0.0f, std::min(layerWidth - rectWidth, float(rect.left())));
    const float visibleHeight = std::max(0.0f, std::min(layerHeight - top, rectHeight));
    const float visibleWidth = std::max(0.0f, std::min(layerWidth - left, rectWidth));
    mViewCubeViewport.setOrder(_3d::viewCubeViewportOrder);
    // The lower edge measured from the top becomes y from the bottom: height 800, top 20 and
    // visible height 100 give y = 680.
    setViewportRect(mViewCubeViewport, left, std::floor(layerHeight - (top + visibleHeight)), std::floor(visibleWidth),
                    std::floor(visibleHeight));
}

void CameraHandler::setViewcubePosition(QPoint pos)
{
    // The point names the corner with the largest x and y, limited to the window: in a window 1000
    // wide, x 1100 with a cube 200 wide gives 800. The place is not stored in mViewCubeRect, so
    // the next resize of the cube viewport overrides it.
    const QSize window = mView.sceneWindowSize();
    const _3d::ViewportRect& now = mViewCubeViewport.rect();
    const float x = std::floor(float(std::min(window.width(), pos.x())) - now.width);
    const float y = std::floor(float(std::min(window.height(), pos.y())) - now.height);
    setViewportRect(mViewCubeViewport, x, y, now.width, now.height);
}

void CameraHandler::onGraphicsLayerMousePress(PickEvent<float>& event)
{
    if (event.accepted || event.cameraBlock)
        return;
    // Button 1 rotates and any other button pans, so exactly one of the two flags is set after a
    // press taken here.
    mRotating = event.button == 1;
    mPanning = !mRotating;
    // The first move is measured from the press point; an older position would make the camera
    // jump.
    mLastMousePosition = Vec2(event.x, event.y);
}

void CameraHandler::onGraphicsLayerMouseRelease(PickEvent<float>& event)
{
    if (event.accepted || event.cameraBlock)
        return;
    mRotating = false;
    mPanning = false;
}

void CameraHandler::onGraphicsLayerMouseMove(PickEvent<float>& event)
{
    if (event.accepted || event.cameraBlock)
        return;
    const Vec2 position(event.x, event.y);
    const Vec2 delta = position - mLastMousePosition;
    if (mRotating) {
        // Read anew on each move, so pressing or releasing Ctrl during a drag changes the pivot at
        // once. It has to be set before orbit() uses it.
        mCameraControl.setPivotIsCamera(mKeyboardHandler.isHeld(Qt::ControlModifier));
        mCameraControl.orbit(delta);
    } else if (mPanning) {
        mCameraControl.translate(delta);
    }
    mLastMousePosition = position;
}

// Finds where the ray meets the plane through the world origin that faces the camera. From (0, 0,
// 10) looking along (0, 0, -1), both dot products give t = 10 and the pivot is the origin. The
// direction should have length 1, since t is taken as a distance.
glm::vec3 CameraHandler::pivotOnViewPlane(const glm::vec3& origin, const glm::vec3& direction) const
{
    const glm::vec3 normal = mCamera.forward();
    const float denominator = glm::dot(normal, direction);
    float t = denominator != 0.0f ? -glm::dot(normal, origin) / denominator : 0.0f;
    if (!std::isfinite(t))
        t = 0.0f;
    // A plane behind the ray, a parallel ray or an unusable t all end here, so the pivot stays at
    // least this far in front of the ray's origin.
    t = std::max(t, NearestPivotDistance);
    return origin + t * direction;
}

void CameraHandler::zoomAt(const glm::vec3& pivot, float factor)
{
    // A pivot that is not finite is dropped and the former one kept; the zoom itself still
    // happens.
    if (finiteVector(pivot))
        mCameraControl.setZoomPivot(pivot);
    mCameraControl.zoom(factor);
}

void CameraHandler::onGraphicsLayerMouseWheel(PickEvent<float>& event)
{
    if (event.accepted)
        return;
    const _3d::PickResult<float>& result = event.result;
    glm::vec3 pivot;
    // The surface under the pointer is the first choice, so that the zoom goes towards what the
    // user points at. Otherwise the pick ray is followed to the view plane.
    if (result.hit && usableWheelHit(result.model) && finiteVector(result.position)) {
        pivot = result.position;
    } else {
        glm::vec3 direction = result.rayDirection;
        const float length = glm::length(direction);
        // Brought to length 1 for pivotOnViewPlane(); a zero or infinite direction gives way to
        // the camera's own.
        direction = length > 0.0f && std::isfinite(length) ? direction / length : mCamera.forward();
        glm::vec3 origin = result.rayOrigin;
        if (!finiteVector(origin))
            origin = mCamera.position();
        pivot = pivotOnViewPlane(origin, direction);
    }
    zoomAt(pivot, 1.0f + wheelSign(event.wheelDelta) * WheelZoomStep);
}

void CameraHandler::onGraphicsLayerKeyPress(QKeyEvent* event)
{
    if (event == nullptr)
        return;
    // Plus and minus zoom only from the keypad; on the main keys they do nothing here. The arrow
    // and page keys pan in either case.
    const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
    switch (event->key()) {
    // Works like a mouse pan of mKeyPanStep towards larger x; the right arrow uses the opposite
    // sign.
    case Qt::Key_Left: mCameraControl.translate(Vec2(mKeyPanStep, 0.0f)); break;
    case Qt::Key_Right: mCameraControl.translate(Vec2(-mKeyPanStep, 0.0f)); break;
    case Qt::Key_Up:
    case Qt::Key_PageUp: mCameraControl.translate(Vec2(0.0f, -mKeyPanStep)); break;
    case Qt::Key_Down:
    case Qt::Key_PageDown: mCameraControl.translate(Vec2(0.0f, mKeyPanStep)); break;
    case KeyPlus:
        if (keypad)
            onKeyMoveForward();
        break;
    case KeyMinus:
        if (keypad)
            onKeyMoveBackward();
        break;
    default: break;
    }
}

void CameraHandler::onKeyMoveForward()
{
    zoomAt(pivotOnViewPlane(mCamera.position(), mCamera.forward()), mKeyZoomFactor);
}

void CameraHandler::onKeyMoveBackward()
{
    // The reciprocal undoes one forward step: with a factor of 1.25 the steps are 1.25 and 0.8,
    // whose product is 1.
    zoomAt(pivotOnViewPlane(mCamera.position(), mCamera.forward()), 1.0f / mKeyZoomFactor);
}

} // namespace tarn::app
