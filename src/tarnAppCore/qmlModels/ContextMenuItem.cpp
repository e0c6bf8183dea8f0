/*
 * Builds one menu row and stores changes of its index, text, visible and enabled state; each
 * setter ignores an equal value and signals only after the field holds the new one.
 */
#include "tarnAppCore/qmlModels/ContextMenuItem.h"

namespace tarn::app {

// The text is decoded as UTF-8 into a QString of its own, so the caller's buffer need not outlive
// the call.
ContextMenuItem::ContextMenuItem(ContextMenuItemType type, ContextMenuActionType action, const char* text, bool enabled)
    : QObject(nullptr), mText(QString::fromUtf8(text)), mType(type), mActionType(action), mEnabled(enabled)
{
}

void ContextMenuItem::setIndex(const QModelIndex& index)
{
    if (mIndex == index)
        return;
    mIndex = index;
    Q_EMIT indexChanged(mIndex);
}

void ContextMenuItem::setText(const QString& text)
{
    if (mText == text)
        return;
    mText = text;
    Q_EMIT textChanged(mText);
}

void ContextMenuItem::setVisible(bool visible)
{
    if (mVisible == visible)
        return;
    mVisible = visible;
    Q_EMIT visibleChanged(mVisible);
}

void ContextMenuItem::setEnabled(bool enabled)
{
    if (mEnabled == enabled)
        return;
    mEnabled = enabled;
    Q_EMIT enabledChanged(mEnabled);
}

} // namespace tarn::app
