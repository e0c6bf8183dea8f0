// The infill area: the region with solid shell material above and below, without the contraction
// area, and the override that fills it.
#include <memory>
#include <string>

#include "slicer/contours/SetOperators.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "slicer/rules/ContourAddressers.h"
#include "tarnAppCore/defaults/ContourRuleFactory.h"
#include "tarnAppCore/defaults/RuleBuilding.h"
#include "tarnAppCore/defaults/SetupBindings.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::app {

using LayerAddresser = slicer::LayerContourAddresser<float>;

ContourRuleFactory::Rules ContourRuleFactory::infillContour()
{
    using namespace ruleBuilding;
    // Where both the highest and the lowest shell generation reach: material above and below.
    Rule outline("Infill");
    push<LayerAddresser>(outline, "Shell", standardId(), ofType(Generation::Max));
    push<LayerAddresser>(outline, "Shell", standardId(), ofType(Generation::Min));
    push<slicer::IntersectContourOperator<float>>(outline, 2);

    Rule outer = outerContour("Infill", "Infill", Generation::Max);

    // The contraction area's outer contour at the layer's middle is cut out of the infill.
    auto contraction = std::make_unique<slicer::SingleValueContourAddresser<float>>(
        PolyId("Contraction", PolyId::OuterContour), standardId(), value(0.0f));
    contraction->addressReference = slicer::AddressReference::Middle;
    contraction->scope = slicer::AddressScope::Sequence;
    contraction->interLayer = true;
    Rule inner = innerContour("Infill", contraction.release());

    return listOf(std::move(outline), std::move(outer), std::move(inner));
}

void SlicerDefaultSetup::setupInfill() const
{
    using namespace setupBindings;
    using namespace ruleBuilding;
    const InfillSettings& s = mInfill;

    appendAll(rules(), ContourRuleFactory::infillContour());

    DynamicArray<TarnBinding> bindings;
    bindings.push_back(tarnValueHelpers::createBased("segmentParams.ew", s.ew, 0.0f));
    bindings.push_back(tarnValueHelpers::createBased("segmentParams.speed", s.speed, 0.0f));
    bindings.push_back(tarnValueHelpers::createBased("segmentParams.fan", s.fan, 0.0f));
    // Of the drawing groups, not of the areas.
    bindings.push_back(constant("drawingGroupParams.drawOrder", slicer::DrawingOrder::Optimizable));
    bindings.push_back(constant("areaGenerationParams.fill.fill", s.fill));
    bindings.push_back(constant("areaGenerationParams.fill.density", s.density));
    bindings.push_back(constant("areaGenerationParams.fill.subdivisionLevel", s.subdivisionLevel));
    mHandler->addOverride(slicer::SlicerParamsOverride(slicer::AreaEventCondition("Infill"), bindings));
}

} // namespace tarn::app
