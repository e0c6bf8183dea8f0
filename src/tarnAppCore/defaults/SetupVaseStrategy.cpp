// The vase strategy: every object of the strategy is printed as one wall per layer, made of its
// outermost outline, whose path climbs continuously, on top of a solid bottom of bottomHeight mm;
// no inner loops, infill, top skins, bridges, support or ironing, and no minimum layer time. Skirt,
// brim and raft follow the setup's switches. The same thirteen overrides are built for any
// arguments; the arguments are values of their bindings and conditions.
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

#include <algorithm>

#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/defaults/RoleOverrides.h"
#include "tarnAppCore/defaults/StrategyBindings.h"

namespace tarn::app {

namespace {

using slicer::AreaEventCondition;
using slicer::ObjectEventCondition;
using slicer::SlicerParamsOverride;
using tarnValueHelpers::getActHeadValue;
using tarnValueHelpers::getBaseValue;
using Gap = slicer::GapAreaProcessor<float>;

const std::string vaseGapPrefix = "areaGenerationParams.processors[GapAreaProcessor].";
const std::string vaseTravelWidths[] = {
    "travelParameters.travel.travelDrawParam.ew",
    "travelParameters.nonCrossingFarTravel.travel.travelDrawParam.ew",
    "travelParameters.crossingFarTravel.travel.travelDrawParam.ew",
};

// The wall's seed and previous-point weights: the start follows the previous layer's, so that the
// climbing path joins up.
const strategyBindings::EntryTail vaseClimbingEntry {glm::vec2(0.0f, 0.0f), 0.0f, 0.0f, 1.0f, 0.0f};

// The wall above the bottom: the entry choice, the helical climb, and a gap (bound below).
strategyBindings::Processors vaseHelicalWall(const slicer::EntryAreaProcessor<float>& entry)
{
    using namespace strategyBindings;
    Gap gap;
    gap.timing = slicer::AreaProcessor<float>::ProcessorTiming::AfterPathFinding;
    gap.gapDistance = 0.2f;
    gap.gapPosition = Gap::GapPosition::Backward;
    gap.onlyClosed = true;
    Processors processors;
    appendProcessor(processors, entry);
    appendProcessor(processors, slicer::HelicalAreaProcessor<float>());
    appendProcessor(processors, gap);
    return processors;
}

} // namespace

void SlicerDefaultSetup::setupVaseStrategy(float bottomHeight, float speedFactor,
    const ScalarRange<float>& layerThicknessRange, float zStepFactor, float expansionFactor, float shrinkingFactor,
    const std::string& strategyName) const
{
    using namespace strategyBindings;
    Handler& handler = *mHandler;
    const slicer::SlicerParameters<float>& own = *mParameters;
    const ObjectEventCondition model = ObjectEventCondition::strategyEventCondition(strategyName);
    const ObjectEventCondition everyRole = ObjectEventCondition::anyRoleStrategyEventCondition(strategyName);
    // The layers that overlap the heights from 0 to bottomHeight (none for 0 or a negative height).
    const slicer::LayerEventRangeCondition<float> bottom(
        slicer::HeightRange<float>(std::min(bottomHeight, 0.0f), std::max(bottomHeight, 0.0f)),
        slicer::HeightRange<float>::Partial);
    const slicer::LayerEventCondition<float> first = firstLayer();
    const AreaEventCondition perimeterArea("Perimeter");
    const AreaEventCondition shellArea("Shell");
    const auto modelArea = [&model](const std::string& area) {
        const AreaEventCondition areaCondition(area);
        return allOf({&model, &areaCondition});
    };

    handler.addOverride(SlicerParamsOverride(everyRole,
        {
            constant("segmentParams.head", own.segmentParams.head),
            fromHead(ewPath, nozzle, 1.0f),
            tarnValueHelpers::createTargeted(speedPath, ComputedDrawSpeedValue(speedFactor, 0.0f)),
            fromHead("faceSlicerParams.minLayerThickness", nozzle, layerThicknessRange.min),
            fromHead("faceSlicerParams.maxLayerThickness", nozzle, layerThicknessRange.max),
            fromState("faceSlicerParams.maxLayerThicknessStep", "printer.zStep", zStepFactor),
            fromBase("faceSlicerParams.maxExpansionPerLayer", ewPath, expansionFactor),
            fromBase("faceSlicerParams.maxShrinkingPerLayer", ewPath, shrinkingFactor),
            constant("faceSlicerParams.perMeshSlice", false),
            constant("faceSlicerParams.outmostContoursOnly", true),
            constant("faceSlicerParams.samplingHeights", own.faceSlicerParams.samplingHeights),
            constant("faceSlicerParams.autoCloseThreshold", 200.0f),
            constant("faceSlicerParams.bladeWallSamplingHeight", slicer::ContourFlags::None),
            constant("islandParameters.minimumTime", 0.0f),
            constant("layerParams.minimumTime", 0.0f),
        }));

    // The climbing wall, at every height; travels draw at the wall's width.
    SlicerParamsOverride wall(allOf({&model, &perimeterArea}),
        {
            ruleConstant("Perimeter.summary", mPerimeter.summary),
            baseScaled(ewPath, mPerimeter.ew),
            fromBase(vaseTravelWidths[0], ewPath, mPerimeter.ew),
            fromBase(vaseTravelWidths[1], ewPath, mPerimeter.ew),
            fromBase(vaseTravelWidths[2], ewPath, mPerimeter.ew),
            baseScaled(speedPath, mPerimeter.speed),
            ruleConstant("Perimeter.offset", mPerimeter.offset),
            ruleFrom("Perimeter.minEw", getActHeadValue(nozzle, mPerimeter.minEw, 0.0f)),
            ruleFrom("Perimeter.guardOuterOffset", getBaseValue(ewPath, mPerimeter.guardOuterOffset, 0.0f)),
            ruleFrom("Perimeter.guardInnerOffset", getBaseValue(ewPath, mPerimeter.guardInnerOffset, 0.0f)),
            constant(processorsPath, vaseHelicalWall(mEntryProcessor)),
        });
    appendEntryBindings(wall.bindings(), mEntryProcessor, vaseClimbingEntry);
    wall.bindings().items.push_back(fromActual(vaseGapPrefix + "gapDistance", ewPath, 2.0f));
    wall.bindings().items.push_back(constant(vaseGapPrefix + "gapPosition", Gap::GapPosition::Forward));
    wall.bindings().items.push_back(constant(vaseGapPrefix + "onlyClosed", false));
    handler.addOverride(wall);

    // In the bottom region the wall is closed, with lead-in and gap, and travels do not draw. It
    // has the scope of the climbing wall and comes after it, so its bindings win there.
    Processors closedWall;
    appendProcessor(closedWall, mEntryProcessor);
    appendProcessor(closedWall, mLeadInOutProcessor);
    SlicerParamsOverride bottomWall(allOf({&model, &perimeterArea, &bottom}),
        {
            constant("islandParameters.warmupLength", mPerimeter.warmupLength),
            constant(vaseTravelWidths[0], 0.0f),
            constant(vaseTravelWidths[1], 0.0f),
            constant(vaseTravelWidths[2], 0.0f),
            constant(processorsPath, closedWall),
        });
    appendEntryBindings(bottomWall.bindings(), mEntryProcessor, vaseClimbingEntry);
    appendLeadInOutBindings(bottomWall.bindings(), mLeadInOut, LeadOut::None);
    handler.addOverride(bottomWall);

    handler.addOverride(
        SlicerParamsOverride(allOf({&model, &shellArea}), {constant(fillPath, slicer::FillType::None)}));
    handler.addOverride(SlicerParamsOverride(allOf({&model, &shellArea, &bottom}),
        {
            baseScaled(ewPath, mShell.ew),
            baseScaled(speedPath, mShell.speed),
            constant(fillPath, mShell.fill),
            constant(densityPath, mShell.density),
            ruleConstant("Shell.topThickness", 0.0f),
            ruleConstant("Shell.bottomThickness", -bottomHeight),
        }));
    handler.addOverride(SlicerParamsOverride(modelArea("Loop"), {ruleConstant("Loop.loopCount", 0)}));
    handler.addOverride(SlicerParamsOverride(modelArea("Infill"), {constant(fillPath, slicer::FillType::None)}));
    handler.addOverride(SlicerParamsOverride(modelArea("Bridge"), {ruleConstant("Bridge.enabled", false)}));
    handler.addOverride(SlicerParamsOverride(ObjectEventCondition::roleStrategyEventCondition("Support", strategyName),
        {ruleConstant("Support.enabled", false)}));

    const ObjectEventCondition skirt = ObjectEventCondition::roleStrategyEventCondition("Skirt", strategyName);
    const AreaEventCondition skirtArea("Skirt");
    handler.addOverride(skirtOverride(allOf({&skirt, &skirtArea, &first}), mSwitches.skirt, mSkirt));
    const ObjectEventCondition brim = ObjectEventCondition::roleStrategyEventCondition("Brim", strategyName);
    const AreaEventCondition brimAreas {std::string("Brim"), std::string("BrimAvoid")};
    handler.addOverride(brimOverride(allOf({&brim, &brimAreas, &first}), mSwitches.brim, mBrim));

    handler.addOverride(SlicerParamsOverride(everyRole, {ruleConstant("Raft.enabled", mSwitches.raft)}));
    handler.addOverride(SlicerParamsOverride(modelArea("Ironing"), {ruleConstant("Ironing.enabled", false)}));
}

} // namespace tarn::app
