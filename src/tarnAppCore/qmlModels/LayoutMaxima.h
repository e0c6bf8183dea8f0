#pragma once

#include <QList>
#include <QVariant>

class QQuickItem;

// What the layout helpers share: the equality of published values (a NaN always differs), the
// largest implicit size of a group of items, and the item a QML argument names.
namespace tarn::app::layout {

inline bool sameValue(double a, double b)
{
    return a == b;
}

bool sameValues(const QList<qreal>& a, const QList<qreal>& b);

// 0 for an empty group; negative (and NaN) sizes never lower it below 0.
qreal largestImplicitWidth(const QList<QQuickItem*>& items);
qreal largestImplicitHeight(const QList<QQuickItem*>& items);

// Removes the object from the group by its address alone (it may be half destroyed).
void removeObject(QList<QQuickItem*>& items, const QObject* object);

// The visual item the value holds, or null (no object, or an object that is not an item).
QQuickItem* itemOf(const QVariant& value);

} // namespace tarn::app::layout
