#pragma once

#include <string>

#include <QString>

#include "core/DynamicArray.h"
#include "tarnAppCore/bindings/BindingList.h"

namespace tarn::slicer {
class EventCondition;
class SlicerParamsOverride;
} // namespace tarn::slicer

namespace tarn::app {

class SlicerParameterDictionary;

// The readable texts of override conditions: the title of an overrides editor row, the strategy an
// override is filed under and the area type that narrows the parameters offered for adding. They
// read the dictionary (may be null: no contour-rule categories, and area types, roles, rules and
// parameters go by their names) and change nothing. Area types and roles read as the dictionary's
// area type labels, a rule as its label, a parameter as its view name.
class OverrideConditionNames {
public:
    explicit OverrideConditionNames(const SlicerParameterDictionary* dictionary) : mDictionary(dictionary) {}

    // The texts of the condition at the depth (0 at the top; members of a composite one deeper),
    // with runs of equal adjacent texts reduced to one. A condition on the objects of a role is
    // named after the rule its first binding sets (else the role), the role's own area type goes
    // unnamed, the layer at a height is named as the condition editor shows it ("First layer",
    // "Layer at 2.0 mm"), and a scoped condition by the rank it gives ("Applied last").
    DynamicArray<QString> extractConditionNames(const slicer::EventCondition* condition, const BindingList& bindings,
                                                int depth) const;
    // The texts of the override's condition joined with " & ".
    QString extractConditionName(const slicer::SlicerParamsOverride& override) const;
    // Appends the dictionary category of a contour-rule parameter path; true when one was appended.
    bool updateCategoryNameFromBinding(const std::string& path, DynamicArray<QString>& names) const;
    // The first area type of an area condition; a composite's members' ones concatenated.
    static std::string extractAreaTypeName(const slicer::EventCondition* condition);
    // Overwrites the strategy with the one an equal-operator object condition names (the last one
    // met); a missing condition leaves it.
    static void updateStrategyName(const slicer::EventCondition* condition, std::string& strategy);

private:
    // The dictionary's label of the area type or role; the name without a dictionary.
    QString areaTypeText(const std::string& areaType) const;
    // The parameter a binding condition reads, by its dictionary label (a rule's property with its
    // rule's); the path where the dictionary has none.
    QString bindingConditionText(const std::string& path) const;
    // The name of a top-level strategy condition, from the override's first binding.
    QString strategyConditionName(const BindingList& bindings) const;
    // The texts of the condition inside an override whose objects have that role (empty: none).
    DynamicArray<QString> conditionTexts(const slicer::EventCondition* condition, const BindingList& bindings,
                                         int depth, const std::string& role) const;

    const SlicerParameterDictionary* mDictionary;
};

} // namespace tarn::app
