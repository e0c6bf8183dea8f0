/*
 * Treats the range as a two-component vector, for the limit check as well as for the text of one
 * end.
 */
#include "tarnAppCore/propertyItems/ScalarRangePropertyItem.h"

#include "tarnAppCore/propertyItems/VectorLimits.h"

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
    // The ends are not compared with each other: with limits (0, 0) to (10, 10), (8, 2) is
    // accepted.
    return vector2WithinLimits(value, minValue(), maxValue());
}

QVariant ScalarRangePropertyItem::displayValue(int componentIndex) const
{
    return QVariant(vectorComponentText(value(), componentIndex, 2, unitConverter(), decimalPlaces()));
}

} // namespace tarn::app
