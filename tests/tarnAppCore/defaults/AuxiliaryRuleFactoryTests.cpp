/*
 * Checks the rule lists that ContourRuleFactory returns, without slicing anything. A table pairs
 * each factory call with the keys, switches, roles and shared properties its rules must carry, and
 * the first test walks that table entry by entry. The second test puts several kinds into one
 * parameter tree and writes through a shared name, then reads the operator fields back to see
 * which of them followed. The last one varies only the height range of a raft layer and checks
 * which generation its rules aim at. Each test builds its own rules, so a write in one cannot
 * reach another.
 */
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "KindTestSupport.h"

namespace tarn::test::auxiliary {
namespace {

using Calc = slicer::ThicknessCalculationMode;

// What stored strategies and the slicing driver see of one rule.
struct Expected {
    // The key can depend on the factory arguments, not just on the kind. A raft layer with its top
    // at 0 gives the plain "RaftAvoid", while one with its top at -0.2 gives "RaftAvoid_-200", the
    // height in thousandths. Changing a key breaks every path that looks a rule up by it.
    std::string key;
    bool enabled;
    bool needsFirstArea;
    Calc calc;
    std::string role; // of the sequences the rule makes its contours in
    // Each entry reads name@operator:field. "Contraction.maxThickness@3:address" means that the
    // shared name Contraction.maxThickness drives the field address of operators[3]. Index -1
    // appears only with enabled, which belongs to the rule itself and not to one of its operators.
    // The vectors are compared element by element, so order counts, and inserting an operator into
    // a factory rule shifts the indices after it.
    std::vector<std::string> properties;
};

struct Kind {
    std::string name;
    // A function instead of a finished list, so the factory runs inside the test's loop, after the
    // log capture has begun, and not while the table is being initialised.
    std::function<Rules()> build;
    // Listed in the order the factory returns them, because the test pairs expected and built
    // rules by index.
    std::vector<Expected> rules;
};

const std::vector<Kind>& kinds()
{
    const Calc layer = Calc::Layer;
    const Calc explicitSequence = Calc::ExplicitSequence;
    // Initialised once, on the first call. Some kinds appear twice because an argument changes the
    // outcome: the modifier's second key goes from "InnerModifier" to "Infill_Inner_InnerModifier"
    // when it gets a value address, and raft index 1 turns "Raft.guard" into "Raft.guard[1]". A
    // new factory branch deserves its own row.
    static const std::vector<Kind> table{
        {"contraction",
         [] { return ContourRuleFactory::contractionContour(-0.32f); },
         {{"Contraction_Outer", true, true, Calc::FirstLayer, "Contour",
           {"Contraction.enabled@-1:enabled", "Contraction.maxThickness@0:address",
            "Contraction.maxThickness@3:address", "Contraction.maxThickness@6:bottomAddress"}}}},
        {"modifier",
         [] { return ContourRuleFactory::modifierContour("Infill", Address()); },
         {{"Modifier_Outer", true, true, layer, "Contour",
           {"Modifier.enabled@-1:enabled", "Modifier.modifiedArea@1:addresser.polyId.type_idx"}},
          {"InnerModifier", true, true, layer, "Contour", {}}}},
        {"modifier of another generation",
         [] { return ContourRuleFactory::modifierContour("Infill", Address(0.5f, Address::Value)); },
         {{"Modifier_Outer", true, true, layer, "Contour",
           {"Modifier.enabled@-1:enabled", "Modifier.modifiedArea@1:addresser.polyId.type_idx"}},
          {"Infill_Inner_InnerModifier", true, true, layer, "Contour", {}}}},
        {"bridge",
         [] { return ContourRuleFactory::bridgeContour(-1.2f); },
         {{"Bridge", true, true, layer, "Contour", {"Bridge.enabled@-1:enabled", "Bridge.platformWidth@3:ew"}},
          {"BridgePlatform_Outer", true, true, layer, "Contour", {}},
          {"Bridge_Outer", true, true, layer, "Contour", {}}}},
        {"pillar",
         [] { return ContourRuleFactory::pillarContours(0.44f, 3); },
         {{"Pillar", true, true, layer, "Pillar",
           {"Pillar.loopCount@7:loopCount", "Pillar.ew@7:ew", "Pillar.density@7:density",
            "Pillar.enabled@-1:enabled"}}}},
        {"simple support",
         [] { return ContourRuleFactory::simpleSupportContour(0.4f, 0, 0.2f, -0.2f, 0.4f, -0.4f, "Avoid"); },
         {{"SupportFinal", true, true, layer, "Support", {"Support.enabled@-1:enabled"}},
          {"SupportPerimeter", true, true, layer, "Support",
           {"Support.guardArea@2:polyId.type_idx", "Support.bottomGap@2:bottomAddress",
            "Support.topGap@2:topAddress", "Support.loopEw@8:ew", "Support.loopCount@8:loopCount"}},
          {"SupportInterface_Max", true, true, layer, "Support",
           {"Support.interFaceTop@2:rangeAddresser.topAddress"}},
          {"SupportInterface_Min", true, true, layer, "Support",
           {"Support.interfaceBottom@2:rangeAddresser.bottomAddress"}},
          {"SupportInterface", true, true, layer, "Support", {}},
          {"SupportInterface_Inner", true, true, layer, "Support", {}},
          {"Support_Outer", true, true, layer, "Support", {}}}},
        {"full support",
         [] { return ContourRuleFactory::supportContour(-1.0f, -0.5f, 0.4f, 2, 0.4f, -0.4f, "Avoid"); },
         {{"SupportFinal", true, true, layer, "Support",
           {"Support.guardArea@2:polyId.type_idx", "Support.enabled@-1:enabled"}},
          {"SupportOffseted", true, true, layer, "Support", {"Support.overhang@1:ew"}},
          {"SupportPerimeter", true, true, layer, "Support",
           {"Support.loopEw@7:ew", "Support.loopCount@7:loopCount", "Support.erosion@2:ew"}},
          {"SupportInterface_Max", true, true, layer, "Support",
           {"Support.topInterfaceThickness@0:rangeAddresser.topAddress"}},
          {"SupportInterface_Min", true, true, layer, "Support",
           {"Support.interfaceBottom@0:rangeAddresser.bottomAddress"}},
          {"SupportInterface", true, true, layer, "Support", {}},
          {"SupportInterface_Outer", true, true, layer, "Support", {}},
          {"SupportInterface_Inner", true, true, layer, "Support", {}},
          {"Support_Outer", true, true, layer, "Support", {}}}},
        {"skirt",
         [] { return ContourRuleFactory::skirtContour(-5.0f, 0.4f, 5); },
         {{"Skirt", false, false, explicitSequence, "Skirt", {"Skirt.distance@8:ew", "Skirt.enabled@-1:enabled"}},
          {"Skirt_Outer", false, true, layer, "Skirt",
           {"Skirt.ew@12:ew", "Skirt.density@12:density", "Skirt.loopCount@12:loopCount",
            "Skirt.enabled@-1:enabled"}}}},
        {"brim",
         [] { return ContourRuleFactory::brimContour(-10.0f, -0.1f, -0.5f); },
         {{"BrimAvoid", false, false, explicitSequence, "Brim",
           {"Brim.enabled@-1:enabled", "Brim.gap@6:ew", "Brim.guard@14:ew"}},
          {"Brim_Outer", false, false, layer, "Brim", {"Brim.enabled@-1:enabled", "Brim.distance@6:ew"}}}},
        {"top raft layer",
         [] { return ContourRuleFactory::raftContour(-1.0f, Range(-0.2f, 0.0f), -0.5f, 0); },
         {{"RaftAvoid", false, false, Calc::Target, "Contour", {"Raft.enabled@-1:enabled", "Raft.guard@6:ew"}},
          {"Raft_Outer", false, false, Calc::Target, "Contour",
           {"Raft.enabled@-1:enabled", "Raft.distance@7:ew"}}}},
        {"second raft layer",
         [] { return ContourRuleFactory::raftContour(-1.5f, Range(-0.4f, -0.2f), -0.5f, 1); },
         {{"RaftAvoid_-200", false, false, Calc::Target, "Contour",
           {"Raft.enabled@-1:enabled", "Raft.guard[1]@6:ew"}},
          {"Raft_Outer_-200", false, false, Calc::Target, "Contour",
           {"Raft.enabled@-1:enabled", "Raft.distance[1]@7:ew"}}}},
        {"ooze shield",
         [] { return ContourRuleFactory::oozeContours(0.4f, 3, "Avoid", -2.0f, 0.0f, 0.4f); },
         {{"OozeExpanse", false, false, explicitSequence, "Ooze",
           {"Ooze.sourceArea@1:polyId.type_idx", "Ooze.distance@4:ew", "Ooze.expanse@6:ew",
            "Ooze.enabled@-1:enabled"}},
          {"Ooze", false, true, layer, "Ooze",
           {"Ooze.ew@4:ew", "Ooze.density@4:density", "Ooze.shrink@2:ew", "Ooze.loopCount@4:loopCount",
            "Ooze.enabled@-1:enabled"}}}},
    };
    return table;
}

TEST(AuxiliaryRuleFactory, RulesAsStrategiesStoreThemAndEveryPropertyResolves)
{
    // Must exist before the first build, so that a mismatch logged by any kind in the loop is
    // still there for the check at the end.
    LogCapture log;
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const Rules built = kind.build();
        const std::vector<Rule>& rules = rulesOf(built);
        // Fatal on purpose: the loop below indexes both lists with the same i, and a shorter
        // expected list would be read past its end. It also ends the whole test, so later kinds go
        // unchecked until this one matches.
        ASSERT_EQ(rules.size(), kind.rules.size());
        for (std::size_t i = 0; i < rules.size(); ++i) {
            const Rule& rule = rules[i];
            const Expected& expected = kind.rules[i];
            SCOPED_TRACE(expected.key);
            EXPECT_EQ(rule.key(), expected.key);
            EXPECT_EQ(rule.enabled, expected.enabled);
            EXPECT_EQ(rule.needsFirstArea, expected.needsFirstArea);
            EXPECT_EQ(rule.contourHeightCalc, expected.calc);
            EXPECT_EQ(rule.targetSequece.id.objectRoleString(), expected.role);
            EXPECT_EQ(rule.targetSequece.roleOp, AddresserId::Exactly);
            EXPECT_EQ(propertiesOf(rule), expected.properties);
            // Every property names a field of its operator (what apply checks of the whole list).
            EXPECT_TRUE(rule.checkProperties());
        }
        // The returned list publishes the properties of its rules.
        EXPECT_EQ(RuleSet::of(built).propertyCache().size(), [&] {
            // The sum counts a name again for each rule that carries it. The brim has 3 + 2 = 5
            // entries although Brim.enabled stands in both of its rules, so a cache that merged
            // equal names would fail here.
            std::size_t count = 0;
            for (const Expected& expected : kind.rules)
                count += expected.properties.size();
            return count;
        }());
    }
    EXPECT_FALSE(log.contains("Property mismatch"));
}

TEST(AuxiliaryRuleFactory, SharedParametersDriveEveryFieldTheyName)
{
    Parameters parameters;
    // A reference into parameters: rules pushed through it are the ones that the
    // contourCreationRules paths below read and write.
    RuleSet& set = ruleSetOf(parameters);
    // The kinds share one set so that a write to one kind's name can also be shown to leave the
    // others alone.
    for (const Rules& rules : {ContourRuleFactory::contractionContour(-0.32f),
                               ContourRuleFactory::modifierContour("Infill", Address()),
                               ContourRuleFactory::simpleSupportContour(0.4f, 0, 0.2f, -0.2f, 0.4f, -0.4f, "Avoid"),
                               ContourRuleFactory::oozeContours(0.4f, 3, "Avoid", -2.0f, 0.0f, 0.4f)}) {
        for (const Rule& rule : rulesOf(rules))
            set.push_back(rule);
    }
    // Rules were appended one at a time, so the cache is brought up to date once after the last of
    // them and before any shared name is used.
    set.updatePropertyCache();
    // The path is appended without a separator, so it must bring its own:
    // "[Key].operators[n].field" reaches one operator's field, ".Support.guardArea" reaches a
    // shared name.
    const auto field = [&](const std::string& path) { return getProperty(parameters, "contourCreationRules" + path); };

    // One span drives the two next-layer addresses and the bottom of the infill range.
    EXPECT_EQ(field("[Contraction_Outer].operators[0].address").as<float>(), -0.32f);
    setProperty(parameters, "contourCreationRules.Contraction.maxThickness", heterogenous_value(-0.5f));
    for (const char* path : {"[Contraction_Outer].operators[0].address", "[Contraction_Outer].operators[3].address",
                             "[Contraction_Outer].operators[6].bottomAddress"})
        EXPECT_EQ(field(path).as<float>(), -0.5f) << path;
    // Only the second-layer search of step 3 looks across inter-layers.
    EXPECT_FALSE(field("[Contraction_Outer].operators[0].nextInterLayer").as<bool>());
    EXPECT_TRUE(field("[Contraction_Outer].operators[3].nextInterLayer").as<bool>());

    // The modified area's index changes the subtracted inner contour only, not the intersected outline.
    const int infill = PolyId::typeIdx("Infill");
    // Has to differ from the Infill index, otherwise the two checks after the write could not tell
    // a changed operator from an untouched one.
    const int shell = PolyId::typeIdx("Shell");
    setProperty(parameters, "contourCreationRules.Modifier.modifiedArea", heterogenous_value(shell));
    EXPECT_EQ(field("[Modifier_Outer].operators[1].addresser.polyId.type_idx").as<int>(), shell);
    EXPECT_EQ(field("[Modifier_Outer].operators[2].polyId.type_idx").as<int>(), infill);

    // Guard and source kinds are type indices of the addressers that read them.
    const int avoid = PolyId::typeIdx("Avoid");
    EXPECT_EQ(field(".Support.guardArea").as<int>(), avoid);
    EXPECT_EQ(field(".Ooze.sourceArea").as<int>(), avoid);
    // Support and ooze both started from "Avoid". After this write only the support's operator may
    // hold the new index, which shows that equal starting values do not tie the two names
    // together.
    setProperty(parameters, "contourCreationRules.Support.guardArea", heterogenous_value(shell));
    EXPECT_EQ(field("[SupportPerimeter].operators[2].polyId.type_idx").as<int>(), shell);
    EXPECT_EQ(field("[OozeExpanse].operators[1].polyId.type_idx").as<int>(), avoid);

    // The two interface bands, with their differently written names.
    setProperty(parameters, "contourCreationRules.Support.interFaceTop", heterogenous_value(0.6f));
    // Neither 0.6 nor -0.8 occurs among the factory arguments above, so a field left at its
    // initial value cannot pass by chance.
    setProperty(parameters, "contourCreationRules.Support.interfaceBottom", heterogenous_value(-0.8f));
    EXPECT_EQ(field("[SupportInterface_Max].operators[2].rangeAddresser.topAddress").as<float>(), 0.6f);
    EXPECT_EQ(field("[SupportInterface_Min].operators[2].rangeAddresser.bottomAddress").as<float>(), -0.8f);
}

TEST(AuxiliaryRuleFactory, RaftLayersTargetTheirOwnHeightRange)
{
    // lowest() is the most negative float; min() would be the smallest positive normal one and
    // would count as an ordinary height.
    const float lowest = std::numeric_limits<float>::lowest();
    const float highest = std::numeric_limits<float>::max();
    const struct {
        // The top of the range decides the target. A plain height becomes a Value address holding
        // that top, as (-0.65, -0.4) gives -0.4. The extremes become Min and Max, a NaN top
        // becomes None, and these three carry the value 0. A real top at 0 gives 0 as well, so
        // only the address type separates it from them.
        Range range;
        Address::AddressType type;
        float value;
    } cases[] = {
        {Range(-0.2f, 0.0f), Address::Value, 0.0f},
        {Range(-0.65f, -0.4f), Address::Value, -0.4f},
        {Range(lowest, lowest), Address::Min, 0.0f},
        {Range(0.0f, highest), Address::Max, 0.0f},
        {Range(0.0f, std::numeric_limits<float>::quiet_NaN()), Address::None, 0.0f},
    };
    for (const auto& c : cases) {
        // Everything but the range stays fixed, so a differing target can come only from it.
        const Rules built = ContourRuleFactory::raftContour(-1.0f, c.range, -0.5f, 2);
        // Both rules of the layer, the avoided outline and the raft itself, have to aim at the
        // same target.
        for (const Rule& rule : rulesOf(built)) {
            SCOPED_TRACE(rule.key());
            EXPECT_EQ(rule.targetGeneration.addressType, c.type);
            EXPECT_EQ(rule.targetGeneration.generationValue, c.value);
            // The bottom is kept as given, even when it is the lowest float. No case uses a NaN
            // bottom, since NaN never equals itself and this check would fail.
            EXPECT_EQ(rule.targetThickness.bottom, c.range.bottom);
            EXPECT_EQ(rule.targetSequece.id.objectIndex(), 1);
            // The operators are checked along with the ids because an id alone does not say how it
            // is to be matched.
            EXPECT_EQ(rule.targetSequece.indexOp, AddresserId::Exactly);
            EXPECT_EQ(rule.targetSequece.strategyOp, AddresserId::Exactly);
            EXPECT_EQ(rule.targetSequece.id.strategy(), -1);
        }
    }
}

} // namespace
} // namespace tarn::test::auxiliary
