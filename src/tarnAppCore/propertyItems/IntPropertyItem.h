#pragma once

#include "tarnAppCore/propertyItems/NumericPropertyItem.h"

namespace tarn::app {

// A whole number in a spin box: shown in general notation with six significant digits in its
// unit, the open ends (the lowest and largest int) as "-Infinity" and "+Infinity".
class IntPropertyItem : public NumericPropertyItem {
    Q_OBJECT
public:
    explicit IntPropertyItem(QObject* parent);

    QVariant value() const override;
    // The value must convert to int and lie within the limits; one that does not convert logs
    // "value can not be validated to decimal Property" and is refused.
    bool validateValue(const QVariant& value) override;
    // The display text as a QString.
    using NumericPropertyItem::displayValue;
    QVariant displayValue(int componentIndex) const override;
};

} // namespace tarn::app
