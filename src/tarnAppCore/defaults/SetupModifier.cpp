/*
 * Gives the part of a chosen area that lies inside modifier objects its own width, speed, fan and
 * fill. One contour rule cuts that part out, a second adds it to the chosen area's holes so that
 * the two do not overlap, and an override supplies the print values and rule properties.
 * setupModifier must run after setupParams, which replaces the handler's base rules and clears its
 * overrides.
 */
#include "slicer/contours/ConditionalContourOperator.h"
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

// Each call makes a new addresser, since the rule or conditional operator that receives it takes
// ownership; one object must not be pushed twice.
LayerAddresser* modifierOperand(const slicer::PolyId& kind, const kinds::Address& generation)
{
    using namespace kinds;
    return new LayerAddresser(kind, AddresserId(), generation, slicer::AddressScope::Layer);
}

} // namespace

// The part of the modified area that lies inside the object's modifier objects becomes the area
// "Modifier", and a hole of the modified area.
ContourRuleFactory::Rules ContourRuleFactory::modifierContour(
    const std::string& areaName, const kinds::Address& generation)
{
    using namespace kinds;
    const PolyId modifierOuter("Modifier", PolyId::OuterContour);
    const PolyId areaOuter(areaName, PolyId::OuterContour);
    const PolyId areaInner(areaName, PolyId::InnerContour);

    // The operators work on a stack of operands: modifier outlines minus the area's holes, then
    // intersected with its outer contour. Along one axis, a modifier at 0 to 10, an area at 4 to
    // 20 and a hole at 6 to 8 leave 4 to 6 and 8 to 10.
    Rule modifier = ruleBuilding::ruleFor(modifierOuter, Address());
    // The modifier objects of the object being sliced (every sequence of the object, role "Modifier").
    auto* outlines = new LayerAddresser("Middle", roleId("Modifier"), Address());
    outlines->scope = slicer::AddressScope::Object;
    modifier.push_back(outlines);
    // Conditional, so that an area without holes skips the subtraction instead of leaving it short
    // of an operand.
    modifier.push_back(new slicer::ConditionalContourOperator<float>(modifierOperand(areaInner, generation),
                                                                     new slicer::SubtractContourOperator<float>()));
    modifier.push_back(modifierOperand(areaOuter, generation));
    modifier.push_back(new slicer::IntersectContourOperator<float>(2));
    modifier.addEnableProperty("Modifier");
    modifier.addProperty("Modifier.modifiedArea", 1, "addresser.polyId.type_idx");

    Rule inner = ruleBuilding::ruleFor(areaInner, generation);
    inner.setOverrideKey("InnerModifier");
    inner.push_back(modifierOperand(modifierOuter, Address()));
    // The rule writes the same kind it reads, so the existing holes must be joined in to be kept.
    inner.push_back(modifierOperand(areaInner, generation));
    inner.push_back(new slicer::UnionContourOperator<float>(0));

    std::vector<Rule> rules;
    rules.push_back(std::move(modifier));
    rules.push_back(std::move(inner));
    return ruleList(std::move(rules));
}

void SlicerDefaultSetup::setupModifier() const
{
    using namespace kinds;
    const ModifierSettings& m = mModifier;
    appendRules(mHandler->baseParameters().contourCreationRules,
                ContourRuleFactory::modifierContour(m.modifiedAreaName, Address()));

    mHandler->addOverride(slicer::SlicerParamsOverride(
        slicer::AreaEventCondition("Modifier"),
        {
            setupBindings::ruleConstant("Modifier.enabled", mSwitches.modifier),
            tarnValueHelpers::createBased("segmentParams.ew", m.widthFactor, 0.0f),
            tarnValueHelpers::createBased("segmentParams.speed", m.speedFactor, 0.0f),
            tarnValueHelpers::createBased("segmentParams.fan", m.fanFactor, 0.0f),
            setupBindings::constant("drawingGroupParams.drawOrder", slicer::DrawingOrder::Optimizable),
            setupBindings::constant("areaGenerationParams.fill.fill", m.fillType),
            setupBindings::constant("areaGenerationParams.fill.density", m.density),
            // The index the area's name has in the polygon type table when the strategy is built.
            setupBindings::ruleConstant("Modifier.modifiedArea", PolyId::typeIdx(m.modifiedAreaName)),
        }));
}

} // namespace tarn::app
