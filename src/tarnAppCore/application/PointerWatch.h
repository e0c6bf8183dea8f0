#pragma once

#include <QObject>
#include <QPointF>

class QWindow;

namespace tarn::app {

// Where the pointer is over a window, from the window's own pointer events: QML decides from it
// whether the pointer is over an area whatever item under the pointer takes its hover (a button
// inside the area, a modal backdrop above it). The position is in window coordinates; it is
// (-1, -1) and `inside` is false while the pointer is outside the window. GUI thread.
class PointerWatch : public QObject {
    Q_OBJECT
    Q_PROPERTY(QPointF position READ position NOTIFY moved)
    Q_PROPERTY(bool inside READ inside NOTIFY moved)

public:
    // Watches the window's events for as long as both live.
    explicit PointerWatch(QWindow& window, QObject* parent = nullptr);

    QPointF position() const { return mPosition; }
    bool inside() const { return mInside; }

Q_SIGNALS:
    void moved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPosition(QPointF position, bool inside);

    QPointF mPosition{-1.0, -1.0};
    bool mInside = false;
};

} // namespace tarn::app
