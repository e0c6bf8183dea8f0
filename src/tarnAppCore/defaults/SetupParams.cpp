// The factory base parameters: the values the setup's own parameter set receives when the setup is
// made, and the first step of apply, which completes them and makes them the handler's base.
#include <initializer_list>
#include <string>

#include "tarnAppCore/defaults/BaseParameters.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::app {

namespace {

using slicer::CollisionEvaderStrategy;
using slicer::DrawingGroup;
using slicer::DrawingOrder;

template <typename Level>
void setLevel(Level& level, DrawingOrder order, bool avoidance, bool farTravels)
{
    level.drawOrder = order;
    level.avoidanceEnabled = avoidance;
    level.farTravelsEnabled = farTravels;
}

// Travels extrude nothing: no retraction or priming amount of their own, and no draw width (the
// command generator extrudes along a travel whose draw width is not 0).
void setTravel(slicer::TravelParameter<float>& travel)
{
    travel.retract.extrusion = 0.0f;
    travel.travelDrawParam.ew = 0.0f;
    travel.prime.extrusion = 0.0f;
}

// One group of a single name each.
DynamicArray<DrawingGroup> singleNameGroups(std::initializer_list<const char*> names)
{
    DynamicArray<DrawingGroup> groups;
    for (const char* name : names)
        groups.push_back(DrawingGroup{name});
    return groups;
}

} // namespace

void setFactoryBaseValues(slicer::SlicerParameters<float>& parameters)
{
    // Each value is set even where it equals the parameter set's default, so that a changed default
    // does not change the factory strategy.
    setLevel(parameters.layerParams, DrawingOrder::Optimizable, false, true);
    setLevel(parameters.toolHeadParams, DrawingOrder::Optimizable, false, true);
    setLevel(parameters.strategyParams, DrawingOrder::Optimizable, true, true);
    setLevel(parameters.objectParams, DrawingOrder::Fixed, true, true);
    setLevel(parameters.roleParams, DrawingOrder::Optimizable, true, true);
    setLevel(parameters.islandParameters, DrawingOrder::Fixed, true, true);
    setLevel(parameters.drawingGroupParams, DrawingOrder::Optimizable, false, true);
    setLevel(parameters.areaParameters, DrawingOrder::Optimizable, true, true);
    setLevel(parameters.areaGenerationParams, DrawingOrder::Optimizable, true, true);
    parameters.pathParams.drawOrder = DrawingOrder::Optimizable;
    parameters.segmentParams.fan = 1.0f;

    slicer::TravelParameters<float>& travels = parameters.travelParameters;
    travels.avoidance.avoidHoles = CollisionEvaderStrategy::Detourer;
    travels.avoidance.avoidPerimeters = CollisionEvaderStrategy::Detourer;
    setTravel(travels.travel);
    travels.nonCrossingFarTravel.threshold = 10.0f; // mm, travels that cross no perimeter
    setTravel(travels.nonCrossingFarTravel.travel);
    travels.crossingFarTravel.threshold = 3.0f; // mm, travels that cross a perimeter
    travels.crossingFarTravel.travel.zHop = 0.0f;
    setTravel(travels.crossingFarTravel.travel);
}

void SlicerDefaultSetup::setupParams() const
{
    slicer::LayerParameters<float>& layer = mParameters->layerParams;
    layer.areaDrawingGroups.clear();
    layer.areaDrawingGroups.push_back(DrawingGroup{"Skirt", "Brim", "Raft"});
    layer.areaDrawingGroups.push_back(DrawingGroup{"Pillar", "Ooze"});
    layer.areaDrawingGroups.push_back(DrawingGroup{"SupportPerimeter", "Support", "SupportInterface"});
    layer.areaDrawingGroups.push_back(DrawingGroup{"Perimeter", "BladeWall"});
    layer.areaDrawingGroups.push_back(DrawingGroup{"Loop"});
    layer.areaDrawingGroups.push_back(DrawingGroup{"Shell"});
    layer.areaDrawingGroups.push_back(DrawingGroup{"Infill", "Contraction", "Modifier"});
    layer.areaDrawingGroups.push_back(DrawingGroup{"Bridge"});
    layer.areaDrawingGroups.push_back(DrawingGroup{"Ironing"});
    layer.islandContourTypes = {"Skirt", "Brim", "Raft", "Pillar", "Ooze", "Support", "Perimeter"};
    layer.roleDrawingGroups = singleNameGroups({"Skirt", "Brim", "Raft", "Pillar", "Ooze", "Support", "Contour"});
    // "Smart" and "Easy" are the strategies the user's easy and smart settings make.
    layer.strategyDrawingGroups = singleNameGroups({"Smart", "Easy", "Default", "Draft", "Vase"});
    mParameters->faceSlicerParams.autoCloseThreshold = 5.0f;
    mParameters->contourCreationRules = slicer::ContourCreationRules<float>();

    mHandler->baseParameters() = *mParameters;
    mHandler->overrides().clear();
}

} // namespace tarn::app
