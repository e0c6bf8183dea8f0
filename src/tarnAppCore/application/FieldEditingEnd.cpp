#include "tarnAppCore/application/FieldEditingEnd.h"

#include <algorithm>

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

QStringList namesUp(const QQuickItem& item)
{
    QStringList names;
    for (const QQuickItem* at = &item; at != nullptr; at = at->parentItem())
        names.push_back(at->objectName());
    return names;
}

bool takesKeyboard(const QQuickItem& item)
{
    return item.isVisible() && item.isEnabled() && editsText(item);
}

// The first field below the item, depth first, with the chain of names; null when none shows.
QQuickItem* fieldNamed(QQuickItem& item, const QStringList& names)
{
    if (!item.isVisible())
        return nullptr;
    if (item.objectName() == names.front() && takesKeyboard(item) && namesUp(item) == names)
        return &item;
    for (QQuickItem* child : item.childItems())
        if (QQuickItem* found = fieldNamed(*child, names))
            return found;
    return nullptr;
}

} // namespace

FieldKeyboardReturn::FieldKeyboardReturn(QQuickWindow* window) : mWindow(window)
{
    QQuickItem* field = window != nullptr ? window->activeFocusItem() : nullptr;
    if (field == nullptr || !editsText(*field))
        return;
    mField = field;
    mNames = namesUp(*field);
    mCursor = field->property("cursorPosition").toInt();
}

void FieldKeyboardReturn::giveBack(const QQuickItem* holder)
{
    if (!holdsField() || mWindow == nullptr || mWindow->activeFocusItem() != holder)
        return;
    QQuickItem* field = mField != nullptr && takesKeyboard(*mField) ? mField.data() : nullptr;
    if (field == nullptr && !mNames.front().isEmpty())
        field = fieldNamed(*mWindow->contentItem(), mNames);
    if (field == nullptr)
        return;
    field->forceActiveFocus(Qt::OtherFocusReason);
    if (!field->hasActiveFocus())
        return;
    QMetaObject::invokeMethod(field, "deselect");
    const int length = field->property("length").toInt();
    field->setProperty("cursorPosition", std::min(mCursor, length));
}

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
