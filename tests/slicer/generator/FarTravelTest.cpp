#include "GeneratorTestSupport.h"

#include <glm/gtc/matrix_transform.hpp>

namespace tarn::slicer::test {
namespace {

// The travel parameter sets told apart by their hop: the default travel lifts 0.1, the
// non-crossing far travel 0.2 and the crossing one 0.3 (on a layer 0.2 high: to 0.3, 0.4 and 0.5).
void distinctTravels(Parameters& parameters)
{
    parameters.layerParams.minimumTime = 0.0f;
    parameters.islandParameters.minimumTime = 0.0f;
    TravelParameters<float>& travels = parameters.travelParameters;
    travels.travel.zHop = 0.1f;
    travels.nonCrossingFarTravel.travel.zHop = 0.2f;
    travels.crossingFarTravel.travel.zHop = 0.3f;
    for (TravelParameter<float>* travel :
         {&travels.travel, &travels.nonCrossingFarTravel.travel, &travels.crossingFarTravel.travel})
        travel->travelDrawParam.ew = 0.0f;
    travels.nonCrossingFarTravel.threshold = 1.0f;
    travels.crossingFarTravel.threshold = 1.0f;
}

struct Travel {
    std::function<void(Parameters&)> edit;
    // The next path (the first ends at (10, 0) + offset); its last segment extrudes.
    std::vector<glm::vec2> next;
    // The G-code matrix of the mesh and the shift of both paths in G-code coordinates.
    glm::mat4 gcodeMatrix{1.0f};
    glm::vec2 offset{0.0f};
};

// The commands between the end of a path from (0, 0) to (10, 0) and the last move of the next path
// of the same area run, in one layer 0.2 high. The area's island is the square from (0, -5) to
// (15, 10) in slice coordinates.
std::vector<std::string> travelBetween(const Travel& travel)
{
    GeneratorScene scene(Printer(1), [&](Parameters& parameters) {
        distinctTravels(parameters);
        if (travel.edit)
            travel.edit(parameters);
    });
    scene.meshes.at("S").front().mTransformator->gcodeMatrix = travel.gcodeMatrix;
    TestLayer layer(Range{0.0f, 0.2f});
    AreaF* area = layer.area("Perimeter");
    Poly island(squareOutline(0.0f, -5.0f, 15.0f));
    area->islandMap()[TestLayer::outlineOf(area)] = &island;
    const glm::vec2 o = travel.offset;
    layer.add(area, toolPath({glm::vec2(0, 0) + o, glm::vec2(10, 0) + o}));
    auto* next = new Path(DynamicArray<glm::vec2>(travel.next.begin(), travel.next.end()), false);
    next->requestProperties(PathPropType::SegmentWidth);
    for (int i = 0; i < static_cast<int>(next->size()); ++i) {
        next->posRef(i) += o;
        next->segmentWidth(i) = 0.0f;
    }
    next->checkAllSegment();
    next->segmentWidth(static_cast<int>(next->size()) - 1) = 0.4f;
    layer.add(area, next);
    scene.generator->generateLayerCommands(&scene.root, layer.optimization);

    const PrinterCommands& areaNode =
        *childNodes(*childNodes(scene.root, PrinterCommandId::LayerNode)[0], PrinterCommandId::AreaNode)[0];
    std::vector<std::string> all;
    for (const PrinterCommand* child : areaNode.container())
        if (!child->isNode())
            all.push_back(describe(*child));
    // From after the first path's move to (10, 0) up to the next path's last move.
    std::vector<std::string> between;
    bool inside = false;
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        if (inside)
            between.push_back(all[i]);
        inside = inside || all[i].rfind(fmt::format("G1 Xf{} Yf{} E", 10 + o.x, o.y), 0) == 0;
    }
    return between;
}

// Each text starts with its prefix.
void expectPrefixes(const std::vector<std::string>& texts, const std::vector<std::string>& prefixes, const char* what)
{
    ASSERT_EQ(texts.size(), prefixes.size()) << what << ": " << ::testing::PrintToString(texts);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i].rfind(prefixes[i], 0), 0u) << what << ": " << texts[i] << " is not " << prefixes[i];
}

TEST(FarTravel, TheTravelLengthAndTheIslandOutlineChooseTheParameters)
{
    // Travels of length 10 inside the island: only the thresholds decide.
    const auto nonCrossingAt = [](float threshold) {
        return [threshold](Parameters& p) {
            p.travelParameters.nonCrossingFarTravel.threshold = threshold;
            p.travelParameters.crossingFarTravel.threshold = 1000.0f;
        };
    };
    const auto noFarTravels = [](Parameters& p) { p.areaParameters.farTravelsEnabled = false; };
    const auto crossingAt = [](float threshold) {
        return [threshold](Parameters& p) { p.travelParameters.crossingFarTravel.threshold = threshold; };
    };
    glm::mat4 flat(1.0f);
    flat[0][0] = 0.0f; // a mapping that cannot be inverted
    const glm::mat4 shifted = glm::translate(glm::mat4(1.0f), glm::vec3(100.0f, 0.0f, 0.0f));
    struct Row {
        const char* what;
        Travel travel;
        float hop;
    };
    const Row rows[] = {
        // A length equal to a threshold does not exceed it (from (10, 0) to (4, 8)).
        {"length 10, threshold 10", {nonCrossingAt(10.0f), {{4, 8}, {6, 8}}}, 0.1f},
        {"length 10, threshold 9.5", {nonCrossingAt(9.5f), {{4, 8}, {6, 8}}}, 0.2f},
        {"crossing the island outline", {{}, {{30, 0}, {35, 0}}}, 0.3f},
        {"inside the island outline", {{}, {{12, 0}, {14, 0}}}, 0.2f},
        // A travel shorter than the crossing threshold that leaves the island by more than half a
        // line width takes the crossing far travel; one that passes outside by less does not.
        {"shorter than the crossing threshold, leaving the island", {crossingAt(1000.0f), {{30, 0}, {35, 0}}}, 0.3f},
        {"shorter than the crossing threshold, a hair outside", {crossingAt(1000.0f), {{15.1f, 0}, {15.1f, 2}}}, 0.1f},
        {"far travels off at the level", {noFarTravels, {{30, 0}, {35, 0}}}, 0.1f},
        // The test maps the travel back into slice coordinates, where the island lies.
        {"crossing, shifted by the G-code mapping", {{}, {{30, 0}, {35, 0}}, shifted, {100.0f, 0.0f}}, 0.3f},
        // A mapping without inverse leaves the travel in G-code coordinates: it misses the island.
        {"crossing, mapping without inverse", {{}, {{30, 0}, {35, 0}}, flat, {100.0f, 0.0f}}, 0.2f},
    };
    for (const Row& row : rows) {
        const glm::vec2 start = row.travel.next.front() + row.travel.offset;
        const float lifted = 0.2f + row.hop;
        expectPrefixes(travelBetween(row.travel),
                       {fmt::format("G0 Zf{} ", lifted), fmt::format("G0 Xf{} Yf{} Zf{} ", start.x, start.y, lifted),
                        "G0 Zf0.2 "},
                       row.what);
    }
}

TEST(FarTravel, RetractionLiftLoweringAndPrimingEachOnlyWhenSet)
{
    const auto withTravel = [](float hop, float retract, float prime) {
        return [=](Parameters& p) {
            p.travelParameters.nonCrossingFarTravel.threshold = 1000.0f;
            p.travelParameters.crossingFarTravel.threshold = 1000.0f;
            p.travelParameters.travel.zHop = hop;
            p.travelParameters.travel.retract.extrusion = retract;
            p.travelParameters.travel.prime.extrusion = prime;
        };
    };
    struct Row {
        const char* what;
        Travel travel;
        std::vector<std::string> prefixes;
    };
    const Row rows[] = {
        // Travels inside the island: the default travel.
        {"no hop: no lift, no lowering", {withTravel(0.0f, 0.5f, 0.5f), {{14, 0}, {14, 5}}},
         {"G1 Ef", "G0 Xf14 Yf0 Zf0.2 ", "G1 Ef"}},
        {"no retraction, no priming", {withTravel(0.0f, 0.0f, 0.0f), {{14, 0}, {14, 5}}}, {"G0 Xf14 Yf0 Zf0.2 "}},
        {"all of them", {withTravel(0.5f, 0.5f, 0.5f), {{14, 0}, {14, 5}}},
         {"G1 Ef", "G0 Zf0.7 ", "G0 Xf14 Yf0 Zf0.7 ", "G0 Zf0.2 ", "G1 Ef"}},
        // The nozzle stands on the only travel point already: nothing at all.
        {"a travel to where the nozzle is", {withTravel(0.5f, 0.5f, 0.5f), {{10, 0}, {25, 0}}}, {}},
    };
    for (const Row& row : rows)
        expectPrefixes(travelBetween(row.travel), row.prefixes, row.what);
}

TEST(FarTravel, DrawnTravelsExtrudeInProportionToTheirLength)
{
    const auto drawn = [](Parameters& p) {
        p.travelParameters.nonCrossingFarTravel.threshold = 1000.0f;
        p.travelParameters.crossingFarTravel.threshold = 1000.0f;
        p.travelParameters.travel.zHop = 0.0f;
        p.travelParameters.travel.travelDrawParam.ew = 0.5f;
    };
    const std::vector<std::string> moves = travelBetween({drawn, {{14, 0}, {14, 6}, {4, 6}}});
    ASSERT_EQ(moves.size(), 2u) << ::testing::PrintToString(moves);
    // E of a description "G1 Xf.. Yf.. Zf.. Ef<value> Ff..".
    const auto eOf = [](const std::string& text) { return std::stof(text.substr(text.find(" Ef") + 3)); };
    EXPECT_EQ(moves[0].rfind("G1 Xf14 Yf0 Zf0.2 Ef", 0), 0u);
    EXPECT_EQ(moves[1].rfind("G1 Xf14 Yf6 Zf0.2 Ef", 0), 0u);
    const float area = Filament<float>().area();
    const float first = 0.2f * 0.4f * 10.0f / area;
    // The first point's length is measured from the nozzle, the second one's along the travel.
    EXPECT_NEAR(eOf(moves[0]) - first, 0.2f * 0.5f * 4.0f / area, 1e-5f);
    EXPECT_NEAR(eOf(moves[1]) - eOf(moves[0]), 0.2f * 0.5f * 6.0f / area, 1e-5f);
}

} // namespace
} // namespace tarn::slicer::test
