/*
 * Runs the GUI-thread side of the view. Input, size changes and the frame timer lead to
 * requestSceneFrame(), which calls update() or, during a hold, only notes that a frame is wanted.
 * The timer adds up mElapsedMs and asks isUpdateNeeded(); input goes through scheduleFrame()
 * instead, which does not wait for the timer and resets the count. Pick requests go into the
 * tracker, and the answers come back as messages that onUpdates() hands to the dispatcher.
 * mSizeChanged is read and written under the tracker's mutex.
 */
#include "render/view/GraphicsLayer.h"
#include "render/view/GraphicsLayerLink.h"

#include <cmath>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QTimerEvent>

#include "render/scene/Model.h"
#include "render/scene/animations/Animation.h"
#include "render/scene/animations/AnimationSystem.h"
#include "render/scene/ecs/CameraSystem.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/ECSEngine.h"
#include "render/scene/ecs/ResourceSystem.h"
#include "render/view/FrameTiming.h"
#include "render/view/GraphicsRenderer.h"
#include "render/view/MousePickRequests.h"

namespace tarn::_3d {

namespace {

// The longest a held scene waits for the window's frame: a safety for a window that draws none.
constexpr int kLongestSceneHoldMs = 1000;

} // namespace

GraphicsLayer::GraphicsLayer(QQuickItem* parent) : QQuickFramebufferObject(parent)
{
    mEcsEngine = std::make_shared<ECSEngine>();
    mAnimationSystem = std::make_unique<AnimationSystem>();
    mCameraSystem = std::make_shared<CameraSystem>();
    mUploadCounts = std::make_shared<ResourceUploadCounts>();
    mLink = std::make_shared<GraphicsLayerLink>(this);

    connect(this, &QQuickItem::windowChanged, this, &GraphicsLayer::onWindowChanged);
    // The signal is emitted on the render thread; the queued connection makes onUpdates() run on
    // the thread this layer lives in.
    connect(this, &GraphicsLayer::updates, this, &GraphicsLayer::onUpdates, Qt::QueuedConnection);

    setAcceptHoverEvents(true);
    setFlag(ItemClipsChildrenToShape);
    setFlag(ItemIsFocusScope);
    setFlag(ItemHasContents);
    setFlag(ItemAcceptsDrops);
    setMirrorVertically(true);
    setTextureFollowsItemSize(true);
    setAcceptedMouseButtons(Qt::AllButtons);

    mEcsEngine->addSystem(mAnimationSystem.get());
    mEcsEngine->addSystem(mCameraSystem.get());

    // This period holds until the item gets a window, whose screen then sets its own through
    // onScreenChanged().
    restartFrameTimer(10);
    mFrameClock.start();
    mAnimationClock.start();
}

GraphicsLayer::~GraphicsLayer()
{
    // The link goes first: release() waits for a requestUpdates() in progress on the render
    // thread, and later calls find no layer.
    mLink->release();
    mFrameTimer.stop();
    mTracker.clear();
    // Each pass takes the first entry anew, because releaseAnimationEntity() erases it from the
    // map and a running iterator would be left invalid.
    while (!mAnimationEntities.empty()) {
        const auto [animation, entity] = *mAnimationEntities.begin();
        releaseAnimationEntity(animation, entity);
    }
}

QQuickFramebufferObject::Renderer* GraphicsLayer::createRenderer() const
{
    return GraphicsRenderer::create(this, mEcsEngine, mCameraSystem);
}

void GraphicsLayer::remove(Model<float>* model, std::uint8_t world)
{
    mDispatcher.forgetHoverModel(model);
    mTracker.remove(model, world);
}

bool GraphicsLayer::takeSizeChanged()
{
    std::lock_guard lock(mTracker.mutex());
    // Reading and clearing are one step under the lock, so a resize recorded afterwards keeps its
    // flag for the next frame.
    return std::exchange(mSizeChanged, false);
}

// Frames -----------------------------------------------------------------------------------------

void GraphicsLayer::restartFrameTimer(int intervalMs)
{
    mTimerIntervalMs = intervalMs;
    mFrameTimer.start(intervalMs, Qt::PreciseTimer, this);
}

void GraphicsLayer::scheduleFrame()
{
    requestSceneFrame();
    // The next animation frame is counted from here. With an interval of 40 ms and 30 ms gathered,
    // a click draws at once and the animation frame comes about 40 ms later instead of 10.
    mElapsedMs = 0.0;
}

void GraphicsLayer::requestSceneFrame()
{
    if (mSceneHeld) {
        mSceneFrameWanted = true;
        return;
    }
    update();
}

void GraphicsLayer::holdSceneUntilWindowFrame()
{
    QQuickWindow* shown = window();
    // A hold already running keeps its own mark and time limit. Without an exposed window there is
    // no frame to wait for, and a hold would last until the time limit.
    if (mSceneHeld || shown == nullptr || !shown->isExposed() || !isVisible())
        return;
    watchWindowFrames(shown);
    mSceneHeld = true;
    mSceneFrameWanted = false;
    mHoldMark = mFrameWatch.mark();
    const long mark = mHoldMark;
    // The window draws a frame even when its items change nothing; one that never comes (the
    // window covered meanwhile) does not keep the scene waiting.
    shown->update();
    // The mark is captured by value to tell holds apart: a timer left over from an earlier hold
    // does not end a later one that has a different mark.
    QTimer::singleShot(kLongestSceneHoldMs, this, [this, mark] {
        if (mSceneHeld && mHoldMark == mark)
            releaseSceneHold();
    });
}

void GraphicsLayer::watchWindowFrames(QQuickWindow* window)
{
    // Returning early for the same window keeps a single connection, as both onWindowChanged() and
    // each new hold come through here.
    if (window == mFramesWatched)
        return;
    disconnect(mFrameSwappedConnection);
    mFrameWatch.watch(window);
    // With a threaded render loop Qt Quick emits frameSwapped on the render thread; queueing
    // brings the call to the GUI thread, where the hold's fields are used without a lock.
    mFrameSwappedConnection = connect(window, &QQuickWindow::frameSwapped, this, &GraphicsLayer::onWindowFrameSwapped, Qt::QueuedConnection);
    mFramesWatched = window;
}

void GraphicsLayer::onWindowFrameSwapped()
{
    if (mSceneHeld && mFrameWatch.swappedAfter(mHoldMark))
        releaseSceneHold();
}

void GraphicsLayer::releaseSceneHold()
{
    mSceneHeld = false;
    // isUpdateNeeded() is asked as well, since changes recorded during the hold may not have
    // requested a frame themselves.
    if (mSceneFrameWanted || isUpdateNeeded())
        update();
    mSceneFrameWanted = false;
}

void GraphicsLayer::onWindowChanged(QQuickWindow* window)
{
    if (!window)
        return;
    window->setColor(Qt::black);
    window->setClearBeforeRendering(false);
    window->setPersistentOpenGLContext(true);
    if (mWindow)
        disconnect(mWindow, &QWindow::screenChanged, this, &GraphicsLayer::onScreenChanged);
    connect(window, &QWindow::screenChanged, this, &GraphicsLayer::onScreenChanged);
    watchWindowFrames(window);
    mWindow = window;
    // screenChanged reports later moves only, so the screen the window is already on is applied by
    // hand.
    onScreenChanged(window->screen());
}

void GraphicsLayer::onScreenChanged(QScreen* screen)
{
    if (mScreen)
        disconnect(mScreen, &QScreen::refreshRateChanged, this, &GraphicsLayer::onRefreshRateChanged);
    mScreen = screen;
    // Without a screen the timer keeps the period it had.
    if (screen) {
        restartFrameTimer(_3d::frameTimerIntervalMs(screen->refreshRate()));
        connect(screen, &QScreen::refreshRateChanged, this, &GraphicsLayer::onRefreshRateChanged);
    }
    scheduleFrame();
}

void GraphicsLayer::onRefreshRateChanged(qreal rate)
{
    restartFrameTimer(_3d::frameTimerIntervalMs(rate));
}

void GraphicsLayer::setRenderingPaused(bool paused)
{
    mTracker.setRenderingPaused(paused);
}

void GraphicsLayer::forceRenderFrame()
{
    scheduleFrame();
}

bool GraphicsLayer::isUpdateNeeded() const
{
    const double interval = mTracker.frameIntervalMs();
    bool sizeChanged;
    {
        std::lock_guard lock(mTracker.mutex());
        sizeChanged = mSizeChanged;
    }
    // A mesh built aside is shown by the next frame; the renderer prepares passes ahead in frames,
    // and a held frame's scene comes with a later one.
    const bool meshBuilt = mUploadCounts->meshBuildsReady.load(std::memory_order_acquire) > 0;
    const bool warmingUp = mUploadCounts->passWarmUps.load(std::memory_order_relaxed) > 0
                           || mUploadCounts->firstDrawsHeld.load(std::memory_order_relaxed) > 0;
    // The unpaced interval is the largest double, which the elapsed time does not reach in
    // practice; a view without running animations then gets its frames from the other conditions.
    return sizeChanged || meshBuilt || warmingUp || mElapsedMs >= interval || mTracker.hasPendingWork();
}

void GraphicsLayer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != mFrameTimer.timerId()) {
        QQuickFramebufferObject::timerEvent(event);
        return;
    }
    if (mAnimationSystem) {
        mElapsedMs += double(mFrameClock.nsecsElapsed()) * 1e-6;
        mFrameClock.restart();
        const double interval = mTracker.frameIntervalMs();
        if (isUpdateNeeded()) {
            requestSceneFrame();
            // The remainder carries over so that the average rate holds: with ticks of 6 ms and an
            // interval of 40 ms, the seventh tick reaches 42, a frame is requested and 2 ms
            // remain. A frame requested for another reason before the interval is full leaves the
            // count as it is.
            mElapsedMs = reduceElapsedMs(mElapsedMs, interval);
        }
    }
    if (mStopTimerRequested) {
        mFrameTimer.stop();
        mTimerIntervalMs = 0;
        mTimerStopped = true;
    }
}

void GraphicsLayer::stopTimer()
{
    if (!mFrameTimer.isActive())
        return;
    mStopTimerRequested = true;
    // Only timerEvent() sets mTimerStopped, so this loop has to deliver the timer's events itself
    // and must run on the layer's thread. Other events are handled meanwhile, so callers must
    // expect their handlers to run before this returns.
    while (!mTimerStopped)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void GraphicsLayer::requestUpdates() const
{
    emit const_cast<GraphicsLayer*>(this)->updates();
}

void GraphicsLayerLink::requestUpdates()
{
    // The lock is held during the emit, so the layer's destructor cannot get past release() while
    // its signal is being sent.
    std::lock_guard lock(mMutex);
    if (mLayer != nullptr)
        mLayer->requestUpdates();
}

void GraphicsLayerLink::release()
{
    std::lock_guard lock(mMutex);
    mLayer = nullptr;
}

void GraphicsLayer::geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    const float fields[] = {float(std::floor(newGeometry.x())), float(std::floor(newGeometry.y())),
                            float(std::floor(newGeometry.width())), float(std::floor(newGeometry.height()))};
    // One change signal per changed field, as the viewport's users expect.
    ViewportRect rect = mDefaultViewport.rect();
    float* current[] = {&rect.x, &rect.y, &rect.width, &rect.height};
    // A change from 0, 0, 100, 50 to 0, 0, 200, 80 calls setRect() twice, first with 200 by 50 and
    // then with 200 by 80, so observers can see a rectangle that is only partly updated.
    for (int i = 0; i < 4; ++i) {
        if (*current[i] != fields[i] || std::isnan(fields[i])) {
            *current[i] = fields[i];
            mDefaultViewport.setRect(rect);
        }
    }
    // The event lives on the stack: receivers of resize may use the pointer only during the emit,
    // which rules out queued connections.
    QResizeEvent event(newGeometry.size().toSize(), oldGeometry.size().toSize());
    emit resize(&event);
    resized(float(newGeometry.width()), float(newGeometry.height()));
    // Negative sizes become 0 first, because converting a negative double to unsigned is
    // undefined.
    mCameraSystem->resize(unsigned(std::max(0.0, newGeometry.width())), unsigned(std::max(0.0, newGeometry.height())));
    {
        std::lock_guard lock(mTracker.mutex());
        mSizeChanged = true;
    }
    QQuickFramebufferObject::geometryChanged(newGeometry, oldGeometry);
    scheduleFrame();
}

// Animations -------------------------------------------------------------------------------------

void GraphicsLayer::doAnimate()
{
    if (mTracker.renderingPaused() || !mAnimationSystem)
        return;
    {
        // The lock covers the command list only and is released before the animations step.
        std::lock_guard lock(mTracker.mutex());
        for (const auto& [animation, bits] : mTracker.animationCommands()) {
            const auto found = mAnimationEntities.find(animation);
            Entity* entity = found == mAnimationEntities.end() ? nullptr : found->second;
            // One entry can combine several operations, so Remove is handled before Add. An Update
            // for an animation without an entity does nothing.
            if (bits & CommandOperation::Remove) {
                if (entity) {
                    releaseAnimationEntity(animation, entity);
                    entity = nullptr;
                }
                // A remove-then-add leaves a registered animation that needs a new entity.
                if (!(bits & CommandOperation::Add))
                    continue;
            }
            if ((bits & CommandOperation::Add) && !entity) {
                entity = mEcsEngine->createAnimationEntity();
                mAnimationEntities[animation] = entity;
                AnimationSystem::bind(*entity->add<AnimationComponent>(), *animation);
                animation->deleted.connect<&GraphicsLayer::onAnimationDeleted>(this);
            } else if ((bits & CommandOperation::Update) && entity) {
                AnimationSystem::refresh(*entity->component<AnimationComponent>(), *animation);
            }
        }
        mTracker.animationCommands().clear();
    }
    mAnimationSystem->update(double(mAnimationClock.nsecsElapsed()) * 1e-9);
    mAnimationClock.restart();
}

void GraphicsLayer::onAnimationDeleted(Animation* animation)
{
    const auto found = mAnimationEntities.find(animation);
    if (found == mAnimationEntities.end())
        return;
    if (auto* component = found->second->component<AnimationComponent>())
        AnimationSystem::unbind(*component);
    // The entity stays in the map until it is released, with the pointer serving as a key only;
    // this set tells releaseAnimationEntity() not to touch the animation behind it.
    mDeletedAnimations.insert(animation);
}

void GraphicsLayer::releaseAnimationEntity(Animation* animation, Entity* entity)
{
    // A deleted animation's signal went with it; a live one is left.
    if (mDeletedAnimations.erase(animation) == 0)
        animation->deleted.disconnect<&GraphicsLayer::onAnimationDeleted>(this);
    mEcsEngine->destroyAnimationEntity(entity);
    mAnimationEntities.erase(animation);
}

// Input ------------------------------------------------------------------------------------------

void GraphicsLayer::keyPressEvent(QKeyEvent* event)
{
    QQuickFramebufferObject::keyPressEvent(event);
    // Accepting has to follow the base call, since Qt Quick's default handler ignores the event
    // and it would go on to the parent item. It precedes the emit, so a receiver can still ignore
    // the event. The other input handlers keep this order.
    event->accept();
    emit keyPress(event);
}

void GraphicsLayer::keyReleaseEvent(QKeyEvent* event)
{
    QQuickFramebufferObject::keyReleaseEvent(event);
    event->accept();
    emit keyRelease(event);
}

void GraphicsLayer::hoverEnterEvent(QHoverEvent* event)
{
    mTracker.appendPickRequest(makeHoverPickRequest(event->posF(), MouseBehavior::HoverEnter, height()));
    QQuickFramebufferObject::hoverEnterEvent(event);
    event->accept();
    emit hoverEnter(event);
}

void GraphicsLayer::hoverLeaveEvent(QHoverEvent* event)
{
    mTracker.appendPickRequest(makeHoverPickRequest(event->posF(), MouseBehavior::HoverLeave, height()));
    QQuickFramebufferObject::hoverLeaveEvent(event);
    event->accept();
    emit hoverLeave(event);
}

void GraphicsLayer::hoverMoveEvent(QHoverEvent* event)
{
    QQuickFramebufferObject::hoverMoveEvent(event);
    event->accept();
    // A hover move that reports no new position adds no pick request, signal or frame.
    if (event->posF() == event->oldPosF())
        return;
    mTracker.appendPickRequest(makeHoverPickRequest(event->posF(), MouseBehavior::HoverMove, height()));
    emit hoverMove(event);
    scheduleFrame();
}

void GraphicsLayer::mousePressEvent(QMouseEvent* event)
{
    mTracker.appendPickRequest(makePickRequest(*event, MouseBehavior::Press, height()));
    scheduleFrame();
    QQuickFramebufferObject::mousePressEvent(event);
    event->accept();
    forceActiveFocus(Qt::MouseFocusReason);
    // Remembering the press position lets mouseMoveEvent() drop a move that reports the same
    // point.
    mLastMousePos = event->localPos();
    emit mousePress(event);
}

void GraphicsLayer::mouseReleaseEvent(QMouseEvent* event)
{
    mTracker.appendPickRequest(makePickRequest(*event, MouseBehavior::Release, height()));
    scheduleFrame();
    QQuickFramebufferObject::mouseReleaseEvent(event);
    event->accept();
    emit mouseRelease(event);
}

void GraphicsLayer::mouseDoubleClickEvent(QMouseEvent* event)
{
    mTracker.appendPickRequest(makePickRequest(*event, MouseBehavior::DoubleClick, height()));
    scheduleFrame();
    QQuickFramebufferObject::mouseDoubleClickEvent(event);
    event->accept();
    emit mouseDoubleClick(event);
}

void GraphicsLayer::mouseMoveEvent(QMouseEvent* event)
{
    mTracker.appendPickRequest(makePickRequest(*event, MouseBehavior::Move, height()));
    QQuickFramebufferObject::mouseMoveEvent(event);
    event->accept();
    // Here the pick request is already recorded; a move without a new position skips just the
    // signal and the frame.
    if (event->localPos() == mLastMousePos)
        return;
    mLastMousePos = event->localPos();
    emit mouseMove(event);
    scheduleFrame();
}

void GraphicsLayer::wheelEvent(QWheelEvent* event)
{
    mTracker.appendPickRequest(makeWheelPickRequest(event->position(), event->angleDelta().y(), height()));
    QQuickFramebufferObject::wheelEvent(event);
    event->accept();
    emit mouseWheel(event);
    scheduleFrame();
}

// Messages from the render thread ----------------------------------------------------------------

void GraphicsLayer::onUpdates()
{
    for (const auto& info : takeMessages<GraphicsRendererInitializedInfo>(mEcsEngine->messageBus()))
        rendererInitialized(this, info);
    // A pick is answered after it was requested, and its model may have left the view in between;
    // this lets the dispatcher ask whether it is still registered.
    const auto registered = [this](const Model<float>* model) { return mTracker.has(model); };
    for (const auto& command : takeMessages<PickEventCommand>(mEcsEngine->messageBus()))
        mDispatcher.fire(command, registered);
}

bool GraphicsLayer::drawsAsTheyAre(const std::vector<std::weak_ptr<Mesh<float>>>& meshes)
{
    if (mTracker.hasPendingWork() || mUploadCounts->meshBuildsPending.load(std::memory_order_relaxed) != 0)
        return false;
    // An empty list, or one whose meshes are all gone, gives true once nothing is pending.
    for (const auto& weak : meshes)
        if (const auto mesh = weak.lock(); mesh && !mTracker.follows(mesh.get()))
            return false;
    return true;
}

} // namespace tarn::_3d
