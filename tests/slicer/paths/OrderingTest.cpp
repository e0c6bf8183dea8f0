/*
 * Builds small trees of strokes and checks the order and direction in which their leaves are
 * drawn. The usual course is to set the draw order on the root, add leaves, call collectLeaves()
 * to gather the possible start and end leaves, then optimize() for the greedy order;
 * optimizeOnlyKOpt() may shorten the travel of that result. Both passes rearrange the tree in
 * place, so the checks read the children and their paths afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PathsTestSupport.h"

namespace tarn::test {
namespace {

using slicer::DrawingOrder;

// Sum of the travel lengths between consecutive children, as drawn.
float travelLength(const Element& parent)
{
    // Only the gaps count, from the end of one stroke to the start of the next, so turning a leaf
    // changes the sum. The cast is unchecked: each child must be a Leaf. With no child or a single
    // one the sum is 0.
    float total = 0.0f;
    const Leaf* previous = nullptr;
    for (const Element* child : parent.children()) {
        const auto* leaf = static_cast<const Leaf*>(child);
        if (previous != nullptr)
            total += glm::distance(previous->data()->lastPos(), leaf->data()->frontPos());
        previous = leaf;
    }
    return total;
}

std::vector<Leaf*> order(const Element& parent)
{
    std::vector<Leaf*> result;
    for (Element* child : parent.children())
        result.push_back(static_cast<Leaf*>(child));
    return result;
}

// Four horizontal strokes placed so that the nearest continuation is not the list order.
struct Strokes {
    explicit Strokes(DrawingOrder rootOrder)
    {
        root.mDrawOrder = rootOrder;
        a = leaves.add(root, extrudedPath({{0, 0}, {10, 0}}));
        b = leaves.add(root, extrudedPath({{40, 0}, {30, 0}}));
        c = leaves.add(root, extrudedPath({{11, 1}, {20, 1}}));
        d = leaves.add(root, extrudedPath({{29, 2}, {21, 2}}));
        root.collectLeaves();
    }
    Element root;
    LeafSet leaves;
    Leaf *a, *b, *c, *d;
};

TEST(GreedyOrdering, OptimizableTakesTheNearestChildAndTurnsLeaves)
{
    Strokes s(DrawingOrder::Optimizable);
    s.root.optimize(s.a, nullptr);
    // From a's end (10, 0), c starts 1.4 away. From c's end (20, 1), d's far end (21, 2) is 1.4
    // away, so d is turned; it then ends at (29, 2), 2.2 from b's point (30, 0).
    EXPECT_EQ(order(s.root), (std::vector<Leaf*>{s.a, s.c, s.d, s.b}));
    // d is drawn backwards from 21 to 29, then b from 30 to 40.
    EXPECT_EQ(s.d->data()->frontPos(), glm::vec2(21, 2));
    EXPECT_EQ(s.b->data()->frontPos(), glm::vec2(30, 0));
    EXPECT_EQ(s.root.children().front()->mStartLeaf, s.a);
    EXPECT_EQ(s.c->mStartLeaf, s.c);
    EXPECT_EQ(s.a->mEndLeaf, s.a);
}

TEST(GreedyOrdering, FixedOrdersNeverTurnLeaves)
{
    Strokes s(DrawingOrder::Fixed);
    // Without a start leaf the list's first child begins. b still starts at (40, 0), although (30,
    // 0) is nearer to a's end.
    s.root.optimize(nullptr, nullptr);
    EXPECT_EQ(order(s.root), (std::vector<Leaf*>{s.a, s.b, s.c, s.d}));
    EXPECT_EQ(s.b->data()->frontPos(), glm::vec2(40, 0));
    EXPECT_EQ(s.d->data()->frontPos(), glm::vec2(29, 2));
}

TEST(GreedyOrdering, SequencesOfTheListOrders)
{
    struct Case {
        DrawingOrder drawOrder;
        int start;
        int end; // -1: no end leaf
        std::vector<int> expected;
    };
    // Start and end are leaf indices, and the start's child moves to the front. Under Circulatable
    // the others then keep their list order, 1, 0, 2, 3, instead of wrapping round to 1, 2, 3, 0.
    // FreelyRevertible from 3 to 0 runs the list backwards, but from 3 to 1 the children between
    // stay in list order: 3, 0, 2, 1.
    const std::vector<Case> cases{
        // The start in the third child of a fixed order: logged, then third, first, second, fourth.
        {DrawingOrder::Fixed, 2, -1, {2, 0, 1, 3}},
        {DrawingOrder::FixedReverted, 0, -1, {0, 3, 2, 1}},
        {DrawingOrder::FreelyRevertible, 3, 0, {3, 2, 1, 0}},
        {DrawingOrder::FreelyRevertible, 3, 1, {3, 0, 2, 1}},
        {DrawingOrder::FreelyRevertible, 3, -1, {3, 0, 1, 2}},
        {DrawingOrder::Circulatable, 1, -1, {1, 0, 2, 3}},
        // An end leaf puts its child last, even when it is nearest.
        {DrawingOrder::Optimizable, 0, 1, {0, 2, 3, 1}},
        // Start and end in the same child: it appears once.
        {DrawingOrder::Optimizable, 2, 2, {2, 1, 0, 3}},
    };
    for (const Case& c : cases) {
        Element root;
        root.mDrawOrder = c.drawOrder;
        LeafSet leaves;
        for (int i = 0; i < 4; ++i)
            leaves.add(root, extrudedPath({{float(i) * 10.0f, 0}, {float(i) * 10.0f + 5.0f, 0}}));
        root.collectLeaves();
        root.optimize(leaves.leaves[c.start], c.end >= 0 ? leaves.leaves[c.end] : nullptr);
        std::vector<Leaf*> expected;
        for (int i : c.expected)
            expected.push_back(leaves.leaves[i]);
        EXPECT_EQ(order(root), expected) << static_cast<int>(c.drawOrder) << " start " << c.start << " end " << c.end;
    }
}

TEST(GreedyOrdering, CirculatableClosedLeafStartsAtItsNearestPoint)
{
    Element root;
    root.mDrawOrder = DrawingOrder::Optimizable;
    LeafSet leaves;
    Leaf* first = leaves.add(root, extrudedPath({{0, 0}, {10, 0}}));
    // Drawing stands at (10, 0) after the first leaf: this loop's (12, 0) is 2 away, the other
    // loop's (13, 1) about 3.2, so this one comes next.
    Leaf* inner = leaves.add(root, extrudedPath({{50, 50}, {52, 52}, {12, 0}, {50, 52}}, true), DrawingOrder::Circulatable);
    Leaf* loop = leaves.add(root, extrudedPath({{20, 20}, {20, 30}, {30, 30}, {13, 1}}, true), DrawingOrder::Circulatable);
    root.collectLeaves();
    root.optimize(first, nullptr);
    // (12, 0) is nearest: an inner point, so the loop is rotated to start there.
    EXPECT_EQ(order(root)[1], inner);
    EXPECT_EQ(inner->data()->frontPos(), glm::vec2(12, 0));
    EXPECT_EQ(inner->data()->pos(1), glm::vec2(50, 52));
    // The other loop's nearest point is its last one: drawn backwards from there.
    EXPECT_EQ(order(root)[2], loop);
    EXPECT_EQ(loop->data()->frontPos(), glm::vec2(13, 1));
    EXPECT_EQ(loop->data()->pos(1), glm::vec2(30, 30));
}

TEST(GreedyOrdering, OpenLeafIsReversedNeverRotated)
{
    Element root;
    root.mDrawOrder = DrawingOrder::Optimizable;
    LeafSet leaves;
    Leaf* first = leaves.add(root, extrudedPath({{0, 0}, {10, 0}}));
    // The middle point (10, 1) is only 1 from the first leaf's end, but an open path can start
    // only at one of its ends. (30, 0) is 20 away and (30, 2) slightly more, so the path is not
    // turned.
    Leaf* open = leaves.add(root, extrudedPath({{30, 0}, {10, 1}, {30, 2}}), DrawingOrder::Circulatable);
    root.collectLeaves();
    root.optimize(first, nullptr);
    EXPECT_EQ(open->data()->frontPos(), glm::vec2(30, 0));
}

TEST(KOptRefinement, NeverLongerThanGreedyAndShortensSome)
{
    // Strokes at pseudo-random places: the refinement never lengthens the greedy travel, keeps the
    // first child first and leaves the free end open; on some layouts it shortens it.
    unsigned seed = 12345;
    const auto next = [&]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) % 1000) / 10.0f;
    };
    int improved = 0;
    for (int layout = 0; layout < 12; ++layout) {
        Element root;
        root.mDrawOrder = DrawingOrder::Optimizable;
        LeafSet leaves;
        for (int i = 0; i < 12; ++i) {
            const glm::vec2 p(next(), next());
            leaves.add(root, extrudedPath({p, p + glm::vec2(next() / 20.0f, 1.0f)}));
        }
        root.collectLeaves();
        root.optimize(leaves.leaves[0], nullptr);
        const float greedy = travelLength(root);
        const Element* firstChild = root.children().front();
        root.optimizeOnlyKOpt(0.1f, 10);
        const float refined = travelLength(root);
        EXPECT_LE(refined, greedy + 1e-3f) << layout;
        EXPECT_EQ(root.children().front(), firstChild);
        EXPECT_EQ(root.children().back()->mEndLeaf, nullptr);
        EXPECT_EQ(root.size(), 12u);
        improved += refined < greedy - 1e-3f ? 1 : 0;
    }
    // The checks in the loop would also pass if the refinement did nothing, so at least one layout
    // has to get shorter.
    EXPECT_GT(improved, 0);
}

TEST(KOptRefinement, LeavesFixedOrdersSmallListsAndLowLimitsAlone)
{
    struct Case {
        DrawingOrder drawOrder;
        int children;
        int limit;
    };
    // Each case has its own reason to be left alone: the draw order in the first two, only three
    // children in the third, a limit of 1 in the fourth.
    for (const Case& c : {Case{DrawingOrder::Fixed, 9, 10}, Case{DrawingOrder::FreelyRevertible, 9, 10},
                          Case{DrawingOrder::Optimizable, 3, 10}, Case{DrawingOrder::Optimizable, 9, 1}}) {
        Element root;
        // Optimizing under Fixed keeps the list order, and the tested draw order is set only
        // afterwards. With nine strokes that list zigzags over about 171 of travel, where going
        // left to -20 and then right to 26 takes about 66, so a refinement that did run would have
        // something to shorten.
        root.mDrawOrder = DrawingOrder::Fixed;
        LeafSet leaves;
        const float xs[] = {0, 3, -4, 8, -10, 15, -20, 26, 1};
        for (int i = 0; i < c.children; ++i)
            leaves.add(root, extrudedPath({{xs[i], 0}, {xs[i], 0.5f}}));
        root.collectLeaves();
        root.optimize(nullptr, nullptr);
        root.mDrawOrder = c.drawOrder;
        const auto before = order(root);
        root.optimizeOnlyKOpt(0.1f, c.limit);
        EXPECT_EQ(order(root), before) << static_cast<int>(c.drawOrder) << " " << c.children << " " << c.limit;
    }
}

TEST(ElementTree, CollectLeavesByOrderAndPinning)
{
    struct Case {
        DrawingOrder drawOrder;
        bool pinned;
        std::vector<int> starts;
        std::vector<int> ends;
    };
    // Candidates are the leaves where drawing may enter and leave: Fixed enters at 0 and leaves at
    // 2, FreelyRevertible allows both ways round. A pinned first child is the sole start and no
    // longer an end.
    const std::vector<Case> cases{
        {DrawingOrder::Fixed, false, {0}, {2}},
        {DrawingOrder::FixedReverted, false, {2}, {0}},
        {DrawingOrder::FreelyRevertible, false, {0, 2}, {0, 2}},
        {DrawingOrder::Optimizable, true, {0}, {1, 2}},
        {DrawingOrder::Optimizable, false, {0, 1, 2}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        Element root;
        root.mDrawOrder = c.drawOrder;
        root.mFirstChildPinned = c.pinned;
        LeafSet leaves;
        for (int i = 0; i < 3; ++i)
            leaves.add(root, extrudedPath({{float(i), 0}, {float(i), 1}}));
        root.collectLeaves();
        std::vector<Leaf*> starts(root.mStartCandidates.begin(), root.mStartCandidates.end());
        std::vector<Leaf*> ends(root.mEndCandidates.begin(), root.mEndCandidates.end());
        std::vector<Leaf*> expectedStarts, expectedEnds;
        for (int i : c.starts)
            expectedStarts.push_back(leaves.leaves[i]);
        for (int i : c.ends)
            expectedEnds.push_back(leaves.leaves[i]);
        // Both sides are sorted by address, so the candidates are compared as sets and their order
        // is not tested.
        std::sort(starts.begin(), starts.end());
        std::sort(ends.begin(), ends.end());
        std::sort(expectedStarts.begin(), expectedStarts.end());
        std::sort(expectedEnds.begin(), expectedEnds.end());
        EXPECT_EQ(starts, expectedStarts) << static_cast<int>(c.drawOrder);
        EXPECT_EQ(ends, expectedEnds) << static_cast<int>(c.drawOrder);
    }
}

TEST(ElementTree, EmptyElementsArePrunedUpwards)
{
    Element root;
    auto* group = new slicer::OptimizableElement<slicer::Group>(nullptr);
    auto* figure = new slicer::OptimizableElement<slicer::Figure<float>>(nullptr);
    auto* leaf = new Leaf(nullptr);
    root.appendChild(group);
    group->appendChild(figure);
    figure->appendChild(leaf);
    // The leaf was given no path, so it is removed; that leaves the figure empty, then the group,
    // until the root has no children.
    root.collectLeaves();
    EXPECT_TRUE(root.empty());
}

} // namespace
} // namespace tarn::test
