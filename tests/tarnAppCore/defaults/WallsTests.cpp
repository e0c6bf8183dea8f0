/*
 * Checks how the default setup builds walls and loops: the contour rules themselves, and the area
 * overrides that change widths, speeds and processors while the slicer works. Rule values are
 * built when the setup is applied and scale with the setup's own width, whereas override values
 * are worked out on entering an area, from the printer's nozzle and speed among others. The tests
 * therefore read the rules straight from the handler, and the live parameters from a rig that has
 * entered Perimeter or Loop. A change to the printer needs a new entry to show.
 */
#include "DefaultsTestSupport.h"

#include "slicer/areas/GapAreaProcessor.h"
#include "slicer/areas/LeadInOutAreaProcessor.h"
#include "slicer/areas/SimpleAreaProcessors.h"
#include "slicer/rules/ContourAddressers.h"

namespace tarn::test {
namespace {

using Address = slicer::GenerationAddress<float>;
using Processors = TypeKeyedList<slicer::AreaProcessor<float>>;

TEST(PerimeterWalls, WallRuleProgramAndProperties)
{
    const Rules rules = appliedHandler().baseParameters().contourCreationRules;
    const Rule& wall = ruleOf(rules, "Perimeter");
    EXPECT_FALSE(wall.needsFirstArea); // the first object finds no earlier outline
    // The positions count: the paths and properties below address operators by index, with 6
    // carrying Perimeter.offset and 7 the width and loop count, so an operator put in earlier
    // would shift them.
    EXPECT_EQ(program(wall), (std::vector<std::string>{"RangeValueContourAddresser", "UnionContourOperator",
                                                       "PushContourOperator", "ContourAddresser", "PopContourOperator",
                                                       "SubtractContourOperator", "OffsetContourOperator",
                                                       "OffsetContourOperator"}));
    const auto& earlier = dynamic_cast<const slicer::RangeValueContourAddresser<float>&>(*wall.operators[0]);
    EXPECT_EQ(earlier.polyId.typeString(), "Final");
    EXPECT_EQ(earlier.id.strategyOp, slicer::AddresserId::BeforeOrSame);
    EXPECT_EQ(earlier.id.indexOp, slicer::AddresserId::GlobalBefore);
    EXPECT_EQ(earlier.id.roleOp, slicer::AddresserId::Exactly);
    EXPECT_EQ(earlier.addressReference, slicer::AddressReference::Layer);
    EXPECT_EQ(earlier.scope, slicer::AddressScope::All);
    EXPECT_EQ(earlier.containment, slicer::HeightRange<float>::Partial);
    // Factory widths scaled by the setup's own width 0.4.
    EXPECT_FLOAT_EQ(ruleValue<float>(wall, "operators[7].ew"), 0.48f);
    EXPECT_FLOAT_EQ(ruleValue<float>(wall, "operators[7].minEw"), 0.24f);
    EXPECT_EQ(ruleValue<int>(wall, "operators[7].loopCount"), 1);
    EXPECT_EQ(ruleValue<std::string>(wall, "operators[7].areaType"), "Perimeter");
    EXPECT_TRUE(ruleValue<bool>(wall, "operators[7].storeResult"));
    // Of the two offsets the last one stores its result, under the area type Perimeter; the one
    // before it only hands its shape on.
    EXPECT_FALSE(ruleValue<bool>(wall, "operators[6].storeResult"));
    // An entry reads as property name, operator index and field.
    EXPECT_EQ(properties(wall), (std::vector<std::string>{"Perimeter.offset 6 ew", "Perimeter.ew 7 ew",
                                                          "Perimeter.density 7 density", "Perimeter.minEw 7 minEw",
                                                          "Perimeter.ewSteps 7 ewSteps",
                                                          "Perimeter.loopCount 7 loopCount"}));
}

TEST(PerimeterWalls, GuardBandBetweenTwoOffsetsOfTheWall)
{
    const Rules rules = RuleFactory::avoidContour(-0.2f, 0.4f);
    // The keys carry the offsets in thousandths, 0.4 as 400 and -0.2 as -200, and the rule for the
    // second argument comes first.
    EXPECT_EQ(keys(rules), (std::vector<std::string>{"Avoid_400", "Avoid_-200", "Avoid_Outer", "Avoid_Inner"}));
    const auto& list = setOf(rules).rules();
    EXPECT_EQ(list[0].targetGeneration.generationValue, 0.4f);
    EXPECT_EQ(list[1].targetGeneration.generationValue, -0.2f);
    EXPECT_EQ(properties(list[0]), std::vector<std::string>{"Perimeter.guardInnerOffset 2 ew"});
    EXPECT_EQ(properties(list[1]), std::vector<std::string>{"Perimeter.guardOuterOffset 2 ew"});
    const auto& innermost = dynamic_cast<const slicer::LayerContourAddresser<float>&>(*list[0].operators[0]);
    EXPECT_EQ(innermost.generation.addressType, Address::Max);
    const auto& walls = dynamic_cast<const slicer::RangeValueContourAddresser<float>&>(*list[1].operators[0]);
    EXPECT_EQ(walls.generation.addressType, Address::Min);
    EXPECT_EQ(walls.scope, slicer::AddressScope::All);
    const auto& outer = dynamic_cast<const slicer::LayerContourAddresser<float>&>(*list[2].operators[0]);
    const auto& inner = dynamic_cast<const slicer::LayerContourAddresser<float>&>(*list[3].operators[0]);
    EXPECT_EQ(outer.generation.addressType, Address::Min);
    EXPECT_EQ(inner.generation.addressType, Address::Max);

    // Another own width changes the built values, not the override's factors.
    DefaultSetup setup;
    // The width has to be set before apply, which works it into the rules: 1.2 × 0.5 = 0.6 for the
    // line and 0.6 × 0.5 = 0.3 for the minimum.
    setup.parameters().segmentParams.ew = 0.5f;
    Handler handler;
    setup.apply(handler);
    const Rules& wide = handler.baseParameters().contourCreationRules;
    EXPECT_FLOAT_EQ(ruleValue<float>(ruleOf(wide, "Perimeter"), "operators[7].ew"), 0.6f);
    EXPECT_FLOAT_EQ(ruleValue<float>(ruleOf(wide, "Perimeter"), "operators[7].minEw"), 0.3f);
    // The guard offsets are 1 and -0.5 times the own width, here 0.5 and -0.25. At a width of 0.4
    // the same factors give the 0.4 and -0.2 used above.
    EXPECT_EQ(keys(wide)[2], "Avoid_500");
    EXPECT_EQ(keys(wide)[3], "Avoid_-250");
    EXPECT_EQ(areaOverrides(handler, "Perimeter").front()->bindings().items.size(),
              areaOverrides(appliedHandler(), "Perimeter").front()->bindings().items.size());
}

TEST(PerimeterWalls, WallOverrideInAPerimeterArea)
{
    const Handler handler = appliedHandler();
    const auto walls = areaOverrides(handler, "Perimeter");
    ASSERT_EQ(walls.size(), 1u);
    const std::vector<std::string> paths = targets(*walls[0]);
    ASSERT_EQ(paths.size(), 37u);
    EXPECT_EQ(paths.front(), "segmentParams.speed");
    EXPECT_EQ(paths[7], "areaGenerationParams.processors");
    EXPECT_EQ(paths.back(), "contourCreationRules.Perimeter.guardInnerOffset");

    Rig rig(handler);
    rig.slicer.state().printer.xyDrawSpeed = 60.0f; // a base speed of 60 after the base override
    rig.enter("Perimeter");
    EXPECT_FLOAT_EQ(rig.live("segmentParams.ew"), 0.48f); // 1.2 × base 0.4
    EXPECT_FLOAT_EQ(rig.live("segmentParams.speed"), 30.0f); // 0.5 × base 60
    EXPECT_FLOAT_EQ(rig.live("segmentParams.fan"), 1.0f);
    EXPECT_EQ(rig.live<slicer::DrawingOrder>("areaParameters.drawOrder"), slicer::DrawingOrder::Fixed);
    EXPECT_FLOAT_EQ(rig.live("islandParameters.warmupLength"), 10.0f);
    EXPECT_FALSE(rig.live<bool>("islandParameters.warmupProvider"));
    const auto& processors = rig.slicer.actualParameters().areaGenerationParams.processors.items;
    ASSERT_EQ(processors.size(), 2u);
    const auto* entry = dynamic_cast<const slicer::EntryAreaProcessor<float>*>(processors.front());
    const auto* lead = dynamic_cast<const slicer::LeadInOutAreaProcessor<float>*>(*std::next(processors.begin()));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(entry->timing, slicer::AreaProcessor<float>::ProcessorTiming::BeforePathFinding);
    // A full turn, 2π, in radians.
    EXPECT_FLOAT_EQ(entry->destAngle, 6.2831855f);
    EXPECT_FLOAT_EQ(entry->extremaWeight, 0.05f);
    EXPECT_EQ(lead->timing, slicer::AreaProcessor<float>::ProcessorTiming::AfterPathFinding);
    // This is π/12, or 15 degrees.
    EXPECT_FLOAT_EQ(lead->leadInAngle, 0.2617994f);
    // Lengths and widths follow the actual width (0.48 here).
    EXPECT_FLOAT_EQ(lead->leadInLength, 0.96f);
    // The wipe is 4 × 0.48 long and the lead-out width is a quarter of 0.48, while the lead-in
    // length above is 2 × 0.48.
    EXPECT_FLOAT_EQ(lead->wipeLength, 1.92f);
    EXPECT_FLOAT_EQ(lead->leadOutParameters.ew, 0.12f);
    // Rule properties: the minimum width follows the nozzle, not the factory's 0.24 of ew.
    EXPECT_FLOAT_EQ(rig.live("contourCreationRules.Perimeter.minEw"), 0.24f);
    // These are -0.5 and 1 times 0.4, not multiples of the wall's widened 0.48.
    EXPECT_FLOAT_EQ(rig.live("contourCreationRules.Perimeter.guardOuterOffset"), -0.2f);
    EXPECT_FLOAT_EQ(rig.live("contourCreationRules.Perimeter.guardInnerOffset"), 0.4f);
    EXPECT_EQ(rig.live<int>("contourCreationRules.Perimeter.loopCount"), 1);
    // While the nozzle is 0.4, 0.6 times the nozzle and the factory value are both 0.24, so only a
    // different nozzle tells them apart: 0.6 × 0.8 = 0.48. Entering Loop and then Perimeter again
    // makes the wall override apply with the new nozzle.
    rig.slicer.state().printer.heads[0].extruder.nozzleDiameter = 0.8f;
    rig.enter("Loop");
    rig.enter("Perimeter");
    EXPECT_FLOAT_EQ(rig.live("contourCreationRules.Perimeter.minEw"), 0.48f);
}

TEST(PerimeterWalls, LeadInOutFollowsTheActualWidth)
{
    // With an actual width of 0.5: a wall is 1.2 times the nozzle's width.
    Rig rig(appliedHandler());
    // The nozzle becomes about 0.4167, and the wall's factor of 1.2 brings that back to 0.5, a
    // width at which the other factors are easy to read.
    rig.slicer.state().printer.heads[0].extruder.nozzleDiameter = 0.5f / 1.2f;
    rig.enter("Perimeter");
    ASSERT_FLOAT_EQ(rig.live("segmentParams.ew"), 0.5f);
    const std::string lead = "areaGenerationParams.processors[LeadInOutAreaProcessor].";
    // The factors are 2 for both lead lengths, 4 for the wipe length and 0.78539 for the gap,
    // 0.78539 × 0.5 = 0.392695. The lead-in draws at the full width and the wipe at a quarter of
    // it.
    EXPECT_FLOAT_EQ(rig.live(lead + "leadInLength"), 1.0f);
    EXPECT_FLOAT_EQ(rig.live(lead + "leadOutLength"), 1.0f);
    EXPECT_FLOAT_EQ(rig.live(lead + "wipeLength"), 2.0f);
    EXPECT_FLOAT_EQ(rig.live(lead + "gapDistance"), 0.392695f);
    EXPECT_FLOAT_EQ(rig.live(lead + "leadInParameters.ew"), 0.5f);
    EXPECT_FLOAT_EQ(rig.live(lead + "wipeParameters.ew"), 0.125f);
}

TEST(Loops, LoopRuleAndOverride)
{
    const Handler handler = appliedHandler();
    const Rule& loop = ruleOf(handler.baseParameters().contourCreationRules, "Loop");
    // Unlike the wall rule, this one needs an earlier area: its first operator fetches the
    // Perimeter contours of the highest generation, and the offsets work inwards from those
    // operands in order.
    EXPECT_TRUE(loop.needsFirstArea);
    EXPECT_EQ(program(loop),
              (std::vector<std::string>{"ContourAddresser", "OffsetContourOperator", "OffsetContourOperator"}));
    const auto& walls = dynamic_cast<const slicer::LayerContourAddresser<float>&>(*loop.operators[0]);
    EXPECT_EQ(walls.polyId.typeString(), "Perimeter");
    EXPECT_EQ(walls.generation.addressType, Address::Max);
    EXPECT_FLOAT_EQ(ruleValue<float>(loop, "operators[2].ew"), 0.48f);
    EXPECT_FLOAT_EQ(ruleValue<float>(loop, "operators[2].minEw"), 0.24f);
    EXPECT_EQ(ruleValue<std::string>(loop, "operators[2].areaType"), "Loop");
    EXPECT_EQ(properties(loop), (std::vector<std::string>{"Loop.offset 1 ew", "Loop.ew 2 ew", "Loop.density 2 density",
                                                          "Loop.minEw 2 minEw", "Loop.ewSteps 2 ewSteps",
                                                          "Loop.loopCount 2 loopCount"}));

    const auto loops = areaOverrides(handler, "Loop");
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(targets(*loops[0]).size(), 12u);
    Rig rig(handler);
    rig.slicer.state().printer.xyDrawSpeed = 60.0f;
    rig.enter("Loop");
    EXPECT_FLOAT_EQ(rig.live("segmentParams.ew"), 0.48f);
    // Loops keep the base speed, while walls run at half of it.
    EXPECT_FLOAT_EQ(rig.live("segmentParams.speed"), 60.0f);
    EXPECT_FLOAT_EQ(rig.live("segmentParams.fan"), 0.8f);
    EXPECT_EQ(rig.live<slicer::DrawingOrder>("areaParameters.drawOrder"), slicer::DrawingOrder::Fixed);
    EXPECT_EQ(rig.live<slicer::DrawingOrder>("pathParams.drawOrder"), slicer::DrawingOrder::Circulatable);
    const auto& processors = rig.slicer.actualParameters().areaGenerationParams.processors.items;
    ASSERT_EQ(processors.size(), 1u);
    const auto* gap = dynamic_cast<const slicer::GapAreaProcessor<float>*>(processors.front());
    ASSERT_NE(gap, nullptr);
    // The factor is 0.78539 as written. π/4 differs from it by about one part in 100,000, far more
    // than the four units in the last place that EXPECT_FLOAT_EQ allows, so the two cannot be
    // swapped.
    EXPECT_FLOAT_EQ(gap->gapDistance, 0.78539f * 0.48f); // not π/4
    EXPECT_TRUE(gap->onlyClosed);
    EXPECT_FLOAT_EQ(rig.live("contourCreationRules.Loop.minEw"), 0.24f);
}

TEST(Loops, LoopsFollowTheWallsDrawOrder)
{
    DefaultSetup setup;
    // The order is set on the wall settings alone, and before apply, since the loop override takes
    // its draw order from there. With untouched settings both areas show Fixed, so FixedReverted
    // proves that the setting arrived.
    setup.perimeterSettings().drawOrder = slicer::DrawingOrder::FixedReverted;
    Handler handler;
    setup.apply(handler);
    Rig rig(handler);
    for (const char* area : {"Perimeter", "Loop"}) {
        rig.enter(area);
        EXPECT_EQ(rig.live<slicer::DrawingOrder>("areaParameters.drawOrder"), slicer::DrawingOrder::FixedReverted)
            << area;
    }
}

} // namespace
} // namespace tarn::test
