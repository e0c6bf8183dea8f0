/*
 * Lists an object's paths by running each table entry's flatten operation, which comes back here
 * for nested reflected members.
 */
#include "reflection/PropertyFlatten.h"

#include "reflection/PropertyTableWalk.h"

namespace tarn::detail {

void flattenByTable(const PropertyTable<FlattenOperation::Fn>& table, const void* object, const std::string& prefix,
                    bool leavesOnly, std::list<std::string>& out)
{
    // The walk only reads the object.
    forEachProperty(table, const_cast<void*>(object), [&](std::string_view name, FlattenOperation::Fn flatten, void* member) {
        // Each call appends to the same list, so paths keep the walk order.
        flatten(member, joinPath(prefix, name), leavesOnly, out);
    });
}

} // namespace tarn::detail
