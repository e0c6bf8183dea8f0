/*
 * Builds a menu entry and changes its states, telling bound views through the notify signals. Each
 * setter compares, stores and then emits, so a listener that reads the property back gets the new
 * value, and a two-way binding that writes the same value again stops at the comparison.
 */
#include "tarnAppCore/qmlModels/ViewSettingsItem.h"

namespace tarn::app {

ViewSettingsItem::ViewSettingsItem(ViewSettingsItemType type, ViewSettingsActionType action, const std::string& text,
                                   const std::string& tooltip, bool enabled)
    : mText(QString::fromStdString(text)), mTooltip(QString::fromStdString(tooltip)), mType(type), mAction(action),
      mEnabled(enabled)
{
}

void ViewSettingsItem::setIndex(const QModelIndex& index)
{
    if (mIndex == index)
        return;
    mIndex = index;
    Q_EMIT indexChanged(mIndex);
}

void ViewSettingsItem::setText(const QString& text)
{
    if (mText == text)
        return;
    mText = text;
    Q_EMIT textChanged(mText);
}

void ViewSettingsItem::setTooltip(const QString& tooltip)
{
    if (mTooltip == tooltip)
        return;
    mTooltip = tooltip;
    Q_EMIT tooltipChanged(mTooltip);
}

void ViewSettingsItem::setVisible(bool visible)
{
    if (mVisible == visible)
        return;
    mVisible = visible;
    Q_EMIT visibleChanged(mVisible);
}

void ViewSettingsItem::setEnabled(bool enabled)
{
    if (mEnabled == enabled)
        return;
    mEnabled = enabled;
    Q_EMIT enabledChanged(mEnabled);
}

void ViewSettingsItem::setChecked(bool checked)
{
    if (mChecked == checked)
        return;
    mChecked = checked;
    Q_EMIT isCheckedChanged(mChecked);
}

// Needs no comparison, since the flipped state always differs from the old one. Only the checkmark
// changes here; the model passes the new state on.
void ViewSettingsItem::toggleChecked()
{
    mChecked = !mChecked;
    Q_EMIT isCheckedChanged(mChecked);
}

} // namespace tarn::app
