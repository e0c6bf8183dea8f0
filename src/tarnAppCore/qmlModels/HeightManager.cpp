/*
 * Tracks registered items through their size and destruction signals and publishes the largest
 * implicit height among them. Each signal leads to a full recomputation, and the setters emit only
 * when the result differs, so bindings are not woken by changes that leave the maximum alone.
 */
#include "tarnAppCore/qmlModels/HeightManager.h"

#include "tarnAppCore/qmlModels/LayoutMaxima.h"

namespace tarn::app {

HeightManager::HeightManager(QQuickItem* parent) : QQuickItem(parent)
{
    for (int i = 0; i < RowCount; ++i)
        mRows.append(QList<QQuickItem*>());
}

// Also the property's write access: a value set from outside lasts until the next recomputation
// replaces it.
void HeightManager::setMaxControlHeight(double height)
{
    if (layout::sameValue(height, mMaxControlHeight))
        return;
    mMaxControlHeight = height;
    Q_EMIT maxControlHeightChanged();
}

void HeightManager::setMaxRowHeight(const QList<qreal>& heights)
{
    if (layout::sameValues(heights, mMaxRowHeight))
        return;
    mMaxRowHeight = heights;
    Q_EMIT maxRowHeightChanged();
}

void HeightManager::registerControl(const QVariant& value)
{
    QQuickItem* item = layout::itemOf(value);
    // A second registration would connect the size signals twice and list the item twice, while
    // unregistering removes one entry.
    if (item == nullptr || mControls.contains(item))
        return;
    connect(item, &QQuickItem::implicitWidthChanged, this, &HeightManager::recomputeControls);
    connect(item, &QQuickItem::implicitHeightChanged, this, &HeightManager::recomputeControls);
    connect(item, &QObject::destroyed, this, &HeightManager::forget, Qt::UniqueConnection);
    mControls.append(item);
    recomputeControls();
}

void HeightManager::unRegisterControl(const QVariant& value)
{
    QQuickItem* item = layout::itemOf(value);
    if (item == nullptr || !mControls.removeOne(item))
        return;
    // Drops all connections from the item to this object, so a later registration starts afresh.
    disconnect(item, nullptr, this, nullptr);
    recomputeControls();
}

void HeightManager::recomputeControls()
{
    setMaxControlHeight(layout::largestImplicitHeight(mControls));
}

void HeightManager::recomputeRows()
{
    QList<qreal> heights;
    for (const QList<QQuickItem*>& row : mRows)
        heights.append(layout::largestImplicitHeight(row));
    setMaxRowHeight(heights);
}

// The object is being destroyed: only its address is used.
void HeightManager::forget(QObject* object)
{
    // The pointer must leave the lists before the recomputations below, which read the height of
    // each listed item.
    layout::removeObject(mControls, object);
    for (QList<QQuickItem*>& row : mRows)
        layout::removeObject(row, object);
    recomputeControls();
    recomputeRows();
}

void HeightManager::componentComplete()
{
    recomputeControls();
    recomputeRows();
    QQuickItem::componentComplete();
}

} // namespace tarn::app
