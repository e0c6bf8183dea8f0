/*
 * Checks the edits that reshape a command tree in place. Layer detection groups a flat list under
 * layer nodes, by the heights of extruding moves or by begin and end markers. Cleaning drops
 * parameters that repeat the current state, and translation and feed scaling rewrite the numbers
 * of selected commands. The tests build small trees, run one edit and look at the remaining
 * children and values, including text where a number is expected and a replay that throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "PrinterTestSupport.h"

namespace tarn::slicer::test {
namespace {

// The cast is unchecked, so the index must name a node and not a leaf. Tests check the size or the
// child identifiers before they rely on it.
PrinterCommands& layerAt(PrinterCommands& tree, std::size_t index)
{
    return static_cast<PrinterCommands&>(*tree[index]);
}

// Returns a loose leaf for node() to take in. The end markers in these tests pass NaN as height
// and -1 as thickness, so a layer's values have to come from its begin marker.
PrinterCommand* layerMarker(std::int32_t number, float z, float thickness, CommandFactory::NodeCommandType type)
{
    CommandFactory factory;
    return factory.createLayerCommand(number, z, thickness, type);
}

// Nine moves at three heights, without markers, become three layers under the root.
TEST(DetectLayerChanges, HeightChangesOfExtrudingMovesWithoutMarkers)
{
    const Printer printer = printerWithHeads(1);
    // Built with node() because the detection rearranges the tree anyway. Counts and transitions
    // are refreshed after it.
    Node tree(node(Id::RootNode, {g1(nan, nan, 0.2f, nan, 600.0f), g1(10.0f, nan, nan, 1.0f), g1(20.0f, nan, nan, 2.0f),
                                  g1(nan, nan, 0.4f, nan), g1(10.0f, nan, nan, 3.0f), g1(20.0f, nan, nan, 4.0f),
                                  g1(nan, nan, 0.6f, nan), g1(10.0f, nan, nan, 5.0f), g1(20.0f, nan, nan, 6.0f)}));
    tree->detectLayerChanges(printer, 0.05f);
    ASSERT_EQ(childIds(*tree), (std::vector<Id>{Id::LayerNode, Id::LayerNode, Id::LayerNode}));
    // A layer starts at the first extruding move at a new height, not at the lift to it. The first
    // layer therefore takes its own lift, two printing moves and the next lift, while the last one
    // has no lift at all.
    const std::vector<std::size_t> sizes = {4, 3, 2};
    const std::vector<float> tops = {0.2f, 0.4f, 0.6f};
    for (std::size_t i = 0; i < 3; ++i) {
        const PrinterCommands& layer = layerAt(*tree, i);
        EXPECT_EQ(layer.size(), sizes[i]) << i;
        EXPECT_EQ(layer.getParameterInt('N'), static_cast<int>(i));
        EXPECT_FLOAT_EQ(layer.getParameterFloat('Z'), tops[i]);
        // The thickness is the distance to the top below: 0.2 - 0, 0.4 - 0.2 and 0.6 - 0.4.
        // Subtracting floats is not exact, hence the tolerance.
        EXPECT_NEAR(layer.getParameterFloat('H'), 0.2f, 1e-6f);
        EXPECT_EQ(layer.getHandler(), &CommandFactory::beginLayer);
    }
    // The travel up to the next height belongs to the layer below it.
    EXPECT_EQ(layerAt(*tree, 0).container().back()->getParameterFloat('Z'), 0.4f);
    tree->updateCommandCount();
    tree->updateLayerTransitions();
    // Each entry is the index of a layer's first command: 0, then 4, then 4 + 3 = 7.
    EXPECT_EQ(tree->getLayerTransitions(), (DynamicArray<std::uint64_t>{0, 4, 7}));
}

TEST(DetectLayerChanges, OnlyExtrudingMovesThatMoveStartLayers)
{
    const Printer printer = printerWithHeads(1);
    // At 0.4 there is a travel without E and an E advance without travel, and neither opens a
    // layer. The next real extrusion is back at 0.2, so the seven moves share one layer.
    Node tree(node(Id::RootNode, {g1(nan, nan, 0.2f, nan), g1(10.0f, nan, nan, 1.0f), g1(nan, nan, 0.4f, nan),
                                  g1(20.0f, nan, nan, nan), g1(nan, nan, nan, 2.0f), g1(nan, nan, 0.2f, nan),
                                  g1(30.0f, nan, nan, 3.0f)}));
    tree->detectLayerChanges(printer, 0.05f);
    ASSERT_EQ(tree->size(), 1u);
    EXPECT_EQ(layerAt(*tree, 0).size(), 7u);
    EXPECT_FLOAT_EQ(layerAt(*tree, 0).getParameterFloat('Z'), 0.2f);

    // With nothing to group, no empty layer node is created.
    Node empty = root();
    empty->detectLayerChanges(printer, 0.05f);
    EXPECT_TRUE(empty->empty());
}

TEST(DetectLayerChanges, LayerMarkers)
{
    const Printer printer = printerWithHeads(1);
    // The lift stands before the first begin marker and the comment between two layers. The
    // message after the last end marker belongs to no layer.
    Node tree(node(Id::RootNode,
                   {g1(nan, nan, 0.2f, nan), layerMarker(0, 0.2f, 0.2f, CommandFactory::Begin),
                    g1(10.0f, nan, nan, 1.0f), layerMarker(2147483647, nan, -1.0f, CommandFactory::End),
                    command(Id::Comment), layerMarker(1, 0.4f, 0.2f, CommandFactory::Begin), g1(nan, nan, 0.4f, nan),
                    g1(20.0f, nan, nan, 2.0f), layerMarker(2147483647, nan, -1.0f, CommandFactory::End),
                    command(Id::DisplayMessage)}));
    tree->detectLayerChanges(printer, 0.05f);
    // Commands ahead of a begin marker join the layer it opens, and what follows the last end
    // marker stays under the root.
    ASSERT_EQ(childIds(*tree), (std::vector<Id>{Id::LayerNode, Id::LayerNode, Id::DisplayMessage}));
    EXPECT_EQ(childIds(layerAt(*tree, 0)),
              (std::vector<Id>{Id::LinearMove, Id::LayerBegin, Id::LinearMove, Id::LayerEnd}));
    EXPECT_EQ(childIds(layerAt(*tree, 1)),
              (std::vector<Id>{Id::Comment, Id::LayerBegin, Id::LinearMove, Id::LinearMove, Id::LayerEnd}));
    // Number, top and thickness are taken from the begin marker. The end marker's number,
    // 2147483647, does not replace them.
    EXPECT_EQ(layerAt(*tree, 1).getParameterInt('N'), 1);
    EXPECT_EQ(layerAt(*tree, 1).getParameterFloat('Z'), 0.4f);
    EXPECT_EQ(layerAt(*tree, 1).getParameterFloat('H'), 0.2f);
}

TEST(DetectLayerChanges, ExtrusionBeforeTheFirstMarkerMakesALayerOfItsOwn)
{
    const Printer printer = printerWithHeads(1);
    // The move to X 5 extrudes before a marker has been seen. It cannot wait for layer 7, so it
    // gets a layer numbered 0 with its height of 0.3 as thickness.
    Node tree(node(Id::RootNode, {g1(nan, nan, 0.3f, nan), g1(5.0f, nan, nan, 0.5f),
                                  layerMarker(7, 0.5f, 0.2f, CommandFactory::Begin), g1(10.0f, nan, 0.5f, 1.0f)}));
    tree->detectLayerChanges(printer, 0.05f);
    ASSERT_EQ(tree->size(), 2u);
    EXPECT_EQ(layerAt(*tree, 0).size(), 2u);
    EXPECT_EQ(layerAt(*tree, 0).getParameterInt('N'), 0);
    EXPECT_FLOAT_EQ(layerAt(*tree, 0).getParameterFloat('H'), 0.3f);
    EXPECT_EQ(childIds(layerAt(*tree, 1)), (std::vector<Id>{Id::LayerBegin, Id::LinearMove}));
    // The marker's number stands as given and is not adjusted to follow the extra layer.
    EXPECT_EQ(layerAt(*tree, 1).getParameterInt('N'), 7);
}

TEST(DetectLayerChanges, AFailingReplayKeepsEveryCommand)
{
    const Printer printer = printerWithHeads(1);
    // The tool selection has no parameter and makes the replay throw halfway through the tree.
    Node tree(node(Id::RootNode, {g1(nan, nan, 0.2f, nan), g1(10.0f, nan, nan, 1.0f), g1(nan, nan, 0.4f, nan),
                                  g1(20.0f, nan, nan, 2.0f), command(Id::SelectTool), g1(30.0f, nan, nan, 3.0f)}));
    // The exception reaches the caller, but the tree must stay usable, with no command lost
    // between the old list and the new layers.
    EXPECT_THROW(tree->detectLayerChanges(printer, 0.05f), std::out_of_range);
    tree->updateCommandCount();
    EXPECT_EQ(tree->commandCount(), 6u);
    // The first layer was complete and holds three moves. The three commands from the second
    // extrusion on are back under the root, which makes six again.
    EXPECT_EQ(childIds(*tree), (std::vector<Id>{Id::LayerNode, Id::LinearMove, Id::SelectTool, Id::LinearMove}));
}

TEST(DetectLayerChanges, SuspiciousThicknesses)
{
    const Printer printer = printerWithHeads(1);
    // (thickness, top, warned)
    const std::vector<std::tuple<float, float, bool>> table = {
        {0.0f, 0.2f, true}, {6.0f, 10.0f, true}, {0.3f, 0.3f, false}, {0.0f, 0.0f, false}, {-1.0f, 0.2f, true}};
    // A thickness of 0 is accepted at height 0 but not at 0.2, and 0.3 is fine when it equals the
    // top. Both 6 and -1 are reported.
    for (const auto& [thickness, top, warned] : table) {
        LogCapture log;
        Node tree(node(Id::RootNode, {layerMarker(0, top, 0.2f, CommandFactory::Begin), command(Id::SetThickness),
                                      layerMarker(0, nan, -1.0f, CommandFactory::End)}));
        // Index 1 is the thickness command between the markers. The parameter has to be added
        // before the detection moves that leaf into a layer, and its value then replaces the
        // marker's 0.2.
        tree->container()[1]->addParameter(CommandParameter('H', thickness));
        tree->detectLayerChanges(printer, 0.05f);
        ASSERT_EQ(tree->size(), 1u);
        EXPECT_EQ(layerAt(*tree, 0).getParameterFloat('H'), thickness);
        EXPECT_EQ(log.count("[warning] Suspicious layer thickness detected"), warned ? 1 : 0) << thickness;
    }
    LogCapture log;
    // With a thickness of 0 both ends of the range in the message read 0.2000. The layer here has
    // a begin marker and no end marker.
    Node tree(node(Id::RootNode, {layerMarker(0, 0.2f, 0.0f, CommandFactory::Begin)}));
    tree->detectLayerChanges(printer, 0.05f);
    EXPECT_TRUE(log.contains("Suspicious layer thickness detected 0.2000-0.2000"));
}

TEST(CleanUnnecessaryParams, RemovesWhatChangesNothing)
{
    LogCapture log;
    const Printer printer = printerWithHeads(1);
    // X is added after Y, which is why the letters are later expected as "YX".
    PrinterCommand* text = g1(nan, 7.0f, nan, nan);
    text->addParameter(CommandParameter('X', "ten"));
    PrinterCommand* commented = g1(10.0f, 5.0f, nan, nan, 1200.0f);
    commented->addParameter(CommandParameter(';', "again"));
    PrinterCommand* onlyComment = command(Id::LinearMove, {CommandParameter(';', "nothing")});
    // The first move sets X 10 and F 1200. Inside the layer, the next move keeps only its new Y
    // and the one after it repeats known values, so it is removed.
    Node tree = root({g1(10.0f, nan, nan, nan, 1200.0f),
                      node(Id::LayerNode, {g1(10.0f, 5.0f, nan, nan, 1200.0f), g1(10.0f, nan, nan, nan, 1200.0f)}),
                      onlyComment, commented, text, command(Id::SetBedTemperature, {CommandParameter('S', 60)})});
    tree->cleanUnnecessaryParams(&printer);

    // Two of the seven leaves are gone: the repeating move in the layer and the one with the
    // comment "again". That comment does not save its command once the other parameters have been
    // dropped.
    ASSERT_EQ(tree->size(), 5u);
    EXPECT_EQ((*tree)[0]->getParameters().toString(), "XF");
    const PrinterCommands& layer = layerAt(*tree, 1);
    ASSERT_EQ(layer.size(), 1u);
    EXPECT_EQ(layer[0]->getParameters().toString(), "Y");
    // A command that held nothing but a comment stays, since no parameter of it was found
    // unnecessary.
    EXPECT_EQ((*tree)[2], onlyComment);
    EXPECT_EQ((*tree)[3], text);
    EXPECT_EQ((*tree)[4]->getId(), Id::SetBedTemperature);
    // Text in place of a number cannot be compared with the position, so X is kept beside the
    // changed Y.
    EXPECT_EQ(text->getParameters().toString(), "YX");
    EXPECT_EQ(log.count("[warning] Command 'G1 - LinearMove' was rendered unnecessary because all of its parameters "
                        "were unnecessary, so it is removed completely"),
              2);

    // The state after cleaning is the state before it.
    Node original = root({g1(1.0f, 2.0f, 0.2f, 1.0f, 600.0f), g1(1.0f, 3.0f, 0.2f, 2.0f, 600.0f),
                          g1(4.0f, 3.0f, 0.4f, 2.0f, 1200.0f)});
    // Cleaning works in place, so a clone is cleaned and the original is kept for the comparison.
    Node cleaned(static_cast<PrinterCommands*>(original->clone()));
    cleaned->cleanUnnecessaryParams(&printer);
    cleaned->updateCommandCount();
    // Both trees are replayed to their end. The clone's own count is used, because cleaning may
    // remove commands and shift the indices.
    EXPECT_EQ(cleaned->getState(printer, cleaned->commandCount()), original->getState(printer, 3));
    // The second move repeats X 1, Z 0.2 and F 600, so what remains is the new Y and E.
    EXPECT_EQ((*cleaned)[1]->getParameters().toString(), "YE");
}

TEST(CleanUnnecessaryParams, NeedsAPrinter)
{
    LogCapture log;
    Node tree = root({g1(0.0f, 0.0f, nan, nan)});
    // Without a printer there is no state to compare with. The call logs the failed check and
    // leaves both parameters in place.
    tree->cleanUnnecessaryParams(nullptr);
    EXPECT_EQ((*tree)[0]->getParameters().size(), 2u);
    EXPECT_TRUE(log.contains("Assertion failed [printer] : No printer for command parameters"));
}

// The offset reaches moves and position settings at different depths, and leaves E, layer markers
// and other commands alone.
TEST(TreeEdits, Translate)
{
    PrinterCommand* integerX = command(Id::LinearMove, {CommandParameter('X', 3), CommandParameter('E', 1.0f)});
    PrinterCommand* textY = command(Id::RapidMove, {CommandParameter('Y', "far"), CommandParameter('Z', 1.0f)});
    PrinterCommand* position = command(Id::SetPosition, {CommandParameter('X', 1.0f), CommandParameter('E', 0)});
    CommandFactory factory;
    PrinterCommand* marker = factory.createLayerCommand(1, 0.2f, 0.2f, CommandFactory::Begin);
    PrinterCommand* bed = command(Id::SetBedTemperature, {CommandParameter('X', 1.0f)});
    Node tree = root({integerX, node(Id::LayerNode, {marker, textY}), position, bed});
    tree->translate(glm::vec3(1.0f, 2.0f, 0.5f));

    EXPECT_EQ(integerX->getParameterFloat('X'), 4.0f);
    EXPECT_EQ(integerX->getParameterFloat('E'), 1.0f);
    // Adding a number to text gives NaN, and the parameter is a real one afterwards. The Z next to
    // it is shifted as usual, from 1 to 1.5.
    EXPECT_TRUE(textY->getParameter('Y').isReal());
    EXPECT_TRUE(std::isnan(textY->getParameterFloat('Y')));
    EXPECT_EQ(textY->getParameterFloat('Z'), 1.5f);
    // A position setting is shifted like a move, here from 1 to 2, while its integer E remains an
    // integer.
    EXPECT_EQ(position->getParameterFloat('X'), 2.0f);
    EXPECT_EQ(position->getParameterInt('E'), 0);
    // The Z of a layer marker and the X of the bed command are not tool positions, so they keep
    // their values.
    EXPECT_EQ(marker->getParameterFloat('Z'), 0.2f);
    EXPECT_EQ(bed->getParameterFloat('X'), 1.0f);
}

TEST(TreeEdits, ScaleFeedrate)
{
    PrinterCommand* fast = g1(1.0f, nan, nan, 0.05f, 3000.0f);
    PrinterCommand* slow = g1(nan, 1.0f, nan, 0.05f, 1000.0f);
    PrinterCommand* integerFeed = command(Id::LinearMove, {CommandParameter('X', 1.0f), CommandParameter('E', 1.0f),
                                                           CommandParameter('F', 2000)});
    PrinterCommand* travel = command(Id::RapidMove, {CommandParameter('X', 1.0f), CommandParameter('F', 3000.0f)});
    PrinterCommand* noE = g1(1.0f, nan, nan, nan, 3000.0f);
    PrinterCommand* zeroE = g1(1.0f, nan, nan, 0.0f, 3000.0f);
    PrinterCommand* integerX = command(Id::LinearMove, {CommandParameter('X', 1), CommandParameter('E', 1.0f),
                                                        CommandParameter('F', 3000.0f)});
    Node tree = root({fast, node(Id::AreaNode, {slow, integerFeed}), travel, noE, zeroE, integerX});
    // Halves the feed with a floor of 600, for extruding moves only. 3000 becomes 1500, while 1000
    // would become 500 and is raised to 600.
    tree->scaleFeedrate(0.5f, 600.0f, true);
    EXPECT_EQ(fast->getParameterFloat('F'), 1500.0f);
    EXPECT_EQ(slow->getParameterFloat('F'), 600.0f);
    // An integer feed is scaled as well and can be read as a real number: 2000 becomes 1000.
    EXPECT_EQ(integerFeed->getParameterFloat('F'), 1000.0f);
    // The next four keep their feed of 3000: a rapid move without E, a move without E, one with E
    // 0, and one whose X is stored as an integer.
    EXPECT_EQ(travel->getParameterFloat('F'), 3000.0f);
    EXPECT_EQ(noE->getParameterFloat('F'), 3000.0f);
    EXPECT_EQ(zeroE->getParameterFloat('F'), 3000.0f);
    EXPECT_EQ(integerX->getParameterFloat('F'), 3000.0f);

    PrinterCommand* textFeed = command(Id::LinearMove, {CommandParameter('F', "quick")});
    PrinterCommand* position = command(Id::SetPosition, {CommandParameter('F', 100.0f)});
    Node all = root({textFeed, position, command(Id::RapidMove, {CommandParameter('F', 100.0f)})});
    // With the last argument false, moves without E are scaled too. 100 * 2 = 200 lies below the
    // floor and becomes 600.
    all->scaleFeedrate(2.0f, 600.0f, false);
    // A feed given as text reads as NaN and must not be turned into the floor value.
    EXPECT_TRUE(std::isnan(textFeed->getParameterFloat('F')));
    // F in a position setting belongs to no move, so it stays at 100.
    EXPECT_EQ(position->getParameterFloat('F'), 100.0f);
    EXPECT_EQ((*all)[2]->getParameterFloat('F'), 600.0f);
}

} // namespace
} // namespace tarn::slicer::test
