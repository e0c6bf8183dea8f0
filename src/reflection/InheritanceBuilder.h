/*
 * Turns a typed list of classes into the run-time table that reads, writes, copies and creates
 * objects through a pointer to their base. Building runs from the tuple of entries through a
 * recursive expansion that flattens the lists of listed classes, down to one record of function
 * pointers per class. The order of the tuple becomes the walk order, and the first match in that
 * order decides which class's functions an object gets. The table is built on the first call of
 * inheritanceOf and kept in a function-local static.
 */
#pragma once

// Builds inheritance tables. Include only in the source file that defines a base's table (with
// TARN_DEFINE_INHERITANCE): every registered class's reflection is generated there, once.

#include <list>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/Assert.h"
#include "reflection/Inheritance.h"
#include "reflection/PropertyAccess.h"
#include "reflection/PropertyFlatten.h"
#include "reflection/PropertyJson.h"

namespace tarn {

template <typename Base, typename Derived>
InheritanceEntry<Base> makeInheritanceEntry(const char* tag)
{
    static_assert(std::is_base_of_v<Base, Derived>, "a registered class must derive from the list's base");
    static_assert(Reflected<Derived>, "a registered class needs a property list (TARN_PROPERTIES)");
    InheritanceEntry<Base> entry;
    entry.tag = tag;
    // An entry for the base itself accepts every object, so entries placed after it would never be
    // found by object, only by tag.
    entry.matches = [](const Base& object) {
        if constexpr (std::is_same_v<Base, Derived>)
            return true;
        else
            return dynamic_cast<const Derived*>(&object) != nullptr;
    };
    // For a class that is abstract or has no default constructor, create stays null.
    if constexpr (!std::is_abstract_v<Derived> && std::is_default_constructible_v<Derived>)
        entry.create = []() -> Base* { return new Derived(); };
    if constexpr (!std::is_abstract_v<Derived> && std::is_copy_constructible_v<Derived>) {
        entry.copy = [](const Base& object) -> Base* {
            // The match also accepts subclasses: an object of an unregistered class C derived from
            // a registered B finds B's entry, and new B would slice off what C adds. Hence the
            // comparison of exact types.
            TARN_ASSERT(typeid(object) == typeid(Derived),
                        "Copying an object of an unregistered class as its registered base loses its own members");
            return new Derived(dynamic_cast<const Derived&>(object));
        };
    }
    // The reference casts here and below throw std::bad_cast for an object that is not a Derived,
    // so an entry must be used only with objects it matches.
    entry.get = [](const Base& object, std::string_view path) {
        return getProperty(dynamic_cast<const Derived&>(object), path);
    };
    entry.set = [](Base& object, std::string_view path, const heterogenous_value& value) {
        return setProperty(dynamic_cast<Derived&>(object), path, value);
    };
    entry.flatten = [](const Base& object, const std::string& prefix, bool leavesOnly, std::list<std::string>& out) {
        detail::flattenReflected(dynamic_cast<const Derived&>(object), prefix, leavesOnly, out);
    };
    entry.toJson = [](const Base& object) { return createPropertiesJson(dynamic_cast<const Derived&>(object)); };
    entry.fromJson = [](Base& object, const nlohmann::json& json) {
        fillPropertiesFromJson(dynamic_cast<Derived&>(object), json);
    };
    // Only the function's address is stored, so the run-time list is fetched anew on each walk.
    // One such entry also makes the table's find walk every time instead of remembering answers.
    if constexpr (requires { { Derived::nestedInheritance() } -> std::same_as<const InheritanceTable<Base>*>; })
        entry.nested = &Derived::nestedInheritance;
    return entry;
}

namespace detail {

// Declared ahead because the two append templates call each other.
template <typename Base, typename Tuple>
void appendInheritanceEntries(const Tuple& list, std::vector<InheritanceEntry<Base>>& out);

// An entry whose class has a list of its own is preceded by the walk of that list.
template <typename Base, typename Derived>
void appendInheritanceEntry(const TypePropertyImpl<Derived>& type, std::vector<InheritanceEntry<Base>>& out)
{
    // With a list (B, A) for base A and a list (D, E) for B, the table holds D, E, B, A, all as
    // entries of A. The same-type test keeps a base that appears in its own list from expanding
    // that list again without end.
    if constexpr (!std::is_same_v<Base, Derived> && requires { InheritanceList<Derived>::entries; })
        appendInheritanceEntries<Base>(InheritanceList<Derived>::entries, out);
    out.push_back(makeInheritanceEntry<Base, Derived>(type.tag));
}

template <typename Base, typename Tuple>
void appendInheritanceEntries(const Tuple& list, std::vector<InheritanceEntry<Base>>& out)
{
    // The comma fold runs left to right, which keeps the tuple's order.
    std::apply([&](const auto&... type) { (appendInheritanceEntry<Base>(type, out), ...); }, list);
}

} // namespace detail

// The table of Base from a typed list (by default Base's own InheritanceList).
template <typename Base, typename Tuple>
InheritanceTable<Base> buildInheritanceTable(const Tuple& list)
{
    std::vector<InheritanceEntry<Base>> entries;
    detail::appendInheritanceEntries<Base>(list, entries);
    return InheritanceTable<Base>(std::move(entries));
}

template <typename Base>
InheritanceTable<Base> buildInheritanceTable()
{
    // A base without its own InheritanceList specialization fails to compile here, as the primary
    // template has no entries.
    return buildInheritanceTable<Base>(InheritanceList<Base>::entries);
}

} // namespace tarn

// Defines the inheritance table of a base declared with TARN_DECLARE_INHERITANCE from its
// InheritanceList; used once, at global namespace scope, in a source file.
#define TARN_DEFINE_INHERITANCE(...)                                                        \
    namespace tarn {                                                                        \
    template <>                                                                             \
    const InheritanceTable<__VA_ARGS__>& inheritanceOf<__VA_ARGS__>()                       \
    {                                                                                       \
        static const InheritanceTable<__VA_ARGS__> table = buildInheritanceTable<__VA_ARGS__>(); \
        return table;                                                                       \
    }                                                                                       \
    }
