#pragma once

#include <cstdint>
#include <set>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/DynamicArray.h"
#include "core/LinkedList.h"
#include "slicer/overrides/SlicerParamsOverride.h"

namespace tarn::slicer {

// The ordered overrides of one owner (the parameters handler of a strategy, a machine component).
// The order is the order of application: the handler keeps the list sorted by scope, so that
// finer scopes win. The list owns its overrides; copies are deep and keep the uids.
//
// An override belongs to a strategy when an ObjectEventCondition of its condition tree compares
// the strategy Exactly with that strategy's index.
class SlicerOverrides : public SubscriptedList<SlicerParamsOverride> {
public:
    using SubscriptedList<SlicerParamsOverride>::SubscriptedList;
    SlicerOverrides() = default;
    SlicerOverrides(const SlicerOverrides&) = default;
    SlicerOverrides(SlicerOverrides&&) noexcept = default;
    SlicerOverrides& operator=(const SlicerOverrides&) = default;
    SlicerOverrides& operator=(SlicerOverrides&&) noexcept = default;
    ~SlicerOverrides() override = default;

    // Whether a's scope is smaller than b's (an override without a usable condition counts as
    // above every scope).
    static bool compareScopePriority(const SlicerParamsOverride& a, const SlicerParamsOverride& b);
    // Stable sort by scope, ascending.
    void sortByScope();

    // Whether the override belongs to the named strategy; to any strategy.
    static bool belongsToStrategy(const SlicerParamsOverride& entry, const std::string& name);
    static bool belongsToAnyStrategy(const SlicerParamsOverride& entry);
    // Removes the overrides that belong to the named strategy.
    void eraseStrategy(const std::string& name);
    // Removes the overrides that belong to no strategy (also those without a condition).
    void eraseNonStrategy();
    // Appends, for every override whose condition (or a direct child of its composite condition)
    // names strategy from, a copy with a new uid whose object conditions (the direct ones) name
    // strategy to. The list is not sorted afterwards.
    void duplicateStrategy(const std::string& from, const std::string& to);
    // Renames the strategy in the process-wide table and refreshes the names that the overrides'
    // strategy conditions hold.
    void renameStrategy(const std::string& from, const std::string& to);
    // The names of the strategies the overrides belong to, each once, in byte order.
    std::set<std::string> strategies() const;
    // The overrides of the named strategy (an override once per condition naming it). The pointers
    // stay valid while the list is not changed; the result owns nothing.
    DynamicArray<SlicerParamsOverride*> overridesByStrategy(const std::string& name);

    // The first override with the uid, or end().
    iterator find_id(std::uint32_t uid);
    const_iterator find_id(std::uint32_t uid) const;
    // Removes the first override with the uid and gives the position after it; end() when no
    // override has it.
    iterator remove_id(std::uint32_t uid);

    // The stored form: an array of the overrides' stored forms. Reading empties the list and reads
    // the elements in order; an override without a condition, or whose condition gives no scope,
    // is rejected with an error naming it and the others still load. A JSON error in an element
    // ends the read and leaves the overrides read before it.
    friend nlohmann::json createPropertiesJson(const SlicerOverrides& overrides);
    friend void fillPropertiesFromJson(SlicerOverrides& overrides, const nlohmann::json& json);
};

} // namespace tarn::slicer
