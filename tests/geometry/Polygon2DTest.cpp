/*
 * Tests the polygon tree: orientation, containment, boxes, copying, traversal, JSON output and the
 * outline graph that speeds up containment queries. Most cases start from one nested shape of
 * square, hole and island, so that each level of the tree gives a different answer. The graph is
 * built on demand and kept by containment tests, which is why several tests ask a containment
 * question first and then look at what copying, moving, boxes or threads do with the graph.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "PolygonTestSupport.h"
#include "geometry/Polygon2DJson.h"

namespace tarn::slicer::test {
namespace {

// A clockwise 10 x 10 square with a 4 x 4 hole that holds a 2 x 2 island.
Poly* squareWithHoleAndIsland()
{
    // Returns a raw pointer that the caller must place in an owner. The outlines alternate in
    // direction, clockwise for material and counter-clockwise for the hole, giving 100 - 16 + 4 =
    // 88 of net area.
    return polyOf(rectCw(0, 0, 10, 10), {polyOf(rectCcw(3, 3, 7, 7), {polyOf(rectCw(4, 4, 6, 6))})});
}

TEST(Polygon2DTest, OrientationDecidesContourOrHole)
{
    EXPECT_TRUE(Poly(rectCw(0, 0, 1, 1)).isContour);
    EXPECT_FALSE(Poly(rectCcw(0, 0, 1, 1)).isContour);
    // Two points enclose no area and an empty polygon has no outline, so neither counts as a
    // contour.
    EXPECT_FALSE(Poly(makePath({{0, 0}, {1, 1}})).isContour);
    EXPECT_FALSE(Poly().isContour);
}

TEST(Polygon2DTest, ContainsThroughHolesAndIslands)
{
    std::unique_ptr<Poly> p(squareWithHoleAndIsland());
    struct Case {
        vec2 q;
        bool full;
        bool outline;
    };
    // The last column ignores children: (3.5, 3.5) lies in the hole, yet inside the 10 x 10
    // outline, so the two answers differ.
    const Case cases[] = {
        {{1, 1}, true, true},     // material
        {{3.5f, 3.5f}, false, true}, // in the hole
        {{5, 5}, true, true},     // on the island in the hole
        {{20, 20}, false, false}, // outside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p->contains(c.q, false), c.full) << c.q.x;
        EXPECT_EQ(p->contains(c.q, true), c.outline) << c.q.x;
    }
    // A hole contains what lies outside its outline and on its islands.
    const Poly* hole = p->children[0];
    EXPECT_TRUE(hole->contains(vec2(1, 1), false));
    EXPECT_FALSE(hole->contains(vec2(3.5f, 3.5f), false));

    // Without an outline the outline-only test accepts the point, while the full test needs a
    // child that holds it.
    const Poly root;
    EXPECT_FALSE(root.contains(vec2(0, 0), false));
    EXPECT_TRUE(root.contains(vec2(0, 0), true));
}

TEST(Polygon2DTest, FindContainingPolygon)
{
    Poly root = rooted({squareWithHoleAndIsland()});
    const Poly* outer = root.children[0];
    // The root without outline is the fallback for points outside its children; a real contour has
    // no such fallback and returns null. Otherwise the innermost polygon wins, so a point in the
    // hole yields the hole, not the square around it.
    EXPECT_EQ(root.findContainingPolygon(vec2(50, 50), false), &root);
    EXPECT_EQ(outer->findContainingPolygon(vec2(50, 50), false), nullptr);
    EXPECT_EQ(root.findContainingPolygon(vec2(1, 1), false), outer);
    EXPECT_EQ(root.findContainingPolygon(vec2(3.5f, 3.5f), false), outer->children[0]);
    EXPECT_EQ(root.findContainingPolygon(vec2(5, 5), false), outer->children[0]->children[0]);
}

TEST(Polygon2DTest, BoundingBoxFromOutlineOrChildren)
{
    // The child reaches out to 30, but a polygon with its own outline takes the box from that
    // alone.
    std::unique_ptr<Poly> p(polyOf(rectCw(0, 0, 10, 10), {polyOf(rectCcw(8, 8, 30, 30))}));
    EXPECT_EQ(p->BoundingBox().min, vec2(0, 0));
    EXPECT_EQ(p->BoundingBox().max, vec2(10, 10));
    // With no outline the box joins those of the children: x from 0 to 6, y from -2 to 3.
    const Poly root = rooted({polyOf(rectCw(0, 0, 1, 1)), polyOf(rectCw(5, -2, 6, 3))});
    EXPECT_EQ(root.BoundingBox().min, vec2(0, -2));
    EXPECT_EQ(root.BoundingBox().max, vec2(6, 3));
    EXPECT_TRUE(Poly().BoundingBox().isEmpty());
    EXPECT_EQ(Poly().BoundingBox().min.x, std::numeric_limits<float>::max());
}

// Boxes and booleans read an outline graph once: they build it for the moment and keep nothing on
// the polygons (a stored outline would otherwise carry a graph about as large as itself). The
// containment tests, which come again and again, keep theirs; later boxes and booleans read the
// kept graph and give the same answers.
std::size_t polygonGraphsKept(const Poly& tree)
{
    // Counts the whole tree, so a graph left on a hole or an island shows up too.
    std::size_t kept = tree.hasOutlineGraph() ? 1 : 0;
    for (const Poly* child : tree.children)
        kept += polygonGraphsKept(*child);
    return kept;
}

TEST(Polygon2DTest, OnlyContainmentTestsKeepTheOutlineGraph)
{
    std::unique_ptr<Poly> p(squareWithHoleAndIsland());
    const Poly other(rectCw(5, -5, 20, 20));
    const AABBox2T<float> box = p->BoundingBox();
    const double minus = netArea(*p - other);
    const double both = netArea(*p & other);
    const double united = netArea(*p + other);
    EXPECT_EQ(polygonGraphsKept(*p), 0u);
    EXPECT_EQ(polygonGraphsKept(other), 0u);

    ASSERT_TRUE(p->contains(vec2(1, 1), false));
    EXPECT_TRUE(p->hasOutlineGraph());
    EXPECT_EQ(p->BoundingBox().min, box.min);
    EXPECT_EQ(p->BoundingBox().max, box.max);
    // Exact equality is intended: going through the kept graph may not change even the last bit of
    // the result.
    EXPECT_EQ(netArea(*p - other), minus);
    EXPECT_EQ(netArea(*p & other), both);
    EXPECT_EQ(netArea(*p + other), united);
    EXPECT_TRUE(p->hasOutlineGraph());
}

TEST(Polygon2DTest, CopiesCloneChildrenAndRebuildTheirGraph)
{
    std::unique_ptr<Poly> p(squareWithHoleAndIsland());
    // The source must hold a graph before it is copied, or the check that the copy has none would
    // prove nothing.
    ASSERT_TRUE(p->contains(vec2(5, 5), false));
    ASSERT_TRUE(p->hasOutlineGraph());
    const Poly copy(*p);
    EXPECT_FALSE(copy.hasOutlineGraph());
    EXPECT_EQ(copy.parent, nullptr);
    EXPECT_EQ(copy.children[0]->parent, &copy);
    EXPECT_NE(copy.children[0], p->children[0]);
    // The shape string lists the children, not the polygon itself: a hole with an island in it.
    EXPECT_EQ(shapeOf(copy), "-(+)");
    EXPECT_TRUE(copy.contains(vec2(5, 5), false));
    EXPECT_FALSE(copy.contains(vec2(3.5f, 3.5f), false));

    Path withWidth = rectCw(0, 0, 1, 1);
    withWidth.requestProperties(PathPropType::Width | PathPropType::Height);
    const Poly source(withWidth);
    const Poly subset(source, PathPropType::Width);
    // Unlike the plain copy, this constructor leaves the graph already built, before any query.
    EXPECT_TRUE(subset.hasOutlineGraph());
    EXPECT_TRUE(subset.contour.hasProperty(PathPropType::Width));
    EXPECT_FALSE(subset.contour.hasProperty(PathPropType::Height));

    // Moving hands over the children; the moved-to polygon rebuilds its graph.
    Poly moved(std::move(*p));
    // The children point back at their parent, so each move must redirect them to the new owner;
    // otherwise they would refer to the emptied polygon.
    EXPECT_TRUE(p->children.empty());
    EXPECT_EQ(moved.children[0]->parent, &moved);
    EXPECT_TRUE(moved.contains(vec2(1, 1), false));
    Poly assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.children[0]->parent, &assigned);
    EXPECT_TRUE(assigned.contains(vec2(5, 5), false));
    EXPECT_FALSE(assigned.contains(vec2(3.5f, 3.5f), false));
}

TEST(Polygon2DTest, ConvertIslandPerimeterAndTraversals)
{
    std::unique_ptr<Poly> p(squareWithHoleAndIsland());
    std::unique_ptr<Poly> island(p->convertIsland());
    // The hole survives, the island within it is dropped.
    EXPECT_EQ(shapeOf(*island), "-");
    EXPECT_TRUE(island->isContour);
    EXPECT_FLOAT_EQ(p->perimeter(), 40.0f + 16.0f + 8.0f);

    LogCapture log;
    // Called on a hole, the assertion is logged but the call still returns a polygon, with the
    // island as its child.
    std::unique_ptr<Poly> fromHole(p->children[0]->convertIsland());
    EXPECT_TRUE(log.contains("Assertion failed [this->isContour] : "));
    EXPECT_EQ(fromHole->children.size(), 1u);

    int visited = 0;
    p->forAllPoly([&](Poly&) { ++visited; });
    EXPECT_EQ(visited, 3);
    std::vector<double> areas;
    p->forAllContours([&](Path& c) { areas.push_back(c.area()); });
    // Parents come before children, and the areas are signed: clockwise outlines positive, the
    // hole negative.
    EXPECT_EQ(areas, (std::vector<double>{100, -16, 4}));
    EXPECT_THROW(p->forAllPoly(nullptr), std::bad_function_call);
    EXPECT_THROW(p->forAllPolyAs<Poly>(nullptr), std::bad_function_call);
    // The nodes are plain Poly objects, so the cast to a derived type has to throw.
    struct Other : Poly {};
    EXPECT_THROW(p->forAllPolyAs<Other>([](Other&) {}), std::bad_cast);

    p->resetLaneChangerInformation();
    p->forAllContours([](Path& c) {
        EXPECT_TRUE(c.hasProperty(PathPropType::LaneChangerCache));
        for (int i = 0; i < static_cast<int>(c.size()); ++i)
            EXPECT_TRUE(c.laneChangerCache(i).container().empty());
    });
}

TEST(Polygon2DTest, ReplacingChildrenInATraversal)
{
    std::unique_ptr<Poly> p(squareWithHoleAndIsland());
    // Clearing the hole removes its island in the middle of the walk, so the walk must not go on
    // to a child it read before the callback.
    p->forAllPoly([](Poly& node) {
        if (!node.isContour)
            node.clear();
    });
    EXPECT_EQ(shapeOf(*p), "-");
}

TEST(Polygon2DTest, JsonForm)
{
    std::shared_ptr<Poly> p(polyOf(rectCw(0, 0, 1, 2)));
    const nlohmann::json json = createPropertiesJson(p);
    EXPECT_EQ(json["InnerContours"], nlohmann::json::array());
    EXPECT_EQ(json["Contour"]["Closed"], true);
    // The second point is (0, 2), because a clockwise rectangle goes up from its first corner.
    EXPECT_EQ(json["Contour"]["Positions"]["data"][1], (nlohmann::json{{"x", 0.0}, {"y", 2.0}}));
    // A path without widths still writes the key, with an empty array.
    EXPECT_EQ(json["Contour"]["Widths"]["data"], nlohmann::json::array());
    EXPECT_TRUE(createPropertiesJson(std::shared_ptr<Poly>()).is_null());

    // The width property is requested up front, so the pushed point has a width to set.
    Path widths(PathPropType::Width);
    widths.push_back(vec2(0, 0));
    widths.width(0) = 0.5f;
    const nlohmann::json list = createPropertiesJson(DynamicArray<Path*>{&widths});
    EXPECT_EQ(list[0]["Widths"]["data"], (nlohmann::json{0.5}));
    EXPECT_EQ(list[0]["Closed"], false);
}

TEST(Polygon2DTest, OutlineGraphIsBuiltOnceAcrossThreads)
{
    // Many tasks query one shared polygon at once; the graph is built under its mutex.
    for (int round = 0; round < 20; ++round) {
        // A fresh polygon each round has no graph yet, so the first queries of the four threads
        // compete to build it.
        std::unique_ptr<Poly> p(squareWithHoleAndIsland());
        // Threads only count mismatches; the check runs once after all have joined.
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 50; ++i) {
                    if (!p->contains(vec2(1, 1), false) || p->contains(vec2(3.5f, 3.5f), false))
                        ++wrong;
                    if (p->BoundingBox().max != vec2(10, 10))
                        ++wrong;
                }
            });
        }
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(wrong, 0);
        // One reference belongs to the polygon and one to the handle returned here; a higher count
        // would mean that a query held on to its own.
        EXPECT_EQ(refCount(p->outlineGraph()), 2u);
    }
}

} // namespace
} // namespace tarn::slicer::test
