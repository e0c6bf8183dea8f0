#pragma once

#include "tarnAppCore/propertyItems/NumericPropertyItem.h"

namespace tarn::app {

// A height range (first bound, second bound) as two spin boxes (PureVector2); an open end shows as "-Infinity" or
// "+Infinity". The new item holds the empty range.
class HeightRangePropertyItem : public NumericPropertyItem {
    Q_OBJECT
public:
    explicit HeightRangePropertyItem(QObject* parent);

    // Accepts the span min(x, y) .. max(x, y) when the limits' first components bound its lower end and their second
    // components its upper end.
    bool validateValue(const QVariant& value) override;
    // The text of component `componentIndex` in display units.
    using NumericPropertyItem::displayValue;
    QVariant displayValue(int componentIndex) const override;
};

} // namespace tarn::app
