#include "slicer/overrides/SlicerEventConditions.h"
#include "tarnAppCore/defaults/ContourKindBuilding.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::app {

using namespace kinds;

void SlicerDefaultSetup::setupSupport() const
{
    const SupportSettings& s = mSupport;
    const float ew0 = mParameters->segmentParams.ew;
    appendRules(mHandler->baseParameters().contourCreationRules,
                ContourRuleFactory::simpleSupportContour(s.loopWidthFactor * ew0, s.loopCount, s.topGap,
                                                         s.bottomGap, s.interfaceTop, s.interfaceBottom, s.guardArea));

    const std::string nozzle = "extruder.nozzleDiameter";
    // Every area of a support object, whatever its strategy.
    mHandler->addOverride(slicer::SlicerParamsOverride(
        slicer::ObjectEventCondition::roleEventCondition("Support"),
        {
            ruleParamConstant("Support.enabled", mSwitches.support),
            tarnValueHelpers::createTargeted("faceSlicerParams.minLayerThickness",
                                             tarnValueHelpers::getActHeadValue(nozzle, 0.4f, 0.0f)),
            tarnValueHelpers::createTargeted("faceSlicerParams.maxLayerThickness",
                                             tarnValueHelpers::getActHeadValue(nozzle, 0.8f, 0.0f)),
            paramConstant("faceSlicerParams.maxLayerThicknessStep", 1.0f),
            paramConstant("faceSlicerParams.maxExpansionPerLayer", 0.1f),
            paramConstant("faceSlicerParams.maxShrinkingPerLayer", 0.1f),
            paramConstant("faceSlicerParams.perMeshSlice", mParameters->faceSlicerParams.perMeshSlice),
            tarnValueHelpers::createBased("segmentParams.ew", s.extrusionWidthFactor, 0.0f),
            tarnValueHelpers::createBased("segmentParams.speed", s.speedFactor, 0.0f),
            ruleParamFrom("Support.loopEw",
                      tarnValueHelpers::getActValue("segmentParams.ew", s.loopWidthFactor, 0.0f)),
            ruleParamConstant("Support.loopCount", s.loopCount),
            ruleParamConstant("Support.interFaceTop", s.interfaceTop),
            ruleParamConstant("Support.interfaceBottom", s.interfaceBottom),
            ruleParamConstant("Support.topGap", s.topGap),
            ruleParamConstant("Support.bottomGap", s.bottomGap),
            // The index the guard's name has in the polygon type table when the strategy is built.
            ruleParamConstant("Support.guardArea", PolyId::typeIdx(s.guardArea)),
        }));
    mHandler->addOverride(slicer::SlicerParamsOverride(
        slicer::AreaEventCondition("Support"),
        {
            paramConstant("areaGenerationParams.fill.fill", slicer::FillType::SmartParallel),
            paramConstant("areaGenerationParams.fill.density", s.fillDensity),
            paramConstant("areaGenerationParams.fill.subdivisionLevel", s.fillSubdivisionLevel),
        }));
    mHandler->addOverride(slicer::SlicerParamsOverride(
        slicer::AreaEventCondition("SupportInterface"),
        {
            paramConstant("areaGenerationParams.fill.fill", slicer::FillType::Lines),
            paramConstant("areaGenerationParams.fill.density", 0.5f),
            tarnValueHelpers::createBased("segmentParams.fan", 0.5f, 0.0f),
        }));
}

} // namespace tarn::app
