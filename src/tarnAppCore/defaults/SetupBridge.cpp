/*
 * Builds three contour rules that find areas the layer below does not carry, then adds the
 * override that sets how such areas are printed. Each rule is a small stack program: addressers
 * load contours and the operators after them combine what was loaded. The second rule reads the
 * first one's area, and the third reads both. The platform width is placed in the first rule when
 * it is built and bound again by the override, through the property registered on that rule.
 */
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

namespace {

using LayerAddresser = slicer::LayerContourAddresser<float>;
using PrevAddresser = slicer::PrevLayerContourAddresser<float>;

} // namespace

// The part of the layer's inner area that the layer below does not carry, widened by the platform
// width (negative: outward) and clipped to the inner area; its part on the layer below (the
// platform); and the bridge area itself, only on layers that have a platform.
ContourRuleFactory::Rules ContourRuleFactory::bridgeContour(float platformWidth)
{
    using namespace kinds;
    Rule bridge = ruleBuilding::ruleFor(PolyId("Bridge", PolyId::Contour), Address());
    bridge.push_back(new LayerAddresser("Loop", AddresserId(), highest));
    bridge.push_back(new PrevAddresser("Perimeter", AddresserId(), Address()));
    bridge.push_back(new slicer::SubtractContourOperator<float>());
    bridge.push_back(offsetBy(platformWidth));
    // The subtraction used up the first copy of the inner area, so it is loaded again. Clipping
    // against it keeps an outward offset from growing into the walls.
    bridge.push_back(new LayerAddresser("Loop", AddresserId(), highest));
    bridge.push_back(new slicer::IntersectContourOperator<float>(0));
    bridge.addEnableProperty("Bridge");
    // The 3 is the zero-based position of the offset in the program, after two addressers and the
    // subtraction at 0 to 2. An operator added before it shifts this number.
    bridge.addProperty("Bridge.platformWidth", 3, "ew");

    const PolyId platformOuter("BridgePlatform", PolyId::OuterContour);
    Rule platform = ruleBuilding::ruleFor(platformOuter, Address());
    platform.push_back(new LayerAddresser("Bridge", AddresserId(), Address()));
    platform.push_back(new PrevAddresser("Perimeter", AddresserId(), Address()));
    platform.push_back(new slicer::IntersectContourOperator<float>(0));

    Rule outer = ruleBuilding::ruleFor(PolyId("Bridge", PolyId::OuterContour), Address());
    outer.push_back(new LayerAddresser(platformOuter, AddresserId(), Address(), slicer::AddressScope::Layer));
    // The platform serves as a test here: if it is empty the rule ends, otherwise it is dropped
    // and the bridge area becomes the result.
    outer.push_back(new slicer::BreakContourOperator<float>(slicer::BreakContourOperator<float>::Empty));
    outer.push_back(new slicer::DropContourOperator<float>(0));
    outer.push_back(new LayerAddresser(PolyId("Bridge", PolyId::Contour), AddresserId(), Address(),
                                       slicer::AddressScope::Layer));

    std::vector<Rule> rules;
    rules.push_back(std::move(bridge));
    rules.push_back(std::move(platform));
    rules.push_back(std::move(outer));
    return ruleList(std::move(rules));
}

void SlicerDefaultSetup::setupBridge() const
{
    using namespace kinds;
    const BridgeSettings& b = mBridge;
    const float ew0 = mParameters->segmentParams.ew;
    // A platformFactor of -2 and a setup width of 0.4, for example, give an offset of -0.8, which
    // is 0.8 outward.
    appendRules(mHandler->baseParameters().contourCreationRules,
                ContourRuleFactory::bridgeContour(b.platformFactor * ew0));

    // The platform width follows the base width, not the bridge width that this same override sets
    // through widthFactor.
    mHandler->addOverride(slicer::SlicerParamsOverride(
        slicer::AreaEventCondition("Bridge"),
        {
            setupBindings::ruleConstant("Bridge.enabled", mSwitches.bridge),
            tarnValueHelpers::createBased("segmentParams.ew", b.widthFactor, 0.0f),
            tarnValueHelpers::createBased("segmentParams.speed", b.speedFactor, 0.0f),
            tarnValueHelpers::createBased("segmentParams.fan", b.fanFactor, 0.0f),
            setupBindings::constant("areaGenerationParams.fill.fill", b.fillType),
            setupBindings::constant("areaGenerationParams.fill.density", b.density),
            setupBindings::constant("islandParameters.warmupProvider", false),
            setupBindings::ruleComputed("Bridge.platformWidth", tarnValueHelpers::getBaseValue("segmentParams.ew", b.platformFactor, 0.0f)),
        }));
}

} // namespace tarn::app
