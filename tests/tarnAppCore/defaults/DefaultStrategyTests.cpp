/*
 * Checks the factory strategy named Default at three depths: the shape of its overrides, the
 * places where they hold, and the values they produce. The fixture's built() runs the setup step
 * on a handler with a known base width and speed. Most tests then hand that handler to a
 * StrategyRig, move the rig to a strategy, role, area and layer, and read the resulting
 * parameters. Other tests inspect the bindings themselves, to see whether a value was stored as a
 * constant or is worked out later. Changes to the fixture's setup have to be made before built()
 * is called. The rows of defaultTable serve both as the expected order and as the numbers by which
 * the condition test names overrides.
 */
#include "StrategyTestSupport.h"

#include <set>

#include "tarnAppCore/bindings/AppTarnValues.h"

namespace tarn::test::strategies {
namespace {

using Entry = slicer::EntryAreaProcessor<float>;
using Lead = slicer::LeadInOutAreaProcessor<float>;
using Cut = slicer::CutAreaProcessor<float>;

// The twenty overrides in the order they are built, with their scopes.
const std::vector<OverrideRow> defaultTable {
    {"Default/* | segmentParams.head | 10", ConditionScope::Strategy},
    {"Default/Contour Perimeter | contourCreationRules.Perimeter.summary | 30", ConditionScope::Area},
    {"Default/Contour BladeWall | segmentParams.ew | 2", ConditionScope::Area},
    {"Default/Contour Loop | segmentParams.ew | 5", ConditionScope::Area},
    {"Default/Contour Shell | segmentParams.ew | 9", ConditionScope::Area},
    {"Default/Contour Infill | segmentParams.ew | 5", ConditionScope::Area},
    {"Default/Contour Contraction | contourCreationRules.Contraction.enabled | 7", ConditionScope::Area},
    {"Default/Contour Modifier | contourCreationRules.Modifier.enabled | 4", ConditionScope::Area},
    {"Default/Contour Bridge | contourCreationRules.Bridge.enabled | 3", ConditionScope::Area},
    {"Default/Support | contourCreationRules.Support.enabled | 10", ConditionScope::Role},
    {"Default/Support Support | areaGenerationParams.fill.fill | 3", ConditionScope::Area},
    {"Default/Support SupportInterface | areaGenerationParams.fill.fill | 2", ConditionScope::Area},
    {"Default/Pillar Pillar | contourCreationRules.Pillar.enabled | 3", ConditionScope::Area},
    {"Default/Pillar Pillar first | contourCreationRules.Pillar.loopCount | 1", ConditionScope::Area},
    {"Default/Ooze Ooze OozeExpanse | contourCreationRules.Ooze.enabled | 6", ConditionScope::Area},
    {"Default/Skirt Skirt first | contourCreationRules.Skirt.enabled | 9", ConditionScope::Area},
    {"Default/Brim Brim BrimAvoid first | contourCreationRules.Brim.enabled | 4", ConditionScope::Area},
    {"Default/* | contourCreationRules.Raft.enabled | 1", ConditionScope::Strategy},
    {"Default/Contour Ironing | contourCreationRules.Ironing.enabled | 1", ConditionScope::Area},
    {"Default/* | layerParams.areaDrawingGroups | 1", ConditionScope::Strategy},
};

// Row numbers count from one, so row(1) is the segmentParams.head entry and row(20) the
// areaDrawingGroups entry. With at(), a mistyped number throws: 21 lies past the end, and 0 wraps
// to the largest size_t.
const std::string& row(std::size_t number)
{
    return defaultTable.at(number - 1).text;
}

// Holds the setup as a member so that a test can alter it first and call built() afterwards.
// GoogleTest creates a new fixture object for each test, so such changes don't reach the next one.
class DefaultStrategy : public FactoryStrategyTest {
protected:
    // The strategy's overrides on top of base parameters with a width of 0.4 and speed 60.
    Handler built()
    {
        // The expected numbers in the tests rest on these two base values: a wall width of 0.48 is
        // 1.2 times 0.4, and a wall speed of 30 is half of 60. Changing either one means working
        // out the expectations again.
        Handler handler;
        handler.baseParameters().segmentParams.ew = 0.4f;
        handler.baseParameters().segmentParams.speed = 60.0f;
        SetupStepTestAccess::defaultStrategy(setup, handler);
        return handler;
    }

    SlicerDefaultSetup setup;
};

TEST_F(DefaultStrategy, TwentyOverridesInTableOrderAmongEqualScopes)
{
    // The figures that end the table rows add up to this total: 75 for the first nine rows and 41
    // for the other eleven. A binding added to the strategy therefore changes both its row and the
    // 116, and also the count in the test of the whole factory strategy.
    EXPECT_EQ(expectOverrideShapes(built(), defaultTable), 116u);
}

TEST_F(DefaultStrategy, WhichOverridesHoldForWhichObjectAreaAndLayer)
{
    const Handler handler = built();
    StrategyRig rig(handler);
    // The two layers differ in whether they start at height 0. Rows 14, 16 and 17, whose text ends
    // its condition with "first", are expected on this layer and not on the second.
    const Range first(0.0f, 0.2f);
    const Range second(0.2f, 0.4f);
    struct Case {
        std::string strategy, role, area;
        Range layer;
        // One-based row numbers of defaultTable, so inserting a row there shifts the numbers used
        // in the cases.
        std::vector<std::size_t> overrides;
    };
    // Rows 1, 18 and 20 are the strategy-wide ones and appear in every case of Default. The rest
    // depends on role, area and layer together: a Skirt area of a Skirt object adds row 16 on the
    // first layer, loses it on the second, and a Perimeter area of the same object never gets it.
    // The last two cases expect an empty set, since another strategy name, or the same name in
    // lower case, matches nothing.
    const Case cases[] = {
        {"Default", "Contour", "Perimeter", first, {1, 2, 18, 20}},
        {"Default", "Contour", "Ironing", second, {1, 18, 19, 20}},
        {"Default", "Support", "Perimeter", first, {1, 10, 18, 20}}, // the wall override needs role Contour
        {"Default", "Support", "Support", second, {1, 10, 11, 18, 20}},
        {"Default", "Support", "SupportInterface", second, {1, 10, 12, 18, 20}},
        {"Default", "Pillar", "Pillar", first, {1, 13, 14, 18, 20}},
        {"Default", "Pillar", "Pillar", second, {1, 13, 18, 20}},
        {"Default", "Ooze", "OozeExpanse", second, {1, 15, 18, 20}},
        {"Default", "Skirt", "Skirt", first, {1, 16, 18, 20}},
        {"Default", "Skirt", "Skirt", second, {1, 18, 20}},
        {"Default", "Skirt", "Perimeter", first, {1, 18, 20}},
        {"Default", "Brim", "BrimAvoid", first, {1, 17, 18, 20}},
        {"Default", "Contour", "Skirt", first, {1, 18, 20}}, // a model object gets no role override
        {"Fine", "Contour", "Perimeter", first, {}},
        {"default", "Contour", "Perimeter", first, {}},
    };
    for (const Case& c : cases) {
        rig.at(c.strategy, c.role, c.area, c.layer);
        // A set leaves the order out of this comparison, as the order is checked against the table
        // in the test before. No two rows share a text, so no expected override is lost by
        // merging.
        std::set<std::string> expected;
        for (std::size_t number : c.overrides)
            expected.insert(row(number));
        // Equality of the sets fails for an override that holds unexpectedly as well as for one
        // that is missing.
        EXPECT_EQ(holdingDescriptions(handler, rig.slicer), expected)
            << c.strategy << " " << c.role << " " << c.area << " " << c.layer.bottom;
    }
}

TEST_F(DefaultStrategy, WidthsSpeedsAndFillsOfAModelObject)
{
    StrategyRig rig(built());
    rig.at("Default", "Contour", "Perimeter");
    // The strategy-wide override: the width follows the 0.4 nozzle, the speed is the drawing speed.
    EXPECT_FLOAT_EQ(rig.base("segmentParams.ew"), 0.4f);
    // The rig stands in a Perimeter area, where the live width and speed are 0.48 and 30. That
    // base() still gives 0.4 and 60 shows that it reads the values without the area's override.
    EXPECT_FLOAT_EQ(rig.base("segmentParams.speed"), 60.0f);
    // Measured in the 0.4 width, the thickness limits are 0.4 and 0.8 widths, and the expansion
    // and shrinking limits below are 0.75 and 1.5 widths.
    EXPECT_FLOAT_EQ(rig.base("faceSlicerParams.minLayerThickness"), 0.16f);
    EXPECT_FLOAT_EQ(rig.base("faceSlicerParams.maxLayerThickness"), 0.32f);
    EXPECT_FLOAT_EQ(rig.base("faceSlicerParams.maxExpansionPerLayer"), 0.3f);
    EXPECT_FLOAT_EQ(rig.base("faceSlicerParams.maxShrinkingPerLayer"), 0.6f);

    struct Case {
        std::string area, path;
        float value;
    };
    // Widths and speeds compare with the base of 0.4 and 60: Perimeter and BladeWall are drawn 1.2
    // times as wide at half speed, Loop has the same width at full speed, and Infill runs at 1.25
    // times the base, which gives 75.
    const Case cases[] = {
        {"Perimeter", "segmentParams.ew", 0.48f},
        {"Perimeter", "segmentParams.speed", 30.0f},
        {"Perimeter", "islandParameters.warmupLength", 10.0f},
        {"BladeWall", "segmentParams.ew", 0.48f},
        {"BladeWall", "segmentParams.speed", 30.0f},
        {"Loop", "segmentParams.ew", 0.48f},
        {"Loop", "segmentParams.speed", 60.0f},
        {"Shell", "segmentParams.ew", 0.4f},
        {"Shell", "areaGenerationParams.fill.density", 1.0f},
        {"Shell", "areaGenerationParams.fill.outerOffset", 0.0f},
        {"Shell", "areaGenerationParams.fill.innerOffset", 0.0f},
        {"Infill", "segmentParams.speed", 75.0f},
        {"Infill", "areaGenerationParams.fill.density", 0.15f},
        {"Contraction", "segmentParams.speed", 150.0f}, // 0.75 of the 200 mm/s limit
        {"Contraction", "areaGenerationParams.fill.density", 0.15f},
        {"Modifier", "areaGenerationParams.fill.density", 0.6f},
        {"Bridge", "segmentParams.speed", 60.0f},
        {"Bridge", "areaGenerationParams.fill.density", 0.8f},
    };
    for (const Case& c : cases) {
        // The rig enters the area again for every row, even when the row before used the same one,
        // so a row doesn't depend on its place in the list.
        rig.at("Default", "Contour", c.area);
        EXPECT_FLOAT_EQ(rig.live(c.path), c.value) << c.area << " " << c.path;
    }
    // The table above can only carry floats. Fill types, switches and the subdivision level are
    // read here with their own types.
    rig.at("Default", "Contour", "Shell");
    EXPECT_EQ(rig.live<slicer::FillType>("areaGenerationParams.fill.fill"), slicer::FillType::Diagonal);
    EXPECT_FALSE(rig.live<bool>("areaGenerationParams.fill.contourConnect"));
    rig.at("Default", "Contour", "Infill");
    EXPECT_EQ(rig.live<slicer::FillType>("areaGenerationParams.fill.fill"), slicer::FillType::Grid);
    EXPECT_EQ(rig.live<int>("areaGenerationParams.fill.subdivisionLevel"), 3);
    rig.at("Default", "Contour", "Modifier");
    EXPECT_EQ(rig.live<slicer::FillType>("areaGenerationParams.fill.fill"), slicer::FillType::Diagonal);

    // A support object is drawn with 0.8 base widths at 1.2 times the base speed in all its areas.
    for (const char* area : {"Support", "SupportInterface", "SupportPerimeter"}) {
        // SupportPerimeter has no area row in defaultTable, so its width and speed must come from
        // the role override in row 10. Support and SupportInterface show that their own area
        // overrides, rows 11 and 12, leave these two values alone.
        rig.at("Default", "Support", area);
        EXPECT_FLOAT_EQ(rig.live("segmentParams.ew"), 0.32f) << area;
        EXPECT_FLOAT_EQ(rig.live("segmentParams.speed"), 72.0f) << area;
    }
    // Width and speed are shared by the support areas, but the fill is not: the body gets a sparse
    // pattern of density 0.15 and the interface denser lines of 0.5.
    rig.at("Default", "Support", "Support");
    EXPECT_EQ(rig.live<slicer::FillType>("areaGenerationParams.fill.fill"), slicer::FillType::SmartParallel);
    EXPECT_FLOAT_EQ(rig.live("areaGenerationParams.fill.density"), 0.15f);
    rig.at("Default", "Support", "SupportInterface");
    EXPECT_EQ(rig.live<slicer::FillType>("areaGenerationParams.fill.fill"), slicer::FillType::Lines);
    EXPECT_FLOAT_EQ(rig.live("areaGenerationParams.fill.density"), 0.5f);
}

TEST_F(DefaultStrategy, RulePropertiesReachTheRules)
{
    Handler handler = built();
    // Each pair gives a property name and the path of a field inside the probe rule, chosen by
    // type: ew for floats, loopCount for integers, enabled for switches. Several names share the
    // path ew and are still expected to read differently, for instance 0.24, -0.2 and 0.4 in the
    // Perimeter rule, so values have to be kept per property name and not per field.
    addRules(handler,
        {
            probeRule("Perimeter",
                {{"Perimeter.summary", "operation"}, {"Perimeter.offset", "ew"}, {"Perimeter.minEw", "ew"},
                    {"Perimeter.guardOuterOffset", "ew"}, {"Perimeter.guardInnerOffset", "ew"}}),
            probeRule("Loop", {{"Loop.loopCount", "loopCount"}, {"Loop.minEw", "ew"}}),
            probeRule("Contraction", {{"Contraction.enabled", "enabled"}, {"Contraction.maxThickness", "ew"}}),
            probeRule("Modifier", {{"Modifier.enabled", "enabled"}, {"Modifier.modifiedArea", "loopCount"}}),
            probeRule("Support",
                {{"Support.enabled", "enabled"}, {"Support.loopEw", "ew"}, {"Support.interFaceTop", "ew"},
                    {"Support.interfaceBottom", "ew"}}),
            probeRule("Pillar", {{"Pillar.enabled", "enabled"}, {"Pillar.loopCount", "loopCount"}}),
            probeRule("Ooze", {{"Ooze.enabled", "enabled"}, {"Ooze.expanse", "ew"}, {"Ooze.shrink", "ew"}}),
            probeRule("Raft", {{"Raft.enabled", "enabled"}}),
        });
    StrategyRig rig(handler);
    const std::string rules = "contourCreationRules.";

    rig.at("Default", "Contour", "Perimeter");
    EXPECT_EQ(
        rig.live<slicer::ContourSummaryOperation>(rules + "Perimeter.summary"), slicer::ContourSummaryOperation::Union);
    // The minimum width is half of the wall's 0.48, or 0.6 of the base width.
    EXPECT_FLOAT_EQ(rig.live(rules + "Perimeter.minEw"), 0.24f);
    // Both guard offsets are measured in the base width of 0.4. Taken from the wall's own 0.48
    // they would be -0.24 and 0.48.
    EXPECT_FLOAT_EQ(rig.live(rules + "Perimeter.guardOuterOffset"), -0.2f); // half a width outwards
    EXPECT_FLOAT_EQ(rig.live(rules + "Perimeter.guardInnerOffset"), 0.4f); // one width inwards
    // The raft switch comes from a strategy-wide override, so it can be read in a wall area too.
    EXPECT_FALSE(rig.live<bool>(rules + "Raft.enabled"));
    rig.at("Default", "Contour", "Loop");
    EXPECT_EQ(rig.live<int>(rules + "Loop.loopCount"), 1);
    EXPECT_FLOAT_EQ(rig.live(rules + "Loop.minEw"), 0.24f);
    rig.at("Default", "Contour", "Contraction");
    EXPECT_FALSE(rig.live<bool>(rules + "Contraction.enabled"));
    EXPECT_FLOAT_EQ(rig.live(rules + "Contraction.maxThickness"), -0.32f);
    rig.at("Default", "Contour", "Modifier");
    EXPECT_TRUE(rig.live<bool>(rules + "Modifier.enabled"));
    // The area type is passed as its index in the polygon type table. The index is looked up here
    // because its number depends on the order in which types were registered.
    EXPECT_EQ(rig.live<int>(rules + "Modifier.modifiedArea"), PolyId::typeIdx("Infill"));

    // The support loops follow the support's own width, which the same override set before.
    rig.at("Default", "Support", "Support");
    EXPECT_TRUE(rig.live<bool>(rules + "Support.enabled"));
    EXPECT_FLOAT_EQ(rig.live(rules + "Support.loopEw"), 0.32f);
    EXPECT_FLOAT_EQ(rig.live(rules + "Support.interFaceTop"), 0.4f);
    EXPECT_FLOAT_EQ(rig.live(rules + "Support.interfaceBottom"), -0.4f);

    // The first layer's pillar loops come later among equal scopes.
    rig.at("Default", "Pillar", "Pillar", Range(0.0f, 0.2f));
    // Rows 13 and 14 both hold on the first layer and have the same scope, so the later one
    // decides the loop count: 15 replaces 3. Row 14 has that single binding, which is why the
    // enabled switch checked next still comes from row 13. On the second layer row 14 drops out
    // and the count is 3 again.
    EXPECT_EQ(rig.live<int>(rules + "Pillar.loopCount"), 15);
    EXPECT_TRUE(rig.live<bool>(rules + "Pillar.enabled"));
    rig.at("Default", "Pillar", "Pillar", Range(0.2f, 0.4f));
    EXPECT_EQ(rig.live<int>(rules + "Pillar.loopCount"), 3);

    // Row 15 names two area types, Ooze and OozeExpanse. The condition test enters the second,
    // this one the first.
    rig.at("Default", "Ooze", "Ooze", Range(0.2f, 0.4f)); // an area 0.2 thick
    EXPECT_FALSE(rig.live<bool>(rules + "Ooze.enabled"));
    EXPECT_FLOAT_EQ(rig.live(rules + "Ooze.expanse"), 0.0f);
    EXPECT_FLOAT_EQ(rig.live(rules + "Ooze.shrink"), 0.2f);
}

TEST_F(DefaultStrategy, ConstantsAndCopiesAreTakenWhenTheStrategyIsBuilt)
{
    // A reference into the setup, so the assignments below change what built() will find there.
    auto& own = setup.parameters();
    own.segmentParams.head = 1;
    own.faceSlicerParams.perMeshSlice = false;
    own.faceSlicerParams.samplingHeights = slicer::ContourFlags::All;
    own.faceSlicerParams.autoCloseThreshold = 5.0f;
    own.layerParams.areaDrawingGroups
        = {slicer::DrawingGroup {"Perimeter", "BladeWall"}, slicer::DrawingGroup {"Loop"}};
    setup.ruleSwitches().raft = true;
    const Handler handler = built();
    own.segmentParams.head = 3; // later changes of the setup do not reach the built strategy
    setup.ruleSwitches().raft = false;

    // The strategy-wide override is found by a path it binds, which keeps this test independent of
    // its position in the list.
    const SlicerParamsOverride& strategyWide = withTarget(handler, "segmentParams.head");
    EXPECT_EQ(constantOf<int>(strategyWide, "segmentParams.head"), 1);
    EXPECT_FALSE(constantOf<bool>(strategyWide, "faceSlicerParams.perMeshSlice"));
    EXPECT_EQ(
        constantOf<slicer::ContourFlags>(strategyWide, "faceSlicerParams.samplingHeights"), slicer::ContourFlags::All);
    EXPECT_EQ(constantOf<float>(strategyWide, "faceSlicerParams.autoCloseThreshold"), 5.0f);
    // The drawing speed is the exception among these bindings: its source must be a
    // ComputedDrawSpeedValue and not a stored number. The cast gives null for any other kind of
    // source.
    EXPECT_NE(dynamic_cast<const app::ComputedDrawSpeedValue*>(bindingOf(strategyWide, "segmentParams.speed").source()),
        nullptr);
    const auto groups = constantOf<DynamicArray<slicer::DrawingGroup>>(
        withTarget(handler, "layerParams.areaDrawingGroups"), "layerParams.areaDrawingGroups");
    // The groups in the setup have not been touched since the strategy was built, so they can
    // still serve as the expected value.
    EXPECT_EQ(groups, own.layerParams.areaDrawingGroups);
    EXPECT_TRUE(constantOf<bool>(
        withTarget(handler, "contourCreationRules.Raft.enabled"), "contourCreationRules.Raft.enabled"));
    // The role override for support binds perMeshSlice itself, next to the strategy-wide binding
    // checked above.
    EXPECT_FALSE(
        constantOf<bool>(withTarget(handler, "contourCreationRules.Support.enabled"), "faceSlicerParams.perMeshSlice"));

    // Stored integers stay integers, floats floats: the stored strategy depends on the types.
    const std::string rules = "contourCreationRules.";
    // These constants are compared with EXPECT_EQ, without the tolerance of EXPECT_FLOAT_EQ,
    // because no arithmetic is expected between the factory's number and the stored one.
    EXPECT_EQ(constantOf<int>(withTarget(handler, rules + "Loop.loopCount"), rules + "Loop.loopCount"), 1);
    EXPECT_EQ(constantOf<float>(withTarget(handler, rules + "Loop.offset"), rules + "Loop.offset"), 0.0f);
    EXPECT_EQ(constantOf<int>(withTarget(handler, rules + "Support.loopCount"), rules + "Support.loopCount"), 0);
    EXPECT_EQ(constantOf<float>(withTarget(handler, rules + "Support.topGap"), rules + "Support.topGap"), 0.2f);
    EXPECT_EQ(constantOf<float>(withTarget(handler, rules + "Shell.bottomThickness"), rules + "Shell.bottomThickness"),
        -1.0f);
    EXPECT_EQ(constantOf<int>(withTarget(handler, rules + "Skirt.loopCount"), rules + "Skirt.loopCount"), 5);
    EXPECT_EQ(constantOf<float>(withTarget(handler, rules + "Brim.gap"), rules + "Brim.gap"), -0.1f);
    EXPECT_EQ(constantOf<int>(withTarget(handler, rules + "Modifier.modifiedArea"), rules + "Modifier.modifiedArea"),
        PolyId::typeIdx("Infill"));
    EXPECT_EQ(constantOf<int>(withTarget(handler, rules + "Ooze.loopCount"), rules + "Ooze.loopCount"), 3);
}

TEST_F(DefaultStrategy, WallProcessorsAndLeadInFollowTheActualWidth)
{
    Handler handler = built();
    // This processor is in the base list only to be displaced. If the wall override appended its
    // processors, the live list would have three entries and not two. It has to be added before
    // the rig takes the handler.
    handler.baseParameters().areaGenerationParams.processors.items.push_back(new Cut());
    StrategyRig rig(handler);
    rig.at("Default", "Contour", "Perimeter");

    // The list is replaced whole: the entry processor first, its fields bound as the copy holds them.
    const auto live = processorsOf(rig.slicer.actualParameters());
    // An assertion that stops the test, since the next lines index the list.
    ASSERT_EQ(live.size(), 2u);
    const auto* entry = dynamic_cast<const Entry*>(live[0]);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(dynamic_cast<const Lead*>(live[1]), nullptr);
    // In radians the three angles are a full turn, half a turn and a quarter turn.
    EXPECT_FLOAT_EQ(entry->destAngle, 6.2831855f);
    EXPECT_FLOAT_EQ(entry->blockAngle, 3.1415927f);
    EXPECT_FLOAT_EQ(entry->extremaDir, 1.5707964f);
    EXPECT_FLOAT_EQ(entry->extremaWeight, 0.05f);
    EXPECT_FLOAT_EQ(entry->prevWeight, 0.0f);

    // With an actual width of 0.5 the lengths and widths of lead-in, lead-out, wipe and gap.
    rig.slicer.actualParameters().segmentParams.ew = 0.5f;
    // Taken from the slicer's own handler, because it is that slicer's width which was just
    // changed.
    const SlicerParamsOverride& wall = withTarget(rig.slicer.paramsHandler(), "contourCreationRules.Perimeter.summary");
    const std::string lead = "areaGenerationParams.processors[LeadInOutAreaProcessor].";
    // With a width of 0.5 the two lead lengths are 2 widths, the lead-out and wipe widths a
    // quarter of a width, and the wipe length 4 widths. The gap is 0.78539 * 0.5 = 0.392695; an
    // exact quarter of pi would give about 0.392699, which EXPECT_FLOAT_EQ tells apart. The angles
    // don't depend on the width and are 15 degrees.
    const std::pair<std::string, float> expected[] = {
        {"leadInAngle", 0.2617994f}, {"leadOutAngle", 0.2617994f}, {"leadInLength", 1.0f}, {"leadOutLength", 1.0f},
        {"leadInParameters.ew", 0.5f}, {"leadOutParameters.ew", 0.125f}, {"wipeParameters.ew", 0.125f},
        {"wipeLength", 2.0f}, {"gapDistance", 0.392695f}, // 0.78539, not a quarter of pi
    };
    for (const auto& [field, value] : expected)
        EXPECT_FLOAT_EQ(bindingOf(wall, lead + field).source()->value().as<float>(), value) << field;
    // The gap distance must stay the last of the wall override's bindings.
    EXPECT_EQ(targets(wall).back(), lead + "gapDistance");
}

TEST_F(DefaultStrategy, TheSkirtCutsItsFirstLayerAtTheSetupsPosition)
{
    // The position is copied when the strategy is built, so it is set before built() runs in the
    // next line.
    SetupStepTestAccess::skirt(setup).cutPosition = 120.0f;
    StrategyRig rig(built());
    // The cut belongs to row 16, which holds only on the first layer.
    rig.at("Default", "Skirt", "Skirt", Range(0.0f, 0.2f));
    const auto live = processorsOf(rig.slicer.actualParameters());
    ASSERT_EQ(live.size(), 1u);
    const auto* cut = dynamic_cast<const Cut*>(live[0]);
    ASSERT_NE(cut, nullptr);
    // The back position takes the 120 from the setup while the front one stays at 0, and both act
    // fields must start out equal to them.
    EXPECT_EQ(cut->frontCutPosition, 0.0f);
    EXPECT_EQ(cut->backCutPosition, 120.0f);
    EXPECT_EQ(cut->actFrontCutPosition, 0.0f);
    EXPECT_EQ(cut->actBackCutPosition, 120.0f);
    EXPECT_TRUE(cut->areaTypeScope);
    EXPECT_EQ(cut->timing, slicer::AreaProcessor<float>::ProcessorTiming::BeforePathFinding);
}

} // namespace
} // namespace tarn::test::strategies
