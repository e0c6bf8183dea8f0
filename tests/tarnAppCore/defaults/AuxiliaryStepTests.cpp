#include <string>
#include <vector>

#include "KindTestSupport.h"

// The setup steps of the auxiliary contour kinds, run on an empty handler and then applied by a
// slicer as the slicing stages move it over objects, layers and areas. The slicer's nozzle is 0.6,
// the base extrusion width 0.4, the base speed 60.
namespace tarn::test::auxiliary {
namespace {

using app::SlicerDefaultSetup;
using Access = app::SlicerDefaultSetupTestAccess;
using slicer::DrawingOrder;
using slicer::FillType;

const std::string strategy = "Kinds-Steps";

// The binding counts of the handler's overrides, in list order.
std::vector<std::size_t> bindingCounts(const Handler& handler)
{
    std::vector<std::size_t> counts;
    for (const SlicerParamsOverride& override : handler.overrides())
        counts.push_back(override.bindings().size());
    return counts;
}

void useFactoryRaftTable(SlicerDefaultSetup& setup)
{
    DynamicArray<app::RaftLayerDescriptor>& table = Access::raftLayers(setup);
    table.clear();
    table.push_back({0.2f, 1.0f, 1.0f, -1.0f, 1.0f});
    table.push_back({0.2f, 1.0f, 1.0f, -1.5f, 1.0f});
    table.push_back({0.25f, 0.5f, 1.5f, -2.0f, 0.8f});
    table.push_back({0.3f, 0.25f, 2.0f, -2.5f, 0.5f});
}

TEST(AuxiliarySteps, EachStepAddsItsRulesAndUnprotectedOverrides)
{
    const struct {
        Step step;
        std::size_t rules;
        std::vector<std::size_t> bindings; // per override, in the handler's (scope) order
    } cases[] = {
        {Step::Contraction, 1, {9}},
        {Step::Modifier, 2, {8}},
        {Step::Bridge, 3, {8}},
        {Step::Pillar, 1, {7, 1}},
        {Step::Support, 7, {16, 3, 3}},
        {Step::Brim, 2, {1, 8}},
        {Step::Ooze, 2, {11}},
        {Step::Skirt, 2, {11}},
        // The raft switch (always), four layer overrides (area), the two height adjustments.
        {Step::Raft, 8, {1, 6, 6, 6, 6, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        SlicerDefaultSetup setup;
        useFactoryRaftTable(setup);
        Handler handler = afterStep(setup, c.step);
        EXPECT_EQ(ruleSetOf(handler.baseParameters()).rules().size(), c.rules);
        EXPECT_EQ(bindingCounts(handler), c.bindings);
        for (const SlicerParamsOverride& override : handler.overrides())
            EXPECT_FALSE(override.isProtected());
    }
}

TEST(AuxiliarySteps, FeatureAreasGetTheirFillsAndRuleValues)
{
    Rig rig(afterStep(Step::Contraction));
    rig.object(strategy, 0, "Contour");
    rig.layer(0.0f, 0.2f, 0);
    // Outside its area the rule keeps what it was built with: -0.8 of the setup's width.
    rig.area("Infill", 0.0f, 0.2f);
    EXPECT_TRUE(rig.rule<bool>("Contraction.enabled"));
    EXPECT_FLOAT_EQ(rig.rule<float>("Contraction.maxThickness"), -0.32f);
    // In it the factory switch turns it off and the span follows the nozzle.
    rig.area("Contraction", 0.0f, 0.2f);
    EXPECT_FALSE(rig.rule<bool>("Contraction.enabled"));
    EXPECT_FLOAT_EQ(rig.rule<float>("Contraction.maxThickness"), -0.8f * Rig::nozzle);
    EXPECT_EQ(rig.live<FillType>("areaGenerationParams.fill.fill"), FillType::Grid);
    EXPECT_FLOAT_EQ(rig.live<float>("areaGenerationParams.fill.density"), 0.15f);
    EXPECT_EQ(rig.live<int>("areaGenerationParams.fill.subdivisionLevel"), 3);
    EXPECT_EQ(rig.live<DrawingOrder>("drawingGroupParams.drawOrder"), DrawingOrder::Optimizable);

    Rig modifier(afterStep(Step::Modifier));
    modifier.object(strategy, 0, "Contour");
    modifier.area("Modifier", 0.0f, 0.2f);
    EXPECT_TRUE(modifier.rule<bool>("Modifier.enabled"));
    EXPECT_EQ(modifier.rule<int>("Modifier.modifiedArea"), PolyId::typeIdx("Infill"));
    EXPECT_FLOAT_EQ(modifier.live<float>("segmentParams.ew"), 0.48f);
    EXPECT_FLOAT_EQ(modifier.live<float>("segmentParams.speed"), 75.0f);
    EXPECT_EQ(modifier.live<FillType>("areaGenerationParams.fill.fill"), FillType::Diagonal);
    EXPECT_FLOAT_EQ(modifier.live<float>("areaGenerationParams.fill.density"), 0.6f);

    Rig bridge(afterStep(Step::Bridge));
    bridge.object(strategy, 0, "Contour");
    bridge.area("Bridge", 0.0f, 0.2f);
    EXPECT_TRUE(bridge.rule<bool>("Bridge.enabled"));
    // -3 base widths, not the nozzle.
    EXPECT_FLOAT_EQ(bridge.rule<float>("Bridge.platformWidth"), -1.2f);
    EXPECT_FLOAT_EQ(bridge.live<float>("segmentParams.ew"), 0.32f);
    EXPECT_EQ(bridge.live<FillType>("areaGenerationParams.fill.fill"), FillType::Bridge);
    EXPECT_FLOAT_EQ(bridge.live<float>("areaGenerationParams.fill.density"), 0.8f);
    EXPECT_FALSE(bridge.live<bool>("islandParameters.warmupProvider"));
}

TEST(AuxiliarySteps, PillarGetsMoreLoopsOnItsFirstLayer)
{
    Rig rig(afterStep(Step::Pillar));
    rig.object(strategy, 3, "Pillar");
    const struct {
        float bottom;
        int index;
        int loops;
    } layers[] = {{0.0f, 0, 15}, {0.2f, 1, 3}, {0.4f, 2, 3}};
    for (const auto& layer : layers) {
        SCOPED_TRACE(layer.index);
        rig.layer(layer.bottom, layer.bottom + 0.2f, layer.index);
        rig.area("Pillar", layer.bottom, layer.bottom + 0.2f);
        EXPECT_EQ(rig.rule<int>("Pillar.loopCount"), layer.loops);
        EXPECT_TRUE(rig.rule<bool>("Pillar.enabled"));
        EXPECT_EQ(rig.live<int>("segmentParams.head"), -2);
        EXPECT_FLOAT_EQ(rig.live<float>("segmentParams.ew"), 0.44f);
        EXPECT_FLOAT_EQ(rig.live<float>("segmentParams.speed"), 48.0f);
        EXPECT_EQ(rig.live<DrawingOrder>("pathParams.drawOrder"), DrawingOrder::Fixed);
    }
    // The loops are built 1.1 setup widths wide.
    EXPECT_FLOAT_EQ(rig.rule<float>("Pillar.ew"), 0.44f);
}

TEST(AuxiliarySteps, SupportObjectsTakeTheirLayerAndLoopValues)
{
    SlicerDefaultSetup setup;
    Access::support(setup).loopWidthFactor = 1.5f;
    Access::support(setup).guardArea = "Shell";
    Rig rig(afterStep(setup, Step::Support));

    // A model object keeps the values the rules were built with: loops 1.5 setup widths wide.
    rig.object(strategy, 0, "Contour");
    rig.area("Support", 0.0f, 0.2f);
    EXPECT_FLOAT_EQ(rig.rule<float>("Support.loopEw"), 0.6f);
    EXPECT_FLOAT_EQ(rig.live<float>("segmentParams.ew"), 0.4f);

    // A support object of any strategy.
    rig.object("Kinds-Steps-Other", 1, "Support");
    rig.area("SupportPerimeter", 0.0f, 0.2f);
    EXPECT_TRUE(rig.rule<bool>("Support.enabled"));
    EXPECT_FLOAT_EQ(rig.live<float>("faceSlicerParams.minLayerThickness"), 0.4f * Rig::nozzle);
    EXPECT_FLOAT_EQ(rig.live<float>("faceSlicerParams.maxLayerThickness"), 0.8f * Rig::nozzle);
    EXPECT_FLOAT_EQ(rig.live<float>("faceSlicerParams.maxLayerThicknessStep"), 1.0f);
    EXPECT_FLOAT_EQ(rig.live<float>("faceSlicerParams.maxShrinkingPerLayer"), 0.1f);
    EXPECT_FLOAT_EQ(rig.live<float>("segmentParams.ew"), 0.32f);
    EXPECT_FLOAT_EQ(rig.live<float>("segmentParams.speed"), 75.0f);
    // The loop width follows the support's own width, set by an earlier binding of the override.
    EXPECT_FLOAT_EQ(rig.rule<float>("Support.loopEw"), 1.5f * 0.32f);
    EXPECT_EQ(rig.rule<int>("Support.loopCount"), 0);
    EXPECT_FLOAT_EQ(rig.rule<float>("Support.interFaceTop"), 0.4f);
    EXPECT_FLOAT_EQ(rig.rule<float>("Support.interfaceBottom"), -0.4f);
    EXPECT_FLOAT_EQ(rig.rule<float>("Support.topGap"), 0.2f);
    EXPECT_FLOAT_EQ(rig.rule<float>("Support.bottomGap"), -0.2f);
    // The guard is bound as the index its name had when the step ran.
    EXPECT_EQ(rig.rule<int>("Support.guardArea"), PolyId::typeIdx("Shell"));

    rig.area("Support", 0.0f, 0.2f);
    EXPECT_EQ(rig.live<FillType>("areaGenerationParams.fill.fill"), FillType::SmartParallel);
    EXPECT_FLOAT_EQ(rig.live<float>("areaGenerationParams.fill.density"), 0.15f);
    EXPECT_EQ(rig.live<int>("areaGenerationParams.fill.subdivisionLevel"), 0);
    rig.area("SupportInterface", 0.0f, 0.2f);
    EXPECT_EQ(rig.live<FillType>("areaGenerationParams.fill.fill"), FillType::Lines);
    EXPECT_FLOAT_EQ(rig.live<float>("areaGenerationParams.fill.density"), 0.5f);
}

TEST(AuxiliarySteps, SkirtAndBrimAreSwitchedOnTheFirstLayerOnly)
{
    Rig skirt(afterStep(Step::Skirt));
    skirt.object(strategy, 4, "Skirt");
    skirt.layer(0.0f, 0.2f, 0);
    skirt.area("Skirt", 0.0f, 0.2f);
    EXPECT_TRUE(skirt.rule<bool>("Skirt.enabled"));
    EXPECT_FLOAT_EQ(skirt.rule<float>("Skirt.distance"), -5.0f);
    EXPECT_EQ(skirt.rule<int>("Skirt.loopCount"), 5);
    const std::string cut = "areaGenerationParams.processors[CutAreaProcessor].";
    EXPECT_FLOAT_EQ(skirt.live<float>(cut + "backCutPosition"), 250.0f);
    EXPECT_FLOAT_EQ(skirt.live<float>(cut + "actBackCutPosition"), 250.0f);
    EXPECT_FLOAT_EQ(skirt.live<float>(cut + "actFrontCutPosition"), 0.0f);
    EXPECT_EQ(skirt.live<FillType>("areaGenerationParams.fill.fill"), FillType::OuterConcentric);
    EXPECT_EQ(skirt.live<int>("segmentParams.head"), -1);
    skirt.layer(0.2f, 0.4f, 1);
    skirt.area("Skirt", 0.2f, 0.4f);
    EXPECT_FALSE(skirt.rule<bool>("Skirt.enabled"));
    EXPECT_EQ(skirt.live<int>("segmentParams.head"), 0);

    // The brim follows the setup's switch (off in the factory) on the first layer and keeps its
    // print values on every layer.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        SlicerDefaultSetup setup;
        setup.ruleSwitches().brim = on;
        Rig brim(afterStep(setup, Step::Brim));
        brim.object(strategy, 5, "Brim");
        brim.layer(0.0f, 0.2f, 0);
        brim.area("Brim", 0.0f, 0.2f);
        EXPECT_EQ(brim.rule<bool>("Brim.enabled"), on);
        brim.layer(0.2f, 0.4f, 1);
        brim.area("BrimAvoid", 0.2f, 0.4f);
        EXPECT_FALSE(brim.rule<bool>("Brim.enabled"));
        EXPECT_FLOAT_EQ(brim.rule<float>("Brim.distance"), -10.0f);
        EXPECT_FLOAT_EQ(brim.rule<float>("Brim.gap"), -0.1f);
        EXPECT_FLOAT_EQ(brim.rule<float>("Brim.guard"), -0.5f);
        EXPECT_EQ(brim.live<DrawingOrder>("pathParams.drawOrder"), DrawingOrder::FixedReverted);
        EXPECT_EQ(brim.live<FillType>("areaGenerationParams.fill.fill"), FillType::InnerConcentric);
    }
}

TEST(AuxiliarySteps, OozeShieldFollowsTheAreaThickness)
{
    SlicerDefaultSetup setup;
    Access::ooze(setup).expanseFactor = 0.5f;
    Rig rig(afterStep(setup, Step::Ooze));

    // Built from the setup's width: shrink 1.0 and expanse 0.5 of 0.4.
    rig.object(strategy, 0, "Contour");
    rig.area("Ooze", 0.0f, 0.2f);
    EXPECT_FLOAT_EQ(rig.rule<float>("Ooze.shrink"), 0.4f);
    EXPECT_FLOAT_EQ(rig.rule<float>("Ooze.expanse"), 0.2f);
    EXPECT_EQ(rig.live<int>("segmentParams.head"), 0);

    rig.object(strategy, 6, "Ooze");
    const struct {
        const char* area;
        float thickness;
    } areas[] = {{"OozeExpanse", 0.2f}, {"Ooze", 0.3f}};
    for (const auto& a : areas) {
        SCOPED_TRACE(a.area);
        rig.area(a.area, 0.0f, a.thickness);
        EXPECT_FLOAT_EQ(rig.rule<float>("Ooze.shrink"), a.thickness);
        EXPECT_FLOAT_EQ(rig.rule<float>("Ooze.expanse"), 0.5f * a.thickness);
        EXPECT_FALSE(rig.rule<bool>("Ooze.enabled"));
        EXPECT_FLOAT_EQ(rig.rule<float>("Ooze.distance"), -2.0f);
        EXPECT_EQ(rig.rule<int>("Ooze.sourceArea"), PolyId::typeIdx("Avoid"));
        EXPECT_EQ(rig.rule<int>("Ooze.loopCount"), 3);
        EXPECT_EQ(rig.live<int>("segmentParams.head"), -2);
    }
}

TEST(AuxiliarySteps, RaftLayersStackDownwardFromTheObjects)
{
    SlicerDefaultSetup setup;
    useFactoryRaftTable(setup);
    const Handler handler = afterStep(setup, Step::Raft);
    std::vector<std::string> keys;
    std::vector<float> generations;
    for (const Rule& rule : RuleSet::of(handler.baseParameters().contourCreationRules).rules()) {
        keys.push_back(rule.key());
        generations.push_back(rule.targetGeneration.generationValue);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"RaftAvoid", "Raft_Outer", "RaftAvoid_-200", "Raft_Outer_-200",
                                              "RaftAvoid_-400", "Raft_Outer_-400", "RaftAvoid_-650",
                                              "Raft_Outer_-650"}));
    EXPECT_EQ(generations, (std::vector<float>{0.0f, 0.0f, -0.2f, -0.2f, -0.4f, -0.4f, -0.65f, -0.65f}));

    // The lowest raft layer is layer 0 and takes the last entry's values; the layers' distance
    // binding names the first entry's property, so the others keep what they were built with.
    Rig rig(handler);
    rig.object(strategy, 1, "Contour");
    const struct {
        int index;
        float distance;
        float ew;
        float speed;
        float density;
    } layers[] = {{3, -1.0f, 0.4f, 60.0f, 1.0f}, {1, -2.0f, 0.6f, 48.0f, 0.5f}, {0, -2.5f, 0.8f, 30.0f, 0.25f}};
    for (const auto& layer : layers) {
        SCOPED_TRACE(layer.index);
        rig.layer(-0.2f, 0.0f, layer.index);
        rig.area("Raft", -0.2f, 0.0f);
        EXPECT_FLOAT_EQ(rig.rule<float>("Raft.distance"), layer.distance);
        EXPECT_FLOAT_EQ(rig.rule<float>("Raft.distance[1]"), -1.5f);
        EXPECT_FLOAT_EQ(rig.rule<float>("Raft.distance[3]"), -2.5f);
        EXPECT_FLOAT_EQ(rig.live<float>("segmentParams.ew"), layer.ew);
        EXPECT_FLOAT_EQ(rig.live<float>("segmentParams.speed"), layer.speed);
        EXPECT_FLOAT_EQ(rig.live<float>("areaGenerationParams.fill.density"), layer.density);
        EXPECT_EQ(rig.live<FillType>("areaGenerationParams.fill.fill"), FillType::Diagonal);
        EXPECT_EQ(rig.live<int>("segmentParams.head"), -1);
    }
}

TEST(AuxiliarySteps, RaftLiftsTheObjectsOnlyWhileItIsOn)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        SlicerDefaultSetup setup;
        useFactoryRaftTable(setup);
        setup.ruleSwitches().raft = on;
        Rig rig(afterStep(setup, Step::Raft));
        rig.object(strategy, 1, "Contour");
        rig.layer(0.0f, 0.2f, 0);
        EXPECT_EQ(rig.rule<bool>("Raft.enabled"), on);
        // The raft's height, and the air gap of 0.2 more on every layer of every object: whatever
        // prints over the raft prints its own thickness above the layer below.
        EXPECT_NEAR(rig.live<float>("layerParams.heightAdjust"), on ? 1.15f : 0.0f, 1e-5);
        rig.layer(0.2f, 0.4f, 1);
        EXPECT_NEAR(rig.live<float>("layerParams.heightAdjust"), on ? 1.15f : 0.0f, 1e-5);
        rig.layer(19.8f, 20.0f, 99);
        EXPECT_NEAR(rig.live<float>("layerParams.heightAdjust"), on ? 1.15f : 0.0f, 1e-5);
        for (const char* role : {"Support", "Ooze", "Skirt"}) {
            SCOPED_TRACE(role);
            rig.object(strategy, 1, role);
            rig.layer(0.0f, 0.2f, 0);
            EXPECT_NEAR(rig.live<float>("layerParams.heightAdjust"), on ? 1.15f : 0.0f, 1e-5);
            rig.layer(0.2f, 0.4f, 1);
            EXPECT_NEAR(rig.live<float>("layerParams.heightAdjust"), on ? 1.15f : 0.0f, 1e-5);
        }
        // The raft's own layers, its top one among them, by its height alone.
        rig.object(strategy, 1, "Contour");
        rig.layer(-0.2f, 0.0f, 3);
        EXPECT_NEAR(rig.live<float>("layerParams.heightAdjust"), on ? 0.95f : 0.0f, 1e-5);
        rig.layer(-0.95f, -0.65f, 0);
        EXPECT_NEAR(rig.live<float>("layerParams.heightAdjust"), on ? 0.95f : 0.0f, 1e-5);
    }

    // Without raft layers only the switch and the two adjustments are added, for a raft of height 0.
    SlicerDefaultSetup setup;
    Access::raftLayers(setup).clear();
    const Handler handler = afterStep(setup, Step::Raft);
    EXPECT_TRUE(RuleSet::of(handler.baseParameters().contourCreationRules).rules().empty());
    std::vector<float> adjustments;
    for (const SlicerParamsOverride& override : handler.overrides()) {
        for (const TarnBinding& binding : override.bindings()) {
            if (binding.targetPath() == "layerParams.heightAdjust")
                adjustments.push_back(binding.sourceValue<float>());
        }
    }
    EXPECT_EQ(adjustments, (std::vector<float>{0.0f, 0.2f}));
}

} // namespace
} // namespace tarn::test::auxiliary
