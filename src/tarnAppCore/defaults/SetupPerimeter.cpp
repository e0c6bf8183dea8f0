// The outer wall: the final outline of each layer, the wall loops ("Perimeter") laid inside what
// earlier objects do not already cover, the guard band around the walls ("Avoid"), and the override
// that prints the wall with its seam and lead-in/lead-out processors.
#include <memory>
#include <string>

#include "reflection/TypeKeyedList.h"
#include "slicer/contours/ArrangingOperators.h"
#include "slicer/contours/OffsetContourOperator.h"
#include "slicer/contours/SetOperators.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "slicer/rules/ContourAddressers.h"
#include "tarnAppCore/defaults/ContourRuleFactory.h"
#include "tarnAppCore/defaults/RuleBuilding.h"
#include "tarnAppCore/defaults/SetupBindings.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::app {

using slicer::AddresserId;
using slicer::AddressReference;
using slicer::AddressScope;
using Offset = slicer::OffsetContourOperator<float>;
using RangeAddresser = slicer::RangeValueContourAddresser<float>;
using Containment = slicer::HeightRange<float>::ContainmentType;

namespace {

// Makes the addresser read every object's layers that overlap the current layer's height range.
void readOverlappingLayers(RangeAddresser* addresser)
{
    addresser->addressReference = AddressReference::Layer;
    addresser->scope = AddressScope::All;
    addresser->containment = Containment::Partial;
    addresser->bottomAddress = 0.0f;
    addresser->topAddress = 0.0f;
}

} // namespace

ContourRuleFactory::Rule ContourRuleFactory::perimeterContour(float offset, float ew, float minEw, int ewSteps,
                                                              int loopCount)
{
    using namespace ruleBuilding;
    // The object's own outline minus the outlines of the objects before it (earlier strategies, and
    // earlier objects of its own strategy) in the layers overlapping this one. The first object
    // finds none; the union of no operand leaves one empty operand, so the subtraction keeps the
    // whole outline, and the rule must not stop on an empty first operand.
    Rule rule("Perimeter");
    rule.needsFirstArea = false;
    AddresserId earlier;
    earlier.strategyOp = AddresserId::BeforeOrSame;
    earlier.indexOp = AddresserId::GlobalBefore;
    earlier.roleOp = AddresserId::Exactly;
    readOverlappingLayers(push<RangeAddresser>(rule, "Final", earlier, value(0.0f)));
    push<slicer::UnionContourOperator<float>>(rule, 0);
    push<slicer::PushContourOperator<float>>(rule, 1);
    push<slicer::LayerContourAddresser<float>>(rule, "Final", standardId(), value(0.0f));
    push<slicer::PopContourOperator<float>>(rule, 1);
    push<slicer::SubtractContourOperator<float>>(rule);
    pushLoopOffsets(rule, "Perimeter", offset, ew, minEw, ewSteps, loopCount);
    return rule;
}

ContourRuleFactory::Rule ContourRuleFactory::wholeSectionInterior(float offset, float ew, int loopCount)
{
    using namespace kinds;
    using namespace ruleBuilding;
    // A layer whose outline keeps the parts of its section apart (a flat top in its middle plane)
    // holds, beside the parts, its whole section under the middle cut's inner role; elsewhere the
    // rule finds nothing and makes nothing. Its result is the inside of the walls that the whole
    // section would have had (the walls' shift and loops, without their widths' limits), which
    // holds the walls' inside of the parts: the material that the skin of the layers around meets
    // there, the walls between the parts included.
    Rule rule = ruleFor(PolyId("Perimeter", PolyId::InnerContour), value(0.0f));
    rule.needsFirstArea = true;
    push<slicer::LayerContourAddresser<float>>(rule, PolyId("Middle", PolyId::InnerContour), standardId(), value(0.0f),
                                               AddressScope::Layer);
    push<Offset>(rule, offset, false, "", 1, 0, 0.0f, 1.0f);
    rule.addProperty("Perimeter.offset", "ew");
    push<Offset>(rule, ew, false, "", loopCount, 0, 0.0f, 1.0f);
    rule.addProperty("Perimeter.ew", "ew");
    rule.addProperty("Perimeter.loopCount", "loopCount");
    return rule;
}

ContourRuleFactory::Rules ContourRuleFactory::avoidContour(float outerOffset, float innerOffset)
{
    using namespace ruleBuilding;
    // The band between the wall's outline grown by outerOffset and its innermost loop shrunk by
    // innerOffset (negative offsets grow).
    Rule inner = ruleFor("Avoid", fromFloat(innerOffset));
    push<slicer::LayerContourAddresser<float>>(inner, "Perimeter", standardId(), ofType(Generation::Max));
    push<slicer::UnionContourOperator<float>>(inner, 0);
    push<Offset>(inner, innerOffset, false, "", 1, 0, 0.0f, 1.0f);
    inner.addProperty("Perimeter.guardInnerOffset", "ew");

    Rule outer = ruleFor("Avoid", fromFloat(outerOffset));
    readOverlappingLayers(push<RangeAddresser>(outer, "Perimeter", standardId(), ofType(Generation::Min)));
    push<slicer::UnionContourOperator<float>>(outer, 0);
    push<Offset>(outer, outerOffset, false, "", 1, 0, 0.0f, 1.0f);
    outer.addProperty("Perimeter.guardOuterOffset", "ew");

    Rules band = area("Avoid", "Avoid", Generation::Min, "Avoid", Generation::Max);
    Rules rules = listOf(std::move(inner), std::move(outer));
    appendAll(rules, band);
    setOf(rules).updatePropertyCache();
    return rules;
}

void SlicerDefaultSetup::setupPerimeter() const
{
    using namespace setupBindings;
    using namespace tarnValueHelpers;
    using namespace ruleBuilding;
    const PerimeterSettings& s = mPerimeter;
    const float ew0 = mParameters->segmentParams.ew;

    Rules& target = rules();
    setOf(target).push_back(ContourRuleFactory::finalContour(s.summary));
    setOf(target).push_back(ContourRuleFactory::perimeterContour(s.offset, s.ew * ew0, ew0 * s.minEw, s.ewSteps, s.loopCount));
    appendAll(target, ContourRuleFactory::avoidContour(s.guardOuterOffset * ew0, ew0 * s.guardInnerOffset));

    // Copies of the prototypes, owned by the list (a slot is made first, so that a failing append
    // leaves no copy behind).
    TypeKeyedList<slicer::AreaProcessor<float>> processors;
    processors.items.push_back(nullptr);
    processors.items.back() = new slicer::EntryAreaProcessor<float>(mEntryProcessor);
    processors.items.push_back(nullptr);
    processors.items.back() = new slicer::LeadInOutAreaProcessor<float>(mLeadInOutProcessor);

    const std::string entry = "areaGenerationParams.processors[EntryAreaProcessor].";
    const std::string lead = "areaGenerationParams.processors[LeadInOutAreaProcessor].";
    const slicer::EntryAreaProcessor<float>& e = mEntryProcessor;
    const LeadInOutSettings& l = mLeadInOut;
    const auto actualEw = [](float factor) { return getActValue("segmentParams.ew", factor, 0.0f); };

    DynamicArray<TarnBinding> bindings;
    bindings.push_back(createBased("segmentParams.speed", s.speed, 0.0f));
    bindings.push_back(createBased("segmentParams.fan", s.fan, 0.0f));
    bindings.push_back(constant("areaParameters.drawOrder", s.drawOrder));
    bindings.push_back(createBased("segmentParams.ew", s.ew, 0.0f));
    bindings.push_back(constant("areaGenerationParams.fill.density", s.density));
    bindings.push_back(constant("islandParameters.warmupLength", s.warmupLength));
    bindings.push_back(constant("islandParameters.warmupProvider", false));
    bindings.push_back(constant("areaGenerationParams.processors", processors));
    bindings.push_back(constant(entry + "destAngle", e.destAngle));
    bindings.push_back(constant(entry + "destAngleWeight", e.destAngleWeight));
    bindings.push_back(constant(entry + "blockAngle", e.blockAngle));
    bindings.push_back(constant(entry + "blockAngleWeight", e.blockAngleWeight));
    bindings.push_back(constant(entry + "facingDir", e.facingDir));
    bindings.push_back(constant(entry + "facingWeight", e.facingWeight));
    bindings.push_back(constant(entry + "extremaDir", e.extremaDir));
    bindings.push_back(constant(entry + "extremaWeight", e.extremaWeight));
    bindings.push_back(constant(entry + "seedPos", e.seedPos));
    bindings.push_back(constant(entry + "seedWeight", e.seedWeight));
    bindings.push_back(constant(entry + "prevDistance", e.prevDistance));
    bindings.push_back(constant(entry + "prevWeight", e.prevWeight));
    bindings.push_back(constant(entry + "randomWeight", e.randomWeight));
    bindings.push_back(constant(entry + "offset", e.offset));
    bindings.push_back(constant(lead + "leadInAngle", l.leadInAngle));
    bindings.push_back(constant(lead + "leadOutAngle", l.leadOutAngle));
    bindings.push_back(computed(lead + "leadInLength", actualEw(l.leadInLength)));
    bindings.push_back(computed(lead + "leadOutLength", actualEw(l.leadOutLength)));
    bindings.push_back(computed(lead + "leadInParameters.ew", actualEw(l.leadInEw)));
    bindings.push_back(computed(lead + "leadOutParameters.ew", actualEw(l.leadOutEw)));
    bindings.push_back(computed(lead + "wipeParameters.ew", actualEw(l.wipeEw)));
    bindings.push_back(computed(lead + "wipeLength", actualEw(l.wipeLength)));
    bindings.push_back(computed(lead + "gapDistance", actualEw(l.gapDistance)));
    bindings.push_back(ruleConstant("Perimeter.summary", s.summary));
    bindings.push_back(ruleConstant("Perimeter.offset", s.offset));
    bindings.push_back(ruleComputed("Perimeter.minEw", getActHeadValue("extruder.nozzleDiameter", s.minEw, 0.0f)));
    bindings.push_back(ruleConstant("Perimeter.loopCount", s.loopCount));
    bindings.push_back(ruleComputed("Perimeter.guardOuterOffset", getBaseValue("segmentParams.ew", s.guardOuterOffset, 0.0f)));
    bindings.push_back(ruleComputed("Perimeter.guardInnerOffset", getBaseValue("segmentParams.ew", s.guardInnerOffset, 0.0f)));
    mHandler->addOverride(slicer::SlicerParamsOverride(slicer::AreaEventCondition("Perimeter"), bindings));
}

void SlicerDefaultSetup::setupWholeSectionInterior() const
{
    const PerimeterSettings& s = mPerimeter;
    ruleBuilding::setOf(rules()).push_back(
        ContourRuleFactory::wholeSectionInterior(s.offset, s.ew * mParameters->segmentParams.ew, s.loopCount));
}

} // namespace tarn::app
