/*
 * Derives the companions of an owner from the list around it and swaps them in place. refresh
 * drives the rest: it finds the owner by uid, has removeCompanions drop the companions whose
 * rebuilt owner condition equals the owner's, lets companionsFor collect the higher-ranked
 * overrides that write the same parameters, and inserts the result behind the owner. Nothing but
 * its form ties a companion to its owner, so makeCompanion, isCompanion and ownerCondition have to
 * agree on the order of the condition's members.
 */
#include "tarnAppCore/overridesEditor/AreaRankCompanions.h"

#include <algorithm>
#include <iterator>
#include <map>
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

// makeCompanion writes this type into the bindings and handsOnBaseValue looks for it, so both have
// to use the same text.
const std::string baseObjectType = "BaseParameters";
const std::string actualObjectType = "ActualParameters";

// A binding without a target gives an empty path, which companionsFor skips and handsOnBaseValue
// never accepts.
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

// And(a, And(b, c)) gives a, b, c, and a null condition gives an empty list, which mayHoldTogether
// finds compatible with everything. The pointers lead into the condition, so it has to outlive the
// list.
std::vector<const EventCondition*> andMembers(const EventCondition* condition)
{
    std::vector<const EventCondition*> members;
    andMembers(condition, members);
    return members;
}

// Exactly 1 against Exactly 2 gives true; any other operator on either side leaves room for both
// to hold and gives false.
bool bothExactlyAndDifferent(AddresserId::Op a, AddresserId::Op b, int x, int y)
{
    return a == AddresserId::Exactly && b == AddresserId::Exactly && x != y;
}

// False only when two members exclude each other: other strategies, objects, roles, heads or
// printing modes.
bool mayHoldTogether(const std::vector<const EventCondition*>& a, const std::vector<const EventCondition*>& b)
{
    // Every pair is compared, and a pair of kinds not handled below excludes nothing. Two separate
    // layer ranges therefore pass as compatible, as does an Or composite. In doubt the answer is
    // true, which can lead to a companion that never applies but not to a missing one.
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
        }
    }
    return true;
}

// Whether the binding gives the parameter it writes a value made from that parameter itself (a
// scaled base value, the actual value): the owner's base value then reaches the area anyway.
bool readsOwnValue(const TarnBinding& binding, const std::string& path)
{
    // The cast also accepts types derived from ParametersValue, unlike the exact type test in
    // handsOnBaseValue.
    const auto* source = dynamic_cast<const ParametersValue*>(binding.source());
    return source != nullptr && source->path() == path
           && (source->objectType() == baseObjectType || source->objectType() == actualObjectType);
}

// A companion's binding: the base value of the parameter, written into the parameter.
bool handsOnBaseValue(const TarnBinding& binding)
{
    const TarnValueBase* source = binding.source();
    // A source of a derived type may do more than hand the value on, so only the exact type
    // counts. The null test has to come first, as typeid reads the object.
    if (source == nullptr || typeid(*source) != typeid(ParametersValue))
        return false;
    const auto& value = static_cast<const ParametersValue&>(*source);
    return value.objectType() == baseObjectType && !value.path().empty() && value.path() == targetPathOf(binding);
}

// Where a parameter of the owner is overwritten: the area types (none: in every area) and the
// highest scope that does it.
struct Shadow {
    std::vector<std::string> areas;
    // Outweighs the collected areas: once it is set, the group key is made without them.
    bool everyArea = false;
    int rank = -1;
};

struct GroupKey {
    std::vector<std::string> areas; // empty: every area
    int rank = 0;
    // Orders the groups by rank first, which is also the order in which companionsFor returns the
    // companions. The areas have to be sorted and free of duplicates, or equal sets would end up
    // in separate groups.
    bool operator<(const GroupKey& other) const
    {
        return std::tie(rank, areas) < std::tie(other.rank, other.areas);
    }
};

SlicerParamsOverride makeCompanion(const SlicerParamsOverride& owner, const GroupKey& key,
                                   const std::vector<std::string>& paths)
{
    CompositeEventCondition condition;
    // The members go in one by one rather than as a nested And, so that ownerCondition can take
    // the companion's own members off the end.
    for (const EventCondition* member : andMembers(owner.condition()))
        condition.add(*member);
    if (!key.areas.empty()) {
        AreaEventCondition areas;
        for (const std::string& area : key.areas)
            areas.areaTypes.push_back(area);
        condition.add(areas);
    }
    // Has to be added last: isCompanion looks for it at the back, and ownerCondition drops the
    // last member as the rank.
    condition.add(ScopedCondition(static_cast<ConditionScope>(key.rank)));
    DynamicArray<TarnBinding> bindings;
    for (const std::string& path : paths)
        bindings.push_back(tarnValueHelpers::createTargeted(path, ParametersValue(nullptr, path, baseObjectType)));
    return SlicerParamsOverride(condition, bindings);
}

} // namespace

bool AreaRankCompanions::isCompanion(const SlicerParamsOverride& override)
{
    // An override without bindings has to be turned away here, because all_of accepts an empty
    // range. Protected overrides never count as companions, so removeCompanions leaves them in the
    // list.
    if (override.isProtected() || override.bindings().items.empty())
        return false;
    // At least one member has to stand before the rank: an owner condition A gives And(A, rank),
    // or And(A, areas, rank) when the companion is limited to areas.
    const auto* composite = dynamic_cast<const CompositeEventCondition*>(override.condition());
    if (composite == nullptr || composite->logicalOperator() != CompositeEventCondition::And
        || composite->container().size() < 2
        || dynamic_cast<const ScopedCondition*>(composite->container().back().get()) == nullptr)
        return false;
    return std::all_of(override.bindings().items.begin(), override.bindings().items.end(), handsOnBaseValue);
}

std::unique_ptr<EventCondition> AreaRankCompanions::ownerCondition(const SlicerParamsOverride& companion)
{
    if (!isCompanion(companion))
        return nullptr;
    // isCompanion has already checked that the condition is a composite, so the static cast holds.
    const auto& children = static_cast<const CompositeEventCondition&>(*companion.condition()).container();
    // For And(head, areas, rank) the count starts at 2, the area condition at the end takes it to
    // 1, and the head condition alone is returned. An area condition that is the only member left
    // is kept as the owner's.
    std::size_t count = children.size() - 1; // without the rank
    // An owner ranks below the areas: a last area condition is the companion's own.
    if (count > 1 && dynamic_cast<const AreaEventCondition*>(children[count - 1].get()) != nullptr)
        --count;
    // A single member is returned bare and not as an And of one, since removeCompanions compares
    // the result with the owner's condition itself.
    if (count == 1)
        return std::unique_ptr<EventCondition>(children.front()->clone());
    auto owner = std::make_unique<CompositeEventCondition>();
    for (std::size_t i = 0; i < count; ++i)
        owner->add(*children[i]);
    return owner;
}

std::vector<SlicerParamsOverride> AreaRankCompanions::companionsFor(const SlicerOverrides& list,
                                                                    const SlicerParamsOverride& owner)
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
        // A parameter the owner binds twice is listed once, at its first place, so a companion
        // gets one binding for it.
        if (std::find(order.begin(), order.end(), path) == order.end())
            order.push_back(path);
    }
    for (const SlicerParamsOverride& other : list) {
        // Companions already in the list cast no shadow, so the result is the same whether or not
        // they were removed first.
        if (&other == &owner || isCompanion(other))
            continue;
        const int scope = slicer::safeScope(other.condition());
        // Only strictly higher ranks count as shadows; an override of the owner's own scope does
        // not.
        if (scope <= ownerScope || scope >= slicer::unusableScope)
            continue;
        const std::vector<const EventCondition*> members = andMembers(other.condition());
        if (!mayHoldTogether(ownerMembers, members))
            continue;
        std::vector<std::string> areas;
        // Only direct And members are looked at. An area condition inside an Or leaves this false,
        // and the override then counts as writing in every area.
        bool named = false;
        // Set by an area condition that lists no types; such an override is taken to hold nowhere
        // and is dropped whatever its other members are.
        bool never = false;
        for (const EventCondition* member : members) {
            if (const auto* area = dynamic_cast<const AreaEventCondition*>(member)) {
                named = true;
                never = never || area->areaTypes.empty();
                areas.insert(areas.end(), area->areaTypes.begin(), area->areaTypes.end());
            }
        }
        if (never)
            continue;
        for (const TarnBinding& binding : other.bindings().items) {
            const std::string path = targetPathOf(binding);
            if (std::find(order.begin(), order.end(), path) == order.end() || readsOwnValue(binding, path))
                continue;
            // The entry is created only here, after the checks, so a path found in the map later
            // has at least one real overwrite behind it.
            Shadow& shadow = shadows[path];
            shadow.rank = std::max(shadow.rank, scope);
            if (named)
                shadow.areas.insert(shadow.areas.end(), areas.begin(), areas.end());
            else
                shadow.everyArea = true;
        }
    }
    // Parameters with the same rank and areas share a companion. At one rank, two parameters
    // overwritten in area A and a third in A and B give two companions, with two bindings and one.
    std::map<GroupKey, std::vector<std::string>> groups;
    for (const std::string& path : order) {
        const auto found = shadows.find(path);
        if (found == shadows.end())
            continue;
        GroupKey key;
        // Shadows ranked below Area are lifted to it, while higher ones keep their rank.
        key.rank = std::max(found->second.rank, static_cast<int>(ConditionScope::Area));
        // With everyArea set the key's areas stay empty, and makeCompanion then adds no area
        // condition.
        if (!found->second.everyArea) {
            key.areas = found->second.areas;
            // unique drops only neighbouring duplicates, so the sort comes first: B, A, B becomes
            // A, B. The same set collected in another order then meets the same key.
            std::sort(key.areas.begin(), key.areas.end());
            key.areas.erase(std::unique(key.areas.begin(), key.areas.end()), key.areas.end());
        }
        groups[key].push_back(path);
    }
    std::vector<SlicerParamsOverride> companions;
    for (const auto& [key, paths] : groups)
        companions.push_back(makeCompanion(owner, key, paths));
    return companions;
}

int AreaRankCompanions::removeCompanions(SlicerOverrides& list, const EventCondition& ownerCondition)
{
    int removed = 0;
    for (auto it = list.container().begin(); it != list.container().end();) {
        // The parameter hides the member function of the same name, hence the qualified call. The
        // result is null for overrides that are not companions, and those stay.
        const std::unique_ptr<EventCondition> owner = AreaRankCompanions::ownerCondition(*it);
        if (owner != nullptr && *owner == ownerCondition) {
            // erase returns the position after the removed element, so stepping on here as well
            // would skip the next companion.
            it = list.container().erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

bool AreaRankCompanions::refresh(SlicerOverrides& list, unsigned ownerUid)
{
    auto owner = list.find_id(ownerUid);
    if (owner == list.end())
        return false;
    // An owner without a condition counts as found, but there is nothing to match companions by,
    // so the list is left as it is.
    if (owner->condition() == nullptr)
        return true;
    removeCompanions(list, *owner->condition());
    // The owner's iterator is used again after the removal, so the container has to keep it valid
    // while other elements are erased.
    std::vector<SlicerParamsOverride> companions = companionsFor(list, *owner);
    list.container().insert(std::next(owner), std::make_move_iterator(companions.begin()),
                            std::make_move_iterator(companions.end()));
    return true;
}

} // namespace tarn::app
