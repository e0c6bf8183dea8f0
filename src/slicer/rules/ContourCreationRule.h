#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "slicer/contours/AddresserId.h"
#include "slicer/contours/ContourEnums.h"
#include "slicer/contours/ContourOperator.h"
#include "slicer/contours/GenerationAddress.h"
#include "slicer/contours/ProgramHolder.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/paths/PolyId.h"
#include "slicer/rules/ContourRuleProperty.h"

namespace tarn::slicer {

// One contour rule of a strategy: a program of contour operators that makes the contours of one
// polygon id (`targetId`) under one generation on every layer of the sequences `targetSequece`
// accepts, with the rule properties through which its operators' settings are published as slicer
// parameters.
//
// The rule owns its operators: it deletes them when it is destroyed or cleared, and copies clone
// them. The key (type name, role suffix, generation suffix) identifies it in its rule set; it is
// generated when a rule is built from a name or a polygon id and when one is read, so that reading
// a rule never writes it. Not polymorphic, no lock.
template <typename T>
class ContourCreationRule {
public:
    // The empty polygon id as target.
    ContourCreationRule();
    // The polygon id of the type name with the role Contour.
    explicit ContourCreationRule(const std::string& typeName);
    explicit ContourCreationRule(const PolyId& polyId);
    // Clones every operator; the key is copied.
    ContourCreationRule(const ContourCreationRule& other);
    ContourCreationRule(ContourCreationRule&& other) noexcept;
    // With programs of equal length and equal keys, the operators are assigned in place (an
    // operator of another class than the source's at its position is replaced by a clone);
    // otherwise the program is replaced by clones and the source's key is taken.
    ContourCreationRule& operator=(const ContourCreationRule& other);
    ContourCreationRule& operator=(ContourCreationRule&& other) noexcept;
    ~ContourCreationRule();

    // Appends the operator, which the rule takes over; returns it.
    ContourOperator<T>* push_back(ContourOperator<T>* op);
    // Deletes every operator and empties the program.
    void clear();

    void addProperty(const std::string& name, int index, const std::string& path);
    // For the last operator pushed so far (-1, the rule itself, before the first).
    void addProperty(const std::string& name, const std::string& path);
    // "<category>.enabled" on the rule's own flag.
    void addEnableProperty(const std::string& category);
    // The first rule property of that exact name; an empty one when there is none.
    ContourRuleProperty getProperty(const std::string& name) const;
    // Whether the rule has a value at the property's short path (an operator index outside the
    // program: no).
    bool checkProperty(const ContourRuleProperty& property) const;
    // Checks every rule property, logging each that does not resolve; true when all do.
    bool checkProperties() const;

    // The stored key; empty for a rule whose target gives no key.
    const std::string& key() const { return mKey; }
    // The key that the target gives (not stored).
    std::string generateKey() const;
    // The key with the given suffix instead of the generation's.
    std::string generateKey(const std::string& suffix) const;
    void setOverrideKey(const std::string& suffix) { mKey = generateKey(suffix); }
    // Stores the generated key when the stored one is empty (after building or reading).
    void completeKey();

    // The type name and role suffix, as log lines name the rule.
    std::string typeName() const;

    // After the stored form has been read: the key, when the document gave none.
    void deserialized() { completeKey(); }

    bool enabled = true;
    PolyId targetId;
    AddresserId targetSequece;
    GenerationAddress<T> targetGeneration;
    ThicknessCalculationMode contourHeightCalc = ThicknessCalculationMode::Layer;
    HeightRange<T> targetThickness;
    bool needsFirstArea = true;
    DynamicArray<ContourRuleProperty> ruleProperties;
    // Owned.
    ContourOperatorList<T> operators;

private:
    std::string mKey;

public:
    TARN_PROPERTIES(ContourCreationRule,
        TARN_PROP(enabled),
        TARN_PROP(targetId),
        TARN_PROP(targetGeneration),
        TARN_PROP(targetThickness),
        TARN_PROP(contourHeightCalc),
        TARN_PROP(needsFirstArea),
        TARN_PROP(targetSequece),
        TARN_PROP_FLAGS(operators, OwnsElementsProperty),
        TARN_PROP(ruleProperties),
        TARN_PROP_NAMED("key", mKey))

    // The program follows the rules of operator programs (ProgramHolder.h). A rule is read all or
    // nothing: when any member fails, the rule keeps everything it held and the error propagates.
    friend heterogenous_value getProperty(const ContourCreationRule& rule, std::string_view path)
    {
        return programHolderGetProperty(rule, path);
    }
    friend bool setProperty(ContourCreationRule& rule, std::string_view path, const heterogenous_value& value)
    {
        return programHolderSetProperty(rule, path, value);
    }
    friend bool propertyEqual(const ContourCreationRule& rule, std::string_view path, const heterogenous_value& value)
    {
        return programHolderPropertyEqual(rule, path, value);
    }
    friend void fillPropertiesFromJson(ContourCreationRule& rule, const nlohmann::json& json)
    {
        ContourCreationRule read(rule);
        programHolderFromJson(read, json);
        rule = std::move(read);
    }
};

// The rule's role suffix: "_Outer", "_Inner" or nothing.
std::string roleSuffix(PolyId::Role role);

extern template class ContourCreationRule<float>;
extern template heterogenous_value programHolderGetProperty(const ContourCreationRule<float>&, std::string_view);
extern template bool programHolderSetProperty(ContourCreationRule<float>&, std::string_view, const heterogenous_value&);
extern template bool programHolderPropertyEqual(const ContourCreationRule<float>&, std::string_view,
                                                const heterogenous_value&);
extern template void programHolderFromJson(ContourCreationRule<float>&, const nlohmann::json&);

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::ContourCreationRule<float>)
