/*
 * Checks whole numbers against the native limits and turns the native value into display text,
 * leaving storage and typed input to NumericPropertyItem. The limits are compared before any unit
 * conversion, the text is made after it.
 */
#include "tarnAppCore/propertyItems/IntPropertyItem.h"

#include <limits>

#include <spdlog/spdlog.h>

namespace tarn::app {

IntPropertyItem::IntPropertyItem(QObject* parent)
    : NumericPropertyItem(PropertyItemType::Int, parent)
{ }

QVariant IntPropertyItem::value() const
{
    return NumericPropertyItem::value();
}

bool IntPropertyItem::validateValue(const QVariant& value)
{
    bool converted = false;
    const int v = value.toInt(&converted);
    if (!converted) {
        spdlog::error("value can not be validated to decimal Property");
        return false;
    }
    // Both limits belong to the range: with 0 and 10, the values 0 and 10 pass.
    return minValue().toInt() <= v && v <= maxValue().toInt();
}

QVariant IntPropertyItem::displayValue(int) const
{
    const int native = value().toInt();
    const double display = unitConverter().displayValue(static_cast<double>(native));
    // The sign as shown: an inverted item shows the lower open end as "+Infinity".
    if (native == std::numeric_limits<int>::lowest() || native == std::numeric_limits<int>::max())
        return QVariant(display < 0 ? QStringLiteral("-Infinity") : QStringLiteral("+Infinity"));
    // A displayed 1234567 becomes "1.23457e+06", a displayed 250 stays "250".
    return QVariant(QString::number(display, 'g', 6));
}

} // namespace tarn::app
