#pragma once

#include <string>
#include <utility>

#include "core/KeyedList.h"
#include "reflection/Inheritance.h"

namespace tarn {

// Keys a pointer to a polymorphic T by the type tag of its most derived registered class. A null
// pointer gets the empty key silently; an object of no registered class gets the empty key and an
// error at every lookup that visits it.
template <typename T>
struct InheritedTypeKeySelector {
    using element_type = T*;

    std::string operator()(T* const& element) const { return inheritedTypeTag<T>(element); }
};

// A keyed list of polymorphic objects that it owns, keyed by their type tags. Whoever adds an
// element hands over a heap object; copies hold copies of the elements (by their clone() or their
// inheritance list); assignment and destruction delete the list's own elements. Erasing an element
// from items only drops the pointer: the object is then the eraser's to delete.
template <typename T>
class TypeKeyedList : public KeyedList<InheritedTypeKeySelector<T>> {
    using Keyed = KeyedList<InheritedTypeKeySelector<T>>;

public:
    using owned_base = T;

    TypeKeyedList() = default;
    TypeKeyedList(const TypeKeyedList& other) : Keyed()
    {
        try {
            appendCopies(other);
        } catch (...) {
            deleteElements();
            throw;
        }
    }
    TypeKeyedList(TypeKeyedList&& other) noexcept : Keyed(std::move(other)) { other.items.clear(); }
    TypeKeyedList& operator=(const TypeKeyedList& other)
    {
        if (this != &other) {
            deleteElements();
            appendCopies(other);
        }
        return *this;
    }
    TypeKeyedList& operator=(TypeKeyedList&& other) noexcept
    {
        if (this != &other) {
            deleteElements();
            this->items = std::move(other.items);
            other.items.clear();
        }
        return *this;
    }
    ~TypeKeyedList() override { deleteElements(); }

    // Elements are distinct objects: lists compare by identity only, so there is no equality.
    friend bool operator==(const TypeKeyedList&, const TypeKeyedList&) = delete;

private:
    void deleteElements() noexcept
    {
        for (T* element : this->items)
            delete element;
        this->items.clear();
    }

    void appendCopies(const TypeKeyedList& other)
    {
        for (const T* element : other.items) {
            T* copy = element ? clonePolymorphic<T>(*element) : nullptr;
            try {
                this->items.push_back(copy);
            } catch (...) {
                delete copy;
                throw;
            }
        }
    }
};

} // namespace tarn
