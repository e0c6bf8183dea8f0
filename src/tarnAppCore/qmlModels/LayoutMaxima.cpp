/*
 * Gives the layout helpers exact comparison of size lists, maxima over items and lookup of items,
 * keeping no state between calls.
 */
#include "tarnAppCore/qmlModels/LayoutMaxima.h"

#include <algorithm>

#include <QQuickItem>

namespace tarn::app::layout {

bool sameValues(const QList<qreal>& a, const QList<qreal>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!sameValue(a[i], b[i]))
            return false;
    return true;
}

qreal largestImplicitWidth(const QList<QQuickItem*>& items)
{
    qreal largest = 0;
    // Entries must be live, non-null items. The running maximum comes first in std::max, which
    // returns its first argument when the comparison with a NaN is false.
    for (const QQuickItem* item : items)
        largest = std::max(largest, item->implicitWidth());
    return largest;
}

qreal largestImplicitHeight(const QList<QQuickItem*>& items)
{
    qreal largest = 0;
    for (const QQuickItem* item : items)
        largest = std::max(largest, item->implicitHeight());
    return largest;
}

void removeObject(QList<QQuickItem*>& items, const QObject* object)
{
    // The cast to the base class only adjusts the address and reads nothing from the item.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [object](const QQuickItem* item) { return static_cast<const QObject*>(item) == object; }),
                items.end());
}

QQuickItem* itemOf(const QVariant& value)
{
    return qobject_cast<QQuickItem*>(value.value<QObject*>());
}

} // namespace tarn::app::layout
