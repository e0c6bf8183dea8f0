/*
 * Finds the property whose name starts a path by walking the class's table, then leaves the
 * comparison to that entry's operation.
 */
#include "reflection/PropertyEqual.h"

#include "reflection/PropertyTableWalk.h"

namespace tarn::detail {

bool equalByTable(const PropertyTable<EqualOperation::Fn>& table, const void* object, std::string_view path,
                  const heterogenous_value& value, const char* typeName)
{
    // The walk only reads the object.
    const auto found = findProperty(table, const_cast<void*>(object), path);
    if (found.operation == nullptr) {
        logPropertyNotFoundForEqual(path, typeName);
        return false;
    }
    // The path is passed with its name still on, because equalMember splits it again itself.
    return found.operation(found.member, path, value);
}

} // namespace tarn::detail
