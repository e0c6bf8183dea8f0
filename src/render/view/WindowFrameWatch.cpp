/*
 * Numbers a window's synchronisations and remembers the number current at the latest swap, so that
 * a caller can compare a mark taken earlier. The signal handlers hold the counts through their own
 * shared pointer.
 */
#include "render/view/WindowFrameWatch.h"

#include <QObject>
#include <QQuickWindow>

namespace tarn::_3d {

WindowFrameWatch::WindowFrameWatch() : mCounts(std::make_shared<Counts>()) {}

WindowFrameWatch::~WindowFrameWatch()
{
    watch(nullptr);
}

void WindowFrameWatch::watch(QQuickWindow* window)
{
    QObject::disconnect(mSyncConnection);
    QObject::disconnect(mSwapConnection);
    if (window == nullptr)
        return;
    // Both signals come on the render thread (or the GUI thread with a single-threaded loop), a
    // frame's synchronisation before its swap.
    std::shared_ptr<Counts> counts = mCounts;
    mSyncConnection = QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [counts] {
        counts->syncsBegun.fetch_add(1, std::memory_order_acq_rel);
    }, Qt::DirectConnection);
    mSwapConnection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [counts] {
        counts->lastSwappedSync.store(counts->syncsBegun.load(std::memory_order_acquire), std::memory_order_release);
    }, Qt::DirectConnection);
}

long WindowFrameWatch::mark() const
{
    return mCounts->syncsBegun.load(std::memory_order_acquire);
}

bool WindowFrameWatch::swappedAfter(long mark) const
{
    // Strictly greater, because a frame already begun at the mark may lack later changes. With
    // mark 5, the swap of synchronisation 5 stores 5 and gives false; the next frame stores 6 and
    // gives true.
    return mCounts->lastSwappedSync.load(std::memory_order_acquire) > mark;
}

} // namespace tarn::_3d
