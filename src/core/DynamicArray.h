#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/Container.h"
#include "core/Position.h"

namespace tarn {

// The program's growable array: a thin owner of a std::vector with the container protocol.
// Elements are held by value; for pointer elements only the pointers are held, never what they
// point to (whoever fills the array owns the objects, and a copy shares them).
template <typename T>
class DynamicArray : public IterableContainer<DynamicArray<T>, true, true> {
public:
    using value_type = T;
    using Inner = std::vector<T>;
    using size_type = typename Inner::size_type;
    using iterator = typename Inner::iterator;
    using const_iterator = typename Inner::const_iterator;
    using reference = typename Inner::reference;
    using const_reference = typename Inner::const_reference;

    DynamicArray() = default;
    DynamicArray(std::initializer_list<T> values) : mItems(values) {}
    template <typename Iterator>
    DynamicArray(Iterator first, Iterator last) : mItems(first, last) {}
    explicit DynamicArray(Inner items) : mItems(std::move(items)) {}
    DynamicArray(const DynamicArray&) = default;
    DynamicArray(DynamicArray&& other) noexcept : mItems(std::move(other.mItems)) { other.mItems.clear(); }
    DynamicArray& operator=(const DynamicArray&) = default;
    DynamicArray& operator=(DynamicArray&& other) noexcept
    {
        if (this != &other) {
            Inner().swap(mItems);
            mItems = std::move(other.mItems);
            other.mItems.clear();
        }
        return *this;
    }
    ~DynamicArray() override
    {
        // Destroy from the last element to the first.
        while (!mItems.empty())
            mItems.pop_back();
    }

    Inner& container() { return mItems; }
    const Inner& container() const { return mItems; }

    void push_back(const T& value) { mItems.push_back(value); }
    void push_back(T&& value) { mItems.push_back(std::move(value)); }

    template <typename... Args>
    reference emplace_back(Args&&... args)
    {
        return mItems.emplace_back(std::forward<Args>(args)...);
    }

    // Appends copies of other's elements in their order; the storage grows at most once, so an
    // array can be concatenated with itself.
    void concatenate(const DynamicArray& other)
    {
        const size_type count = other.mItems.size();
        const size_type joint = mItems.size() + count;
        if (mItems.capacity() < joint)
            mItems.reserve(joint);
        for (size_type i = 0; i < count; ++i)
            mItems.push_back(other.mItems[i]);
    }

    // Unchecked access, as the inner vector.
    reference operator[](size_type index) { return mItems[index]; }
    const_reference operator[](size_type index) const { return mItems[index]; }

    // Checked access: throws std::out_of_range naming the position and the size.
    reference at(size_type index)
    {
        checkIndex(index);
        return mItems[index];
    }
    const_reference at(size_type index) const
    {
        checkIndex(index);
        return mItems[index];
    }

    // Checked access by a position from outside: 0 is the first element, -1 the last; a position
    // with no element throws std::out_of_range naming it.
    reference atPosition(std::ptrdiff_t position) { return mItems[resolvePosition(position, mItems.size())]; }
    const_reference atPosition(std::ptrdiff_t position) const
    {
        return mItems[resolvePosition(position, mItems.size())];
    }

    reference front() { return mItems.front(); }
    const_reference front() const { return mItems.front(); }
    reference back() { return mItems.back(); }
    const_reference back() const { return mItems.back(); }

    size_type capacity() const { return mItems.capacity(); }
    void reserve(size_type count) { mItems.reserve(count); }
    void resize(size_type count) { mItems.resize(count); }
    void resize(size_type count, const T& value) { mItems.resize(count, value); }
    void clear() { mItems.clear(); }
    void pop_back() { mItems.pop_back(); }
    void shrink_to_fit() { mItems.shrink_to_fit(); }

    template <typename... Args>
    iterator insert(const_iterator position, Args&&... args)
    {
        return mItems.insert(position, std::forward<Args>(args)...);
    }
    iterator erase(const_iterator position) { return mItems.erase(position); }
    iterator erase(const_iterator first, const_iterator last) { return mItems.erase(first, last); }

    friend bool operator==(const DynamicArray& a, const DynamicArray& b)
        requires std::equality_comparable<T>
    {
        return a.mItems == b.mItems;
    }

private:
    void checkIndex(size_type index) const
    {
        if (index >= mItems.size())
            throw std::out_of_range("DynamicArray index " + std::to_string(index) + " out of range (size "
                                    + std::to_string(mItems.size()) + ")");
    }

    Inner mItems;
};

} // namespace tarn
