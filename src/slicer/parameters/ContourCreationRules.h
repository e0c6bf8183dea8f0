#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/DynamicArray.h"
#include "reflection/HeterogenousValue.h"
#include "reflection/Property.h"

namespace tarn::slicer {

// The contour creation rules of a parameter set.
//
// The rule classes (their operators, targets and published rule properties) belong to the contour
// rules of the slicing engine, which build on this library. Until the set holds them as objects,
// it keeps every rule in its stored form: a stored set's rules are read, copied and written back
// unchanged, in order, so nothing is lost. No rule publishes a property yet, so the published
// paths "contourCreationRules.<name>" resolve to nothing: reading one logs an error and gives an
// empty value, writing one changes nothing (true: nothing differed), and comparing one gives true.
// Rules cannot be subscripted by key in paths yet.
template <typename T>
class ContourCreationRules {
public:
    std::size_t size() const { return mStoredRules.size(); }
    bool empty() const { return mStoredRules.empty(); }
    // The compact JSON text of rule i, in list order.
    const std::string& storedRule(std::size_t i) const { return mStoredRules.at(i); }

    // Appends a rule in its stored form.
    void appendStored(std::string storedRule) { mStoredRules.push_back(std::move(storedRule)); }

    // The rule set's own path access and JSON form, found by argument-dependent lookup from every
    // walk of the reflection.
    friend heterogenous_value getProperty(const ContourCreationRules& rules, std::string_view path)
    {
        return rules.getByPath(path);
    }
    friend bool setProperty(ContourCreationRules& rules, std::string_view path, const heterogenous_value& value)
    {
        return rules.setByPath(path, value);
    }
    friend bool propertyEqual(const ContourCreationRules& rules, std::string_view path, const heterogenous_value& value)
    {
        return rules.equalByPath(path, value);
    }
    // An array of the rules' objects in list order. The JSON type is deduced from the body, which is
    // compiled only where the rules are written, so that includers need no more than json_fwd.hpp.
    friend auto createPropertiesJson(const ContourCreationRules& rules) { return rules.toJson(); }
    // Replaces the rules by the elements of the stored list (an array's elements in order, an
    // object's values in key order, nothing for null, any other value as one element).
    friend void fillPropertiesFromJson(ContourCreationRules& rules, const nlohmann::json& json) { rules.fromJson(json); }

    TARN_PROPERTIES(ContourCreationRules)

private:
    heterogenous_value getByPath(std::string_view path) const;
    bool setByPath(std::string_view path, const heterogenous_value& value);
    bool equalByPath(std::string_view path, const heterogenous_value& value) const;
    nlohmann::json toJson() const;
    void fromJson(const nlohmann::json& json);

    DynamicArray<std::string> mStoredRules;
};

extern template class ContourCreationRules<float>;

} // namespace tarn::slicer
