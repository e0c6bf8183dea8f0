/*
 * Checks what applying the default setup leaves in a handler. Two tests read the handler's base
 * parameters straight away, without a slicer; the other two put the handler into a rig, where its
 * overrides act on live values. There the printer state has to be settled before a layer change is
 * emitted, because the live values pick it up on that event.
 */
#include "DefaultsTestSupport.h"

#include "slicer/parameters/CollisionEvaderStrategy.h"
#include "slicer/parameters/DrawingGroup.h"
#include "slicer/parameters/DrawingOrder.h"

namespace tarn::test {
namespace {

using slicer::DrawingGroup;
using slicer::DrawingOrder;

// Copies the ids into plain nested vectors, so that one comparison covers the order of the groups,
// the order of the ids inside each group, and any group too many or too few. A group without ids
// stays in the result as an empty list.
std::vector<std::vector<std::string>> names(const DynamicArray<DrawingGroup>& groups)
{
    std::vector<std::vector<std::string>> result;
    for (const DrawingGroup& group : groups)
        result.emplace_back(group.ids.begin(), group.ids.end());
    return result;
}

TEST(DefaultBaseParameters, LevelsTravelsAndGroups)
{
    const Handler handler = appliedHandler();
    const Parameters& base = handler.baseParameters();

    // drawOrder, avoidanceEnabled, farTravelsEnabled of each level of the tool-path tree.
    struct Level {
        const char* path;
        DrawingOrder order;
        bool avoidance;
    };
    for (const Level& level : {Level{"layerParams", DrawingOrder::Optimizable, false},
                               Level{"toolHeadParams", DrawingOrder::Optimizable, false},
                               Level{"strategyParams", DrawingOrder::Optimizable, true},
                               Level{"objectParams", DrawingOrder::Fixed, true},
                               Level{"roleParams", DrawingOrder::Optimizable, true},
                               Level{"islandParameters", DrawingOrder::Fixed, true},
                               Level{"drawingGroupParams", DrawingOrder::Optimizable, false},
                               Level{"areaParameters", DrawingOrder::Optimizable, true},
                               Level{"areaGenerationParams", DrawingOrder::Optimizable, true}}) {
        const std::string path = level.path;
        // Properties are looked up by their text path, for example layerParams.drawOrder, so one
        // loop can walk levels of different types. The path is printed with a failure because the
        // expectations do not stop the loop.
        EXPECT_EQ(getProperty(base, path + ".drawOrder").as<DrawingOrder>(), level.order) << path;
        EXPECT_EQ(getProperty(base, path + ".avoidanceEnabled").as<bool>(), level.avoidance) << path;
        // Expected on at every level, which is why the table has no column for it.
        EXPECT_TRUE(getProperty(base, path + ".farTravelsEnabled").as<bool>()) << path;
    }
    EXPECT_EQ(base.pathParams.drawOrder, DrawingOrder::Optimizable);
    EXPECT_EQ(base.segmentParams.fan, 1.0f);
    // The width before any override acts; the rig tests below show it replaced by the nozzle
    // diameter.
    EXPECT_EQ(base.segmentParams.ew, 0.4f);
    EXPECT_EQ(base.faceSlicerParams.autoCloseThreshold, 5.0f);

    const auto& travels = base.travelParameters;
    EXPECT_EQ(travels.avoidance.avoidHoles, slicer::CollisionEvaderStrategy::Detourer);
    EXPECT_EQ(travels.avoidance.avoidPerimeters, slicer::CollisionEvaderStrategy::Detourer);
    EXPECT_EQ(travels.nonCrossingFarTravel.threshold, 10.0f);
    EXPECT_EQ(travels.crossingFarTravel.threshold, 3.0f);
    EXPECT_EQ(travels.crossingFarTravel.travel.zHop, 0.0f);
    // No kind of travel extrudes: no retraction or priming of its own, and no draw width.
    for (const auto* travel : {&travels.travel, &travels.nonCrossingFarTravel.travel, &travels.crossingFarTravel.travel}) {
        EXPECT_EQ(travel->retract.extrusion, 0.0f);
        EXPECT_EQ(travel->prime.extrusion, 0.0f);
        EXPECT_EQ(travel->travelDrawParam.ew, 0.0f);
    }

    const auto& layer = base.layerParams;
    EXPECT_EQ(names(layer.areaDrawingGroups),
              (std::vector<std::vector<std::string>>{{"Skirt", "Brim", "Raft"},
                                                     {"Pillar", "Ooze"},
                                                     {"SupportPerimeter", "Support", "SupportInterface"},
                                                     {"Perimeter", "BladeWall"},
                                                     {"Loop"},
                                                     {"Shell"},
                                                     {"Infill", "Contraction", "Modifier"},
                                                     {"Bridge"},
                                                     {"Ironing"}}));
    // A flat list, unlike the groups. It names Support but neither SupportPerimeter nor
    // SupportInterface, and ends with Perimeter where the role groups below end with Contour.
    EXPECT_EQ(std::vector<std::string>(layer.islandContourTypes.begin(), layer.islandContourTypes.end()),
              (std::vector<std::string>{"Skirt", "Brim", "Raft", "Pillar", "Ooze", "Support", "Perimeter"}));
    EXPECT_EQ(names(layer.roleDrawingGroups), (std::vector<std::vector<std::string>>{
                                                  {"Skirt"}, {"Brim"}, {"Raft"}, {"Pillar"}, {"Ooze"}, {"Support"}, {"Contour"}}));
    EXPECT_EQ(names(layer.strategyDrawingGroups),
              (std::vector<std::vector<std::string>>{{"Smart"}, {"Easy"}, {"Default"}, {"Draft"}, {"Vase"}}));
}

TEST(DefaultBaseParameters, TheSetupKeepsItsOwnSetWithoutRules)
{
    DefaultSetup setup;
    Handler handler;
    setup.apply(handler);
    // Read after apply(), since an empty list before it would prove nothing. The rules must end up
    // in the handler's set alone.
    EXPECT_TRUE(setup.parameters().contourCreationRules.empty());
    EXPECT_FALSE(handler.baseParameters().contourCreationRules.empty());
    // The setup's set is still a filled one, with the nine groups listed in the test above, so the
    // missing rules are not just the sign of an empty set.
    EXPECT_EQ(setup.parameters().layerParams.areaDrawingGroups.size(), 9u);
}

TEST(DefaultBaseOverride, MachineValuesWithAPointFourNozzle)
{
    Rig rig(appliedHandler());
    auto& printer = rig.slicer.state().printer;
    // The numbers below hold for this nozzle only: 0.4 * 0.4 = 0.16 for the thinnest layer, 0.8 *
    // 0.4 = 0.32 for the thickest. Another diameter ends the test here instead of failing line
    // after line.
    ASSERT_EQ(printer.heads[0].extruder.nozzleDiameter, 0.4f);
    rig.slicer.emitChangeLayer({0.2f, 0.4f}, 1); // the printer values are read on the next event
    EXPECT_FLOAT_EQ(rig.live("segmentParams.ew"), 0.4f);
    EXPECT_FLOAT_EQ(rig.live("faceSlicerParams.minLayerThickness"), 0.16f);
    EXPECT_FLOAT_EQ(rig.live("faceSlicerParams.maxLayerThickness"), 0.32f);
    EXPECT_FLOAT_EQ(rig.live("faceSlicerParams.baseLayerThickness"), 0.32f);
    EXPECT_FLOAT_EQ(rig.live("faceSlicerParams.maxLayerThicknessStep"), 4.0f * printer.zStep);
    EXPECT_FLOAT_EQ(rig.live("faceSlicerParams.maxExpansionPerLayer"), 0.3f);
    EXPECT_FLOAT_EQ(rig.live("faceSlicerParams.maxShrinkingPerLayer"), 0.6f);
    for (const char* travel : {"travelParameters.travel", "travelParameters.nonCrossingFarTravel.travel",
                               "travelParameters.crossingFarTravel.travel"})
        EXPECT_EQ(rig.live(std::string(travel) + ".travelDrawParam.speed"), printer.xyMaxSpeed) << travel;
}

TEST(DefaultBaseOverride, WidthFollowsTheActiveNozzle)
{
    Rig rig(appliedHandler());
    auto& printer = rig.slicer.state().printer;
    printer.heads[0].extruder.nozzleDiameter = 0.6f;
    printer.optimalXYangle = 0.5f;
    printer.xyMaxSpeed = 250.0f;
    printer.xyDrawSpeed = 45.0f;
    // Comes after the four writes, as a value changed later would wait for another event. With a
    // 0.6 nozzle the thickness limits become 0.4 * 0.6 = 0.24 and 0.8 * 0.6 = 0.48.
    rig.slicer.emitChangeLayer({0.2f, 0.4f}, 1);
    EXPECT_FLOAT_EQ(rig.live("segmentParams.ew"), 0.6f);
    EXPECT_FLOAT_EQ(rig.live("faceSlicerParams.minLayerThickness"), 0.24f);
    EXPECT_FLOAT_EQ(rig.live("faceSlicerParams.maxLayerThickness"), 0.48f);
    EXPECT_FLOAT_EQ(rig.live("areaGenerationParams.fill.baseRotation"), 0.5f);
    EXPECT_FLOAT_EQ(rig.live("travelParameters.crossingFarTravel.travel.travelDrawParam.speed"), 250.0f);
    // The draw speed is the head's speed for the width, at most the printer's draw speed.
    EXPECT_FLOAT_EQ(rig.live("segmentParams.speed"), 45.0f);
}

} // namespace
} // namespace tarn::test
