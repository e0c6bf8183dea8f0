/*
 * Builds one combo choice and runs its four property setters, which share one pattern: an equal
 * value returns early, otherwise the field is stored first and the change signal follows, so a
 * slot that reads the property back sees the new value.
 */
#include "tarnAppCore/qmlModels/ContextMenuComboItem.h"

namespace tarn::app {

ContextMenuComboItem::ContextMenuComboItem(ItemType type, const std::string& text, const std::string& settingName,
                                           const QColor& color, UIProjectObjectIconType iconType, bool available)
    : QObject(nullptr),
      mColor(color),
      mText(QString::fromStdString(text)),
      mSettingName(QString::fromStdString(settingName)),
      mIconType(iconType),
      mType(type),
      mAvailable(available)
{
}

void ContextMenuComboItem::setIndex(const QModelIndex& index)
{
    if (mIndex == index)
        return;
    mIndex = index;
    Q_EMIT indexChanged(mIndex);
}

void ContextMenuComboItem::setColor(const QColor& color)
{
    if (mColor == color)
        return;
    mColor = color;
    Q_EMIT colorChanged(mColor);
}

void ContextMenuComboItem::setText(const QString& text)
{
    if (mText == text)
        return;
    mText = text;
    Q_EMIT textChanged(mText);
}

// Changes this item's flag alone; clearing the flag on the other items is up to the caller.
void ContextMenuComboItem::setSelected(bool selected)
{
    if (mSelected == selected)
        return;
    mSelected = selected;
    Q_EMIT selectedChanged(mSelected);
}

} // namespace tarn::app
