#pragma once

#include <functional>

#include <QString>

namespace tarn::app {

class BoolPropertyItem;
struct SlicerParameterCategory;

// The switches of the contour rules that the overrides of a row set ("Bridge", "Ironing"): each
// rule's switch is the item of its enable binding, one per rule, in the order they came. The row's
// record owns them.

// Gives the record the switch: it replaces the switch of the same rule (its binding path), which
// is deleted (told first to `replacing`, so that whoever holds it lets it go), else it comes last.
// A null item changes nothing.
void putRuleSwitch(SlicerParameterCategory& record, BoolPropertyItem* item,
                   const std::function<void(const BoolPropertyItem&)>& replacing = {});
// Deletes the switch of the binding path; false when the record has none.
bool deleteRuleSwitch(SlicerParameterCategory& record, const QString& path);
// Deletes every switch of the record.
void deleteRuleSwitches(SlicerParameterCategory& record);

} // namespace tarn::app
