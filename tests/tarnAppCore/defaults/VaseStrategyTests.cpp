/*
 * Checks the overrides that the vase step writes into a handler, first as data and then by their
 * effect on a slicer. A table gives the expected overrides in build order; the fixture runs the
 * step on a new handler and adds probe rules, so that values bound to rule properties can be read
 * back. The tests then copy the handler into a rig, move it to a strategy, role, area and layer,
 * and read the parameters there. Whatever a test changes in the setup has to be changed before the
 * handler is built.
 */
#include "StrategyTestSupport.h"

#include "slicer/areas/GapAreaProcessor.h"

namespace tarn::test::strategies {
namespace {

using Entry = slicer::EntryAreaProcessor<float>;
using Gap = slicer::GapAreaProcessor<float>;
using Cut = slicer::CutAreaProcessor<float>;

// The thirteen overrides in the order they are built, with their scopes.
const std::vector<OverrideRow> vaseTable {
    {"Vase/* | segmentParams.head | 15", ConditionScope::Strategy},
    {"Vase/Contour Perimeter | contourCreationRules.Perimeter.summary | 26", ConditionScope::Area},
    {"Vase/Contour Perimeter heights | islandParameters.warmupLength | 26", ConditionScope::Area},
    {"Vase/Contour Shell | areaGenerationParams.fill.fill | 1", ConditionScope::Area},
    {"Vase/Contour Shell heights | segmentParams.ew | 6", ConditionScope::Area},
    {"Vase/Contour Loop | contourCreationRules.Loop.loopCount | 1", ConditionScope::Area},
    {"Vase/Contour Infill | areaGenerationParams.fill.fill | 1", ConditionScope::Area},
    {"Vase/Contour Bridge | contourCreationRules.Bridge.enabled | 1", ConditionScope::Area},
    {"Vase/Support | contourCreationRules.Support.enabled | 1", ConditionScope::Role},
    {"Vase/Skirt Skirt first | contourCreationRules.Skirt.enabled | 7", ConditionScope::Area},
    {"Vase/Brim Brim BrimAvoid first | contourCreationRules.Brim.enabled | 4", ConditionScope::Area},
    {"Vase/* | contourCreationRules.Raft.enabled | 1", ConditionScope::Strategy},
    {"Vase/Contour Ironing | contourCreationRules.Ironing.enabled | 1", ConditionScope::Area},
};

// The kinds of the processors of a parameter set, in order.
std::vector<std::string> processorKinds(const Parameters& parameters)
{
    std::vector<std::string> kinds;
    for (const slicer::AreaProcessor<float>* processor : processorsOf(parameters))
        kinds.push_back(inheritedTypeTag<slicer::AreaProcessor<float>>(processor));
    return kinds;
}

// GoogleTest makes a new fixture object for each test, so the switches and parameters that one
// test changes in the setup do not reach the next. The shared start-up work runs once, before the
// first test of the suite.
class VaseStrategy : public FactoryStrategyTest {
protected:
    // The vase strategy built with the arguments (those of apply by default) on base parameters of
    // width 0.4, with rules that publish the rule properties it binds.
    Handler built(float bottomHeight = 1.0f, float speedFactor = 1.0f,
        const ScalarRange<float>& layers = ScalarRange<float> {0.4f, 0.8f}, float zSteps = 4.0f,
        float expansion = 0.75f, float shrinking = 1.5f, const std::string& name = "Vase")
    {
        Handler handler;
        handler.baseParameters().segmentParams.ew = 0.4f;
        SetupStepTestAccess::vaseStrategy(
            setup, handler, bottomHeight, speedFactor, layers, zSteps, expansion, shrinking, name);
        // The probes must be in the handler before a rig copies it, or paths such as
        // contourCreationRules.Loop.loopCount would have no property behind them. No probe
        // publishes a Perimeter property, so the wall's bindings to that rule are not read back
        // here.
        addRules(handler,
            {
                probeRule("Shell", {{"Shell.topThickness", "ew"}, {"Shell.bottomThickness", "ew"}}),
                probeRule("Loop", {{"Loop.loopCount", "loopCount"}}),
                probeRule("Switches", {{"Bridge.enabled", "enabled"}}),
                probeRule("Support", {{"Support.enabled", "enabled"}}),
                probeRule("Skirt",
                    {{"Skirt.enabled", "enabled"}, {"Skirt.distance", "ew"}, {"Skirt.loopCount", "loopCount"}}),
                probeRule("Brim", {{"Brim.enabled", "enabled"}, {"Brim.gap", "ew"}}),
                probeRule("Raft", {{"Raft.enabled", "enabled"}}),
                probeRule("Ironing", {{"Ironing.enabled", "enabled"}}),
            });
        return handler;
    }

    SlicerDefaultSetup setup;
};

// The shape stays the same even where the bottom height is 0 or negative: the overrides for the
// bottom region are still added, and only their conditions and values differ.
TEST_F(VaseStrategy, ThirteenOverridesOfTheSameShapeForAnyArguments)
{
    for (const float bottom : {1.0f, 0.0f, -2.0f}) {
        SCOPED_TRACE(bottom);
        // The table is in build order, while the handler sorts by scope. The helper sorts the rows
        // the same way before it compares them, keeping build order within a scope.
        EXPECT_EQ(
            expectOverrideShapes(built(bottom, 0.5f, ScalarRange<float> {0.3f, 0.7f}, 3.0f, 1.0f, 2.0f), vaseTable),
            91u); // 15, 26, 26, 1, 6, 1, 1, 1, 1, 7, 4, 1, 1
    }

    // A second call with the same name adds the same overrides once more.
    Handler twice = built();
    // The step appends and does not look for overrides of the same name: 13 from the first call
    // and 13 from this one make 26.
    SetupStepTestAccess::vaseStrategy(
        setup, twice, 1.0f, 1.0f, ScalarRange<float> {0.4f, 0.8f}, 4.0f, 0.75f, 1.5f, "Vase");
    EXPECT_EQ(twice.overrides().size(), 26u);
}

TEST_F(VaseStrategy, ASpiralWallOnASolidBottomWithTheValuesOfApply)
{
    StrategyRig rig(built());
    const Range above(1.2f, 1.4f);
    const Range bottom(0.8f, 1.0f); // overlaps the heights 0 to 1
    const Range first(0.0f, 0.2f);
    const std::string rules = "contourCreationRules.";
    const std::string travels[] = {"travelParameters.travel.travelDrawParam.ew",
        "travelParameters.nonCrossingFarTravel.travel.travelDrawParam.ew",
        "travelParameters.crossingFarTravel.travel.travelDrawParam.ew"};

    rig.at("Vase", "Contour", "Perimeter", above);
    EXPECT_FLOAT_EQ(rig.base("segmentParams.ew"), 0.4f); // one nozzle diameter
    EXPECT_FLOAT_EQ(rig.base("segmentParams.speed"), 60.0f);
    // The layer range counts in units of 0.4, so 0.4 to 0.8 becomes 0.16 to 0.32. The thickness
    // step is 4 × 0.04 = 0.16, and the limits per layer are 0.75 × 0.4 = 0.3 for expansion and 1.5
    // × 0.4 = 0.6 for shrinking.
    EXPECT_FLOAT_EQ(rig.base("faceSlicerParams.minLayerThickness"), 0.16f);
    EXPECT_FLOAT_EQ(rig.base("faceSlicerParams.maxLayerThickness"), 0.32f);
    EXPECT_FLOAT_EQ(rig.base("faceSlicerParams.maxLayerThicknessStep"), 0.16f); // four z steps
    EXPECT_FLOAT_EQ(rig.base("faceSlicerParams.maxExpansionPerLayer"), 0.3f);
    EXPECT_FLOAT_EQ(rig.base("faceSlicerParams.maxShrinkingPerLayer"), 0.6f);
    EXPECT_FALSE(rig.live<bool>("faceSlicerParams.perMeshSlice"));
    EXPECT_TRUE(rig.live<bool>("faceSlicerParams.outmostContoursOnly"));
    EXPECT_EQ(rig.live("faceSlicerParams.autoCloseThreshold"), 200.0f);
    EXPECT_EQ(rig.live<slicer::ContourFlags>("faceSlicerParams.bladeWallSamplingHeight"), slicer::ContourFlags::None);
    EXPECT_EQ(rig.live("islandParameters.minimumTime"), 0.0f);
    EXPECT_EQ(rig.live("layerParams.minimumTime"), 0.0f);

    // Above the bottom: the wall climbs, its gap forward, travels draw at the wall's width.
    EXPECT_FLOAT_EQ(rig.live("segmentParams.ew"), 0.48f);
    // The wall draws at half the base speed, 0.5 × 60, and at 1.2 times the base width, 1.2 × 0.4
    // = 0.48.
    EXPECT_FLOAT_EQ(rig.live("segmentParams.speed"), 30.0f);
    for (const std::string& travel : travels)
        EXPECT_FLOAT_EQ(rig.live(travel), 0.48f) << travel;
    EXPECT_EQ(processorKinds(rig.slicer.actualParameters()),
        (std::vector<std::string> {"EntryAreaProcessor", "HelicalAreaProcessor", "GapAreaProcessor"}));
    EXPECT_EQ(rig.live("areaGenerationParams.processors[EntryAreaProcessor].prevWeight"), 1.0f);
    // Twice the wall's live width, 2 × 0.48; a gap taken from the base width would be 0.8.
    EXPECT_FLOAT_EQ(rig.live("areaGenerationParams.processors[GapAreaProcessor].gapDistance"), 0.96f);
    EXPECT_EQ(rig.live<Gap::GapPosition>("areaGenerationParams.processors[GapAreaProcessor].gapPosition"),
        Gap::GapPosition::Forward);
    EXPECT_FALSE(rig.live<bool>("areaGenerationParams.processors[GapAreaProcessor].onlyClosed"));

    // In the bottom region: a closed wall with lead-in but no lead-out or wipe, travels dry.
    rig.at("Vase", "Contour", "Perimeter", bottom);
    // Both Perimeter overrides hold on this layer. They have the same scope, so the one for the
    // heights, built second, comes later in the list, and its processors stand in place of the
    // three above instead of being added to them.
    EXPECT_EQ(processorKinds(rig.slicer.actualParameters()),
        (std::vector<std::string> {"EntryAreaProcessor", "LeadInOutAreaProcessor"}));
    for (const std::string& travel : travels)
        EXPECT_EQ(rig.live(travel), 0.0f) << travel;
    const std::string lead = "areaGenerationParams.processors[LeadInOutAreaProcessor].";
    EXPECT_FLOAT_EQ(rig.live(lead + "leadInLength"), 0.96f);
    EXPECT_EQ(rig.live(lead + "leadOutLength"), 0.0f);
    EXPECT_EQ(rig.live(lead + "wipeLength"), 0.0f);
    EXPECT_EQ(rig.live("areaGenerationParams.processors[EntryAreaProcessor].prevWeight"), 1.0f);
    EXPECT_EQ(rig.live("islandParameters.warmupLength"), 10.0f);

    // Skins only in the bottom region, solid there; no loops, no infill.
    rig.at("Vase", "Contour", "Shell", above);
    EXPECT_EQ(rig.live<slicer::FillType>("areaGenerationParams.fill.fill"), slicer::FillType::None);
    rig.at("Vase", "Contour", "Shell", bottom);
    EXPECT_EQ(rig.live<slicer::FillType>("areaGenerationParams.fill.fill"), slicer::FillType::Diagonal);
    EXPECT_EQ(rig.live("areaGenerationParams.fill.density"), 1.0f);
    EXPECT_EQ(rig.live(rules + "Shell.topThickness"), 0.0f);
    EXPECT_EQ(rig.live(rules + "Shell.bottomThickness"), -1.0f);
    rig.at("Vase", "Contour", "Loop", above);
    EXPECT_EQ(rig.live<int>(rules + "Loop.loopCount"), 0);
    rig.at("Vase", "Contour", "Infill", bottom);
    EXPECT_EQ(rig.live<slicer::FillType>("areaGenerationParams.fill.fill"), slicer::FillType::None);

    // Bridges, support and ironing off, raft and brim as the setup's switches say, skirt on.
    rig.at("Vase", "Contour", "Bridge", above);
    EXPECT_FALSE(rig.live<bool>(rules + "Bridge.enabled"));
    // The raft switch sits in an override for every role of the strategy, so it can be read from a
    // Bridge area.
    EXPECT_FALSE(rig.live<bool>(rules + "Raft.enabled"));
    rig.at("Vase", "Contour", "Ironing", above);
    EXPECT_FALSE(rig.live<bool>(rules + "Ironing.enabled"));
    rig.at("Vase", "Support", "Support", above);
    EXPECT_FALSE(rig.live<bool>(rules + "Support.enabled"));
    // The skirt override has a first-layer condition, hence the range that starts at 0; the brim
    // below needs the same.
    rig.at("Vase", "Skirt", "Skirt", first);
    EXPECT_TRUE(rig.live<bool>(rules + "Skirt.enabled"));
    EXPECT_EQ(rig.live(rules + "Skirt.distance"), -5.0f);
    EXPECT_EQ(rig.live<int>(rules + "Skirt.loopCount"), 5);
    rig.at("Vase", "Brim", "Brim", first);
    EXPECT_FALSE(rig.live<bool>(rules + "Brim.enabled"));
    EXPECT_FLOAT_EQ(rig.live(rules + "Brim.gap"), -0.1f);
}

TEST_F(VaseStrategy, TheArgumentsBecomeValuesOfBindingsAndConditions)
{
    const Handler handler = built(2.0f, 0.5f, ScalarRange<float> {0.3f, 0.7f}, 3.0f, 1.25f, 2.5f, "Spiral");
    StrategyRig rig(handler);
    rig.at("Spiral", "Contour", "Shell", Range(1.8f, 2.0f));
    // With a speed factor of 0.5 the base speed is 0.5 × 60 = 30. The thicknesses are 0.3 × 0.4
    // and 0.7 × 0.4, the step is 3 × 0.04, and the limits per layer are 1.25 × 0.4 and 2.5 × 0.4.
    EXPECT_FLOAT_EQ(rig.base("segmentParams.speed"), 30.0f);
    EXPECT_FLOAT_EQ(rig.base("faceSlicerParams.minLayerThickness"), 0.12f);
    EXPECT_FLOAT_EQ(rig.base("faceSlicerParams.maxLayerThickness"), 0.28f);
    EXPECT_FLOAT_EQ(rig.base("faceSlicerParams.maxLayerThicknessStep"), 0.12f);
    EXPECT_FLOAT_EQ(rig.base("faceSlicerParams.maxExpansionPerLayer"), 0.5f);
    EXPECT_FLOAT_EQ(rig.base("faceSlicerParams.maxShrinkingPerLayer"), 1.0f);
    EXPECT_EQ(rig.live<slicer::FillType>("areaGenerationParams.fill.fill"), slicer::FillType::Diagonal);
    EXPECT_EQ(rig.live("contourCreationRules.Shell.bottomThickness"), -2.0f);
    rig.at("Spiral", "Contour", "Shell", Range(2.0f, 2.2f)); // touches the bottom region only at its end
    EXPECT_EQ(rig.live<slicer::FillType>("areaGenerationParams.fill.fill"), slicer::FillType::None);
    // Object conditions match the strategy name exactly, so on a Vase object none of the Spiral
    // overrides holds, the strategy-wide ones included.
    rig.at("Vase", "Contour", "Shell", Range(1.8f, 2.0f));
    EXPECT_TRUE(holding(handler, rig.slicer).empty());

    // Without a bottom height above 0 there is no bottom region; the shell's bottom thickness is
    // still the negated height.
    for (const float height : {0.0f, -1.0f}) {
        const Handler flat = built(height);
        // The constant is read from the binding's source, without a slicer. For height 0 the
        // expected value is negative zero, which compares equal to zero.
        EXPECT_EQ(constantOf<float>(withTarget(flat, "contourCreationRules.Shell.bottomThickness"),
                      "contourCreationRules.Shell.bottomThickness"),
            -height);
        StrategyRig flatRig(flat);
        for (const Range& layer : {Range(0.0f, 0.2f), Range(0.2f, 0.4f)}) {
            flatRig.at("Vase", "Contour", "Perimeter", layer);
            // Three processors mean the climbing wall with entry, helix and gap; a bottom region
            // would give two. So the wall climbs from the first layer on.
            EXPECT_EQ(processorKinds(flatRig.slicer.actualParameters()).size(), 3u) << height;
            flatRig.at("Vase", "Contour", "Shell", layer);
            EXPECT_EQ(flatRig.live<slicer::FillType>("areaGenerationParams.fill.fill"), slicer::FillType::None)
                << height;
        }
    }
}

TEST_F(VaseStrategy, TheSetupsHeadSwitchesAndCutPositionAsTheCallerLeftThem)
{
    // What the configuration of an easy strategy changes before the call.
    setup.parameters().segmentParams.head = 2;
    setup.parameters().faceSlicerParams.samplingHeights = slicer::ContourFlags::Top;
    setup.ruleSwitches().skirt = false;
    setup.ruleSwitches().brim = true;
    setup.ruleSwitches().raft = true;
    SetupStepTestAccess::skirt(setup).cutPosition = 80.0f;
    // The head and the sampling heights become constants in the bindings, so a change made to them
    // in the setup after this call would not reach the handler.
    const Handler handler = built();
    const SlicerParamsOverride& everyRole = withTarget(handler, "segmentParams.head");
    EXPECT_EQ(constantOf<int>(everyRole, "segmentParams.head"), 2);
    EXPECT_EQ(
        constantOf<slicer::ContourFlags>(everyRole, "faceSlicerParams.samplingHeights"), slicer::ContourFlags::Top);
    EXPECT_EQ(constantOf<float>(everyRole, "faceSlicerParams.autoCloseThreshold"), 200.0f);

    StrategyRig rig(handler);
    const std::string rules = "contourCreationRules.";
    rig.at("Vase", "Skirt", "Skirt", Range(0.0f, 0.2f));
    // The switch only sets the rule's enabled value. The skirt override still holds and still
    // brings its cut processor, which is why the processor can be checked with the skirt off.
    EXPECT_FALSE(rig.live<bool>(rules + "Skirt.enabled"));
    EXPECT_TRUE(rig.live<bool>(rules + "Raft.enabled"));
    // The pointers refer to processors in the rig's live parameters, so they are examined before
    // the rig moves on to the brim.
    const auto live = processorsOf(rig.slicer.actualParameters());
    ASSERT_EQ(live.size(), 1u);
    const auto* cut = dynamic_cast<const Cut*>(live[0]);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->backCutPosition, 80.0f);
    EXPECT_EQ(cut->actBackCutPosition, 80.0f);
    EXPECT_EQ(cut->frontCutPosition, 0.0f);
    // BrimAvoid is the second area type of the brim override; either of the two is enough for it
    // to hold.
    rig.at("Vase", "Brim", "BrimAvoid", Range(0.0f, 0.2f));
    EXPECT_TRUE(rig.live<bool>(rules + "Brim.enabled"));
}

} // namespace
} // namespace tarn::test::strategies
