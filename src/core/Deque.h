/*
 * Forwards each call to an owned std::deque, which container() also hands out whole. The wrapper
 * adds no checks, so the preconditions of std::deque remain the caller's duty.
 */
#pragma once

#include <deque>
#include <initializer_list>

#include "core/Container.h"

namespace tarn {

// The program's double-ended queue: a standard deque with the container protocol.
template <typename T>
class Deque : public IterableContainer<Deque<T>, true, true> {
public:
    using value_type = T;
    using Inner = std::deque<T>;

    Deque() = default;
    Deque(std::initializer_list<T> values) : mItems(values) {}
    Deque(const Deque&) = default;
    // The source stays valid, but its contents are unspecified; clear it before reuse.
    Deque(Deque&&) noexcept = default;
    Deque& operator=(const Deque&) = default;
    Deque& operator=(Deque&&) noexcept = default;
    ~Deque() override = default;

    Inner& container() { return mItems; }
    const Inner& container() const { return mItems; }

    void push_back(const T& value) { mItems.push_back(value); }
    void push_front(const T& value) { mItems.push_front(value); }
    // The deque must not be empty here, nor for pop_front(), front() and back().
    void pop_back() { mItems.pop_back(); }
    void pop_front() { mItems.pop_front(); }
    T& front() { return mItems.front(); }
    const T& front() const { return mItems.front(); }
    T& back() { return mItems.back(); }
    const T& back() const { return mItems.back(); }
    // Unchecked: index must be below the number of elements.
    T& operator[](std::size_t index) { return mItems[index]; }
    const T& operator[](std::size_t index) const { return mItems[index]; }
    void clear() { mItems.clear(); }

private:
    Inner mItems;
};

} // namespace tarn
