/*
 * Holds the out-of-line helpers with which strategy overrides are assembled: conditions that
 * decide where an override holds, processor lists that it binds whole, and bindings that then
 * adjust single fields of those processors. The append functions only add at the end of what the
 * caller passes in, so the caller's call order is the order of the result.
 */
#include "tarnAppCore/defaults/StrategyBindings.h"

#include <memory>

namespace tarn::app::strategyBindings {

namespace {

// The class name in brackets addresses a processor inside the list, so the override's processor
// list should contain one of that class, as the vase walls do by binding the list first.
const std::string strategyEntryPrefix = "areaGenerationParams.processors[EntryAreaProcessor].";
const std::string strategyLeadPrefix = "areaGenerationParams.processors[LeadInOutAreaProcessor].";

} // namespace

// The pointers must not be null, since each is dereferenced here. They may point to the caller's
// locals, because the composite keeps copies.
slicer::CompositeEventCondition allOf(std::initializer_list<const slicer::EventCondition*> conditions)
{
    slicer::CompositeEventCondition composite;
    composite.setLogicalOperator(slicer::CompositeEventCondition::And);
    for (const slicer::EventCondition* condition : conditions)
        composite.add(*condition);
    return composite;
}

slicer::LayerEventCondition<float> firstLayer()
{
    // A layer from 0 to 0.2 mm matches; the next one, starting at 0.2, does not.
    return {0.0f, slicer::HeightRange<float>::BottomIncluded};
}

void appendProcessor(Processors& processors, const slicer::AreaProcessor<float>& processor)
{
    // The unique_ptr frees the clone if push_back throws. Releasing it earlier would leak in that
    // case, and not releasing it would delete an object the list still holds.
    std::unique_ptr<slicer::AreaProcessor<float>> copy(processor.clone());
    processors.items.push_back(copy.get());
    copy.release(); // the list owns it now
}

slicer::CutAreaProcessor<float> skirtCut(float backCutPosition)
{
    slicer::CutAreaProcessor<float> cut;
    cut.timing = slicer::AreaProcessor<float>::ProcessorTiming::BeforePathFinding;
    cut.frontCutPosition = 0.0f;
    cut.backCutPosition = backCutPosition;
    cut.areaTypeScope = true;
    // The act pair starts equal to the configured pair: for 20, both run from 0 to 20.
    cut.actFrontCutPosition = 0.0f;
    cut.actBackCutPosition = backCutPosition;
    return cut;
}

// Values are read from the processor now and bound as constants, so later changes to it have no
// effect on these bindings. Fields without a binding here, such as blockAngle and offset, keep
// what the processor in the list carries.
void appendEntryBindings(BindingList& bindings, const slicer::EntryAreaProcessor<float>& entry, const EntryTail& tail)
{
    auto& items = bindings.items;
    items.push_back(constant(strategyEntryPrefix + "destAngle", entry.destAngle));
    items.push_back(constant(strategyEntryPrefix + "destAngleWeight", entry.destAngleWeight));
    items.push_back(constant(strategyEntryPrefix + "blockAngleWeight", entry.blockAngleWeight));
    items.push_back(constant(strategyEntryPrefix + "facingDir", entry.facingDir));
    items.push_back(constant(strategyEntryPrefix + "facingWeight", entry.facingWeight));
    items.push_back(constant(strategyEntryPrefix + "extremaDir", entry.extremaDir));
    items.push_back(constant(strategyEntryPrefix + "extremaWeight", entry.extremaWeight));
    items.push_back(constant(strategyEntryPrefix + "seedPos", tail.seedPos));
    items.push_back(constant(strategyEntryPrefix + "seedWeight", tail.seedWeight));
    items.push_back(constant(strategyEntryPrefix + "prevDistance", tail.prevDistance));
    items.push_back(constant(strategyEntryPrefix + "prevWeight", tail.prevWeight));
    items.push_back(constant(strategyEntryPrefix + "randomWeight", tail.randomWeight));
}

void appendLeadInOutBindings(BindingList& bindings, const LeadInOutSettings& settings, LeadOut leadOut)
{
    auto& items = bindings.items;
    items.push_back(constant(strategyLeadPrefix + "leadInAngle", settings.leadInAngle));
    items.push_back(constant(strategyLeadPrefix + "leadOutAngle", settings.leadOutAngle));
    // Lengths and widths follow the actual extrusion width: a factor of 5 at a width of 0.4 gives
    // 2.0.
    items.push_back(fromActual(strategyLeadPrefix + "leadInLength", ewPath, settings.leadInLength));
    // Zero has to be bound explicitly: the setup's prototype processor carries a leadOutLength of
    // 1 and a wipeLength of 2, which would stay in force if the binding were simply left out.
    if (leadOut == LeadOut::Scaled)
        items.push_back(fromActual(strategyLeadPrefix + "leadOutLength", ewPath, settings.leadOutLength));
    else
        items.push_back(constant(strategyLeadPrefix + "leadOutLength", 0.0f));
    items.push_back(fromActual(strategyLeadPrefix + "leadInParameters.ew", ewPath, settings.leadInEw));
    items.push_back(fromActual(strategyLeadPrefix + "leadOutParameters.ew", ewPath, settings.leadOutEw));
    items.push_back(fromActual(strategyLeadPrefix + "wipeParameters.ew", ewPath, settings.wipeEw));
    if (leadOut == LeadOut::Scaled)
        items.push_back(fromActual(strategyLeadPrefix + "wipeLength", ewPath, settings.wipeLength));
    else
        items.push_back(constant(strategyLeadPrefix + "wipeLength", 0.0f));
    // Bound with or without the lead-out, so the gap scales with the width in both cases.
    items.push_back(fromActual(strategyLeadPrefix + "gapDistance", ewPath, settings.gapDistance));
}

} // namespace tarn::app::strategyBindings
