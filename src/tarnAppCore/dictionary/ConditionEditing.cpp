/*
 * Builds, finds, swaps and removes the conditions held by an override, which may be null, a single
 * condition or a tree of composites. Every edit starts from the override's current condition and
 * branches on whether it is a composite; removal and layer replacement then walk the tree depth
 * first and stop at the first hit. Ownership passes through raw pointers, so a condition is
 * released from its old holder before its new one receives it. The kind codes from conditionType
 * drive both the search by kind and the choice of what may be overwritten.
 */
#include "tarnAppCore/dictionary/ConditionEditing.h"

#include <algorithm>
#include <cfloat>
#include <functional>

#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"

namespace tarn::app::conditionEditing {

namespace {

using slicer::CompositeEventCondition;
using slicer::EventCondition;

// The child list of a composite for moving children out without destroying them. The composite
// itself offers only adding, replacing and destroying; the list is left without null entries.
CompositeEventCondition::Children& childrenOf(CompositeEventCondition& composite)
{
    return const_cast<CompositeEventCondition::Children&>(composite.container());
}

// Takes child i out of the composite, handing it over.
EventCondition* takeChild(CompositeEventCondition& composite, std::size_t index)
{
    auto& children = childrenOf(composite).container();
    // Releasing first matters: erasing an entry that still owned the child would destroy it. The
    // erase shifts later children down by one, so indices past this one are stale afterwards.
    EventCondition* child = children[index].release();
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
    return child;
}

using Match = std::function<bool(const EventCondition*)>;

// Removes the first leaf that matches below the composite; the composite's own children that end
// with one child are replaced by it, those left empty are dropped. True when one was removed.
bool removeBelow(CompositeEventCondition& composite, const Match& matches)
{
    auto& children = childrenOf(composite).container();
    for (std::size_t i = 0; i < children.size(); ++i) {
        EventCondition* child = children[i].get();
        if (auto* nested = dynamic_cast<CompositeEventCondition*>(child)) {
            // A nested composite is searched but never itself tested against the match, so neither
            // its kind nor its address can select it for removal.
            if (!removeBelow(*nested, matches))
                continue;
            // Only the nested composite is tidied here; the caller one level up does the same for
            // this one. Removing B from And(A, Or(B, C)) leaves Or(C), so C moves up and the
            // result is And(A, C).
            if (nested->container().empty())
                composite.remove(i);
            else if (nested->container().size() == 1)
                composite.replace(i, takeChild(*nested, 0));
            return true;
        }
        if (matches(child)) {
            composite.remove(i);
            return true;
        }
    }
    return false;
}

// Puts the condition in place of the first layer condition in depth-first order and reports it
// through placed. The owner is passed by reference and released only on a hit, so after a miss the
// caller still owns the condition and placed is unchanged.
bool replaceBelow(CompositeEventCondition& composite, std::unique_ptr<EventCondition>& condition,
                  EventCondition*& placed)
{
    const auto& children = composite.container();
    for (std::size_t i = 0; i < children.size(); ++i) {
        EventCondition* child = children[i].get();
        if (auto* nested = dynamic_cast<CompositeEventCondition*>(child)) {
            if (replaceBelow(*nested, condition, placed))
                return true;
            continue;
        }
        if (conditionType(child) == LayerRange) {
            placed = condition.get();
            composite.replace(i, condition.release());
            return true;
        }
    }
    return false;
}

} // namespace

int conditionType(const EventCondition* condition)
{
    if (condition == nullptr)
        return Other;
    if (dynamic_cast<const slicer::TrueCondition*>(condition) != nullptr)
        return TrueKind;
    if (dynamic_cast<const slicer::AreaEventCondition*>(condition) != nullptr)
        return AreaType;
    if (dynamic_cast<const slicer::AreaThicknessCondition<float>*>(condition) != nullptr)
        return AreaThickness;
    // Both the single-height and the range class count as LayerRange, so replacing a layer
    // condition can turn one form into the other.
    if (dynamic_cast<const slicer::LayerEventRangeCondition<float>*>(condition) != nullptr ||
        dynamic_cast<const slicer::LayerEventCondition<float>*>(condition) != nullptr)
        return LayerRange;
    if (dynamic_cast<const slicer::LayerIndexEventCondition*>(condition) != nullptr)
        return LayerIndex;
    if (dynamic_cast<const CompositeEventCondition*>(condition) != nullptr)
        return Composite;
    if (dynamic_cast<const slicer::ObjectEventCondition*>(condition) != nullptr)
        return Object;
    if (dynamic_cast<const slicer::PrintingModeEventCondition*>(condition) != nullptr)
        return PrintingMode;
    return Other;
}

std::unique_ptr<EventCondition> generateLayerCondition(float first, float second)
{
    using Range = slicer::HeightRange<float>;
    // The comparison is exact, so heights that differ by a rounding error yield a range instead.
    if (first == second)
        return std::make_unique<slicer::LayerEventCondition<float>>(first, first == 0.0f ? Range::BottomIncluded
                                                                                         : Range::TopIncluded);
    Range range;
    range.bottom = FLT_MAX;
    range.top = -FLT_MAX;
    // The heights may come in either order: 5 and 2 give bottom 2 and top 5.
    range.bottom = std::min({range.bottom, first, second});
    range.top = std::max({range.top, first, second});
    return std::make_unique<slicer::LayerEventRangeCondition<float>>(range, Range::Partial);
}

std::unique_ptr<EventCondition> rowCondition(int kind)
{
    switch (kind) {
    case AreaType: return std::make_unique<slicer::AreaEventCondition>(std::string("Perimeter"));
    case AreaThickness: {
        auto thickness = std::make_unique<slicer::AreaThicknessCondition<float>>();
        thickness->range = {0.0f, 0.0f};
        return thickness;
    }
    case LayerIndex: return std::make_unique<slicer::LayerIndexEventCondition>(0, -1);
    case PrintingMode: return std::make_unique<slicer::PrintingModeEventCondition>(std::string());
    default: return nullptr;
    }
}

EventCondition* addCondition(slicer::SlicerParamsOverride& override, std::unique_ptr<EventCondition> condition)
{
    // The raw pointer is kept because condition is empty once released below.
    EventCondition* added = condition.get();
    EventCondition* current = override.condition();
    if (current == nullptr || conditionType(current) == TrueKind) {
        override.setCondition(condition.release());
    } else if (auto* composite = dynamic_cast<CompositeEventCondition*>(current)) {
        // The composite's operator is not consulted; the new condition joins under whichever one
        // it has.
        composite->add(condition.release());
    } else {
        EventCondition* previous = override.releaseCondition();
        override.setCondition(new CompositeEventCondition({previous, condition.release()}, CompositeEventCondition::And));
    }
    return added;
}

namespace {

bool removeMatching(slicer::SlicerParamsOverride& override, const Match& matches)
{
    EventCondition* current = override.condition();
    auto* composite = dynamic_cast<CompositeEventCondition*>(current);
    if (composite == nullptr) {
        if (current == nullptr || !matches(current))
            return false;
        override.setCondition(new slicer::TrueCondition());
        return true;
    }
    const bool removed = removeBelow(*composite, matches);
    // This runs even when nothing matched, so a composite that already had a single child is
    // collapsed while the result is false.
    if (composite->container().empty())
        override.setCondition(new slicer::TrueCondition());
    else if (composite->container().size() == 1)
        override.setCondition(takeChild(*composite, 0));
    return removed;
}

} // namespace

bool removeCondition(slicer::SlicerParamsOverride& override, int kind)
{
    return removeMatching(override, [kind](const EventCondition* condition) { return conditionType(condition) == kind; });
}

bool removeCondition(slicer::SlicerParamsOverride& override, const EventCondition* condition)
{
    // Without this check, a null argument would match a null child, since the search compares
    // addresses.
    if (condition == nullptr)
        return false;
    return removeMatching(override, [condition](const EventCondition* held) { return held == condition; });
}

EventCondition* replaceLayerCondition(slicer::SlicerParamsOverride& override, std::unique_ptr<EventCondition> condition)
{
    if (auto* composite = dynamic_cast<CompositeEventCondition*>(override.condition())) {
        EventCondition* placed = nullptr;
        // The result is not needed: placed stays null on a miss, and the unreleased condition is
        // destroyed when the function returns.
        replaceBelow(*composite, condition, placed);
        return placed;
    }
    EventCondition* placed = condition.get();
    override.setCondition(condition.release());
    return placed;
}

} // namespace tarn::app::conditionEditing
