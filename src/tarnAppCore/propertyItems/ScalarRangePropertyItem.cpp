#include "tarnAppCore/propertyItems/ScalarRangePropertyItem.h"

#include <algorithm>

#include <QVector2D>
#include <QVector3D>

#include "tarnAppCore/propertyItems/DisplayText.h"

namespace tarn::app {

ScalarRangePropertyItem::ScalarRangePropertyItem(QObject* parent)
    : NumericPropertyItem(PropertyItemType::ScalarRange, parent)
{ }

bool ScalarRangePropertyItem::validateValue(const QVariant& value)
{
    if (!value.canConvert<QVector2D>())
        return false;
    const QVector2D v = value.value<QVector2D>();
    const QVector2D lo = minValue().value<QVector2D>();
    const QVector2D hi = maxValue().value<QVector2D>();
    return lo.x() <= v.x() && v.x() <= hi.x() && lo.y() <= v.y() && v.y() <= hi.y();
}

QVariant ScalarRangePropertyItem::displayValue(int componentIndex) const
{
    return QVariant(vectorComponentText(value(), componentIndex, 2, unitConverter(), decimalPlaces()));
}

} // namespace tarn::app
