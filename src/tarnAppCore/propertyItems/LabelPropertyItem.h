#pragma once

#include "tarnAppCore/propertyItems/PropertyItem.h"

namespace tarn::app {

// A text label row (an empty text at construction).
class LabelPropertyItem : public PropertyItem {
    Q_OBJECT
public:
    explicit LabelPropertyItem(QObject* parent = nullptr) : PropertyItem(PropertyItemType::Label, parent) {}
};

} // namespace tarn::app
