#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PolygonTestSupport.h"
#include "geometry/PathRefPoly.h"

namespace tarn::slicer::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

std::vector<vec2> jointPositions(const Graph& g)
{
    std::vector<vec2> result;
    for (const auto& entry : g.joints)
        result.push_back(entry.first);
    return result;
}

std::vector<vec2> polyline(const Ref* ref)
{
    std::vector<vec2> result;
    for (int k = 0; k < ref->polylineSize(); ++k)
        result.push_back(ref->polylinePoint(k));
    return result;
}

std::vector<int> weights(const Graph& g)
{
    std::vector<int> result;
    for (const Ref* ref : g.getPathRefs())
        result.push_back(ref->weight);
    return result;
}

// Every reference sits in the sets of both its joints and nowhere else, and is monotone.
void expectConsistent(const Graph& g)
{
    for (const auto& [pos, joint] : g.joints) {
        EXPECT_EQ(joint->pos, pos);
        for (const Ref* ref : joint->pathRefs) {
            EXPECT_TRUE(ref->startJoint == joint || ref->endJoint == joint);
            EXPECT_TRUE(ref->startJoint->pathRefs.count(const_cast<Ref*>(ref)));
            EXPECT_TRUE(ref->endJoint->pathRefs.count(const_cast<Ref*>(ref)));
            EXPECT_EQ(ref->increasing(), pointBefore(ref->startJoint->pos, ref->endJoint->pos));
            const auto pts = polyline(ref);
            for (std::size_t k = 1; k < pts.size(); ++k)
                EXPECT_EQ(ref->increasing(), !pointBefore(pts[k], pts[k - 1])) << "non-monotone reference";
        }
    }
}

TEST(JointGraphTest, ClockwiseSquareMakesTwoMonotoneReferences)
{
    Path square = rectCw(0, 0, 1, 1);
    Graph g;
    const auto refs = g.add(square, 1);
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_THAT(jointPositions(g), ElementsAre(vec2(0, 0), vec2(1, 1)));
    std::vector<std::vector<vec2>> lines;
    for (const Ref* ref : g.getPathRefs()) {
        EXPECT_EQ(ref->weight, 1);
        lines.push_back(polyline(ref));
    }
    // One up the order through the upper-left corner, the other back down through the lower-right
    // corner.
    EXPECT_THAT(lines, UnorderedElementsAre(ElementsAre(vec2(0, 0), vec2(0, 1), vec2(1, 1)),
                                            ElementsAre(vec2(1, 1), vec2(1, 0), vec2(0, 0))));
    EXPECT_EQ(g.bbox.min, vec2(0, 0));
    EXPECT_EQ(g.bbox.max, vec2(1, 1));
    expectConsistent(g);
}

TEST(JointGraphTest, CoincidentOutlinesMergeWithSummedWeights)
{
    Path square = rectCw(0, 0, 1, 1);
    Path again = rectCw(0, 0, 1, 1);
    Path reversed = rectCcw(0, 0, 1, 1);
    {
        Graph g;
        g.add(square, 1);
        EXPECT_EQ(g.add(again, 1).size(), 2u);
        EXPECT_THAT(weights(g), ElementsAre(2, 2));
        expectConsistent(g);
    }
    {
        Graph g;
        g.add(square, 1);
        g.add(reversed, 1);
        EXPECT_THAT(weights(g), ElementsAre(0, 0));
        for (const Ref* ref : g.getPathRefs())
            EXPECT_TRUE(ref->flags & pathRefOppositeFlag);
        expectConsistent(g);
    }
}

TEST(JointGraphTest, OpenPathsAreCutAtEveryTurnInX)
{
    Graph g;
    Path segment = makePath({{0, 0}, {1, 2}});
    const auto one = g.add(segment, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]->interiorCount(), 0);

    Path single = makePath({{5, 5}});
    EXPECT_TRUE(g.add(single, 1).empty());
    Path twoClosed = makePath({{5, 5}, {6, 6}});
    twoClosed.close();
    EXPECT_TRUE(g.add(twoClosed, 1).empty());

    Graph zig;
    Path zigzag = makePath({{0, 0}, {1, 1}, {2, 0}, {1.5f, -1}, {3, 0}, {4, 1}});
    const auto runs = zig.add(zigzag, 1);
    // Runs: (0,0)-(2,0) up, (2,0)-(1.5,-1) down, (1.5,-1)-(4,1) up.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_THAT(jointPositions(zig), ElementsAre(vec2(0, 0), vec2(1.5f, -1), vec2(2, 0), vec2(4, 1)));
    expectConsistent(zig);
}

TEST(JointGraphTest, SharedEndPointsAndCollinearStretches)
{
    Graph g;
    Path a = makePath({{0, 0}, {1, 0}});
    Path b = makePath({{1, 0}, {2, 1}});
    g.add(a, 1);
    g.add(b, 1);
    ASSERT_NE(g.find(vec2(1, 0)), nullptr);
    EXPECT_EQ(g.find(vec2(1, 0))->pathRefs.size(), 2u);

    // Two paths that leave (0,0) along the x axis share the stretch to (1,0).
    Graph h;
    Path p = makePath({{0, 0}, {1, 0}, {2, 0}});
    Path q = makePath({{0, 0}, {1, 0}, {1, 3}});
    h.add(p, 1);
    const auto carried = h.add(q, 1);
    expectConsistent(h);
    EXPECT_EQ(refCount(h), 3u);
    std::vector<std::pair<std::vector<vec2>, int>> pieces;
    for (const Ref* ref : h.getPathRefs())
        pieces.emplace_back(polyline(ref), ref->weight);
    EXPECT_THAT(pieces, UnorderedElementsAre(std::pair(std::vector<vec2>{{0, 0}, {1, 0}}, 2),
                                             std::pair(std::vector<vec2>{{1, 0}, {2, 0}}, 1),
                                             std::pair(std::vector<vec2>{{1, 0}, {1, 3}}, 1)));
    // q is carried by the merged stretch and its own rest.
    EXPECT_EQ(carried.size(), 2u);
}

TEST(JointGraphTest, PartialOverlapInsideLongerReference)
{
    // The second segment lies inside the first and shares no joint at first: it enters alone, then
    // a third one from the common start merges stretch by stretch.
    Graph g;
    Path longOne = makePath({{0, 0}, {4, 0}});
    Path shortOne = makePath({{0, 0}, {2, 0}});
    Path reverse = makePath({{3, 0}, {0, 0}});
    g.add(longOne, 1);
    g.add(shortOne, 1);
    g.add(reverse, 1);
    expectConsistent(g);
    std::vector<std::pair<std::vector<vec2>, int>> pieces;
    for (const Ref* ref : g.getPathRefs())
        pieces.emplace_back(polyline(ref), ref->increasing() ? ref->weight : -ref->weight);
    EXPECT_THAT(pieces, UnorderedElementsAre(std::pair(std::vector<vec2>{{0, 0}, {2, 0}}, 1),
                                             std::pair(std::vector<vec2>{{2, 0}, {3, 0}}, 0),
                                             std::pair(std::vector<vec2>{{3, 0}, {4, 0}}, 1)));
}

TEST(JointGraphTest, RepeatedPointsGiveNoDirectionAndNoReference)
{
    // A point repeated inside a falling side makes a run that starts and ends at one joint: it
    // carries nothing and makes no reference (a reference from a joint to itself would have no
    // direction to be sorted by, and its joint could not hold it).
    {
        LogCapture log;
        Path pentagon = makePath({{0, 0}, {0, 2}, {4, 2}, {3, 0}, {3, 0}}, true);
        Graph g;
        const auto refs = g.add(pentagon, 1);
        EXPECT_TRUE(log.empty()) << log.lines().front();
        // Up to (4, 2), down to the repeated point, on down to the start.
        EXPECT_EQ(refs.size(), 3u);
        EXPECT_EQ(refCount(g), 3u);
        for (const Ref* ref : g.getPathRefs())
            EXPECT_EQ(ref->flags, 0u) << "nothing was merged";
        expectConsistent(g);
    }
    // A repeated first point of a rising side: the side leaves its joint towards (2, 1), not
    // "straight up" where the vertical path leaves, so the two stay apart.
    {
        LogCapture log;
        Path up = makePath({{0, 0}, {0, 2}});
        Path triangle = makePath({{0, 0}, {0, 0}, {2, 1}, {2, -1}}, true);
        Graph g;
        g.add(up, 1);
        g.add(triangle, 1);
        EXPECT_TRUE(log.empty()) << log.lines().front();
        std::vector<std::pair<std::vector<vec2>, int>> pieces;
        for (const Ref* ref : g.getPathRefs())
            pieces.emplace_back(polyline(ref), ref->weight);
        EXPECT_THAT(pieces, UnorderedElementsAre(std::pair(std::vector<vec2>{{0, 0}, {0, 2}}, 1),
                                                 std::pair(std::vector<vec2>{{0, 0}, {0, 0}, {2, 1}}, 1),
                                                 std::pair(std::vector<vec2>{{2, 1}, {2, -1}, {0, 0}}, 1)));
        expectConsistent(g);
    }
}

TEST(JointGraphTest, ReferencesAroundAJointInCounterClockwiseOrder)
{
    Graph g;
    Path down = makePath({{0, 0}, {0, -1}});
    Path right = makePath({{0, 0}, {1, 0}});
    Path up = makePath({{0, 0}, {0, 1}});
    Path left = makePath({{0, 0}, {-1, 0}});
    Path upRight = makePath({{0, 0}, {1, 1}});
    Ref* rDown = g.add(down, 1)[0];
    Ref* rRight = g.add(right, 1)[0];
    Ref* rUp = g.add(up, 1)[0];
    Ref* rLeft = g.add(left, 1)[0];
    Ref* rUpRight = g.add(upRight, 1)[0];
    const Joint<float>* centre = g.find(vec2(0, 0));
    ASSERT_NE(centre, nullptr);
    EXPECT_THAT(std::vector<Ref*>(centre->pathRefs.begin(), centre->pathRefs.end()),
                ElementsAre(rDown, rRight, rUpRight, rUp, rLeft));
    EXPECT_EQ(centre->nextTo(rDown), rRight);
    EXPECT_EQ(centre->nextTo(rLeft), rDown);
    EXPECT_EQ(centre->nextTo(rUpRight), rUp);
}

TEST(JointGraphTest, FindIsExactAndAreaFromOrigin)
{
    Graph g;
    Path square = rectCw(0, 0, 2, 2);
    g.add(square, 1);
    EXPECT_NE(g.find(vec2(2, 2)), nullptr);
    EXPECT_EQ(g.find(vec2(std::nextafter(2.0f, 3.0f), 2)), nullptr);
    float area = 0;
    for (const Ref* ref : g.getPathRefs())
        area += ref->getAreaFromOrigin(vec2(0.5f, 3));
    EXPECT_FLOAT_EQ(area, 4.0f);

    Ref zero;
    Joint<float> j(vec2(1, 1));
    zero.startJoint = &j;
    zero.endJoint = &j;
    zero.setHandles(CircSegmentHandle<float>(&square, 1), CircSegmentHandle<float>(&square, 1));
    EXPECT_EQ(zero.getAreaFromOrigin(vec2(5, 5)), 0.0f);
}

TEST(JointGraphTest, CopyMoveClearAndEmptyAdds)
{
    Path square = rectCw(0, 0, 1, 1);
    Graph g(square);
    Graph copy(g);
    EXPECT_EQ(refCount(copy), 2u);
    EXPECT_EQ(copy.bbox, g.bbox);
    Graph moved(std::move(copy));
    EXPECT_EQ(refCount(moved), 2u);
    EXPECT_TRUE(copy.joints.empty());

    Graph assigned;
    assigned = g;
    assigned.add(g);
    EXPECT_THAT(weights(assigned), ElementsAre(2, 2));

    const AABBox2T<float> before = g.bbox;
    g.add(Graph());
    EXPECT_EQ(g.bbox, before);

    Graph empties;
    empties.findOrCreate(vec2(1, 2));
    empties.findOrCreate(vec2(3, 4));
    empties.removeEmptyJoints();
    EXPECT_TRUE(empties.joints.empty());

    g.clear();
    EXPECT_TRUE(g.joints.empty());
    EXPECT_TRUE(g.bbox.isEmpty());
}

// Clearing drops the pools whole: faces still attached to references and references made with new
// (which the graph owns once entered) must go with it, each once, and the graph must work again
// afterwards. The address sanitizer reports a leak or a reference read after it was freed.
TEST(JointGraphTest, ClearingFreesFacesAndReferencesMadeWithNew)
{
    Path square = rectCw(0, 0, 1, 1);
    Path other = rectCw(2, 0, 3, 1);
    Graph g(square);
    const Graph scratch(other);
    for (const Ref* piece : scratch.getPathRefs()) {
        auto* made = new Ref(*piece);
        made->startJoint = g.findOrCreate(piece->startJoint->pos);
        made->endJoint = g.findOrCreate(piece->endJoint->pos);
        g.insertPathRef(made);
    }
    ASSERT_EQ(refCount(g), 4u);
    {
        // The faces stay attached to the references: the graph owns them until it is cleared.
        const PathRefPolyIsland<float> islands = g.toPathRefPolys();
        std::size_t faces = 0;
        islands.for_each_poly([&](const PathRefPoly<float>&) {
            ++faces;
            return false;
        });
        EXPECT_EQ(faces, 2u);
    }
    g.clear();
    EXPECT_TRUE(g.joints.empty());
    g.add(square, 1);
    const Poly result = g.toPolygons(0, false);
    ASSERT_EQ(result.children.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(std::abs(result.children.front()->contour.area())), 1.0f);
}

TEST(JointGraphTest, SplitKeepsPiecesMonotoneAroundRoundedJoints)
{
    Graph g;
    Path p = makePath({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    Ref* ref = g.add(p, 1)[0];
    // A joint on the segment ending at point 2, in its interior.
    Joint<float>* n = g.findOrCreate(vec2(1.5f, 1.5f));
    auto pieces = g.splitPathRef(ref, CircSegmentHandle<float>(&p, 2), n);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_THAT(polyline(pieces[0]), ElementsAre(vec2(0, 0), vec2(1, 1), vec2(1.5f, 1.5f)));
    EXPECT_THAT(polyline(pieces[1]), ElementsAre(vec2(1.5f, 1.5f), vec2(2, 2), vec2(3, 3)));
    for (Ref* piece : pieces)
        delete piece;

    // A joint at a path point: the point is replaced, not repeated.
    Joint<float>* at = g.findOrCreate(vec2(2, 2));
    pieces = g.splitPathRef(ref, CircSegmentHandle<float>(&p, 2), at);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_THAT(polyline(pieces[0]), ElementsAre(vec2(0, 0), vec2(1, 1), vec2(2, 2)));
    EXPECT_THAT(polyline(pieces[1]), ElementsAre(vec2(2, 2), vec2(3, 3)));
    for (Ref* piece : pieces)
        delete piece;

    // A joint put behind the previous point (as rounding may): a joint at that point and a single
    // segment back to it keep every piece monotone.
    Joint<float>* behind = g.findOrCreate(vec2(0.9f, 0.9f));
    pieces = g.splitPathRef(ref, CircSegmentHandle<float>(&p, 2), behind);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_THAT(polyline(pieces[0]), ElementsAre(vec2(0, 0), vec2(1, 1)));
    EXPECT_THAT(polyline(pieces[1]), ElementsAre(vec2(1, 1), vec2(0.9f, 0.9f)));
    EXPECT_THAT(polyline(pieces[2]), ElementsAre(vec2(0.9f, 0.9f), vec2(2, 2), vec2(3, 3)));
    for (Ref* piece : pieces)
        delete piece;

    EXPECT_TRUE(g.splitPathRef(ref, CircSegmentHandle<float>(&p, 1), ref->startJoint).empty());
}

// ---- Polygon trees, subtraction and joint merging ----------------------------------------------------

TEST(JointGraphPolygonTest, TreesAddAndSubtractTheirOutlines)
{
    Poly tree = rooted({polyOf(rectCw(0, 0, 10, 10), {polyOf(rectCcw(3, 3, 6, 6))})});
    Graph g(&tree);
    EXPECT_THAT(weights(g), ElementsAre(1, 1, 1, 1));
    g.subtract(&tree);
    EXPECT_THAT(weights(g), ElementsAre(0, 0, 0, 0));

    Graph empty;
    empty.subtract(&tree);
    EXPECT_THAT(weights(empty), ElementsAre(-1, -1, -1, -1));

    DynamicArray<Poly*> list{&tree, &tree};
    EXPECT_THAT(weights(Graph(list)), ElementsAre(2, 2, 2, 2));
    LinkedList<Path*> paths{&tree.children[0]->contour};
    EXPECT_THAT(weights(Graph(paths)), ElementsAre(1, 1));
}

TEST(JointGraphPolygonTest, MergeCloseJoints)
{
    // Three joints in a row 0.6 apart.
    Path first = makePath({{0, 0}, {0.6f, 0}});
    Path second = makePath({{0.6f, 0}, {1.2f, 0}});
    Path far = makePath({{1.2f, 0}, {5, 1}});
    Graph g;
    g.add(first, 1);
    g.add(second, 1);
    g.add(far, 1);
    ASSERT_EQ(g.joints.size(), 4u);
    g.mergeCloseJoints(0);
    EXPECT_EQ(g.joints.size(), 4u);

    // The second merges into the first; the third is 1.2 from the first and stays.
    g.mergeCloseJoints(1);
    EXPECT_THAT(jointPositions(g), ElementsAre(vec2(0, 0), vec2(1.2f, 0), vec2(5, 1)));
    EXPECT_EQ(refCount(g), 2u);
    expectConsistent(g);

    // Merging the two ends of a single segment removes it.
    Graph single;
    Path s = makePath({{0, 0}, {0.5f, 0}});
    single.add(s, 1);
    single.mergeCloseJoints(1);
    EXPECT_EQ(refCount(single), 0u);
    EXPECT_EQ(single.joints.size(), 1u);
}

} // namespace
} // namespace tarn::slicer::test
