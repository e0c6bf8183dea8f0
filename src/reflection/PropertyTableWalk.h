#pragma once

#include <cstddef>
#include <string_view>

#include "reflection/PathText.h"
#include "reflection/Property.h"

// The walks over a class's property tables, shared by the operations' source files.
namespace tarn::detail {

template <typename Fn>
struct FoundProperty {
    Fn operation = nullptr;
    void* member = nullptr;
};

// The first property in walk order (the base classes' first, the root base first) whose name
// starts the path, with its member inside the object; no operation when no property has the name.
template <typename Fn>
FoundProperty<Fn> findProperty(const PropertyTable<Fn>& table, void* object, std::string_view path)
{
    if (table.base != nullptr) {
        if (FoundProperty<Fn> found = findProperty(*table.base, table.toBase(object), path); found.operation != nullptr)
            return found;
    }
    for (std::size_t i = 0; i < table.size; ++i) {
        if (nameMatches(path, table.members[i].name))
            return {table.operations[i], table.members[i].address(object)};
    }
    return {};
}

// Calls f(name, operation, member) for every property in walk order.
template <typename Fn, typename F>
void forEachProperty(const PropertyTable<Fn>& table, void* object, F&& f)
{
    if (table.base != nullptr)
        forEachProperty(*table.base, table.toBase(object), f);
    for (std::size_t i = 0; i < table.size; ++i)
        f(table.members[i].name, table.operations[i], table.members[i].address(object));
}

} // namespace tarn::detail
