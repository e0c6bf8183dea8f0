/*
 * Handles a two-component value: the limit check and the component text are delegated to shared
 * helpers, with the item's own limits, unit converter and decimals.
 */
#include "tarnAppCore/propertyItems/Vector2PropertyItem.h"

#include "tarnAppCore/propertyItems/VectorLimits.h"

#include <algorithm>

#include <QVector2D>
#include <QVector3D>

#include "tarnAppCore/propertyItems/DisplayText.h"

namespace tarn::app {

Vector2PropertyItem::Vector2PropertyItem(QObject* parent)
    : NumericPropertyItem(PropertyItemType::Vector2, parent)
{ }

QVariant Vector2PropertyItem::value() const
{
    return NumericPropertyItem::value();
}
bool Vector2PropertyItem::validateValue(const QVariant& value)
{
    // Each component has its own limits: with (0, 0) to (10, 5), (7, 6) is refused for its second
    // component.
    return vector2WithinLimits(value, minValue(), maxValue());
}

QVariant Vector2PropertyItem::displayValue(int componentIndex) const
{
    return QVariant(vectorComponentText(value(), componentIndex, 2, unitConverter(), decimalPlaces()));
}

} // namespace tarn::app
