/*
 * Exercises the way from printed areas to an ordered list of tool paths: nesting figures by
 * outline, matching them to islands, merging layers, and complete runs of the path optimizer. The
 * optimizer tests share one sequence: inserting figures builds a tree by head, strategy, object
 * and path, optimizeGreedy orders it, prependWarmup may then move some extrusion to the front, and
 * toolPaths hands out the result. The head and positions passed to optimizeGreedy carry the state
 * between layers in and out. Figures refer to areas and outlines by pointer, so the fixtures
 * holding them are declared first and outlive the layers and handlers.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PathsTestSupport.h"
#include "slicer/parameters/SlicerParameters.h"
#include "slicer/paths/OptimizationLayer.h"
#include "slicer/paths/PathOptimizerHandler.h"

namespace tarn::test {
namespace {

using slicer::DrawingGroup;
using slicer::DrawingOrder;
using slicer::Figure;
using slicer::OptimizationLayer;
using Handler = slicer::PathOptimizerHandler<float>;
using Params = slicer::SlicerParameters<float>;

// The labels of the tree's lines, without indentation.
std::vector<std::string> dumpLines(const Handler& handler)
{
    // Splits the dump at each "\r\n" and strips leading spaces, so tests can address a tree node
    // by its index without depending on the indent width. The walk relies on every line, the last
    // included, ending in "\r\n", as the next start is always end + 2.
    std::vector<std::string> lines;
    const std::string dump = handler.root().dumpTree(0);
    std::size_t at = 0;
    while (at < dump.size()) {
        const std::size_t end = dump.find("\r\n", at);
        std::string line = dump.substr(at, end - at);
        line.erase(0, line.find_first_not_of(' '));
        lines.push_back(line);
        at = end + 2;
    }
    return lines;
}

// The polygon of an area's first outline.
Poly* outline(AreaF* area)
{
    // The polygon's root carries no outline of its own, so the first child is the first real
    // square. The area must have been built with at least one square, since front() on an empty
    // list is undefined.
    return area->polygon->children.front();
}

TEST(FigureTree, NestsByOutlineAndTopHeight)
{
    // The squares span 0 to 30, 5 to 25 and 10 to 20 on both axes, each strictly inside the one
    // before, while the last starts at x = 50 and touches none of them.
    LayerFixture fixture;
    AreaF* outer = fixture.addArea("Wall", squares({{0, 0, 30}}));
    AreaF* middle = fixture.addArea("Wall2", squares({{5, 5, 20}}));
    AreaF* inner = fixture.addArea("Fill", squares({{10, 10, 10}}));
    AreaF* apart = fixture.addArea("Other", squares({{50, 0, 5}}));
    // A figure needs a path to exist, so each area gets one. All four paths have the same
    // coordinates, which leaves the outlines as the only source of the expected nesting.
    for (AreaF* area : {outer, middle, inner, apart})
        area->addFillPath(outline(area), extrudedPath({{0, 0}, {1, 0}}));

    // Feeding the chain from outside in and then from inside out must give the same tree: a
    // container that arrives late has to adopt the figures already placed.
    for (bool outsideIn : {true, false}) {
        OptimizationLayer layer;
        if (outsideIn)
            layer.areas = {outer, middle, inner, apart};
        else
            layer.areas = {inner, middle, outer, apart};
        // The caller owns the returned tree, hence the unique_ptr.
        std::unique_ptr<slicer::FigureTree> tree(layer.generateFigureTree(true));
        std::vector<std::pair<AreaF*, int>> visits;
        for (auto it = tree->begin(); it != tree->end(); ++it)
            visits.emplace_back(it->area, slicer::FigureTree::depth(it));
        // root, then the later top-level figure first, then the chain outer > middle > inner.
        const std::vector<std::pair<AreaF*, int>> expected{{nullptr, 0}, {apart, 1}, {outer, 1}, {middle, 2}, {inner, 3}};
        EXPECT_EQ(visits, expected) << outsideIn;
    }

    // A polygon without paths yields no figure; other top heights never nest.
    AreaF* empty = fixture.addArea("Empty", squares({{1, 1, 2}}));
    // This square, 12 to 14, lies well inside the outer one, so only its top height of 0.4 against
    // 0.2 can keep it from nesting.
    LayerFixture higher(0.2f, 0.4f);
    AreaF* above = higher.addArea("Fill", squares({{12, 12, 2}}));
    above->addFillPath(outline(above), extrudedPath({{0, 0}, {1, 0}}));
    OptimizationLayer layer;
    layer.areas = {outer, empty, above};
    std::unique_ptr<slicer::FigureTree> tree(layer.generateFigureTree(true));
    int count = 0;
    for (auto it = tree->begin(); it != tree->end(); ++it) {
        ++count;
        EXPECT_LE(slicer::FigureTree::depth(it), 1);
        EXPECT_NE(it->area, empty);
    }
    // The root, the outer figure and the higher one remain; the area without paths adds nothing.
    EXPECT_EQ(count, 3);
}

TEST(OptimizationLayer, IslandsAreasAndMerging)
{
    LayerFixture fixture;
    AreaF* fill = fixture.addArea("Fill", squares({{10, 10, 5}}));
    // All three contours enclose the fill square at 10 to 15. The big and small ones share its top
    // height of 0.2, while the third has the small one's shape but ends at 0.4.
    slicer::Contour<float> big(squares({{0, 0, 40}}), {0.0f, 0.2f});
    slicer::Contour<float> small(squares({{8, 8, 10}}), {0.0f, 0.2f});
    slicer::Contour<float> other(squares({{8, 8, 10}}), {0.0f, 0.4f});
    OptimizationLayer layer;
    layer.thickness = {0.2f, 0.4f};
    layer.areas = {fill};
    layer.islandContours = {&other, &big, &small};
    const Figure<float> figure{fill, outline(fill)};
    layer.findParentIsland(figure);
    // Among the contours with a matching top, the tightest wins: 8 to 18 rather than 0 to 40. The
    // layer's own top is 0.4, so the height compared is the area's and not the layer's.
    EXPECT_EQ(fill->islandMap().at(outline(fill)), small.polygon->children.front());

    layer.islandContours = {&other};
    layer.findParentIsland(figure);
    // A repeated search overwrites the earlier match. Since at() throws for an absent key, this
    // also demands that a failed search leaves an explicit null entry.
    EXPECT_EQ(fill->islandMap().at(outline(fill)), nullptr);

    EXPECT_EQ(layer.getAreas(slicer::PolyId("Fill", slicer::PolyId::Contour)).size(), 1u);
    EXPECT_TRUE(layer.getAreas(slicer::PolyId("Fill", slicer::PolyId::InnerContour)).empty());

    OptimizationLayer next;
    next.thickness = {0.3f, 0.5f};
    next.areas = {fill};
    // Merging 0.2 to 0.4 with 0.3 to 0.5 spans 0.2 to 0.5. The areas move over, emptying the
    // source, and the same area listed in both layers is kept twice.
    layer.mergeWith(next);
    EXPECT_EQ(layer.thickness.bottom, 0.2f);
    EXPECT_EQ(layer.thickness.top, 0.5f);
    EXPECT_EQ(layer.areas.size(), 2u);
    EXPECT_TRUE(next.areas.empty());
}

TEST(PathOptimizer, TreeLevelsKeysAndOrder)
{
    Params params;
    // The groups flatten to the order X, Y, Z. W, used by the second object below, is deliberately
    // in no group.
    params.layerParams.strategyDrawingGroups = {DrawingGroup{"X", "Y"}, DrawingGroup{"Z"}};
    LayerFixture objectThree(0.0f, 0.2f, "Y", 3);
    LayerFixture objectOne(0.0f, 0.2f, "Y", 1);
    LayerFixture objectTwo(0.0f, 0.2f, "W", 2);
    AreaF* three = objectThree.addArea("Fill", squares({{0, 0, 5}}));
    AreaF* one = objectOne.addArea("Fill", squares({{10, 0, 5}}));
    AreaF* two = objectTwo.addArea("Fill", squares({{20, 0, 5}}));
    Path* headOne = extrudedPath({{0, 0}, {1, 0}});
    // A head set on the path itself takes precedence over the head 0 passed to insertFigure below.
    headOne->head = 1;
    three->addFillPath(outline(three), headOne);
    one->addFillPath(outline(one), extrudedPath({{10, 0}, {11, 0}}));
    two->addFillPath(outline(two), extrudedPath({{20, 0}, {21, 0}}));

    Handler handler(params, 0, {}, false);
    // Object 3 goes in first, so a tree that merely kept insertion order would fail the checks on
    // order.
    handler.insertFigure({three, outline(three)}, 0, "");
    handler.insertFigure({one, outline(one)}, 0, "");
    handler.insertFigure({two, outline(two)}, 0, "");
    const auto lines = dumpLines(handler);
    // Head 0 first; its strategies X, Y, Z pre-created, W appended; objects in ascending order.
    EXPECT_EQ(lines[0], "- ToolHead (0)");
    EXPECT_EQ(lines[1], "- Strategy (X)");
    EXPECT_EQ(lines[2], "- Strategy (Y)");
    EXPECT_EQ(lines[3], "- Object (1)");
    EXPECT_EQ(lines[4], "- Role (Model)");
    EXPECT_EQ(lines[5], "- SubLayer (0.200000)");
    EXPECT_EQ(lines[7], "- AreaGroup (0)");
    EXPECT_EQ(lines[8], "- Group (Fill)");
    EXPECT_EQ(lines[10], "- Path (2)");
    EXPECT_EQ(lines[11], "- Strategy (Z)");
    EXPECT_EQ(lines[12], "- Strategy (W)");
    // The subtree of object 1 fills indices 3 to 10, eight lines. The same shape for object 2
    // fills 13 to 20, which puts the next head at 21.
    EXPECT_EQ(lines[13], "- Object (2)");
    // The path with a head of its own keeps it: head 1 after head 0, with its own strategies.
    EXPECT_EQ(lines[21], "- ToolHead (1)");
    // Searching from index 21 proves that object 3 sits below head 1 and not below head 0.
    EXPECT_NE(std::find(lines.begin() + 21, lines.end(), "- Object (3)"), lines.end());

    int lastHead = -2;
    DynamicArray<glm::vec2> positions;
    // Both arguments are updated: the head becomes that of the last path drawn, and the empty
    // positions gain one entry.
    handler.optimizeGreedy(lastHead, positions);
    EXPECT_EQ(lastHead, 1);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0], glm::vec2(0, 0));
    // X and Z received no path: pruned.
    const std::string dump = handler.root().dumpTree(0);
    EXPECT_EQ(dump.find("Strategy (X)"), std::string::npos);
    handler.optimizeKOpt();
    handler.prependWarmup();
    const auto& paths = handler.toolPaths();
    ASSERT_EQ(paths.size(), 3u);
    // Head order comes first, then strategy order: Y before W on head 0, and the figure inserted
    // first comes last because its path belongs to head 1.
    EXPECT_EQ(paths[0].second.area, one);
    EXPECT_EQ(paths[1].second.area, two);
    EXPECT_EQ(paths[2].second.area, three);
    EXPECT_EQ(handler.usedHeads(), (std::set<int>{0, 1}));
    EXPECT_TRUE(handler.root().empty());
}

TEST(PathOptimizer, BadPathsAreLeftOutAndHeadsFallBack)
{
    Params params;
    params.segmentParams.head = -1;
    LayerFixture fixture;
    AreaF* area = fixture.addArea("Fill", squares({{0, 0, 5}}));
    // The first path has a single point and the second has two equal points, so neither has any
    // length to extrude. Only the third, 2 mm long, may reach the output.
    area->addFillPath(outline(area), extrudedPath({{0, 0}}));
    area->addFillPath(outline(area), extrudedPath({{1, 1}, {1, 1}}));
    area->addFillPath(outline(area), extrudedPath({{0, 0}, {2, 0}}));
    Handler handler(params, 0, {}, false);
    handler.insertFigure({area, outline(area)}, 0, "");
    int head = -2;
    DynamicArray<glm::vec2> positions;
    handler.optimizeGreedy(head, positions);
    const auto& paths = handler.toolPaths();
    ASSERT_EQ(paths.size(), 1u);
    // Head -1 from the strategy: logged at insertion, made 0 at the output.
    EXPECT_EQ(paths[0].first->head, 0);
}

TEST(PathOptimizer, WarmupEndsAtTheIslandStart)
{
    Params params;
    params.islandParameters.warmupLength = 3.0f;
    params.pathParams.drawOrder = DrawingOrder::Optimizable;
    params.areaParameters.drawOrder = DrawingOrder::Optimizable;
    LayerFixture fixture;
    AreaF* area = fixture.addArea("Fill", squares({{0, 0, 20}}));
    area->addFillPath(outline(area), extrudedPath({{0, 0}, {10, 0}}));
    area->addFillPath(outline(area), extrudedPath({{0, 5}, {1, 5.5f}, {2, 5}, {3, 5.5f}, {4, 5}, {5, 5.5f}, {6, 5}, {7, 5.5f}, {8, 5}, {9, 5.5f}, {10, 5}}));
    Handler handler(params, 0, {}, false);
    handler.insertFigure({area, outline(area)}, 0, "");
    int head = -2;
    // Unlike the tests that pass no positions, this one starts the search at (0, 0), so the
    // straight stroke is drawn first from that end.
    DynamicArray<glm::vec2> positions{{0, 0}};
    handler.optimizeGreedy(head, positions);
    handler.prependWarmup();
    const auto& paths = handler.toolPaths();
    // The second stroke gives the 3 mm nearest to the island's start, drawn first towards it; the
    // rest stays where it was ordered.
    ASSERT_EQ(paths.size(), 3u);
    const Path& warmup = *paths[0].first;
    EXPECT_EQ(warmup.backPos(), glm::vec2(0, 5));
    EXPECT_EQ(paths[1].first->frontPos(), glm::vec2(0, 0));
    // The last segment walked is taken whole.
    EXPECT_GE(warmup.extrusionLength(), 3.0f);
    // Each zigzag segment is sqrt(1.25), about 1.118 mm long. Two give 2.236, still short of 3,
    // and three give 3.354, so the excess stays below one segment.
    EXPECT_LT(warmup.extrusionLength(), 3.0f + 1.2f);
    float total = 0.0f;
    for (const auto& [path, figure] : paths)
        total += path->extrusionLength();
    // Cutting the stroke must neither lose nor repeat extrusion: the warm-up and the remainder add
    // up to the ten zigzag segments, next to the straight 10 mm.
    EXPECT_NEAR(total, 10.0f + 10.0f * std::sqrt(1.25f), 1e-3f);
}

TEST(PathOptimizer, WarmupTakesWholePathsOfSeveralAreas)
{
    // A long warm-up takes whole paths out of one area after the other: every path taken leaves
    // the tree (and its area) once, also when more areas follow it in the island.
    Params params;
    // The four strokes below total 40 mm, so the requested length can never be reached and the
    // warm-up runs through all the areas.
    params.islandParameters.warmupLength = 100.0f;
    params.pathParams.drawOrder = DrawingOrder::Optimizable;
    params.areaParameters.drawOrder = DrawingOrder::Optimizable;
    LayerFixture fixture;
    AreaF* first = fixture.addArea("Fill", squares({{0, 0, 20}}));
    first->addFillPath(outline(first), extrudedPath({{0, 0}, {10, 0}}));
    first->addFillPath(outline(first), extrudedPath({{0, 2}, {10, 2}}));
    AreaF* second = fixture.addArea("Wall", squares({{0, 0, 20}}));
    second->addFillPath(outline(second), extrudedPath({{0, 4}, {10, 4}}));
    AreaF* third = fixture.addArea("Skin", squares({{0, 0, 20}}));
    third->addFillPath(outline(third), extrudedPath({{0, 6}, {10, 6}}));
    Handler handler(params, 0, {}, false);
    handler.insertFigure({first, outline(first)}, 0, "");
    handler.insertFigure({second, outline(second)}, 0, "");
    handler.insertFigure({third, outline(third)}, 0, "");
    int head = -2;
    DynamicArray<glm::vec2> positions{{0, 0}};
    handler.optimizeGreedy(head, positions);
    handler.prependWarmup();
    float total = 0.0f;
    for (const auto& [path, figure] : handler.toolPaths())
        total += path->extrusionLength();
    // A stroke dropped or output twice would shift the sum by 10 mm, far beyond the tolerance.
    EXPECT_NEAR(total, 40.0f, 1e-3f);
}

TEST(PathOptimizer, MultiHeadPathsAreSharedAmongStartingHeads)
{
    Params params;
    LayerFixture fixture;
    AreaF* shared = fixture.addArea("Fill", squares({{0, 0, 40}}));
    shared->addFillPath(outline(shared), extrudedPath({{0, 0}, {30, 0}}));
    AreaF* own = fixture.addArea("Wall", squares({{50, 0, 40}}));
    // One short path for each of heads 0, 1 and 2 makes all three take part in the layer; their
    // own head values override the 0 given at insertion.
    for (int head : {0, 1, 2}) {
        Path* path = extrudedPath({{50.0f + float(head), 0}, {51.0f + float(head), 0}});
        path->head = head;
        own->addFillPath(outline(own), path);
    }
    Handler handler(params, -2, {}, false);
    handler.insertFigure({shared, outline(shared)}, slicer::HeadId::MultiHead, "");
    handler.insertFigure({own, outline(own)}, 0, "");
    int head = -2;
    DynamicArray<glm::vec2> positions;
    handler.optimizeGreedy(head, positions);
    const auto& paths = handler.toolPaths();
    std::vector<float> shares;
    for (const auto& [path, figure] : paths) {
        // The shares are recognised by not belonging to the area with the single-head paths.
        if (figure.area != own)
            shares.push_back(path->length());
    }
    // The 30 mm path is cut into three equal parts, one for each starting head: 30 / 3 = 10.
    EXPECT_EQ(shares, (std::vector<float>{10.0f, 10.0f, 10.0f}));
}

} // namespace
} // namespace tarn::test
