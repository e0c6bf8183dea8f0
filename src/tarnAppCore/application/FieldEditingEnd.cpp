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

// For each item from this one up, how many of its siblings before it bear its name.
QList<int> placesUp(const QQuickItem& item)
{
    QList<int> places;
    for (const QQuickItem* at = &item; at != nullptr; at = at->parentItem()) {
        int place = 0;
        if (const QQuickItem* parent = at->parentItem())
            for (const QQuickItem* sibling : parent->childItems()) {
                if (sibling == at)
                    break;
                place += sibling->objectName() == at->objectName();
            }
        places.push_back(place);
    }
    return places;
}

bool takesKeyboard(const QQuickItem& item)
{
    return item.isVisible() && item.isEnabled() && editsText(item);
}

// Every shown field below the item, depth first, with the chain of names.
void fieldsNamed(QQuickItem& item, const QStringList& names, QList<QQuickItem*>& found)
{
    if (!item.isVisible())
        return;
    if (item.objectName() == names.front() && takesKeyboard(item) && namesUp(item) == names)
        found.push_back(&item);
    for (QQuickItem* child : item.childItems())
        fieldsNamed(*child, names, found);
}

} // namespace

FieldKeyboardReturn::FieldKeyboardReturn(QQuickWindow* window) : mWindow(window)
{
    QQuickItem* field = window != nullptr ? window->activeFocusItem() : nullptr;
    if (field == nullptr || !editsText(*field))
        return;
    mField = field;
    mNames = namesUp(*field);
    mPlaces = placesUp(*field);
    for (QQuickItem* holder = field->parentItem(); holder != nullptr; holder = holder->parentItem())
        mHolders.push_back(holder);
    mCursor = field->property("cursorPosition").toInt();
}

// The field at the noted one's place: of its chain of names, and among items of one name (rows of
// one condition) at the same places; null when none is.
QQuickItem* FieldKeyboardReturn::successor() const
{
    if (mNames.front().isEmpty())
        return nullptr;
    QList<QQuickItem*> found;
    fieldsNamed(*mWindow->contentItem(), mNames, found);
    for (QQuickItem* field : found)
        if (placesUp(*field) == mPlaces)
            return field;
    return nullptr;
}

void FieldKeyboardReturn::giveBack(QQuickItem* holder)
{
    if (!holdsField() || mWindow == nullptr || holder == nullptr || mWindow->activeFocusItem() != holder)
        return;
    QQuickItem* field = mField != nullptr && takesKeyboard(*mField) ? mField.data() : successor();
    if (field != nullptr) {
        field->forceActiveFocus(Qt::OtherFocusReason);
        if (field->hasActiveFocus()) {
            QMetaObject::invokeMethod(field, "deselect");
            const int length = field->property("length").toInt();
            field->setProperty("cursorPosition", std::min(mCursor, length));
            return;
        }
    }
    // No field at its place: the keyboard stays with the nearest item that held it and takes it
    // itself (no field of another row), a dialog's keyboard in the dialog; else with the holder.
    for (const QPointer<QQuickItem>& item : mHolders) {
        if (item == nullptr || !item->isVisible() || !item->isEnabled() || item->window() != mWindow)
            continue;
        item->forceActiveFocus(Qt::OtherFocusReason);
        if (mWindow->activeFocusItem() == item)
            return;
    }
    holder->forceActiveFocus(Qt::OtherFocusReason);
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
