// The rules that several contour kinds share: the final outline of a layer and the outer and inner
// contours of an area.
#include "tarnAppCore/defaults/ContourRuleFactory.h"

#include <memory>
#include <utility>

#include "slicer/contours/SetOperators.h"
#include "slicer/rules/ContourAddressers.h"
#include "tarnAppCore/defaults/RuleBuilding.h"

namespace tarn::app {

using slicer::ContourAddresser;
using slicer::LayerContourAddresser;

namespace {

// The rule of the area's outline of that role, read by the addresser alone.
ContourRuleFactory::Rule outlineRule(
    const std::string& name, slicer::PolyId::Role role, ContourAddresser<float>* addresser)
{
    using namespace ruleBuilding;
    std::unique_ptr<ContourAddresser<float>> owned(addresser);
    Rule rule(PolyId(name, role));
    rule.push_back(owned.get());
    owned.release();
    return rule;
}

ContourAddresser<float>* sourceAddresser(const std::string& source, ContourRuleFactory::AddressType type)
{
    using namespace ruleBuilding;
    return new LayerContourAddresser<float>(source, standardId(), ofType(type));
}

} // namespace

ContourRuleFactory::Rule ContourRuleFactory::finalContour(slicer::ContourSummaryOperation operation)
{
    using namespace ruleBuilding;
    // The union (or intersection) of the three outlines the face slicer stores; a layer may have
    // none of some of them, so the rule must not stop when the first finds nothing.
    Rule rule(PolyId("Final", PolyId::Contour));
    rule.needsFirstArea = false;
    for (const char* outline : {"Top", "Middle", "Bottom"})
        push<LayerContourAddresser<float>>(rule, outline, standardId(), value(0.0f));
    push<slicer::SummaryContourOperator<float>>(rule, operation, 0);
    rule.addProperty("Perimeter.summary", "operation");
    return rule;
}

ContourRuleFactory::Rule ContourRuleFactory::outerContour(const std::string& name, const std::string& source,
                                                          AddressType type)
{
    return outerContour(name, sourceAddresser(source, type));
}

ContourRuleFactory::Rule ContourRuleFactory::outerContour(const std::string& name, ContourAddresser<float>* addresser)
{
    using namespace ruleBuilding;
    return outlineRule(name, PolyId::OuterContour, addresser);
}

ContourRuleFactory::Rule ContourRuleFactory::innerContour(const std::string& name, const std::string& source,
                                                          AddressType type)
{
    return innerContour(name, sourceAddresser(source, type));
}

ContourRuleFactory::Rule ContourRuleFactory::innerContour(const std::string& name, ContourAddresser<float>* addresser)
{
    using namespace ruleBuilding;
    return outlineRule(name, PolyId::InnerContour, addresser);
}

ContourRuleFactory::Rules ContourRuleFactory::area(const std::string& name, const std::string& outerSource,
                                                   AddressType outerType, const std::string& innerSource,
                                                   AddressType innerType)
{
    using namespace ruleBuilding;
    // Built one after the other: names new to the polygon type table enter it in a fixed order.
    Rule outer = outerContour(name, outerSource, outerType);
    if (innerSource.empty())
        return listOf(std::move(outer));
    Rule inner = innerContour(name, innerSource, innerType);
    return listOf(std::move(outer), std::move(inner));
}

} // namespace tarn::app
