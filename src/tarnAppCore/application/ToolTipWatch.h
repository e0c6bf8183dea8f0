#pragma once

#include <QObject>
#include <QPointF>

class QQuickWindow;

namespace tarn::app {

// The window's tooltips (the style's tooltip popups: the one that every control's attached
// tooltip shows, and those of their own) go once the pointer, as the window's own pointer events
// tell it, is no longer over the item a tooltip belongs to, when the pointer leaves the window, and
// at any press of a button. A control's hover state, which its tooltip follows, is not always told
// that the pointer left: a control disabled or hidden under the pointer (a button that its own
// click turns off) keeps it, and its tooltip would stay on screen across clicks. GUI thread.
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

    QQuickWindow& mWindow;
};

} // namespace tarn::app
