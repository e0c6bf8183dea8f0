#pragma once

#include <memory>
#include <utility>

#include "core/Assert.h"

namespace tarn {

// A node of Tree: its links (null where absent) and the value. The value slot of the two
// sentinels is never constructed.
template <typename T>
struct tree_node_ {
    tree_node_() {}
    ~tree_node_() {}
    tree_node_(const tree_node_&) = delete;
    tree_node_& operator=(const tree_node_&) = delete;

    tree_node_* parent = nullptr;
    tree_node_* first_child = nullptr;
    tree_node_* last_child = nullptr;
    tree_node_* prev_sibling = nullptr;
    tree_node_* next_sibling = nullptr;
    union {
        T data;
    };
};

// An ordered tree of values between two sentinels: head before the first top-level node and
// feet after the last one. Top-level nodes have no parent; children of a node form a doubly
// linked sibling list. The tree owns its nodes and copies values in; it can be moved, not copied.
template <typename T, typename Allocator = std::allocator<tree_node_<T>>>
class Tree {
public:
    using node_type = tree_node_<T>;

    class iterator_base {
    public:
        iterator_base() = default;
        explicit iterator_base(node_type* node) : node(node) {}

        T& operator*() const { return node->data; }
        T* operator->() const { return &node->data; }
        // The next increment passes over the current node's children.
        void skip_children() { skip_current_children_ = true; }

        bool operator==(const iterator_base& other) const { return node == other.node; }

        node_type* node = nullptr;

    protected:
        bool skip_current_children_ = false;
    };

    // Visits a node before its children, children from first to last, then the next sibling.
    class pre_order_iterator : public iterator_base {
    public:
        using iterator_base::iterator_base;

        pre_order_iterator& operator++()
        {
            if (!TARN_ASSERT_TEXT(this->node != nullptr, "this->node != 0", ""))
                return *this;
            if (!this->skip_current_children_ && this->node->first_child) {
                this->node = this->node->first_child;
                return *this;
            }
            this->skip_current_children_ = false;
            while (this->node->next_sibling == nullptr) {
                this->node = this->node->parent;
                if (this->node == nullptr)
                    return *this;
            }
            this->node = this->node->next_sibling;
            return *this;
        }

        pre_order_iterator operator++(int)
        {
            pre_order_iterator previous = *this;
            ++*this;
            return previous;
        }
    };

    Tree() { makeSentinels(); }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    Tree(Tree&& other) : Tree() { swap(other); }
    Tree& operator=(Tree&& other)
    {
        Tree moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~Tree()
    {
        clear();
        freeNode(head);
        freeNode(feet);
    }

    void swap(Tree& other)
    {
        std::swap(head, other.head);
        std::swap(feet, other.feet);
    }

    pre_order_iterator begin() const { return pre_order_iterator(head->next_sibling); }
    pre_order_iterator end() const { return pre_order_iterator(feet); }
    bool empty() const { return head->next_sibling == feet; }

    // A new node holding a copy of the value, placed as the previous sibling of position under
    // position's parent; a null position means the end, so the node becomes the last top-level
    // node.
    pre_order_iterator insert(iterator_base position, const T& value)
    {
        node_type* next = position.node ? position.node : feet;
        if (!TARN_ASSERT_TEXT(next != head, "position.node != head", ""))
            next = head->next_sibling; // nothing goes before head: insert at the front instead
        node_type* node = makeNode(value);
        node->parent = next->parent;
        node->prev_sibling = next->prev_sibling;
        node->next_sibling = next;
        next->prev_sibling = node;
        if (node->prev_sibling)
            node->prev_sibling->next_sibling = node;
        else
            node->parent->first_child = node;
        return pre_order_iterator(node);
    }

    // A new node holding a copy of the value as the first child of parent.
    pre_order_iterator prepend_child(iterator_base parent, const T& value)
    {
        if (!checkRealNode(parent.node))
            return end();
        node_type* node = makeNode(value);
        linkAsFirstChild(node, parent.node);
        return pre_order_iterator(node);
    }

    // Erases the node with its whole subtree and returns the node that follows the subtree in
    // pre-order (feet after the last one).
    pre_order_iterator erase(iterator_base position)
    {
        node_type* node = position.node;
        if (!TARN_ASSERT_TEXT(node != nullptr, "this->node != 0", ""))
            return pre_order_iterator(nullptr);
        if (!TARN_ASSERT_TEXT(node != head && node != feet, "cur != head", ""))
            return pre_order_iterator(node);
        node_type* following = node;
        while (following && following->next_sibling == nullptr)
            following = following->parent;
        if (following)
            following = following->next_sibling;
        erase_children(position);
        unlink(node);
        destroyNode(node);
        return pre_order_iterator(following);
    }

    // Erases every child of the node with its subtree, depth first; the node stays.
    void erase_children(iterator_base position)
    {
        node_type* top = position.node;
        if (!top)
            return;
        node_type* node = top->first_child;
        while (node && node != top) {
            if (node->first_child) {
                node = node->first_child;
                continue;
            }
            node_type* parent = node->parent;
            node_type* next = node->next_sibling;
            destroyNode(node);
            if (next) {
                node = next;
            } else {
                parent->first_child = nullptr;
                parent->last_child = nullptr;
                node = parent;
            }
        }
        top->first_child = nullptr;
        top->last_child = nullptr;
    }

    // Detaches the node with its subtree from its place and makes it the first child of parent.
    // Moving several children this way reverses their order.
    pre_order_iterator move_as_first_child(iterator_base position, iterator_base parent)
    {
        node_type* node = position.node;
        if (!TARN_ASSERT_TEXT(parent.node != nullptr, "pos.node != 0", "") || !checkRealNode(node)
            || !checkRealNode(parent.node) || !TARN_ASSERT(!isInSubtree(parent.node, node), "a node cannot move below itself"))
            return pre_order_iterator(node);
        unlink(node);
        linkAsFirstChild(node, parent.node);
        return pre_order_iterator(node);
    }

    // 0 for a top-level node, 1 for its children and so on.
    static int depth(iterator_base position)
    {
        int result = 0;
        for (node_type* node = position.node ? position.node->parent : nullptr; node; node = node->parent)
            ++result;
        return result;
    }

    // Erases every top-level node with its subtree, from the first to the last.
    void clear()
    {
        while (head->next_sibling != feet)
            erase(pre_order_iterator(head->next_sibling));
    }

    node_type* head = nullptr;
    node_type* feet = nullptr;

private:
    using Traits = std::allocator_traits<Allocator>;

    bool checkRealNode(node_type* node)
    {
        return TARN_ASSERT(node != nullptr && node != head && node != feet, "not a node of the tree");
    }

    static bool isInSubtree(node_type* node, node_type* root)
    {
        for (; node; node = node->parent) {
            if (node == root)
                return true;
        }
        return false;
    }

    void makeSentinels()
    {
        head = allocateNode();
        try {
            feet = allocateNode();
        } catch (...) {
            freeNode(head);
            throw;
        }
        head->next_sibling = feet;
        feet->prev_sibling = head;
    }

    node_type* allocateNode()
    {
        node_type* node = Traits::allocate(mAllocator, 1);
        return new (node) node_type();
    }

    void freeNode(node_type* node)
    {
        if (!node)
            return;
        node->~node_type();
        Traits::deallocate(mAllocator, node, 1);
    }

    node_type* makeNode(const T& value)
    {
        node_type* node = allocateNode();
        try {
            std::construct_at(&node->data, value);
        } catch (...) {
            freeNode(node);
            throw;
        }
        return node;
    }

    void destroyNode(node_type* node)
    {
        std::destroy_at(&node->data);
        freeNode(node);
    }

    static void unlink(node_type* node)
    {
        if (node->prev_sibling)
            node->prev_sibling->next_sibling = node->next_sibling;
        else
            node->parent->first_child = node->next_sibling;
        if (node->next_sibling)
            node->next_sibling->prev_sibling = node->prev_sibling;
        else
            node->parent->last_child = node->prev_sibling;
        node->parent = nullptr;
        node->prev_sibling = nullptr;
        node->next_sibling = nullptr;
    }

    static void linkAsFirstChild(node_type* node, node_type* parent)
    {
        node->parent = parent;
        node->prev_sibling = nullptr;
        node->next_sibling = parent->first_child;
        if (parent->first_child)
            parent->first_child->prev_sibling = node;
        else
            parent->last_child = node;
        parent->first_child = node;
    }

    [[no_unique_address]] Allocator mAllocator;
};

} // namespace tarn
