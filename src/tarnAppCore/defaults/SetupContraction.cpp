#include "slicer/contours/ArrangingOperators.h"
#include "slicer/contours/BreakContourOperator.h"
#include "slicer/contours/SetOperators.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/rules/ContourAddressers.h"
#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/defaults/ContourKindBuilding.h"
#include "tarnAppCore/defaults/RuleBuilding.h"
#include "tarnAppCore/defaults/SetupBindings.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::app {

// The contraction area: where every layer within maxThickness below the layer's top has infill, a
// fill of its own replaces the infill, once per span (a layer whose span already holds a
// contraction area gets none). maxThickness is a signed height offset; negative reaches down.
ContourRuleFactory::Rules ContourRuleFactory::contractionContour(float maxThickness)
{
    using namespace kinds;
    using Next = slicer::NextLayerContourAddresser<float>;
    const PolyId target("Contraction", PolyId::OuterContour);

    Rule rule = ruleBuilding::ruleFor(target, Address());
    rule.contourHeightCalc = slicer::ThicknessCalculationMode::FirstLayer;
    auto* infillAhead = new Next("Infill", AddresserId(), Address());
    infillAhead->address = maxThickness;
    rule.push_back(infillAhead);
    // Read and dropped again: the rule on a layer then waits for the rule on the layer below, so
    // the layers are evaluated from the bottom up.
    rule.push_back(new slicer::PrevLayerContourAddresser<float>(target, AddresserId(), Address()));
    rule.push_back(new slicer::DropContourOperator<float>(0));
    auto* earlier = new Next(target, AddresserId(), Address());
    earlier->address = maxThickness;
    earlier->nextInterLayer = true;
    rule.push_back(earlier);
    rule.push_back(new slicer::BreakContourOperator<float>(slicer::BreakContourOperator<float>::Any));
    rule.push_back(new slicer::DropContourOperator<float>(0));
    auto* span = new slicer::RangeValueContourAddresser<float>("Infill", AddresserId(), Address(0.0f, Address::Max));
    span->containment = slicer::HeightRange<float>::Full;
    span->bottomAddress = maxThickness;
    span->topAddress = 0.0f;
    rule.push_back(span);
    rule.push_back(new slicer::IntersectContourOperator<float>(0));

    rule.addEnableProperty("Contraction");
    rule.addProperty("Contraction.maxThickness", 0, "address");
    rule.addProperty("Contraction.maxThickness", 3, "address");
    rule.addProperty("Contraction.maxThickness", 6, "bottomAddress");
    return ruleList({std::move(rule)});
}

void SlicerDefaultSetup::setupContraction() const
{
    using namespace kinds;
    const float ew0 = mParameters->segmentParams.ew;
    appendRules(mHandler->baseParameters().contourCreationRules,
                ContourRuleFactory::contractionContour(mContraction.spanFactor * ew0));

    const ContractionSettings& c = mContraction;
    mHandler->addOverride(slicer::SlicerParamsOverride(
        slicer::AreaEventCondition("Contraction"),
        {
            setupBindings::ruleConstant("Contraction.enabled", mSwitches.contraction),
            tarnValueHelpers::createBased("segmentParams.ew", c.widthFactor, 0.0f),
            tarnValueHelpers::createTargeted("segmentParams.speed", ComputedMaxSpeedValue(c.speedFactor, 0.0f)),
            tarnValueHelpers::createBased("segmentParams.fan", c.fanFactor, 0.0f),
            setupBindings::constant("drawingGroupParams.drawOrder", slicer::DrawingOrder::Optimizable),
            setupBindings::constant("areaGenerationParams.fill.fill", c.fillType),
            setupBindings::constant("areaGenerationParams.fill.density", c.density),
            setupBindings::constant("areaGenerationParams.fill.subdivisionLevel", c.subdivisionLevel),
            // At slicing time the span follows the active nozzle instead of the setup's width.
            setupBindings::ruleComputed("Contraction.maxThickness",
                      tarnValueHelpers::getActHeadValue("extruder.nozzleDiameter", c.spanFactor, 0.0f)),
        }));
}

} // namespace tarn::app
