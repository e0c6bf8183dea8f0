/*
 * Drives the command generator with small hand-made layers and compares what comes out with
 * expected text. A test builds a GeneratorScene, whose constructor applies the printer and the
 * parameter changes before the generator is made, then fills layers with paths and hands them to
 * run, which makes them in order and adds the printer footer last. The result tree in scene.root
 * is then read as nesting through shape, as commands with their parameters through leaves, or as
 * G-code text that is written and parsed again. Some tests call the generator directly, to see a
 * layer without the footer or to look up a mesh.
 */
#include "GeneratorTestSupport.h"

#include <stdexcept>

namespace tarn::slicer::test {
namespace {

// Travels as plain moves, so that the shape of a run shows them as G0.
void plainTravels(Parameters& parameters)
{
    TravelParameters<float>& travels = parameters.travelParameters;
    for (TravelParameter<float>* travel :
         {&travels.travel, &travels.nonCrossingFarTravel.travel, &travels.crossingFarTravel.travel})
        travel->travelDrawParam.ew = 0.0f;
}

// Every script slot holds a dwell, so that each shows as ScriptNode[G4].
void everyScript(Parameters& parameters)
{
    // The two head change slots are filled as well, though a run on a printer with one head gives
    // them no place in the expected text. Were their script to show up there, the comparison would
    // fail.
    GcodeScripts& scripts = parameters.scripts;
    for (StaticScript* script : {&scripts.gcodeStart, &scripts.gcodeEnd, &scripts.printerStart, &scripts.printerEnd,
                                 &scripts.layerStart, &scripts.layerEnd, &scripts.areaTypeStart, &scripts.areaTypeEnd,
                                 &scripts.headChangeFrom, &scripts.headChangeTo})
        script->setScript("G4 P1");
}

// Two layers of two area runs: a wall of two paths and an infill of one.
struct TwoLayers {
    // The body runs after both layers are built, so it can fill them through pointers. Order
    // matters here: areas and paths are listed for printing in the order they are added.
    TwoLayers() : low(Range{0.0f, 0.2f}), high(Range{0.2f, 0.4f})
    {
        for (TestLayer* layer : {&low, &high}) {
            AreaF* wall = layer->area("Perimeter");
            // This path ends at (10, 10) and the next starts at (20, 0), so a travel has to lie
            // between them. Three points give two extruding moves and two points give one, hence
            // G0,G1,G1,G0,G1 for the wall.
            layer->add(wall, toolPath({{0, 0}, {10, 0}, {10, 10}}));
            layer->add(wall, toolPath({{20, 0}, {30, 0}}));
            AreaF* infill = layer->area("Infill");
            layer->add(infill, toolPath({{40, 0}, {50, 0}}));
        }
    }
    // run receives pointers to these layers, so the struct has to outlive the call.
    TestLayer low;
    TestLayer high;
};

TEST(CommandGenerator, ResultHasTheNodesOfThePrintInTheirOrderWithTheScripts)
{
    // Both rounds build their expectation from the same pieces. Without scripts the script pieces
    // are empty strings, which leaves the bare order of the commands.
    for (const bool scripts : {false, true}) {
        GeneratorScene scene(Printer(1), [&](Parameters& parameters) {
            plainTravels(parameters);
            if (scripts)
                everyScript(parameters);
        });
        TwoLayers layers;
        scene.run({&layers.low, &layers.high});
        // Two spellings of the same node, differing in the comma: this one follows another entry
        // of its list, while firstScript stands at the head of a list and brings the comma for the
        // entry after it.
        const std::string script = scripts ? ",ScriptNode[G4]" : "";
        const std::string firstScript = scripts ? "ScriptNode[G4]," : "";
        const std::string header = "HeaderNode[Comment" + script + ",G90,M82,G28,M104,M140,M109,M190" + script
                                   + ",G90,M82]";
        // Each area run opens with a G92 in its own header, so its E values count from zero. The
        // end script comes before the AreaEnd marker, the begin script after the reset.
        const auto area = [&](const std::string& moves) {
            return "AreaNode[HeaderNode[AreaBegin,G92" + script + "]," + moves + ",FooterNode[" + firstScript
                   + "AreaEnd]]";
        };
        // The first layer starts before its strategy is known: its begin part has no object marker.
        const std::string low = "LayerNode[HeaderNode[LayerBegin" + script + "]," + area("G0,G1,G1,G0,G1") + ","
                                + area("G0,G1") + ",FooterNode[ObjectEnd" + script + ",LayerEnd]]";
        // A new layer lifts the nozzle to its height before the travel to its first path.
        const std::string high = "LayerNode[HeaderNode[LayerBegin" + script + ",ObjectBegin]," + area("G0,G0,G1,G1,G0,G1")
                                 + "," + area("G0,G1") + ",FooterNode[ObjectEnd" + script + ",LayerEnd]]";
        const std::string footer = "FooterNode[" + firstScript + "G0,G28,M140,M104" + script + "]";
        EXPECT_EQ(shape(scene.root), "RootNode[" + header + "," + low + "," + high + "," + footer + "]") << scripts;
    }
}

// Checks the second layer and its second area, so that an index or a name stuck at the first one
// would show.
TEST(CommandGenerator, LayerAndAreaPartsCarryTheirPlace)
{
    GeneratorScene scene(Printer(1), plainTravels);
    TwoLayers layers;
    scene.run({&layers.low, &layers.high});
    const auto layerNodes = childNodes(scene.root, PrinterCommandId::LayerNode);
    // An ASSERT, not an EXPECT: the lines below index the list and must not run when a node is
    // missing.
    ASSERT_EQ(layerNodes.size(), 2u);
    // In these texts a parameter is its letter, a mark for its type (i, f or s) and its value. The
    // layer spans 0.2 to 0.4, so Z is its top, 0.4, and H its thickness, 0.2. The layer number
    // counts from 0, so the second layer has N 1.
    EXPECT_EQ(leaves(*layerNodes[1]->header()),
              (std::vector<std::string>{"LayerBegin @s'LayerBegin' Ni1 Zf0.4 Hf0.2",
                                        "ObjectBegin @s'ObjectBegin' _s'S' Ni0 Zf0.4 Hf0.2"}));
    const auto areas = childNodes(*layerNodes[1], PrinterCommandId::AreaNode);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(leaves(*areas[1]->header()),
              (std::vector<std::string>{"AreaBegin @s'AreaBegin' _s'Infill' Zf0.4 Hf0.2", "G92 Ef0"}));
    EXPECT_EQ(leaves(*areas[1]->footer()), (std::vector<std::string>{"AreaEnd @s'AreaEnd' _s'Infill' Zf0.4 Hf0.2"}));
    EXPECT_EQ(leaves(*layerNodes[1]->footer()),
              (std::vector<std::string>{"ObjectEnd @s'ObjectEnd' _s'S' Ni0 Zf0.4 Hf0.2",
                                        "LayerEnd @s'LayerEnd' Ni1 Zf0.4 Hf0.2"}));
}

// Layers lifted by the height adjustment (as a raft lifts the object): every marker, of the layer, of
// its object and of its areas, states the height the layer prints at, its top lifted by the
// adjustment, with and without deferred timing. Read back, every extruding move of a layer lies at
// its markers' height.
TEST(CommandGenerator, LayerMarkersStateTheHeightTheLayerPrintsAt)
{
    // The same expectations hold for both ways of timing, so the timing step must leave the
    // heights alone.
    for (const bool deferred : {false, true}) {
        GeneratorScene scene(Printer(1), [](Parameters& parameters) {
            plainTravels(parameters);
            // The layers below lie under zero and are lifted by this amount: the tops -0.35 and 0
            // become 0.6 and 0.95.
            parameters.layerParams.heightAdjust = 0.95f;
        });
        TestLayer low(Range{-0.65f, -0.35f});
        TestLayer high(Range{-0.35f, 0.0f});
        for (TestLayer* layer : {&low, &high})
            layer->add(layer->area("Perimeter"), toolPath({{0, 0}, {10, 0}, {10, 10}}));
        scene.run({&low, &high}, deferred);
        const auto layerNodes = childNodes(scene.root, PrinterCommandId::LayerNode);
        ASSERT_EQ(layerNodes.size(), 2u);
        // tops[i] belongs to layerNodes[i], so the values stand in the order in which the layers
        // are run.
        const float tops[] = {-0.35f, 0.0f};
        for (std::size_t i = 0; i < 2; ++i) {
            const PrinterCommands& begin = *layerNodes[i]->header();
            const PrinterCommands& end = *layerNodes[i]->footer();
            // Looks only at the direct children of the part. A missing marker gives NaN, which
            // compares equal to nothing, so the checks below fail instead of passing unnoticed.
            const auto markerZ = [](const PrinterCommands& part, PrinterCommandId id) {
                for (const PrinterCommand* command : part.container())
                    if (command->getId() == id)
                        return command->getParameterFloat('Z');
                return std::numeric_limits<float>::quiet_NaN();
            };
            EXPECT_FLOAT_EQ(markerZ(begin, PrinterCommandId::LayerBegin), tops[i] + 0.95f) << i << deferred;
            EXPECT_FLOAT_EQ(markerZ(end, PrinterCommandId::LayerEnd), tops[i] + 0.95f) << i << deferred;
            // (The first layer begins before any object.)
            if (i > 0) {
                EXPECT_FLOAT_EQ(markerZ(begin, PrinterCommandId::ObjectBegin), tops[i] + 0.95f) << i << deferred;
            }
            const auto areaNodes = childNodes(*layerNodes[i], PrinterCommandId::AreaNode);
            // Without this an empty list would let the loop below pass with nothing checked.
            ASSERT_FALSE(areaNodes.empty());
            for (const PrinterCommands* area : areaNodes) {
                EXPECT_FLOAT_EQ(markerZ(*area->header(), PrinterCommandId::AreaBegin), tops[i] + 0.95f) << i << deferred;
                EXPECT_FLOAT_EQ(markerZ(*area->footer(), PrinterCommandId::AreaEnd), tops[i] + 0.95f) << i << deferred;
            }
        }

        // The second half repeats the check on the text, where the commands come as one flat
        // sequence and heights have passed through decimal digits, hence the tolerance of 0.001.
        GCodeParser parser;
        parser.parse(writeGCode(scene.root));
        // NaN until the first LayerBegin, so an extruding move ahead of any layer marker fails the
        // comparison.
        float markerZ = std::numeric_limits<float>::quiet_NaN();
        float z = 0.0f;
        int extrusions = 0;
        for (const PrinterCommand* command : parser.commands.container()) {
            if (command->getId() == PrinterCommandId::LayerBegin)
                markerZ = command->getParameterFloat('Z');
            if (command->getId() == PrinterCommandId::AreaBegin) {
                EXPECT_NEAR(command->getParameterFloat('Z'), markerZ, 1e-3f) << deferred;
            }
            if (command->getId() != PrinterCommandId::LinearMove && command->getId() != PrinterCommandId::RapidMove)
                continue;
            // Z is modal: a move without it stays at the last height. It is taken before the
            // extrusion check, so that a move with both Z and E is judged by its own height.
            if (command->containsParameter('Z'))
                z = command->getParameterFloat('Z');
            // E together with X or Y means a printed segment. A move of E alone, such as a
            // retraction, draws nothing and is not counted.
            if (command->containsParameter('E') && (command->containsParameter('X') || command->containsParameter('Y'))) {
                EXPECT_NEAR(z, markerZ, 1e-3f) << deferred;
                ++extrusions;
            }
        }
        // Two layers with two segments each. The count also proves that the height check above ran
        // at all.
        EXPECT_EQ(extrusions, 4) << deferred;
    }
}

// A layer of 0.5 under one of 0.25: each layer's markers give its own thickness, and our reader of
// the written text takes that thickness for the layer.
TEST(CommandGenerator, LayerAndObjectMarkersCarryTheLayersOwnThickness)
{
    GeneratorScene scene(Printer(1), plainTravels);
    // 0.5, 0.25 and 0.75 are exact in binary, so the thickness can be compared for equality even
    // after the way through the text.
    TestLayer low(Range{0.0f, 0.5f});
    TestLayer high(Range{0.5f, 0.75f});
    for (TestLayer* layer : {&low, &high})
        layer->add(layer->area("Perimeter"), toolPath({{0, 0}, {10, 0}, {10, 10}}));
    scene.run({&low, &high});
    const auto layerNodes = childNodes(scene.root, PrinterCommandId::LayerNode);
    ASSERT_EQ(layerNodes.size(), 2u);
    EXPECT_EQ(leaves(*layerNodes[1]->header()),
              (std::vector<std::string>{"LayerBegin @s'LayerBegin' Ni1 Zf0.75 Hf0.25",
                                        "ObjectBegin @s'ObjectBegin' _s'S' Ni0 Zf0.75 Hf0.25"}));
    // The lower layer's end markers must keep 0.5, although a thinner layer follows.
    EXPECT_EQ(leaves(*layerNodes[0]->footer()),
              (std::vector<std::string>{"ObjectEnd @s'ObjectEnd' _s'S' Ni0 Zf0.5 Hf0.5",
                                        "LayerEnd @s'LayerEnd' Ni0 Zf0.5 Hf0.5"}));

    GCodeParser parser;
    ASSERT_TRUE(parser.parse(writeGCode(scene.root)));
    // Groups the flat commands into layer nodes. The lookup of LayerNode below depends on it and
    // has to come after.
    parser.commands.detectLayerChanges(Printer(1), 0.05f);
    const auto readLayers = childNodes(parser.commands, PrinterCommandId::LayerNode);
    ASSERT_EQ(readLayers.size(), 2u);
    EXPECT_EQ(readLayers[0]->getParameterFloat('H'), 0.5f);
    EXPECT_EQ(readLayers[1]->getParameterFloat('H'), 0.25f);
}

// A path of a single point has no segment to print. The layer still gets its begin and end
// markers, but no area and no object marker, and the printer header stays empty too.
TEST(CommandGenerator, ALayerWithoutValidPathsHasOnlyItsParts)
{
    GeneratorScene scene;
    TestLayer layer(Range{0.0f, 0.2f});
    layer.add(layer.area("Perimeter"), toolPath({{5, 5}}));
    // Called directly and not through run, so the tree holds no printer footer.
    scene.generator->generateLayerCommands(&scene.root, layer.optimization);
    EXPECT_EQ(shape(scene.root), "RootNode[HeaderNode[],LayerNode[HeaderNode[LayerBegin],FooterNode[LayerEnd]]]");
}

// The extruding moves and E resets of one area run of a layer 0.25 high, with a filament whose
// flow rate is its cross-section, so that E is thickness x width x length.
std::vector<std::string> extrusionOf(std::initializer_list<glm::vec2> points, std::vector<float> widths,
                                     const std::function<void(Parameters&)>& edit = {}, Range thickness = {0.0f, 0.25f})
{
    Printer printer(1);
    // With the flow rate equal to the cross-section the two cancel out. A segment 8 long and
    // 4998.75 wide then gives E = 0.25 x 4998.75 x 8 = 9997.5.
    printer.heads[0].filament.flowRate = printer.heads[0].filament.area();
    // Without minimum layer and island times, which would slow the short moves down.
    GeneratorScene scene(printer, [&](Parameters& parameters) {
        parameters.layerParams.minimumTime = 0.0f;
        parameters.islandParameters.minimumTime = 0.0f;
        // The caller's change comes last, so it can override the minimum times set above.
        if (edit)
            edit(parameters);
    });
    TestLayer layer(Range{0.0f, 0.25f});
    AreaF* area = layer.area("Perimeter");
    // Replaces the thickness of the area alone; the layer keeps its range of 0 to 0.25. This lets
    // a caller pass an inverted range for the area.
    area->thickness = thickness;
    layer.add(area, toolPath(points, std::move(widths)));
    scene.run({&layer});
    std::vector<std::string> moves;
    // Takes the first layer and the first area without checking that they exist, so the points
    // must form at least one printable segment.
    const PrinterCommands& areaNode = *childNodes(*childNodes(scene.root, PrinterCommandId::LayerNode)[0],
                                                  PrinterCommandId::AreaNode)[0];
    // Only direct children that are leaves count. The G92 that opens the area sits in its header
    // node and is skipped, so a G92 in the result is a restart between moves.
    for (const PrinterCommand* child : areaNode.container())
        if (!child->isNode() && (child->getId() == PrinterCommandId::LinearMove || child->getId() == PrinterCommandId::SetPosition))
            moves.push_back(describe(*child));
    return moves;
}

TEST(CommandGenerator, ExtrusionFollowsTheBeadAndRestartsBeforePassing9999)
{
    // 9997.5 then 2: the sum passes 9999, so E restarts at 0 before the move.
    EXPECT_EQ(extrusionOf({{0, 0}, {8, 0}, {16, 0}}, {0.0f, 4998.75f, 1.0f}),
              (std::vector<std::string>{"G1 Xf8 Yf0 Ef9997.5 Ff3600", "G92 Ef0", "G1 Xf16 Yf0 Ef2 Ff3600"}));
    // A sum of exactly 9999 does not.
    EXPECT_EQ(extrusionOf({{0, 0}, {8, 0}, {16, 0}}, {0.0f, 4998.5f, 1.0f}),
              (std::vector<std::string>{"G1 Xf8 Yf0 Ef9997 Ff3600", "G1 Xf16 Yf0 Ef9999 Ff3600"}));
    // Half the nominal width: with the speed modulation twice the speed, with the rate modulation the
    // same speed; half the extrusion per millimetre either way.
    const auto modulated = [](ExtrusionModulationType type) {
        // The inner function keeps its own copy of type, because it is called after the outer one
        // has returned.
        return [type](Parameters& parameters) {
            parameters.pathParams.extrusionModulation = type;
            parameters.segmentParams.speed = 30.0f;
            parameters.segmentParams.ew = 0.4f;
        };
    };
    // E is 0.25 x 0.2 x 8 = 0.4 in both cases. The speed modulation prints at 30 x 0.4 / 0.2 = 60
    // mm/s, which is F3600; the rate modulation stays at 30 mm/s, F1800.
    EXPECT_EQ(extrusionOf({{0, 0}, {8, 0}}, {0.0f, 0.2f}, modulated(ExtrusionModulationType::Speed)),
              (std::vector<std::string>{"G1 Xf8 Yf0 Ef0.4 Ff3600"}));
    EXPECT_EQ(extrusionOf({{0, 0}, {8, 0}}, {0.0f, 0.2f}, modulated(ExtrusionModulationType::ExtrusionRate)),
              (std::vector<std::string>{"G1 Xf8 Yf0 Ef0.4 Ff1800"}));
    // An area whose range is inverted has no thickness: no E, and so no restart either.
    EXPECT_EQ(extrusionOf({{0, 0}, {8, 0}, {16, 0}}, {0.0f, 4998.75f, 1.0f}, {}, Range{0.3f, 0.25f}),
              (std::vector<std::string>{"G1 Xf8 Yf0 Ff3600", "G1 Xf16 Yf0 Ff3600"}));
}

// The middle path has width 0 throughout, so nothing is printed along it, yet its points are still
// visited in order.
TEST(CommandGenerator, PathsOfZeroWidthJoinTheTravelToTheNextSegment)
{
    GeneratorScene scene(Printer(1), plainTravels);
    TestLayer layer(Range{0.0f, 0.2f});
    AreaF* area = layer.area("Perimeter");
    layer.add(area, toolPath({{0, 0}, {10, 0}}));
    layer.add(area, toolPath({{10, 5}, {12, 5}, {12, 8}}, {0.0f}));
    layer.add(area, toolPath({{20, 0}, {30, 0}}));
    scene.run({&layer});
    // The prefix selects travels whose first parameter is X, which leaves out pure height moves.
    // Four remain: to the start of the empty path, along its two segments, and on to the third
    // path.
    const auto rapid = leavesStartingWith(scene.root, "G0 X");
    EXPECT_EQ(rapid, (std::vector<std::string>{"G0 Xf10 Yf5 Zf0.2 Ff3600", "G0 Xf12 Yf5 Zf0.2 Ff3600",
                                               "G0 Xf12 Yf8 Zf0.2 Ff3600", "G0 Xf20 Yf0 Zf0.2 Ff3600"}));
    // One move for each of the two paths that have a width.
    EXPECT_EQ(leavesStartingWith(scene.root, "G1 X").size(), 2u);
}

TEST(CommandGenerator, AValueThatIsNotFiniteStopsTheSliceNamingTheLayerAndAreaType)
{
    // A row changes the printer or the parameters and leaves the other function empty. An empty
    // std::function must not be called, so the printer's is tested below and the scene tests the
    // one for the parameters.
    struct Case {
        const char* what;
        std::function<void(Printer&)> printer;
        std::function<void(Parameters&)> parameters;
    };
    const Case cases[] = {
        {"a filament without cross-section", [](Printer& p) { p.heads[0].filament.diameter = 0.0f; }, {}},
        {"a flow rate that is not a number", [](Printer& p) { p.heads[0].filament.flowRate = notGiven; }, {}},
        {"an infinite speed", {}, [](Parameters& p) { p.segmentParams.speed = std::numeric_limits<float>::infinity(); }},
        {"an infinite temperature", {},
         [](Parameters& p) { p.segmentParams.temperature = std::numeric_limits<float>::infinity(); }},
    };
    for (const Case& row : cases) {
        Printer printer(1);
        if (row.printer)
            row.printer(printer);
        GeneratorScene scene(printer, row.parameters);
        // The two layers differ in number and area type, so the message shows where the slice
        // stopped: at the first layer, not at the last one made.
        TestLayer low(Range{0.0f, 0.2f});
        low.add(low.area("Perimeter"), toolPath({{0, 0}, {10, 0}}));
        TestLayer high(Range{0.2f, 0.4f});
        high.add(high.area("Infill"), toolPath({{0, 0}, {10, 0}}));
        try {
            scene.run({&low, &high});
            // Reached only when run came back without throwing. It records the failure and lets
            // the remaining rows run.
            ADD_FAILURE() << row.what << ": no error";
        } catch (const std::runtime_error& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("in layer 0, area type \"Perimeter\""), std::string::npos) << row.what << ": " << text;
        }
    }
}

TEST(CommandGenerator, IslandsAndLayersBelowTheirMinimumTimeAreSlowedDownButNotTheirTravels)
{
    struct Row {
        float islandTime;
        float layerTime;
        const char* printing;
    };
    // Each island prints 10 mm at 60 mm/s; slowing never goes below the minimum speed, 20 mm/s.
    const Row rows[] = {{0.0f, 0.0f, "Ff3600"}, {2.0f, 0.0f, "Ff1200"}, {0.0f, 5.0f, "Ff1200"}, {0.01f, 0.0f, "Ff3600"}};
    for (const Row& row : rows) {
        // Timed as each layer is made, and deferred as the printer command stage times them: the
        // same commands.
        std::vector<std::string> inlineLeaves;
        // The inline round must come first: it fills inlineLeaves, which the deferred round is
        // compared with.
        for (const bool deferred : {false, true}) {
            GeneratorScene scene(Printer(1), [&](Parameters& parameters) {
                plainTravels(parameters);
                parameters.islandParameters.minimumTime = row.islandTime;
                parameters.layerParams.minimumTime = row.layerTime;
            });
            TestLayer layer(Range{0.0f, 0.2f});
            layer.add(layer.area("Perimeter"), toolPath({{0, 0}, {10, 0}}));
            layer.add(layer.area("Infill"), toolPath({{20, 0}, {30, 0}}));
            // Gives the run a layer after the slowed one. Its own speed is not compared with the
            // row, but the comparison of the two timings covers it.
            TestLayer above(Range{0.2f, 0.4f});
            above.add(above.area("Perimeter"), toolPath({{0, 0}, {10, 0}}));
            scene.run({&layer, &above}, deferred);
            // Takes the text from F to its end, so F has to be the last parameter. Without an F,
            // find gives npos, adding 1 wraps to 0, and the whole text is returned, which fails
            // the comparison.
            const auto feedOf = [](const std::string& text) { return text.substr(text.find(" Ff") + 1); };
            const auto printing = leavesStartingWith(scene.root, "G1 X");
            ASSERT_EQ(printing.size(), 3u);
            for (std::size_t i = 0; i < 2; ++i)
                EXPECT_EQ(feedOf(printing[i]), row.printing) << row.islandTime << " " << row.layerTime;
            for (const std::string& move : leavesStartingWith(scene.root, "G0 X"))
                EXPECT_EQ(feedOf(move), "Ff3600");
            if (!deferred)
                inlineLeaves = leaves(scene.root);
            else
                EXPECT_EQ(leaves(scene.root), inlineLeaves) << row.islandTime << " " << row.layerTime;
        }
    }
}

TEST(CommandGenerator, TheMeshOfASequenceFallsBackToItsStrategyAndNamesAStrategyWithout)
{
    GeneratorScene scene;
    SliceMesh<float> second(nullptr, glm::mat4(2.0f), "S", 2, "Contour");
    scene.meshes["S"].push_back(second);
    // The index operator creates the entry with an empty list: a strategy that is known but has no
    // mesh, unlike "Missing", which has no entry.
    scene.meshes["Empty"];
    // The meshes were added after the generator was built, so this also needs the generator to see
    // the scene's map as it is now.
    EXPECT_EQ(scene.generator->mesh(SequenceId("S", 2, "Contour")).mObjectIndex, 2);
    // No mesh has object 7, so the answer is object 1, which the scene's constructor put first in
    // the list.
    EXPECT_EQ(scene.generator->mesh(SequenceId("S", 7, "Contour")).mObjectIndex, 1);
    for (const char* strategy : {"Empty", "Missing"}) {
        try {
            scene.generator->mesh(SequenceId(strategy, 1, "Contour"));
            ADD_FAILURE() << strategy;
        } catch (const std::out_of_range& error) {
            // The quotes are part of the search, so the strategy has to be named as a quoted word
            // in the message.
            EXPECT_NE(std::string(error.what()).find('"' + std::string(strategy) + '"'), std::string::npos);
        }
    }
}

} // namespace
} // namespace tarn::slicer::test
