#pragma once

#include "tarnAppCore/propertyItems/NumericPropertyItem.h"

namespace tarn::app {

// A 2-float vector as two spin boxes (PureVector2).
class Vector2PropertyItem : public NumericPropertyItem {
    Q_OBJECT
public:
    explicit Vector2PropertyItem(QObject* parent);

    QVariant value() const override;
    // Accepts a QVector2D whose components lie within the limits' components.
    bool validateValue(const QVariant& value) override;
    // The text of component `componentIndex` in display units.
    using NumericPropertyItem::displayValue;
    QVariant displayValue(int componentIndex) const override;
};

} // namespace tarn::app
