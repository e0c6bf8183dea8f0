#pragma once

#include "tarnAppCore/propertyItems/NumericPropertyItem.h"

namespace tarn::app {

// A 3-float vector as three spin boxes (PureVector3).
class Vector3PropertyItem : public NumericPropertyItem {
    Q_OBJECT
public:
    explicit Vector3PropertyItem(QObject* parent);

    QVariant value() const override;
    // Accepts a QVector3D whose components lie within the limits' components.
    bool validateValue(const QVariant& value) override;
    // The text of component `componentIndex` in display units.
    using NumericPropertyItem::displayValue;
    QVariant displayValue(int componentIndex) const override;
};

} // namespace tarn::app
