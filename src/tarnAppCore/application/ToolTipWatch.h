#pragma once

#include <optional>

#include <QObject>
#include <QPointF>

class QQuickWindow;

namespace tarn::app {

// The window's tooltips (the style's tooltip popups: the one that every control's attached
// tooltip shows, and those of their own) go once the pointer, as the window's own pointer events
// tell it, is no longer over the item a tooltip belongs to, when the pointer leaves the window, and
// at any press of a button. A control's hover state, which its tooltip follows, is not always told
// that the pointer left: a control disabled or hidden under the pointer (a button that its own
// click turns off) keeps it, and its tooltip would stay on screen across clicks. Nor is it told
// when the items move under a resting pointer: the window gives the pointer's hover to the items
// under it before it lays out what changed, so that rows just made, all still at the top of their
// list (a group opened by a click on its header), take it where the header lies. So each frame,
// once laid out and before it is drawn, the tooltips whose item is not under the pointer go too.
// GUI thread.
class ToolTipWatch : public QObject {
public:
    // Watches the window's events until it goes (before the window).
    explicit ToolTipWatch(QQuickWindow& window);
    ~ToolTipWatch() override;
    ToolTipWatch(const ToolTipWatch&) = delete;
    ToolTipWatch& operator=(const ToolTipWatch&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Closes each shown tooltip whose item does not hold the window point; every one without a
    // point.
    void closeTooltips(const QPointF* pointer);
    // Where the window's pointer events last put the pointer; none while it is outside the window.
    void notePointer(const QEvent& event);

    QQuickWindow& mWindow;
    std::optional<QPointF> mPointer;
};

} // namespace tarn::app
