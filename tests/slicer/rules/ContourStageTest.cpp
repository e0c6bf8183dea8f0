#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "RulesTestSupport.h"
#include "slicer/contours/ConditionalContourOperator.h"
#include "slicer/contours/OffsetContourOperator.h"
#include "slicer/rules/ContourRuleEvaluator.h"
#include "slicer/rules/ContourStage.h"
#include "slicer/rules/RepeatedEvaluations.h"

namespace tarn::test {
namespace {

using Evaluator = slicer::ContourRuleEvaluator<float>;
using Union = slicer::UnionContourOperator<float>;

// A rule making `name` from the addresser's contours (united).
Rule ruleFrom(const std::string& name, slicer::ContourOperator<float>* addresser)
{
    Rule rule(name);
    rule.push_back(addresser);
    rule.push_back(new Union(0));
    return rule;
}

slicer::ContourAddresser<float>* same(const std::string& type)
{
    return new slicer::LayerContourAddresser<float>(PolyId(type, PolyId::Contour), AddresserId(), Address(),
                                                    AddressScope::Layer);
}

// A pipeline over a hand-made tree of one sequence of `count` outline layers, with the rules.
struct Stage {
    Pipeline pipeline;
    SequenceF* sequence = nullptr;

    Stage(const std::vector<Rule>& rules, int count, unsigned workers)
    {
        pipeline.setParams(handlerWith([&](Parameters& parameters) {
            RuleSet& set = RuleSet::of(parameters.contourCreationRules);
            for (const Rule& rule : rules)
                set.push_back(rule);
            set.updatePropertyCache();
        }));
        pipeline.setThreadCount(workers);
        sequence = &outlineSequence(pipeline.layers(), count);
    }

    // The area of the layer's contour of the type at the generation, 0 when absent.
    double area(std::size_t layer, const std::string& type, float generation = 0.0f) const
    {
        const auto* kind = layerAt(*sequence, layer).findContours(PolyId(type, PolyId::Contour));
        const ContourF* contour = kind != nullptr ? kind->find(generation) : nullptr;
        return contour != nullptr && contour->polygon ? treeArea(*contour->polygon) : 0.0;
    }
};

TEST(ContourStage, RulesReadEachOthersContoursAcrossLayersInDependencyOrder)
{
    // Skin reads the wall of the layer below, the wall reads the outline: the skin of layer k must
    // wait for the wall of layer k-1, whatever the order of the rules and the number of workers.
    const std::vector<Rule> rules{
        ruleFrom("Skin", new slicer::PrevLayerContourAddresser<float>("Wall", AddresserId(), Address())),
        ruleFrom("Wall", same("Outline")),
    };
    for (unsigned workers : {1u, 4u}) {
        Stage stage(rules, 6, workers);
        slicer::runContourStage(stage.pipeline);
        EXPECT_EQ(stage.area(0, "Skin"), 0.0) << workers;
        for (std::size_t k = 1; k < 6; ++k) {
            EXPECT_EQ(stage.area(k, "Wall"), (10.0 + k) * (10.0 + k)) << workers;
            EXPECT_EQ(stage.area(k, "Skin"), (9.0 + k) * (9.0 + k)) << workers;
        }
        // The lists of what the rules store come first, in rule order, on every layer.
        const auto& entries = layerAt(*stage.sequence, 0).allContours();
        std::vector<std::string> order;
        for (const auto& entry : entries)
            order.push_back(entry.polyId.typeString());
        EXPECT_EQ(order, (std::vector<std::string>{"Outline", "Skin", "Wall"}));
    }
}

// A rule that needs its first area, read from the layer's own contours of a type no rule makes,
// makes nothing on a layer without them: no evaluator is made there and the layer gets no list for
// its target, while the layer that holds such a contour gets the rule's result. A rule whose first
// read is made by another rule runs on every layer, as before.
TEST(ContourStage, ARuleWithNothingToStartFromOnALayerGetsNoEvaluatorThere)
{
    Rule marked = ruleFrom("FromMark", same("Mark"));
    marked.needsFirstArea = true;
    Rule chained = ruleFrom("FromWall", same("Wall"));
    chained.needsFirstArea = true;
    const std::vector<Rule> rules{marked, ruleFrom("Wall", same("Outline")), chained};
    Stage stage(rules, 4, 1);
    layerAt(*stage.sequence, 2).addContour(squareContour(0.0f, 0.0f, 3.0f, layerAt(*stage.sequence, 2).thickness()),
                                           PolyId("Mark", PolyId::Contour), 0.0f);
    slicer::runContourStage(stage.pipeline);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE("layer " + std::to_string(k));
        const bool holdsMark = k == 2;
        EXPECT_EQ(layerAt(*stage.sequence, k).findContours(PolyId("FromMark", PolyId::Contour)) != nullptr, holdsMark);
        EXPECT_EQ(stage.area(k, "FromMark"), holdsMark ? 9.0 : 0.0);
        EXPECT_EQ(stage.area(k, "FromWall"), (10.0 + k) * (10.0 + k));
    }
}

TEST(ContourStage, EveryEvaluatorRunsWhateverTheBatchSizes)
{
    // 140 evaluators ready at once: more than one batch of 32 and more than four workers' batches
    // together, so that the batches split (32 + ... + 12 with one worker, shares with more).
    for (unsigned workers : {1u, 2u, 4u}) {
        Stage stage({ruleFrom("Wall", same("Outline"))}, 140, workers);
        slicer::runContourStage(stage.pipeline);
        for (std::size_t k = 0; k < 140; ++k)
            ASSERT_EQ(stage.area(k, "Wall"), (10.0 + k) * (10.0 + k)) << workers << " workers, layer " << k;
    }
}

TEST(ContourStage, ReadersOfOtherObjectsWaitForEveryLayerTheirRangeOverlaps)
{
    // Each layer of two objects unites and intersects the walls of both objects over its own range
    // and the two layers above (touching the third does not count). The readers come first in the
    // rule list, so that without their links to the walls above they would run before those exist.
    const auto readAbove = [](const std::string& wall) {
        auto* addresser = new slicer::RangeValueContourAddresser<float>(wall, AddresserId(), Address());
        addresser->scope = AddressScope::All;
        addresser->addressReference = slicer::AddressReference::Layer;
        addresser->containment = slicer::HeightRange<float>::Partial;
        addresser->topAddress = 0.5f;
        return addresser;
    };
    Rule intersection("Common");
    intersection.push_back(readAbove("Wall"));
    intersection.push_back(new slicer::IntersectContourOperator<float>(0));
    const std::vector<Rule> rules{ruleFrom("Reach", readAbove("Wall")), intersection, ruleFrom("Wall", same("Outline"))};
    constexpr int count = 6;
    for (unsigned workers : {1u, 4u}) {
        Stage stage(rules, count, workers);
        SequenceF& other = outlineSequence(stage.pipeline.layers(), count, "Rules-A", 1);
        slicer::runContourStage(stage.pipeline);
        for (SequenceF* sequence : {stage.sequence, &other}) {
            for (std::size_t k = 0; k < count; ++k) {
                const auto areaOf = [&](const std::string& type) {
                    const auto* kind = layerAt(*sequence, k).findContours(PolyId(type, PolyId::Contour));
                    const ContourF* contour = kind != nullptr ? kind->find(0.0f) : nullptr;
                    return contour != nullptr && contour->polygon ? treeArea(*contour->polygon) : 0.0;
                };
                const double widest = 10.0 + static_cast<double>(std::min<std::size_t>(k + 2, count - 1));
                EXPECT_EQ(areaOf("Reach"), widest * widest) << workers << " workers, layer " << k;
                EXPECT_EQ(areaOf("Common"), (10.0 + k) * (10.0 + k)) << workers << " workers, layer " << k;
            }
        }
    }
}

// A rule making `name` from the walls of every object over the layer and the one above, united and
// grown by 1 (a simple offset), or with the addresser's scope and the offset's area type given.
Rule reachRule(const std::string& name, AddressScope scope = AddressScope::All, const std::string& areaType = "",
               float grow = -1.0f, const std::string& read = "Wall")
{
    auto* addresser = new slicer::RangeValueContourAddresser<float>(read, AddresserId(), Address());
    addresser->scope = scope;
    addresser->addressReference = slicer::AddressReference::Layer;
    addresser->containment = slicer::HeightRange<float>::Partial;
    addresser->topAddress = 0.25f;
    Rule rule(name);
    rule.push_back(addresser);
    rule.push_back(new Union(0));
    rule.push_back(new slicer::OffsetContourOperator<float>(grow, false, areaType, 1));
    return rule;
}

TEST(ContourStage, EvaluationsThatRepeatAnotherAreToldApart)
{
    // Two objects with layers at the same heights and a third whose layers lie higher.
    LayersF layers;
    SequenceF& first = outlineSequence(layers, 3);
    SequenceF& second = outlineSequence(layers, 3, "Rules-A", 1);
    SequenceF& shifted = singleSequence(layers, "Rules-A", 2, "Contour");
    for (int i = 0; i < 3; ++i)
        shifted.addLayer(LayerF(Range(0.1f + 0.25f * static_cast<float>(i), 0.35f + 0.25f * static_cast<float>(i))));
    struct Case {
        const char* what;
        Rule source;
        Rule copy;
        SequenceF* copySequence;
        bool repeats;
    };
    Rule growBy2 = reachRule("Reach", AddressScope::All, "", -2.0f);
    Case cases[] = {
        {"all objects, simple offset", reachRule("Reach"), reachRule("Reach"), &second, true},
        {"an area offset records paths in its layer", reachRule("Reach", AddressScope::All, "Loop"),
         reachRule("Reach", AddressScope::All, "Loop"), &second, false},
        {"reading the own sequence", reachRule("Reach", AddressScope::Sequence),
         reachRule("Reach", AddressScope::Sequence), &second, false},
        {"reading its own target", reachRule("Wall", AddressScope::All, "", -1.0f, "Wall"),
         reachRule("Wall", AddressScope::All, "", -1.0f, "Wall"), &second, false},
        {"another offset", reachRule("Reach"), growBy2, &second, false},
        {"another height", reachRule("Reach"), reachRule("Reach"), &shifted, false},
    };
    for (Case& c : cases) {
        const Evaluator source(c.source, &layerAt(first, 1));
        const Evaluator copy(c.copy, &layerAt(*c.copySequence, 1));
        EXPECT_EQ(slicer::repeatsEvaluation(source, copy), c.repeats) << c.what;
    }
}

TEST(ContourStage, RepeatedEvaluationsGiveEachObjectItsOwnEqualResult)
{
    // Every object's "Reach" at a height reads the same walls: one evaluation runs, the other
    // objects share its polygons (stored polygons are never changed, and readers only read them).
    const std::vector<Rule> rules{reachRule("Reach"), ruleFrom("Wall", same("Outline"))};
    constexpr int count = 5;
    for (unsigned workers : {1u, 4u}) {
        Stage stage(rules, count, workers);
        SequenceF& second = outlineSequence(stage.pipeline.layers(), count, "Rules-A", 1);
        SequenceF& third = outlineSequence(stage.pipeline.layers(), count, "Rules-A", 2);
        slicer::runContourStage(stage.pipeline);
        for (std::size_t k = 0; k < count; ++k) {
            std::vector<const slicer::Polygon2D<float>*> polygons;
            std::vector<double> areas;
            for (SequenceF* sequence : {stage.sequence, &second, &third}) {
                const auto* kind = layerAt(*sequence, k).findContours(PolyId("Reach", PolyId::Contour));
                const ContourF* contour = kind != nullptr ? kind->find(0.0f) : nullptr;
                ASSERT_TRUE(contour != nullptr && contour->polygon) << workers << " workers, layer " << k;
                polygons.push_back(contour->polygon.get());
                areas.push_back(treeArea(*contour->polygon));
            }
            const double widest = 10.0 + static_cast<double>(std::min<std::size_t>(k + 1, count - 1));
            EXPECT_GT(areas[0], widest * widest) << workers << " workers, layer " << k;
            EXPECT_EQ(areas[1], areas[0]) << workers << " workers, layer " << k;
            EXPECT_EQ(areas[2], areas[0]) << workers << " workers, layer " << k;
            EXPECT_EQ(polygons[1], polygons[0]);
            EXPECT_EQ(polygons[2], polygons[1]);
        }
    }
}

TEST(ContourStage, ACycleFailsTheSliceNamingTheRules)
{
    const std::vector<Rule> rules{
        ruleFrom("A", same("B")),
        ruleFrom("B", same("C")),
        ruleFrom("C", same("A")),
    };
    Stage stage(rules, 1, 2);
    LogCapture log;
    try {
        slicer::runContourStage(stage.pipeline);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("A, B, C"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(log.contains("Not all evaluators are evaluated"));
    EXPECT_EQ(log.count("depends on:"), 3);
}

TEST(ContourStage, MutualReadersRunTheEarlierFirstAndFailuresEndTheStage)
{
    // Two rules on one layer that read each other: the later waits for the earlier.
    Stage mutual({ruleFrom("A", same("B")), ruleFrom("B", same("A"))}, 1, 2);
    slicer::runContourStage(mutual.pipeline);
    EXPECT_EQ(mutual.area(0, "A"), 0.0);

    // An operator that throws fails the stage itself.
    Rule failing("Broken");
    auto* invalid = new slicer::LayerContourAddresser<float>(PolyId("Outline", PolyId::Contour), AddresserId(),
                                                            Address(), AddressScope::Sequence);
    invalid->id.strategyOp = static_cast<AddresserId::Op>(77);
    failing.push_back(invalid);
    Stage stage({failing}, 2, 2);
    EXPECT_THROW(slicer::runContourStage(stage.pipeline), std::invalid_argument);
}

// Offsets of a rule are checked with the values the rule has on the layer: a step far below the
// nozzle (here 1e-5 mm with the largest loop count, which would offset a 10 mm outline thousands
// of times) fails the slice naming the rule, also inside a conditional operator; outward loops
// beyond the bed are cut to what fits, with a warning naming the rule.
TEST(ContourStage, OffsetValuesOutsideSoundRangesAreRefusedOrCut)
{
    using Offset = slicer::OffsetContourOperator<float>;
    const auto ruleWith = [](const std::string& name, slicer::ContourOperator<float>* op) {
        Rule rule(name);
        rule.push_back(same("Outline"));
        rule.push_back(op);
        return rule;
    };
    struct Refused {
        Rule rule;
        const char* value;
    };
    const Refused refused[] = {
        {ruleWith("Perimeter", new Offset(1e-5f, false, "Perimeter", Offset::maxLoops)), "1e-05 mm"},
        {ruleWith("Loop", new Offset(0.4f, false, "Loop", 3, 0, 0.0f, 1000.0f)), "0.0004 mm"},
        {ruleWith("Moved", new Offset(-0.001f, true, "", 50)), "0.001 mm"},
        {ruleWith("Guarded", new slicer::ConditionalContourOperator<float>(
                                 same("Outline"), new Offset(0.01f, false, "Guarded", 2))),
         "0.01 mm"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.rule.typeName());
        Stage stage({c.rule}, 2, 2);
        try {
            slicer::runContourStage(stage.pipeline);
            ADD_FAILURE() << "no failure";
        } catch (const std::invalid_argument& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("contour rule \"" + c.rule.typeName() + "\""), std::string::npos) << text;
            EXPECT_NE(text.find(c.value), std::string::npos) << text;
        }
    }

    // Sound values pass untouched: one small simple offset, walls of the nozzle's width.
    Stage sound({ruleWith("Shifted", new Offset(0.001f, false, "", 1)),
                 ruleWith("Wall", new Offset(0.4f, false, "Wall", 2))},
                2, 2);
    slicer::runContourStage(sound.pipeline);
    EXPECT_TRUE(sound.pipeline.warnings().empty());
    EXPECT_GT(sound.area(0, "Wall", 0.8f), 0.0);

    // 10000 loops of 5 mm outwards would reach 50 m; the 250 mm bed holds 51 of them.
    Stage wide({ruleWith("Skirt", new Offset(-5.0f, false, "Skirt", Offset::maxLoops))}, 1, 1);
    slicer::runContourStage(wide.pipeline);
    ASSERT_EQ(wide.pipeline.warnings().size(), 1u);
    EXPECT_NE(wide.pipeline.warnings().begin()->first.find("contour rule \"Skirt\" lays 10000 loops"),
              std::string::npos)
        << wide.pipeline.warnings().begin()->first;
    EXPECT_GT(wide.area(0, "Skirt", -5.0f * 51), 0.0);
    EXPECT_EQ(wide.area(0, "Skirt", -5.0f * 52), 0.0);
}

// The benchmark's strategy document on a small stack of squares: walls on every layer, top skin
// below the last layer only, bottom skin above the first only, the same with 1 and 4 workers.
TEST(ContourStage, WallsAndSkinsFromTheStoredStrategy)
{
    std::ifstream file(std::string(TARN_TEST_DATA_DIR) + "/contour_strategy_walls_skins.json");
    const nlohmann::json document = nlohmann::json::parse(file);
    std::vector<std::vector<std::string>> runs;
    for (unsigned workers : {1u, 4u, 1u}) {
        Pipeline pipeline;
        pipeline.setParams(handlerWith([&](Parameters& parameters) { fillPropertiesFromJson(parameters, document); }));
        pipeline.setThreadCount(workers);
        // Squares growing by 1 per layer: each layer's inner loop sticks out over the one below
        // (bottom skin) and lies inside the one above (an empty top skin).
        SequenceF& sequence = outlineSequence(pipeline.layers(), 4, "Rules-A", 0, "Middle");
        slicer::runContourStage(pipeline);
        std::vector<std::string> stored;
        for (LayerF* layer : sequence.children()) {
            for (const auto& entry : layer->allContours()) {
                entry.forEachGeneration([&](float generation, const ContourF& contour) {
                    stored.push_back(entry.polyId.typeString() + " " + std::to_string(generation) + " "
                                     + std::to_string(contour.polygon ? treeArea(*contour.polygon) : -1.0));
                });
            }
            EXPECT_NE(layer->findAreas(PolyId("Perimeter", PolyId::Contour)), nullptr);
        }
        runs.push_back(stored);
        const auto count = [&](const std::string& type) {
            return std::count_if(stored.begin(), stored.end(), [&](const std::string& line) { return line.rfind(type + " ", 0) == 0; });
        };
        EXPECT_EQ(count("Perimeter"), 4 * 4); // the outline and three loops on each layer
        EXPECT_EQ(count("TopSkin"), 3);       // none on the last layer, which has nothing above
        EXPECT_EQ(count("BottomSkin"), 3);    // none on the first layer, which has nothing below
        EXPECT_NE(std::find(stored.begin(), stored.end(), "TopSkin 0.000000 0.000000"), stored.end());
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[0], runs[2]);
}

TEST(ContourStage, ASliceThatLetsItsLayersGoFreesContoursOnceTheirLastReaderIsStored)
{
    // Wall reads the outline; Skin reads the wall of the layer below; Top (an outer contour, read
    // later by the area stage) reads the skin; Perimeter (an island type, read later by the
    // tool-path planning) reads the wall. Wall and Skin have no reader after the stage: their
    // polygons go once their last reader is stored, and not before, or Top would be empty.
    const auto from = [](const PolyId& target, slicer::ContourOperator<float>* addresser) {
        Rule rule(target);
        rule.push_back(addresser);
        rule.push_back(new Union(0));
        return rule;
    };
    const std::vector<Rule> rules{
        from(PolyId("Top", PolyId::OuterContour), same("Skin")),
        from(PolyId("Skin", PolyId::Contour), new slicer::PrevLayerContourAddresser<float>("Wall", AddresserId(), Address())),
        from(PolyId("Perimeter", PolyId::Contour), same("Wall")),
        from(PolyId("Wall", PolyId::Contour), same("Outline")),
    };
    constexpr int count = 40;
    for (const bool release : {false, true}) {
        for (unsigned workers : {1u, 4u}) {
            Stage stage(rules, count, workers);
            stage.pipeline.setReleasesLayerTree(release);
            slicer::runContourStage(stage.pipeline);
            for (std::size_t k = 0; k < count; ++k) {
                const LayerF& layer = layerAt(*stage.sequence, k);
                const auto polygonOf = [&](const std::string& type, PolyId::Role role) {
                    const auto* kind = layer.findContours(PolyId(type, role));
                    const ContourF* contour = kind != nullptr ? kind->find(0.0f) : nullptr;
                    return contour != nullptr ? contour->polygon.get() : nullptr;
                };
                auto* top = polygonOf("Top", PolyId::OuterContour);
                const double side = 9.0 + static_cast<double>(k);
                ASSERT_EQ(top != nullptr ? treeArea(*top) : 0.0, k == 0 ? 0.0 : side * side)
                    << release << " " << workers << " workers, layer " << k;
                ASSERT_NE(polygonOf("Perimeter", PolyId::Contour), nullptr) << layer.thickness().to_string();
                ASSERT_NE(polygonOf("Outline", PolyId::Contour), nullptr) << layer.thickness().to_string();
                // The freed entries keep their generations for the lookups.
                const auto* wall = layer.findContours(PolyId("Wall", PolyId::Contour));
                ASSERT_TRUE(wall != nullptr && wall->find(0.0f) != nullptr);
                EXPECT_EQ(polygonOf("Wall", PolyId::Contour) == nullptr, release) << k;
                if (k != 0) {
                    EXPECT_EQ(polygonOf("Skin", PolyId::Contour) == nullptr, release) << k;
                }
            }
        }
    }
}

TEST(ContourEvaluator, ThicknessModesAndStoredGenerations)
{
    LayersF layers;
    SequenceF& sequence = outlineSequence(layers, 3);
    LayerF& layer = layerAt(sequence, 2);

    Rule rule = ruleFrom("Skin", new slicer::PrevLayerContourAddresser<float>("Outline", AddresserId(), Address()));
    const Evaluator plain(rule, &layer);
    EXPECT_EQ(plain.target().thickness, Range(0.5f, 0.75f));
    EXPECT_EQ(plain.to_string(), "Rules-A 0 Contour Skin 0.5000-0.7500");

    rule.contourHeightCalc = slicer::ThicknessCalculationMode::FirstLayer;
    const Evaluator first(rule, &layer);
    EXPECT_EQ(first.target().thickness, Range(0.25f, 0.75f));
    EXPECT_EQ(first.to_string(), "Rules-A 0 Contour Skin 0.2500-0.7500 on Layer: 0.5000-0.7500");

    rule.contourHeightCalc = slicer::ThicknessCalculationMode::Target;
    rule.targetThickness = Range(0.0f, 2.0f);
    EXPECT_EQ(Evaluator(rule, &layer).target().thickness, Range(0.0f, 2.0f));

    // None stores at NaN; the first of several operands only.
    rule.contourHeightCalc = slicer::ThicknessCalculationMode::Layer;
    rule.targetGeneration = Address(0.0f, Address::None);
    rule.clear();
    rule.push_back(same("Outline"));
    rule.push_back(new slicer::PrevLayerContourAddresser<float>("Outline", AddresserId(), Address()));
    Evaluator evaluator(rule, &layer);
    evaluator.evaluate();
    ASSERT_EQ(evaluator.operands().size(), 2u);
    evaluator.store();
    const auto* skin = layer.findContours(PolyId("Skin", PolyId::Contour));
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(skin->noneGeneration(), nullptr);
    EXPECT_EQ(treeArea(*skin->noneGeneration()->polygon), 12.0 * 12.0);
    EXPECT_EQ(skin->generationCount(), 1u);

    // With needsFirstArea, a first operator that finds nothing ends the program.
    Rule empty = ruleFrom("Top", new slicer::PrevLayerContourAddresser<float>("Outline", AddresserId(), Address()));
    Evaluator onFirst(empty, &layerAt(sequence, 0));
    onFirst.evaluate();
    EXPECT_TRUE(onFirst.operands().empty());
}

// Once its results are stored, an evaluator hands over its working state and its rule copy: the
// stage frees them at once, so the intermediate contours no stored contour shares go then, not at
// the end of the stage. The stored contours stay; the evaluator still names itself for reports.
TEST(ContourEvaluator, AStoredEvaluatorHandsOverItsWorkAndKeepsItsName)
{
    LayersF layers;
    SequenceF& sequence = outlineSequence(layers, 3);
    LayerF& layer = layerAt(sequence, 2);
    Rule rule("Skin");
    rule.push_back(same("Outline"));
    rule.push_back(new slicer::PrevLayerContourAddresser<float>("Outline", AddresserId(), Address()));
    rule.push_back(new Union(0));
    Evaluator evaluator(rule, &layer);
    const std::string name = evaluator.to_string();
    evaluator.evaluate();
    evaluator.store();
    const auto* skin = layer.findContours(PolyId("Skin", PolyId::Contour));
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->generationCount(), 1u);
    const ContourF* first = nullptr;
    skin->forEachGeneration([&first](float, const ContourF& contour) { first = &contour; });
    ASSERT_NE(first, nullptr);
    const ContourF& stored = *first;
    ASSERT_TRUE(stored.polygon);
    const long sharedWhileHeld = stored.polygon.use_count();

    std::optional<Evaluator::Finished> finished(evaluator.finish());
    EXPECT_TRUE(evaluator.operands().empty());
    EXPECT_TRUE(evaluator.resultContours().empty());
    EXPECT_EQ(evaluator.creationRule(), nullptr);
    ASSERT_NE(finished->rule, nullptr);
    EXPECT_EQ(finished->rule->typeName(), rule.typeName());
    ASSERT_EQ(finished->work.resultContours().size(), 1u);
    EXPECT_EQ(finished->work.resultContours()[0].contour.polygon, stored.polygon);

    finished.reset();
    EXPECT_LT(stored.polygon.use_count(), sharedWhileHeld);
    EXPECT_EQ(treeArea(*stored.polygon), 12.0 * 12.0);
    EXPECT_EQ(evaluator.to_string(), name);
    EXPECT_EQ(evaluator.target().layer, &layer);
}

} // namespace
} // namespace tarn::test
