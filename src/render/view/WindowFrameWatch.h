#pragma once

#include <atomic>
#include <memory>

#include <QMetaObject>

class QQuickWindow;

namespace tarn::_3d {

// Which of a window's frames were swapped: a mark taken on the GUI thread, and whether a frame
// whose synchronisation began after the mark has been swapped since (the first frame that shows
// what the GUI thread changed before the mark). The counts are written on the render thread, in
// state the connections share, so a frame that ends while the watch goes touches nothing freed.
class WindowFrameWatch {
public:
    WindowFrameWatch();
    ~WindowFrameWatch();
    WindowFrameWatch(const WindowFrameWatch&) = delete;
    WindowFrameWatch& operator=(const WindowFrameWatch&) = delete;

    // Watches this window's frames (none: no window), from now on.
    void watch(QQuickWindow* window);

    // The synchronisations begun so far.
    long mark() const;
    // Whether a frame that began after the mark has been swapped.
    bool swappedAfter(long mark) const;

private:
    struct Counts {
        std::atomic<long> syncsBegun{0};
        std::atomic<long> lastSwappedSync{0};
    };
    std::shared_ptr<Counts> mCounts;
    QMetaObject::Connection mSyncConnection;
    QMetaObject::Connection mSwapConnection;
};

} // namespace tarn::_3d
