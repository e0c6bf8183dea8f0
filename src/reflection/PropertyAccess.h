#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/Assert.h"
#include "reflection/HeterogenousValue.h"
#include "reflection/Inheritance.h"
#include "reflection/OwningPtr.h"
#include "reflection/PathText.h"
#include "reflection/Property.h"
#include "reflection/ReflectionMessages.h"
#include "reflection/ReflectionInstances.h"
#include "reflection/SharedMemberTypes.h"

namespace tarn {


namespace detail {

// Whole write with the type's equality: true when nothing changed.
template <typename T>
bool assignWhole(T& target, const heterogenous_value& value)
{
    const T& source = value.ref<T>();
    if constexpr (std::is_polymorphic_v<T>) {
        if (!TARN_ASSERT(typeid(target) == typeid(T), "A whole write would cut the object down to a base class"))
            return false;
    }
    bool unchanged = false;
    if constexpr (std::equality_comparable<T>)
        unchanged = target == source;
    else
        logNoEqualityOperator(typeid(T).name());
    target = source;
    return unchanged;
}

// Pointer write. A slot that does not own its object takes the pointer itself. An owning slot
// installs a copy of the given object (the caller keeps what it passed) and deletes the object it
// held; handing it the object it already holds changes nothing. A shared slot takes a
// std::shared_ptr and shares the object with it; the object it held is freed when nothing else
// holds it.
template <bool Owns, typename P>
bool assignPointer(P& slot, const heterogenous_value& value)
{
    using Base = typename PointerTraits<P>::base;
    if constexpr (PointerTraits<P>::shared) {
        const auto& incoming = value.ref<std::shared_ptr<Base>>();
        const bool unchanged = incoming == slot;
        slot = incoming;
        return unchanged;
    } else {
        Base* incoming = value.as<Base*>();
        Base* current = rawPointer(slot);
        const bool unchanged = incoming == current;
        constexpr bool owning = Owns || PointerTraits<P>::owning;
        if constexpr (owning) {
            if (unchanged)
                return true;
            Base* copy = incoming ? clonePolymorphic(*incoming) : nullptr;
            if constexpr (PointerTraits<P>::owning) {
                slot.reset(copy);
            } else {
                delete current;
                slot = copy;
            }
        } else {
            slot = incoming;
        }
        return unchanged;
    }
}

// The position that an index subscript selects in a list (see PathText.h), for callers that select
// elements themselves.
template <typename C>
    requires requires(const C& container) { container.size(); }
std::size_t positionIndex(const C& container, std::string_view subscript, std::string_view path)
{
    return positionIndex(container.size(), subscript, path);
}

// The element that a subscript selects. Reading a missing map key throws; writing inserts it.
template <bool ForWrite, typename C>
auto& selectElement(C& container, std::string_view subscript, std::string_view path)
{
    using Plain = std::remove_const_t<C>;
    if constexpr (IsDynamicArray<Plain>::value) {
        return container[positionIndex(container.size(), subscript, path)];
    } else if constexpr (LinkedListLike<Plain>) {
        return container.atPosition(static_cast<std::ptrdiff_t>(positionIndex(container.size(), subscript, path)));
    } else if constexpr (KeyedListLike<Plain>) {
        auto it = container.find(std::string(subscript));
        if (it == container.items.end())
            throwMissingKey(subscript, path);
        return *it;
    } else {
        static_assert(MapTraits<Plain>::isMap, "this member type takes no subscript");
        typename MapTraits<Plain>::key_type key{};
        if constexpr (StringMap<Plain>)
            key = std::string(subscript);
        else
            key = static_cast<typename MapTraits<Plain>::key_type>(parseIndex(subscript, path));
        if constexpr (ForWrite) {
            return container[key];
        } else {
            auto it = container.find(key);
            if (it == container.end())
                throwMissingMapKey();
            return it->second;
        }
    }
}

// Whether the subscript names an element; a position that is no number still throws.
template <typename C>
bool hasElement(const C& container, std::string_view subscript, std::string_view path)
{
    if constexpr (KeyedListLike<C>) {
        return container.find(std::string(subscript)) != container.items.end();
    } else if constexpr (IsDynamicArray<C>::value || LinkedListLike<C>) {
        return hasPosition(container.size(), subscript, path);
    } else {
        return true;
    }
}

// Member types that resolve the subscript after their property name themselves (the contour rule
// set selects a rule by its key): getSubscripted, setSubscripted and subscriptedEqual, found by
// argument-dependent lookup, take the subscript text, the path after the "." that follows it
// (empty when none follows) and the whole path for messages.
template <typename M>
concept OwnSubscripts = requires(const M& member, std::string_view text) { getSubscripted(member, text, text, text); };

template <unsigned Flags, typename M>
constexpr bool lenientSubscript()
{
    return (Flags & LenientSubscriptProperty) != 0 || LenientKeyedList<M>;
}

// Reads a member or element with the rest of the path; pointers are resolved to their object.
template <typename V>
heterogenous_value getValue(const V& value, std::string_view rest)
{
    if constexpr (PolyPointer<V>) {
        using Base = typename PointerTraits<V>::base;
        heterogenous_value result;
        on_inherited<Base>(rawPointer(value), [&](const InheritanceEntry<Base>& entry, const Base& object) {
            result = entry.get(object, rest);
        });
        return result;
    } else {
        return getProperty(value, rest);
    }
}

// Reads the property whose name starts the path; address is its member, a M.
template <typename M, SubscriptKind Subscript, unsigned Flags>
heterogenous_value getMember(const void* address, std::string_view path)
{
    const M& member = *static_cast<const M*>(address);
    const PathComponent component = splitComponent(path);
    if constexpr (OwnSubscripts<M>) {
        if (component.hasSubscript)
            return getSubscripted(member, component.subscript, component.rest, path);
    }
    if constexpr (Subscript == SubscriptKind::None) {
        if (component.hasSubscript)
            throwNoSubscripterOnRead(path);
    } else {
        if (component.hasSubscript) {
            if constexpr (lenientSubscript<Flags, M>()) {
                if (!hasElement(member, component.subscript, path))
                    return {};
            }
            return getValue(selectElement<false>(member, component.subscript, path), component.rest);
        }
    }
    if constexpr (PolyPointer<M>)
        return getValue(member, component.rest);
    else
        return getProperty(member, component.rest);
}

// Whether a class reads or writes its paths itself: the unqualified calls in getMember and setMember
// find an overload of its own (a hidden friend, or a more specialised template found by argument
// lookup) that beats the reflection's generic one. The probes stand in for the generic templates:
// a call that picks a probe (or cannot choose between a probe and the generic template itself)
// reaches the generic one in the real walk. Explicit specialisations of the generic templates
// would not show here; classes declare their own access as hidden friends.
namespace accessProbe {

struct Generic {};
template <typename T>
Generic getProperty(const T&, std::string_view);
template <typename T>
Generic setProperty(T&, std::string_view, const heterogenous_value&);

template <typename M>
concept OwnRead = requires(const M& member, std::string_view path) {
    { getProperty(member, path) } -> std::same_as<heterogenous_value>;
};
template <typename M>
concept OwnWrite = requires(M& member, std::string_view path, const heterogenous_value& value) {
    { setProperty(member, path, value) } -> std::same_as<bool>;
};

} // namespace accessProbe

// The table a path follows through a member of type M, for the walks that go straight to the
// member a path ends at: M's own when getMember (setMember) hands a path "name.rest" on to the
// reflection's own read (write) of M; null otherwise.
template <typename M, typename Op>
constexpr const PropertyTable<typename Op::Fn>* passThrough(bool own)
{
    if constexpr (Reflected<M> && !PolyPointer<M>)
        return own ? nullptr : &propertyTable<M, Op>;
    else
        return nullptr;
}

struct GetOperation {
    using Fn = heterogenous_value (*)(const void* member, std::string_view path);
    static constexpr bool followsPaths = true;
    // Only a lenient subscript changes how a member is read.
    template <typename Property>
    static constexpr Fn of = &getMember<typename Property::member_type, Property::subscript,
                                        Property::flags & LenientSubscriptProperty>;
    template <typename Property>
    static constexpr const PropertyTable<Fn>* through =
        passThrough<typename Property::member_type, GetOperation>(accessProbe::OwnRead<typename Property::member_type>);
};

// The read of the first property (base classes' first) whose name starts the path; empty when no
// property has the name.
heterogenous_value getByTable(const PropertyTable<GetOperation::Fn>& table, const void* object, std::string_view path);

// The reflection's own read of a reflected class, for classes that read their paths themselves
// (a getProperty found by argument-dependent lookup) and hand the rest on.
template <typename T>
heterogenous_value getReflected(const T& object, std::string_view path)
{
    if (path.empty()) {
        if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
            return heterogenous_value(object);
        else
            return {};
    }
    return getByTable(propertyTable<T, GetOperation>, &object, path);
}

template <typename V>
bool setValue(V& value, std::string_view rest, const heterogenous_value& newValue)
{
    if constexpr (PolyPointer<V>) {
        using Base = typename PointerTraits<V>::base;
        bool unchanged = false;
        on_inherited<Base>(rawPointer(value), [&](const InheritanceEntry<Base>& entry, Base& object) {
            unchanged = entry.set(object, rest, newValue);
        });
        return unchanged;
    } else {
        return setProperty(value, rest, newValue);
    }
}

// Replaces a list of owned pointers by copies of the given list's objects.
template <typename L>
void assignOwnedPointers(L& list, const L& source)
{
    auto& target = innerCollection(list);
    std::remove_reference_t<decltype(target)> copies;
    try {
        for (const auto* element : innerCollection(source))
            copies.push_back(element ? clonePolymorphic(*element) : nullptr);
    } catch (...) {
        for (auto* element : copies)
            delete element;
        throw;
    }
    for (auto* element : target)
        delete element;
    target = std::move(copies);
}

// Writes the property whose name starts the path; address is its member, a M.
template <typename M, SubscriptKind Subscript, unsigned Flags>
bool setMember(void* address, std::string_view path, const heterogenous_value& value)
{
    M& member = *static_cast<M*>(address);
    const PathComponent component = splitComponent(path);
    if (!component.hasSubscript) {
        if (!component.hasDot) {
            // The member written whole.
            if constexpr (PolyPointer<M>) {
                return assignPointer<false>(member, value);
            } else if constexpr (Subscript != SubscriptKind::None
                                 && (IndexList<M> || KeyedListLike<M> || MapTraits<M>::isMap)) {
                // A container written whole is replaced; that always counts as a change. A list
                // declared without subscript is one value instead and compares by its type's
                // equality (below).
                if constexpr ((Flags & OwnsElementsProperty) != 0 && !OwningKeyedList<M>)
                    assignOwnedPointers(member, value.ref<M>());
                else
                    member = value.ref<M>();
                return false;
            } else {
                return assignWhole(member, value);
            }
        }
        if constexpr (Reflected<M>)
            return setProperty(member, component.rest, value);
        else if constexpr (PolyPointer<M>)
            return setValue(member, component.rest, value);
        else
            throwNoFurtherProperties(path);
    }
    if constexpr (OwnSubscripts<M>) {
        return setSubscripted(member, component.subscript, component.rest, value, path);
    } else if constexpr (Subscript == SubscriptKind::None) {
        throwNoSubscripterOnWrite(path);
    } else {
        constexpr bool owns = (Flags & OwnsElementsProperty) != 0 || OwningKeyedList<M>;
        if constexpr (lenientSubscript<Flags, M>()) {
            if (!hasElement(member, component.subscript, path)) {
                logMissingElement(path);
                return false;
            }
        }
        auto& element = selectElement<true>(member, component.subscript, path);
        using E = std::remove_reference_t<decltype(element)>;
        if (!component.rest.empty())
            return setValue(element, component.rest, value);
        if constexpr (PolyPointer<E>)
            return assignPointer<owns>(element, value);
        else
            return assignWhole(element, value);
    }
}

struct SetOperation {
    using Fn = bool (*)(void* member, std::string_view path, const heterogenous_value& value);
    static constexpr bool followsPaths = true;
    // Only the ownership of elements and a lenient subscript change how a member is written.
    template <typename Property>
    static constexpr Fn of = &setMember<typename Property::member_type, Property::subscript,
                                        Property::flags & (OwnsElementsProperty | LenientSubscriptProperty)>;
    template <typename Property>
    static constexpr const PropertyTable<Fn>* through =
        passThrough<typename Property::member_type, SetOperation>(accessProbe::OwnWrite<typename Property::member_type>);
};

// The write of the first property (base classes' first) whose name starts the path; a path that
// names no property is logged and changes nothing (false).
bool setByTable(const PropertyTable<SetOperation::Fn>& table, void* object, std::string_view path,
                const heterogenous_value& value);

// The reflection's own write of a reflected class (see getReflected).
template <typename T>
bool setReflected(T& object, std::string_view path, const heterogenous_value& value)
{
    if (path.empty())
        return assignWhole(object, value);
    return setByTable(propertyTable<T, SetOperation>, &object, path, value);
}

// The operations on a member of type M as the tables of its classes hold it (subscripted as its
// type asks, no flags).
#define TARN_ACCESS_OPERATIONS(Spec, M)                                                                      \
    Spec template heterogenous_value getMember<M, subscriptKindOf<M>(), NoPropertyFlags>(const void*,         \
                                                                                         std::string_view);  \
    Spec template bool setMember<M, subscriptKindOf<M>(), NoPropertyFlags>(void*, std::string_view,            \
                                                                          const heterogenous_value&);
#define TARN_EXTERN_ACCESS_OPERATIONS(M) TARN_ACCESS_OPERATIONS(extern, M)
TARN_SHARED_MEMBER_TYPES(TARN_EXTERN_ACCESS_OPERATIONS)
#undef TARN_EXTERN_ACCESS_OPERATIONS

} // namespace detail

template <typename T>
heterogenous_value getProperty(const T& object, std::string_view path)
{
    if constexpr (Reflected<T>) {
        return detail::getReflected(object, path);
    } else {
        if (path.empty())
            return heterogenous_value(object);
        if constexpr (detail::GlmVec<T> && (detail::VecTraits<T>::length == 2 || detail::VecTraits<T>::length == 3)) {
            if (path == "x")
                return heterogenous_value(object.x);
            if (path == "y")
                return heterogenous_value(object.y);
            if constexpr (detail::VecTraits<T>::length == 3) {
                if (path == "z")
                    return heterogenous_value(object.z);
            }
            detail::logNonexistentVectorPath(path);
            return {};
        } else {
            detail::throwLeafRead(path, typeid(object).name());
        }
    }
}

template <typename T>
bool setProperty(T& object, std::string_view path, const heterogenous_value& value)
{
    if constexpr (Reflected<T>) {
        return detail::setReflected(object, path, value);
    } else {
        if (!path.empty())
            detail::throwLeafWrite(typeid(T).name());
        if constexpr (detail::PolyPointer<T>)
            return detail::assignPointer<false>(object, value);
        else
            return detail::assignWhole(object, value);
    }
}

} // namespace tarn
