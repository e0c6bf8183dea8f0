/*
 * Holds back the framing of a page until the free rectangle stops changing, then keeps that
 * framing so that a resize can repeat it. A wish sits in mWaiting while its page is not shown and
 * in mArmed while frames are counted; once framed it goes to mKept, and a resize sends a copy of
 * it back through arm().
 */
#include "tarnAppCore/application/FirstViewFraming.h"

#include <utility>

#include <QQuickWindow>

namespace tarn::app {

FirstViewFraming::FirstViewFraming(QQuickWindow* window, std::function<QRectF()> freeRect,
                                   std::function<std::vector<float>()> viewState, QObject* parent)
    : QObject(parent), mWindow(window), mFreeRect(std::move(freeRect)), mViewState(std::move(viewState))
{
    if (window != nullptr) {
        connect(window, &QWindow::widthChanged, this, &FirstViewFraming::onWindowResized);
        connect(window, &QWindow::heightChanged, this, &FirstViewFraming::onWindowResized);
    }
}

FirstViewFraming::~FirstViewFraming()
{
    disarm();
}

void FirstViewFraming::frameFirstView(PageType::Type page, PageType::Type shownNow, std::function<void()> frame)
{
    Wish wish{page, std::move(frame)};
    if (page == shownNow) {
        mWaiting.reset();
        arm(std::move(wish));
        return;
    }
    if (mArmed && mArmed->page == page)
        disarm();
    mWaiting = std::move(wish);
}

void FirstViewFraming::onPageShown(PageType::Type page)
{
    if (mKept && mKept->wish.page != page)
        mKept.reset();
    if (mArmed && mArmed->page != page)
        disarm();
    if (mWaiting && mWaiting->page == page) {
        Wish wish = std::move(*mWaiting);
        // Emptied before arm(), which may run the callback at once: pending() would otherwise
        // still report this wish.
        mWaiting.reset();
        arm(std::move(wish));
    }
}

void FirstViewFraming::keepFraming(PageType::Type page, std::function<void()> frame)
{
    mKept = Kept{Wish{page, std::move(frame)}, mViewState ? mViewState() : std::vector<float>()};
}

void FirstViewFraming::cancel()
{
    mWaiting.reset();
    mKept.reset();
    disarm();
}

void FirstViewFraming::frameAndKeep(Wish wish)
{
    // The callback runs first, so that keepFraming() records the camera position it produced; a
    // later resize compares against that.
    wish.frame();
    const PageType::Type page = wish.page;
    keepFraming(page, std::move(wish.frame));
}

void FirstViewFraming::onWindowResized()
{
    if (!mKept || pending())
        return;
    // Someone moved the camera since: the view is theirs.
    if (mViewState && mViewState() != mKept->view) {
        mKept.reset();
        return;
    }
    arm(mKept->wish);
}

void FirstViewFraming::arm(Wish wish)
{
    disarm();
    // A hidden window is not waited for either: the framing happens within this call.
    if (mWindow == nullptr || !mWindow->isVisible()) {
        frameAndKeep(std::move(wish));
        return;
    }
    mArmed = std::move(wish);
    mFrames = 0;
    mBusyFrames = 0;
    // With no earlier rectangle to compare, the first counted frame cannot settle, so the layout
    // is read at least twice.
    mLastFree.reset();
    mArmedView = mViewState ? mViewState() : std::vector<float>();
    // Queued: the window may swap its frames on the render thread; the check runs on this one.
    mFrameConnection = connect(mWindow, &QQuickWindow::frameSwapped, this, &FirstViewFraming::onFrameSwapped,
                               Qt::QueuedConnection);
    mWindow->update();
}

void FirstViewFraming::disarm()
{
    if (mFrameConnection)
        disconnect(mFrameConnection);
    mFrameConnection = {};
    mArmed.reset();
}

void FirstViewFraming::onFrameSwapped()
{
    // A swap queued before disarm() can still be delivered after it.
    if (!mArmed)
        return;
    // The counter rises only while the view is busy: 119 such frames are passed over, and the
    // 120th is counted like an ordinary one.
    if (mViewBusy && mViewBusy() && ++mBusyFrames < MostBusyFrames) {
        if (mWindow != nullptr)
            mWindow->update();
        return;
    }
    const QRectF free = mFreeRect ? mFreeRect() : QRectF();
    const bool settled = mLastFree.has_value() && *mLastFree == free;
    // If the rectangle differs at each frame, 11 frames are waited for and the 12th frames the
    // view as it stands.
    if (!settled && ++mFrames < MostFrames) {
        mLastFree = free;
        if (mWindow != nullptr)
            mWindow->update();
        return;
    }
    // Taken out before disarm() empties mArmed.
    Wish wish = std::move(*mArmed);
    const bool untouched = !mViewState || mViewState() == mArmedView;
    disarm();
    if (untouched)
        frameAndKeep(std::move(wish));
}

} // namespace tarn::app
