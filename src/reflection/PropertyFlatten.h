#pragma once

#include <list>
#include <string>

#include "reflection/Inheritance.h"
#include "reflection/OwningPtr.h"
#include "reflection/PathText.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "reflection/SharedMemberTypes.h"

namespace tarn {

namespace detail {

template <typename V>
void flattenInto(const V& value, const std::string& prefix, bool leavesOnly, std::list<std::string>& out);
template <typename T>
void flattenReflected(const T& object, const std::string& prefix, bool leavesOnly, std::list<std::string>& out);

// The paths of a pointer member or element: nothing when the pointer does not resolve (logged);
// otherwise the holder's own path (unless only leaves are asked for and the object has paths of
// its own) followed by the object's paths.
template <typename P>
void flattenPointer(const P& pointer, const std::string& path, bool leavesOnly, bool listSelf,
                    std::list<std::string>& out)
{
    using Base = typename PointerTraits<P>::base;
    const Base* object = rawPointer(pointer);
    on_inherited<Base>(object, [&](const InheritanceEntry<Base>& entry, const Base& resolved) {
        std::list<std::string> inner;
        entry.flatten(resolved, path, leavesOnly, inner);
        if (listSelf && (alwaysFlattenHolderPath<Base> || !leavesOnly || inner.empty()))
            out.push_back(path);
        out.splice(out.end(), inner);
    });
}

// One element of a list or map, named by path.
template <typename E>
void flattenElement(const E& element, const std::string& path, bool leavesOnly, std::list<std::string>& out)
{
    if constexpr (PolyPointer<E>) {
        flattenPointer(element, path, leavesOnly, !leavesOnly, out);
    } else {
        if (!leavesOnly)
            out.push_back(path);
        flattenInto(element, path, leavesOnly, out);
    }
}

inline std::string subscripted(const std::string& prefix, std::string_view subscript)
{
    std::string path;
    path.reserve(prefix.size() + subscript.size() + 2);
    path.append(prefix).append(1, '[').append(subscript).append(1, ']');
    return path;
}

// Appends the paths of one property, named by path; address is its member, a M.
template <typename M, SubscriptKind Subscript>
void flattenMember(const void* address, std::string path, bool leavesOnly, std::list<std::string>& out)
{
    const M& member = *static_cast<const M*>(address);
    if constexpr (Subscript == SubscriptKind::None && (IndexList<M> || KeyedListLike<M> || MapTraits<M>::isMap)) {
        // A list declared without subscript is one value: its elements have no paths of their
        // own, except through the "items" of a keyed list.
        std::list<std::string> inner;
        if constexpr (Reflected<M>)
            flattenReflected(member, path, leavesOnly, inner);
        if (!leavesOnly || inner.empty())
            out.push_back(std::move(path));
        out.splice(out.end(), inner);
    } else if constexpr (IndexList<M> || IntMap<M>) {
        // Lists by position are named only through their elements.
        flattenInto(member, path, leavesOnly, out);
    } else if constexpr (PolyPointer<M>) {
        flattenPointer(member, path, leavesOnly, true, out);
    } else {
        std::list<std::string> inner;
        flattenInto(member, path, leavesOnly, inner);
        if (!leavesOnly || inner.empty())
            out.push_back(std::move(path));
        out.splice(out.end(), inner);
    }
}

struct FlattenOperation {
    using Fn = void (*)(const void* member, std::string path, bool leavesOnly, std::list<std::string>& out);
    template <typename Property>
    static constexpr Fn of = &flattenMember<typename Property::member_type, Property::subscript>;
};

// Appends the paths of every property in walk order, each named by prefix joined with its name.
void flattenByTable(const PropertyTable<FlattenOperation::Fn>& table, const void* object, const std::string& prefix,
                    bool leavesOnly, std::list<std::string>& out);

template <typename T>
void flattenReflected(const T& object, const std::string& prefix, bool leavesOnly, std::list<std::string>& out)
{
    flattenByTable(propertyTable<T, FlattenOperation>, &object, prefix, leavesOnly, out);
}

template <typename V>
void flattenInto(const V& value, const std::string& prefix, bool leavesOnly, std::list<std::string>& out)
{
    if constexpr (requires { flattenOwnProperties(value, prefix, leavesOnly); }) {
        // A class that lists its paths itself (found by argument-dependent lookup).
        out.splice(out.end(), flattenOwnProperties(value, prefix, leavesOnly));
    } else if constexpr (KeyedListLike<V>) {
        const typename V::key_selector selector{};
        for (const auto& element : value.items)
            flattenElement(element, subscripted(prefix, selector(element)), leavesOnly, out);
        // A keyed list may name further paths of its own, after its elements.
        if constexpr (requires { value.cachedPropertyNames(); }) {
            for (const auto& name : value.cachedPropertyNames())
                out.push_back(joinPath(prefix, name));
        }
    } else if constexpr (IndexList<V>) {
        std::size_t index = 0;
        for (const auto& element : value)
            flattenElement(element, subscripted(prefix, std::to_string(index++)), leavesOnly, out);
    } else if constexpr (StringMap<V>) {
        for (const auto& [key, element] : value)
            flattenElement(element, subscripted(prefix, key), leavesOnly, out);
    } else if constexpr (IntMap<V>) {
        for (const auto& [key, element] : value)
            flattenElement(element, subscripted(prefix, std::to_string(key)), leavesOnly, out);
    } else if constexpr (Reflected<V>) {
        flattenReflected(value, prefix, leavesOnly, out);
    } else if constexpr (GlmVec<V>) {
        if constexpr (VecTraits<V>::length == 2 || VecTraits<V>::length == 3) {
            out.push_back(joinPath(prefix, "x"));
            out.push_back(joinPath(prefix, "y"));
            if constexpr (VecTraits<V>::length == 3)
                out.push_back(joinPath(prefix, "z"));
        }
    } else if constexpr (PolyPointer<V>) {
        flattenPointer(value, prefix, leavesOnly, false, out);
    }
    // Everything else is a leaf: no paths inside.
}

#define TARN_FLATTEN_OPERATIONS(Spec, M) \
    Spec template void flattenMember<M, subscriptKindOf<M>()>(const void*, std::string, bool, std::list<std::string>&);
#define TARN_EXTERN_FLATTEN_OPERATIONS(M) TARN_FLATTEN_OPERATIONS(extern, M)
TARN_SHARED_MEMBER_TYPES(TARN_EXTERN_FLATTEN_OPERATIONS)
#undef TARN_EXTERN_FLATTEN_OPERATIONS

} // namespace detail

template <typename T>
std::list<std::string> flattenProperties(const T& object, std::string prefix, bool leavesOnly)
{
    std::list<std::string> out;
    detail::flattenInto(object, prefix, leavesOnly, out);
    return out;
}

} // namespace tarn
