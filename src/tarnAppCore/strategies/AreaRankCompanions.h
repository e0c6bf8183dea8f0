#pragma once

#include <map>
#include <string>
#include <vector>

#include "tarnAppCore/strategies/SlicerConfigurator.h"

#include "slicer/overrides/SlicerEventConditions.h"

namespace tarn::slicer {
class SlicerOverrides;
class SlicerParamsOverride;
} // namespace tarn::slicer

namespace tarn::app {

// The area-rank companions of a person's overrides, made for each slice job and never stored.
//
// The handler applies overrides in the order of their condition scopes, so an override whose
// condition names no area (a strategy with layers, say) ranks below the strategy's own area
// overrides, and every value those set for themselves (a rule's loop count, the infill's density)
// would overwrite the person's in their areas. A companion lets the value reach the area it means:
// it holds when its owner's condition holds and the area is the one meant, ranks with (or above)
// the overrides that set the value there and, coming later, wins.
//
// What a value set without an area means (meantAreas):
// - a contour rule's value ("contourCreationRules.Loop.loopCount") is its rule's, in the rule's
//   area; it stays in the base parameters too, which only that rule reads;
// - a fill value ("areaGenerationParams.fill.density") is the sparse infill's; it moves out of the
//   base into the companion, so that the areas that scale the base density (the loops) and those
//   with a density of their own (walls, skins, bridges) print as the strategy has them;
// - any other value is the strategy's base value: every area that follows the base follows it, an
//   area that sets its own keeps it.
//
// Between two of the person's overrides that set the same value in the same place, the one lower
// in the list (the panel's lower row) prints: a companion is placed right after its owner and is
// lifted above the person's overrides that come before the owner, never above those after it.
// An override whose condition names an object or a role ranks above the machine components and has
// no companion: a companion of an override above it that takes an area's rank prints over it
// there (printsOver tells which one prints).
//
// A companion's condition is an And of the owner's condition (its members, when it is an And
// composite itself), the area condition and a ScopedCondition last, which gives the rank. Its
// bindings are the owner's own (a moved fill value) or read the base value of the parameter they
// write (which then holds the owner's value). Earlier versions stored companions of that second
// form beside their owners; they are recognised and dropped (isStoredCompanion), since every job
// derives them anew.
class AreaRankCompanions {
public:
    AreaRankCompanions() = delete;

    // The areas a value of the path means when its override names no area (see above); empty for a
    // base value.
    static std::vector<std::string> meantAreas(const std::string& path);
    // Whether a meant value moves out of the base parameters into its companions.
    static bool movesOutOfBase(const std::string& path);

    // Whether the override is a companion as earlier versions stored them (by the form above).
    static bool isStoredCompanion(const slicer::SlicerParamsOverride& override);
    // Removes every stored companion of the list; the number removed.
    static int eraseStoredCompanions(slicer::SlicerOverrides& list);

    // The companions one of the person's overrides needs in the list as it is, one per set of areas
    // and rank, and (when given) the paths whose bindings move out of the owner into them. None for
    // an owner whose condition ranks above the machine components (its values are not base values).
    static std::vector<slicer::SlicerParamsOverride> companionsFor(const slicer::SlicerOverrides& list,
                                                                   const slicer::SlicerParamsOverride& owner,
                                                                   const StrategySnapshot& strategies,
                                                                   std::vector<std::string>* moved = nullptr);
    // Rewrites a strategy's overrides for a slice job: the stored companions go; every one of the
    // person's overrides (stored, see SlicerConfigurator::isStoredOverride, and not protected as
    // the factory's are) gets its companions right after it, and loses the bindings that moved
    // into them.
    static void prepareForJob(slicer::SlicerOverrides& list, const StrategySnapshot& strategies);

    // Where a value set without an area leaves the strategy's own: for each parameter (not a rule's,
    // whose paths name their area), the areas in which the strategy's own overrides that may hold
    // together with the owner set it from a value of their own, less the area the value means. A
    // person who wants another value there sets it in an override of the owner's condition and that
    // area (see withArea).
    static std::map<std::string, std::vector<std::string>> ownValueAreas(const slicer::SlicerOverrides& list,
                                                                         const slicer::SlicerParamsOverride& owner,
                                                                         const StrategySnapshot& strategies);
    // The owner's condition with the area added: its members, then the area condition.
    static slicer::CompositeEventCondition withArea(const slicer::SlicerParamsOverride& owner, const std::string& area);

    // Whether the value of the path that one of the person's overrides sets prints over the one
    // another of them sets (both of the list, which the job takes with the strategies): their
    // conditions may hold together, the areas the value acts in meet, and in every area where both
    // write it the first one's write (itself or a companion) comes last in the job, which applies
    // by scope, then by place in the list. Mostly the lower in the list prints; but an upper
    // override whose companion takes an area's rank above a lower one that names an object or a
    // role (which gets no companion) prints over it.
    static bool printsOver(const slicer::SlicerOverrides& list, const slicer::SlicerParamsOverride& over,
                           const slicer::SlicerParamsOverride& under, const std::string& path,
                           const StrategySnapshot& strategies);
};

} // namespace tarn::app
