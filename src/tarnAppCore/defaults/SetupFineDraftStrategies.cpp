// The factory strategies "Fine" and "Draft": one strategy-wide override each, which sets the layer
// thickness limits and steps from the active head and the printer and draws at a fixed speed.
// Every other value is the base parameters' and the strategy-independent overrides'.
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

#include "tarnAppCore/defaults/StrategyBindings.h"

namespace tarn::app {

namespace {

// The numbers of one strategy: factors of the nozzle diameter, of the printer's z step and of the
// base extrusion width, and the drawing speed (mm/s).
struct LayerStrategyValues {
    const char* name;
    float baseLayer;
    float minLayer;
    float maxLayer;
    float zSteps;
    float expansion;
    float shrinking;
    float speed;
};

constexpr LayerStrategyValues fineStrategyValues {"Fine", 0.8f, 0.2f, 0.5f, 1.0f, 0.5f, 1.5f, 60.0f};
constexpr LayerStrategyValues draftStrategyValues {"Draft", 0.8f, 0.5f, 0.8f, 5.0f, 1.0f, 10.0f, 72.0f};

void addLayerStrategyOverride(SlicerDefaultSetup::Handler& handler, const LayerStrategyValues& strategy)
{
    using namespace strategyBindings;
    handler.addOverride(
        slicer::SlicerParamsOverride(slicer::ObjectEventCondition::anyRoleStrategyEventCondition(strategy.name),
            {
                fromHead("faceSlicerParams.baseLayerThickness", nozzle, strategy.baseLayer),
                fromHead("faceSlicerParams.minLayerThickness", nozzle, strategy.minLayer),
                fromHead("faceSlicerParams.maxLayerThickness", nozzle, strategy.maxLayer),
                fromState("faceSlicerParams.maxLayerThicknessStep", "printer.zStep", strategy.zSteps),
                fromBase("faceSlicerParams.maxExpansionPerLayer", ewPath, strategy.expansion),
                fromBase("faceSlicerParams.maxShrinkingPerLayer", ewPath, strategy.shrinking),
                constant(speedPath, strategy.speed),
            }));
}

} // namespace

void SlicerDefaultSetup::setupFineStrategy() const
{
    addLayerStrategyOverride(*mHandler, fineStrategyValues);
}

void SlicerDefaultSetup::setupDraftStrategy() const
{
    addLayerStrategyOverride(*mHandler, draftStrategyValues);
}

} // namespace tarn::app
