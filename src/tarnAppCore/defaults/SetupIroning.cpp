// Ironing: an extra pass over the part of a layer's outline that the next layer does not cover,
// drawn wide, slow and dense, without fan, warm-up moves, far travels or Z hops. The factory leaves
// it off ("Ironing.enabled" false); a strategy or a user override switches it on.
#include "tarnAppCore/defaults/ContourRuleFactory.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

#include <memory>

#include "slicer/contours/ConditionalContourOperator.h"
#include "slicer/contours/SetOperators.h"
#include "slicer/rules/ContourAddressers.h"
#include "slicer/rules/ContourRuleSet.h"
#include "tarnAppCore/defaults/StrategyBindings.h"

namespace tarn::app {

ContourRuleFactory::Rules ContourRuleFactory::ironingContours()
{
    using slicer::PolyId;
    const slicer::AddresserId standard;
    const slicer::GenerationAddress<float> lowest(0.0f, slicer::GenerationAddress<float>::Min);

    // The layer's wall outline (its lowest generation), minus the next layer's where the object goes on.
    Rule rule(PolyId("Ironing", PolyId::OuterContour));
    rule.contourHeightCalc = slicer::ThicknessCalculationMode::Min;
    auto own = std::make_unique<slicer::LayerContourAddresser<float>>("Perimeter", standard, lowest);
    rule.push_back(own.get());
    own.release(); // the rule owns it now
    auto next = std::make_unique<slicer::NextLayerContourAddresser<float>>("Perimeter", standard, lowest);
    auto subtract = std::make_unique<slicer::SubtractContourOperator<float>>();
    auto uncovered = std::make_unique<slicer::ConditionalContourOperator<float>>(next.get(), subtract.get());
    next.release(); // both belong to the conditional operator now
    subtract.release();
    rule.push_back(uncovered.get());
    uncovered.release();
    rule.addEnableProperty("Ironing");

    Rules rules;
    slicer::ContourRuleSet<float>::of(rules).push_back(std::move(rule));
    return rules;
}

void SlicerDefaultSetup::setupIroning() const
{
    using namespace strategyBindings;
    auto& target = slicer::ContourRuleSet<float>::of(mHandler->baseParameters().contourCreationRules);
    const ContourRuleFactory::Rules ironing = ContourRuleFactory::ironingContours();
    for (const auto& rule : slicer::ContourRuleSet<float>::of(ironing).rules())
        target.push_back(rule);

    // Every ironing area, whatever the object's strategy and role.
    mHandler->addOverride(slicer::SlicerParamsOverride(slicer::AreaEventCondition("Ironing"),
        {
            ruleConstant("Ironing.enabled", mSwitches.ironing),
            baseScaled(ewPath, mIroning.widthFactor),
            baseScaled(speedPath, mIroning.speedFactor),
            baseScaled("segmentParams.fan", mIroning.fanFactor),
            constant(fillPath, mIroning.fillType),
            constant(densityPath, mIroning.density),
            constant("islandParameters.warmupProvider", false),
            constant("islandParameters.farTravelsEnabled", false),
            constant("travelParameters.travel.zHop", 0.0f),
        }));
}

} // namespace tarn::app
