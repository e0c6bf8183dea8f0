#include <utility>
#include <vector>

#include "slicer/contours/ArrangingOperators.h"
#include "slicer/contours/ConditionalContourOperator.h"
#include "slicer/contours/IterativeContourOperator.h"
#include "slicer/contours/OffsetContourOperator.h"
#include "slicer/contours/SetOperators.h"
#include "slicer/rules/ContourAddressers.h"
#include "tarnAppCore/defaults/ContourKindBuilding.h"
#include "tarnAppCore/defaults/RuleBuilding.h"

// The two support rule sets. Both read and write only the layer sequences of objects of role
// "Support" (the support id), except where they keep clear of the model's guard contours.
namespace tarn::app {

namespace {

using LayerAddresser = slicer::LayerContourAddresser<float>;
using Iterative = slicer::IterativeContourOperator<float>;


slicer::AddresserId supportId()
{
    using namespace kinds;
    return roleId("Support");
}

LayerAddresser* supportAddresser(const std::string& kind, const kinds::Address& generation = kinds::Address())
{
    return new LayerAddresser(kind, supportId(), generation);
}

slicer::OffsetContourOperator<float>* supportLoops(float loopEw, int loopCount)
{
    return new slicer::OffsetContourOperator<float>(loopEw, true, "SupportPerimeter", loopCount, 0, 0.0f, 1.0f);
}

// The intersection of the support outlines ("SupportPerimeter" at its highest generation) of the
// layers overlapping the band [bottom, top] around the layer's middle, nearest first: the part of
// the outline that is support throughout the band. Each partial intersection is kept as a
// generation at its height offset.
Iterative* interfaceBand(float bottom, float top)
{
    using namespace kinds;
    auto* band = new Iterative();
    band->rangeAddresser = slicer::RangeValueContourAddresser<float>("SupportPerimeter", supportId(), highest);
    band->rangeAddresser.addressReference = slicer::AddressReference::Middle;
    band->rangeAddresser.scope = slicer::AddressScope::Sequence;
    band->rangeAddresser.containment = slicer::HeightRange<float>::Partial;
    band->rangeAddresser.bottomAddress = bottom;
    band->rangeAddresser.topAddress = top;
    band->iterativeOperation.push_back(new slicer::IntersectContourOperator<float>(2));
    band->firstOperandRole = Iterative::Operand;
    band->usedOperands = 0;
    return band;
}

// "SupportInterface" at generation 0: the support outline inside the loops.
kinds::Rule interfaceOutline(slicer::PolyId::Role role)
{
    using namespace kinds;
    Rule rule = ruleBuilding::ruleFor(PolyId("SupportInterface", role), Address());
    rule.push_back(supportAddresser("SupportPerimeter", highest));
    return rule;
}

// The core, support on every layer of both bands, as the inner contour of "SupportInterface".
kinds::Rule interfaceCore()
{
    using namespace kinds;
    Rule rule = ruleBuilding::ruleFor(PolyId("SupportInterface", PolyId::InnerContour), Address());
    rule.push_back(supportAddresser("SupportInterface", highest));
    rule.push_back(supportAddresser("SupportInterface", lowest));
    rule.push_back(new slicer::IntersectContourOperator<float>(2));
    return rule;
}

// The core again, as the outline of the sparse support body.
kinds::Rule sparseBody()
{
    using namespace kinds;
    Rule rule = ruleBuilding::ruleFor(PolyId("Support", PolyId::OuterContour), Address());
    rule.push_back(new LayerAddresser(PolyId("SupportInterface", PolyId::InnerContour), supportId(), highest,
                                      slicer::AddressScope::Layer));
    return rule;
}

// Every rule makes its contours in support sequences only.
kinds::Rules supportList(std::vector<kinds::Rule> rules)
{
    using namespace kinds;
    for (Rule& rule : rules)
        rule.targetSequece = supportId();
    return ruleList(std::move(rules));
}

} // namespace

ContourRuleFactory::Rules ContourRuleFactory::simpleSupportContour(float loopEw, int loopCount, float topGap,
                                                                   float bottomGap, float interfaceTop,
                                                                   float interfaceBottom, const std::string& guardArea)
{
    using namespace kinds;
    std::vector<Rule> rules;

    Rule outline = ruleBuilding::ruleFor(PolyId("SupportFinal", PolyId::Contour), Address());
    outline.push_back(supportAddresser("Middle"));
    outline.addEnableProperty("Support");
    rules.push_back(std::move(outline));

    Rule perimeter = ruleBuilding::ruleFor(PolyId("SupportPerimeter", PolyId::Contour), Address());
    // Read and dropped: the rule depends on the outline and stops on layers without one.
    perimeter.push_back(supportAddresser("SupportFinal"));
    perimeter.push_back(new slicer::DropContourOperator<float>(0));
    // The model's guard contours of every object on the layers overlapping the gap band. When there
    // are none, the union leaves one empty operand and the outline below is kept whole.
    auto* guard = new slicer::RangeValueContourAddresser<float>(guardArea, AddresserId(), lowest);
    guard->addressReference = slicer::AddressReference::Layer;
    guard->scope = slicer::AddressScope::All;
    guard->containment = slicer::HeightRange<float>::Partial;
    guard->bottomAddress = bottomGap;
    guard->topAddress = topGap;
    perimeter.push_back(guard);
    perimeter.push_back(new slicer::UnionContourOperator<float>(0));
    perimeter.push_back(new slicer::PushContourOperator<float>(1));
    perimeter.push_back(supportAddresser("SupportFinal"));
    perimeter.push_back(new slicer::PopContourOperator<float>(1));
    perimeter.push_back(new slicer::SubtractContourOperator<float>());
    perimeter.push_back(supportLoops(loopEw, loopCount));
    perimeter.addProperty("Support.guardArea", 2, "polyId.type_idx");
    perimeter.addProperty("Support.bottomGap", 2, "bottomAddress");
    perimeter.addProperty("Support.topGap", 2, "topAddress");
    perimeter.addProperty("Support.loopEw", 8, "ew");
    perimeter.addProperty("Support.loopCount", 8, "loopCount");
    rules.push_back(std::move(perimeter));

    Rule top = ruleBuilding::ruleFor(PolyId("SupportInterface", PolyId::Contour), highest);
    top.push_back(supportAddresser("SupportFinal", highest));
    top.push_back(new slicer::DropContourOperator<float>(0));
    top.push_back(interfaceBand(0.0f, interfaceTop));
    top.addProperty("Support.interFaceTop", 2, "rangeAddresser.topAddress");
    rules.push_back(std::move(top));

    Rule bottom = ruleBuilding::ruleFor(PolyId("SupportInterface", PolyId::Contour), lowest);
    bottom.push_back(supportAddresser("SupportFinal", highest));
    bottom.push_back(new slicer::DropContourOperator<float>(0));
    bottom.push_back(interfaceBand(interfaceBottom, 0.0f));
    bottom.addProperty("Support.interfaceBottom", 2, "rangeAddresser.bottomAddress");
    rules.push_back(std::move(bottom));

    rules.push_back(interfaceOutline(PolyId::Contour));
    rules.push_back(interfaceCore());
    rules.push_back(sparseBody());
    return supportList(std::move(rules));
}

ContourRuleFactory::Rules ContourRuleFactory::supportContour(float overhang, float erosion, float loopEw, int loopCount,
                                                             float topInterfaceThickness, float interfaceBottom,
                                                             const std::string& guardArea)
{
    using namespace kinds;
    using Single = slicer::SingleValueContourAddresser<float>;
    using Next = slicer::NextLayerContourAddresser<float>;
    std::vector<Rule> rules;

    // The support object's outline less the guard contours on the layer and the outlines of the
    // support sequences before this one.
    Rule outline = ruleBuilding::ruleFor(PolyId("SupportFinal", PolyId::Contour), Address());
    outline.push_back(supportAddresser("Middle"));
    outline.push_back(new slicer::DropContourOperator<float>(0));
    auto* guard = new Single(guardArea, AddresserId(), lowest);
    guard->scope = slicer::AddressScope::All;
    outline.push_back(guard);
    auto* earlier = new Single("SupportFinal",
                               idFor(AddresserId::BeforeOrSame, AddresserId::GlobalBefore, AddresserId::Exactly,
                                     "Support"),
                               Address());
    earlier->scope = slicer::AddressScope::All;
    outline.push_back(earlier);
    outline.push_back(new slicer::UnionContourOperator<float>(0));
    outline.push_back(new slicer::PushContourOperator<float>(1));
    outline.push_back(supportAddresser("Middle"));
    outline.push_back(new slicer::PopContourOperator<float>(1));
    outline.push_back(new slicer::SubtractContourOperator<float>());
    outline.addProperty("Support.guardArea", 2, "polyId.type_idx");
    outline.addEnableProperty("Support");
    rules.push_back(std::move(outline));

    Rule offseted = ruleBuilding::ruleFor(PolyId("SupportOffseted", PolyId::Contour), Address());
    offseted.push_back(supportAddresser("SupportFinal"));
    offseted.push_back(offsetBy(overhang));
    offseted.addProperty("Support.overhang", 1, "ew");
    rules.push_back(std::move(offseted));

    // Built from the layer above: the grown outline less the support above shrinks back, the
    // perimeter above grown by the erosion joins it, clipped to the grown outline. It reads its
    // own result on the layer above, so the layers are evaluated from the top down.
    Rule perimeter = ruleBuilding::ruleFor(PolyId("SupportPerimeter", PolyId::Contour), Address());
    perimeter.push_back(supportAddresser("SupportOffseted"));
    perimeter.push_back(new slicer::ConditionalContourOperator<float>(new Next("SupportFinal", supportId(), Address()),
                                                                      new slicer::SubtractContourOperator<float>()));
    perimeter.push_back(offsetBy(-(overhang + erosion)));
    perimeter.push_back(
        new slicer::ConditionalContourOperator<float>(new Next("SupportPerimeter", supportId(), Address()), offsetBy(erosion)));
    perimeter.push_back(new slicer::UnionContourOperator<float>(0));
    perimeter.push_back(supportAddresser("SupportOffseted"));
    perimeter.push_back(new slicer::IntersectContourOperator<float>(2));
    perimeter.push_back(supportLoops(loopEw, loopCount));
    perimeter.addProperty("Support.loopEw", 7, "ew");
    perimeter.addProperty("Support.loopCount", 7, "loopCount");
    perimeter.addProperty("Support.erosion", 2, "ew");
    rules.push_back(std::move(perimeter));

    Rule top = ruleBuilding::ruleFor(PolyId("SupportInterface", PolyId::Contour), highest);
    top.push_back(interfaceBand(0.0f, topInterfaceThickness));
    top.addProperty("Support.topInterfaceThickness", 0, "rangeAddresser.topAddress");
    rules.push_back(std::move(top));

    Rule bottom = ruleBuilding::ruleFor(PolyId("SupportInterface", PolyId::Contour), lowest);
    bottom.push_back(interfaceBand(interfaceBottom, 0.0f));
    bottom.addProperty("Support.interfaceBottom", 0, "rangeAddresser.bottomAddress");
    rules.push_back(std::move(bottom));

    rules.push_back(interfaceOutline(PolyId::Contour));
    rules.push_back(interfaceOutline(PolyId::OuterContour));
    rules.push_back(interfaceCore());
    rules.push_back(sparseBody());
    return supportList(std::move(rules));
}

} // namespace tarn::app
