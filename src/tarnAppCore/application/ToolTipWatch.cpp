#include "tarnAppCore/application/ToolTipWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace tarn::app {

namespace {

// Whether the window point lies on the item, which shows.
bool holds(const QQuickItem& item, QPointF pointer)
{
    return item.isVisible() && item.contains(item.mapFromScene(pointer));
}

// The shown tooltip popups of the window: the popups of the overlay's items that are tooltips.
QList<QObject*> shownTooltips(QQuickWindow& window)
{
    QList<QObject*> found;
    for (QQuickItem* layer : window.contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem* item : layer->childItems())
            if (item->isVisible() && item->parent() != nullptr && item->parent()->inherits("QQuickToolTip"))
                found.push_back(item->parent());
    }
    return found;
}

} // namespace

// On the application: its filters see a window's events before the window's own filters do (the
// popups' overlay takes a press there while a tooltip shows).
ToolTipWatch::ToolTipWatch(QQuickWindow& window) : mWindow(window)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    // On the GUI thread, after the frame's layout and before its scene is taken to be drawn.
    connect(
        &mWindow, &QQuickWindow::afterAnimating, this,
        [this] {
            if (mPointer)
                closeTooltips(&*mPointer);
        },
        Qt::DirectConnection);
}

ToolTipWatch::~ToolTipWatch()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool ToolTipWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &mWindow)
        return QObject::eventFilter(watched, event);
    notePointer(*event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPointF pointer = static_cast<QMouseEvent*>(event)->localPos();
        closeTooltips(&pointer);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Leave:
        closeTooltips(nullptr);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ToolTipWatch::notePointer(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        mPointer = static_cast<const QMouseEvent&>(event).localPos();
        break;
    case QEvent::Enter:
        mPointer = static_cast<const QEnterEvent&>(event).localPos();
        break;
    case QEvent::Leave:
        mPointer.reset();
        break;
    default:
        break;
    }
}

void ToolTipWatch::closeTooltips(const QPointF* pointer)
{
    for (QObject* tooltip : shownTooltips(mWindow)) {
        const auto* owner = qobject_cast<QQuickItem*>(tooltip->property("parent").value<QObject*>());
        if (pointer != nullptr && owner != nullptr && holds(*owner, *pointer))
            continue;
        QMetaObject::invokeMethod(tooltip, "close");
    }
}

} // namespace tarn::app
