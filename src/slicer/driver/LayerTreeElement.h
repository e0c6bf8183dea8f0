#pragma once

#include <cstddef>
#include <utility>

#include "core/Container.h"
#include "core/DynamicArray.h"

namespace tarn::slicer {

// The link of a node of the layer tree (a strategy, object, sequence, layer, generations entry,
// contour or area) to the node that holds it. The parent is not owned: it owns this node. The link
// is empty until the node is inserted; a copy starts unlinked and is linked by whoever inserts it.
template <typename P>
class LayerTreeChildElement {
public:
    virtual ~LayerTreeChildElement() = default;

    virtual void setParent(P* parent) { mParent = parent; }
    P* parent() const { return mParent; }

protected:
    LayerTreeChildElement() = default;
    LayerTreeChildElement(const LayerTreeChildElement&) : mParent(nullptr) {}
    LayerTreeChildElement& operator=(const LayerTreeChildElement&) { return *this; }

private:
    P* mParent = nullptr;
};

// The children of a node of the layer tree, in insertion order. The node owns them: they are held
// as pointers (so they never move in memory while the list grows) and deleted with it. Every
// insertion inserts a deep copy of the given child and links it to the owning node (Owner, the
// class deriving from this one). Keys need not be unique: find returns the first match.
//
// C provides `Key`, `key()` and `matchesKey(const Key&)`; its parent type is Owner.
template <typename C, typename Owner>
class LayerTreeParentElement : public IterableContainer<LayerTreeParentElement<C, Owner>, true, true> {
public:
    using Child = C;
    using Children = DynamicArray<C*>;
    using Key = typename C::Key;
    using iterator = typename Children::iterator;
    using const_iterator = typename Children::const_iterator;

    LayerTreeParentElement() = default;
    LayerTreeParentElement(const LayerTreeParentElement&) = delete;
    LayerTreeParentElement& operator=(const LayerTreeParentElement&) = delete;
    ~LayerTreeParentElement() override { clear(); }

    Children& container() { return mChildren; }
    const Children& container() const { return mChildren; }
    Children& children() { return mChildren; }
    const Children& children() const { return mChildren; }

    // The first child whose key matches, or end().
    virtual const_iterator find(const Key& key) const
    {
        for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
            if ((*it)->matchesKey(key))
                return it;
        }
        return mChildren.end();
    }
    virtual iterator find(const Key& key)
    {
        for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
            if ((*it)->matchesKey(key))
                return it;
        }
        return mChildren.end();
    }
    // Insert deep copies (the rvalue forms copy too: the source stays intact).
    virtual void push_front(const C& child) { adopt(new C(child), true); }
    virtual void push_front(C&& child) { adopt(new C(child), true); }
    virtual void push_back(const C& child) { adopt(new C(child), false); }
    virtual void push_back(C&& child) { adopt(new C(child), false); }

    // The first child with the key, or a new child made from the key and appended (linked).
    C& findOrAppend(const Key& key)
    {
        const auto found = find(key);
        if (found != mChildren.end())
            return **found;
        C* made = new C(key);
        adopt(made, false);
        return *made;
    }

    // Deletes every child with its subtree, in list order, and empties the list.
    void clear()
    {
        Children doomed;
        std::swap(doomed, mChildren);
        for (C* child : doomed)
            delete child;
    }

protected:
    // Takes ownership of a new child and links it to the owner.
    void adopt(C* child, bool front)
    {
        if (front)
            mChildren.insert(mChildren.begin(), child);
        else
            mChildren.push_back(child);
        child->setParent(static_cast<Owner*>(this));
    }
    // Appends deep copies of every child of the other node, in order.
    void copyChildrenFrom(const LayerTreeParentElement& other)
    {
        for (const C* child : other.mChildren)
            adopt(new C(*child), false);
    }

private:
    Children mChildren;
};

} // namespace tarn::slicer
