#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <list>
#include <utility>

#include "core/Container.h"
#include "core/Position.h"

namespace tarn {

// An ordered list with stable elements: adding or removing elements never moves the others.
// Elements are held by value; for pointer elements only the pointers are held, never what they
// point to (whoever fills the list owns the objects, and a copy shares them).
template <typename T>
class LinkedList : public IterableContainer<LinkedList<T>, true, true> {
public:
    using value_type = T;
    using Inner = std::list<T>;
    using size_type = typename Inner::size_type;
    using iterator = typename Inner::iterator;
    using const_iterator = typename Inner::const_iterator;
    using reference = T&;
    using const_reference = const T&;

    LinkedList() = default;
    LinkedList(std::initializer_list<T> values) : mItems(values) {}
    LinkedList(const LinkedList&) = default;
    LinkedList(LinkedList&&) noexcept = default;
    LinkedList& operator=(const LinkedList&) = default;
    LinkedList& operator=(LinkedList&&) noexcept = default;
    ~LinkedList() override = default;

    Inner& container() { return mItems; }
    const Inner& container() const { return mItems; }

    void push_back(const T& value) { mItems.push_back(value); }
    void push_back(T&& value) { mItems.push_back(std::move(value)); }
    void push_front(const T& value) { mItems.push_front(value); }
    void push_front(T&& value) { mItems.push_front(std::move(value)); }

    template <typename... Args>
    reference emplace_back(Args&&... args)
    {
        return mItems.emplace_back(std::forward<Args>(args)...);
    }

    reference front() { return mItems.front(); }
    const_reference front() const { return mItems.front(); }
    reference back() { return mItems.back(); }
    const_reference back() const { return mItems.back(); }

    void pop_front() { mItems.pop_front(); }
    void pop_back() { mItems.pop_back(); }
    void clear() { mItems.clear(); }

    template <typename... Args>
    iterator insert(const_iterator position, Args&&... args)
    {
        return mItems.insert(position, std::forward<Args>(args)...);
    }
    iterator erase(const_iterator position) { return mItems.erase(position); }
    iterator erase(const_iterator first, const_iterator last) { return mItems.erase(first, last); }

    // Checked access by a position from outside: 0 is the front element, -1 the back one; a
    // position with no element throws std::out_of_range naming it. The walk starts from the
    // nearer end.
    reference atPosition(std::ptrdiff_t position) { return *iteratorAt(mItems, position); }
    const_reference atPosition(std::ptrdiff_t position) const { return *iteratorAt(mItems, position); }

    friend bool operator==(const LinkedList& a, const LinkedList& b)
        requires std::equality_comparable<T>
    {
        return a.mItems == b.mItems;
    }

private:
    template <typename List>
    static auto iteratorAt(List& items, std::ptrdiff_t position)
    {
        const std::size_t index = resolvePosition(position, items.size());
        if (index <= items.size() / 2)
            return std::next(items.begin(), static_cast<std::ptrdiff_t>(index));
        return std::prev(items.end(), static_cast<std::ptrdiff_t>(items.size() - index));
    }

    Inner mItems;
};

// A linked list that property paths subscript by position, 0 being its front element.
template <typename T>
class SubscriptedList : public LinkedList<T> {
public:
    using LinkedList<T>::LinkedList;
    SubscriptedList() = default;
    SubscriptedList(const SubscriptedList&) = default;
    SubscriptedList(SubscriptedList&&) noexcept = default;
    SubscriptedList& operator=(const SubscriptedList&) = default;
    SubscriptedList& operator=(SubscriptedList&&) noexcept = default;
    ~SubscriptedList() override = default;
};

} // namespace tarn
