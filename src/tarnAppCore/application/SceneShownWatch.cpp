#include "tarnAppCore/application/SceneShownWatch.h"

#include <utility>

#include <QQuickWindow>

#include "render/scene/ecs/ResourceSystem.h"
#include "render/view/GraphicsLayer.h"

namespace tarn::app {

SceneShownWatch::SceneShownWatch(QObject* parent, int limitMs) : QObject(parent), mLimitMs(limitMs)
{
    mLimit.setSingleShot(true);
    connect(&mLimit, &QTimer::timeout, this, &SceneShownWatch::runStep);
}

SceneShownWatch::~SceneShownWatch()
{
    release();
}

void SceneShownWatch::wait(QQuickWindow* window, const _3d::GraphicsLayer* layer, std::function<void()> step)
{
    release();
    ++mWaits;
    mStep = std::move(step);
    mState.store(Waiting);
    mLimit.start(mLimitMs);
    if (window == nullptr || layer == nullptr)
        return;
    const auto* counts = &layer->uploadCounts();
    // Both on the render thread: the synchronisation takes the scene over while this thread waits.
    // A synchronisation that left the view's recorded changes untaken (the window synchronised
    // other items only) did not bring the scene: a later one has to. The GUI thread waits here, so
    // what is left untaken was recorded before it.
    mSync = connect(window, &QQuickWindow::afterSynchronizing, this, [this, layer] {
        if (layer->hasChangesToTake())
            return;
        int waiting = Waiting;
        mState.compare_exchange_strong(waiting, Synchronized);
    }, Qt::DirectConnection);
    // The call it queues runs this wait's step only: a later wait() may come before it.
    mSwap = connect(window, &QQuickWindow::frameSwapped, this, [this, counts, waits = mWaits] {
        if (mState.load() != Synchronized || counts->meshBuildsPending.load(std::memory_order_relaxed) > 0
            || counts->passWarmUps.load(std::memory_order_relaxed) > 0
            || counts->firstDrawsHeld.load(std::memory_order_relaxed) > 0)
            return;
        QMetaObject::invokeMethod(this, [this, waits] {
            if (waits == mWaits)
                runStep();
        }, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    window->update();
}

void SceneShownWatch::runStep()
{
    const int was = mState.exchange(Done);
    if (was == Done || was == Idle)
        return;
    release();
    // Taken first: the step may wait again.
    std::function<void()> step = std::exchange(mStep, {});
    if (step)
        step();
}

void SceneShownWatch::release()
{
    mLimit.stop();
    disconnect(mSync);
    disconnect(mSwap);
}

} // namespace tarn::app
