// The inner wall loops ("Loop") inside the outer wall, and the override that prints them with a gap
// at their seams.
#include <string>

#include "reflection/TypeKeyedList.h"
#include "slicer/areas/GapAreaProcessor.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "slicer/rules/ContourAddressers.h"
#include "tarnAppCore/defaults/ContourRuleFactory.h"
#include "tarnAppCore/defaults/RuleBuilding.h"
#include "tarnAppCore/defaults/SetupBindings.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::app {

ContourRuleFactory::Rule ContourRuleFactory::loopContour(float offset, float ew, float minEw, int ewSteps,
                                                         int loopCount)
{
    using namespace ruleBuilding;
    // Inside the innermost wall loop; nothing on a layer without walls (the rule needs a first area).
    Rule rule("Loop");
    push<slicer::LayerContourAddresser<float>>(rule, "Perimeter", standardId(), ofType(Generation::Max));
    pushLoopOffsets(rule, "Loop", offset, ew, minEw, ewSteps, loopCount);
    return rule;
}

void SlicerDefaultSetup::setupLoops() const
{
    using namespace setupBindings;
    using namespace tarnValueHelpers;
    using namespace ruleBuilding;
    const LoopSettings& s = mLoops;
    const float ew0 = mParameters->segmentParams.ew;

    setOf(rules()).push_back(ContourRuleFactory::loopContour(s.offset, s.ew * ew0, ew0 * s.minEw, s.ewSteps, s.loopCount));

    using Gap = slicer::GapAreaProcessor<float>;
    TypeKeyedList<slicer::AreaProcessor<float>> processors;
    processors.items.push_back(nullptr); // the slot first: a failing append leaves nothing behind
    auto* gap = new Gap();
    processors.items.back() = gap;
    gap->timing = slicer::AreaProcessor<float>::ProcessorTiming::AfterPathFinding;
    gap->gapDistance = 0.2f;
    gap->gapPosition = Gap::GapPosition::Backward;
    gap->onlyClosed = true;

    DynamicArray<TarnBinding> bindings;
    bindings.push_back(createBased("segmentParams.speed", s.speed, 0.0f));
    bindings.push_back(createBased("segmentParams.fan", s.fan, 0.0f));
    bindings.push_back(createBased("segmentParams.ew", s.ew, 0.0f));
    bindings.push_back(createBased("areaGenerationParams.fill.density", s.density, 0.0f));
    // Loops are drawn in the order the walls are.
    bindings.push_back(constant("areaParameters.drawOrder", mPerimeter.drawOrder));
    bindings.push_back(constant("pathParams.drawOrder", slicer::DrawingOrder::Circulatable));
    bindings.push_back(constant("islandParameters.warmupProvider", false));
    bindings.push_back(constant("areaGenerationParams.processors", processors));
    bindings.push_back(computed("areaGenerationParams.processors[GapAreaProcessor].gapDistance",
                                getActValue("segmentParams.ew", s.gapDistance, 0.0f)));
    bindings.push_back(ruleConstant("Loop.offset", s.offset));
    bindings.push_back(ruleConstant("Loop.loopCount", s.loopCount));
    bindings.push_back(ruleComputed("Loop.minEw", getActHeadValue("extruder.nozzleDiameter", s.minEw, 0.0f)));
    mHandler->addOverride(slicer::SlicerParamsOverride(slicer::AreaEventCondition("Loop"), bindings));
}

} // namespace tarn::app
