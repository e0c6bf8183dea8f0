#pragma once

#include "tarnAppCore/propertyItems/NumericPropertyItem.h"

namespace tarn::app {

// A scalar range (min, max) as two spin boxes (PureVector2); an open end shows as "-Infinity" or "+Infinity". The new
// item holds the empty range, shown as "+Infinity" and "-Infinity".
class ScalarRangePropertyItem : public NumericPropertyItem {
    Q_OBJECT
public:
    explicit ScalarRangePropertyItem(QObject* parent);

    // Accepts a QVector2D whose components lie within the limits' components.
    bool validateValue(const QVariant& value) override;
    // The text of component `componentIndex` in display units.
    using NumericPropertyItem::displayValue;
    QVariant displayValue(int componentIndex) const override;
};

} // namespace tarn::app
