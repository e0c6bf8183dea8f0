/*
 * Tests the driver that fills a handler with the default strategy: what apply discards and
 * installs, that it can be repeated, and that rule properties resolve. It also covers access to
 * the creation rules without a handler, the vase step and the raft table. Stale entries are
 * planted in a handler beforehand, so that leftovers can be told from what apply adds.
 */
#include "DefaultsTestSupport.h"

#include <stdexcept>

#include "slicer/contours/OffsetContourOperator.h"
#include "tarnAppCore/defaults/RulePropertyCheck.h"

namespace tarn::test {
namespace {

TEST(DefaultSetup, ApplyReplacesWhatTheHandlerHeldAndProtectsEveryOverride)
{
    Handler handler;
    // Three leftovers are planted, one each in the plain parameters, the rule list and the
    // overrides, to show that apply resets all three.
    handler.baseParameters().segmentParams.temperature = 123.0f;
    RuleSet::of(handler.baseParameters().contourCreationRules).push_back(Rule("Defaults-Stale"));
    handler.overrides().push_back(SlicerParamsOverride(slicer::TrueCondition(), {constantBinding("segmentParams.fan", 0.3f)}));

    DefaultSetup setup;
    setup.apply(handler);
    const Rules& rules = setup.creationRules();
    // The addresses are compared because creationRules must refer to the handler's own list, not
    // to a copy.
    EXPECT_EQ(&rules, &handler.baseParameters().contourCreationRules);
    EXPECT_EQ(handler.baseParameters().segmentParams.temperature, Parameters().segmentParams.temperature);
    EXPECT_EQ(setOf(rules).find("Defaults-Stale"), nullptr);
    // The rules of the walls, loops, shells and infill, in the order of their steps.
    const std::vector<std::string> expected{"Final", "Perimeter", "Avoid_400", "Avoid_-200", "Avoid_Outer",
                                            "Avoid_Inner", "Loop", "Shell_Max", "Shell_Min", "Shell",
                                            "Shell_Outer", "Shell_Inner", "Infill", "Infill_Outer", "Infill_Inner"};
    const std::vector<std::string> all = keys(rules);
    // Without this check the iterator range below could run past the end. Only the leading 15 keys
    // are pinned; further rules may follow them.
    ASSERT_GE(all.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(expected.size())), expected);

    ASSERT_FALSE(handler.overrides().empty());
    for (const auto& override : handler.overrides()) {
        EXPECT_TRUE(override.isProtected());
        // The planted override had the fan as its single binding, so it would show up as the first
        // target.
        EXPECT_NE(override.bindings().items.front().targetPath(), "segmentParams.fan") << "an old override survived";
    }
    // The base override holds everywhere and comes first.
    EXPECT_NE(dynamic_cast<const slicer::TrueCondition*>(handler.overrides().front().condition()), nullptr);

    // The property cache covers every rule: a rule property reaches its rule by name.
    EXPECT_FLOAT_EQ(getProperty(handler.baseParameters(), "contourCreationRules.Loop.ew").as<float>(), 0.48f);
}

TEST(DefaultSetup, ApplyingTwiceGivesTheSameStrategy)
{
    Handler once = appliedHandler();
    Handler twice;
    DefaultSetup first;
    first.apply(twice);
    DefaultSetup().apply(twice);
    // By now the handler has been filled three times by two setups, yet it must match the one
    // filled once; appended rules or overrides would make the JSON differ.
    first.apply(twice); // a setup may be applied again
    EXPECT_EQ(createPropertiesJson(twice.baseParameters()), createPropertiesJson(once.baseParameters()));
    EXPECT_EQ(createPropertiesJson(twice.overrides()), createPropertiesJson(once.overrides()));
}

TEST(DefaultSetup, FactoryRulesResolveEveryProperty)
{
    // The capture has to exist before the handler is built, since the messages of interest are
    // logged while apply runs.
    LogCapture log;
    const Handler handler = appliedHandler();
    EXPECT_FALSE(log.contains("RuleProperty error"));
    EXPECT_FALSE(log.contains("Property mismatch"));
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
}

TEST(DefaultSetup, ThePropertyCheckReportsEachFaultyRuleOnce)
{
    // A rule with two properties that name no field of their operator, a sound rule, and a rule
    // whose property names an operator it does not have.
    Rule twice("Defaults-Twice");
    twice.push_back(new slicer::OffsetContourOperator<float>(0.4f, false, ""));
    // The offset operator has a field "ew" but none called "width" or "depth", so this rule yields
    // two mismatches.
    twice.addProperty("Defaults.width", "width");
    twice.addProperty("Defaults.ew", "ew");
    twice.addProperty("Defaults.depth", "depth");
    Rule sound("Defaults-Sound");
    sound.addEnableProperty("Defaults");
    Rule missing("Defaults-Missing");
    // Index 3 points at no operator, as the rule has none, which yields one mismatch.
    missing.addProperty("Defaults.ew", 3, "ew");
    Rules rules;
    RuleSet::of(rules).push_back(twice);
    RuleSet::of(rules).push_back(sound);
    RuleSet::of(rules).push_back(missing);

    LogCapture log;
    // The result counts faulty rules, not faulty properties: 2 rules against 2 + 1 = 3 mismatches.
    // The error heading is logged once per faulty rule.
    EXPECT_EQ(app::reportRulePropertyErrors(rules), 2);
    EXPECT_EQ(log.count("RuleProperty error"), 2);
    EXPECT_EQ(log.count("Property mismatch on Rule of Defaults-Twice"), 2);
    EXPECT_EQ(log.count("Property mismatch on Rule of Defaults-Missing"), 1);
}

TEST(DefaultSetup, RulesNeedAHandler)
{
    // A fresh setup has no handler yet, so asking for its rules must throw a logic_error that says
    // so.
    DefaultSetup setup;
    try {
        (void)setup.creationRules();
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("no handler"), std::string::npos) << error.what();
    }
    // The vase step alone sets the handler and leaves what the handler holds.
    Handler handler;
    RuleSet::of(handler.baseParameters().contourCreationRules).push_back(Rule("Defaults-Kept"));
    // Unlike apply, this step does not clear the handler, so the rule pushed before must still be
    // the only one.
    setup.applyVase(handler, 1.0f, 1.0f, {0.4f, 0.8f}, 4.0f, 0.75f, 1.5f, "Defaults-Vase");
    EXPECT_EQ(keys(setup.creationRules()), std::vector<std::string>{"Defaults-Kept"});
}

TEST(DefaultSetup, RaftTableTopLayerFirst)
{
    const DefaultSetup setup;
    const auto& layers = setup.raftLayers();
    ASSERT_EQ(layers.size(), 4u);
    // The columns are thickness, density, width, distance and speed. From the top layer down,
    // layers do not get thinner or denser: thickness goes from 0.2 to 0.3 and density from 1 to
    // 0.25.
    const std::vector<std::vector<float>> expected{{0.2f, 1.0f, 1.0f, -1.0f, 1.0f},
                                                   {0.2f, 1.0f, 1.0f, -1.5f, 1.0f},
                                                   {0.25f, 0.5f, 1.5f, -2.0f, 0.8f},
                                                   {0.3f, 0.25f, 2.0f, -2.5f, 0.5f}};
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const auto& l = layers[i];
        EXPECT_EQ((std::vector<float>{l.thickness, l.density, l.ew, l.distance, l.speed}), expected[i]) << i;
    }
}

} // namespace
} // namespace tarn::test
