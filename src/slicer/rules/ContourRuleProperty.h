#pragma once

#include <string>

#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"

namespace tarn::slicer {

// A setting inside a contour creation rule published as a slicer parameter: its name ("Perimeter.ew",
// by convention a category, a '.' and a short name), the position of the operator that holds it in
// the rule's program (negative: the rule itself) and the property path inside that operator or rule.
// A plain value without equality.
struct ContourRuleProperty {
    std::string name;
    int index = -1;
    std::string path;

    ContourRuleProperty() = default;
    ContourRuleProperty(std::string propertyName, int operatorIndex, std::string propertyPath)
        : name(std::move(propertyName)), index(operatorIndex), path(std::move(propertyPath))
    {
    }

    // The path inside the rule: "operators[<index>].<path>", or the path alone for a negative index.
    std::string shortPath() const
    {
        return index < 0 ? path : "operators[" + std::to_string(index) + "]." + path;
    }
    // The path inside a parameter set whose rule set holds the rule under the key.
    std::string fullPath(const std::string& key) const { return "contourCreationRules[" + key + "]." + shortPath(); }
    // The parameter path through the rule set's published names.
    std::string fullVirtualPath() const { return "contourCreationRules." + name; }
    // The name before its first '.' (the whole name without one).
    std::string category() const { return name.substr(0, name.find('.')); }
    // The name after its first '.' (the whole name without one).
    std::string shortName() const
    {
        const auto dot = name.find('.');
        return dot == std::string::npos ? name : name.substr(dot + 1);
    }
    bool empty() const { return path.empty(); }

    TARN_PROPERTIES(ContourRuleProperty,
        TARN_PROP(name),
        TARN_PROP(index),
        TARN_PROP(path))
};

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::ContourRuleProperty)
