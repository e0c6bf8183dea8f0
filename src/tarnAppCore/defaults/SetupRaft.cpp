#include <limits>
#include <string>

#include "reflection/TarnConstValue.h"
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

using Single = slicer::SingleValueContourAddresser<float>;

// An outline at the absolute height 0 (the objects' bottom), of the layers whose range starts there.
Single* raftAtObjectBottom(Single* addresser)
{
    addresser->addressReference = slicer::AddressReference::Absolute;
    addresser->containment = slicer::HeightRange<float>::BottomIncluded;
    return addresser;
}

// What the raft rules of one layer share: the layer's own height range as the only one they are
// evaluated on, generation and key from its top, the enable property, and the model objects of
// object index 1 as the sequences they write to.
kinds::Rule raftLayerRule(const slicer::PolyId& target, const slicer::HeightRange<float>& range)
{
    using namespace kinds;
    Rule rule = ruleBuilding::ruleFor(target, ruleBuilding::fromFloat(range.top));
    rule.contourHeightCalc = slicer::ThicknessCalculationMode::Target;
    rule.targetThickness = range;
    rule.needsFirstArea = false;
    AddresserId objects;
    objects.id.setObjectIndex(1);
    objects.strategyOp = AddresserId::Exactly;
    objects.indexOp = AddresserId::Exactly;
    rule.targetSequece = objects;
    rule.addEnableProperty("Raft");
    return rule;
}

const char* const raftEnabled = "Raft.enabled";

} // namespace

// "RaftAvoid": the raft outlines of earlier strategies and what other strategies print at the
// objects' bottom, grown by guard; "Raft": everything of the own strategy at the objects' bottom,
// grown by distance, less "RaftAvoid". Both are off until an override sets "Raft.enabled".
ContourRuleFactory::Rules ContourRuleFactory::raftContour(float distance, slicer::HeightRange<float> range, float guard,
                                                          int index)
{
    using namespace kinds;
    const std::string suffix = index >= 1 ? "[" + std::to_string(index) + "]" : std::string();
    const slicer::AddressScope all = slicer::AddressScope::All;

    Rule avoid = raftLayerRule(PolyId("RaftAvoid", PolyId::Contour), range);
    auto* earlierRafts = new Single(PolyId("Raft", PolyId::OuterContour),
                                    idFor(AddresserId::Before, AddresserId::Any, AddresserId::Any, std::string()),
                                    lowest, all);
    earlierRafts->addressReference = slicer::AddressReference::Absolute;
    avoid.push_back(earlierRafts);
    const auto otherStrategies = [&](const std::string& kind, const std::string& role) {
        return raftAtObjectBottom(new Single(PolyId(kind, PolyId::Contour),
                                         idFor(AddresserId::Not, AddresserId::Any, AddresserId::Exactly, role), lowest,
                                         all));
    };
    // No role given: the role of the sequence being built ("Contour", by the rule's target sequences).
    avoid.push_back(otherStrategies("Perimeter", std::string()));
    avoid.push_back(otherStrategies("SupportPerimeter", "Support"));
    avoid.push_back(otherStrategies("Pillar", "Pillar"));
    avoid.push_back(otherStrategies("Ooze", "Ooze"));
    avoid.push_back(new slicer::UnionContourOperator<float>(0));
    avoid.push_back(offsetBy(guard));
    avoid.addProperty("Raft.guard" + suffix, 6, "ew");

    Rule raft = raftLayerRule(PolyId("Raft", PolyId::OuterContour), range);
    const auto ownStrategy = [](const PolyId& kind, const std::string& role) {
        auto* addresser = raftAtObjectBottom(new Single(kind, roleId(role), Address()));
        addresser->scope = slicer::AddressScope::Group;
        return addresser;
    };
    raft.push_back(ownStrategy(PolyId("Perimeter", PolyId::Contour), "Contour"));
    raft.push_back(ownStrategy(PolyId("Brim", PolyId::OuterContour), "Brim"));
    raft.push_back(ownStrategy(PolyId("Ooze", PolyId::Contour), "Ooze"));
    raft.push_back(ownStrategy(PolyId("Skirt", PolyId::Contour), "Skirt"));
    raft.push_back(ownStrategy(PolyId("SupportPerimeter", PolyId::Contour), "Support"));
    raft.push_back(ownStrategy(PolyId("Pillar", PolyId::Contour), "Pillar"));
    raft.push_back(new slicer::UnionContourOperator<float>(0));
    raft.push_back(offsetBy(distance));
    raft.push_back(new slicer::ConditionalContourOperator<float>(
        new slicer::LayerContourAddresser<float>("RaftAvoid", AddresserId(), lowest),
        new slicer::SubtractContourOperator<float>()));
    raft.addProperty("Raft.distance" + suffix, 7, "ew");

    avoid.enabled = false;
    raft.enabled = false;
    std::vector<Rule> rules;
    rules.push_back(std::move(avoid));
    rules.push_back(std::move(raft));
    return ruleList(std::move(rules));
}

void SlicerDefaultSetup::setupRaft()
{
    using namespace kinds;
    const int count = static_cast<int>(mRaftLayers.size());
    const slicer::AreaEventCondition raftAreas({"Raft", "RaftAvoid"});
    // The raft layers stack downward from the objects' bottom at 0, the first table entry on top.
    float top = 0.0f;
    for (int i = 0; i < count; ++i) {
        const RaftLayerDescriptor& layer = mRaftLayers[static_cast<std::size_t>(i)];
        const slicer::HeightRange<float> range(top - layer.thickness, top);
        appendRules(mHandler->baseParameters().contourCreationRules,
                    ContourRuleFactory::raftContour(layer.distance, range, -0.5f, i));
        top -= layer.thickness;
        // The lowest raft layer is the sequence's layer 0. Only the unsuffixed distance is bound,
        // which reaches the distance of the first entry's rule alone.
        mHandler->addOverride(slicer::SlicerParamsOverride(
            slicer::CompositeEventCondition({new slicer::LayerIndexEventCondition(count - 1 - i, -1), raftAreas.clone()},
                                            slicer::CompositeEventCondition::And),
            {
                setupBindings::ruleConstant("Raft.distance", layer.distance),
                setupBindings::constant("segmentParams.head", -1),
                tarnValueHelpers::createBased("segmentParams.ew", layer.ew, 0.0f),
                tarnValueHelpers::createBased("segmentParams.speed", layer.speed, 0.0f),
                setupBindings::constant("areaGenerationParams.fill.fill", slicer::FillType::Diagonal),
                setupBindings::constant("areaGenerationParams.fill.density", layer.density),
            }));
    }
    const float raftHeight = -top;

    mHandler->addOverride(slicer::SlicerParamsOverride(slicer::TrueCondition(),
                                                       {setupBindings::ruleConstant(raftEnabled, mSwitches.raft)}));
    // While the raft is on, the objects are lifted by its height, and every layer of theirs (from
    // the objects' bottom up, whatever prints on it: the model, its support, the shield, the skirt)
    // by a further 0.2 mm, the air gap over the raft: the first object layer prints its own
    // thickness and the gap above the raft's top, each later layer one thickness above the one below.
    const slicer::BindingCondition raftOn("actParameters." + tarnValueHelpers::ruleValue(raftEnabled).path(),
                                          new TarnConstValue<bool>(true));
    mHandler->addOverride(
        slicer::SlicerParamsOverride(raftOn, {setupBindings::constant("layerParams.heightAdjust", raftHeight)}));
    mHandler->addOverride(slicer::SlicerParamsOverride(
        slicer::CompositeEventCondition(
            {raftOn.clone(),
             new slicer::LayerEventRangeCondition<float>(
                 slicer::HeightRange<float>(0.0f, std::numeric_limits<float>::max()), slicer::HeightRange<float>::Full)},
            slicer::CompositeEventCondition::And),
        {setupBindings::constant("layerParams.heightAdjust", 0.2f + raftHeight)}));
}

} // namespace tarn::app
