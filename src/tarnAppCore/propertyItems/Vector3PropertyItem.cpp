#include "tarnAppCore/propertyItems/Vector3PropertyItem.h"

#include <algorithm>

#include <QVector2D>
#include <QVector3D>

#include "tarnAppCore/propertyItems/DisplayText.h"

namespace tarn::app {

Vector3PropertyItem::Vector3PropertyItem(QObject* parent)
    : NumericPropertyItem(PropertyItemType::Vector3, parent)
{ }

QVariant Vector3PropertyItem::value() const
{
    return NumericPropertyItem::value();
}
bool Vector3PropertyItem::validateValue(const QVariant& value)
{
    if (!value.canConvert<QVector3D>())
        return false;
    const QVector3D v = value.value<QVector3D>();
    const QVector3D lo = minValue().value<QVector3D>();
    const QVector3D hi = maxValue().value<QVector3D>();
    return lo.x() <= v.x() && v.x() <= hi.x() && lo.y() <= v.y() && v.y() <= hi.y() && lo.z() <= v.z()
        && v.z() <= hi.z();
}

QVariant Vector3PropertyItem::displayValue(int componentIndex) const
{
    return QVariant(vectorComponentText(value(), componentIndex, 3, unitConverter(), decimalPlaces()));
}

} // namespace tarn::app
