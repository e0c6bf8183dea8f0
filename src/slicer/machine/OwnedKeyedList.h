#pragma once

#include <string>
#include <type_traits>

#include "core/KeyedList.h"
#include "reflection/Inheritance.h"

namespace tarn::slicer {

// A keyed list of polymorphic objects that it owns (the printer's printing modes and interfaces).
// add() hands an object over to the list; copies hold clones of the elements (their clone() or
// their inheritance list); assignment, clear(), remove() and destruction delete the list's own
// elements. Writing an element by property path hands the written object over and deletes the one
// it replaces. Taking a pointer out of items without take() leaves its deletion to the taker.
template <typename KS>
class OwnedKeyedList : public KeyedList<KS> {
    using Keyed = KeyedList<KS>;

public:
    using owned_base = std::remove_pointer_t<typename Keyed::value_type>;
    static_assert(std::is_pointer_v<typename Keyed::value_type>, "an owning list holds pointers");

    OwnedKeyedList() = default;
    OwnedKeyedList(const OwnedKeyedList& other) : Keyed()
    {
        try {
            for (const owned_base* element : other.items)
                add(element ? clonePolymorphic<owned_base>(*element) : nullptr);
        } catch (...) {
            clear();
            throw;
        }
    }
    OwnedKeyedList(OwnedKeyedList&& other) noexcept : Keyed(std::move(other)) { other.items.clear(); }
    OwnedKeyedList& operator=(const OwnedKeyedList& other)
    {
        if (this != &other) {
            OwnedKeyedList copy(other);
            this->items.container().swap(copy.items.container());
        }
        return *this;
    }
    OwnedKeyedList& operator=(OwnedKeyedList&& other) noexcept
    {
        if (this != &other) {
            this->items.container().swap(other.items.container());
            other.clear();
        }
        return *this;
    }
    ~OwnedKeyedList() override { clear(); }

    // Takes ownership of the object (which may be null); deletes it when it cannot be stored.
    void add(owned_base* object)
    {
        try {
            this->items.push_back(object);
        } catch (...) {
            delete object;
            throw;
        }
    }

    // Deletes the element at the position and drops it; returns the position after it.
    auto remove(typename Keyed::iterator position)
    {
        delete *position;
        return this->items.erase(position);
    }

    // Drops the element at the position and hands the object over to the caller.
    owned_base* take(typename Keyed::iterator position)
    {
        owned_base* object = *position;
        this->items.erase(position);
        return object;
    }

    void clear() noexcept
    {
        for (owned_base* element : this->items)
            delete element;
        this->items.clear();
    }

    // Elements are distinct objects: there is no equality of lists.
    friend bool operator==(const OwnedKeyedList&, const OwnedKeyedList&) = delete;
};

} // namespace tarn::slicer
