#pragma once

#include "tarnAppCore/propertyItems/NumericPropertyItem.h"

namespace tarn::app {

// A float in a spin box: shown with decimalPlaces decimals in its unit, the open ends as
// "-Infinity" and "+Infinity".
class DecimalPropertyItem : public NumericPropertyItem {
    Q_OBJECT
public:
    explicit DecimalPropertyItem(QObject* parent);

    QVariant value() const override;
    // min <= v <= max for v read as a float (0 when it does not convert); NaN is refused.
    bool validateValue(const QVariant& value) override;
    // The display text as a QString.
    using NumericPropertyItem::displayValue;
    QVariant displayValue(int componentIndex) const override;
};

} // namespace tarn::app
