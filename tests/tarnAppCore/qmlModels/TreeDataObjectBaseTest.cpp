/*
 * Exercises a tree node that holds child nodes, a row index, an indentation and fold state, and
 * signals its changes. The tests build small trees, change them and compare flat pre-order lists
 * of the result, made by the helpers through for_each. Ownership runs through the tree: a parent
 * deletes its children, while a removed node passes to the caller. Index and indentation count
 * from the node on which the renumbering is started, and that node takes no row itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QPointer>
#include <QSignalSpy>

#include "tarnAppCore/qmlModels/LogLines.h"
#include "tarnAppCore/qmlModels/TreeDataObjectBase.h"

namespace tarn::app {
namespace {

// The new node has no parent; addChild hands it to the tree, which then deletes it.
TreeDataObjectBase* node(const std::string& name)
{
    return new TreeDataObjectBase(name, QString::fromStdString(name + " tip"));
}

// Names of the subtree's descendants in pre-order with their index and indentation.
std::vector<std::string> numbering(TreeDataObjectBase& root)
{
    std::vector<std::string> rows;
    // for_each leaves out the node it is called on, so a list made from root begins with its first
    // child.
    root.for_each([&rows](TreeDataObjectBase& item, int) {
        rows.push_back(item.name() + " " + std::to_string(item.index()) + "/" + std::to_string(item.indentation()));
    });
    return rows;
}

std::vector<std::string> hiddenNames(TreeDataObjectBase& root)
{
    std::vector<std::string> names;
    root.for_each([&names](TreeDataObjectBase& item, int) {
        if (item.hidden())
            names.push_back(item.name());
    });
    return names;
}

// root: a (a1 (a11), a2), b
struct SmallTree {
    // Members are initialised in the order of declaration, so a parent has to stand above its
    // children here. The pointers only observe: root deletes the nodes that are still in the tree
    // when the struct goes.
    TreeDataObjectBase root{"root", QString()};
    TreeDataObjectBase* a = root.addChild(node("a"));
    TreeDataObjectBase* a1 = a->addChild(node("a1"));
    TreeDataObjectBase* a11 = a1->addChild(node("a11"));
    TreeDataObjectBase* a2 = a->addChild(node("a2"));
    TreeDataObjectBase* b = root.addChild(node("b"));
};

TEST(TreeDataObjectBase, ANewNodeHasNoRowAndShowsItsChildren)
{
    TreeDataObjectBase fresh("fresh", QStringLiteral("tip"));
    // -1 marks a node without a row; the same value is expected of the root after renumbering.
    EXPECT_EQ(fresh.index(), -1);
    EXPECT_EQ(fresh.indentation(), -1);
    EXPECT_TRUE(fresh.expanded());
    EXPECT_FALSE(fresh.hidden());
    EXPECT_FALSE(fresh.hasChild());
    EXPECT_EQ(fresh.displayName(), QStringLiteral("fresh"));
    EXPECT_TRUE(fresh.childrenVariant().isEmpty());
}

TEST(TreeDataObjectBase, RenumberingGivesPreOrderIndicesAndDepthLevels)
{
    SmallTree tree;
    tree.root.updateIndicesAndLevels();
    // The starting node stays at -1 for both values, which puts its direct children at indentation
    // 0 and the first of them at index 0.
    EXPECT_EQ(tree.root.index(), -1);
    EXPECT_EQ(tree.root.indentation(), -1);
    EXPECT_EQ(numbering(tree.root), (std::vector<std::string>{"a 0/0", "a1 1/1", "a11 2/2", "a2 3/1", "b 4/0"}));

    // A subtree numbered on its own counts on from its own index.
    tree.a->setIndex(10);
    // Starting from index 10, the descendants get 11, 12 and 13. Indentation starts afresh as
    // well: a drops from 0 to -1 and a1 from 1 to 0.
    tree.a->updateIndicesAndLevels();
    EXPECT_EQ(tree.a->indentation(), -1);
    EXPECT_EQ(numbering(*tree.a), (std::vector<std::string>{"a1 11/0", "a11 12/1", "a2 13/0"}));
}

TEST(TreeDataObjectBase, SignalsFireOnlyOnChange)
{
    TreeDataObjectBase item("x", QString());
    QSignalSpy index(&item, &TreeDataObjectBase::indexChanged);
    QSignalSpy name(&item, &TreeDataObjectBase::displayNameChanged);
    QSignalSpy tip(&item, &TreeDataObjectBase::toolTipChanged);
    // The index is -1 already, so of the three setIndex calls only the first one with 3 signals.
    item.setIndex(-1);
    item.setIndex(3);
    item.setIndex(3);
    item.setName("x");
    item.setName("y");
    item.setToolTip(QString());
    item.setToolTip(QStringLiteral("t"));
    EXPECT_EQ(index.count(), 1);
    ASSERT_EQ(name.count(), 1);
    // The signal carries the new name as its first argument.
    EXPECT_EQ(name.at(0).at(0).toString(), QStringLiteral("y"));
    EXPECT_EQ(tip.count(), 1);
}

TEST(TreeDataObjectBase, CollapsingHidesTheSubtreeAndExpandingKeepsCollapsedBranchesHidden)
{
    SmallTree tree;
    QSignalSpy expanded(tree.a, &TreeDataObjectBase::expandedChanged);
    // Folding a1 hides what lies below it, not a1 itself.
    tree.a1->setExpanded(false);
    EXPECT_EQ(hiddenNames(tree.root), (std::vector<std::string>{"a11"}));

    tree.a->setExpanded(false);
    EXPECT_EQ(hiddenNames(tree.root), (std::vector<std::string>{"a1", "a11", "a2"}));
    tree.a->setExpanded(false); // no change, no signal
    tree.a->setExpanded(true);
    // a1 is still folded, so unfolding a brings back a1 and a2 but leaves a11 hidden.
    EXPECT_EQ(hiddenNames(tree.root), (std::vector<std::string>{"a11"}));
    // Two changes, true to false and back; the repeated false in between adds none.
    EXPECT_EQ(expanded.count(), 2);
    // a11 lies below the folded a1. The parents of a2 are both unfolded, and root has no parent
    // that could be folded.
    EXPECT_FALSE(tree.a11->allParentsExpanded());
    EXPECT_TRUE(tree.a2->allParentsExpanded());
    EXPECT_TRUE(tree.root.allParentsExpanded());
}

TEST(TreeDataObjectBase, SortingPutsBranchesFirstThenNamesIgnoringCase)
{
    TreeDataObjectBase root("root", QString());
    root.addChild(node("beta"));
    // addChild returns the child it was given, so the second call puts z below Alpha and not below
    // root.
    root.addChild(node("Alpha"))->addChild(node("z"));
    root.addChild(node("alpha2"));
    root.addChild(node("gamma"))->addChild(node("y"));
    root.sortAllChildren();
    std::vector<std::string> order;
    for (const TreeDataObjectBase* child : root.children())
        order.push_back(child->name());
    // Alpha and gamma have children and lead, although gamma would come last by name; then alpha2
    // and beta follow.
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "gamma", "alpha2", "beta"}));
    // There is no call to updateIndicesAndLevels before this: sorting renumbers the tree itself.
    EXPECT_EQ(numbering(root), (std::vector<std::string>{"Alpha 0/0", "z 1/1", "gamma 2/0", "y 3/1", "alpha2 4/0",
                                                         "beta 5/0"}));
}

TEST(TreeDataObjectBase, RemovalsDetachWithoutDeleting)
{
    SmallTree tree;
    TreeDataObjectBase stranger("stranger", QString());
    EXPECT_FALSE(tree.root.remove(&stranger));
    // removeChild looks at direct children alone, whereas remove, used below for a11, searches the
    // whole subtree.
    EXPECT_FALSE(tree.root.removeChild(tree.a1)); // not a direct child
    EXPECT_FALSE(tree.root.removeChildByName("nobody"));
    EXPECT_FALSE(tree.root.removeByName("root")); // the node itself
    // The count includes the starting node: root and its five descendants make 6, so the refused
    // removals took nothing away.
    EXPECT_EQ(tree.root.count([](const TreeDataObjectBase&) { return true; }), 6);

    // The spies sit on a1, the direct parent, although remove is called on root: the node that
    // loses the child is the one that signals.
    QSignalSpy holderChanged(tree.a1, &TreeDataObjectBase::childrenChanged);
    QSignalSpy holderHasChild(tree.a1, &TreeDataObjectBase::hasChildChanged);
    QPointer<TreeDataObjectBase> removed = tree.a11;
    ASSERT_TRUE(tree.root.remove(tree.a11));
    EXPECT_EQ(holderChanged.count(), 1);
    ASSERT_FALSE(removed.isNull());
    EXPECT_EQ(removed->parent(), nullptr);
    EXPECT_FALSE(tree.a1->hasChild());
    // a11 was the only child, so its removal also flips hasChild.
    EXPECT_EQ(holderHasChild.count(), 1);
    delete removed.data(); // the caller owns it now

    ASSERT_TRUE(tree.root.removeByName("a2"));
    // After a removal no tree deletes the node, so a unique_ptr takes it over.
    std::unique_ptr<TreeDataObjectBase> a2(tree.a2);
    EXPECT_EQ(a2->parent(), nullptr);
    ASSERT_TRUE(tree.b->removeFromParent());
    std::unique_ptr<TreeDataObjectBase> b(tree.b);
    // A node without a parent has nothing to leave, and the call reports false.
    EXPECT_FALSE(b->removeFromParent());
    EXPECT_EQ(tree.root.children().size(), 1u);
}

TEST(TreeDataObjectBase, DeletingANodeDeletesItsSubtreeAndLeavesItsHoldersList)
{
    // root is on the heap so that its end can be triggered and observed inside the test.
    auto* root = new TreeDataObjectBase("root", QString());
    TreeDataObjectBase* a = root->addChild(node("a"));
    QPointer<TreeDataObjectBase> grandChild = a->addChild(node("a1"));
    TreeDataObjectBase* b = root->addChild(node("b"));
    // A deleted child takes itself out of its parent's list; otherwise root would keep a dangling
    // pointer and delete it a second time.
    delete b;
    ASSERT_EQ(root->children().size(), 1u);
    EXPECT_EQ(root->children().front(), a);
    delete root;
    EXPECT_TRUE(grandChild.isNull());
}

TEST(TreeDataObjectBase, SearchesFindTheFirstInPreOrder)
{
    SmallTree tree;
    // The same name is given to a deep node and to a direct child of root, to tell the two
    // searches apart.
    tree.a11->setName("twin");
    tree.b->setName("twin");
    // Pre-order reaches a11, below a and a1, before b. findChildByName skips deeper nodes and so
    // finds b.
    EXPECT_EQ(tree.root.findItemByName("twin"), tree.a11);
    EXPECT_EQ(tree.root.findChildByName("twin"), tree.b);
    EXPECT_EQ(tree.root.findItemByName("missing"), nullptr);
    tree.root.updateIndicesAndLevels();
    EXPECT_EQ(tree.root.findItemByIndex(3), tree.a2);
    // The search begins with the starting node, whose index is -1.
    EXPECT_EQ(tree.root.findItemByIndex(-1), &tree.root);
    EXPECT_EQ(tree.root.findChildByIndex(4), tree.b);
    // Index 3 belongs to a2, a grandchild of root, so the search among direct children misses it.
    EXPECT_EQ(tree.root.findChildByIndex(3), nullptr);
    tree.a2->setName("");
    EXPECT_EQ(tree.a->findChildByName(""), tree.a2);
    // The last argument is the value the count starts from: 10 plus the two nodes named "twin"
    // gives 12.
    EXPECT_EQ(tree.root.count([](const TreeDataObjectBase& n) { return n.name() == "twin"; }, 10), 12);

    int visits = 0;
    // The walk visits a, then a1, where the callback's false stops it; the return value passes
    // that stop on. The starting node is not visited, hence 2.
    EXPECT_FALSE(tree.root.for_each_while([&visits](TreeDataObjectBase& n, int) {
        ++visits;
        return n.name() != "a1";
    }));
    EXPECT_EQ(visits, 2);
}

TEST(TreeDataObjectBase, PositionInParentNeedsATreeParent)
{
    SmallTree tree;
    // iter() gives an optional iterator into the parent's child list, so the first star below
    // opens the optional and the second reads the node.
    auto position = tree.a2->iter();
    ASSERT_TRUE(position.has_value());
    EXPECT_EQ(**position, tree.a2);

    // A failed assertion here is logged and leaves an empty result; the program goes on.
    test::LogLines log;
    EXPECT_FALSE(tree.root.iter().has_value());
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back(), "error: Assertion failed [parent] : Invalid parent");
}

} // namespace
} // namespace tarn::app
