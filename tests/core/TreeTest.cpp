/*
 * Exercises Tree through its links as well as its iterators, and Deque briefly at the end.
 * Top-level nodes are siblings strung between two marker nodes, and a walk visits a node before
 * its children. The fixture builds one small tree whose iterators the tests use as handles, and
 * walk flattens a tree into names so that a whole layout can be compared at once.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "core/Deque.h"
#include "core/Tree.h"

namespace tarn {
namespace {

using Names = std::vector<std::string>;
using StringTree = Tree<std::string>;

// Only the order shows here, not the nesting: two different trees can give the same names, so
// tests add depth or link checks where that matters.
Names walk(const StringTree& tree)
{
    Names names;
    for (auto it = tree.begin(); it != tree.end(); ++it)
        names.push_back(*it);
    return names;
}

// r(x(x1), y) followed by the top-level node s.
class TreeTest : public ::testing::Test {
protected:
    // prepend_child puts a node before its existing siblings, so y has to be added before x to end
    // up behind it.
    TreeTest()
    {
        r = tree.insert({}, "r");
        s = tree.insert({}, "s");
        y = tree.prepend_child(r, "y");
        x = tree.prepend_child(r, "x");
        x1 = tree.prepend_child(x, "x1");
    }

    StringTree tree;
    StringTree::pre_order_iterator r, s, x, y, x1;
};

TEST(Tree, NewTreeWalksStraightToTheEnd)
{
    StringTree tree;
    EXPECT_TRUE(tree.empty());
    EXPECT_EQ(tree.begin(), tree.end());
    EXPECT_EQ(tree.begin().node, tree.head->next_sibling);
    EXPECT_EQ(tree.end().node->prev_sibling, tree.head);
}

TEST(Tree, InsertPlacesBeforeThePositionOrAtTheEnd)
{
    StringTree tree;
    tree.insert({}, "a");
    auto b = tree.insert({}, "b");
    tree.insert({}, "c");
    EXPECT_EQ(walk(tree), (Names{"a", "b", "c"}));
    auto d = tree.insert(b, "d");
    EXPECT_EQ(walk(tree), (Names{"a", "d", "b", "c"}));
    EXPECT_EQ(d.node->parent, nullptr);
    EXPECT_EQ(StringTree::depth(d), 0);
}

TEST_F(TreeTest, PreOrderVisitsNodesBeforeTheirChildren)
{
    EXPECT_EQ(walk(tree), (Names{"r", "x", "x1", "y", "s"}));
    EXPECT_EQ(StringTree::depth(x1), 2);
    EXPECT_EQ(r.node->first_child, x.node);
    EXPECT_EQ(r.node->last_child, y.node);

    auto it = x;
    it.skip_children();
    ++it;
    EXPECT_EQ(it, y);
    ++it;
    EXPECT_EQ(it, s); // the skip flag was cleared by the previous increment
}

TEST_F(TreeTest, EraseRemovesTheSubtreeAndReturnsWhatFollowsIt)
{
    EXPECT_EQ(tree.erase(x1), y); // last child: the parent's next sibling
    EXPECT_EQ(walk(tree), (Names{"r", "x", "y", "s"}));
    EXPECT_EQ(x.node->first_child, nullptr);
    EXPECT_EQ(tree.erase(s), tree.end());
    EXPECT_EQ(tree.erase(r), tree.end());
    EXPECT_TRUE(tree.empty());
}

TEST_F(TreeTest, EraseOfANodeWithChildrenReturnsItsNextSibling)
{
    EXPECT_EQ(tree.erase(x), y);
    EXPECT_EQ(walk(tree), (Names{"r", "y", "s"}));
    EXPECT_EQ(r.node->first_child, y.node);
    EXPECT_EQ(y.node->prev_sibling, nullptr);
    tree.erase_children(r);
    EXPECT_EQ(walk(tree), (Names{"r", "s"}));
}

TEST_F(TreeTest, MovingChildrenToTheFrontReversesThem)
{
    auto n = tree.insert(s, "n");
    tree.move_as_first_child(x, n);
    tree.move_as_first_child(y, n);
    EXPECT_EQ(walk(tree), (Names{"r", "n", "y", "x", "x1", "s"}));
    // Both end links of r must be cleared once its last child has left, or they would still point
    // at nodes now under n.
    EXPECT_EQ(r.node->first_child, nullptr);
    EXPECT_EQ(r.node->last_child, nullptr);
    EXPECT_EQ(n.node->last_child, x.node);
    EXPECT_EQ(x.node->parent, n.node);

    // A top-level node moves under another one.
    tree.move_as_first_child(n, r);
    // The names come out as before the move, because n already followed r; the depth of x1, now 3
    // instead of 2, is what shows the move.
    EXPECT_EQ(walk(tree), (Names{"r", "n", "y", "x", "x1", "s"}));
    EXPECT_EQ(StringTree::depth(x1), 3);
}

TEST_F(TreeTest, CallerErrorsAreLoggedAndChangeNothing)
{
    test::LogCapture log;
    StringTree::pre_order_iterator none;
    EXPECT_EQ(tree.erase(none), none);
    EXPECT_EQ(log.count("Assertion failed [this->node != 0] : "), 1);
    ++none;
    EXPECT_EQ(log.count("Assertion failed [this->node != 0] : "), 2);

    tree.erase(StringTree::pre_order_iterator(tree.head));
    EXPECT_EQ(log.count("Assertion failed [cur != head] : "), 1);

    // A position at the head marker is logged, yet the node is still inserted, as the first one.
    tree.insert(StringTree::pre_order_iterator(tree.head), "front");
    EXPECT_EQ(log.count("Assertion failed [position.node != head] : "), 1);

    tree.move_as_first_child(y, none);
    EXPECT_EQ(log.count("Assertion failed [pos.node != 0] : "), 1);
    // x1 lies inside r, so this move would tie the subtree into a loop; the walk shows that it is
    // refused.
    tree.move_as_first_child(r, x1);
    EXPECT_EQ(walk(tree), (Names{"front", "r", "x", "x1", "y", "s"}));
}

TEST(Tree, DestroysEveryValueOnce)
{
    auto value = std::make_shared<int>(0);
    {
        Tree<std::shared_ptr<int>> tree;
        auto top = tree.insert({}, value);
        for (int i = 0; i < 3; ++i) {
            auto child = tree.prepend_child(top, value);
            tree.prepend_child(child, value);
        }
        tree.insert({}, value);
        // One owner is the local variable, one is top, two come from each of three rounds and one
        // from the last node: 1 + 1 + 6 + 1 = 9. Moving the tree hands over its nodes without
        // copying values, so the count stays at 9.
        EXPECT_EQ(value.use_count(), 9);

        Tree<std::shared_ptr<int>> moved(std::move(tree));
        EXPECT_TRUE(tree.empty());
        EXPECT_EQ(value.use_count(), 9);
        tree = std::move(moved);
        EXPECT_EQ(value.use_count(), 9);
    }
    EXPECT_EQ(value.use_count(), 1);
}

TEST(Deque, IsADoubleEndedQueueWithTheContainerProtocol)
{
    Deque<glm::vec2> points;
    points.push_back({1, 1});
    points.push_front({0, 0});
    points.push_back({2, 2});
    EXPECT_EQ(points.size(), 3u);
    EXPECT_EQ(points.front(), glm::vec2(0, 0));
    EXPECT_EQ(points[2], glm::vec2(2, 2));
    std::vector<float> xs;
    for (const auto& p : points)
        xs.push_back(p.x);
    EXPECT_EQ(xs, (std::vector<float>{0, 1, 2}));
    points.pop_front();
    points.pop_back();
    // Of the three points only the middle one, {1, 1}, is left.
    EXPECT_EQ(points.container().size(), 1u);
}

} // namespace
} // namespace tarn
