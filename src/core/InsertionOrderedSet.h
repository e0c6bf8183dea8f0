#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

namespace tarn {

// A set that iterates in the order its elements were inserted, with constant-time insertion,
// lookup and removal. Removing an element never invalidates iterators to the others, so a walk may
// remove the element it stands on (after stepping past it). Meant for pointers and other small
// keys: results that are walked (children of a scene node, sets of objects) then come out the same
// in every run instead of following memory addresses.
template <typename T, typename Hash = std::hash<T>>
class InsertionOrderedSet {
public:
    using value_type = T;
    using List = std::list<T>;
    using const_iterator = typename List::const_iterator;
    using iterator = const_iterator;
    using size_type = std::size_t;

    InsertionOrderedSet() = default;
    InsertionOrderedSet(std::initializer_list<T> values)
    {
        for (const T& value : values)
            insert(value);
    }
    template <typename Iterator>
    InsertionOrderedSet(Iterator first, Iterator last)
    {
        for (; first != last; ++first)
            insert(*first);
    }
    InsertionOrderedSet(const InsertionOrderedSet& other) : InsertionOrderedSet(other.begin(), other.end()) {}
    InsertionOrderedSet(InsertionOrderedSet&& other) noexcept
        : mItems(std::move(other.mItems)), mIndex(std::move(other.mIndex))
    {
        other.clear();
    }
    InsertionOrderedSet& operator=(const InsertionOrderedSet& other)
    {
        if (this != &other) {
            clear();
            for (const T& value : other)
                insert(value);
        }
        return *this;
    }
    InsertionOrderedSet& operator=(InsertionOrderedSet&& other) noexcept
    {
        if (this != &other) {
            mItems = std::move(other.mItems);
            mIndex = std::move(other.mIndex);
            other.clear();
        }
        return *this;
    }
    ~InsertionOrderedSet() = default;

    // Appends the value unless it is present; answers the value's position and whether it was new.
    std::pair<const_iterator, bool> insert(const T& value)
    {
        auto found = mIndex.find(value);
        if (found != mIndex.end())
            return {found->second, false};
        mItems.push_back(value);
        auto position = std::prev(mItems.end());
        mIndex.emplace(value, position);
        return {position, true};
    }

    // Removes the value; answers how many were removed (0 or 1).
    size_type erase(const T& value)
    {
        auto found = mIndex.find(value);
        if (found == mIndex.end())
            return 0;
        mItems.erase(found->second);
        mIndex.erase(found);
        return 1;
    }

    // Removes the element at the position; answers the position after it.
    const_iterator erase(const_iterator position)
    {
        mIndex.erase(*position);
        return mItems.erase(position);
    }

    // Moves the value to the position (the end when the position is past it); nothing happens
    // when the value is not present.
    void moveTo(const T& value, size_type position)
    {
        auto found = mIndex.find(value);
        if (found == mIndex.end())
            return;
        mItems.splice(mItems.end(), mItems, found->second);
        auto target = mItems.begin();
        std::advance(target, std::min(position, mItems.size() - 1));
        mItems.splice(target, mItems, found->second);
    }

    // The position of the value, or size() when it is not present.
    size_type position(const T& value) const
    {
        auto found = mIndex.find(value);
        if (found == mIndex.end())
            return size();
        return static_cast<size_type>(std::distance(mItems.begin(), typename List::const_iterator(found->second)));
    }

    void clear()
    {
        mItems.clear();
        mIndex.clear();
    }

    const_iterator find(const T& value) const
    {
        auto found = mIndex.find(value);
        return found == mIndex.end() ? mItems.end() : const_iterator(found->second);
    }
    bool contains(const T& value) const { return mIndex.find(value) != mIndex.end(); }
    size_type count(const T& value) const { return contains(value) ? 1 : 0; }

    size_type size() const { return mItems.size(); }
    bool empty() const { return mItems.empty(); }

    const_iterator begin() const { return mItems.begin(); }
    const_iterator end() const { return mItems.end(); }
    const T& front() const { return mItems.front(); }
    const T& back() const { return mItems.back(); }

    // The same members, whatever their order.
    friend bool operator==(const InsertionOrderedSet& a, const InsertionOrderedSet& b)
    {
        if (a.size() != b.size())
            return false;
        for (const T& value : a)
            if (!b.contains(value))
                return false;
        return true;
    }

private:
    List mItems;
    std::unordered_map<T, typename List::iterator, Hash> mIndex;
};

} // namespace tarn
