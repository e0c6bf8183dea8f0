/*
 * Drives the command generator on very small prints and compares the resulting command tree as
 * text: the header's heating, the footer's shutdown and the change from one head to another. Most
 * tests set up a scene with a printer and parameters, name the used heads, run it and then read
 * the header, layer and footer nodes below the scene's root. The others skip the run, clear the
 * generator's header and call a single generator step directly. What is expected depends on state
 * the generator carries along, such as the values last sent and the active head, so the order of
 * calls matters.
 */
#include "GeneratorTestSupport.h"

namespace tarn::slicer::test {
namespace {

// A printer with the given number of heads, each parked at (10 * (index + 1), 5).
Printer printerWithHeads(std::size_t count)
{
    Printer printer(count);
    for (std::size_t i = 0; i < count; ++i)
        printer.heads[i].parkPosition = glm::vec2(10.0f * static_cast<float>(i + 1), 5.0f);
    return printer;
}

// One layer 0.2 high with one path on the head, the paths' heads the used heads.
struct OnePath {
    // Construction already runs the generator, so the scene's usedHeads must be set before an
    // object is made. The path is printed by head 0 unless told otherwise, even when the scene
    // names more used heads.
    OnePath(GeneratorScene& scene, int head = 0) : layer(Range{0.0f, 0.2f})
    {
        layer.add(layer.area("Perimeter"), toolPath({{0, 0}, {10, 0}}, {0.4f}, head));
        scene.run({&layer});
    }
    TestLayer layer;
};

// Keeps the tree's order, which the callers compare. The prefixes are matched at the start of the
// text only. M10 lets M104 and M109 through but also the fan's M106 and M107, so an expected list
// without them also says that the node has no fan command.
std::vector<std::string> temperatures(const PrinterCommands& node)
{
    std::vector<std::string> found;
    for (const std::string& text : leaves(node))
        if (text.rfind("M10", 0) == 0 || text.rfind("M14", 0) == 0 || text.rfind("M19", 0) == 0)
            found.push_back(text);
    return found;
}

// The commands that only set a target (M104, M140, M141) come first and the waiting ones (M109,
// M190, M191) after them, so that all heaters warm up at the same time.
TEST(PrintStart, TheHeaderHeatsEveryHeaterBeforeTheFirstWait)
{
    struct Row {
        const char* what;
        Printer printer;
        std::set<int> usedHeads;
        std::vector<std::string> expected;
    };
    Printer standBy = printerWithHeads(2);
    standBy.heads[1].filament.useStandByTemperature = true;
    standBy.heads[1].filament.standByTemperature = 150.0f;
    Printer chamber(1);
    chamber.heatedChamberPresent = true;
    // In the expected text the letter after a parameter's name gives the type of its value: Si215
    // is an integer, Sf215.7 a float. T is the head number and is written only with several heads.
    const Row rows[] = {
        // One head: the temperature as an integer, truncated.
        {"one head", Printer(1), {0},
         {"M104 Si215", "M140 Sf60", "M109 Si215", "M190 Sf60"}},
        // The head that does not start waits at its stand-by temperature.
        {"two heads, stand-by", standBy, {0, 1},
         {"M104 Sf215.7 Ti0", "M104 Sf150 Ti1", "M140 Sf60", "M109 Sf215.7 Ti0", "M109 Sf150 Ti1", "M190 Sf60"}},
        {"heated chamber", chamber, {0},
         {"M104 Si215", "M140 Sf60", "M141 Sf45", "M109 Si215", "M190 Sf60", "M191 Sf45"}},
    };
    for (const Row& row : rows) {
        GeneratorScene scene(row.printer, [](Parameters& parameters) {
            // The fraction tells three results apart: 215 is truncated, 216 would be rounded and
            // 215.7 is exact.
            parameters.segmentParams.temperature = 215.7f;
            parameters.segmentParams.chamberTemperature = 45.0f;
        });
        scene.usedHeads = row.usedHeads;
        OnePath print(scene);
        const PrinterCommands& header = *scene.root.header();
        EXPECT_EQ(temperatures(header), row.expected) << row.what;
        EXPECT_EQ(leaves(header).front(), "Comment _s'Created with Marlow Pro - every layer planned, every move simulated'");
        // The first path then brings the head to the exact value (the header's integer on one head).
        const auto layer = childNodes(scene.root, PrinterCommandId::LayerNode);
        const auto adjusted = temperatures(*childNodes(*layer[0], PrinterCommandId::AreaNode)[0]);
        // On one head the header sent 215 while the live value is 215.7, so the first area
        // corrects it with an M104 that does not wait. With two heads the header already sent
        // 215.7 and nothing is left to adjust.
        if (row.printer.headCount() < 2)
            EXPECT_EQ(adjusted, std::vector<std::string>{"M104 Sf215.7"}) << row.what;
        else
            EXPECT_TRUE(adjusted.empty()) << row.what;
        // The footer switches the chamber off only where there is one.
        const auto chamberOff = leavesStartingWith(*scene.root.footer(), "M141");
        EXPECT_EQ(chamberOff.size(), row.printer.heatedChamberPresent ? 1u : 0u) << row.what;
        // Searches the whole tree and not only header and footer, as no layer may address a
        // missing chamber either.
        if (!row.printer.heatedChamberPresent) {
            EXPECT_TRUE(leavesStartingWith(scene.root, "M141").empty());
            EXPECT_TRUE(leavesStartingWith(scene.root, "M191").empty());
        }
    }
}

TEST(PrintStart, SeveralHeadsOnAOneHeadPrinterAreReportedAndOneTemperatureIsSet)
{
    // Must exist before the run to catch its messages. The failed assertion is only logged:
    // generation goes on and heats as for one head, without head numbers.
    LogCapture log;
    GeneratorScene scene;
    scene.usedHeads = {0, 1};
    OnePath print(scene);
    EXPECT_TRUE(log.contains("Assertion failed [mUsedHeads.size() == 1] : Multiple toolheads used on a single-head machine"));
    EXPECT_EQ(temperatures(*scene.root.header()),
              (std::vector<std::string>{"M104 Si200", "M140 Sf60", "M109 Si200", "M190 Sf60"}));
}

TEST(PrintStart, FanAndTemperatureFollowTheLiveValuesOnlyWhenTheyDiffer)
{
    GeneratorScene scene;
    auto& live = scene.generator->actualParameters().segmentParams;
    // Each call fills a fresh node, so the result holds just what that call added. With wait set,
    // changed temperatures come out as M190 and M109 instead of M140 and M104.
    const auto adjust = [&](bool wait) {
        PrinterCommands node(PrinterCommandId::AreaNode);
        scene.generator->insertFanAndTemperatureCommands(&node, wait);
        return leaves(node);
    };
    // The header set but not made yet: it will carry the start values.
    EXPECT_TRUE(adjust(false).empty());
    // Without a header there is nothing that will carry the start values, so the next call has to
    // send bed and head temperature itself, although neither was changed here.
    scene.generator->setHeader(nullptr);
    // The fan's range of 0 to 1 is written as 0 to 255: 0.5 * 255 = 127.5, cut to 127.
    live.fan = 0.5f;
    EXPECT_EQ(adjust(false), (std::vector<std::string>{"M140 Sf60", "M106 Si127", "M104 Sf200"}));
    // 127 / 255 is what the fan holds now.
    EXPECT_TRUE(adjust(false).empty());
    // A fan at zero is switched off by M107, not by an M106 with value 0.
    live.fan = 0.0f;
    EXPECT_EQ(adjust(false), std::vector<std::string>{"M107"});
    EXPECT_TRUE(adjust(false).empty());
    live.bedTemperature = 70.0f;
    live.temperature = 230.0f;
    // The fan is still at 0, so only the two changed temperatures appear.
    EXPECT_EQ(adjust(true), (std::vector<std::string>{"M190 Sf70", "M109 Sf230"}));
}

TEST(PrintEnd, TheFooterRetractsLiftsAtLeastALayerHomesAndSwitchesOff)
{
    struct Row {
        const char* what;
        float zHop;
        std::size_t heads;
        std::string lift;
        std::string shape;
    };
    // The lift starts from the layer's top at 0.2 and rises by the larger of hop and layer height:
    // 0.2 + 0.2 = 0.4 without a hop, 0.2 + 1.0 = 1.2 with one. In the shape the first G1 retracts
    // before homing and the second primes after it.
    const Row rows[] = {
        {"no hop", 0.0f, 1, "G0 Zf0.4 Ff1200",
         "FooterNode[ScriptNode[G4],G1,G0,G28,G1,M140,M104,M107,ScriptNode[G4]]"},
        {"hop above the layer", 1.0f, 1, "G0 Zf1.2 Ff1200",
         "FooterNode[ScriptNode[G4],G1,G0,G28,G1,M140,M104,M107,ScriptNode[G4]]"},
        // Every used head that is hot is switched off by number; the fan of the active one.
        {"two heads", 0.0f, 2, "G0 Zf0.4 Ff1200",
         "FooterNode[ScriptNode[G4],G1,G0,G28,G1,M140,M104,M107,M104,ScriptNode[G4]]"},
    };
    for (const Row& row : rows) {
        GeneratorScene scene(printerWithHeads(row.heads), [&](Parameters& parameters) {
            parameters.segmentParams.fan = 0.5f;
            parameters.scripts.gcodeEnd.setScript("G4 P1");
            parameters.scripts.printerEnd.setScript("G4 P2");
            TravelParameter<float>& far = parameters.travelParameters.crossingFarTravel.travel;
            far.zHop = row.zHop;
            far.retract.extrusion = 0.5f;
            far.prime.extrusion = 0.5f;
            // Speeds are per second but F is per minute: 20 * 60 gives the Ff1200 of the expected
            // lift.
            far.zHopUpParams.speed = 20.0f;
        });
        scene.usedHeads.clear();
        for (int head = 0; head < static_cast<int>(row.heads); ++head)
            scene.usedHeads.insert(head);
        OnePath print(scene);
        const PrinterCommands& footer = *scene.root.footer();
        EXPECT_EQ(shape(footer), row.shape) << row.what;
        EXPECT_EQ(leavesStartingWith(footer, "G0").front(), row.lift) << row.what;
        EXPECT_EQ(leavesStartingWith(footer, "G28").front(), "G28 Xi0 Yi0") << row.what;
        EXPECT_EQ(leavesStartingWith(footer, "M140").front(), "M140 Si0") << row.what;
        // Head 1 printed nothing in this scene, but the header heated it, so it must be switched
        // off too.
        if (row.heads == 2)
            EXPECT_EQ(leavesStartingWith(footer, "M104"), (std::vector<std::string>{"M104 Si0 Ti0", "M104 Si0 Ti1"}));
        else
            EXPECT_EQ(leavesStartingWith(footer, "M104"), std::vector<std::string>{"M104 Si0"});
        // Retraction and priming by the same amount.
        const auto e = leavesStartingWith(footer, "G1");
        ASSERT_EQ(e.size(), 2u);
        EXPECT_EQ(e[0].rfind("G1 Ef", 0), 0u);
        EXPECT_EQ(e[1].rfind("G1 Ef", 0), 0u);
    }
}

TEST(HeadChange, TheNewHeadIsLiftedSelectedHeatedAndItsFirstTravelIsFar)
{
    GeneratorScene scene(printerWithHeads(2), [](Parameters& parameters) {
        TravelParameters<float>& travels = parameters.travelParameters;
        for (TravelParameter<float>* travel :
             {&travels.travel, &travels.nonCrossingFarTravel.travel, &travels.crossingFarTravel.travel})
            travel->travelDrawParam.ew = 0.0f;
        // The default and the far travel get different hops, so that the heights below show whose
        // settings made each lift.
        travels.travel.zHop = 0.3f;
        travels.nonCrossingFarTravel.travel.zHop = 0.5f;
        travels.nonCrossingFarTravel.travel.retract.extrusion = 2.0f;
        // No distance in this layer reaches such thresholds, so only the head change can make a
        // travel count as far.
        travels.nonCrossingFarTravel.threshold = 1e30f;
        travels.crossingFarTravel.threshold = 1e30f;
        parameters.layerParams.minimumTime = 0.0f;
        parameters.islandParameters.minimumTime = 0.0f;
    });
    scene.usedHeads = {0, 1};
    TestLayer layer(Range{0.0f, 0.2f});
    AreaF* area = layer.area("Perimeter");
    layer.add(area, toolPath({{0, 0}, {10, 0}}, {0.4f}, 0));
    layer.add(area, toolPath({{20, 0}, {30, 0}}, {0.4f}, 1));
    scene.run({&layer});
    const PrinterCommands& areaNode =
        *childNodes(*childNodes(scene.root, PrinterCommandId::LayerNode)[0], PrinterCommandId::AreaNode)[0];
    // Head 0 starts the layer (lift and lowering of the default travel), prints; the lift of the
    // head change, the hand-over, then the first travel of head 1, longer than any threshold.
    EXPECT_EQ(shape(areaNode),
              "AreaNode[HeaderNode[AreaBegin,G92],G0,G0,G1,G0,HeadNode[M107,T1],G1,G0,G0,G0,G1,FooterNode[AreaEnd]]");
    // Nested nodes are left out, so the indices skip the HeadNode: 0 to 3 come before the
    // hand-over, 4 to 8 after it.
    std::vector<std::string> direct;
    for (const PrinterCommand* child : areaNode.container())
        if (!child->isNode())
            direct.push_back(describe(*child));
    ASSERT_EQ(direct.size(), 9u);
    // The old head leaves with the default travel's hop: 0.2 + 0.3 = 0.5.
    EXPECT_EQ(direct[3], "G0 Zf0.5 Ff3600");
    // Head 1's own E retracts; it travels from its park position, lifted by the far travel's hop.
    EXPECT_EQ(direct[4].rfind("G1 Ef-2 ", 0), 0u) << direct[4];
    // The new head uses the far travel's hop, 0.2 + 0.5 = 0.7, keeps that height on its way to
    // (20, 0) and is then lowered to the layer's 0.2.
    EXPECT_EQ(direct[5], "G0 Zf0.7 Ff3600");
    EXPECT_EQ(direct[6], "G0 Xf20 Yf0 Zf0.7 Ff3600");
    EXPECT_EQ(direct[7], "G0 Zf0.2 Ff3600");
}

TEST(HeadChange, TheHandOverNodeFromAPreviousHead)
{
    for (const bool standBy : {false, true}) {
        Printer printer = printerWithHeads(2);
        printer.heads[1].filament.useStandByTemperature = standBy;
        printer.heads[1].filament.standByTemperature = 150.0f;
        GeneratorScene scene(printer, [](Parameters& parameters) {
            parameters.segmentParams.temperature = 210.0f;
            parameters.scripts.headChangeFrom.setScript("G4 P1");
            parameters.scripts.headChangeTo.setScript("G4 P2");
        });
        scene.generator->setHeader(nullptr);
        // These two calls make head 0 the active one and head 1 the previous one. The argument of
        // the next call is the head being left, which is why the node selects T0.
        scene.generator->emitChangeHead(1);
        scene.generator->emitChangeHead(0);
        const std::unique_ptr<PrinterCommands> node(scene.generator->generatePrinterHeadChangeCommands(1));
        if (standBy) {
            // The stand-by temperature must come before T0, because an M104 without a head number
            // applies to the selected tool. For the same reason the M109 after T0 heats the new
            // head.
            EXPECT_EQ(shape(*node), "HeadNode[ScriptNode[G4],M107,M104,T0,M190,M109,ScriptNode[G4]]");
            // The previous head is still the selected tool: no head number.
            EXPECT_EQ(leavesStartingWith(*node, "M104"), std::vector<std::string>{"M104 Sf150"});
        } else {
            EXPECT_EQ(shape(*node), "HeadNode[ScriptNode[G4],M107,T0,M190,M109,ScriptNode[G4]]");
        }
        EXPECT_EQ(leavesStartingWith(*node, "M109"), std::vector<std::string>{"M109 Sf210"});
        // No hand-over to the head that is active already.
        const std::unique_ptr<PrinterCommands> none(scene.generator->generatePrinterHeadChangeCommands(0));
        EXPECT_EQ(shape(*none), "HeadNode[]");
    }
}

} // namespace
} // namespace tarn::slicer::test
