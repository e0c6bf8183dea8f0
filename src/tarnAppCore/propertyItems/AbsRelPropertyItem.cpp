/*
 * Converts between the item's stored value and a share of the reference on each call and stores
 * only the absolute value: with a reference of 200, a value of 50 reads as 0.25.
 */
#include "tarnAppCore/propertyItems/AbsRelPropertyItem.h"

#include <cmath>

#include <spdlog/spdlog.h>

namespace tarn::app {

AbsRelPropertyItem::AbsRelPropertyItem(QObject* parent)
    : DecimalPropertyItem(parent)
{ }

double AbsRelPropertyItem::percentage() const
{
    if (mReferenceValue == 0.0)
        return 0.0;
    return value().toDouble() / mReferenceValue;
}

void AbsRelPropertyItem::setPercentage(double percentage)
{
    setValue(QVariant(percentage * mReferenceValue));
}

void AbsRelPropertyItem::setReferenceValue(double reference)
{
    if (!std::isfinite(reference)) {
        spdlog::error("Property item {}: the reference value {} is refused", describe(), reference);
        return;
    }
    // The stored value stays as it is, so the percentage shifts instead.
    mReferenceValue = reference;
}

} // namespace tarn::app
