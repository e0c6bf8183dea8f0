#include "tarnAppCore/application/ModalDialogs.h"

#include <QQuickItem>
#include <QQuickWindow>

#include "tarnAppCore/application/ApplicationView.h"

namespace tarn::app {

namespace modaldialogs {

namespace {

bool isModal(const QObject& object)
{
    return object.property(ModalProperty).toBool();
}

// The first shown item at or below this one, depth first, that says it is modal; null when none.
QQuickItem* modalBelow(QQuickItem& item)
{
    if (!item.isVisible())
        return nullptr;
    if (isModal(item))
        return &item;
    for (QQuickItem* child : item.childItems())
        if (QQuickItem* found = modalBelow(*child))
            return found;
    return nullptr;
}

// The open modal popups of the overlay: a popup's item stands in it, shown, while it is open, and
// has the popup as its owner.
void modalPopups(const QQuickItem& overlay, QList<QQuickItem*>& found)
{
    for (QQuickItem* item : overlay.childItems()) {
        const QObject* popup = item->parent();
        if (item->isVisible() && item->inherits("QQuickPopupItem") && popup != nullptr && isModal(*popup))
            found.push_back(item);
    }
}

} // namespace

QList<QQuickItem*> shown(const QQuickWindow& window)
{
    QList<QQuickItem*> found;
    for (QQuickItem* item : window.contentItem()->childItems()) {
        if (item->objectName() == QLatin1String(ApplicationView::MainWindowItemName) || !item->isVisible())
            continue;
        if (item->inherits("QQuickOverlay"))
            modalPopups(*item, found);
        else if (QQuickItem* modal = modalBelow(*item))
            found.push_back(modal);
    }
    return found;
}

} // namespace modaldialogs

} // namespace tarn::app
