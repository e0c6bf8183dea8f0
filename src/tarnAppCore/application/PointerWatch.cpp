#include "tarnAppCore/application/PointerWatch.h"

#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QWindow>

namespace tarn::app {

PointerWatch::PointerWatch(QWindow& window, QObject* parent) : QObject(parent)
{
    window.installEventFilter(this);
}

bool PointerWatch::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        setPosition(static_cast<QMouseEvent*>(event)->localPos(), true);
        break;
    case QEvent::Enter:
        setPosition(static_cast<QEnterEvent*>(event)->localPos(), true);
        break;
    case QEvent::Leave:
        setPosition(QPointF(-1.0, -1.0), false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void PointerWatch::setPosition(QPointF position, bool inside)
{
    if (position == mPosition && inside == mInside)
        return;
    mPosition = position;
    mInside = inside;
    Q_EMIT moved();
}

} // namespace tarn::app
