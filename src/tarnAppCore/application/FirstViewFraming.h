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
// awaited (someone chose the view) drop it. Without a window the frame comes at once.
//
// The last framing of the shown page (a first view, the home view, "Fit selection") is kept while
// the camera stands where it put it: after the window changes its size it is framed again, once
// the layout has settled, into the part the panels leave free at the new size. Moving the camera,
// another page and a new or opened project let it go. GUI thread only.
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
    // The shown page's view was just framed by `frame` (the home view, "Fit selection"): it is framed
    // so again after a resize while the camera stays where it stands now.
    void keepFraming(PageType::Type page, std::function<void()> frame);
    // Drops every wish and the kept framing.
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
    struct Kept {
        Wish wish;
        std::vector<float> view;
    };
    void arm(Wish wish);
    void disarm();
    void onFrameSwapped();
    // Frames with the wish and keeps it as the page's framing.
    void frameAndKeep(Wish wish);
    void onWindowResized();

    QPointer<QQuickWindow> mWindow;
    std::function<QRectF()> mFreeRect;
    std::function<std::vector<float>()> mViewState;
    std::vector<float> mArmedView;
    std::optional<Wish> mWaiting;
    std::optional<Wish> mArmed;
    std::optional<Kept> mKept;
    std::optional<QRectF> mLastFree;
    int mFrames = 0;
    int mBusyFrames = 0;
    std::function<bool()> mViewBusy;
    QMetaObject::Connection mFrameConnection;
};

} // namespace tarn::app
