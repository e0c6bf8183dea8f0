// The override that holds everywhere: the widths, speeds, layer limits and travel speeds that follow
// from the machine (the active head's nozzle, the printer) and from the base parameters.
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/defaults/SetupBindings.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::app {

void SlicerDefaultSetup::setupBaseOverride() const
{
    using namespace tarnValueHelpers;
    using setupBindings::computed;
    const std::string nozzle = "extruder.nozzleDiameter";

    DynamicArray<TarnBinding> bindings;
    bindings.push_back(computed("segmentParams.ew", getActHeadValue(nozzle, 1.0f, 0.0f)));
    bindings.push_back(computed("segmentParams.speed", ComputedDrawSpeedValue()));
    bindings.push_back(computed("faceSlicerParams.baseLayerThickness", getActHeadValue(nozzle, 0.8f, 0.0f)));
    bindings.push_back(computed("faceSlicerParams.minLayerThickness", getActHeadValue(nozzle, 0.4f, 0.0f)));
    bindings.push_back(computed("faceSlicerParams.maxLayerThickness", getActHeadValue(nozzle, 0.8f, 0.0f)));
    bindings.push_back(computed("faceSlicerParams.maxLayerThicknessStep", getStateValue("printer.zStep", 4.0f, 0.0f)));
    // The growth limits follow the base width, not the width this override sets.
    bindings.push_back(computed("faceSlicerParams.maxExpansionPerLayer", getBaseValue("segmentParams.ew", 0.75f, 0.0f)));
    bindings.push_back(computed("faceSlicerParams.maxShrinkingPerLayer", getBaseValue("segmentParams.ew", 1.5f, 0.0f)));
    bindings.push_back(
        computed("areaGenerationParams.fill.baseRotation", getStateValue("printer.optimalXYangle", 1.0f, 0.0f)));
    for (const char* travel : {"travelParameters.travel", "travelParameters.nonCrossingFarTravel.travel",
                               "travelParameters.crossingFarTravel.travel"}) {
        bindings.push_back(computed(std::string(travel) + ".travelDrawParam.speed",
                                    getStateValue("printer.xyMaxSpeed", 1.0f, 0.0f)));
    }
    mHandler->addOverride(slicer::SlicerParamsOverride(slicer::TrueCondition(), bindings));
}

} // namespace tarn::app
