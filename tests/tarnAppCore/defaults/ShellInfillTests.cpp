/*
 * Checks the contour rules for skins and infill and the overrides that go with them. Rules built
 * directly by RuleFactory are inspected operator by operator, while the overrides are tested by
 * entering an area on a rig and reading the live parameters. The skin rules search a height range
 * above and below the layer, and their named properties write into that range's addresser. Those
 * names are what overrides and base parameters use to reach the rules.
 */
#include "DefaultsTestSupport.h"

#include "slicer/contours/ConditionalContourOperator.h"
#include "slicer/contours/IterativeContourOperator.h"
#include "slicer/parameters/FillType.h"
#include "slicer/rules/ContourAddressers.h"
#include "tarnAppCore/defaults/AreaType.h"

namespace tarn::test {
namespace {

using Address = slicer::GenerationAddress<float>;
using Iterative = slicer::IterativeContourOperator<float>;

const Iterative& iterativeOf(const Rule& rule)
{
    // The iterative operator sits second in the program, matching the index 1 in the property
    // lists below. The cast to a reference throws std::bad_cast if another operator is there, and
    // the rule needs at least two operators.
    return dynamic_cast<const Iterative&>(*rule.operators[1]);
}

TEST(Shell, FiveRulesOfTheSkin)
{
    // The arguments are the top thickness, the bottom thickness and the source contour type. The
    // bottom one is negative because it is measured downward from the layer.
    const Rules rules = RuleFactory::shellContour(1.0f, -1.0f, "Perimeter");
    // The three "Shell" rules differ only in their target generation.
    EXPECT_EQ(keys(rules), (std::vector<std::string>{"Shell_Max", "Shell_Min", "Shell", "Shell_Outer", "Shell_Inner"}));
    const auto& list = setOf(rules).rules();
    for (const Rule& rule : list) {
        EXPECT_TRUE(rule.needsFirstArea) << rule.key();
        EXPECT_TRUE(rule.checkProperties()) << rule.key();
    }

    // The first rule looks up and the second looks down; the two are otherwise built alike, so the
    // details are checked on the first.
    const Iterative& above = iterativeOf(list[0]);
    const Iterative& below = iterativeOf(list[1]);
    EXPECT_EQ(above.rangeAddresser.polyId.typeString(), "Perimeter");
    EXPECT_EQ(above.rangeAddresser.generation.addressType, Address::Max);
    // Heights count from the layer's middle: for a layer from 1.0 to 1.25 the upper range runs
    // from 1.125 to 2.125.
    EXPECT_EQ(above.rangeAddresser.addressReference, slicer::AddressReference::Middle);
    EXPECT_EQ(above.rangeAddresser.containment, slicer::HeightRange<float>::Partial);
    EXPECT_EQ(above.firstOperandRole, Iterative::Ignore);
    EXPECT_EQ(above.usedOperands, 1);
    ASSERT_EQ(above.iterativeOperation.size(), 1u);
    EXPECT_EQ(inheritedTypeTag<slicer::ContourOperator<float>>(above.iterativeOperation[0]), "IntersectContourOperator");
    // The ranges meet at 0, the layer's own height, and each thickness sets only the outer end:
    // 1.0 above and -1.0 below.
    EXPECT_EQ(std::make_pair(above.rangeAddresser.bottomAddress, above.rangeAddresser.topAddress), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(std::make_pair(below.rangeAddresser.bottomAddress, below.rangeAddresser.topAddress), std::make_pair(-1.0f, 0.0f));
    // Each entry gives the property name, the operator index and the path of the field inside that
    // operator. Shell.sourceContourId occurs in both rules, so setting it once redirects both.
    EXPECT_EQ(properties(list[0]), (std::vector<std::string>{"Shell.topThickness 1 rangeAddresser.topAddress",
                                                             "Shell.sourceContourId 1 rangeAddresser.polyId.type_idx"}));
    EXPECT_EQ(properties(list[1]), (std::vector<std::string>{"Shell.bottomThickness 1 rangeAddresser.bottomAddress",
                                                             "Shell.sourceContourId 1 rangeAddresser.polyId.type_idx"}));
    for (std::size_t i = 2; i < list.size(); ++i)
        EXPECT_TRUE(list[i].ruleProperties.empty()) << list[i].key();

    // The outer contour: the innermost loop, minus the bridges' outer contour only where there are any.
    EXPECT_EQ(program(list[3]), (std::vector<std::string>{"ContourAddresser", "ConditionalContourOperator"}));
    const auto& bridges = dynamic_cast<const slicer::ConditionalContourOperator<float>&>(*list[3].operators[1]);
    // The guard addresses the bridges' outer contour, and the subtraction it guards is held inside
    // the conditional operator rather than listed in the program.
    const auto& guard = dynamic_cast<const slicer::LayerContourAddresser<float>&>(*bridges.addresser);
    EXPECT_EQ(guard.polyId, PolyId("Bridge", PolyId::OuterContour));
    EXPECT_EQ(inheritedTypeTag<slicer::ContourOperator<float>>(bridges.guardedOperator.get()), "SubtractContourOperator");
    // The inner contour starts from the infill at its highest generation.
    const auto& infill = dynamic_cast<const slicer::LayerContourAddresser<float>&>(*list[4].operators[0]);
    EXPECT_EQ(infill.polyId.typeString(), "Infill");
    EXPECT_EQ(infill.generation.addressType, Address::Max);
}

TEST(Shell, PropertiesDriveTheirOwnRules)
{
    Handler handler = appliedHandler();
    Parameters& base = handler.baseParameters();
    // This is a reference into the base parameters, so the values set below are visible through
    // it.
    const Rules& rules = base.contourCreationRules;
    const int infill = PolyId::typeIdx("Infill");
    setProperty(base, "contourCreationRules.Shell.sourceContourId", heterogenous_value(infill));
    // Only Shell_Max has this property: its top moves from 1.0 to 2.5, while Shell_Min keeps its
    // range from -1.0 to 0.
    setProperty(base, "contourCreationRules.Shell.topThickness", heterogenous_value(2.5f));
    for (const char* key : {"Shell_Max", "Shell_Min"})
        EXPECT_EQ(iterativeOf(ruleOf(rules, key)).rangeAddresser.polyId.typeIndex(), infill) << key;
    EXPECT_EQ(iterativeOf(ruleOf(rules, "Shell_Max")).rangeAddresser.topAddress, 2.5f);
    EXPECT_EQ(iterativeOf(ruleOf(rules, "Shell_Min")).rangeAddresser.topAddress, 0.0f);
    EXPECT_EQ(iterativeOf(ruleOf(rules, "Shell_Min")).rangeAddresser.bottomAddress, -1.0f);
}

TEST(Shell, OverrideOfTheSkinWithAStableSourceIndex)
{
    const Handler handler = appliedHandler();
    const auto shells = areaOverrides(handler, "Shell");
    // Exactly one override is required before the first one is used below.
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(targets(*shells[0]).size(), 10u);
    // The stored index of "Perimeter" is the same in every process: the area types come first.
    EXPECT_EQ(shells[0]->bindings()["contourCreationRules.Shell.sourceContourId"].sourceValue<int>(),
              static_cast<int>(app::AreaType::Perimeter));

    Rig rig(handler);
    rig.enter("Shell");
    // The skin is drawn at the base width of 0.4, unlike walls and loops with 1.2 × 0.4 = 0.48.
    EXPECT_FLOAT_EQ(rig.live("segmentParams.ew"), 0.4f);
    EXPECT_FLOAT_EQ(rig.live("segmentParams.fan"), 0.75f);
    EXPECT_EQ(rig.live<slicer::DrawingOrder>("drawingGroupParams.drawOrder"), slicer::DrawingOrder::Optimizable);
    EXPECT_EQ(rig.live<slicer::FillType>("areaGenerationParams.fill.fill"), slicer::FillType::Diagonal);
    EXPECT_FLOAT_EQ(rig.live("areaGenerationParams.fill.density"), 1.0f);
    EXPECT_FALSE(rig.live<bool>("areaGenerationParams.fill.contourConnect"));
    EXPECT_FLOAT_EQ(rig.live("contourCreationRules.Shell.topThickness"), 1.0f);
    EXPECT_FLOAT_EQ(rig.live("contourCreationRules.Shell.bottomThickness"), -1.0f);
    // The live value must agree with the stored binding checked above: both give the enumeration
    // position of Perimeter.
    EXPECT_EQ(rig.live<int>("contourCreationRules.Shell.sourceContourId"), static_cast<int>(app::AreaType::Perimeter));
}

TEST(Infill, RulesAndOverride)
{
    const Rules rules = RuleFactory::infillContour();
    EXPECT_EQ(keys(rules), (std::vector<std::string>{"Infill", "Infill_Outer", "Infill_Inner"}));
    const auto& list = setOf(rules).rules();
    // Two contours are addressed first and then intersected, so the operands come before the
    // operation that uses them.
    EXPECT_EQ(program(list[0]),
              (std::vector<std::string>{"ContourAddresser", "ContourAddresser", "IntersectContourOperator"}));
    EXPECT_TRUE(list[0].ruleProperties.empty());
    // The inner contour starts from a contraction contour looked up by height across the
    // sequence's layers, at offset 0 from the layer's middle, instead of one taken from the layer
    // itself.
    const auto& contraction = dynamic_cast<const slicer::SingleValueContourAddresser<float>&>(*list[2].operators[0]);
    EXPECT_EQ(contraction.polyId, PolyId("Contraction", PolyId::OuterContour));
    EXPECT_EQ(contraction.addressReference, slicer::AddressReference::Middle);
    EXPECT_EQ(contraction.scope, slicer::AddressScope::Sequence);
    EXPECT_TRUE(contraction.interLayer);
    EXPECT_EQ(contraction.address, 0.0f);
    EXPECT_EQ(contraction.containment, slicer::HeightRange<float>::Regular);

    const Handler handler = appliedHandler();
    ASSERT_EQ(areaOverrides(handler, "Infill").size(), 1u);
    Rig rig(handler);
    // The infill speed depends on the printer's drawing speed, so that is set before the area is
    // entered: 60 × 1.25 = 75.
    rig.slicer.state().printer.xyDrawSpeed = 60.0f;
    rig.enter("Infill");
    EXPECT_FLOAT_EQ(rig.live("segmentParams.speed"), 75.0f);
    EXPECT_FLOAT_EQ(rig.live("segmentParams.fan"), 0.5f);
    EXPECT_EQ(rig.live<slicer::FillType>("areaGenerationParams.fill.fill"), slicer::FillType::Grid);
    EXPECT_FLOAT_EQ(rig.live("areaGenerationParams.fill.density"), 0.15f);
    EXPECT_EQ(rig.live<int>("areaGenerationParams.fill.subdivisionLevel"), 3);
    // Drawing groups are reordered, areas keep the base order.
    EXPECT_EQ(rig.live<slicer::DrawingOrder>("drawingGroupParams.drawOrder"), slicer::DrawingOrder::Optimizable);
    EXPECT_EQ(rig.live<slicer::DrawingOrder>("areaParameters.drawOrder"), slicer::DrawingOrder::Optimizable);
}

} // namespace
} // namespace tarn::test
