/*
 * Checks ironing from the single rule up to the sliced result. The first test takes the rule
 * apart, operator by operator. The second runs the setup step with the switch off and on and
 * slices a small stack of walls, comparing the areas that remain for ironing. The last one reads
 * the drawing parameters in ironing areas under several strategies and roles. The switch and the
 * settings are changed before the step runs, and the rule cache is refreshed after it, before
 * anything is sliced or read.
 */
#include "StrategyTestSupport.h"

#include "slicer/contours/ConditionalContourOperator.h"
#include "slicer/rules/ContourStage.h"
#include "tarnAppCore/defaults/ContourRuleFactory.h"

namespace tarn::test::strategies {
namespace {

using app::ContourRuleFactory;

class Ironing : public FactoryStrategyTest { };

TEST_F(Ironing, TheRuleSubtractsTheNextLayersWallsFromThisLayers)
{
    const ContourRuleFactory::Rules rules = ContourRuleFactory::ironingContours();
    ASSERT_EQ(rules.size(), 1u);
    const Rule& rule = RuleSet::of(rules).rules().front();
    EXPECT_EQ(rule.key(), "Ironing_Outer");
    EXPECT_EQ(rule.targetId, PolyId("Ironing", PolyId::OuterContour));
    EXPECT_EQ(rule.contourHeightCalc, slicer::ThicknessCalculationMode::Min);
    EXPECT_TRUE(rule.enabled);
    EXPECT_TRUE(rule.needsFirstArea);
    EXPECT_EQ(rule.targetGeneration.addressType, Address::Value);
    EXPECT_EQ(rule.targetGeneration.generationValue, 0.0f);
    EXPECT_EQ(rule.targetSequece, AddresserId());

    // The operators run in this order: the first fetches the walls of the layer itself, the second
    // subtracts the walls of the next layer from them.
    ASSERT_EQ(rule.operators.size(), 2u);
    const auto* own = rule.operators[0];
    // typeid demands exactly this class, where a dynamic_cast would also accept a class derived
    // from it.
    ASSERT_EQ(typeid(*own), typeid(slicer::LayerContourAddresser<float>));
    const auto& layer = dynamic_cast<const slicer::LayerContourAddresser<float>&>(*own);
    EXPECT_EQ(layer.polyId, PolyId("Perimeter", PolyId::Contour));
    EXPECT_EQ(layer.generation.addressType, Address::Min);
    EXPECT_EQ(layer.id, AddresserId());
    EXPECT_EQ(layer.scope, AddressScope::Layer);

    // The subtraction sits behind a condition that looks up the next layer's walls. On the top
    // layer of walls there are none, and the outline then stays whole, as the sliced stack in the
    // next test shows.
    const auto* conditional = dynamic_cast<const slicer::ConditionalContourOperator<float>*>(rule.operators[1]);
    ASSERT_NE(conditional, nullptr);
    const auto* next = dynamic_cast<const slicer::NextLayerContourAddresser<float>*>(conditional->addresser.get());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->polyId, PolyId("Perimeter", PolyId::Contour));
    EXPECT_EQ(next->generation.addressType, Address::Min);
    EXPECT_EQ(next->id, AddresserId());
    EXPECT_EQ(next->addressReference, slicer::AddressReference::Top);
    EXPECT_EQ(next->scope, AddressScope::Sequence);
    EXPECT_EQ(next->containment, Range::Regular);
    EXPECT_EQ(next->address, 0.0f);
    EXPECT_FALSE(next->nextInterLayer);
    EXPECT_NE(dynamic_cast<const slicer::SubtractContourOperator<float>*>(conditional->guardedOperator.get()), nullptr);

    ASSERT_EQ(rule.ruleProperties.size(), 1u);
    // This name is what the override's path contourCreationRules.Ironing.enabled refers to, and
    // the property's own path leads to the rule's enabled field.
    EXPECT_EQ(rule.ruleProperties[0].name, "Ironing.enabled");
    EXPECT_EQ(rule.ruleProperties[0].index, -1);
    EXPECT_EQ(rule.ruleProperties[0].path, "enabled");
    EXPECT_TRUE(rule.checkProperties());
}

// Slices a narrowing stack of walls (squares of 12, 11 and 10 mm, then a layer without walls) with
// the handler's rules and overrides, and gives the area of each layer's ironing outline (-1 where
// the layer has none).
std::vector<double> ironedAreas(const Handler& handler)
{
    Pipeline pipeline;
    pipeline.setParams(handler);
    SequenceF& sequence = singleSequence(pipeline.layers(), "Ironing-Stack", 0, "Contour");
    // The four layers are each 0.2 thick and reach from 0 to 0.8. The loop after this gives walls
    // to the first three, so the fourth is the layer without walls.
    for (int i = 0; i < 4; ++i)
        sequence.addLayer(LayerF(Range(0.2f * static_cast<float>(i), 0.2f * static_cast<float>(i + 1))));
    for (int i = 0; i < 3; ++i) {
        LayerF& layer = layerAt(sequence, static_cast<std::size_t>(i));
        layer.addContour(squareContour(0.0f, 0.0f, 12.0f - static_cast<float>(i), layer.thickness()),
            PolyId("Perimeter", PolyId::Contour), 0.0f);
    }
    // The stage runs once the whole stack has its walls, because the rule for one layer reads the
    // layer after it.
    runContourStage(pipeline);
    std::vector<double> result;
    for (const LayerF* layer : sequence.children()) {
        const auto* kind = layer->findContours(PolyId("Ironing", PolyId::OuterContour));
        // Outlines are looked up at generation 0, the value at which the rule stores its result. A
        // missing contour gives -1, while a contour without a polygon counts as an area of 0, so
        // the two cases stay distinguishable.
        const ContourF* contour = kind != nullptr ? kind->find(0.0f) : nullptr;
        result.push_back(contour == nullptr ? -1.0 : contour->polygon ? treeArea(*contour->polygon) : 0.0);
    }
    return result;
}

TEST_F(Ironing, TheStepAddsTheRuleSwitchedOffAndItsOverride)
{
    SlicerDefaultSetup setup;
    Handler handler;
    // A rule that is already present makes the position meaningful: the ironing rule must be added
    // behind it.
    addRules(handler, {probeRule("Earlier-Kind", {{"Earlier-Kind.ew", "ew"}})});
    SetupStepTestAccess::ironing(setup, handler);
    // The rule comes last, its override holds in ironing areas of every object.
    const RuleSet& rules = RuleSet::of(handler.baseParameters().contourCreationRules);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules.rules().back().key(), "Ironing_Outer");
    ASSERT_EQ(handler.overrides().size(), 1u);
    const auto* area = dynamic_cast<const slicer::AreaEventCondition*>(handler.overrides().front().condition());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->areaTypes, DynamicArray<std::string> {"Ironing"});

    // The factory leaves ironing off: its override switches the rule off in its own area.
    Handler factory;
    SetupStepTestAccess::ironing(setup, factory);
    refreshRuleCache(factory);
    EXPECT_EQ(ironedAreas(factory), (std::vector<double> {-1.0, -1.0, -1.0, -1.0}));

    // Switched on: on each layer the part that the next layer leaves uncovered, on the top layer
    // of walls all of it, and nothing on a layer without walls.
    setup.ruleSwitches().ironing = true;
    // A fresh handler is built after the switch was changed; the one above keeps the override made
    // while ironing was off.
    Handler enabled;
    SetupStepTestAccess::ironing(setup, enabled);
    refreshRuleCache(enabled);
    // The squares have areas of 144, 121 and 100. The lowest layer keeps 23, the second 21, the
    // third has nothing above it and keeps its full 100, and the fourth has no outline.
    EXPECT_EQ(ironedAreas(enabled), (std::vector<double> {144.0 - 121.0, 121.0 - 100.0, 100.0, -1.0}));
}

TEST_F(Ironing, EveryIroningAreaIsWideSlowAndDenseWithoutFanOrTravels)
{
    SlicerDefaultSetup setup;
    // The factor applies to the base width, so the 0.4 below becomes an ironing width of 2.5 * 0.4
    // = 1.0.
    SetupStepTestAccess::ironingSettings(setup).widthFactor = 2.5f; // read when the step runs
    Handler handler;
    handler.baseParameters().segmentParams.ew = 0.4f;
    handler.baseParameters().segmentParams.speed = 50.0f;
    // Fan and hop start above zero so that the zeros expected in ironing areas can only come from
    // the override.
    handler.baseParameters().segmentParams.fan = 0.8f;
    handler.baseParameters().travelParameters.travel.zHop = 0.4f;
    SetupStepTestAccess::ironing(setup, handler);
    refreshRuleCache(handler);
    StrategyRig rig(handler);
    // The pairs vary strategy and role freely, including a strategy name that belongs to no
    // factory strategy, because the condition looks at the area type alone.
    const std::pair<std::string, std::string> objects[]
        = {{"Default", "Contour"}, {"Fine", "Support"}, {"Draft", "Pillar"}, {"Anything", "Skirt"}};
    for (const auto& [strategy, role] : objects) {
        rig.at(strategy, role, "Ironing");
        EXPECT_FALSE(rig.live<bool>("contourCreationRules.Ironing.enabled")) << strategy;
        EXPECT_FLOAT_EQ(rig.live("segmentParams.ew"), 1.0f) << strategy;
        EXPECT_FLOAT_EQ(rig.live("segmentParams.speed"), 20.0f) << strategy;
        EXPECT_EQ(rig.live("segmentParams.fan"), 0.0f) << strategy;
        EXPECT_EQ(rig.live<slicer::FillType>("areaGenerationParams.fill.fill"), slicer::FillType::Lines) << strategy;
        EXPECT_EQ(rig.live("areaGenerationParams.fill.density"), 1.0f) << strategy;
        EXPECT_FALSE(rig.live<bool>("islandParameters.warmupProvider")) << strategy;
        EXPECT_FALSE(rig.live<bool>("islandParameters.farTravelsEnabled")) << strategy;
        EXPECT_EQ(rig.live("travelParameters.travel.zHop"), 0.0f) << strategy;
    }
    // Entering a wall area afterwards must bring back the base width and hop, so nothing of the
    // ironing override may linger.
    rig.at("Default", "Contour", "Perimeter");
    EXPECT_FLOAT_EQ(rig.live("segmentParams.ew"), 0.4f);
    EXPECT_EQ(rig.live("travelParameters.travel.zHop"), 0.4f);
}

} // namespace
} // namespace tarn::test::strategies
