#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../slicer/overrides/OverridesTestSupport.h"
#include "slicer/rules/ContourCreationRule.h"
#include "slicer/rules/ContourRuleSet.h"
#include "tarnAppCore/defaults/ContourRuleFactory.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::test {

using DefaultSetup = app::SlicerDefaultSetup;
using RuleFactory = app::ContourRuleFactory;
using Rule = slicer::ContourCreationRule<float>;
using Rules = slicer::ContourCreationRules<float>;
using RuleSet = slicer::ContourRuleSet<float>;
using slicer::PolyId;

inline const RuleSet& setOf(const Rules& rules)
{
    return RuleSet::of(rules);
}

// A handler with the whole factory strategy.
inline Handler appliedHandler()
{
    Handler handler;
    DefaultSetup().apply(handler);
    return handler;
}

// The keys of the rules, in list order.
inline std::vector<std::string> keys(const Rules& rules)
{
    std::vector<std::string> result;
    for (const Rule& rule : setOf(rules).rules())
        result.push_back(rule.key());
    return result;
}

// The rule of the key; fails the test when there is none.
inline const Rule& ruleOf(const Rules& rules, const std::string& key)
{
    const Rule* rule = setOf(rules).find(key);
    if (rule == nullptr)
        throw std::out_of_range("no rule " + key);
    return *rule;
}

// A property of a rule, read by its path inside the rule.
template <typename T>
T ruleValue(const Rule& rule, const std::string& path)
{
    return getProperty(rule, path).as<T>();
}

// The rule's properties as "name index path".
inline std::vector<std::string> properties(const Rule& rule)
{
    std::vector<std::string> result;
    for (const auto& property : rule.ruleProperties)
        result.push_back(property.name + " " + std::to_string(property.index) + " " + property.path);
    return result;
}

// The type tags of the rule's operators, in program order.
inline std::vector<std::string> program(const Rule& rule)
{
    std::vector<std::string> result;
    for (const auto* op : rule.operators)
        result.push_back(inheritedTypeTag<slicer::ContourOperator<float>>(op));
    return result;
}

// The overrides whose condition is an area condition naming only the type.
inline std::vector<const SlicerParamsOverride*> areaOverrides(const Handler& handler, const std::string& type)
{
    std::vector<const SlicerParamsOverride*> result;
    for (const auto& override : handler.overrides()) {
        const auto* area = dynamic_cast<const slicer::AreaEventCondition*>(override.condition());
        if (area != nullptr && area->areaTypes.size() == 1 && area->areaTypes[0] == type)
            result.push_back(&override);
    }
    return result;
}

// The target paths of an override's bindings, in order.
inline std::vector<std::string> targets(const SlicerParamsOverride& override)
{
    std::vector<std::string> result;
    for (const auto& binding : override.bindings().items)
        result.push_back(binding.targetPath());
    return result;
}

// A slicer that took a handler, placed in an object of a strategy, for reading what the overrides
// make of the live parameters.
struct Rig {
    explicit Rig(const Handler& handler, const std::string& strategy = "Defaults-Test")
    {
        slicer.setParams(handler);
        slicer.emitChangeSequence(SequenceId(strategy, 0, "Contour"));
        slicer.emitChangeHead(0);
        slicer.emitChangeLayer({0.0f, 0.2f}, 0);
    }
    void enter(const std::string& area) { slicer.emitChangeArea(PolyId(area, PolyId::Contour), {0.0f, 0.2f}); }
    template <typename T = float>
    T live(const std::string& path)
    {
        return getProperty(slicer.actualParameters(), path).template as<T>();
    }

    TestSlicer slicer;
};

} // namespace tarn::test
