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
        return rawPointer(current) == value.as<Base*>();
    } else {
        return propertyEqual(current, rest, value);
    }
}

template <typename Property, typename M>
bool equalMember(const M& member, std::string_view path, const heterogenous_value& value)
{
    const PathComponent component = splitComponent(path);
    if constexpr (Property::subscript == SubscriptKind::None) {
        if (component.hasSubscript) {
            // A subscript is ignored when nothing follows it.
            if (!component.rest.empty())
                throwNoSubscripterForEqual(path);
            return equalValue(member, {}, value);
        }
        if constexpr (!Reflected<M> && !PolyPointer<M>) {
            // Values, vectors among them, have nothing below them.
            if (component.hasDot)
                throwNoFurtherPropertiesForEqual(path);
        }
        return equalValue(member, component.rest, value);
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
        if constexpr (lenientSubscript<Property, M>()) {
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

template <typename T>
bool equalReflected(const T& object, std::string_view path, const heterogenous_value& value)
{
    if (path.empty())
        return equalWhole(object, value);
    bool found = false;
    bool equal = false;
    for_all_property<T>([&](const auto& property) {
        if (found || !nameMatches(path, property.name))
            return;
        found = true;
        equal = equalMember<std::remove_cvref_t<decltype(property)>>(object.*(property.member), path, value);
    });
    if (!found)
        logPropertyNotFoundForEqual(path, typeid(T).name());
    return equal;
}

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
