#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPointF>
#include <QPointer>
#include <QQuickFramebufferObject>

#include "core/Signal.h"
#include "render/scene/PickHandler.h"
#include "render/scene/cameras/Viewport.h"
#include "render/view/PickEventDispatcher.h"
#include "render/view/SceneTracker.h"
#include "render/view/WindowFrameWatch.h"
#include "render/view/ViewMessages.h"

class QScreen;

namespace tarn::_3d {

class AnimationSystem;
class CameraSystem;
class ECSEngine;
struct ResourceUploadCounts;
class GraphicsLayerLink;
class Entity;

// The 3D view: a Qt Quick item whose picture the render thread draws. On the GUI thread it records
// the scene's changes (SceneTracker), paces frames by the screen's refresh rate and the running
// animations, turns input into pick requests and fires the answers as pick events. The renderer
// (GraphicsRenderer) takes the recorded work over once per frame while Qt Quick blocks this thread.
class GraphicsLayer : public QQuickFramebufferObject {
    Q_OBJECT

public:
    explicit GraphicsLayer(QQuickItem* parent = nullptr);
    ~GraphicsLayer() override;

    Renderer* createRenderer() const override;

    void add(Model<float>* model, std::uint8_t world = 0) { mTracker.add(model, world); }
    void remove(Model<float>* model, std::uint8_t world = 0);
    void add(Camera<float>* camera, std::uint8_t world = 0) { mTracker.add(camera, world); }
    void remove(Camera<float>* camera, std::uint8_t world = 0) { mTracker.remove(camera, world); }
    void add(Animation* animation) { mTracker.add(animation); }
    void remove(Animation* animation) { mTracker.remove(animation); }
    bool has(const Model<float>* model) const { return mTracker.has(model); }
    bool has(const Camera<float>* camera) const { return mTracker.has(camera); }
    bool has(const Animation* animation) const { return mTracker.has(animation); }
    void clear() { mTracker.clear(); }

    // Steps the view's animations; the application calls it once per frame on the GUI thread.
    void doAnimate();

    SceneTracker& tracker() { return mTracker; }
    // Whether changes recorded for the view wait for its next synchronisation; from any thread.
    bool hasChangesToTake() const { return mTracker.hasPendingWork(); }
    // Whether the next frame draws each of these meshes as it is now: the view has taken every
    // recorded change, follows each mesh, and builds none aside (a large mesh's build starts only
    // once the view has taken it). A mesh that is gone no longer counts.
    bool drawsAsTheyAre(const std::vector<std::weak_ptr<Mesh<float>>>& meshes);
    ECSEngine* ecsEngine() const { return mEcsEngine.get(); }
    CameraSystem* cameraSystem() const { return mCameraSystem.get(); }
    // The renderer shares both: Qt Quick may delete it on its thread after the layer is gone.
    std::shared_ptr<ECSEngine> sharedEcsEngine() const { return mEcsEngine; }
    std::shared_ptr<CameraSystem> sharedCameraSystem() const { return mCameraSystem; }
    // What the renderer's resource system has copied to the device so far (shared with it).
    const ResourceUploadCounts& uploadCounts() const { return *mUploadCounts; }
    std::shared_ptr<ResourceUploadCounts> sharedUploadCounts() const { return mUploadCounts; }
    // The renderer's way back to this layer, safe while the layer is being destroyed.
    std::shared_ptr<GraphicsLayerLink> sharedLink() const { return mLink; }
    Viewport<float>& defaultViewport() { return mDefaultViewport; }
    const Viewport<float>& defaultViewport() const { return mDefaultViewport; }

    // Takes (and clears) the size-changed flag; the renderer calls it while this thread waits.
    bool takeSizeChanged();

    void setRenderingPaused(bool paused);
    void forceRenderFrame();
    // The window's next frame keeps the scene's picture as it is, so that what the window's items
    // change now (a tool's panel) shows in a frame of their own; the scene's changes meanwhile are
    // drawn as soon as that frame was swapped. Nothing is held while the window is not exposed.
    void holdSceneUntilWindowFrame();
    bool sceneHeld() const { return mSceneHeld; }
    bool isUpdateNeeded() const;
    // Stops the frame timer and returns once it has stopped.
    void stopTimer();
    // Emits updates(); the renderer calls it (through its link) on the render thread after every frame.
    void requestUpdates() const;

    PickHandler<float>& pickHandler() { return mPickHandler; }
    const PickHandler<float>& pickHandler() const { return mPickHandler; }
    PickHandler<float>& cameraPickHandler() { return mCameraPickHandler; }
    const PickHandler<float>& cameraPickHandler() const { return mCameraPickHandler; }
    void setPickHandler(const PickHandler<float>& handler) { mPickHandler = handler; }
    float mouseMoveThresholdDistance() const { return mDispatcher.moveThreshold(); }
    void setMouseMoveThresholdDistance(float pixels) { mDispatcher.setMoveThreshold(pixels); }
    // The frame timer's current period in milliseconds (0 when it does not run).
    int frameTimerIntervalMs() const { return mTimerIntervalMs; }

    Signal<void(float, float)> resized;
    Signal<void(const GraphicsLayer*, const GraphicsRendererInitializedInfo&)> rendererInitialized;

signals:
    void keyPress(QKeyEvent* e);
    void keyRelease(QKeyEvent* e);
    void hoverEnter(QHoverEvent* e);
    void hoverLeave(QHoverEvent* e);
    void hoverMove(QHoverEvent* e);
    void mouseMove(QMouseEvent* e);
    void mousePress(QMouseEvent* e);
    void mouseRelease(QMouseEvent* e);
    void mouseDoubleClick(QMouseEvent* e);
    void mouseWheel(QWheelEvent* e);
    void resize(QResizeEvent* e);
    void updates();

protected:
    void timerEvent(QTimerEvent* event) override;
    void geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;

private:
    void onWindowChanged(QQuickWindow* window);
    void onScreenChanged(QScreen* screen);
    void onRefreshRateChanged(qreal rate);
    void onUpdates();
    // An animation deleted while registered is never called again: its component is unbound at
    // once (the step may be running), and its entity goes with the tracker's remove command.
    void onAnimationDeleted(Animation* animation);
    void releaseAnimationEntity(Animation* animation, Entity* entity);
    void restartFrameTimer(int intervalMs);
    void scheduleFrame();
    void requestSceneFrame();
    // The window whose frames a scene hold waits for (the item's, once it has one).
    void watchWindowFrames(QQuickWindow* window);
    void onWindowFrameSwapped();
    void releaseSceneHold();

    SceneTracker mTracker;
    QBasicTimer mFrameTimer;
    int mTimerIntervalMs = 0;
    std::shared_ptr<ECSEngine> mEcsEngine;
    std::unique_ptr<AnimationSystem> mAnimationSystem;
    std::shared_ptr<CameraSystem> mCameraSystem;
    std::shared_ptr<ResourceUploadCounts> mUploadCounts;
    std::shared_ptr<GraphicsLayerLink> mLink;
    std::unordered_map<Animation*, Entity*> mAnimationEntities;
    // Animations of mAnimationEntities that were deleted: their signals are gone.
    std::unordered_set<Animation*> mDeletedAnimations;
    PickHandler<float> mPickHandler;
    PickHandler<float> mCameraPickHandler;
    PickEventDispatcher mDispatcher{mPickHandler, mCameraPickHandler};
    Viewport<float> mDefaultViewport;
    bool mSizeChanged = false;
    bool mStopTimerRequested = false;
    bool mTimerStopped = false;
    QElapsedTimer mFrameClock;
    QElapsedTimer mAnimationClock;
    double mElapsedMs = 0.0;
    QPointF mLastMousePos;
    QPointer<QQuickWindow> mWindow;
    QPointer<QScreen> mScreen;
    WindowFrameWatch mFrameWatch;
    QPointer<QQuickWindow> mFramesWatched;
    QMetaObject::Connection mFrameSwappedConnection;
    // While held, the scene's frames wait for the window frame that began after mHoldMark.
    bool mSceneHeld = false;
    bool mSceneFrameWanted = false;
    long mHoldMark = 0;
};

} // namespace tarn::_3d
