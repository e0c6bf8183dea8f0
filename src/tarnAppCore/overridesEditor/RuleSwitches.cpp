/*
 * Keeps the enable items of a row's record to one per binding path and deletes those that leave
 * the list. Lookup is by item name; a replacement takes over its predecessor's position, so the
 * order is that of first arrival.
 */
#include "tarnAppCore/overridesEditor/RuleSwitches.h"

#include <algorithm>

#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/strategies/SlicerParameterCategory.h"

namespace tarn::app {

namespace {

auto switchOf(SlicerParameterCategory& record, const QString& path)
{
    return std::find_if(record.enableItems.begin(), record.enableItems.end(),
                        [&path](const BoolPropertyItem* item) { return item->name() == path; });
}

} // namespace

void putRuleSwitch(SlicerParameterCategory& record, BoolPropertyItem* item,
                   const std::function<void(const BoolPropertyItem&)>& replacing)
{
    if (item == nullptr)
        return;
    const auto same = switchOf(record, item->name());
    if (same == record.enableItems.end()) {
        record.enableItems.push_back(item);
        return;
    }
    // Putting the same item again must not delete it, or the record would hold a dangling pointer.
    if (*same != item) {
        if (replacing)
            replacing(**same);
        delete *same;
    }
    *same = item;
}

bool deleteRuleSwitch(SlicerParameterCategory& record, const QString& path)
{
    const auto found = switchOf(record, path);
    if (found == record.enableItems.end())
        return false;
    // erase() only drops the pointer, so the item itself is deleted first.
    delete *found;
    record.enableItems.erase(found);
    return true;
}

void deleteRuleSwitches(SlicerParameterCategory& record)
{
    for (BoolPropertyItem* item : record.enableItems)
        delete item;
    record.enableItems.clear();
}

} // namespace tarn::app
