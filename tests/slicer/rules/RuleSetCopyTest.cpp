/*
 * Compares rule sets after copying, to catch an assignment that leaves out a rule which no longer
 * matches its source. Two sets start as equal copies, one of them is changed in some way, and a
 * further assignment has to make their stored texts equal again. A second test passes on a set
 * that kept a null operator during its own assignment. The last one runs a slicer through layer
 * and area events and reads the first rule after each, so that values left over from an earlier
 * event show up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "RulesTestSupport.h"
#include "slicer/contours/ArrangingOperators.h"
#include "slicer/contours/ContourOperatorList.h"

// Copies of rule sets skip the rules that the target holds already; these tests make sure that
// no way of changing rules leaves a copy behind.
namespace tarn::test {
namespace {

using Union = slicer::UnionContourOperator<float>;

// Both rules of wallParameters() publish this name, so one write through the path reaches the
// operator of each.
const std::string wallCount = "contourCreationRules.Walls.count";
const std::string outerEnabled = "contourCreationRules.Outer.enabled";

// Two rules with published properties, made without handing out a mutable reference.
Parameters wallParameters()
{
    Rule outer(PolyId("Wall", PolyId::OuterContour));
    // The counts 1 and 2 differ, so a write through the shared path changes at least one rule,
    // whatever value it brings.
    outer.push_back(new Union(1));
    // Must come after push_back: without an index the property belongs to the operator added last,
    // here operators[0]; with no operator yet it would belong to the rule itself.
    outer.addProperty("Walls.count", "count");
    outer.addEnableProperty("Outer");
    Rule inner(PolyId("Wall", PolyId::InnerContour));
    inner.push_back(new Union(2));
    inner.addProperty("Walls.count", "count");
    Parameters parameters;
    RuleSet::of(parameters.contourCreationRules).assignFrom(RuleSet{outer, inner});
    return parameters;
}

std::string rulesText(const Parameters& parameters)
{
    // The stored form holds the key, the switch, the operators and the published properties, so a
    // difference in any of them shows in the text.
    return parameters.contourCreationRules.body().toJson().dump();
}

// The const parameter matters: reading this way does not hand the rules out for writing, which
// would give later copies rules of their own.
const RuleSet& rulesOf(const Parameters& parameters)
{
    return RuleSet::of(parameters.contourCreationRules);
}

TEST(RuleSetCopies, ACopyFollowsEveryKindOfChange)
{
    using Change = std::function<void(Parameters& source, Parameters& target)>;
    const std::vector<std::pair<std::string, Change>> cases = {
        {"virtual path on the source", [](Parameters& s, Parameters&) { setProperty(s, wallCount, heterogenous_value(4)); }},
        {"virtual path on the target", [](Parameters&, Parameters& t) { setProperty(t, wallCount, heterogenous_value(4)); }},
        {"switch on the source", [](Parameters& s, Parameters&) { setProperty(s, outerEnabled, heterogenous_value(false)); }},
        {"switch on the target", [](Parameters&, Parameters& t) { setProperty(t, outerEnabled, heterogenous_value(false)); }},
        // The second write finds its value there: the rule must keep the first write's mark.
        {"a change, then an equal write",
         [](Parameters&, Parameters& t) {
             setProperty(t, wallCount, heterogenous_value(4));
             setProperty(t, outerEnabled, heterogenous_value(true));
         }},
        {"rule path by key",
         [](Parameters& s, Parameters&) {
             // Reaches the outer rule only: its count becomes 5 while the inner rule keeps 2, so
             // the two rules need different treatment in the next copy.
             setProperty(s, "contourCreationRules[Wall_Outer].operators[0].count", heterogenous_value(5));
         }},
        {"whole rule by key",
         [](Parameters& s, Parameters&) {
             // Has the same key as the rule it replaces but publishes no properties, so more than
             // the count differs afterwards.
             Rule replacement(PolyId("Wall", PolyId::OuterContour));
             replacement.push_back(new Union(9));
             setProperty(s, "contourCreationRules[Wall_Outer]", heterogenous_value(replacement));
         }},
        {"binding into the source",
         [](Parameters& s, Parameters&) { TarnBinding::createValued<Parameters, int>(6, wallCount).updateCustomTarget(s); }},
        {"binding into the target",
         [](Parameters&, Parameters& t) { TarnBinding::createValued<Parameters, int>(6, wallCount).updateCustomTarget(t); }},
        {"reference held across a copy",
         [](Parameters& s, Parameters& t) {
             // The reference is taken before the copy and written after it. The sets are equal at
             // t = s, and no setter runs when the inner rule is switched off later.
             std::vector<Rule>& rules = RuleSet::of(s.contourCreationRules).rules();
             t = s;
             rules[1].enabled = false;
         }},
        {"rule found by key", [](Parameters& s, Parameters&) { RuleSet::of(s.contourCreationRules).find("Wall_Inner")->enabled = false; }},
        {"rule appended", [](Parameters& s, Parameters&) { RuleSet::of(s.contourCreationRules).push_back(Rule("Skin")); }},
        {"program read live",
         [](Parameters& s, Parameters& t) {
             // The list points to the rule's own operators, so the write of 8 after the copy
             // passes through neither a path nor the rule set.
             const auto program =
                 getProperty(s, "contourCreationRules[Wall_Outer].operators").as<slicer::ContourOperatorList<float>>();
             t = s;
             static_cast<Union*>(program[0])->count = 8;
         }},
        {"stored rule appended",
         [](Parameters& s, Parameters&) { s.contourCreationRules.appendStored(s.contourCreationRules.storedRule(0)); }},
        {"stored form read",
         [](Parameters& s, Parameters&) {
             nlohmann::json stored = s.contourCreationRules.body().toJson();
             // Entry 0 is the outer rule, so the document that is read back has one rule fewer
             // than the target holds.
             stored.erase(0);
             fillPropertiesFromJson(s.contourCreationRules, stored);
         }},
        {"moved in",
         [](Parameters& s, Parameters&) {
             Parameters other = wallParameters();
             setProperty(other, wallCount, heterogenous_value(7));
             // The source now has rules that come from a set the target was never copied from.
             s = std::move(other);
         }},
    };
    for (const auto& [name, change] : cases) {
        Parameters source = wallParameters();
        Parameters target = source;
        target = source;
        const std::string before = rulesText(source);
        change(source, target);
        // Without this check a change that had no effect would pass the comparisons below. A
        // failure here ends the test, including the remaining cases.
        ASSERT_TRUE(rulesText(source) != before || rulesText(target) != before) << name << " changed nothing";
        target = source;
        EXPECT_EQ(rulesText(target), rulesText(source)) << name;
        // And once more from a third set that took the source's state.
        Parameters third = source;
        // Here both sides reached the same state by different routes: one directly from the
        // source, the other through the target.
        third = target;
        EXPECT_EQ(rulesText(third), rulesText(source)) << name;
    }
}

// An assignment that keeps a null operator (logged) makes a rule unlike the source's; a later copy
// must not take it for the source's.
TEST(RuleSetCopies, AnInexactCopyIsNotTakenForItsSource)
{
    Rule wall(PolyId("Wall", PolyId::OuterContour));
    wall.push_back(new Union(1));
    Rule broken(PolyId("Wall", PolyId::OuterContour));
    // Same key and same number of operators as the other rule, so the assignment works on the
    // existing operators instead of replacing the whole list.
    broken.operators.push_back(nullptr);
    const RuleSet source{wall};
    RuleSet keeping{broken};
    LogCapture log;
    keeping.assignFrom(source);
    // std::as_const picks the const rules(), so the check itself does not open the set for
    // writing.
    ASSERT_EQ(std::as_const(keeping).rules()[0].operators[0], nullptr);

    RuleSet copy(source);
    // Both sets were filled from the same source, but only this one has a real operator. If the
    // other counted as equal to the source, the rule would be skipped and the operator would stay.
    copy.assignFrom(keeping);
    EXPECT_EQ(std::as_const(copy).rules()[0].operators[0], nullptr);
}

// The slicer rebuilds its rules on every event from the saved base; a binding's write of one event
// and a change made between events must not outlive the event.
TEST(RuleSetCopies, EventsRebuildTheRulesFromTheSavedBase)
{
    Handler handler;
    handler.baseParameters() = wallParameters();
    handler.overrides().push_back(
        SlicerParamsOverride(slicer::LayerIndexEventCondition(2, -1), {constantBinding(wallCount, 3)}));
    handler.overrides().push_back(SlicerParamsOverride(slicer::AreaEventCondition("Rules-Wall"),
                                                       {constantBinding(wallCount, 7), constantBinding(outerEnabled, false)}));
    TestSlicer slicer;
    slicer.setParams(handler);
    slicer.emitChangeSequence(SequenceId("Rules-Copy", 0, "Contour"));

    // Looks at the outer rule only, whose count is 1 in the saved base.
    const auto count = [&](const Parameters& parameters) {
        return static_cast<const Union*>(rulesOf(parameters).rules()[0].operators[0])->count;
    };
    const auto live = [&] { return count(slicer.actualParameters()); };
    const auto outerOn = [&] { return rulesOf(slicer.actualParameters()).rules()[0].enabled; };
    const PolyId wallArea("Rules-Wall", PolyId::Contour);
    const PolyId fillArea("Rules-Fill", PolyId::Contour);

    slicer.emitChangeLayer({0.0f, 0.2f}, 0);
    EXPECT_EQ(live(), 1);
    slicer.emitChangeArea(wallArea, {0.0f, 0.2f});
    EXPECT_EQ(live(), 7);
    EXPECT_FALSE(outerOn());
    // The area override no longer matches, so both of its writes have to disappear: the count goes
    // from 7 to 1 and the switch is on again.
    slicer.emitChangeArea(fillArea, {0.0f, 0.2f});
    EXPECT_EQ(live(), 1);
    EXPECT_TRUE(outerOn());
    slicer.emitChangeLayer({0.4f, 0.6f}, 2);
    EXPECT_EQ(live(), 3);
    // The layer's override is also visible in the base parameters, which is why a change of area
    // within this layer falls back to 3 and not to 1.
    EXPECT_EQ(count(slicer.paramsHandler().baseParameters()), 3);
    slicer.emitChangeArea(wallArea, {0.4f, 0.6f});
    EXPECT_EQ(live(), 7);
    slicer.emitChangeArea(fillArea, {0.4f, 0.6f});
    EXPECT_EQ(live(), 3);
    slicer.emitChangeLayer({0.0f, 0.2f}, 0);
    EXPECT_EQ(live(), 1);
    EXPECT_EQ(count(slicer.paramsHandler().baseParameters()), 1);

    // Changes made between events, through a path and through the rules themselves, are undone by
    // the next one.
    setProperty(slicer.actualParameters(), wallCount, heterogenous_value(42));
    // Layer 1 matches no override, so the expected 1 can only come from the restored rules.
    slicer.emitChangeLayer({0.2f, 0.4f}, 1);
    EXPECT_EQ(live(), 1);
    RuleSet::of(slicer.actualParameters().contourCreationRules).rules()[0].enabled = false;
    slicer.emitChangeLayer({0.0f, 0.2f}, 0);
    EXPECT_TRUE(outerOn());
    // Even the base parameters are rebuilt by a layer event: 43 gives way to the 1 of the saved
    // base, which still holds its first value at the end.
    setProperty(slicer.paramsHandler().baseParameters(), wallCount, heterogenous_value(43));
    slicer.emitChangeLayer({0.2f, 0.4f}, 1);
    EXPECT_EQ(live(), 1);
    EXPECT_EQ(count(slicer.paramsHandler().baseParameters()), 1);
    EXPECT_EQ(count(slicer.paramsHandler().savedBaseParameters()), 1);
}

} // namespace
} // namespace tarn::test
