/*
 * Moves one atomic state forward from Idle through Armed and Synchronized to Reported, and logs
 * the time since the process start at the last step. The two direct connections made by arm() step
 * the state on the thread that emits the signals; the release is queued back to this object's
 * thread.
 */
#include "tarnAppCore/application/FirstModelFrame.h"

#include <QQuickWindow>

#include "tarnAppCore/application/StartupTiming.h"
#include "core/log.h"

namespace tarn::app {

FirstModelFrame::~FirstModelFrame()
{
    release();
}

void FirstModelFrame::arm(QQuickWindow* window, std::function<bool()> shown)
{
    int idle = Idle;
    // The exchange succeeds only from Idle, so a second call neither replaces the condition nor
    // connects again.
    if (window == nullptr || !mState.compare_exchange_strong(idle, Armed))
        return;
    mShown = std::move(shown);
    // Both on the render thread: the synchronisation takes the scene over while this thread waits.
    mSync = connect(window, &QQuickWindow::afterSynchronizing, this, [this] {
        if (mShown && !mShown())
            return;
        int armed = Armed;
        mState.compare_exchange_strong(armed, Synchronized);
    }, Qt::DirectConnection);
    mSwap = connect(window, &QQuickWindow::frameSwapped, this, [this] {
        int synchronized = Synchronized;
        // A swap counts only after a synchronisation that passed the condition.
        if (!mState.compare_exchange_strong(synchronized, Reported))
            return;
        log::info("First frame with the imported models {} ms after the start", StartupTiming::sinceProcessStart());
        QMetaObject::invokeMethod(this, [this] { release(); }, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    window->update();
}

void FirstModelFrame::release()
{
    disconnect(mSync);
    disconnect(mSwap);
}

} // namespace tarn::app
