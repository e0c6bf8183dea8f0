#pragma once

#include <memory>
#include <vector>

namespace tarn::slicer {
class EventCondition;
class SlicerOverrides;
class SlicerParamsOverride;
} // namespace tarn::slicer

namespace tarn::app {

// The area-rank companions of the overrides a person edits.
//
// The handler applies overrides in the order of their condition scopes, so an override whose
// condition names no area (a strategy, a layer range, a head) ranks below the strategy's own area
// overrides, and every value those set for themselves (a rule's loop count, a fill density, a
// switch) overwrites the person's in their areas. A companion lets the person's value reach those
// areas: it holds when the owner's condition holds and the area is one of those overrides' areas,
// ranks with (or above) them and, coming later, wins; its bindings hand the parameter's base value
// (which then holds the owner's value) on to the area. The companion holds no value of its own, so
// the owner stays the one place where the value is edited.
//
// A companion's condition is an And of the owner's condition (its members, when it is an And
// composite itself), the area condition when there is one, and a ScopedCondition last, which gives
// the rank and marks the override as a companion; each of its bindings reads the base value of
// the very parameter it writes. Companions come right after their owner in the list.
class AreaRankCompanions {
public:
    // Whether the override is a companion (by its form above).
    static bool isCompanion(const slicer::SlicerParamsOverride& override);
    // The owner's condition a companion was made for, as a new object; null for another override.
    static std::unique_ptr<slicer::EventCondition> ownerCondition(const slicer::SlicerParamsOverride& companion);
    // The companions the owner needs in the list as it is now: one per set of areas (and rank) in
    // which an override of a higher scope that may hold together with the owner sets one of the
    // owner's parameters from anything but that parameter's own value. None for an owner whose
    // condition ranks above the machine components (its values are not base values).
    static std::vector<slicer::SlicerParamsOverride> companionsFor(const slicer::SlicerOverrides& list,
                                                                   const slicer::SlicerParamsOverride& owner);
    // Removes every companion made for an owner of that condition; the number removed.
    static int removeCompanions(slicer::SlicerOverrides& list, const slicer::EventCondition& ownerCondition);
    // Replaces the companions of the owner with that uid (found by its condition) with those it
    // needs now, placed right after it. False when the list holds no such override.
    static bool refresh(slicer::SlicerOverrides& list, unsigned ownerUid);
};

} // namespace tarn::app
