#include <string>
#include <vector>

#include "KindTestSupport.h"

// The factory rules evaluated by the contour stage on small hand-made layer trees: squares and
// rectangles whose areas tell the operators' work apart.
namespace tarn::test::auxiliary {
namespace {

// Made when a test runs, never at static initialisation: the polygon type table takes its first
// names at start-up, in a fixed order.
PolyId middle()
{
    return PolyId("Middle", PolyId::Contour);
}

PolyId avoid()
{
    return PolyId("Avoid", PolyId::Contour);
}

TEST(AuxiliaryRuleSlicing, SupportOutlineLosesOnlyTheGuardedPart)
{
    // Without any guard contour the union of zero guards leaves one empty operand, and the support
    // outline is subtracted nothing: it stays whole.
    const struct {
        bool guarded;
        double perimeter;
    } cases[] = {{false, 100.0}, {true, 84.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guarded);
        RuleStage stage(rulesOf(ContourRuleFactory::simpleSupportContour(0.4f, 0, 0.2f, -0.2f, 0.4f, -0.4f, "Avoid")));
        SequenceF& support = stage.sequence("Kinds-Support", 1, "Support", 2);
        SequenceF& model = stage.sequence("Kinds-Support", 0, "Contour", 2);
        for (std::size_t i = 0; i < 2; ++i) {
            putRectangle(layerAt(support, i), middle(), 0.0f, 0.0f, 10.0f, 10.0f);
            if (c.guarded)
                putRectangle(layerAt(model, i), avoid(), 0.0f, 0.0f, 4.0f, 4.0f, -0.2f);
        }
        stage.run();
        for (std::size_t i = 0; i < 2; ++i) {
            LayerF& layer = layerAt(support, i);
            EXPECT_DOUBLE_EQ(storedArea(layer, PolyId("SupportFinal", PolyId::Contour)), 100.0) << i;
            EXPECT_NEAR(storedArea(layer, PolyId("SupportPerimeter", PolyId::Contour)), c.perimeter, 1e-3) << i;
            // The model's own layers get none of the support kinds.
            EXPECT_EQ(layerAt(model, i).findContours(PolyId("SupportPerimeter", PolyId::Contour)), nullptr);
        }
    }
}

TEST(AuxiliaryRuleSlicing, PillarStandsOnlyBesideGuardedLayersAndAvoidsTheirGuard)
{
    RuleStage stage(rulesOf(ContourRuleFactory::pillarContours(0.44f, 3)));
    SequenceF& pillar = stage.sequence("Kinds-Pillar", 2, "Pillar", 2);
    SequenceF& model = stage.sequence("Kinds-Pillar", 0, "Contour", 1);
    putRectangle(layerAt(pillar, 0), middle(), 0.0f, 0.0f, 10.0f, 10.0f);
    putRectangle(layerAt(pillar, 1), middle(), 0.0f, 0.0f, 10.0f, 10.0f);
    putRectangle(layerAt(model, 0), avoid(), 0.0f, 0.0f, 4.0f, 4.0f, -0.2f);
    stage.run();

    const PolyId kind("Pillar", PolyId::Contour);
    EXPECT_NEAR(storedArea(layerAt(pillar, 0), kind), 84.0, 1e-3);
    // Above the top of every object no guard exists, and the pillar is not printed there.
    EXPECT_EQ(storedArea(layerAt(pillar, 1), kind), -1.0);
    ASSERT_NE(layerAt(pillar, 0).findAreas(kind), nullptr);
}

TEST(AuxiliaryRuleSlicing, BridgeCoversTheUnsupportedPartAnchoredOnItsPlatform)
{
    RuleStage stage(rulesOf(ContourRuleFactory::bridgeContour(-1.2f)));
    SequenceF& model = stage.sequence("Kinds-Bridge", 0, "Contour", 3);
    const PolyId perimeter("Perimeter", PolyId::Contour);
    const PolyId loop("Loop", PolyId::Contour);
    // A 10 x 10 wall, then a layer twice as long over it, then the same again on top.
    putRectangle(layerAt(model, 0), perimeter, 0.0f, 0.0f, 10.0f, 10.0f);
    for (std::size_t i = 1; i < 3; ++i) {
        putRectangle(layerAt(model, i), perimeter, 0.0f, 0.0f, 20.0f, 10.0f);
        putRectangle(layerAt(model, i), loop, 0.0f, 0.0f, 20.0f, 10.0f);
    }
    stage.run();

    const PolyId bridge("Bridge", PolyId::Contour);
    const PolyId platform("BridgePlatform", PolyId::OuterContour);
    const PolyId bridgeArea("Bridge", PolyId::OuterContour);
    // No loop on the first layer: the rule stops at its first step.
    EXPECT_EQ(storedArea(layerAt(model, 0), bridge), -1.0);
    // The overhang 10..20 widened by 1.2 onto the wall below, clipped to the loop outline.
    EXPECT_NEAR(storedArea(layerAt(model, 1), bridge), 112.0, 1e-3);
    EXPECT_NEAR(storedArea(layerAt(model, 1), platform), 12.0, 1e-3);
    EXPECT_NEAR(storedArea(layerAt(model, 1), bridgeArea), 112.0, 1e-3);
    // Wholly carried by the layer below: an empty bridge, and no bridge area.
    EXPECT_LE(storedArea(layerAt(model, 2), bridge), 0.0);
    EXPECT_LE(storedArea(layerAt(model, 2), bridgeArea), 0.0);
}

TEST(AuxiliaryRuleSlicing, ModifierCutsItsRegionOutOfTheModifiedArea)
{
    const PolyId infillOuter("Infill", PolyId::OuterContour);
    const PolyId infillInner("Infill", PolyId::InnerContour);
    const PolyId modifier("Modifier", PolyId::OuterContour);
    const struct {
        bool hole;
        double region;
    } cases[] = {{false, 100.0}, {true, 84.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hole);
        RuleStage stage(rulesOf(ContourRuleFactory::modifierContour("Infill", Address())));
        SequenceF& modified = stage.sequence("Kinds-Modifier", 0, "Contour", 1);
        SequenceF& modifierObject = stage.sequence("Kinds-Modifier", 0, "Modifier", 1);
        SequenceF& other = stage.sequence("Kinds-Modifier", 1, "Contour", 1);
        putRectangle(layerAt(modified, 0), infillOuter, 0.0f, 0.0f, 20.0f, 20.0f);
        putRectangle(layerAt(other, 0), infillOuter, 0.0f, 0.0f, 20.0f, 20.0f);
        if (c.hole)
            putRectangle(layerAt(modified, 0), infillInner, 8.0f, 8.0f, 12.0f, 12.0f);
        putRectangle(layerAt(modifierObject, 0), middle(), 5.0f, 5.0f, 15.0f, 15.0f);
        // The hole stands for what the infill rule wrote before; the modifier's rule rewrites it.
        LogCapture log;
        stage.run();

        EXPECT_NEAR(storedArea(layerAt(modified, 0), modifier), c.region, 1e-3);
        // The region joins the modified area's holes.
        EXPECT_NEAR(storedArea(layerAt(modified, 0), infillInner), 100.0, 1e-3);
        // Another object's infill is not touched by this object's modifier.
        EXPECT_EQ(storedArea(layerAt(other, 0), modifier), -1.0);
        EXPECT_EQ(storedArea(layerAt(other, 0), infillInner), -1.0);
    }
}

TEST(AuxiliaryRuleSlicing, FullSupportGrowsItsPerimeterFromTheLayerAbove)
{
    // Overhang and erosion grow with negative widths, as offsets do: the outline grows by 1, the
    // uncovered part shrinks back by 1.5, the perimeter above grows by 0.5.
    RuleStage stage(rulesOf(ContourRuleFactory::supportContour(-1.0f, -0.5f, 0.4f, 0, 0.4f, -0.4f, "Avoid")));
    SequenceF& first = stage.sequence("Kinds-FullSupport", 1, "Support", 3);
    SequenceF& second = stage.sequence("Kinds-FullSupport", 2, "Support", 3);
    for (std::size_t i = 0; i < 3; ++i) {
        putRectangle(layerAt(first, i), middle(), 0.0f, 0.0f, 10.0f, 10.0f);
        putRectangle(layerAt(second, i), middle(), 5.0f, 0.0f, 15.0f, 10.0f);
    }
    stage.run();

    // A square's area beyond the circle it holds, per square unit of radius; round joins are
    // polygons, hence the tolerance.
    const double corner = 4.0 - 3.14159265358979;
    const double roundJoins = 0.5;
    const PolyId perimeter("SupportPerimeter", PolyId::Contour);
    // Top layer: nothing above, the grown outline shrunk by 1.5 is a 9 x 9 square.
    EXPECT_NEAR(storedArea(layerAt(first, 2), perimeter), 81.0, 1e-3);
    // Below it the outline above covers the whole layer: the perimeter above grown by 0.5 remains.
    EXPECT_NEAR(storedArea(layerAt(first, 1), perimeter), 100.0 - corner * 0.25, roundJoins);
    EXPECT_NEAR(storedArea(layerAt(first, 0), perimeter), 121.0 - corner, roundJoins);
    EXPECT_NEAR(storedArea(layerAt(first, 2), PolyId("SupportOffseted", PolyId::Contour)), 144.0 - corner, roundJoins);
    // The later support object gives way to the earlier one.
    const PolyId final("SupportFinal", PolyId::Contour);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(storedArea(layerAt(first, i), final), 100.0, 1e-3) << i;
        EXPECT_NEAR(storedArea(layerAt(second, i), final), 50.0, 1e-3) << i;
    }
}

} // namespace
} // namespace tarn::test::auxiliary
