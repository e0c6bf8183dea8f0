#pragma once

#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "slicer/contours/AddresserId.h"
#include "slicer/contours/GenerationAddress.h"
#include "slicer/contours/OffsetContourOperator.h"
#include "slicer/parameters/ContourCreationRules.h"
#include "slicer/paths/PolyId.h"
#include "slicer/rules/ContourCreationRule.h"
#include "slicer/rules/ContourRuleSet.h"

// Small pieces the factory's rule builders share: the standard sequence filter, generation
// addresses, rules whose key follows a target generation other than the rule constructor's, and
// appending to rule lists.
namespace tarn::app::ruleBuilding {

using Rule = slicer::ContourCreationRule<float>;
using Rules = slicer::ContourCreationRules<float>;
using Generation = slicer::GenerationAddress<float>;
using slicer::PolyId;

// Every strategy and object, the role "Contour": the filter of ordinary model objects, which the
// rule constructor also gives a rule's target sequence.
inline slicer::AddresserId standardId()
{
    return slicer::AddresserId();
}

inline Generation value(float generation)
{
    return Generation(generation, Generation::Value);
}

inline Generation ofType(Generation::AddressType type)
{
    return Generation(0.0f, type);
}

// A float as a generation address: the lowest float stands for the lowest generation, the highest
// float for the highest, not a number for none, anything else for that value.
inline Generation fromFloat(float generation)
{
    if (generation != generation)
        return ofType(Generation::None);
    if (generation == std::numeric_limits<float>::lowest())
        return ofType(Generation::Min);
    if (generation == std::numeric_limits<float>::max())
        return ofType(Generation::Max);
    return value(generation);
}

// A rule of the target and generation. The key is made from both: a rule built from a polygon id
// takes its key at once, from the generation it had then (value 0), so the generation is set first.
inline Rule ruleFor(const PolyId& target, const Generation& generation)
{
    Rule rule;
    rule.targetId = target;
    rule.targetGeneration = generation;
    rule.completeKey();
    return rule;
}

inline Rule ruleFor(const std::string& name, const Generation& generation)
{
    return ruleFor(PolyId(name, PolyId::Contour), generation);
}

// Appends a new operator to the rule's program, which owns it from then on (also when appending
// fails: the operator is then destroyed). Returns it, for the caller to finish setting it up.
template <typename Op, typename... Args>
Op* push(Rule& rule, Args&&... args)
{
    auto op = std::make_unique<Op>(std::forward<Args>(args)...);
    rule.push_back(op.get());
    return op.release();
}

// The two offsets that end a rule laying loops: a plain shift of the outline by `offset`, then
// `loopCount` loops of width `ew` stored as an area of `kind`. Their fields are published as the
// rule properties "<kind>.offset" (the shift) and "<kind>.ew", ".density", ".minEw", ".ewSteps",
// ".loopCount" (the loops).
inline void pushLoopOffsets(Rule& rule, const std::string& kind, float offset, float ew, float minEw, int ewSteps,
                            int loopCount)
{
    using Offset = slicer::OffsetContourOperator<float>;
    push<Offset>(rule, offset, false, "", 1, 0, 0.0f, 1.0f);
    rule.addProperty(kind + ".offset", "ew");
    push<Offset>(rule, ew, true, kind, loopCount, ewSteps, minEw, 1.0f);
    for (const char* field : {"ew", "density", "minEw", "ewSteps", "loopCount"})
        rule.addProperty(kind + "." + field, field);
}

// The rule set behind a rule list (the contour rule classes are installed before any list is made).
inline slicer::ContourRuleSet<float>& setOf(Rules& rules)
{
    return slicer::ContourRuleSet<float>::of(rules);
}

inline const slicer::ContourRuleSet<float>& setOf(const Rules& rules)
{
    return slicer::ContourRuleSet<float>::of(rules);
}

// A rule list of the rules, in order, with its property cache built. (Build the rules before the
// call, one statement each: the order in which arguments are evaluated is unspecified, and the
// polygon type names a rule enters must enter the table in the same order in every build.)
template <typename... R>
Rules listOf(R&&... rules)
{
    Rules list;
    slicer::ContourRuleSet<float>& set = setOf(list);
    (set.push_back(std::forward<R>(rules)), ...);
    set.updatePropertyCache();
    return list;
}

// Appends copies of the list's rules, in order, at the end of target.
inline void appendAll(Rules& target, const Rules& list)
{
    slicer::ContourRuleSet<float>& set = setOf(target);
    for (const Rule& rule : setOf(list).rules())
        set.push_back(rule);
}

} // namespace tarn::app::ruleBuilding
