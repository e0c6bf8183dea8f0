#pragma once

#include <string>

#include <QString>

#include "core/DynamicArray.h"
#include "tarnAppCore/qmlModels/AppEnums.h"

namespace tarn {
class TarnBinding;
} // namespace tarn

namespace tarn::app {

class BoolPropertyItem;
class OverridePriorityWarning;
class PropertyItem;

// One entry of a category: the item that edits a binding, how the binding is made and the
// warning shown beside it (not owned: the row's list holds them).
struct PropertyItemWithBinding {
    PropertyItem* item = nullptr;
    BindingTypes bindingType = BindingTypes::None;
    OverridePriorityWarning* warning = nullptr;
};

// One parameter category of the overrides editor: the overrides of one strategy and one condition,
// as the editor lists them under a category item. The editor owns the record; the category item
// that was initialised from it only reads it.
struct SlicerParameterCategory {
    // The strategy the overrides belong to.
    QString strategyName;
    // The category's name (the condition's name).
    QString name;
    // The condition may not be edited from the category.
    bool conditionsProtected = false;
    // The category gets a binding picker.
    bool addBindingEnabled = false;
    // The switches of the contour rules that the category's overrides set, one per rule in the
    // order of the bindings (not owned); empty for none.
    DynamicArray<BoolPropertyItem*> enableItems;
    // The bindings listed under the category (not owned: they belong to the overrides).
    DynamicArray<TarnBinding*> bindings;
    // The entries of the category's row, in order (the overrides editor fills them).
    DynamicArray<PropertyItemWithBinding> items;
    // The ids of the category's overrides, in order.
    DynamicArray<int> overrideIds;
    // The parameter path text the category is relevant for.
    std::string relevantPath;
};

} // namespace tarn::app
