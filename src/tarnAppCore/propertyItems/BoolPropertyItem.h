#pragma once

#include "tarnAppCore/propertyItems/PropertyItem.h"

namespace tarn::app {

// A switch over a bool (false at construction).
class BoolPropertyItem : public PropertyItem {
    Q_OBJECT
public:
    explicit BoolPropertyItem(QObject* parent = nullptr) : PropertyItem(PropertyItemType::Bool, parent) {}
};

} // namespace tarn::app
