/*
 * Turns the handful of values of an easy strategy into overrides on the handler. The overload
 * taking the settings unpacks them and forwards to the long one, which limits the values, derives
 * the remaining numbers and then takes one of two ways. A vase is handed over completely to the
 * default setup; otherwise the overrides are added one by one, from whole objects over single area
 * types to the lowest layers. Their conditions carry the strategy name, so several easy strategies
 * can share one handler.
 */
#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/strategies/EasyStrategyNumbers.h"
#include "tarnAppCore/strategies/OverrideBuilding.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"
#include "tarnAppCore/strategies/StrategyValueLimits.h"

namespace tarn::app {

using tarnValueHelpers::createTargeted;
using slicer::AdhesionType;
using slicer::AreaEventCondition;
using slicer::SlicerParamsOverride;

// Passes head 0 for the whole strategy. Meshes with a head of their own get a further override
// from setupSlicer, which runs after this.
void SlicerConfigurator::applyEasyStrategy(Handler& handler, const EasySettingParams& values, const std::string& name)
{
    applyEasyStrategy(handler, name, values.layerThicknessFactor(), values.wallThickness, values.infillDensityFactor(),
                      values.speedFactor(), values.adhesion, values.ironing, values.vase, 0);
}

void SlicerConfigurator::applyEasyStrategy(Handler& handler, const std::string& name, ScalarRange<float> layerRange,
                                           float wallThickness, ScalarRange<float> infillRange, float speedFactor,
                                           AdhesionType adhesion, bool ironing, bool vase, int head)
{
    using namespace overrideBuilding;
    // Everything below must read the limited values, not the raw parameters, or the numbers would
    // no longer fit together.
    const EasyStrategyValues values =
        limitedEasyValues(EasyStrategyValues{layerRange, wallThickness, infillRange, speedFactor}, name);
    const float s = values.speedFactor;
    const EasyStrategyNumbers numbers = EasyStrategyNumbers::derive(s, values.infillRange);

    // The vase setup adds its own overrides, so the return keeps the ones below out. Infill range
    // and ironing have no effect on a vase.
    if (vase) {
        SlicerDefaultSetup setup;
        setup.parameters().segmentParams.head = head;
        // Adhesion is a single value, so at most one of the three switches is on.
        setup.ruleSwitches().brim = adhesion == AdhesionType::Brim;
        setup.ruleSwitches().skirt = adhesion == AdhesionType::Skirt;
        setup.ruleSwitches().raft = adhesion == AdhesionType::Raft;
        setup.applyVase(handler, values.wallThickness, s, values.layerRange,
                        static_cast<float>(numbers.stepMultiplier), numbers.expansionFactor, numbers.shrinkingFactor,
                        name);
        return;
    }

    const auto objects = objectsOf(name);
    const auto contours = contoursOf(name);
    const auto first = firstLayer();

    // The layer range holds factors, not lengths: a minimum of 0.25 with a 0.4 nozzle means layers
    // of at least 0.1.
    handler.addOverride(SlicerParamsOverride(
        objects, {constant("segmentParams.head", head),
                  createTargeted("segmentParams.speed", ComputedDrawSpeedValue(s, 0.0f)),
                  fromHead("faceSlicerParams.minLayerThickness", "extruder.nozzleDiameter", values.layerRange.min),
                  fromHead("faceSlicerParams.maxLayerThickness", "extruder.nozzleDiameter", values.layerRange.max),
                  fromState("faceSlicerParams.maxLayerThicknessStep", "printer.zStep",
                             static_cast<float>(numbers.stepMultiplier)),
                  fromBase("faceSlicerParams.maxExpansionPerLayer", "segmentParams.ew", numbers.expansionFactor),
                  fromBase("faceSlicerParams.maxShrinkingPerLayer", "segmentParams.ew", numbers.shrinkingFactor)}));

    const AreaEventCondition loop("Loop");
    handler.addOverride(SlicerParamsOverride(
        allOf({&contours, &loop}), {ruleFrom("Loop.loopCount", ComputedLoopCount(values.wallThickness))}));

    // The bottom thickness is counted downwards and so is negative: a wall of 0.8 gives 0.8 on top
    // and -0.8 below.
    const AreaEventCondition shell("Shell");
    handler.addOverride(SlicerParamsOverride(allOf({&contours, &shell}),
                                             {ruleConstant("Shell.topThickness", values.wallThickness),
                                              ruleConstant("Shell.bottomThickness", -values.wallThickness)}));

    const AreaEventCondition infill("Infill");
    handler.addOverride(SlicerParamsOverride(
        allOf({&contours, &infill}), {constant("areaGenerationParams.fill.density", numbers.topDensity),
                                      constant("areaGenerationParams.fill.subdivisionLevel", numbers.subdivisionLevel)}));

    // Uses the same density and subdivision as the infill above; change both together.
    const AreaEventCondition contraction("Contraction");
    handler.addOverride(SlicerParamsOverride(
        allOf({&contours, &contraction}),
        {ruleConstant("Contraction.enabled", true), constant("areaGenerationParams.fill.density", numbers.topDensity),
         constant("areaGenerationParams.fill.subdivisionLevel", numbers.subdivisionLevel)}));

    const auto brimRole = roleOf("Brim", name);
    // Added for every adhesion, with false when it is not a brim, so the rule is set explicitly
    // either way. The skirt and raft overrides do the same.
    const AreaEventCondition brim({"Brim", "BrimAvoid"});
    handler.addOverride(SlicerParamsOverride(allOf({&brimRole, &brim, &first}),
                                             {ruleConstant("Brim.enabled", adhesion == AdhesionType::Brim)}));

    const auto skirtRole = roleOf("Skirt", name);
    const AreaEventCondition skirt("Skirt");
    handler.addOverride(SlicerParamsOverride(allOf({&skirtRole, &skirt, &first}),
                                             {ruleConstant("Skirt.enabled", adhesion == AdhesionType::Skirt)}));

    handler.addOverride(SlicerParamsOverride(objects, {ruleConstant("Raft.enabled", adhesion == AdhesionType::Raft)}));

    const AreaEventCondition ironingArea("Ironing");
    handler.addOverride(
        SlicerParamsOverride(allOf({&contours, &ironingArea}), {ruleConstant("Ironing.enabled", ironing)}));

    // The range is computed from the base layer thickness at this moment, so the base parameters
    // must be in place before this call. A thickness of 0.2 turns the fan off from 0 to 0.6.
    const auto lowest = lowestLayers(handler.baseParameters());
    handler.addOverride(
        SlicerParamsOverride(allOf({&objects, &lowest}), {fromBase("segmentParams.fan", "segmentParams.fan", 0.0f)}));

    // Half speed on the first layer: 60 becomes 30.
    handler.addOverride(SlicerParamsOverride(allOf({&objects, &first}),
                                             {fromBase("segmentParams.speed", "segmentParams.speed", 0.5f)}));
}

} // namespace tarn::app
