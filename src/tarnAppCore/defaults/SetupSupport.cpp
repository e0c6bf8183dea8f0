/*
 * Puts support printing into the handler in two parts: a contour rule that describes the support
 * loops, and three overrides that give the rule and the slicing parameters their values when they
 * are applied. The first override matches by object role and the other two by area name, so
 * slicing and widths are chosen per object, fill per area.
 */
#include "slicer/overrides/SlicerEventConditions.h"
#include "tarnAppCore/defaults/ContourKindBuilding.h"
#include "tarnAppCore/defaults/SetupBindings.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::app {

// Needs mHandler to be set, which apply does before it runs the steps. The rule is appended even
// with the support switch off; the switch only reaches the Support.enabled property, which a later
// override can still change, as the vase strategy does.
void SlicerDefaultSetup::setupSupport() const
{
    using namespace kinds;
    const SupportSettings& s = mSupport;
    // The rule starts with a loop width taken from the setup's own base width; the Support.loopEw
    // binding below computes it again from the actual width, so it follows overrides of
    // segmentParams.ew.
    const float ew0 = mParameters->segmentParams.ew;
    appendRules(mHandler->baseParameters().contourCreationRules,
                ContourRuleFactory::simpleSupportContour(s.loopWidthFactor * ew0, s.loopCount, s.topGap,
                                                         s.bottomGap, s.interfaceTop, s.interfaceBottom, s.guardArea));

    // The thickness limits scale with the active head: a 0.4 mm nozzle allows layers from 0.16 to
    // 0.32 mm.
    const std::string nozzle = "extruder.nozzleDiameter";
    // Every area of a support object, whatever its strategy.
    mHandler->addOverride(slicer::SlicerParamsOverride(
        slicer::ObjectEventCondition::roleEventCondition("Support"),
        {
            setupBindings::ruleConstant("Support.enabled", mSwitches.support),
            tarnValueHelpers::createTargeted("faceSlicerParams.minLayerThickness",
                                             tarnValueHelpers::getActHeadValue(nozzle, 0.4f, 0.0f)),
            tarnValueHelpers::createTargeted("faceSlicerParams.maxLayerThickness",
                                             tarnValueHelpers::getActHeadValue(nozzle, 0.8f, 0.0f)),
            setupBindings::constant("faceSlicerParams.maxLayerThicknessStep", 1.0f),
            setupBindings::constant("faceSlicerParams.maxExpansionPerLayer", 0.1f),
            setupBindings::constant("faceSlicerParams.maxShrinkingPerLayer", 0.1f),
            setupBindings::constant("faceSlicerParams.perMeshSlice", mParameters->faceSlicerParams.perMeshSlice),
            tarnValueHelpers::createBased("segmentParams.ew", s.extrusionWidthFactor, 0.0f),
            tarnValueHelpers::createBased("segmentParams.speed", s.speedFactor, 0.0f),
            setupBindings::ruleComputed("Support.loopEw",
                      tarnValueHelpers::getActValue("segmentParams.ew", s.loopWidthFactor, 0.0f)),
            setupBindings::ruleConstant("Support.loopCount", s.loopCount),
            setupBindings::ruleConstant("Support.interFaceTop", s.interfaceTop),
            setupBindings::ruleConstant("Support.interfaceBottom", s.interfaceBottom),
            setupBindings::ruleConstant("Support.topGap", s.topGap),
            setupBindings::ruleConstant("Support.bottomGap", s.bottomGap),
            // The index the guard's name has in the polygon type table when the strategy is built.
            setupBindings::ruleConstant("Support.guardArea", PolyId::typeIdx(s.guardArea)),
        }));
    mHandler->addOverride(slicer::SlicerParamsOverride(
        slicer::AreaEventCondition("Support"),
        {
            setupBindings::constant("areaGenerationParams.fill.fill", slicer::FillType::SmartParallel),
            setupBindings::constant("areaGenerationParams.fill.density", s.fillDensity),
            setupBindings::constant("areaGenerationParams.fill.subdivisionLevel", s.fillSubdivisionLevel),
        }));
    // Interface areas get plain lines at a fixed density, independent of s.fillDensity, and half
    // the base fan value.
    mHandler->addOverride(slicer::SlicerParamsOverride(
        slicer::AreaEventCondition("SupportInterface"),
        {
            setupBindings::constant("areaGenerationParams.fill.fill", slicer::FillType::Lines),
            setupBindings::constant("areaGenerationParams.fill.density", 0.5f),
            tarnValueHelpers::createBased("segmentParams.fan", 0.5f, 0.0f),
        }));
}

} // namespace tarn::app
