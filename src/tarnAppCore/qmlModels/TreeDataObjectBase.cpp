/*
 * Maintains a tree of nodes in which mChildren holds the order and QObject parenthood holds the
 * ownership. insertChild and detachAt change both together, and removal detaches a node without
 * deleting it, whereas destroying a node deletes its subtree. Searches and traversals go depth
 * first, a node before its children. Index and indentation are stored values that insertion and
 * removal leave alone, so updateIndicesAndLevels or sortAllChildren has to run after a change of
 * structure. The hidden flag is stored too, and setExpanded passes it down.
 */
#include "tarnAppCore/qmlModels/TreeDataObjectBase.h"

#include <algorithm>
#include <utility>

#include "core/Assert.h"
#include "tarnAppCore/qmlModels/ShownDescription.h"
#include "tarnAppCore/settings/NaturalOrder.h"

namespace tarn::app {

TreeDataObjectBase::TreeDataObjectBase(std::string name, QString toolTip, QObject* parent)
    : QObject(parent), mName(std::move(name)), mToolTip(std::move(toolTip))
{
}

// Copies the node's own values only. The copy has no parent and no children, since a child can
// belong to just one node.
TreeDataObjectBase::TreeDataObjectBase(const TreeDataObjectBase& other)
    : QObject(nullptr),
      mIndex(other.mIndex),
      mIndentation(other.mIndentation),
      mExpanded(other.mExpanded),
      mHidden(other.mHidden),
      mName(other.mName),
      mToolTip(other.mToolTip)
{
}

TreeDataObjectBase::~TreeDataObjectBase()
{
    // The list is emptied before the children are deleted because each child's destructor looks
    // itself up in it. Without this, they would erase entries from the list being walked.
    Children children = std::move(mChildren);
    mChildren.clear();
    for (TreeDataObjectBase* child : children)
        delete child;
    Q_EMIT childrenChanged();
    // A node deleted on its own leaves its holder's list, so that no list keeps a deleted node.
    if (TreeDataObjectBase* holder = parentNode()) {
        auto& list = holder->mChildren;
        const auto found = std::find(list.begin(), list.end(), this);
        if (found != list.end())
            list.erase(found);
    }
}

void TreeDataObjectBase::setIndex(int index)
{
    if (mIndex == index)
        return;
    mIndex = index;
    Q_EMIT indexChanged(index);
}

void TreeDataObjectBase::setIndentation(int indentation)
{
    if (mIndentation == indentation)
        return;
    mIndentation = indentation;
    Q_EMIT indentationChanged(indentation);
}

void TreeDataObjectBase::setExpanded(bool expanded)
{
    if (mExpanded == expanded)
        return;
    // Has to be set before the walk, as allParentsExpanded reads it on the way up from each
    // descendant.
    mExpanded = expanded;
    for_each([expanded](TreeDataObjectBase& node, int) {
        // Collapsing hides the whole subtree. Expanding shows only nodes with no collapsed
        // ancestor: if A holds B, B holds C and B is collapsed, expanding A under expanded
        // ancestors shows B and leaves C hidden.
        node.setHidden(expanded ? !node.allParentsExpanded() : true);
    });
    Q_EMIT expandedChanged(expanded);
}

void TreeDataObjectBase::setHidden(bool hidden)
{
    if (mHidden == hidden)
        return;
    mHidden = hidden;
    Q_EMIT hiddenChanged(hidden);
}

void TreeDataObjectBase::setName(const std::string& name)
{
    if (mName == name)
        return;
    mName = name;
    // The signal carries displayName(), which need not be the raw name that was compared above.
    Q_EMIT displayNameChanged(displayName());
}

QString TreeDataObjectBase::shownToolTip() const
{
    return shownDescription(mToolTip);
}

void TreeDataObjectBase::setToolTip(const QString& toolTip)
{
    if (mToolTip == toolTip)
        return;
    mToolTip = toolTip;
    Q_EMIT toolTipChanged(toolTip);
}

QVariantList TreeDataObjectBase::childrenVariant() const
{
    QVariantList list;
    for (TreeDataObjectBase* child : mChildren)
        list.append(QVariant::fromValue(static_cast<QObject*>(child)));
    return list;
}

// Null for a node without a parent and also for one whose parent is a QObject of another kind, so
// upward walks end there.
TreeDataObjectBase* TreeDataObjectBase::parentNode() const
{
    return qobject_cast<TreeDataObjectBase*>(parent());
}

// The node's own expanded state does not count, and a node without a parent node gives true.
bool TreeDataObjectBase::allParentsExpanded() const
{
    for (const TreeDataObjectBase* node = parentNode(); node != nullptr; node = node->parentNode())
        if (!node->mExpanded)
            return false;
    return true;
}

TreeDataObjectBase* TreeDataObjectBase::addChild(TreeDataObjectBase* child)
{
    return insertChild(mChildren.size(), child);
}

// Takes ownership of the child and moves it here if it already has a parent. Null or the node
// itself is handed back without being inserted.
TreeDataObjectBase* TreeDataObjectBase::insertChild(std::size_t position, TreeDataObjectBase* child)
{
    if (child == nullptr || !TARN_ASSERT(child != this, "a node cannot hold itself"))
        return child;
    if (child->parent() != nullptr)
        child->removeFromParent();
    child->setParent(this);
    // The position counts after the child has left its old place, and it is clamped for that
    // reason. With children a, b, c, addChild(a) asks for position 3, but only b and c remain, so
    // a goes in at 2.
    mChildren.insert(mChildren.begin() + static_cast<std::ptrdiff_t>(std::min(position, mChildren.size())), child);
    Q_EMIT childrenChanged();
    // Signalled only on the step from no child to one; further children do not change the answer.
    if (mChildren.size() == 1)
        Q_EMIT hasChildChanged();
    return child;
}

// Unlinks the child at a valid, non-end position of this node's own list. The child survives
// without a parent, so whoever holds it is then responsible for it.
void TreeDataObjectBase::detachAt(Children::iterator position)
{
    TreeDataObjectBase* child = *position;
    Q_EMIT childrenChanged();
    child->setParent(nullptr);
    mChildren.erase(position);
    if (mChildren.empty())
        Q_EMIT hasChildChanged();
}

bool TreeDataObjectBase::removeChild(TreeDataObjectBase* child)
{
    const auto found = std::find(mChildren.begin(), mChildren.end(), child);
    if (child == nullptr || found == mChildren.end())
        return false;
    detachAt(found);
    return true;
}

// Tries the direct children first and then each subtree, so a node at any depth below this one can
// be detached. The node itself is never matched.
bool TreeDataObjectBase::remove(TreeDataObjectBase* node)
{
    if (node == nullptr)
        return false;
    if (removeChild(node))
        return true;
    for (TreeDataObjectBase* child : mChildren)
        if (child->remove(node))
            return true;
    return false;
}

bool TreeDataObjectBase::removeFromParent()
{
    QObject* holder = parent();
    if (holder == nullptr)
        return false;
    if (TreeDataObjectBase* node = parentNode()) {
        const auto found = std::find(node->mChildren.begin(), node->mChildren.end(), this);
        if (found != node->mChildren.end()) {
            node->detachAt(found);
            return true;
        }
        Q_EMIT node->childrenChanged();
    }
    // Reached when the parent does not list this node, for example because it is a plain QObject;
    // only the QObject link has to be cut then.
    setParent(nullptr);
    return true;
}

bool TreeDataObjectBase::removeChildByName(const std::string& name)
{
    TreeDataObjectBase* child = findChildByName(name);
    return child != nullptr && remove(child);
}

// The search starts with this node, which cannot be removed from itself. If it bears the name, the
// result is false even when a descendant has the same name.
bool TreeDataObjectBase::removeByName(const std::string& name)
{
    TreeDataObjectBase* node = findItemByName(name);
    return node != nullptr && node != this && remove(node);
}

// Gives the node's place in its parent's list, or no value without a parent node. The iterator
// holds only until that list changes, and it is the end iterator if the list lacks the node.
std::optional<TreeDataObjectBase::Children::iterator> TreeDataObjectBase::iter() const
{
    TreeDataObjectBase* holder = parentNode();
    if (!TARN_ASSERT_TEXT(holder != nullptr, "parent", "Invalid parent"))
        return std::nullopt;
    return std::find(holder->mChildren.begin(), holder->mChildren.end(), this);
}

TreeDataObjectBase* TreeDataObjectBase::findChildByName(const std::string& name)
{
    // Casting away const is valid here, as the call starts from a non-const node and the list
    // holds non-const pointers.
    return const_cast<TreeDataObjectBase*>(std::as_const(*this).findChildByName(name));
}

const TreeDataObjectBase* TreeDataObjectBase::findChildByName(const std::string& name) const
{
    for (const TreeDataObjectBase* child : mChildren)
        if (child->mName == name)
            return child;
    return nullptr;
}

TreeDataObjectBase* TreeDataObjectBase::findChildByIndex(int index)
{
    return const_cast<TreeDataObjectBase*>(std::as_const(*this).findChildByIndex(index));
}

const TreeDataObjectBase* TreeDataObjectBase::findChildByIndex(int index) const
{
    for (const TreeDataObjectBase* child : mChildren)
        if (child->mIndex == index)
            return child;
    return nullptr;
}

TreeDataObjectBase* TreeDataObjectBase::findItemBy(const Predicate& predicate)
{
    return const_cast<TreeDataObjectBase*>(std::as_const(*this).findItemBy(predicate));
}

// Tests this node before its descendants and returns the first match in depth-first order, so the
// result can be the node itself.
const TreeDataObjectBase* TreeDataObjectBase::findItemBy(const Predicate& predicate) const
{
    if (predicate(*this))
        return this;
    for (const TreeDataObjectBase* child : mChildren)
        if (const TreeDataObjectBase* found = child->findItemBy(predicate))
            return found;
    return nullptr;
}

TreeDataObjectBase* TreeDataObjectBase::findItemByName(const std::string& name)
{
    return findItemBy([&name](const TreeDataObjectBase& node) { return node.mName == name; });
}

const TreeDataObjectBase* TreeDataObjectBase::findItemByName(const std::string& name) const
{
    return findItemBy([&name](const TreeDataObjectBase& node) { return node.mName == name; });
}

TreeDataObjectBase* TreeDataObjectBase::findItemByIndex(int index)
{
    return findItemBy([index](const TreeDataObjectBase& node) { return node.mIndex == index; });
}

const TreeDataObjectBase* TreeDataObjectBase::findItemByIndex(int index) const
{
    return findItemBy([index](const TreeDataObjectBase& node) { return node.mIndex == index; });
}

void TreeDataObjectBase::for_each(const Visitor& visitor, int depth)
{
    for_each_while(
        [&visitor](TreeDataObjectBase& node, int nodeDepth) {
            visitor(node, nodeDepth);
            return true;
        },
        depth);
}

// Visits the descendants but not this node, giving direct children depth + 1. A false from the
// visitor ends the entire walk, not just the current branch. The copied list holds plain pointers,
// so a visitor may move nodes but must not delete the one it is shown or a sibling still to come.
bool TreeDataObjectBase::for_each_while(const WhileVisitor& visitor, int depth)
{
    // A copy of the list: a visitor may rearrange the children it is shown.
    const Children children = mChildren;
    for (TreeDataObjectBase* child : children) {
        if (!visitor(*child, depth + 1))
            return false;
        if (!child->for_each_while(visitor, depth + 1))
            return false;
    }
    return true;
}

// Unlike for_each, this includes the node itself. The running total is threaded through the calls
// as start: from 0, a matching node with one matching child out of two gives 1, then 2, then 2.
int TreeDataObjectBase::count(const Predicate& predicate, int start) const
{
    int total = start + (predicate(*this) ? 1 : 0);
    for (const TreeDataObjectBase* child : mChildren)
        total = child->count(predicate, total);
    return total;
}

void TreeDataObjectBase::sortChildren()
{
    std::sort(mChildren.begin(), mChildren.end(), [](const TreeDataObjectBase* a, const TreeDataObjectBase* b) {
        // Nodes with children come before those without, and names decide only within each group.
        // Equal nodes compare false both ways, as std::sort requires, but their mutual order is
        // not guaranteed.
        if (a->hasChild() != b->hasChild())
            return a->hasChild();
        return naturalLess(QString::fromStdString(a->mName), QString::fromStdString(b->mName));
    });
}

void TreeDataObjectBase::sortAllChildren()
{
    renumber(true);
}

void TreeDataObjectBase::updateIndicesAndLevels()
{
    renumber(false);
}

void TreeDataObjectBase::renumber(bool sort)
{
    // The node counts as the invisible top level, so its children start at indentation 0. Its own
    // index stays and serves as the starting point of the numbering.
    setIndentation(-1);
    renumberChildren(mIndex, 0, sort);
}

// Numbers the subtree in depth-first order and returns the last index used, from which the next
// sibling goes on. Starting at index 0 with children A, holding A1, and B, the result is A 1, A1
// 2, B 3 with indentations 0, 1, 0.
int TreeDataObjectBase::renumberChildren(int counter, int depth, bool sort)
{
    // Sorting has to come before the numbering of this level, or the indices would follow the old
    // order.
    if (sort)
        sortChildren();
    for (TreeDataObjectBase* child : mChildren) {
        child->setIndex(++counter);
        child->setIndentation(depth);
        counter = child->renumberChildren(counter, depth + 1, sort);
    }
    return counter;
}

} // namespace tarn::app
