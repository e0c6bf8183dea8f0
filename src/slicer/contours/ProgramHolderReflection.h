/*
 * Gives program holders their path access and JSON loading by picking, at compile time, the
 * properties whose type is an operator list. The three path functions share one search, which runs
 * a callback on the selected program; when it reports no program, they go on to the generic
 * reflection. JSON loading walks the properties itself and makes the same type choice for each.
 */
#pragma once

// The definitions of ProgramHolder.h: the generic walks, with program properties handed to the
// rules of operator programs.

#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "reflection/PathText.h"
#include "reflection/PropertyAccess.h"
#include "reflection/PropertyEqual.h"
#include "reflection/PropertyJson.h"
#include "slicer/contours/ContourOperatorList.h"
#include "slicer/contours/ProgramHolder.h"

namespace tarn::slicer {

namespace detail {

template <typename M>
inline constexpr bool isProgram = false;
// Matches the bare list type only, so callers strip const and reference from the member type
// before they ask.
template <typename T>
inline constexpr bool isProgram<ContourOperatorList<T>> = true;

// Calls f(program) when the property that the path's first name selects (the first match in
// property order) is a program; returns whether it did.
template <typename Holder, typename F>
bool onSelectedProgram(Holder& holder, std::string_view path, F&& f)
{
    using Plain = std::remove_const_t<Holder>;
    // Two flags, because finding the property and finding a program differ. For an iterative
    // operator, "usedOperands" sets only the first, so the result is false and the generic walk
    // handles the path; "iterativeOperation" sets both.
    bool taken = false;
    bool program = false;
    for_all_property<Plain>([&](const auto& property) {
        if (taken || !tarn::detail::nameMatches(path, property.name))
            return;
        // Set before the type is tested, so a first match that is no program still ends the
        // search.
        taken = true;
        using M = std::remove_cvref_t<decltype(holder.*(property.member))>;
        // Must be decided at compile time: the callbacks call list functions, which need not
        // compile for other member types.
        if constexpr (isProgram<M>) {
            program = true;
            f(holder.*(property.member));
        }
    });
    return program;
}

} // namespace detail

template <typename Holder>
heterogenous_value programHolderGetProperty(const Holder& holder, std::string_view path)
{
    heterogenous_value result;
    if (detail::onSelectedProgram(holder, path, [&](const auto& program) { result = getOperatorListProperty(program, path); }))
        return result;
    return tarn::detail::getReflected(holder, path);
}

template <typename Holder>
bool programHolderSetProperty(Holder& holder, std::string_view path, const heterogenous_value& value)
{
    // Holds the list function's own result. A false from it is final and does not lead to the
    // generic walk, since the search result alone decides that.
    bool unchanged = false;
    if (detail::onSelectedProgram(holder, path,
                                  [&](auto& program) { unchanged = setOperatorListProperty(program, path, value); }))
        return unchanged;
    return tarn::detail::setReflected(holder, path, value);
}

template <typename Holder>
bool programHolderPropertyEqual(const Holder& holder, std::string_view path, const heterogenous_value& value)
{
    bool equal = false;
    if (detail::onSelectedProgram(holder, path,
                                  [&](const auto& program) { equal = operatorListPropertyEqual(program, path, value); }))
        return equal;
    return tarn::detail::equalReflected(holder, path, value);
}

// The keys in property order; absent keys keep their values; a program is read all or nothing.
template <typename Holder>
void programHolderFromJson(Holder& holder, const nlohmann::json& json)
{
    if (json.is_object()) {
        // The properties drive the loop, so the order of keys in the JSON has no effect and keys
        // that name no property are ignored.
        for_all_property<Holder>([&](const auto& property) {
            const auto it = json.find(std::string(property.name));
            if (it == json.end())
                return;
            auto& member = holder.*(property.member);
            using M = std::remove_cvref_t<decltype(member)>;
            using Property = std::remove_cvref_t<decltype(property)>;
            if constexpr (detail::isProgram<M>)
                readOperatorList(member, *it, property.name);
            else
                tarn::detail::FromJsonOperation::of<Property>(&member, *it);
        });
    }
    // Runs after every property has been read, for classes that have such a method, and also when
    // the JSON was not an object and nothing was read.
    if constexpr (requires { holder.deserialized(); })
        holder.deserialized();
}

} // namespace tarn::slicer
