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
    return minValue().toInt() <= v && v <= maxValue().toInt();
}

QVariant IntPropertyItem::displayValue(int) const
{
    const int native = value().toInt();
    if (native == std::numeric_limits<int>::lowest())
        return QVariant(QStringLiteral("-Infinity"));
    if (native == std::numeric_limits<int>::max())
        return QVariant(QStringLiteral("+Infinity"));
    return QVariant(QString::number(unitConverter().displayValue(static_cast<double>(native)), 'g', 6));
}

} // namespace tarn::app
