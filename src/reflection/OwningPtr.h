#pragma once

#include <memory>
#include <utility>

#include "reflection/HeterogenousValue.h"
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

// The object pointer held by a plain, owning or shared pointer.
template <typename P>
auto* rawPointer(P& pointer) noexcept
{
    using Traits = PointerTraits<std::remove_const_t<P>>;
    if constexpr (Traits::owning || Traits::shared)
        return pointer.get();
    else
        return pointer;
}

// The object pointer that a value written to or compared with a pointer slot of type P holds: a
// std::shared_ptr of the base for a shared slot, a plain pointer to the base for the others
// (std::bad_any_cast for anything else).
template <typename P>
auto* incomingPointer(const heterogenous_value& value)
{
    using Traits = PointerTraits<P>;
    using Base = typename Traits::base;
    if constexpr (Traits::shared)
        return value.ref<std::shared_ptr<Base>>().get();
    else
        return value.as<Base*>();
}

} // namespace detail
} // namespace tarn
