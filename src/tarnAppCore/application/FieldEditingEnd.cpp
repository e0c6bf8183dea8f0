#include "tarnAppCore/application/FieldEditingEnd.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace tarn::app {

bool editsText(const QObject& object)
{
    return (object.inherits("QQuickTextInput") || object.inherits("QQuickTextEdit")) &&
           !object.property("readOnly").toBool();
}

namespace {

bool holds(const QQuickItem& item, QPointF position)
{
    return item.isVisible() && item.contains(item.mapFromScene(position));
}

// The topmost shown popup of the window under the position, or null.
QQuickItem* popupAt(QQuickWindow& window, QPointF position)
{
    for (QQuickItem* layer : window.contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        const QList<QQuickItem*> popups = layer->childItems();
        for (auto popup = popups.rbegin(); popup != popups.rend(); ++popup)
            if ((*popup)->inherits("QQuickPopupItem") && holds(**popup, position))
                return *popup;
    }
    return nullptr;
}

} // namespace

void endFieldEditingOutside(QQuickWindow& window, QPointF position)
{
    QQuickItem* field = window.activeFocusItem();
    if (field == nullptr || !editsText(*field) || holds(*field, position))
        return;
    if (const QQuickItem* popup = popupAt(window, position); popup != nullptr && !popup->isAncestorOf(field))
        return;
    field->setFocus(false, Qt::MouseFocusReason);
}

} // namespace tarn::app
