#include "tarnAppCore/strategies/AreaRankCompanions.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>

#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/bindings/TarnValueHelpers.h"

namespace tarn::app {

namespace {

using slicer::AddresserId;
using slicer::AreaEventCondition;
using slicer::CompositeEventCondition;
using slicer::ConditionScope;
using slicer::EventCondition;
using slicer::ObjectEventCondition;
using slicer::ScopedCondition;
using slicer::SlicerOverrides;
using slicer::SlicerParamsOverride;
using ParametersValue = tarnValueHelpers::ParametersValue;

const std::string baseObjectType = "BaseParameters";
const std::string actualObjectType = "ActualParameters";

std::string targetPathOf(const TarnBinding& binding)
{
    return binding.target() != nullptr ? binding.target()->path() : std::string();
}

// The members of an And tree, each non-And condition (an Or composite too) as one member.
void andMembers(const EventCondition* condition, std::vector<const EventCondition*>& members)
{
    if (condition == nullptr)
        return;
    const auto* composite = dynamic_cast<const CompositeEventCondition*>(condition);
    if (composite != nullptr && composite->logicalOperator() == CompositeEventCondition::And) {
        for (const auto& child : composite->container())
            andMembers(child.get(), members);
        return;
    }
    members.push_back(condition);
}

std::vector<const EventCondition*> andMembers(const EventCondition* condition)
{
    std::vector<const EventCondition*> members;
    andMembers(condition, members);
    return members;
}

bool bothExactlyAndDifferent(AddresserId::Op a, AddresserId::Op b, int x, int y)
{
    return a == AddresserId::Exactly && b == AddresserId::Exactly && x != y;
}

// False only when two members exclude each other: other strategies, objects, roles, heads or
// printing modes, or layer ranges that do not meet.
bool mayHoldTogether(const std::vector<const EventCondition*>& a, const std::vector<const EventCondition*>& b)
{
    for (const EventCondition* x : a) {
        for (const EventCondition* y : b) {
            const auto* ox = dynamic_cast<const ObjectEventCondition*>(x);
            const auto* oy = dynamic_cast<const ObjectEventCondition*>(y);
            if (ox != nullptr && oy != nullptr
                && (bothExactlyAndDifferent(ox->id.strategyOp, oy->id.strategyOp, ox->id.id.strategy(),
                                            oy->id.id.strategy())
                    || bothExactlyAndDifferent(ox->id.indexOp, oy->id.indexOp, ox->id.id.objectIndex(),
                                               oy->id.id.objectIndex())
                    || bothExactlyAndDifferent(ox->id.roleOp, oy->id.roleOp, ox->id.id.objectRole(),
                                               oy->id.id.objectRole())))
                return false;
            const auto* hx = dynamic_cast<const slicer::HeadCondition*>(x);
            const auto* hy = dynamic_cast<const slicer::HeadCondition*>(y);
            if (hx != nullptr && hy != nullptr && hx->head != hy->head)
                return false;
            const auto* mx = dynamic_cast<const slicer::PrintingModeEventCondition*>(x);
            const auto* my = dynamic_cast<const slicer::PrintingModeEventCondition*>(y);
            if (mx != nullptr && my != nullptr && mx->printingMode != my->printingMode)
                return false;
            const auto* rx = dynamic_cast<const slicer::LayerEventRangeCondition<float>*>(x);
            const auto* ry = dynamic_cast<const slicer::LayerEventRangeCondition<float>*>(y);
            if (rx != nullptr && ry != nullptr && (rx->range.top < ry->range.bottom || ry->range.top < rx->range.bottom))
                return false;
            const auto* ix = dynamic_cast<const slicer::LayerIndexRangeEventCondition*>(x);
            const auto* iy = dynamic_cast<const slicer::LayerIndexRangeEventCondition*>(y);
            if (ix != nullptr && iy != nullptr
                && (ix->maxLayerIndex < iy->minLayerIndex || iy->maxLayerIndex < ix->minLayerIndex))
                return false;
        }
    }
    return true;
}

// Whether the binding gives the parameter it writes a value made from that parameter itself (a
// scaled base value, the actual value): the owner's base value then reaches the area anyway.
bool readsOwnValue(const TarnBinding& binding, const std::string& path)
{
    const auto* source = dynamic_cast<const ParametersValue*>(binding.source());
    return source != nullptr && source->path() == path
           && (source->objectType() == baseObjectType || source->objectType() == actualObjectType);
}

// A companion's binding: the base value of the parameter, written into the parameter.
bool handsOnBaseValue(const TarnBinding& binding)
{
    const TarnValueBase* source = binding.source();
    if (source == nullptr || typeid(*source) != typeid(ParametersValue))
        return false;
    const auto& value = static_cast<const ParametersValue&>(*source);
    return value.objectType() == baseObjectType && !value.path().empty() && value.path() == targetPathOf(binding);
}

// The area types an override's condition names, and whether it names any (an area condition
// without types never holds: never).
struct NamedAreas {
    std::vector<std::string> areas;
    bool named = false;
    bool never = false;
};

NamedAreas namedAreas(const std::vector<const EventCondition*>& members)
{
    NamedAreas result;
    for (const EventCondition* member : members) {
        if (const auto* area = dynamic_cast<const AreaEventCondition*>(member)) {
            result.named = true;
            result.never = result.never || area->areaTypes.empty();
            result.areas.insert(result.areas.end(), area->areaTypes.begin(), area->areaTypes.end());
        }
    }
    return result;
}

std::vector<std::string> sortedUnique(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> intersection(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    std::vector<std::string> result;
    for (const std::string& name : a)
        if (std::find(b.begin(), b.end(), name) != b.end())
            result.push_back(name);
    return result;
}

// Where a parameter of the owner is overwritten: the area types (none: in every area) and the
// highest scope that does it.
struct Shadow {
    std::vector<std::string> areas;
    bool everyArea = false;
    int rank = -1;
};

struct GroupKey {
    std::vector<std::string> areas; // empty: every area
    int rank = 0;
    bool operator<(const GroupKey& other) const
    {
        return std::tie(rank, areas) < std::tie(other.rank, other.areas);
    }
};

// Each path with the binding the companion takes: the owner's own for a value that moves, one
// reading the base value (which holds the owner's) for the others.
SlicerParamsOverride makeCompanion(const SlicerParamsOverride& owner, const GroupKey& key,
                                   const std::vector<std::string>& paths)
{
    CompositeEventCondition condition;
    for (const EventCondition* member : andMembers(owner.condition()))
        condition.add(*member);
    if (!key.areas.empty()) {
        AreaEventCondition areas;
        for (const std::string& area : key.areas)
            areas.areaTypes.push_back(area);
        condition.add(areas);
    }
    condition.add(ScopedCondition(static_cast<ConditionScope>(key.rank)));
    DynamicArray<TarnBinding> bindings;
    for (const std::string& path : paths) {
        const auto own = std::find_if(owner.bindings().items.begin(), owner.bindings().items.end(),
                                      [&](const TarnBinding& binding) { return targetPathOf(binding) == path; });
        if (AreaRankCompanions::movesOutOfBase(path) && own != owner.bindings().items.end())
            bindings.push_back(*own);
        else
            bindings.push_back(tarnValueHelpers::createTargeted(path, ParametersValue(nullptr, path, baseObjectType)));
    }
    return SlicerParamsOverride(condition, bindings);
}

// The areas a binding of the path in an override of those members acts in; empty with every set
// false when it acts in every area.
struct ActingAreas {
    std::vector<std::string> areas;
    bool everyArea = false;
};

ActingAreas actingAreas(const std::vector<const EventCondition*>& members, const std::string& path)
{
    const NamedAreas named = namedAreas(members);
    if (named.never)
        return {};
    if (named.named)
        return {sortedUnique(named.areas), false};
    std::vector<std::string> meant = AreaRankCompanions::meantAreas(path);
    if (!meant.empty())
        return {meant, false};
    return {{}, true};
}

// One of the person's overrides: stored, and not one the factory made (those are protected; the
// named factory strategies' own area overrides among them are the strategy's values).
bool isPersonsOverride(const SlicerParamsOverride& override, const StrategySnapshot& strategies)
{
    return !override.isProtected() && SlicerConfigurator::isStoredOverride(override, strategies);
}

bool hasBinding(const SlicerParamsOverride& override, const std::string& path)
{
    return std::any_of(override.bindings().items.begin(), override.bindings().items.end(),
                       [&](const TarnBinding& binding) { return targetPathOf(binding) == path; });
}

// When the job applies an override or a companion: by its scope, then by its place in the list
// (an owner's companions right after it, in their order).
struct WriteOrder {
    int scope = 0;
    std::size_t place = 0;
    std::size_t companion = 0; // 0: the owner itself
    bool operator<(const WriteOrder& other) const
    {
        return std::tie(scope, place, companion) < std::tie(other.scope, other.place, other.companion);
    }
};

// One write of a path's value in a slice job, and the areas it acts in.
struct Writer {
    WriteOrder order;
    ActingAreas acting;
};

// The last of the writes that acts in the area (the empty name: an area that none of them names).
std::optional<WriteOrder> lastWrite(const std::vector<Writer>& writers, const std::string& area)
{
    std::optional<WriteOrder> last;
    for (const Writer& writer : writers) {
        const bool acts = writer.acting.everyArea
                          || (!area.empty()
                              && std::find(writer.acting.areas.begin(), writer.acting.areas.end(), area)
                                     != writer.acting.areas.end());
        if (acts && (!last || *last < writer.order))
            last = writer.order;
    }
    return last;
}

} // namespace

std::vector<std::string> AreaRankCompanions::meantAreas(const std::string& path)
{
    static const std::string rules = "contourCreationRules.";
    static const std::string fill = "areaGenerationParams.fill.";
    if (path.rfind(rules, 0) == 0) {
        const std::size_t end = path.find('.', rules.size());
        if (end != std::string::npos && end > rules.size())
            return {path.substr(rules.size(), end - rules.size())};
        return {};
    }
    if (path.rfind(fill, 0) == 0)
        return {"Infill"};
    return {};
}

bool AreaRankCompanions::movesOutOfBase(const std::string& path)
{
    // A rule's value in the base serves only its rule; a fill value there is scaled by the areas
    // that follow the base density.
    return !meantAreas(path).empty() && path.rfind("contourCreationRules.", 0) != 0;
}

bool AreaRankCompanions::isStoredCompanion(const SlicerParamsOverride& override)
{
    if (override.isProtected() || override.bindings().items.empty())
        return false;
    const auto* composite = dynamic_cast<const CompositeEventCondition*>(override.condition());
    if (composite == nullptr || composite->logicalOperator() != CompositeEventCondition::And
        || composite->container().size() < 2
        || dynamic_cast<const ScopedCondition*>(composite->container().back().get()) == nullptr)
        return false;
    return std::all_of(override.bindings().items.begin(), override.bindings().items.end(), handsOnBaseValue);
}

int AreaRankCompanions::eraseStoredCompanions(SlicerOverrides& list)
{
    const std::size_t before = list.size();
    list.container().remove_if([](const SlicerParamsOverride& each) { return isStoredCompanion(each); });
    return static_cast<int>(before - list.size());
}

std::vector<SlicerParamsOverride> AreaRankCompanions::companionsFor(const SlicerOverrides& list,
                                                                    const SlicerParamsOverride& owner,
                                                                    const StrategySnapshot& strategies,
                                                                    std::vector<std::string>* moved)
{
    const int ownerScope = slicer::safeScope(owner.condition());
    if (ownerScope > static_cast<int>(ConditionScope::MachineComponents))
        return {};
    const std::vector<const EventCondition*> ownerMembers = andMembers(owner.condition());
    std::map<std::string, Shadow> shadows;
    std::vector<std::string> order; // the owner's parameters in its order
    for (const TarnBinding& binding : owner.bindings().items) {
        const std::string path = targetPathOf(binding);
        // A processor list is the area's own tool set, not a value to hand on.
        if (path.empty() || path.find("areaGenerationParams.processors") != std::string::npos)
            continue;
        if (std::find(order.begin(), order.end(), path) == order.end())
            order.push_back(path);
    }
    bool aboveOwner = true;
    for (const SlicerParamsOverride& other : list) {
        if (&other == &owner) {
            aboveOwner = false;
            continue;
        }
        if (isStoredCompanion(other))
            continue;
        const int scope = slicer::safeScope(other.condition());
        if (scope <= ownerScope || scope >= slicer::unusableScope)
            continue;
        // The person's overrides after the owner print over it where they meet: nothing is lifted
        // above them.
        const bool person = isPersonsOverride(other, strategies);
        if (person && !aboveOwner)
            continue;
        const std::vector<const EventCondition*> members = andMembers(other.condition());
        if (!mayHoldTogether(ownerMembers, members))
            continue;
        const NamedAreas named = namedAreas(members);
        if (named.never)
            continue;
        for (const TarnBinding& binding : other.bindings().items) {
            const std::string path = targetPathOf(binding);
            if (std::find(order.begin(), order.end(), path) == order.end() || readsOwnValue(binding, path))
                continue;
            const std::vector<std::string> meant = meantAreas(path);
            if (meant.empty()) {
                // A base value: the strategy's own per-area values stay; only where a person's
                // override above sets it does this lower one print instead.
                if (!person)
                    continue;
                Shadow& shadow = shadows[path];
                shadow.rank = std::max(shadow.rank, scope);
                if (named.named)
                    shadow.areas.insert(shadow.areas.end(), named.areas.begin(), named.areas.end());
                else
                    shadow.everyArea = true;
                continue;
            }
            const std::vector<std::string> reached = named.named ? intersection(named.areas, meant) : meant;
            if (reached.empty())
                continue;
            Shadow& shadow = shadows[path];
            shadow.rank = std::max(shadow.rank, scope);
            shadow.areas.insert(shadow.areas.end(), reached.begin(), reached.end());
        }
    }
    std::map<GroupKey, std::vector<std::string>> groups;
    for (const std::string& path : order) {
        const auto found = shadows.find(path);
        if (found == shadows.end())
            continue;
        GroupKey key;
        key.rank = std::max(found->second.rank, static_cast<int>(ConditionScope::Area));
        if (!found->second.everyArea)
            key.areas = sortedUnique(found->second.areas);
        groups[key].push_back(path);
        if (moved != nullptr && movesOutOfBase(path))
            moved->push_back(path);
    }
    std::vector<SlicerParamsOverride> companions;
    for (const auto& [key, paths] : groups)
        companions.push_back(makeCompanion(owner, key, paths));
    return companions;
}

void AreaRankCompanions::prepareForJob(SlicerOverrides& list, const StrategySnapshot& strategies)
{
    eraseStoredCompanions(list);
    // Every owner's companions from the list as the person made it, then placed.
    struct Placement {
        std::list<SlicerParamsOverride>::iterator owner;
        std::vector<SlicerParamsOverride> companions;
        std::vector<std::string> moved;
    };
    std::vector<Placement> placements;
    for (auto it = list.container().begin(); it != list.container().end(); ++it) {
        if (!isPersonsOverride(*it, strategies))
            continue;
        Placement placement{it, {}, {}};
        placement.companions = companionsFor(list, *it, strategies, &placement.moved);
        if (!placement.companions.empty())
            placements.push_back(std::move(placement));
    }
    for (Placement& placement : placements) {
        for (const std::string& path : placement.moved)
            placement.owner->erase(path);
        list.container().insert(std::next(placement.owner), std::make_move_iterator(placement.companions.begin()),
                                std::make_move_iterator(placement.companions.end()));
    }
}

std::map<std::string, std::vector<std::string>> AreaRankCompanions::ownValueAreas(const SlicerOverrides& list,
                                                                                   const SlicerParamsOverride& owner,
                                                                                   const StrategySnapshot& strategies)
{
    std::map<std::string, std::vector<std::string>> result;
    const int ownerScope = slicer::safeScope(owner.condition());
    const std::vector<const EventCondition*> ownerMembers = andMembers(owner.condition());
    if (namedAreas(ownerMembers).named)
        return result;
    for (const SlicerParamsOverride& other : list) {
        if (&other == &owner || isStoredCompanion(other) || isPersonsOverride(other, strategies))
            continue;
        const int scope = slicer::safeScope(other.condition());
        if (scope <= ownerScope || scope >= slicer::unusableScope)
            continue;
        const std::vector<const EventCondition*> members = andMembers(other.condition());
        const NamedAreas named = namedAreas(members);
        if (!named.named || named.never || !mayHoldTogether(ownerMembers, members))
            continue;
        for (const TarnBinding& binding : other.bindings().items) {
            const std::string path = targetPathOf(binding);
            if (path.empty() || path.rfind("contourCreationRules.", 0) == 0
                || path.find("areaGenerationParams.processors") != std::string::npos || readsOwnValue(binding, path))
                continue;
            const std::vector<std::string> meant = meantAreas(path);
            std::vector<std::string>& areas = result[path];
            for (const std::string& area : named.areas)
                if (std::find(meant.begin(), meant.end(), area) == meant.end())
                    areas.push_back(area);
        }
    }
    for (auto it = result.begin(); it != result.end();) {
        it->second = sortedUnique(std::move(it->second));
        it = it->second.empty() ? result.erase(it) : std::next(it);
    }
    return result;
}

CompositeEventCondition AreaRankCompanions::withArea(const SlicerParamsOverride& owner, const std::string& area)
{
    CompositeEventCondition condition;
    for (const EventCondition* member : andMembers(owner.condition()))
        condition.add(*member);
    condition.add(AreaEventCondition(area));
    return condition;
}

namespace {

// Where a slice job writes the value of the path for one of the person's overrides at that place
// of the list: the override itself, unless the value moved out of it into its companions, and each
// of its companions that holds the value.
std::vector<Writer> writersOf(const SlicerOverrides& list, const SlicerParamsOverride& owner, std::size_t place,
                              const std::string& path, const StrategySnapshot& strategies)
{
    std::vector<std::string> moved;
    const std::vector<SlicerParamsOverride> companions = AreaRankCompanions::companionsFor(list, owner, strategies,
                                                                                           &moved);
    std::vector<Writer> writers;
    if (std::find(moved.begin(), moved.end(), path) == moved.end())
        writers.push_back({{slicer::safeScope(owner.condition()), place, 0},
                           actingAreas(andMembers(owner.condition()), path)});
    for (std::size_t i = 0; i < companions.size(); ++i)
        if (hasBinding(companions[i], path))
            writers.push_back({{slicer::safeScope(companions[i].condition()), place, i + 1},
                               actingAreas(andMembers(companions[i].condition()), path)});
    return writers;
}

} // namespace

bool AreaRankCompanions::printsOver(const SlicerOverrides& list, const SlicerParamsOverride& over,
                                    const SlicerParamsOverride& under, const std::string& path,
                                    const StrategySnapshot& strategies)
{
    if (!hasBinding(over, path) || !hasBinding(under, path))
        return false;
    if (slicer::safeScope(over.condition()) >= slicer::unusableScope
        || slicer::safeScope(under.condition()) >= slicer::unusableScope)
        return false;
    if (!mayHoldTogether(andMembers(over.condition()), andMembers(under.condition())))
        return false;
    std::size_t overPlace = 0;
    std::size_t underPlace = 0;
    std::size_t place = 0;
    for (const SlicerParamsOverride& each : list) {
        if (&each == &over)
            overPlace = place;
        if (&each == &under)
            underPlace = place;
        ++place;
    }
    // Where the job writes the value for each of the two, and the last write wins in each area.
    const std::vector<Writer> overWriters = writersOf(list, over, overPlace, path, strategies);
    const std::vector<Writer> underWriters = writersOf(list, under, underPlace, path, strategies);
    std::vector<std::string> areas{std::string()}; // the empty name: every area that none names
    for (const std::vector<Writer>* writers : {&overWriters, &underWriters})
        for (const Writer& writer : *writers)
            areas.insert(areas.end(), writer.acting.areas.begin(), writer.acting.areas.end());
    bool meet = false;
    for (const std::string& area : sortedUnique(areas)) {
        const std::optional<WriteOrder> first = lastWrite(overWriters, area);
        const std::optional<WriteOrder> second = lastWrite(underWriters, area);
        if (!first || !second)
            continue;
        // Where both write it, the first one prints only when its write comes last.
        if (*first < *second)
            return false;
        meet = true;
    }
    return meet;
}

} // namespace tarn::app
