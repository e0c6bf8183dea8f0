#include "app/EditableTextPropertyItem.h"

namespace tarn::app {

EditableTextPropertyItem::EditableTextPropertyItem(const QString& category, const QString& name,
                                                   const QVariant& value, bool isPassword, QObject* parent)
    : QObject(parent), mCategory(category), mName(name), mValue(value), mPassword(isPassword)
{
}

void EditableTextPropertyItem::setViewName(const QString& viewName)
{
    if (mViewName == viewName)
        return;
    mViewName = viewName;
    Q_EMIT viewNameChanged(mViewName);
}

void EditableTextPropertyItem::setToolTip(const QString& toolTip)
{
    if (mToolTip == toolTip)
        return;
    mToolTip = toolTip;
    Q_EMIT toolTipChanged(mToolTip);
}

void EditableTextPropertyItem::setValue(const QVariant& value)
{
    if (mValue == value)
        return;
    mValue = value;
    Q_EMIT valueChanged(mValue);
}

void EditableTextPropertyItem::setVisible(bool visible)
{
    if (mVisible == visible)
        return;
    mVisible = visible;
    Q_EMIT visibleChanged(mVisible);
}

void EditableTextPropertyItem::pressEnter()
{
    Q_EMIT enterPressed(true);
}

} // namespace tarn::app
