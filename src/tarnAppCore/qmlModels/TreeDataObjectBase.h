#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QString>
#include <QVariantList>

#include "core/DynamicArray.h"

namespace tarn::app {

// A node of the program's non-project trees (binding trees, the drawing-order tree, the setting
// lists), as QML reads it: a name, a tool tip, a row index, an indentation level, an expanded and a
// hidden flag, and owned children. The list models that show such a tree number its nodes in
// depth-first pre-order; a node is hidden while one of its ancestors is collapsed.
//
// A node owns its children: each child's QObject parent is the node, and deleting a node deletes its
// subtree. Removing a node hands its ownership to the caller. A child deleted on its own leaves its
// parent's child list. GUI thread only.
class TreeDataObjectBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
    Q_PROPERTY(int indentation READ indentation WRITE setIndentation NOTIFY indentationChanged)
    Q_PROPERTY(bool hasChild READ hasChild NOTIFY hasChildChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(bool hidden READ hidden WRITE setHidden NOTIFY hiddenChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY displayNameChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY toolTipChanged)
    // The tool tip as a tooltip shows it (see shownDescription).
    Q_PROPERTY(QString shownToolTip READ shownToolTip NOTIFY toolTipChanged)
    Q_PROPERTY(QVariantList children READ childrenVariant NOTIFY childrenChanged)

public:
    using Children = DynamicArray<TreeDataObjectBase*>;
    using Predicate = std::function<bool(const TreeDataObjectBase&)>;
    // Called with each descendant and its depth; the children of the starting node get depth + 1.
    using Visitor = std::function<void(TreeDataObjectBase&, int depth)>;
    using WhileVisitor = std::function<bool(TreeDataObjectBase&, int depth)>;

    TreeDataObjectBase(std::string name, QString toolTip, QObject* parent = nullptr);
    // Copies index, indentation, expanded, hidden, name and tool tip; the copy has neither a parent
    // nor children (the subclasses copy the children).
    TreeDataObjectBase(const TreeDataObjectBase& other);
    TreeDataObjectBase& operator=(const TreeDataObjectBase&) = delete;
    ~TreeDataObjectBase() override;

    int index() const { return mIndex; }
    void setIndex(int index);
    int indentation() const { return mIndentation; }
    void setIndentation(int indentation);
    bool expanded() const { return mExpanded; }
    // Stores the flag and hides (collapsing) or shows again (expanding) every descendant whose
    // ancestors are all expanded.
    void setExpanded(bool expanded);
    bool hidden() const { return mHidden; }
    void setHidden(bool hidden);
    const std::string& name() const { return mName; }
    void setName(const std::string& name);
    QString displayName() const { return QString::fromStdString(mName); }
    const QString& toolTip() const { return mToolTip; }
    QString shownToolTip() const;
    void setToolTip(const QString& toolTip);
    bool hasChild() const { return !mChildren.empty(); }
    Children& children() { return mChildren; }
    const Children& children() const { return mChildren; }
    QVariantList childrenVariant() const;
    // The parent as a tree node, or null.
    TreeDataObjectBase* parentNode() const;
    // Whether every tree-node ancestor is expanded (true for a root).
    bool allParentsExpanded() const;

    // Takes ownership of the child and appends it; returns it.
    TreeDataObjectBase* addChild(TreeDataObjectBase* child);
    // Takes ownership of the child and inserts it at the position (clamped to the list).
    TreeDataObjectBase* insertChild(std::size_t position, TreeDataObjectBase* child);
    // Detaches a direct child (not deleted); false when it is none.
    bool removeChild(TreeDataObjectBase* child);
    // Detaches the node from its holder anywhere in the subtree (not deleted); false when absent.
    bool remove(TreeDataObjectBase* node);
    // Leaves the parent (not deleted); true when the node had a parent.
    bool removeFromParent();
    bool removeChildByName(const std::string& name);
    // Removes the first node of the subtree with the name; false when none or when it is this one.
    bool removeByName(const std::string& name);
    // The position of the node in its parent's child list (the end when absent); none, after an
    // assertion error, without a tree-node parent.
    std::optional<Children::iterator> iter() const;

    TreeDataObjectBase* findChildByName(const std::string& name);
    const TreeDataObjectBase* findChildByName(const std::string& name) const;
    TreeDataObjectBase* findChildByIndex(int index);
    const TreeDataObjectBase* findChildByIndex(int index) const;
    // Depth-first pre-order searches of the subtree, this node first.
    TreeDataObjectBase* findItemBy(const Predicate& predicate);
    const TreeDataObjectBase* findItemBy(const Predicate& predicate) const;
    TreeDataObjectBase* findItemByName(const std::string& name);
    const TreeDataObjectBase* findItemByName(const std::string& name) const;
    TreeDataObjectBase* findItemByIndex(int index);
    const TreeDataObjectBase* findItemByIndex(int index) const;
    template <typename T>
    T* findItemByName(const std::string& name)
    {
        return qobject_cast<T*>(findItemByName(name));
    }
    template <typename T>
    T* findItemByIndex(int index)
    {
        return qobject_cast<T*>(findItemByIndex(index));
    }

    // Visits every descendant (not this node) in pre-order.
    void for_each(const Visitor& visitor, int depth = 0);
    // The same, stopping at the first visit that returns false; false when stopped.
    bool for_each_while(const WhileVisitor& visitor, int depth = 0);
    // start plus the number of nodes of the subtree, this node included, that satisfy the predicate.
    int count(const Predicate& predicate, int start = 0) const;

    // Sorts the direct children: nodes with children first, then by lower-cased name.
    void sortChildren();
    // Sorts every child list of the subtree and renumbers it.
    void sortAllChildren();
    // Renumbers the subtree: this node keeps its index and gets indentation -1; the descendants get
    // the following indices in pre-order and the indentation of their depth minus 1.
    void updateIndicesAndLevels();

Q_SIGNALS:
    void indexChanged(int index);
    void indentationChanged(int indentation);
    // When the first child arrives or the last one leaves, so that views redraw the branch arrow.
    void hasChildChanged();
    void expandedChanged(bool expanded);
    void hiddenChanged(bool hidden);
    void displayNameChanged(QString displayName);
    void toolTipChanged(QString toolTip);
    void childrenChanged();

private:
    void renumber(bool sort);
    int renumberChildren(int counter, int depth, bool sort);
    // Detaches a child held at the position of this node's list.
    void detachAt(Children::iterator position);

    Children mChildren;
    int mIndex = -1;
    int mIndentation = -1;
    bool mExpanded = true;
    bool mHidden = false;
    std::string mName;
    QString mToolTip;
};

} // namespace tarn::app
