#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "reflection/HeterogenousValue.h"
#include "reflection/OwningPtr.h"
#include "reflection/PathText.h"
#include "reflection/Property.h"
#include "reflection/PropertyAccess.h"
#include "reflection/ReflectionMessages.h"
#include "reflection/ReflectionInstances.h"
#include "reflection/SharedMemberTypes.h"

namespace tarn {

namespace detail {

void logPropertyNotFoundForEqual(std::string_view path, const char* typeName);
[[noreturn]] void throwNoProperties();
[[noreturn]] void throwNoFurtherPropertiesForEqual(std::string_view path);
[[noreturn]] void throwNoSubscripterForEqual(std::string_view path);

template <typename T>
bool equalWhole(const T& current, const heterogenous_value& value)
{
    const T& other = value.ref<T>();
    if constexpr (std::equality_comparable<T>) {
        return current == other;
    } else {
        logNoEqualityOperator(typeid(T).name());
        return false;
    }
}

template <typename V>
bool equalValue(const V& current, std::string_view rest, const heterogenous_value& value)
{
    if constexpr (PolyPointer<V>) {
        // A pointer compares by identity; the object behind it is never entered.
        using Base = typename PointerTraits<V>::base;
        if (!rest.empty())
            throwNoProperties();
        const Base* other = incomingPointer<V>(value);
        return rawPointer(current) == other;
    } else {
        return propertyEqual(current, rest, value);
    }
}

// Compares the property whose name starts the path; address is its member, a M.
template <typename M, SubscriptKind Subscript, unsigned Flags>
bool equalMember(const void* address, std::string_view path, const heterogenous_value& value)
{
    const M& member = *static_cast<const M*>(address);
    const PathComponent component = splitComponent(path);
    if constexpr (OwnSubscripts<M>) {
        if (component.hasSubscript)
            return subscriptedEqual(member, component.subscript, component.rest, value, path);
    }
    if constexpr (Subscript == SubscriptKind::None) {
        if (component.hasSubscript) {
            // A subscript is ignored when nothing follows it.
            if (!component.rest.empty())
                throwNoSubscripterForEqual(path);
        } else if constexpr (!Reflected<M> && !PolyPointer<M>) {
            // Values, vectors among them, have nothing below them.
            if (component.hasDot)
                throwNoFurtherPropertiesForEqual(path);
        }
        if constexpr (PolyPointer<M>)
            return equalValue(member, component.rest, value);
        else
            return propertyEqual(member, component.rest, value);
    } else {
        // A list or map is compared element by element only: named alone it is never equal. A
        // keyed list is also a record whose one property is its "items".
        if (!component.hasSubscript) {
            if (component.hasDot) {
                if constexpr (Reflected<M>)
                    return propertyEqual(member, component.rest, value);
                throwNoFurtherPropertiesForEqual(path);
            }
            return false;
        }
        if constexpr (lenientSubscript<Flags, M>()) {
            if (!hasElement(member, component.subscript, path)) {
                logMissingElement(path);
                return false;
            }
            // An element of such a list named without a "." after its subscript is not compared.
            if (!component.hasDot)
                return false;
        }
        return equalValue(selectElement<false>(member, component.subscript, path), component.rest, value);
    }
}

struct EqualOperation {
    using Fn = bool (*)(const void* member, std::string_view path, const heterogenous_value& value);
    // Only a lenient subscript changes how a member is compared.
    template <typename Property>
    static constexpr Fn of = &equalMember<typename Property::member_type, Property::subscript,
                                          Property::flags & LenientSubscriptProperty>;
};

// The comparison of the first property (base classes' first) whose name starts the path; a path
// that names no property logs a failed check naming the class and gives false.
bool equalByTable(const PropertyTable<EqualOperation::Fn>& table, const void* object, std::string_view path,
                  const heterogenous_value& value, const char* typeName);

// The reflection's own comparison of a reflected class (see getReflected).
template <typename T>
bool equalReflected(const T& object, std::string_view path, const heterogenous_value& value)
{
    if (path.empty())
        return equalWhole(object, value);
    return equalByTable(propertyTable<T, EqualOperation>, &object, path, value, typeid(T).name());
}

#define TARN_EQUAL_OPERATIONS(Spec, M)                                                         \
    Spec template bool equalMember<M, subscriptKindOf<M>(), NoPropertyFlags>(const void*, std::string_view, \
                                                                            const heterogenous_value&);
#define TARN_EXTERN_EQUAL_OPERATIONS(M) TARN_EQUAL_OPERATIONS(extern, M)
TARN_SHARED_MEMBER_TYPES(TARN_EXTERN_EQUAL_OPERATIONS)
#undef TARN_EXTERN_EQUAL_OPERATIONS

} // namespace detail

template <typename T>
bool propertyEqual(const T& object, std::string_view path, const heterogenous_value& value)
{
    if constexpr (Reflected<T>) {
        return detail::equalReflected(object, path, value);
    } else if constexpr (detail::PolyPointer<T>) {
        return detail::equalValue(object, path, value);
    } else {
        // Numbers, texts, enumerations and vectors alike are leaves.
        if (!path.empty())
            detail::throwNoProperties();
        return detail::equalWhole(object, value);
    }
}

} // namespace tarn
