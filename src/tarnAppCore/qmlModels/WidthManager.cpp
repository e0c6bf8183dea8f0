/*
 * Runs one measuring cycle for three separate groups of items. Registering an item connects its
 * size signals to the recompute method of its group, which measures the whole list again and hands
 * the result to the public setter. The setter emits only when the value differs, so a repeated
 * measurement does not wake the bindings. A destroyed item goes through forget, which takes it out
 * of the lists before they are measured again.
 */
#include "tarnAppCore/qmlModels/WidthManager.h"

#include "tarnAppCore/qmlModels/LayoutMaxima.h"

namespace tarn::app {

WidthManager::WidthManager(QQuickItem* parent) : QQuickItem(parent)
{
    // The column lists exist from the start, so a column number that passes the range check can be
    // indexed directly, and recomputeColumns yields ten widths however few columns are in use.
    for (int i = 0; i < ColumnCount; ++i)
        mColumns.append(QList<QQuickItem*>());
}

void WidthManager::setMaxLabelWidth(double width)
{
    if (layout::sameValue(width, mMaxLabelWidth))
        return;
    mMaxLabelWidth = width;
    Q_EMIT maxLabelWidthChanged();
}

void WidthManager::setMaxControlWidth(double width)
{
    if (layout::sameValue(width, mMaxControlWidth))
        return;
    mMaxControlWidth = width;
    Q_EMIT maxControlWidthChanged();
}

void WidthManager::setMaxColumnWidth(const QList<qreal>& widths)
{
    if (layout::sameValues(widths, mMaxColumnWidth))
        return;
    mMaxColumnWidth = widths;
    Q_EMIT maxColumnWidthChanged();
}

void WidthManager::watch(QQuickItem* item, void (WidthManager::*recompute)())
{
    connect(item, &QQuickItem::implicitWidthChanged, this, recompute);
    connect(item, &QQuickItem::implicitHeightChanged, this, recompute);
    // An item may be in several groups. The unique connection keeps forget at one call per item
    // however often watch runs for it, while the two connections above lead to the given group's
    // own method.
    connect(item, &QObject::destroyed, this, &WidthManager::forget, Qt::UniqueConnection);
}

void WidthManager::registerLabel(const QVariant& value)
{
    QQuickItem* item = layout::itemOf(value);
    if (item == nullptr || mLabels.contains(item))
        return;
    watch(item, &WidthManager::recomputeLabels);
    mLabels.append(item);
    recomputeLabels();
}

void WidthManager::registerControl(const QVariant& value)
{
    QQuickItem* item = layout::itemOf(value);
    if (item == nullptr || mControls.contains(item))
        return;
    watch(item, &WidthManager::recomputeControls);
    mControls.append(item);
    recomputeControls();
}

void WidthManager::unRegisterControl(const QVariant& value)
{
    QQuickItem* item = layout::itemOf(value);
    if (item == nullptr || !mControls.removeOne(item))
        return;
    // Only the control group's connections are cut. The item may still be a label or stand in a
    // column, and forget must still run for it then, so the destroyed connection stays.
    disconnect(item, &QQuickItem::implicitWidthChanged, this, &WidthManager::recomputeControls);
    disconnect(item, &QQuickItem::implicitHeightChanged, this, &WidthManager::recomputeControls);
    recomputeControls();
}

void WidthManager::registerItemInColumn(const QVariant& value, int col)
{
    if (col < 0 || col >= ColumnCount)
        return;
    QQuickItem* item = layout::itemOf(value);
    if (item == nullptr || mColumns[col].contains(item))
        return;
    watch(item, &WidthManager::recomputeColumns);
    mColumns[col].append(item);
    recomputeColumns();
}

void WidthManager::recomputeLabels()
{
    setMaxLabelWidth(layout::largestImplicitWidth(mLabels));
}

void WidthManager::recomputeControls()
{
    setMaxControlWidth(layout::largestImplicitWidth(mControls));
}

void WidthManager::recomputeColumns()
{
    QList<qreal> widths;
    for (const QList<QQuickItem*>& column : mColumns)
        widths.append(layout::largestImplicitWidth(column));
    setMaxColumnWidth(widths);
}

// The object is being destroyed: only its address is used.
void WidthManager::forget(QObject* object)
{
    layout::removeObject(mLabels, object);
    layout::removeObject(mControls, object);
    for (QList<QQuickItem*>& column : mColumns)
        layout::removeObject(column, object);
    recomputeLabels();
    recomputeControls();
    recomputeColumns();
}

void WidthManager::componentComplete()
{
    recomputeLabels();
    recomputeControls();
    recomputeColumns();
    QQuickItem::componentComplete();
}

} // namespace tarn::app
