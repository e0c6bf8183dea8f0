// The factory strategy "Default": the setup's base parameters plus the twenty overrides below, all
// of whose object conditions name the strategy. Its strategy-wide overrides tie the extrusion width
// and the layer limits to the active head; its area overrides of model objects shape the walls and
// the fills; those of the auxiliary roles are built in RoleOverrides.cpp. The handler sorts
// overrides by scope and keeps the order of equal scopes, so the order here is stored data.
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

#include "slicer/paths/PolyId.h"
#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/defaults/RoleOverrides.h"
#include "tarnAppCore/defaults/StrategyBindings.h"

namespace tarn::app {

namespace {

using slicer::AreaEventCondition;
using slicer::EventCondition;
using slicer::ObjectEventCondition;
using slicer::SlicerParamsOverride;
using tarnValueHelpers::createTargeted;
using tarnValueHelpers::getActHeadValue;
using tarnValueHelpers::getBaseValue;

const std::string defaultStrategyName = "Default";

// Override 1: every object of the strategy takes its width and layer limits from the active head
// and keeps the slicing switches of the setup's own parameter set as they are now.
SlicerParamsOverride defaultStrategyWide(const EventCondition& everyRole, const slicer::SlicerParameters<float>& own)
{
    using namespace strategyBindings;
    return SlicerParamsOverride(everyRole,
        {
            constant("segmentParams.head", own.segmentParams.head),
            fromHead(ewPath, nozzle, 1.0f),
            createTargeted(speedPath, ComputedDrawSpeedValue(1.0f, 0.0f)),
            fromHead("faceSlicerParams.minLayerThickness", nozzle, 0.4f),
            fromHead("faceSlicerParams.maxLayerThickness", nozzle, 0.8f),
            fromBase("faceSlicerParams.maxExpansionPerLayer", ewPath, 0.75f),
            fromBase("faceSlicerParams.maxShrinkingPerLayer", ewPath, 1.5f),
            constant("faceSlicerParams.perMeshSlice", own.faceSlicerParams.perMeshSlice),
            constant("faceSlicerParams.samplingHeights", own.faceSlicerParams.samplingHeights),
            constant("faceSlicerParams.autoCloseThreshold", own.faceSlicerParams.autoCloseThreshold),
        });
}

// Override 2: the outer wall, slower and wider than the base, with its seam choice and its
// lead-in, lead-out and wipe following the actual width.
SlicerParamsOverride defaultPerimeterOverride(const EventCondition& condition, const PerimeterSettings& perimeter,
    const LeadInOutSettings& leadInOut, const slicer::EntryAreaProcessor<float>& entry,
    const slicer::LeadInOutAreaProcessor<float>& lead)
{
    using namespace strategyBindings;
    Processors processors;
    appendProcessor(processors, entry);
    appendProcessor(processors, lead);
    SlicerParamsOverride result(condition,
        {
            ruleConstant("Perimeter.summary", perimeter.summary),
            baseScaled(ewPath, perimeter.ew),
            baseScaled(speedPath, perimeter.speed),
            constant("islandParameters.warmupLength", perimeter.warmupLength),
            ruleConstant("Perimeter.offset", perimeter.offset),
            ruleFrom("Perimeter.minEw", getActHeadValue(nozzle, perimeter.minEw, 0.0f)),
            ruleFrom("Perimeter.guardOuterOffset", getBaseValue(ewPath, perimeter.guardOuterOffset, 0.0f)),
            ruleFrom("Perimeter.guardInnerOffset", getBaseValue(ewPath, perimeter.guardInnerOffset, 0.0f)),
            constant(processorsPath, processors),
        });
    // The entry fields are bound to the values the bound copy holds.
    appendEntryBindings(result.bindings(), entry,
        {entry.seedPos, entry.seedWeight, entry.prevDistance, entry.prevWeight, entry.randomWeight});
    appendLeadInOutBindings(result.bindings(), leadInOut, LeadOut::Scaled);
    return result;
}

// Override 4: the inner walls.
SlicerParamsOverride defaultLoopOverride(const EventCondition& condition, const LoopSettings& loops)
{
    using namespace strategyBindings;
    return SlicerParamsOverride(condition,
        {
            baseScaled(ewPath, loops.ew),
            baseScaled(speedPath, loops.speed),
            ruleConstant("Loop.offset", loops.offset),
            ruleConstant("Loop.loopCount", loops.loopCount),
            ruleFrom("Loop.minEw", getActHeadValue(nozzle, loops.minEw, 0.0f)),
        });
}

// Override 5: solid skins; the fill offsets are bound to the base width with factor 0.
SlicerParamsOverride defaultShellOverride(const EventCondition& condition, const ShellSettings& shell)
{
    using namespace strategyBindings;
    return SlicerParamsOverride(condition,
        {
            baseScaled(ewPath, shell.ew),
            baseScaled(speedPath, shell.speed),
            constant(fillPath, shell.fill),
            constant(densityPath, shell.density),
            constant("areaGenerationParams.fill.contourConnect", false),
            fromBase("areaGenerationParams.fill.outerOffset", ewPath, 0.0f),
            fromBase("areaGenerationParams.fill.innerOffset", ewPath, 0.0f),
            ruleConstant("Shell.topThickness", shell.topThickness),
            ruleConstant("Shell.bottomThickness", shell.bottomThickness),
        });
}

// Override 6: sparse infill, drawn faster than the base.
SlicerParamsOverride defaultInfillOverride(const EventCondition& condition, const InfillSettings& infill)
{
    using namespace strategyBindings;
    return SlicerParamsOverride(condition,
        {
            baseScaled(ewPath, infill.ew),
            baseScaled(speedPath, infill.speed),
            constant(fillPath, infill.fill),
            constant(densityPath, infill.density),
            constant(subdivisionPath, infill.subdivisionLevel),
        });
}

// Override 7: the contraction areas, at three quarters of the computed maximum speed.
SlicerParamsOverride defaultContractionOverride(
    const EventCondition& condition, bool enabled, const ContractionSettings& contraction)
{
    using namespace strategyBindings;
    return SlicerParamsOverride(condition,
        {
            ruleConstant("Contraction.enabled", enabled),
            baseScaled(ewPath, contraction.widthFactor),
            createTargeted(speedPath, ComputedMaxSpeedValue(0.75f, 0.0f)),
            constant(fillPath, contraction.fillType),
            constant(densityPath, contraction.density),
            constant(subdivisionPath, contraction.subdivisionLevel),
            ruleFrom("Contraction.maxThickness", getActHeadValue(nozzle, contraction.spanFactor, 0.0f)),
        });
}

// Override 8: the modifier areas. The modified area is stored by its index in the polygon type
// table, taken now; the table gives every name the same index in every process.
SlicerParamsOverride defaultModifierOverride(
    const EventCondition& condition, bool enabled, const ModifierSettings& modifier)
{
    using namespace strategyBindings;
    return SlicerParamsOverride(condition,
        {
            ruleConstant("Modifier.enabled", enabled),
            constant(fillPath, modifier.fillType),
            constant(densityPath, modifier.density),
            ruleConstant("Modifier.modifiedArea", slicer::PolyId::typeIdx(modifier.modifiedAreaName)),
        });
}

// Override 9: bridges.
SlicerParamsOverride defaultBridgeOverride(const EventCondition& condition, bool enabled, const BridgeSettings& bridge)
{
    using namespace strategyBindings;
    return SlicerParamsOverride(condition,
        {
            ruleConstant("Bridge.enabled", enabled),
            baseScaled(speedPath, bridge.speedFactor),
            constant(densityPath, bridge.density),
        });
}

} // namespace

void SlicerDefaultSetup::setupDefaultStrategy() const
{
    using namespace strategyBindings;
    Handler& handler = *mHandler;
    const slicer::SlicerParameters<float>& own = *mParameters;
    const ObjectEventCondition everyRole = ObjectEventCondition::anyRoleStrategyEventCondition(defaultStrategyName);
    const ObjectEventCondition model = ObjectEventCondition::strategyEventCondition(defaultStrategyName);
    const auto modelArea = [&model](const std::string& area) {
        const AreaEventCondition areaCondition(area);
        return allOf({&model, &areaCondition});
    };

    handler.addOverride(defaultStrategyWide(everyRole, own));
    handler.addOverride(
        defaultPerimeterOverride(modelArea("Perimeter"), mPerimeter, mLeadInOut, mEntryProcessor, mLeadInOutProcessor));
    handler.addOverride(SlicerParamsOverride(modelArea("BladeWall"),
        {
            baseScaled(ewPath, mPerimeter.ew),
            baseScaled(speedPath, mPerimeter.speed),
        }));
    handler.addOverride(defaultLoopOverride(modelArea("Loop"), mLoops));
    handler.addOverride(defaultShellOverride(modelArea("Shell"), mShell));
    handler.addOverride(defaultInfillOverride(modelArea("Infill"), mInfill));
    handler.addOverride(defaultContractionOverride(modelArea("Contraction"), mSwitches.contraction, mContraction));
    handler.addOverride(defaultModifierOverride(modelArea("Modifier"), mSwitches.modifier, mModifier));
    handler.addOverride(defaultBridgeOverride(modelArea("Bridge"), mSwitches.bridge, mBridge));
    addDefaultRoleOverrides(handler, defaultStrategyName, {mSwitches, mSupport, mPillar, mOoze, mSkirt, mBrim, own});
    handler.addOverride(SlicerParamsOverride(everyRole, {ruleConstant("Raft.enabled", mSwitches.raft)}));
    handler.addOverride(
        SlicerParamsOverride(modelArea("Ironing"), {ruleConstant("Ironing.enabled", mSwitches.ironing)}));
    handler.addOverride(SlicerParamsOverride(everyRole,
        {
            constant("layerParams.areaDrawingGroups", own.layerParams.areaDrawingGroups),
        }));
}

} // namespace tarn::app
