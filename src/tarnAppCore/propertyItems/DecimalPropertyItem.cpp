/*
 * Checks and formats one float on top of NumericPropertyItem: a candidate is compared with the
 * limits as it is, while the shown number goes through the unit converter.
 */
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"

#include <cmath>

#include "tarnAppCore/propertyItems/DisplayText.h"

namespace tarn::app {

DecimalPropertyItem::DecimalPropertyItem(QObject* parent)
    : NumericPropertyItem(PropertyItemType::Decimal, parent)
{ }

QVariant DecimalPropertyItem::value() const
{
    return NumericPropertyItem::value();
}

bool DecimalPropertyItem::validateValue(const QVariant& value)
{
    const float v = value.toFloat();
    if (std::isnan(v))
        return false;
    return minValue().toFloat() <= v && v <= maxValue().toFloat();
}

QVariant DecimalPropertyItem::displayValue(int) const
{
    const float native = value().toFloat();
    // The native float goes along because the open ends are recognised by it, not by the converted
    // number.
    return QVariant(
        floatComponentText(native, unitConverter().displayValue(static_cast<double>(native)), decimalPlaces()));
}

} // namespace tarn::app
