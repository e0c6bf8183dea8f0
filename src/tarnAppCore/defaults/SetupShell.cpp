// The solid skin ("Shell") near the top and bottom faces: the region inside the wall loops that
// lacks material of the source contour kind within a height above or below, and the override that
// prints it.
#include <string>

#include "slicer/contours/ConditionalContourOperator.h"
#include "slicer/contours/IterativeContourOperator.h"
#include "slicer/contours/SetOperators.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "slicer/rules/ContourAddressers.h"
#include "tarnAppCore/defaults/ContourRuleFactory.h"
#include "tarnAppCore/defaults/RuleBuilding.h"
#include "tarnAppCore/defaults/SetupBindings.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::app {

using slicer::AddressReference;
using slicer::AddressScope;
using LayerAddresser = slicer::LayerContourAddresser<float>;
using Iterative = slicer::IterativeContourOperator<float>;
using Containment = slicer::HeightRange<float>::ContainmentType;

namespace {

// Reads the shell's outer contour on the current layer.
void pushShellOutline(ContourRuleFactory::Rule& rule)
{
    using namespace ruleBuilding;
    push<LayerAddresser>(rule, PolyId("Shell", PolyId::OuterContour), standardId(), value(0.0f), AddressScope::Layer);
}

// A rule of the shell outline narrowed, one source contour after the other (nearest layer first,
// the layer's own passed over), by the solid region of the layers between bottom and top (mm from
// the layer's middle); each narrowing is a result at that height distance.
ContourRuleFactory::Rule solidRegion(ruleBuilding::Generation::AddressType target, const std::string& sourceName,
    float bottom, float top, const char* thicknessProperty, const char* thicknessPath)
{
    using namespace ruleBuilding;
    ContourRuleFactory::Rule rule = ruleFor(PolyId("Shell", PolyId::Contour), ofType(target));
    pushShellOutline(rule);
    auto* iterative = push<Iterative>(rule);
    iterative->rangeAddresser = slicer::RangeValueContourAddresser<float>(sourceName, standardId(), ofType(Generation::Max));
    iterative->rangeAddresser.addressReference = AddressReference::Middle;
    iterative->rangeAddresser.scope = AddressScope::Sequence;
    iterative->rangeAddresser.containment = Containment::Partial;
    // A layer that keeps the parts of its section apart is met as its whole section.
    iterative->rangeAddresser.preferInnerRole = true;
    iterative->rangeAddresser.bottomAddress = bottom;
    iterative->rangeAddresser.topAddress = top;
    iterative->firstOperandRole = Iterative::Ignore;
    iterative->usedOperands = 1;
    iterative->iterativeOperation.push_back(nullptr); // the slot first: a failing append leaves nothing behind
    iterative->iterativeOperation.back() = new slicer::IntersectContourOperator<float>(2);
    rule.addProperty(thicknessProperty, thicknessPath);
    rule.addProperty("Shell.sourceContourId", "rangeAddresser.polyId.type_idx");
    return rule;
}

} // namespace

ContourRuleFactory::Rules ContourRuleFactory::shellContour(float topThickness, float bottomThickness,
                                                           const std::string& sourceName)
{
    using namespace ruleBuilding;
    Rule above = solidRegion(Generation::Max, sourceName, 0.0f, topThickness, "Shell.topThickness",
                             "rangeAddresser.topAddress");
    Rule below = solidRegion(Generation::Min, sourceName, bottomThickness, 0.0f, "Shell.bottomThickness",
                             "rangeAddresser.bottomAddress");

    Rule outline = ruleFor(PolyId("Shell", PolyId::Contour), value(0.0f));
    pushShellOutline(outline);

    // The innermost loop's inside, minus the bridge area's outer contour where the layer has one.
    Rule outer(PolyId("Shell", PolyId::OuterContour));
    push<LayerAddresser>(outer, "Loop", standardId(), ofType(Generation::Max));
    auto* bridges = push<slicer::ConditionalContourOperator<float>>(outer);
    bridges->addresser.reset(
        new LayerAddresser(PolyId("Bridge", PolyId::OuterContour), standardId(), value(0.0f), AddressScope::Layer));
    bridges->guardedOperator.reset(new slicer::SubtractContourOperator<float>());

    // The skin is the loop interior minus bridges minus the infill outline.
    Rule inner = innerContour("Shell", "Infill", Generation::Max);
    return listOf(std::move(above), std::move(below), std::move(outline), std::move(outer), std::move(inner));
}

void SlicerDefaultSetup::setupShell() const
{
    using namespace setupBindings;
    using namespace tarnValueHelpers;
    using namespace ruleBuilding;
    const ShellSettings& s = mShell;

    appendAll(rules(), ContourRuleFactory::shellContour(s.topThickness, s.bottomThickness, s.sourceName));

    DynamicArray<TarnBinding> bindings;
    bindings.push_back(createBased("segmentParams.ew", s.ew, 0.0f));
    bindings.push_back(createBased("segmentParams.speed", s.speed, 0.0f));
    bindings.push_back(createBased("segmentParams.fan", s.fan, 0.0f));
    bindings.push_back(constant("drawingGroupParams.drawOrder", slicer::DrawingOrder::Optimizable));
    bindings.push_back(constant("areaGenerationParams.fill.fill", s.fill));
    bindings.push_back(constant("areaGenerationParams.fill.density", s.density));
    bindings.push_back(constant("areaGenerationParams.fill.contourConnect", false));
    bindings.push_back(ruleConstant("Shell.topThickness", s.topThickness));
    bindings.push_back(ruleConstant("Shell.bottomThickness", s.bottomThickness));
    // The index the source name has in the polygon type table now (entered if missing).
    bindings.push_back(ruleConstant("Shell.sourceContourId", PolyId::typeIdx(s.sourceName)));
    mHandler->addOverride(slicer::SlicerParamsOverride(slicer::AreaEventCondition("Shell"), bindings));
}

} // namespace tarn::app
