#include "slicer/contours/ArrangingOperators.h"
#include "slicer/contours/BreakContourOperator.h"
#include "slicer/contours/OffsetContourOperator.h"
#include "slicer/contours/SetOperators.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/rules/ContourAddressers.h"
#include "tarnAppCore/defaults/ContourKindBuilding.h"
#include "tarnAppCore/defaults/RuleBuilding.h"
#include "tarnAppCore/defaults/SetupBindings.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::app {

// The outline of the pillar objects, less the guard zones of all objects on the layer, laid as
// loopCount loops of width ew ("Pillar" areas); nothing on a layer where no object has a guard zone.
ContourRuleFactory::Rules ContourRuleFactory::pillarContours(float ew, int loopCount)
{
    using namespace kinds;
    Rule rule = ruleBuilding::ruleFor(PolyId("Pillar", PolyId::Contour), Address());
    rule.targetSequece = roleId("Pillar");
    rule.push_back(new slicer::SingleValueContourAddresser<float>(PolyId("Avoid", PolyId::Contour), AddresserId(),
                                                                  Address(0.0f, Address::Min), slicer::AddressScope::All));
    rule.push_back(new slicer::BreakContourOperator<float>(slicer::BreakContourOperator<float>::Empty));
    rule.push_back(new slicer::UnionContourOperator<float>(0));
    rule.push_back(new slicer::PushContourOperator<float>(1));
    rule.push_back(new slicer::LayerContourAddresser<float>("Middle", roleId("Pillar"), Address()));
    rule.push_back(new slicer::PopContourOperator<float>(1));
    rule.push_back(new slicer::SubtractContourOperator<float>());
    rule.push_back(new slicer::OffsetContourOperator<float>(ew, true, "Pillar", loopCount, 0, 0.0f, 1.0f));
    rule.addProperty("Pillar.loopCount", "loopCount");
    rule.addProperty("Pillar.ew", "ew");
    rule.addProperty("Pillar.density", "density");
    rule.addEnableProperty("Pillar");
    return ruleList({std::move(rule)});
}

void SlicerDefaultSetup::setupPillar() const
{
    using namespace kinds;
    const PillarSettings& p = mPillar;
    const float ew0 = mParameters->segmentParams.ew;
    appendRules(mHandler->baseParameters().contourCreationRules,
                ContourRuleFactory::pillarContours(p.widthFactor * ew0, p.loopCount));

    mHandler->addOverride(slicer::SlicerParamsOverride(
        slicer::AreaEventCondition("Pillar"),
        {
            setupBindings::ruleConstant("Pillar.enabled", mSwitches.pillar),
            tarnValueHelpers::createBased("segmentParams.speed", p.speedFactor, 0.0f),
            tarnValueHelpers::createBased("segmentParams.ew", p.widthFactor, 0.0f),
            setupBindings::constant("areaGenerationParams.fill.density", 1.0f),
            // The multi-head index: tool-path planning hands the pillar to the heads printing the layer.
            setupBindings::constant("segmentParams.head", -2),
            setupBindings::constant("pathParams.drawOrder", slicer::DrawingOrder::Fixed),
            setupBindings::ruleConstant("Pillar.loopCount", p.loopCount),
        }));
    // Same scope as the one above and added after it, so its loop count wins on the first layer.
    mHandler->addOverride(slicer::SlicerParamsOverride(
        slicer::CompositeEventCondition(
            {new slicer::AreaEventCondition("Pillar"),
             new slicer::LayerEventCondition<float>(0.0f, slicer::HeightRange<float>::BottomIncluded)},
            slicer::CompositeEventCondition::And),
        {setupBindings::ruleConstant("Pillar.loopCount", p.firstLayerLoopCount)}));
}

} // namespace tarn::app
