/*
 * Setters of the tab properties that QML watches: each stores the new value before it signals, so
 * a slot that reads the property sees it, and an equal value raises no signal.
 */
#include "tarnAppCore/qmlModels/ComboTabItem.h"

namespace tarn::app {

void ComboTabItem::setSelected(bool selected)
{
    if (mSelected == selected)
        return;
    mSelected = selected;
    Q_EMIT selectedChanged(selected);
}

void ComboTabItem::setRenaming(bool renaming)
{
    if (mRenaming == renaming)
        return;
    mRenaming = renaming;
    Q_EMIT renamingChanged(renaming);
}

void ComboTabItem::setViewName(const QString& viewName)
{
    if (mViewName == viewName)
        return;
    mViewName = viewName;
    Q_EMIT viewNameChanged(viewName);
}

void ComboTabIconTextItem::setIconColor(const QColor& color)
{
    // QColor also compares the colour model, so the same shade given as HSV instead of RGB counts
    // as a change.
    if (mIconColor == color)
        return;
    mIconColor = color;
    Q_EMIT iconColorChanged(color);
}

void ComboTabIconTextItem::setIcon(const QString& icon)
{
    if (mIcon == icon)
        return;
    mIcon = icon;
    Q_EMIT iconChanged(icon);
}

void StrategyComboTabItem::setEditable(bool editable)
{
    if (mEditable == editable)
        return;
    mEditable = editable;
    Q_EMIT editableChanged(editable);
}

} // namespace tarn::app
