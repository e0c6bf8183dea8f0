#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesTestSupport.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"

namespace tarn::test {
namespace {

using slicer::AreaEventCondition;
using slicer::CompositeEventCondition;
using slicer::ObjectEventCondition;
using slicer::SlicerParamsOverride;
using slicer::ThicknessCalculationMode;

// A rule that leaves the factory switched off and publishes "<name>.enabled".
Rule switchedOff(const std::string& name, ThicknessCalculationMode mode, const AddresserId& target)
{
    Rule rule(name);
    rule.contourHeightCalc = mode;
    rule.targetSequece = target;
    rule.addEnableProperty(name);
    rule.enabled = false;
    return rule;
}

// Objects 1 and 2 of "Exp-R", each with a "Contour" sequence of layers [0, 0.2] and [0.2, 0.4],
// sliced with the rules and overrides.
struct Rig {
    Rig(const std::vector<Rule>& rules, const std::vector<SlicerParamsOverride>& overrides)
    {
        Handler handler = handlerWith([&](Parameters& parameters) {
            RuleSet& set = RuleSet::of(parameters.contourCreationRules);
            for (const Rule& rule : rules)
                set.push_back(rule);
            set.updatePropertyCache();
        });
        for (const SlicerParamsOverride& each : overrides)
            handler.overrides().push_back(each);
        pipeline.setParams(handler);
        for (int object : {1, 2}) {
            SequenceF& sequence = singleSequence(pipeline.layers(), "Exp-R", object);
            sequence.addLayer(LayerF(Range(0.0f, 0.2f)));
            sequence.addLayer(LayerF(Range(0.2f, 0.4f)));
        }
        pipeline.resetState();
        pipeline.createExplicitLayers();
    }
    const SequenceF* sequence(int object, const std::string& role)
    {
        return pipeline.layers().findSequence("Exp-R", object, role);
    }
    std::size_t layerCount(int object, const std::string& role)
    {
        const SequenceF* found = sequence(object, role);
        return found != nullptr ? found->children().size() : 0u;
    }

    Pipeline pipeline;
};

// The rules are switched on through overrides that only match once the events of the sequence
// being served (and, for a new sequence, of its role) were raised: each sequence reads the rule
// as the overrides made it for that sequence.
TEST(ExplicitLayerOverrides, RulesSwitchedOnPerSequenceByOverridesMakeTheirLayers)
{
    AddresserId contourOfEachObject;
    contourOfEachObject.indexOp = AddresserId::Exactly;
    contourOfEachObject.id.setObjectIndex(-1);
    AddresserId brimRole(SequenceId(std::string(), -1, "Exp-Brim"));
    brimRole.strategyOp = AddresserId::Any;
    brimRole.indexOp = AddresserId::Any;
    Rule base = switchedOff("ExpBase", ThicknessCalculationMode::Target, contourOfEachObject);
    base.targetThickness = Range(-0.3f, 0.0f);
    Rule brim = switchedOff("ExpBrim", ThicknessCalculationMode::ExplicitSequence, brimRole);

    {
        // No override: both rules stay off everywhere.
        Rig rig({base, brim}, {});
        EXPECT_EQ(rig.layerCount(1, "Contour"), 2u);
        EXPECT_EQ(rig.layerCount(2, "Contour"), 2u);
        EXPECT_EQ(rig.sequence(1, "Exp-Brim"), nullptr);
    }
    {
        // The base layer only for object 2, the brim sequence only once its role is announced.
        const SlicerParamsOverride baseForObject2(
            CompositeEventCondition({ObjectEventCondition::objectIndexCondition(2).clone(), new AreaEventCondition("ExpBase")},
                                    CompositeEventCondition::And),
            {constantBinding("contourCreationRules.ExpBase.enabled", true)});
        const SlicerParamsOverride brimInItsRole(
            CompositeEventCondition({ObjectEventCondition::roleEventCondition("Exp-Brim").clone(),
                                     new AreaEventCondition("ExpBrim")},
                                    CompositeEventCondition::And),
            {constantBinding("contourCreationRules.ExpBrim.enabled", true)});
        Rig rig({base, brim}, {baseForObject2, brimInItsRole});
        EXPECT_EQ(rig.layerCount(1, "Contour"), 2u);
        ASSERT_EQ(rig.layerCount(2, "Contour"), 3u);
        EXPECT_EQ(rig.sequence(2, "Contour")->children().front()->thickness(), Range(-0.3f, 0.0f));
        // Both objects get a brim sequence with the heights of their first sequence.
        for (int object : {1, 2})
            EXPECT_EQ(rig.layerCount(object, "Exp-Brim"), object == 1 ? 2u : 3u) << object;
    }
}

} // namespace
} // namespace tarn::test
