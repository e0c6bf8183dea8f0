#include "tarnAppCore/propertyItems/HeightRangePropertyItem.h"

#include <algorithm>

#include <QVector2D>
#include <QVector3D>

#include "tarnAppCore/propertyItems/DisplayText.h"

namespace tarn::app {

HeightRangePropertyItem::HeightRangePropertyItem(QObject* parent)
    : NumericPropertyItem(PropertyItemType::HeightRange, parent)
{ }

bool HeightRangePropertyItem::validateValue(const QVariant& value)
{
    if (!value.canConvert<QVector2D>())
        return false;
    const QVector2D v = value.value<QVector2D>();
    const QVector2D lo = minValue().value<QVector2D>();
    const QVector2D hi = maxValue().value<QVector2D>();
    // The first components of the limits bound the lower end of the span, the second its upper end.
    const float low = std::min(v.x(), v.y());
    const float high = std::max(v.x(), v.y());
    return lo.x() <= low && low <= hi.x() && lo.y() <= high && high <= hi.y();
}

QVariant HeightRangePropertyItem::displayValue(int componentIndex) const
{
    return QVariant(vectorComponentText(value(), componentIndex, 2, unitConverter(), decimalPlaces()));
}

} // namespace tarn::app
