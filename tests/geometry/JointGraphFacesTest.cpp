#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "PolygonTestSupport.h"
#include "geometry/PathRefPoly.h"

namespace tarn::slicer::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAre;

std::vector<double> contourAreas(const Poly& tree)
{
    std::vector<double> result;
    for (const Poly* child : tree.children)
        result.push_back(child->contour.area());
    return result;
}

TEST(JointGraphFacesTest, SquareHasAnOuterCycleAndOneInnerFace)
{
    Path square = rectCw(0, 0, 2, 2);
    Graph g(square);
    {
        const PathRefPolyIsland<float> root = g.toPathRefPolys();
        EXPECT_EQ(root.outer, nullptr);
        ASSERT_EQ(root.container().size(), 1u);
        ASSERT_EQ(root.container()[0].second.size(), 1u);
        const PathRefPolyIsland<float>& island = *root.container()[0].second[0];
        ASSERT_NE(island.outer, nullptr);
        EXPECT_EQ(island.outer->insideness, 0);
        EXPECT_TRUE(island.outer->isRoot());
        ASSERT_EQ(island.container().size(), 1u);
        EXPECT_EQ(island.container()[0].first->insideness, 1);
        g.cleanPathRefPolys();
    }
    for (const Ref* ref : g.getPathRefs()) {
        EXPECT_EQ(ref->leftPoly, nullptr);
        EXPECT_EQ(ref->rightPoly, nullptr);
    }
    const Poly result = g.toOuterPolygons();
    ASSERT_EQ(result.children.size(), 1u);
    EXPECT_FALSE(result.isContour);
    EXPECT_TRUE(result.children[0]->isContour);
    EXPECT_DOUBLE_EQ(result.children[0]->contour.area(), 4.0);
    EXPECT_EQ(result.children[0]->contour.size(), 4u);
    // Coverage 1 is the square itself; nothing is covered twice.
    EXPECT_EQ(g.toInnerPolygons().children.size(), 1u);
    EXPECT_TRUE(g.toPolygons(2, false).children.empty());
}

TEST(JointGraphFacesTest, OverlappingSquaresByCoverage)
{
    Path a = rectCw(0, 0, 2, 2);
    Path b = rectCw(1, 1, 3, 3);
    Graph g;
    g.add(a, 1);
    g.add(b, 1);
    g.selfIntersect(false, {});
    EXPECT_THAT(contourAreas(g.toPolygons(0, false)), ElementsAre(7.0));
    EXPECT_THAT(contourAreas(g.toPolygons(1, false)), UnorderedElementsAre(3.0, 3.0));
    EXPECT_THAT(contourAreas(g.toPolygons(2, false)), ElementsAre(1.0));
    EXPECT_TRUE(g.toPolygons(3, false).children.empty());
}

TEST(JointGraphFacesTest, NestedIslandStartsFromItsContainingFace)
{
    Path outer = rectCw(0, 0, 10, 10);
    Path inner = rectCw(4, 4, 6, 6);
    Graph g;
    g.add(outer, 1);
    g.add(inner, 1);
    const PathRefPolyIsland<float> root = g.toPathRefPolys();
    ASSERT_EQ(root.container()[0].second.size(), 1u);
    const auto& top = *root.container()[0].second[0];
    ASSERT_EQ(top.container().size(), 1u);
    const auto& [face, nested] = top.container()[0];
    EXPECT_EQ(face->insideness, 1);
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(top.containingFace, nullptr);
    EXPECT_EQ(nested[0]->containingFace, face);
    EXPECT_TRUE(nested[0]->outer->isRoot());
    EXPECT_FALSE(face->isRoot());
    EXPECT_EQ(nested[0]->outer->insideness, 1);
    EXPECT_EQ(nested[0]->container()[0].first->insideness, 2);
    g.cleanPathRefPolys();

    // Coverage 1 is the ring between the squares: a contour with a hole.
    const Poly ring = g.toPolygons(1, false);
    EXPECT_EQ(shapeOf(ring), "+(-)");
    EXPECT_DOUBLE_EQ(netArea(ring), 96.0);
}

// A row of rectangles, each overlapping the next by a quarter of its width: one island whose faces
// form a chain hundreds of faces long, and an island nested three levels deep next to it. Every
// face gets its count, however far it lies from the outer cycle.
TEST(JointGraphFacesTest, EveryFaceOfALongChainGetsItsCount)
{
    constexpr int rects = 300;
    std::vector<Path> paths;
    for (int i = 0; i < rects; ++i)
        paths.push_back(rectCw(1.5f * static_cast<float>(i), 0, 1.5f * static_cast<float>(i) + 2, 1));
    for (int level = 0; level < 3; ++level) {
        const float inset = 2.0f * static_cast<float>(level);
        paths.push_back(rectCw(inset, 10 + inset, 20 - inset, 30 - inset));
    }
    Graph g;
    for (Path& path : paths)
        g.add(path, 1);
    g.selfIntersect(false, {});
    const Poly once = g.toPolygons(1, false);
    // The two ends, the rectangles' middles and the outermost square ring.
    std::vector<double> areas = contourAreas(once);
    std::sort(areas.begin(), areas.end());
    ASSERT_EQ(areas.size(), static_cast<std::size_t>(rects + 1));
    EXPECT_DOUBLE_EQ(areas[0], 1.0);
    EXPECT_DOUBLE_EQ(areas[rects - 3], 1.0);
    EXPECT_DOUBLE_EQ(areas[rects - 2], 1.5);
    EXPECT_DOUBLE_EQ(areas[rects - 1], 1.5);
    EXPECT_DOUBLE_EQ(areas[rects], 400.0);
    ASSERT_EQ(once.children.back()->children.size(), 1u);
    EXPECT_DOUBLE_EQ(once.children.back()->children[0]->contour.area(), -256.0);
    const Poly twice = g.toPolygons(2, false);
    ASSERT_EQ(twice.children.size(), static_cast<std::size_t>(rects));
    for (std::size_t i = 0; i + 1 < twice.children.size(); ++i)
        EXPECT_DOUBLE_EQ(twice.children[i]->contour.area(), 0.5);
    EXPECT_DOUBLE_EQ(twice.children.back()->contour.area(), 256.0);
    const Poly thrice = g.toPolygons(3, false);
    ASSERT_EQ(thrice.children.size(), 1u);
    EXPECT_DOUBLE_EQ(thrice.children[0]->contour.area(), 144.0);
    EXPECT_TRUE(g.toPolygons(4, false).children.empty());
    // Each call leaves no face on the references for the next.
    for (const Ref* ref : g.getPathRefs()) {
        EXPECT_EQ(ref->leftPoly, nullptr);
        EXPECT_EQ(ref->rightPoly, nullptr);
    }
}

// A closed loop whose left side zigzags up through the points (i % 2, i) for i up to n (every
// point a turn back in x), closed by a right side at x = right.
Path zigzagSided(int n, float right)
{
    std::vector<vec2> points;
    for (int i = 0; i <= n; ++i)
        points.emplace_back(static_cast<float>(i % 2), static_cast<float>(i));
    points.emplace_back(right, static_cast<float>(n));
    points.emplace_back(right, 0.0f);
    return Path(points.begin(), points.end(), true);
}

// The first point of a new island is looked up among the faces made so far: the face it lies in
// is the deepest one that holds it, also in a face of over a hundred references (a zigzag side);
// a point beside or above a face's box, or in no face at all, puts its island at the top.
TEST(JointGraphFacesTest, IslandsLieInTheDeepestFaceThatHoldsThem)
{
    Path outer = zigzagSided(120, 100.0f);
    ASSERT_GT(outer.area(), 0.0);
    Path a = rectCw(10, 10, 20, 20);
    Path b = rectCw(12, 12, 18, 18);
    Path c = rectCw(50, 50, 60, 60);
    // Above the outer box, right of it, and in the outer face between the zigzag's teeth.
    Path above = rectCw(30, 150, 40, 160);
    Path beside = rectCw(200, 0, 210, 10);
    Path tooth = rectCw(0.7f, 40.1f, 0.9f, 40.2f);
    Graph g;
    for (Path* path : {&outer, &a, &b, &c, &above, &beside, &tooth})
        g.add(*path, 1);
    ASSERT_GT(refCount(g), 120u);
    {
        const PathRefPolyIsland<float> root = g.toPathRefPolys();
        // The island of each path by the smallest point of its outer cycle.
        std::vector<std::pair<vec2, const PathRefPolyIsland<float>*>> islands;
        root.for_each_island([&](const PathRefPolyIsland<float>& island) {
            const Ref* first = island.outer->pathRefs[0];
            vec2 low = first->smallerJoint()->pos;
            for (const Ref* ref : island.outer->pathRefs)
                if (pointBefore(ref->smallerJoint()->pos, low))
                    low = ref->smallerJoint()->pos;
            islands.emplace_back(low, &island);
            return false;
        });
        const auto islandAt = [&](float x, float y) -> const PathRefPolyIsland<float>* {
            for (const auto& [low, island] : islands)
                if (low == vec2(x, y))
                    return island;
            return nullptr;
        };
        ASSERT_EQ(islands.size(), 7u);
        const auto* outerIsland = islandAt(0, 0);
        const auto* aIsland = islandAt(10, 10);
        const auto* bIsland = islandAt(12, 12);
        ASSERT_TRUE(outerIsland && aIsland && bIsland);
        ASSERT_EQ(outerIsland->container().size(), 1u);
        const PathRefPoly<float>* outerFace = outerIsland->container()[0].first;
        ASSERT_GT(outerFace->size(), 120u);
        ASSERT_EQ(aIsland->container().size(), 1u);
        const PathRefPoly<float>* aFace = aIsland->container()[0].first;
        EXPECT_EQ(outerIsland->containingFace, nullptr);
        EXPECT_EQ(aIsland->containingFace, outerFace);
        EXPECT_EQ(bIsland->containingFace, aFace);
        EXPECT_EQ(bIsland->container()[0].first->insideness, 3);
        EXPECT_EQ(islandAt(50, 50)->containingFace, outerFace);
        EXPECT_EQ(islandAt(0.7f, 40.1f)->containingFace, outerFace);
        EXPECT_EQ(islandAt(30, 150)->containingFace, nullptr);
        EXPECT_EQ(islandAt(200, 0)->containingFace, nullptr);
        EXPECT_EQ(islandAt(30, 150)->container()[0].first->insideness, 1);
        g.cleanPathRefPolys(root);
    }
    // Coverage 1: the outer region with the squares a, c and the tooth as holes, and the two
    // squares outside it.
    const Poly once = g.toPolygons(1, false);
    EXPECT_EQ(shapeOf(once), "+(---)++");
    EXPECT_NEAR(netArea(once), outer.area() - 100 - 100 - 0.02 + 100 + 100, 1e-2);
    EXPECT_EQ(shapeOf(g.toPolygons(3, false)), "+");
}

// Two chains of overlapping rectangles, one above the other over the same x range, so that the walk
// in point order gives their faces by turns; squares in faces far along both chains, one of them in
// a stretch covered twice. Each square lies in the face of its own chain that holds it.
TEST(JointGraphFacesTest, IslandsFindTheirFaceAmongTheFacesOfIslandsWalkedByTurns)
{
    constexpr int rects = 30;
    std::vector<Path> paths;
    for (int i = 0; i < rects; ++i) {
        const float x = 3.0f * static_cast<float>(i);
        paths.push_back(rectCw(x, 0, x + 4, 3));
        paths.push_back(rectCw(x + 0.5f, 10, x + 4.5f, 13));
    }
    // In the middle of rectangle 20 of the lower chain, and where rectangles 25 and 26 of the
    // upper chain overlap: each beyond a joint of the other chain that comes after the start of
    // the face it lies in.
    paths.push_back(rectCw(62.2f, 1, 62.8f, 2));
    paths.push_back(rectCw(79.1f, 11, 79.4f, 12));
    Graph g;
    for (Path& path : paths)
        g.add(path, 1);
    g.selfIntersect(false, {});
    {
        const PathRefPolyIsland<float> root = g.toPathRefPolys();
        std::vector<const PathRefPolyIsland<float>*> islands;
        root.for_each_island([&](const PathRefPolyIsland<float>& island) {
            islands.push_back(&island);
            return false;
        });
        ASSERT_EQ(islands.size(), 4u);
        const auto islandAt = [&](vec2 low) -> const PathRefPolyIsland<float>* {
            for (const PathRefPolyIsland<float>* island : islands)
                if (island->outer->firstJoint()->pos == low)
                    return island;
            return nullptr;
        };
        const auto* lower = islandAt(vec2(0, 0));
        const auto* upper = islandAt(vec2(0.5f, 10));
        const auto* inLower = islandAt(vec2(62.2f, 1));
        const auto* inUpper = islandAt(vec2(79.1f, 11));
        ASSERT_TRUE(lower && upper && inLower && inUpper);
        EXPECT_EQ(lower->containingFace, nullptr);
        EXPECT_EQ(upper->containingFace, nullptr);
        ASSERT_NE(inLower->containingFace, nullptr);
        ASSERT_NE(inUpper->containingFace, nullptr);
        EXPECT_EQ(inLower->containingFace->island, lower);
        EXPECT_EQ(inUpper->containingFace->island, upper);
        EXPECT_EQ(inLower->containingFace->insideness, 1);
        EXPECT_EQ(inUpper->containingFace->insideness, 2);
        EXPECT_EQ(inLower->containingFace->boundingBox(), (AABBox2T<float>{vec2(61, 0), vec2(63, 3)}));
        EXPECT_EQ(inUpper->containingFace->boundingBox(), (AABBox2T<float>{vec2(78.5f, 10), vec2(79.5f, 13)}));
        EXPECT_EQ(inLower->container()[0].first->insideness, 2);
        EXPECT_EQ(inUpper->container()[0].first->insideness, 3);
        g.cleanPathRefPolys(root);
    }
    // Covered three times: the square in the upper chain's overlap alone.
    const std::vector<double> thrice = contourAreas(g.toPolygons(3, false));
    ASSERT_EQ(thrice.size(), 1u);
    EXPECT_NEAR(thrice[0], 0.3, 1e-5);
}

// Taking the polygons gives the tree toPolygons gives and leaves the graph empty and usable, also
// where it must take the faces off their references the long way: faces left on them by an earlier
// walk (traverse, toPathRefPolys) or a reference made with new. The address sanitizer reports a
// face or reference freed twice or left behind.
TEST(JointGraphFacesTest, TakingThePolygonsLeavesAnEmptyGraph)
{
    Path a = rectCw(0, 0, 2, 2);
    Path b = rectCw(1, 1, 3, 3);
    Path hole = rectCcw(0.2f, 0.2f, 0.6f, 0.6f);
    Path apart = rectCw(10, 0, 11, 1);
    const Graph scratch(apart);
    enum class Before { Nothing, Traverse, Islands, IslandsCleaned, RefMadeWithNew };
    // The graph as each case has it, with what the case keeps of its faces.
    struct Prepared {
        Graph graph;
        std::unique_ptr<PathRefPoly<float>> walked;
        std::unique_ptr<PathRefPolyIsland<float>> islands;
    };
    const auto prepare = [&](Before before, Prepared& p) {
        Graph& g = p.graph;
        for (Path* path : {&a, &b, &hole})
            g.add(*path, 1);
        g.selfIntersect(false, {});
        if (before == Before::RefMadeWithNew) {
            for (const Ref* piece : scratch.getPathRefs()) {
                auto* made = new Ref(*piece);
                made->startJoint = g.findOrCreate(piece->startJoint->pos);
                made->endJoint = g.findOrCreate(piece->endJoint->pos);
                g.insertPathRef(made);
            }
        } else {
            g.add(apart, 1);
        }
        if (before == Before::Traverse) {
            Joint<float>* start = g.find(vec2(10, 0));
            p.walked.reset(g.traverse(start, *start->pathRefs.begin()));
        }
        if (before == Before::Islands || before == Before::IslandsCleaned)
            p.islands = std::make_unique<PathRefPolyIsland<float>>(g.toPathRefPolys());
        if (before == Before::IslandsCleaned)
            g.cleanPathRefPolys(*p.islands);
    };
    for (const Before before :
         {Before::Nothing, Before::Traverse, Before::Islands, Before::IslandsCleaned, Before::RefMadeWithNew}) {
        SCOPED_TRACE(static_cast<int>(before));
        Prepared byTaking;
        Prepared byConverting;
        prepare(before, byTaking);
        prepare(before, byConverting);
        // The walk's face is the caller's, taken off its references when it goes.
        byTaking.walked.reset();
        byConverting.walked.reset();
        const Poly expected = byConverting.graph.toPolygons(1, false);
        const Poly taken = byTaking.graph.takePolygons(1, false);
        EXPECT_EQ(shapeOf(taken), shapeOf(expected));
        EXPECT_THAT(contourAreas(taken), ElementsAreArray(contourAreas(expected)));
        // The faces of islands never cleaned hold every side: there is nothing to convert then.
        EXPECT_EQ(shapeOf(taken), before == Before::Islands ? "" : "+(-)++");
        Graph& g = byTaking.graph;
        EXPECT_TRUE(g.joints.empty());
        EXPECT_TRUE(g.bbox.isEmpty());
        // The graph works again.
        g.add(a, 1);
        EXPECT_THAT(contourAreas(g.takePolygons(1, false)), ElementsAre(4.0));
    }
}

TEST(JointGraphFacesTest, SliversAreDroppedWithTheirIslands)
{
    Path outer = rectCw(0, 0, 10, 10);
    // A hole of area 1e-4, below the limit of 125 * 2^-20.
    Path sliver = rectCcw(2, 2, 2.0001f, 3);
    Path normal = rectCcw(5, 5, 6, 6);
    Graph g;
    g.add(outer, 1);
    g.add(sliver, 1);
    g.add(normal, 1);
    const Poly result = g.toOuterPolygons();
    EXPECT_EQ(shapeOf(result), "+(-)");
    EXPECT_DOUBLE_EQ(netArea(result), 99.0);
}

TEST(JointGraphFacesTest, ClipPiecesNeverBoundAFace)
{
    Path square = rectCw(0, 0, 10, 10);
    Path line = makePath({{-5, 5}, {15, 5}});
    Path inner = makePath({{2, 2}, {8, 3}});
    Graph g(square);
    g.clip({&line, &inner}, false, false);
    const Poly result = g.toOuterPolygons();
    ASSERT_EQ(result.children.size(), 1u);
    EXPECT_DOUBLE_EQ(result.children[0]->contour.area(), 100.0);
    // The points where the line crossed the outline were collinear and are gone.
    EXPECT_EQ(result.children[0]->contour.size(), 4u);
}

TEST(JointGraphFacesTest, TraverseAndCopyACycle)
{
    Path square = rectCw(0, 0, 2, 2);
    Graph g(square);
    Joint<float>* start = g.find(vec2(0, 0));
    Ref* first = *start->pathRefs.begin();
    std::unique_ptr<PathRefPoly<float>> cycle(g.traverse(start, first));
    ASSERT_EQ(cycle->pathRefs.size(), 2u);
    EXPECT_EQ(cycle->firstJoint(), start);
    EXPECT_TRUE(cycle->closed());

    Graph copy;
    copy.add(cycle.get());
    EXPECT_EQ(refCount(copy), 2u);
    const Poly fromCopy = copy.toOuterPolygons();
    ASSERT_EQ(fromCopy.children.size(), 1u);
    EXPECT_DOUBLE_EQ(std::abs(fromCopy.children[0]->contour.area()), 4.0);
    const Path contour = cycle->toContour(false, true);
    EXPECT_TRUE(contour.closed());
    EXPECT_DOUBLE_EQ(std::abs(contour.area()), 4.0);
}

// A face knows the joint its walk started from, whether it leaves that joint along its first
// reference or against it, from either end of the square's two references; its contour starts
// there, and its box is that of the square.
TEST(JointGraphFacesTest, AWalkFromEitherEndOfAReferenceKnowsItsStart)
{
    Path square = rectCw(0, 0, 2, 2);
    Graph g(square);
    int walks = 0;
    int againstFirst = 0;
    for (const vec2 at : {vec2(0, 0), vec2(2, 2)}) {
        Joint<float>* start = g.find(at);
        ASSERT_NE(start, nullptr);
        for (Ref* first : start->pathRefs) {
            SCOPED_TRACE(walks);
            std::unique_ptr<PathRefPoly<float>> cycle(g.traverse(start, first));
            ++walks;
            againstFirst += first->endJoint == start ? 1 : 0;
            ASSERT_EQ(cycle->size(), 2u);
            EXPECT_EQ(cycle->pathRefs[0], first);
            EXPECT_EQ(cycle->firstJoint(), start);
            EXPECT_TRUE(cycle->closed());
            EXPECT_EQ(cycle->boundingBox(), (AABBox2T<float>{vec2(0, 0), vec2(2, 2)}));
            const Path contour = cycle->toContour(false, false);
            ASSERT_EQ(contour.size(), 4u);
            EXPECT_EQ(contour.pos(0), at);
            // A point in the square, one beside it and one at its right end.
            EXPECT_TRUE(cycle->containsByParity(vec2(1, 0.5f)));
            EXPECT_FALSE(cycle->containsByParity(vec2(-1, 0.5f)));
            EXPECT_FALSE(cycle->containsByParity(vec2(2, 0.5f)));
        }
    }
    EXPECT_EQ(walks, 4);
    EXPECT_EQ(againstFirst, 2);
}

// A face holds its cycle in its own block: a cycle of many references (a zigzag that turns back
// in x at every point, each stretch its own reference) keeps all of them in walk order, each of
// them names the face on one side, and deleting the face clears those sides again.
TEST(JointGraphFacesTest, AFaceOfManyReferencesKeepsAndReleasesItsCycle)
{
    Path zigzag = zigzagSided(20, 5.0f);
    Graph g(zigzag);
    const std::size_t refs = refCount(g);
    ASSERT_GT(refs, 8u);
    Joint<float>* start = g.find(vec2(0, 0));
    ASSERT_NE(start, nullptr);
    {
        std::unique_ptr<PathRefPoly<float>> cycle(g.traverse(start, *start->pathRefs.begin()));
        ASSERT_EQ(cycle->pathRefs.size(), refs);
        const Joint<float>* at = start;
        for (const Ref* ref : cycle->pathRefs) {
            EXPECT_TRUE(ref->startJoint == at || ref->endJoint == at);
            EXPECT_EQ(ref->startJoint == at ? ref->rightPoly : ref->leftPoly, cycle.get());
            at = ref->otherJoint(at);
        }
        EXPECT_EQ(at, start);
    }
    for (const Ref* ref : g.getPathRefs()) {
        EXPECT_EQ(ref->leftPoly, nullptr);
        EXPECT_EQ(ref->rightPoly, nullptr);
    }
    const Poly result = g.toOuterPolygons();
    ASSERT_EQ(result.children.size(), 1u);
    EXPECT_DOUBLE_EQ(std::abs(result.children[0]->contour.area()), std::abs(zigzag.area()));
}

// A face reads its references back in walk order wherever they lie: spread over a large array in
// both directions from the first, and with one of them in static storage, far from the heap.
TEST(JointGraphFacesTest, AFaceReadsBackItsReferencesWhereverTheyLie)
{
    constexpr std::size_t n = 5;
    std::vector<std::unique_ptr<Joint<float>>> joints;
    for (std::size_t i = 0; i < n; ++i)
        joints.push_back(std::make_unique<Joint<float>>(vec2(static_cast<float>(i), static_cast<float>(i * i))));
    static Ref aside;
    std::vector<Ref> spread(20000);
    const std::size_t places[n] = {15000, 7, 19999, 0, 8000};
    for (const bool withAside : {false, true}) {
        SCOPED_TRACE(withAside);
        // Reference i runs from joint i to the next, around the loop.
        std::vector<Ref*> cycle;
        for (std::size_t i = 0; i < n; ++i) {
            Ref* ref = withAside && i == 2 ? &aside : &spread[places[i]];
            *ref = Ref();
            ref->startJoint = joints[i].get();
            ref->endJoint = joints[(i + 1) % n].get();
            cycle.push_back(ref);
        }
        {
            std::unique_ptr<PathRefPoly<float>> face(PathRefPoly<float>::make(cycle.data(), n, joints[0].get()));
            ASSERT_EQ(face->size(), n);
            std::vector<Ref*> read;
            for (Ref* ref : *face)
                read.push_back(ref);
            EXPECT_EQ(read, cycle);
            for (std::size_t i = 0; i < n; ++i) {
                EXPECT_EQ(face->pathRefs[i], cycle[i]);
                EXPECT_EQ(cycle[i]->rightPoly, face.get());
                EXPECT_EQ(cycle[i]->leftPoly, nullptr);
            }
            EXPECT_EQ(face->firstJoint(), joints[0].get());
        }
        for (const Ref* ref : cycle)
            EXPECT_EQ(ref->rightPoly, nullptr);
    }
}

// A contour made of paths with offset caches and parents gives each point the values of the path
// point it stands for (a joint the values of the path point there), the caches made current.
TEST(JointGraphFacesTest, ContourPointsKeepTheValuesOfTheirPathPoints)
{
    Path base = rectCw(0, 0, 4, 4);
    Path outline = makePath({{0, 0}, {0, 3}, {1, 4}, {3, 4}, {4, 1}, {4, 0}, {2, -1}}, true);
    outline.requestProperties(PathPropType::OffsetCache | PathPropType::Parent);
    for (int i = 0; i < static_cast<int>(outline.size()); ++i) {
        outline.parent(i) = SegmentHandle<float>(&base, i % 4);
        outline.offsetCache(i).offset = 0.25f * static_cast<float>(i + 1);
    }
    outline.update();
    Graph g(outline);
    const Poly result = g.toOuterPolygons();
    ASSERT_EQ(result.children.size(), 1u);
    const Path& contour = result.children[0]->contour;
    ASSERT_EQ(contour.size(), outline.size());
    ASSERT_TRUE(contour.hasProperty(PathPropType::OffsetCache | PathPropType::Parent));
    for (int k = 0; k < static_cast<int>(contour.size()); ++k) {
        int from = -1;
        for (int i = 0; i < static_cast<int>(outline.size()); ++i)
            if (outline.pos(i) == contour.pos(k))
                from = i;
        ASSERT_GE(from, 0) << "point " << k;
        EXPECT_EQ(contour.parent(k).path, &base) << "point " << k;
        EXPECT_EQ(contour.parent(k).mIdx, from % 4) << "point " << k;
        EXPECT_EQ(contour.offsetCache(k).offset, 0.25f * static_cast<float>(from + 1)) << "point " << k;
    }
    // The caches follow the contour's own neighbours.
    Path copy(contour);
    copy.update();
    for (int k = 0; k < static_cast<int>(contour.size()); ++k)
        EXPECT_EQ(contour.offsetCache(k).half, copy.offsetCache(k).half) << "point " << k;
}

} // namespace
} // namespace tarn::slicer::test
