#pragma once

#include "tarnAppCore/propertyItems/PropertyItem.h"

namespace tarn::app {

// A push button. It keeps no value: every press arrives as valueChanged, also when the same variant
// comes twice; the owner connects valueChanged to its action.
class ActionPropertyItem : public PropertyItem {
    Q_OBJECT
public:
    explicit ActionPropertyItem(QObject* parent = nullptr);

    // Invalid variants.
    QVariant value() const override;
    QVariant defaultValue() const override;
    // Stores nothing; emits valueChanged(value).
    void setValue(const QVariant& value) override;
};

} // namespace tarn::app
