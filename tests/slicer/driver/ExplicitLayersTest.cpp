#include "DriverTestSupport.h"

#include <stdexcept>

#include "slicer/driver/ExplicitLayerRules.h"

namespace tarn::test {
namespace {

// The stored form of a rule with a target: the polygon type, the height calculation, the target
// range (none: the empty range) and the target sequence.
Json rule(const std::string& type, const std::string& mode, std::optional<Range> range, const Json& sequence,
          bool enabled = true)
{
    Json stored = {{"enabled", enabled},
                   {"targetId", {{"type", type}, {"role", "Contour"}}},
                   {"contourHeightCalc", mode},
                   {"targetSequece", sequence},
                   {"operators", Json::array()}};
    if (range)
        stored["targetThickness"] = {{"bottom", range->bottom}, {"top", range->top}};
    return stored;
}

Json sequenceOf(const std::string& strategy, int object, const std::string& role, const std::string& strategyOp = "Any",
                const std::string& indexOp = "Any", const std::string& roleOp = "Exactly")
{
    return {{"id", {{"strategy", strategy}, {"objectIdx", object}, {"objectRole", role}}},
            {"strategyOp", strategyOp},
            {"indexOp", indexOp},
            {"roleOp", roleOp}};
}

using Rules = std::vector<Json>;

// A pipeline whose tree holds "Exp-A", object 1, "Contour" with layers [0, 0.2] and [0.2, 0.4],
// and whose strategy has the rules.
struct ExplicitFixture {
    explicit ExplicitFixture(const Rules& rules)
    {
        pipeline.setParams(handlerWith([&](Parameters& p) {
            for (const Json& stored : rules)
                p.contourCreationRules.appendStored(stored.dump());
        }));
        SequenceF& sequence = singleSequence(pipeline.layers(), "Exp-A", 1);
        sequence.addLayer(LayerF(Range(0.0f, 0.2f)));
        sequence.addLayer(LayerF(Range(0.2f, 0.4f)));
        pipeline.resetState();
    }
    SequenceF& contour() { return *pipeline.layers().findSequence("Exp-A", 1, "Contour"); }
    std::vector<Range> ranges(const SequenceF& sequence)
    {
        std::vector<Range> result;
        for (const LayerF* layer : sequence)
            result.push_back(layer->thickness());
        return result;
    }

    Pipeline pipeline;
};

TEST(ExplicitLayers, TargetRulesAddTheirRangeBelowOrAboveASequence)
{
    const Json contourSequences = sequenceOf("", -1, "Contour");
    {
        ExplicitFixture fixture(Rules{rule("Raft", "Target", Range(-0.2f, 0.0f), contourSequences)});
        LogCapture log;
        fixture.pipeline.createExplicitLayers();
        EXPECT_EQ(fixture.ranges(fixture.contour()), (std::vector<Range>{{-0.2f, 0.0f}, {0.0f, 0.2f}, {0.2f, 0.4f}}));
        EXPECT_EQ(fixture.contour().children().front()->index(), 0);
        EXPECT_TRUE(log.contains("Adding explicit Layer [-0.2-0] to sequence Exp-A-1-Contour for rule Raft"));
    }
    {
        ExplicitFixture fixture(Rules{rule("Ironing", "Target", Range(0.1f, 0.3f), contourSequences)});
        LogCapture log;
        fixture.pipeline.createExplicitLayers();
        EXPECT_EQ(fixture.contour().children().size(), 2u);
        EXPECT_TRUE(log.contains("Explicit Layer found [0.1-0.3] for sequence Exp-A-1-Contour for rule Ironing"));
    }
    {
        // A range apart from the sequence goes to a new sequence of the same id, which is this one:
        // the layer does not join it.
        ExplicitFixture fixture(Rules{rule("Cap", "Target", Range(5.0f, 6.0f), contourSequences)});
        LogCapture log;
        EXPECT_THROW(fixture.pipeline.createExplicitLayers(), std::range_error);
    }
    {
        // A rule without the Target bit takes no part; a rule the sequence filter refuses adds nothing.
        ExplicitFixture fixture(Rules{rule("Plain", "Layer", Range(-0.2f, 0.0f), contourSequences),
                                 rule("Elsewhere", "Target", Range(-0.2f, 0.0f), sequenceOf("", -1, "Support"))});
        fixture.pipeline.createExplicitLayers();
        EXPECT_EQ(fixture.contour().children().size(), 2u);
    }
}

TEST(ExplicitLayers, ExplicitSequencesGetNewSequences)
{
    {
        // No range: the new role's sequence copies the heights of the object's first sequence.
        ExplicitFixture fixture(Rules{rule("Raft", "ExplicitSequence", std::nullopt, sequenceOf("", -1, "Exp-Raft"))});
        LogCapture log;
        fixture.pipeline.createExplicitLayers();
        const SequenceF* created = fixture.pipeline.layers().findSequence("Exp-A", 1, "Exp-Raft");
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(fixture.ranges(*created), fixture.ranges(fixture.contour()));
        EXPECT_EQ(created->children().back()->id(), SequenceId("Exp-A", 1, "Exp-Raft"));
        EXPECT_EQ(created->children().back()->index(), 1);
        EXPECT_TRUE(log.contains("Creating a whole new Role sequence Exp-A-1-Exp-Raft for rule Raft"));
    }
    {
        // A range: one layer of it in a brand new sequence, for the strategy the rule names.
        ExplicitFixture fixture(
            Rules{rule("Brim", "ExplicitSequence", Range(0.0f, 0.3f), sequenceOf("Exp-A", 1, "Exp-Brim", "Exactly", "Exactly"))});
        LogCapture log;
        fixture.pipeline.createExplicitLayers();
        const SequenceF* created = fixture.pipeline.layers().findSequence("Exp-A", 1, "Exp-Brim");
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(fixture.ranges(*created), (std::vector<Range>{{0.0f, 0.3f}}));
        EXPECT_TRUE(log.contains("Creating Layer [0-0.3] with brand new sequence Exp-A-1-Exp-Brim for rule Brim"));
    }
    {
        ExplicitFixture fixture(Rules{rule("Raft", "ExplicitSequence", std::nullopt,
                                      sequenceOf("Exp-A", -1, "Exp-Raft", "Before"))});
        LogCapture log;
        fixture.pipeline.createExplicitLayers();
        EXPECT_TRUE(log.contains("Cannot use this strategyOp on explicit layers"));
        EXPECT_EQ(fixture.pipeline.layers().findSequence("Exp-A", 1, "Exp-Raft"), nullptr);
    }
}

TEST(ExplicitLayers, DisabledAndUnreadableRules)
{
    ExplicitFixture fixture(Rules{Json{{"enabled", "yes"}, {"contourHeightCalc", "Target"}},
                             rule("Raft", "Target", Range(-0.2f, 0.0f), sequenceOf("", -1, "Contour"), false)});
    std::map<std::string, int> fired;
    fixture.pipeline.layerChanged().connect([&](const slicer::SlicerEventArgBase&) { ++fired["layer"]; });
    fixture.pipeline.roleChanged().connect([&](const slicer::SlicerEventArgBase&) { ++fired["role"]; });
    fixture.pipeline.areaChanged().connect([&](const slicer::SlicerEventArgBase&) { ++fired["area"]; });
    LogCapture log;
    fixture.pipeline.createExplicitLayers();
    // The disabled rule raises its events but adds nothing; the unreadable one is reported.
    EXPECT_EQ(fired, (std::map<std::string, int>{{"area", 1}, {"layer", 1}, {"role", 1}}));
    EXPECT_EQ(fixture.contour().children().size(), 2u);
    EXPECT_TRUE(log.contains("Contour creation rule 0 cannot be read for explicit layers"));
    EXPECT_EQ(fixture.pipeline.state().seqId, SequenceId("Exp-A", 1, "Contour"));
    EXPECT_EQ(fixture.pipeline.state().layerIndex, -1);
}

TEST(ExplicitLayers, RuleNames)
{
    slicer::ExplicitLayerRule named;
    named.targetId = slicer::PolyId("Skirt", slicer::PolyId::OuterContour);
    EXPECT_EQ(named.name(), "Skirt_Outer");
    named.targetId = slicer::PolyId("Skirt", slicer::PolyId::InnerContour);
    EXPECT_EQ(named.name(), "Skirt_Inner");
    named.targetId = slicer::PolyId("Skirt", slicer::PolyId::Contour);
    EXPECT_EQ(named.name(), "Skirt");
}

} // namespace
} // namespace tarn::test
