/*
 * Builds trees of numbered moves and checks where PrinterStateManager stores states and what it
 * reads back from them. treeOf shapes the tree, buildCheckPoints fills checkPoints, keyed by the
 * number of leaf commands applied so far, and readState must agree with a replay from the start.
 * Building again replaces the earlier points.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PrinterTestSupport.h"
#include "slicer/printer/PrinterStateManager.h"

namespace tarn::slicer::test {
namespace {

using Statistics = AdvancedGCodeStatistics<float>;
using Manager = PrinterStateManager<Statistics>;

// A node of the kind with count moves, each 1 mm further in x and extruding.
PrinterCommands* moves(Id kind, int count, int& x)
{
    PrinterCommands* made = node(kind);
    for (int i = 0; i < count; ++i) {
        ++x;
        // Position, extrusion and feed all follow from the running x, so each move differs from
        // the one before: x = 8 gives E 0.4 and F 1201.
        made->add(g1(static_cast<float>(x), nan, nan, static_cast<float>(x) * 0.05f, 1200.0f + static_cast<float>(x % 7)));
    }
    return made;
}

// A header and layers of the given leaf counts.
Node treeOf(int header, const std::vector<int>& layers)
{
    int x = 0;
    Node tree(node(Id::RootNode, {moves(Id::HeaderNode, header, x)}));
    for (int count : layers)
        tree->add(moves(Id::LayerNode, count, x));
    // Both updates come after the last add, since they must see the complete tree.
    tree->updateCommandCount();
    tree->updateLayerTransitions();
    return tree;
}

std::vector<std::uint64_t> keys(const Manager& manager)
{
    std::vector<std::uint64_t> result;
    for (const auto& entry : manager.checkPoints)
        result.push_back(entry.first);
    return result;
}

// Points lie at 0, at the start of each layer after the first, at every interval inside those
// layers, and at the end. With header 10 and layers of 1000, 1200 and 600, the second layer starts
// at 1010; interval 500 adds 1510 and 2010, and counting restarts at 2210. Interval 0 adds nothing
// between layer starts.
TEST(CheckPoints, Placement)
{
    const Printer printer = printerWithHeads(1);
    // (header, layers, interval, keys)
    const std::vector<std::tuple<int, std::vector<int>, std::uint64_t, std::vector<std::uint64_t>>> table = {
        {0, {}, 500, {0}},
        {0, {10}, 3, {0, 10}},
        {10, {1000, 1200, 600}, 500, {0, 1010, 1510, 2010, 2210, 2710, 2810}},
        {10, {1000, 0, 500}, 200, {0, 1010, 1210, 1410, 1510}},
        {10, {1000, 1200, 600}, 0, {0, 1010, 2210, 2810}},
        {0, {0, 0, 4}, 3, {0, 3, 4}},
    };
    for (const auto& [header, layers, interval, expected] : table) {
        const Node tree = treeOf(header, layers);
        Manager manager(tree.get());
        manager.buildCheckPoints(printer, interval);
        EXPECT_EQ(keys(manager), expected) << "interval " << interval << ", header " << header;
    }
    const Node empty = root({node(Id::LayerNode), node(Id::LayerNode, {node(Id::AreaNode)})});
    Manager manager(empty.get());
    manager.buildCheckPoints(printer, 500);
    EXPECT_EQ(keys(manager), std::vector<std::uint64_t>{0});
}

TEST(CheckPoints, ReadingMatchesAFullReplay)
{
    Printer printer = printerWithHeads(1);
    printer.xyAcceleration = 500.0f;
    const Node tree = treeOf(5, {40, 33, 27});
    Manager manager(tree.get());
    manager.buildCheckPoints(printer, 8);
    EXPECT_GT(manager.checkPoints.size(), 8u);

    // The counts probe both sides of the layer starts at 45 and 78, a place between stored states
    // such as 52, and the two ends, 0 and 105.
    for (std::uint64_t n : {0u, 3u, 5u, 44u, 45u, 46u, 52u, 77u, 78u, 104u, 105u}) {
        Statistics full(printer);
        tree->applyOn(full, 0, n);
        const Statistics read = manager.readState(n);
        EXPECT_EQ(read.actHeadState()->getPosition(), full.actHeadState()->getPosition()) << n;
        EXPECT_EQ(read.actHeadState()->getE(), full.actHeadState()->getE()) << n;
        EXPECT_DOUBLE_EQ(read.totalTime(MoveKind::Total), full.totalTime(MoveKind::Total)) << n;
        EXPECT_DOUBLE_EQ(read.totalLength(MoveKind::Extrusion), full.totalLength(MoveKind::Extrusion)) << n;
    }

    // The stored states do not change by reading, and a new build starts afresh.
    const Statistics before = manager.checkPoints.at(45);
    (void)manager.readState(50);
    // Had the read of 50 replayed onto the stored state itself, the total time at 45 would have
    // grown.
    EXPECT_EQ(manager.checkPoints.at(45).totalTime(MoveKind::Total), before.totalTime(MoveKind::Total));
    manager.buildCheckPoints(printer, 0);
    EXPECT_EQ(keys(manager), (std::vector<std::uint64_t>{0, 45, 78, 105}));

    // A layer start holds the state before the layer node's handler ran.
    CommandFactory factory;
    auto* layer = static_cast<PrinterCommands*>(factory.createLayerCommand(1, 0.4f, 0.2f, CommandFactory::Node));
    layer->add(g1(1.0f, nan, nan, nan));
    // The marked layer starts after two leaves. Its node adds nothing to the count, so its
    // thickness of 0.2 is missing at key 2 and present at key 3.
    const Node marked = root({g1(2.0f, nan, nan, nan), node(Id::LayerNode, {g1(3.0f, nan, nan, nan)}), layer});
    Manager markedManager(marked.get());
    markedManager.buildCheckPoints(printer, 500);
    ASSERT_EQ(keys(markedManager), (std::vector<std::uint64_t>{0, 2, 3}));
    EXPECT_EQ(markedManager.checkPoints.at(2).getAreaThickness(), 0.0f);
    EXPECT_EQ(markedManager.checkPoints.at(3).getAreaThickness(), 0.2f);
}

} // namespace
} // namespace tarn::slicer::test
