#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include "tarnAppCore/project/PageType.h"

class QQuickWindow;

namespace tarn::app {

// A page's first view after an import or a slice: what it should show is framed once the window's
// layout has settled, so that the fit takes the part of the 3D view that the panels shown with it
// leave free. "Settled": a frame drawn after the free part stood as it was at the frame before (at
// most a handful of frames). A wish for a page that does not show waits until it does; another
// page shown meanwhile, a new or opened project and a camera that moved while the frames were
// awaited (someone chose the view) drop it. Without a window the frame comes at once. GUI thread
// only.
class FirstViewFraming : public QObject {
    Q_OBJECT
public:
    // The most frames waited for the layout; then the view is framed as it stands.
    static constexpr int MostFrames = 12;

    // `viewState` tells where the camera stands (any values that change when it moves).
    FirstViewFraming(QQuickWindow* window, std::function<QRectF()> freeRect,
                     std::function<std::vector<float>()> viewState, QObject* parent = nullptr);
    ~FirstViewFraming() override;

    // Frames with `frame` the first time the page shows after now (at once, when it shows now); an
    // earlier wish for a page is replaced.
    void frameFirstView(PageType::Type page, PageType::Type shownNow, std::function<void()> frame);
    // The page now shown.
    void onPageShown(PageType::Type page);
    // Drops every wish.
    void cancel();
    // Whether the 3D view keeps its last picture while it draws its new passes ahead: such frames
    // show no change of the scene, so they are not counted towards a settled layout (at most
    // MostBusyFrames of them).
    void setViewBusy(std::function<bool()> busy) { mViewBusy = std::move(busy); }
    static constexpr int MostBusyFrames = 120;
    // Whether a wish waits for its page or for the layout.
    bool pending() const { return mWaiting.has_value() || mArmed.has_value(); }

private:
    struct Wish {
        PageType::Type page;
        std::function<void()> frame;
    };
    void arm(Wish wish);
    void disarm();
    void onFrameSwapped();

    QPointer<QQuickWindow> mWindow;
    std::function<QRectF()> mFreeRect;
    std::function<std::vector<float>()> mViewState;
    std::vector<float> mArmedView;
    std::optional<Wish> mWaiting;
    std::optional<Wish> mArmed;
    std::optional<QRectF> mLastFree;
    int mFrames = 0;
    int mBusyFrames = 0;
    std::function<bool()> mViewBusy;
    QMetaObject::Connection mFrameConnection;
};

} // namespace tarn::app
