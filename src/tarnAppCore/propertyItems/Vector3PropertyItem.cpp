/*
 * Handles a three-component value by passing the item's limits, unit converter and decimals to the
 * shared vector helpers.
 */
#include "tarnAppCore/propertyItems/Vector3PropertyItem.h"

#include "tarnAppCore/propertyItems/VectorLimits.h"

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
    // One component outside its limits refuses the whole vector: with (0, 0, 0) to (10, 10, 5),
    // (3, 4, 6) fails on the third.
    return vector3WithinLimits(value, minValue(), maxValue());
}

QVariant Vector3PropertyItem::displayValue(int componentIndex) const
{
    return QVariant(vectorComponentText(value(), componentIndex, 3, unitConverter(), decimalPlaces()));
}

} // namespace tarn::app
