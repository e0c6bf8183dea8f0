/*
 * Lays a brim ring around an object while keeping clear of its own outline and of its neighbours.
 * Two rules start from the same own outlines: one builds the area to stay out of, the other grows
 * the outlines and subtracts that area. Both enter the base parameters switched off; one override
 * then sets their switch at height 0, and another sets width, speed, fill and distances. Offsets
 * are signed, and negative values go outward.
 */
#include "slicer/contours/ArrangingOperators.h"
#include "slicer/contours/BreakContourOperator.h"
#include "slicer/contours/ConditionalContourOperator.h"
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

using Single = slicer::SingleValueContourAddresser<float>;


// A brim rule with its enable property, reading the outlines printed with the brim object's own
// strategy and object index (model walls, support perimeters, pillars, ooze shield).
kinds::Rule brimOwnOutlinesRule(const slicer::PolyId& target)
{
    using namespace kinds;
    Rule rule = ruleBuilding::ruleFor(target, Address());
    rule.needsFirstArea = false;
    // Replaces the target sequence the rule constructor gives, which stands for ordinary model
    // objects.
    rule.targetSequece = roleId("Brim");
    rule.addEnableProperty("Brim");
    const auto own = [](const std::string& kind, const std::string& role, slicer::AddressScope scope) {
        return new Single(PolyId(kind, PolyId::Contour),
                          idFor(AddresserId::Exactly, AddresserId::Exactly, AddresserId::Exactly, role), lowest, scope);
    };
    // These four lookups, the break and the union take positions 0 to 5 in both brim rules. The
    // property positions in brimContour build on that, so an operator added here shifts them.
    rule.push_back(own("Perimeter", "Contour", slicer::AddressScope::Object));
    rule.push_back(own("SupportPerimeter", "Support", slicer::AddressScope::Group));
    rule.push_back(own("Pillar", "Pillar", slicer::AddressScope::Group));
    rule.push_back(own("Ooze", "Ooze", slicer::AddressScope::Group));
    // With none of the four outlines present the rule ends here, so neighbours alone never produce
    // an area.
    rule.push_back(new slicer::BreakContourOperator<float>(slicer::BreakContourOperator<float>::Empty));
    rule.push_back(new slicer::UnionContourOperator<float>(0));
    return rule;
}

// What other sequences occupy, as found at the bottom of the layer.
Single* brimNeighbour(const slicer::PolyId& kind, slicer::AddresserId::Op strategyOp, slicer::AddresserId::Op indexOp,
    const std::string& role)
{
    using namespace kinds;
    auto* addresser = new Single(kind, idFor(strategyOp, indexOp, AddresserId::Exactly, role), lowest,
                                 slicer::AddressScope::All);
    addresser->addressReference = slicer::AddressReference::Bottom;
    addresser->containment = slicer::HeightRange<float>::BottomIncluded;
    return addresser;
}

} // namespace

// "BrimAvoid": the object's own outline grown by gap, with the earlier brims and the other
// objects' outlines grown by guard; "Brim": the own outline grown by distance, less "BrimAvoid".
// Both are off until an override sets "Brim.enabled".
ContourRuleFactory::Rules ContourRuleFactory::brimContour(float distance, float gap, float guard)
{
    using namespace kinds;
    Rule avoid = brimOwnOutlinesRule(PolyId("BrimAvoid", PolyId::Contour));
    avoid.contourHeightCalc = slicer::ThicknessCalculationMode::ExplicitSequence;
    avoid.push_back(offsetBy(gap));
    // Sets the object's own grown outline aside, so that the guard offset below acts on the
    // neighbours alone; the pop brings it back for the last union.
    avoid.push_back(new slicer::PushContourOperator<float>(1));
    // Earlier brims count here and later ones do not, so where two brims would overlap, the later
    // one gives way.
    avoid.push_back(brimNeighbour(PolyId("Brim", PolyId::OuterContour), AddresserId::BeforeOrSame,
                              AddresserId::GlobalBefore, "Brim"));
    avoid.push_back(brimNeighbour(PolyId("Perimeter", PolyId::Contour), AddresserId::Any, AddresserId::GlobalNot, "Contour"));
    avoid.push_back(brimNeighbour(PolyId("SupportPerimeter", PolyId::Contour), AddresserId::Any, AddresserId::GlobalNot,
                              "Support"));
    avoid.push_back(brimNeighbour(PolyId("Pillar", PolyId::Contour), AddresserId::Any, AddresserId::GlobalNot, "Pillar"));
    avoid.push_back(brimNeighbour(PolyId("Ooze", PolyId::Contour), AddresserId::Any, AddresserId::GlobalNot, "Ooze"));
    avoid.push_back(new slicer::UnionContourOperator<float>(0));
    avoid.push_back(offsetBy(guard));
    avoid.push_back(new slicer::PopContourOperator<float>(1));
    avoid.push_back(new slicer::UnionContourOperator<float>(0));
    // Position 6 is the gap offset, right after the shared six. Position 14 is the guard offset,
    // after the push at 7, five neighbours at 8 to 12 and the union at 13.
    avoid.addProperty("Brim.gap", 6, "ew");
    avoid.addProperty("Brim.guard", 14, "ew");

    Rule brim = brimOwnOutlinesRule(PolyId("Brim", PolyId::OuterContour));
    brim.push_back(offsetBy(distance));
    // Taking out the own outline with its gap leaves a ring: a distance of -5 and a gap of -0.1
    // give a brim from 0.1 to 5 outside the outline.
    brim.push_back(new slicer::ConditionalContourOperator<float>(
        new slicer::LayerContourAddresser<float>("BrimAvoid", roleId("Brim"), Address()),
        new slicer::SubtractContourOperator<float>()));
    brim.addProperty("Brim.distance", 6, "ew");

    avoid.enabled = false;
    brim.enabled = false;
    std::vector<Rule> rules;
    rules.push_back(std::move(avoid));
    rules.push_back(std::move(brim));
    return ruleList(std::move(rules));
}

void SlicerDefaultSetup::setupBrim() const
{
    using namespace kinds;
    const BrimSettings& b = mBrim;
    // The guard around other objects is fixed here, not a setting.
    appendRules(mHandler->baseParameters().contourCreationRules,
                ContourRuleFactory::brimContour(b.distance, b.gap, -0.5f));

    // Both rules registered the same enable property, so one binding switches them together.
    // Without the layer condition it would also hold on higher layers.
    mHandler->addOverride(slicer::SlicerParamsOverride(
        slicer::CompositeEventCondition(
            {new slicer::AreaEventCondition({"Brim", "BrimAvoid"}),
             new slicer::LayerEventCondition<float>(0.0f, slicer::HeightRange<float>::BottomIncluded)},
            slicer::CompositeEventCondition::And),
        {setupBindings::ruleConstant("Brim.enabled", mSwitches.brim)}));
    // Needs no layer condition, because it leaves the switch alone. Width and speed scale with the
    // base values, while distance and gap are bound as they are and do not follow the width.
    mHandler->addOverride(slicer::SlicerParamsOverride(
        slicer::AreaEventCondition({"Brim", "BrimAvoid"}),
        {
            setupBindings::constant("segmentParams.head", -1),
            tarnValueHelpers::createBased("segmentParams.ew", b.extrusionWidthFactor, 0.0f),
            setupBindings::constant("areaGenerationParams.fill.density", 1.0f),
            tarnValueHelpers::createBased("segmentParams.speed", b.speedFactor, 0.0f),
            setupBindings::constant("pathParams.drawOrder", slicer::DrawingOrder::FixedReverted),
            setupBindings::constant("areaGenerationParams.fill.fill", slicer::FillType::InnerConcentric),
            setupBindings::ruleConstant("Brim.distance", b.distance),
            setupBindings::ruleConstant("Brim.gap", b.gap),
        }));
}

} // namespace tarn::app
