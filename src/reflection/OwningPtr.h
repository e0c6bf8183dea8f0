#pragma once

#include <utility>

#include "reflection/Inheritance.h"
#include "reflection/MemberKinds.h"

namespace tarn {

// An owning pointer to a polymorphic object for reflected members: copies clone the object (its
// clone() or its inheritance list), replacing or destroying deletes it. The reflection treats it
// like a plain pointer to Base, except that what it replaces is deleted.
template <typename Base>
class OwningPtr {
public:
    OwningPtr() = default;
    explicit OwningPtr(Base* object) noexcept : mObject(object) {}
    OwningPtr(const OwningPtr& other) : mObject(other.mObject ? clonePolymorphic(*other.mObject) : nullptr) {}
    OwningPtr(OwningPtr&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
    OwningPtr& operator=(const OwningPtr& other)
    {
        if (this != &other)
            reset(other.mObject ? clonePolymorphic(*other.mObject) : nullptr);
        return *this;
    }
    OwningPtr& operator=(OwningPtr&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.mObject, nullptr));
        return *this;
    }
    ~OwningPtr() { delete mObject; }

    Base* get() const noexcept { return mObject; }
    Base* operator->() const noexcept { return mObject; }
    Base& operator*() const noexcept { return *mObject; }
    explicit operator bool() const noexcept { return mObject != nullptr; }

    // Takes ownership of object and deletes the one held before (unless it is the same).
    void reset(Base* object = nullptr) noexcept
    {
        if (object != mObject)
            delete std::exchange(mObject, object);
    }
    // Hands the object over to the caller.
    Base* release() noexcept { return std::exchange(mObject, nullptr); }

private:
    Base* mObject = nullptr;
};

namespace detail {

// The object pointer held by a plain or owning pointer.
template <typename P>
auto* rawPointer(P& pointer) noexcept
{
    if constexpr (PointerTraits<std::remove_const_t<P>>::owning)
        return pointer.get();
    else
        return pointer;
}

} // namespace detail
} // namespace tarn
