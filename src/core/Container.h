#pragma once

#include <cstddef>
#include <utility>

namespace tarn {

// Gives a container-like class iteration over the inner collection its container() returns.
// The two flags are kept for the shape of the program's declarations; every user sets both.
// The virtual destructor is the hierarchy's only virtual operation, which gives every container
// run-time type information.
template <typename Container, bool Mutable = true, bool Const = true>
class IterableContainer {
public:
    IterableContainer() = default;
    IterableContainer(const IterableContainer&) = default;
    IterableContainer(IterableContainer&&) noexcept = default;
    IterableContainer& operator=(const IterableContainer&) = default;
    IterableContainer& operator=(IterableContainer&&) noexcept = default;
    virtual ~IterableContainer() = default;

    auto begin() { return self().container().begin(); }
    auto end() { return self().container().end(); }
    auto begin() const { return self().container().begin(); }
    auto end() const { return self().container().end(); }
    auto cbegin() const { return self().container().begin(); }
    auto cend() const { return self().container().end(); }
    std::size_t size() const { return self().container().size(); }
    bool empty() const { return self().container().empty(); }

private:
    Container& self() { return static_cast<Container&>(*this); }
    const Container& self() const { return static_cast<const Container&>(*this); }
};

// Gives the owning class the adding and removing operations of its inner collection; adding to a
// sequence appends at its back.
template <typename Owner, typename Container>
class ModifiableContainer {
public:
    template <typename Value>
    void add(Value&& value)
    {
        owner().container().push_back(std::forward<Value>(value));
    }

    template <typename Iterator>
    auto remove(Iterator position)
    {
        return owner().container().erase(position);
    }

    void clear() { owner().container().clear(); }

private:
    Owner& owner() { return static_cast<Owner&>(*this); }
};

} // namespace tarn
