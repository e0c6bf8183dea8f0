#include "reflection/PropertyAccess.h"

#include "reflection/PropertyTableWalk.h"

namespace tarn::detail {

heterogenous_value getByTable(const PropertyTable<GetOperation::Fn>& table, const void* object, std::string_view path)
{
    // The walk only reads the object.
    const auto found = findProperty(table, const_cast<void*>(object), path);
    if (found.operation == nullptr)
        return {};
    return found.operation(found.member, path);
}

bool setByTable(const PropertyTable<SetOperation::Fn>& table, void* object, std::string_view path,
                const heterogenous_value& value)
{
    const auto found = findProperty(table, object, path);
    if (found.operation == nullptr) {
        logPropertyNotFound(path);
        return false;
    }
    return found.operation(found.member, path, value);
}

} // namespace tarn::detail
