#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "RulesTestSupport.h"
#include "reflection/Reflection.h"
#include "slicer/contours/ArrangingOperators.h"
#include "slicer/contours/OffsetContourOperator.h"

namespace tarn::test {
namespace {

using Json = nlohmann::json;
using Union = slicer::UnionContourOperator<float>;
using Offset = slicer::OffsetContourOperator<float>;

Rule withGeneration(const std::string& name, PolyId::Role role, Address address)
{
    Rule rule(PolyId(name, role));
    rule.targetGeneration = address;
    return rule;
}

TEST(ContourCreationRule, KeysFromTypeRoleAndGeneration)
{
    const struct {
        PolyId::Role role;
        Address address;
        const char* key;
    } cases[] = {
        {PolyId::Contour, Address(0.0f, Address::Value), "Perimeter"},
        {PolyId::Contour, Address(0.25f, Address::Value), "Perimeter_250"},
        {PolyId::Contour, Address(-0.5f, Address::Value), "Perimeter_-500"},
        {PolyId::Contour, Address(0.0001f, Address::Value), "Perimeter_0"},
        {PolyId::Contour, Address(1.5f, Address::Value), "Perimeter_1500"},
        {PolyId::OuterContour, Address(0.0f, Address::Max), "Perimeter_Outer_Max"},
        {PolyId::InnerContour, Address(0.0f, Address::None), "Perimeter_Inner_None"},
        {PolyId::Contour, Address(std::numeric_limits<float>::quiet_NaN(), Address::Value), "Perimeter_0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withGeneration("Perimeter", c.role, c.address).generateKey(), c.key) << c.key;
    EXPECT_EQ(Rule("Perimeter").key(), "Perimeter");
    EXPECT_EQ(Rule().key(), "");

    Rule modifier = withGeneration("Modifier", PolyId::InnerContour, Address(0.0f, Address::Min));
    EXPECT_EQ(modifier.generateKey("InnerModifier"), "Modifier_Inner_InnerModifier");
    EXPECT_EQ(Rule("Modifier").generateKey("Inner.Modifier"), "Inner.Modifier");
    modifier.setOverrideKey("Inner.Modifier");
    EXPECT_EQ(modifier.key(), "Modifier_Inner_InnerModifier");
}

TEST(ContourCreationRule, RulePropertiesAndTheirChecks)
{
    Rule rule("Perimeter");
    rule.addProperty("Perimeter.enabledToo", "enabled");
    rule.push_back(new Union(2));
    rule.addProperty("Perimeter.count", "count");
    rule.addEnableProperty("Perimeter");
    EXPECT_EQ(rule.ruleProperties[0].index, -1);
    EXPECT_EQ(rule.ruleProperties[1].shortPath(), "operators[0].count");
    EXPECT_EQ(rule.getProperty("Perimeter.enabled").shortPath(), "enabled");
    EXPECT_EQ(rule.getProperty("nothing").index, -1);
    {
        LogCapture log;
        EXPECT_TRUE(rule.checkProperties());
        EXPECT_EQ(log.count("Property mismatch"), 0);
    }
    rule.addProperty("Perimeter.bad", 0, "missing");
    rule.addProperty("Perimeter.beyond", 5, "count");
    LogCapture log;
    EXPECT_FALSE(rule.checkProperties());
    EXPECT_TRUE(log.contains("Property mismatch on Rule of Perimeter: Perimeter.bad as operators[0].missing"));
    EXPECT_TRUE(log.contains("Property mismatch on Rule of Perimeter: Perimeter.beyond as operators[5].count"));

    const slicer::ContourRuleProperty named("A.b.c", 7, "loopCount");
    EXPECT_EQ(named.category(), "A");
    EXPECT_EQ(named.shortName(), "b.c");
    EXPECT_EQ(named.fullPath("Bridge"), "contourCreationRules[Bridge].operators[7].loopCount");
    EXPECT_EQ(named.fullVirtualPath(), "contourCreationRules.A.b.c");
}

TEST(ContourCreationRule, AssignmentKeepsOperatorsOnlyForTheSameKeyAndLength)
{
    Rule target("Perimeter");
    target.push_back(new Union(1));
    target.push_back(new Union(2));
    Union* const kept = static_cast<Union*>(target.operators[0]);

    Rule source("Perimeter");
    source.push_back(new Union(5));
    source.push_back(new slicer::DropContourOperator<float>());
    target = source;
    // In place at equal classes; another class at a position takes a clone of the source's.
    EXPECT_EQ(target.operators[0], kept);
    EXPECT_EQ(kept->count, 5);
    EXPECT_NE(dynamic_cast<slicer::DropContourOperator<float>*>(target.operators[1]), nullptr);

    Rule other("Skin");
    other.push_back(new Union(7));
    other.push_back(new Union(8));
    target = other;
    EXPECT_EQ(target.key(), "Skin");
    EXPECT_NE(target.operators[0], other.operators[0]);
    EXPECT_EQ(static_cast<Union*>(target.operators[1])->count, 8);

    // An empty key compares as the generated one and is not written on either side.
    Rule unkeyed;
    unkeyed.targetId = PolyId("Skin", PolyId::Contour);
    unkeyed.push_back(new Union(9));
    unkeyed.push_back(new Union(9));
    Union* const skinFirst = static_cast<Union*>(target.operators[0]);
    target = unkeyed;
    EXPECT_EQ(target.operators[0], skinFirst);
    EXPECT_EQ(unkeyed.key(), "");
}

// The stored form: all ten members, addressers under their own class, all-or-nothing reading.
TEST(ContourCreationRule, StoredForm)
{
    Rule rule(PolyId("Modifier", PolyId::OuterContour));
    auto* single = new slicer::SingleValueContourAddresser<float>("Modifier", AddresserId(), Address(0.0f, Address::Max));
    single->address = 0.5f;
    single->addressReference = slicer::AddressReference::Bottom;
    single->containment = Range::Full;
    single->scope = AddressScope::Layer;
    rule.push_back(single);
    rule.push_back(new Union(0));
    rule.push_back(new slicer::PrevLayerContourAddresser<float>("Modifier", AddresserId(), Address()));
    const Json json = createPropertiesJson(rule);
    EXPECT_EQ(json.size(), 10u);
    EXPECT_EQ(json["key"], "Modifier_Outer");
    EXPECT_EQ(json["contourHeightCalc"], "Layer");
    EXPECT_EQ(json["ruleProperties"], Json::array());
    const Json& addresser = json["operators"][0]["SingleValueContourAddresser"];
    EXPECT_EQ(addresser.size(), 8u);
    EXPECT_EQ(addresser["address"], 0.5);
    EXPECT_EQ(addresser["addressReference"], "Bottom");
    EXPECT_EQ(addresser["containment"], "Full");
    EXPECT_EQ(addresser["generation"]["addressType"], "Max");
    EXPECT_EQ(addresser["id"]["roleOp"], "Exactly");
    EXPECT_EQ(json["operators"][1], (Json{{"UnionContourOperator", {{"count", 0}}}}));
    EXPECT_TRUE(json["operators"][2].contains("PrevLayerContourAddresser"));
    EXPECT_EQ(json["operators"][2]["PrevLayerContourAddresser"].size(), 9u);
    EXPECT_EQ(json.dump().find("\"address\""), json.dump().find("\"address"));

    Rule read;
    fillPropertiesFromJson(read, json);
    EXPECT_EQ(createPropertiesJson(read), json);
    ASSERT_EQ(read.operators.size(), 3u);
    EXPECT_NE(dynamic_cast<slicer::PrevLayerContourAddresser<float>*>(read.operators[2]), nullptr);

    // A failing member leaves the whole rule as it was.
    Json broken = json;
    broken["enabled"] = false;
    broken["operators"] = Json::array({5});
    EXPECT_THROW(fillPropertiesFromJson(read, broken), nlohmann::json::exception);
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.operators.size(), 3u);
    // Without a key in the document, the key is generated when read.
    Json unkeyed = json;
    unkeyed.erase("key");
    Rule fresh;
    fillPropertiesFromJson(fresh, unkeyed);
    EXPECT_EQ(fresh.key(), "Modifier_Outer");
}

TEST(ContourCreationRule, PathsIntoOperatorsAndAddressers)
{
    Rule rule(PolyId("Modifier", PolyId::OuterContour));
    rule.push_back(new slicer::SingleValueContourAddresser<float>("Modifier", AddresserId(), Address()));
    rule.push_back(new Union(0));
    const auto listed = flattenProperties(rule);
    EXPECT_EQ(listed.size(), 45u);
    EXPECT_EQ(flattenProperties(rule, "", true).size(), 34u);
    EXPECT_EQ(*std::next(listed.begin(), 40), "operators[0].address");

    EXPECT_TRUE(getProperty(rule, "operators[0].containment").holds<Range::ContainmentType>());
    EXPECT_TRUE(getProperty(rule, "operators[0]").holds<slicer::SingleValueContourAddresser<float>>());
    EXPECT_FALSE(getProperty(rule, "enabledX").has_value());
    EXPECT_FALSE(setProperty(rule, "operators[0].address", heterogenous_value(0.25f)));
    EXPECT_EQ(static_cast<slicer::SingleValueContourAddresser<float>*>(rule.operators[0])->address, 0.25f);
    EXPECT_TRUE(setProperty(rule, "operators[1].count", heterogenous_value(0)));
    EXPECT_TRUE(propertyEqual(rule, "operators[1]", heterogenous_value(rule.operators[1])));

    Rule prev("Skin");
    prev.push_back(new slicer::PrevLayerContourAddresser<float>("Skin", AddresserId(), Address()));
    EXPECT_FALSE(setProperty(prev, "operators[0].prevInterLayer", heterogenous_value(true)));
    EXPECT_TRUE(static_cast<slicer::PrevLayerContourAddresser<float>*>(prev.operators[0])->prevInterLayer);
    LogCapture log;
    Rule next("Skin");
    next.push_back(new slicer::NextLayerContourAddresser<float>("Skin", AddresserId(), Address()));
    EXPECT_FALSE(setProperty(next, "operators[0].prevInterLayer", heterogenous_value(true)));
    EXPECT_TRUE(log.contains("Property not found: prevInterLayer"));
}

TEST(ContourRuleSet, VirtualPathsThroughThePropertyCache)
{
    Rule outer(PolyId("Wall", PolyId::OuterContour));
    outer.push_back(new Union(1));
    outer.addProperty("Walls.count", "count");
    Rule inner(PolyId("Wall", PolyId::InnerContour));
    inner.push_back(new Union(1));
    inner.addProperty("Walls.count", "count");
    inner.addEnableProperty("Inner");
    RuleSet set{outer, inner};
    ASSERT_EQ(set.propertyCache().size(), 3u);
    EXPECT_EQ(set.propertyCache()[0].second.name, "Inner.enabled");

    EXPECT_EQ(set.get("Walls.count").as<int>(), 1);
    EXPECT_TRUE(set.set("Walls.count", heterogenous_value(1)));
    EXPECT_FALSE(set.set("Walls.count", heterogenous_value(4)));
    for (const Rule& rule : set.rules())
        EXPECT_EQ(static_cast<Union*>(rule.operators[0])->count, 4);
    // Comparisons follow the rule's: a rule's own property compares, an operator's cannot.
    EXPECT_TRUE(set.equal("Inner.enabled", heterogenous_value(true)));
    EXPECT_THROW(set.equal("Walls.count", heterogenous_value(4)), const char*);

    LogCapture log;
    EXPECT_FALSE(set.get("Walls.coun").has_value());
    EXPECT_FALSE(set.get("A").has_value());
    EXPECT_TRUE(log.contains("Virtual ContourCreationRule Property not found: Walls.coun"));
    EXPECT_TRUE(set.set("Walls.counts", heterogenous_value(1)));
    EXPECT_TRUE(log.contains("cannot set Property - Virtual ContourCreationRule Property not found: Walls.counts"));
    EXPECT_FALSE(set.equal("Walls.counts", heterogenous_value(1)));

    const auto paths = set.flatten("contourCreationRules", true);
    EXPECT_EQ(paths.back(), "contourCreationRules.Walls.count");
    EXPECT_EQ(paths.front(), "contourCreationRules[Wall_Outer].enabled");
    EXPECT_TRUE(RuleSet().flatten("contourCreationRules", false).empty());

    // Read from the stored form: the cache holds exactly the read rules' properties.
    RuleSet read;
    read.fromJson(set.toJson());
    EXPECT_EQ(read.propertyCache().size(), 3u);
    EXPECT_EQ(read.toJson(), set.toJson());
}

TEST(ContourRuleSet, ParameterSetsHoldAndStoreRules)
{
    Parameters parameters;
    RuleSet& set = RuleSet::of(parameters.contourCreationRules);
    set.push_back(Rule("Perimeter")).push_back(new Union(3));
    set.rules().back().addProperty("Perimeter.count", "count");
    set.updatePropertyCache();
    EXPECT_EQ(getProperty(parameters, "contourCreationRules.Perimeter.count").as<int>(), 3);
    EXPECT_FALSE(setProperty(parameters, "contourCreationRules.Perimeter.count", heterogenous_value(6)));

    const Parameters copy = parameters;
    EXPECT_EQ(createPropertiesJson(copy)["contourCreationRules"], createPropertiesJson(parameters)["contourCreationRules"]);
    Parameters read;
    fillPropertiesFromJson(read, createPropertiesJson(parameters));
    EXPECT_EQ(getProperty(read, "contourCreationRules.Perimeter.count").as<int>(), 6);
    const auto paths = flattenProperties(read, "", true);
    EXPECT_NE(std::find(paths.begin(), paths.end(), "contourCreationRules.Perimeter.count"), paths.end());
}

// Copies of a parameter set share its rules until one of them is written; a set that handed its
// rules out for writing gives every copy rules of its own.
TEST(ContourRuleSet, CopiesShareTheRulesUntilOneIsWritten)
{
    const std::string count = "contourCreationRules.Perimeter.count";
    const auto countOf = [&count](const Parameters& parameters) { return getProperty(parameters, count).as<int>(); };
    Parameters built;
    RuleSet& set = RuleSet::of(built.contourCreationRules);
    set.push_back(Rule("Perimeter")).push_back(new Union(3));
    set.rules().back().addProperty("Perimeter.count", "count");
    set.updatePropertyCache();

    // Written through the reference after the copy: the copy keeps what it had.
    Parameters first = built;
    EXPECT_FALSE(first.contourCreationRules.sharesBodyWith(built.contourCreationRules));
    static_cast<Union*>(set.rules()[0].operators[0])->count = 4;
    EXPECT_EQ(countOf(built), 4);
    EXPECT_EQ(countOf(first), 3);

    Parameters second = first;
    Parameters third;
    third = first;
    Parameters fourth(first);
    EXPECT_TRUE(second.contourCreationRules.sharesBodyWith(first.contourCreationRules));
    EXPECT_TRUE(third.contourCreationRules.sharesBodyWith(first.contourCreationRules));

    // A virtual path, a rule by key and a reading each write only their own set.
    EXPECT_FALSE(setProperty(second, count, heterogenous_value(6)));
    EXPECT_FALSE(setProperty(third, "contourCreationRules[Perimeter].operators[0].count", heterogenous_value(8)));
    fillPropertiesFromJson(fourth, createPropertiesJson(built));
    EXPECT_EQ(countOf(first), 3);
    EXPECT_EQ(countOf(second), 6);
    EXPECT_EQ(countOf(third), 8);
    EXPECT_EQ(countOf(fourth), 4);
    EXPECT_FALSE(second.contourCreationRules.sharesBodyWith(first.contourCreationRules));

    // The source's own writable access leaves its copies alone too.
    Parameters fifth = first;
    RuleSet& own = RuleSet::of(first.contourCreationRules);
    static_cast<Union*>(own.rules()[0].operators[0])->count = 5;
    EXPECT_EQ(countOf(first), 5);
    EXPECT_EQ(countOf(fifth), 3);

    // A set written again after taking shared rules once more writes its own copy of them, not
    // the shared ones.
    Parameters sixth = second;
    sixth = first;
    EXPECT_EQ(countOf(sixth), 5);
    EXPECT_FALSE(setProperty(sixth, count, heterogenous_value(9)));
    EXPECT_EQ(countOf(sixth), 9);
    EXPECT_EQ(countOf(first), 5);
    sixth = third;
    EXPECT_FALSE(setProperty(sixth, count, heterogenous_value(10)));
    EXPECT_EQ(countOf(sixth), 10);
    EXPECT_EQ(countOf(third), 8);

    // A set whose rules were handed out keeps them when assigned: the reference sees the new rules.
    own.rules()[0].enabled = false;
    first = second;
    EXPECT_EQ(countOf(first), 6);
    EXPECT_EQ(static_cast<Union*>(own.rules()[0].operators[0])->count, 6);
    EXPECT_EQ(countOf(second), 6);

    // Moving hands the rules over and leaves an empty set that still works.
    Parameters moved = std::move(fifth);
    EXPECT_EQ(countOf(moved), 3);
    EXPECT_TRUE(fifth.contourCreationRules.empty());
    fifth = moved;
    EXPECT_EQ(countOf(fifth), 3);
}

// A write through a virtual path into shared rules that finds the value there already, in every
// rule that publishes the name, leaves the rules shared; any other write takes rules of its own
// and leaves the other sets alone. Floats compare bit for bit: -0 replaces 0.
TEST(ContourRuleSet, WritesOfTheHeldValuesKeepTheRulesShared)
{
    const std::string count = "contourCreationRules.Perimeter.count";
    const std::string minEw = "contourCreationRules.Perimeter.minEw";
    Parameters built;
    RuleSet& set = RuleSet::of(built.contourCreationRules);
    set.push_back(Rule("Perimeter")).push_back(new Union(3));
    set.rules().back().addProperty("Perimeter.count", "count");
    set.rules().back().push_back(new Offset(0.4f, false, "Perimeter"));
    set.rules().back().addProperty("Perimeter.minEw", "minEw");
    set.rules().back().addEnableProperty("Perimeter");
    set.push_back(Rule("Loop")).push_back(new Offset(0.4f, false, "Loop"));
    set.rules().back().addProperty("Perimeter.minEw", "minEw");
    set.updatePropertyCache();
    // The set that built the rules handed them out; a copy of it holds rules that may be shared.
    const Parameters base = built;
    // The offset is the second operator of the first rule and the only one of the second.
    const auto minEwOf = [](const Parameters& parameters, std::size_t rule) {
        const auto& operators = RuleSet::of(parameters.contourCreationRules).rules()[rule].operators;
        return static_cast<const Offset*>(operators[rule == 0 ? 1 : 0])->minEw;
    };

    const struct {
        const char* label;
        std::string path;
        heterogenous_value value;
        bool shared;
        bool unchanged;
    } cases[] = {
        {"the same whole number", count, heterogenous_value(3), true, true},
        {"another whole number", count, heterogenous_value(4), false, false},
        {"the same switch", "contourCreationRules.Perimeter.enabled", heterogenous_value(true), true, true},
        {"another switch", "contourCreationRules.Perimeter.enabled", heterogenous_value(false), false, false},
        {"the same float in both rules", minEw, heterogenous_value(0.0f), true, true},
        {"an equal float of the other sign", minEw, heterogenous_value(-0.0f), false, true},
        {"another float", minEw, heterogenous_value(0.25f), false, false},
    };
    for (const auto& c : cases) {
        Parameters written = base;
        ASSERT_TRUE(written.contourCreationRules.sharesBodyWith(base.contourCreationRules)) << c.label;
        EXPECT_EQ(setProperty(written, c.path, c.value), c.unchanged) << c.label;
        EXPECT_EQ(written.contourCreationRules.sharesBodyWith(base.contourCreationRules), c.shared) << c.label;
        EXPECT_EQ(getProperty(base, count).as<int>(), 3) << c.label;
        EXPECT_FALSE(std::signbit(minEwOf(base, 0))) << c.label;
    }

    // Written to -0 through the path, the rule holds -0 (the other set keeps 0).
    Parameters negative = base;
    setProperty(negative, minEw, heterogenous_value(-0.0f));
    EXPECT_TRUE(std::signbit(minEwOf(negative, 0)));
    EXPECT_TRUE(std::signbit(minEwOf(negative, 1)));

    // One rule of the name holding another value is enough for a copy; both then hold the value.
    Parameters apart = base;
    static_cast<Offset*>(RuleSet::of(apart.contourCreationRules).rules()[1].operators[0])->minEw = 0.5f;
    const Parameters apartBase = apart;
    Parameters apartWritten = apartBase;
    EXPECT_FALSE(setProperty(apartWritten, minEw, heterogenous_value(0.0f)));
    EXPECT_FALSE(apartWritten.contourCreationRules.sharesBodyWith(apartBase.contourCreationRules));
    EXPECT_EQ(minEwOf(apartWritten, 1), 0.0f);
    EXPECT_EQ(minEwOf(apartBase, 1), 0.5f);
}

TEST(ContourRuleSet, RulesByKeyThroughTheParameterSet)
{
    Parameters parameters;
    RuleSet& set = RuleSet::of(parameters.contourCreationRules);
    set.push_back(Rule("Perimeter")).push_back(new Union(3));
    set.rules().back().addProperty("Perimeter.count", "count");
    set.push_back(Rule("0")).push_back(new Union(5));
    set.updatePropertyCache();

    // The subscript is a key compared as text, never a position.
    EXPECT_EQ(getProperty(parameters, "contourCreationRules[Perimeter].operators[0].count").as<int>(), 3);
    EXPECT_EQ(getProperty(parameters, "contourCreationRules[0].operators[0].count").as<int>(), 5);
    EXPECT_EQ(getProperty(parameters, "contourCreationRules[Perimeter]").ref<Rule>().key(), "Perimeter");
    EXPECT_TRUE(getProperty(parameters, "contourCreationRules[Perimeter].enabled").as<bool>());

    // Writes reach the rule and say whether anything changed; the virtual path sees the write.
    EXPECT_FALSE(setProperty(parameters, "contourCreationRules[Perimeter].operators[0].count", heterogenous_value(7)));
    EXPECT_TRUE(setProperty(parameters, "contourCreationRules[Perimeter].operators[0].count", heterogenous_value(7)));
    EXPECT_EQ(getProperty(parameters, "contourCreationRules.Perimeter.count").as<int>(), 7);
    EXPECT_FALSE(setProperty(parameters, "contourCreationRules[0].enabled", heterogenous_value(false)));
    EXPECT_FALSE(set.rules()[1].enabled);
    EXPECT_TRUE(propertyEqual(parameters, "contourCreationRules[0].enabled", heterogenous_value(false)));
    EXPECT_FALSE(propertyEqual(parameters, "contourCreationRules[Perimeter].enabled", heterogenous_value(false)));

    // A whole rule written by key is copy-assigned: the other rule stays, the key is kept.
    Rule replacement("Perimeter");
    replacement.push_back(new Union(9));
    EXPECT_FALSE(setProperty(parameters, "contourCreationRules[Perimeter]", heterogenous_value(replacement)));
    ASSERT_EQ(set.rules().size(), 2u);
    EXPECT_EQ(static_cast<Union*>(set.rules()[0].operators[0])->count, 9);

    // Every path that the parameter set lists below its rules reads.
    for (const std::string& path : flattenProperties(parameters, "", false)) {
        if (path.rfind("contourCreationRules[", 0) == 0) {
            EXPECT_NO_THROW(getProperty(parameters, path)) << path;
        }
    }

    // A key that names no rule fails naming the path, for read, write and comparison alike.
    for (const std::string path : {"contourCreationRules[Wall].enabled", "contourCreationRules[1]"}) {
        try {
            getProperty(parameters, path);
            ADD_FAILURE() << path;
        } catch (const std::out_of_range& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
        EXPECT_THROW(setProperty(parameters, path, heterogenous_value(true)), std::out_of_range) << path;
        EXPECT_THROW(propertyEqual(parameters, path, heterogenous_value(true)), std::out_of_range) << path;
    }
}

} // namespace
} // namespace tarn::test
