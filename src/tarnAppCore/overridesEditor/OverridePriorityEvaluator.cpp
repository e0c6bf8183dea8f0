/*
 * Grades how the override of a strategy meets the overrides that the parts of a printer carry
 * themselves, for one parameter path. evaluate() visits the parts, evaluateComponent() looks
 * through one part's overrides for a binding of the path, and the condition functions below it
 * grade a pair of conditions 0 or 2, splitting composites into members first. The results point
 * into the printer that was passed in and own nothing.
 */
#include "tarnAppCore/overridesEditor/OverridePriorityEvaluator.h"

#include <algorithm>

#include "slicer/machine/FdmPrinter.h"
#include "slicer/machine/MachineComponent.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"

namespace tarn::app {

using slicer::AreaEventCondition;
using slicer::CompositeEventCondition;
using slicer::EventCondition;
using slicer::HeadCondition;
using slicer::ObjectEventCondition;
using slicer::ScopedCondition;
using slicer::TrueCondition;

namespace {

template <typename C>
bool is(const EventCondition* condition)
{
    return dynamic_cast<const C*>(condition) != nullptr;
}

// These conditions count as no restriction at all. A null condition is none of them, because
// dynamic_cast of null gives null.
bool holdsAlways(const EventCondition* condition)
{
    return is<TrueCondition>(condition) || is<ScopedCondition>(condition) || is<HeadCondition>(condition);
}

// Single layers and ranges, by index or by float value, form one family. Their numbers are not
// compared: a condition on layer 3 and one on layers 10 to 20 still match.
bool isLayerCondition(const EventCondition* condition)
{
    return is<slicer::LayerIndexEventCondition>(condition) || is<slicer::LayerIndexRangeEventCondition>(condition)
           || is<slicer::LayerEventCondition<float>>(condition) || is<slicer::LayerEventRangeCondition<float>>(condition);
}

} // namespace

DynamicArray<OverridePriorityEvaluator::OverridePriorityResult>
OverridePriorityEvaluator::evaluate(const slicer::FdmPrinter<float>& printer,
                                    const slicer::SlicerParamsOverride& strategyOverride, std::string path)
{
    DynamicArray<OverridePriorityResult> results;
    // The type is filled in after the evaluation, because evaluateComponent() knows only the
    // component. Results left at 0 are dropped, so a caller can take the size of the list as the
    // number of parts concerned.
    const auto examine = [&](const slicer::MachineComponent& component, ComponentType type) {
        OverridePriorityResult result = evaluateComponent(component, strategyOverride, path);
        result.componentType = type;
        if (result.compatibility != 0)
            results.push_back(result);
    };
    examine(printer, Printer);
    examine(printer.bed, Bed);
    for (const auto& head : printer.heads) {
        examine(head.extruder, Extruder);
        examine(head.filament, Filament);
    }
    return results;
}

OverridePriorityEvaluator::OverridePriorityResult
OverridePriorityEvaluator::evaluateComponent(const slicer::MachineComponent& component,
                                             const slicer::SlicerParamsOverride& strategyOverride, std::string path)
{
    OverridePriorityResult result;
    result.component = &component;
    result.path = path;
    if (!component.enableOverrides())
        return result;
    const EventCondition* strategyCondition = strategyOverride.condition();
    for (const slicer::SlicerParamsOverride& componentOverride : component.overrides()) {
        const int compatibility = compatibleConditions(strategyCondition, componentOverride.condition());
        // The result starts at 0, so a grade of 0 is skipped here before a binding is looked at.
        if (compatibility <= result.compatibility)
            continue;
        for (const TarnBinding& binding : componentOverride.bindings().items) {
            if (binding.target() == nullptr || binding.target()->path() != path)
                continue;
            // A parameter bound to itself leaves overwrites false. A missing source counts as an
            // empty path, which differs from any real parameter path and so sets it.
            const std::string sourcePath = binding.source() != nullptr ? binding.source()->path() : std::string();
            result.overwrites = sourcePath != path;
            result.compatibility = compatibility;
            result.componentOverride = &componentOverride;
            // 2 is the highest grade, so the first matching override decides and later ones are
            // not read.
            if (compatibility == 2)
                return result;
        }
    }
    return result;
}

int OverridePriorityEvaluator::compatibleConditions(const EventCondition* s, const EventCondition* m)
{
    // A strategy condition that always holds is treated more strictly here than in
    // singleCompatibleConditions(), where it would match any partner. A layer condition on the
    // component gives 0, for example.
    if (is<TrueCondition>(s)) {
        if (m == nullptr)
            return 0;
        if (is<TrueCondition>(m))
            return 2;
        if (const auto* object = dynamic_cast<const ObjectEventCondition*>(m))
            return object->isStrategyCondition() && !object->isRoleCondition() && !object->isObjectIdxCondition()
                       ? 2
                       : 0;
        return 0;
    }
    // One matching pair of members is enough. A strategy with {area, layer} against a component
    // with {layer} gives max(0, 2) = 2, and an empty composite gives 0.
    if (const auto* composite = dynamic_cast<const CompositeEventCondition*>(m)) {
        int best = 0;
        const auto* strategyComposite = dynamic_cast<const CompositeEventCondition*>(s);
        for (const auto& child : composite->container()) {
            if (strategyComposite != nullptr) {
                for (const auto& own : strategyComposite->container())
                    best = std::max(best, singleCompatibleConditions(own.get(), child.get()));
            } else {
                best = std::max(best, singleCompatibleConditions(s, child.get()));
            }
        }
        return best;
    }
    if (const auto* composite = dynamic_cast<const CompositeEventCondition*>(s)) {
        int best = 0;
        for (const auto& own : composite->container())
            best = std::max(best, singleCompatibleConditions(own.get(), m));
        return best;
    }
    return singleCompatibleConditions(s, m);
}

int OverridePriorityEvaluator::singleCompatibleConditions(const EventCondition* a, const EventCondition* b)
{
    // Tested before the null check, so a null on the left still matches a partner that always
    // holds.
    if (holdsAlways(a) || holdsAlways(b))
        return 2;
    if (a == nullptr)
        return 0;
    if (const auto* area = dynamic_cast<const AreaEventCondition*>(a)) {
        const auto* other = dynamic_cast<const AreaEventCondition*>(b);
        // The sizes must agree before std::equal reads the second list, which it would otherwise
        // overrun. Order counts too: {A, B} does not match {B, A}.
        if (other == nullptr || other->areaTypes.size() != area->areaTypes.size())
            return 0;
        return std::equal(area->areaTypes.begin(), area->areaTypes.end(), other->areaTypes.begin()) ? 2 : 0;
    }
    if (isLayerCondition(a))
        return isLayerCondition(b) ? 2 : 0;
    return 0;
}

int OverridePriorityEvaluator::machineCompatibleCondition(const EventCondition* a, const EventCondition* b)
{
    // Only the left side is split into members here, while compatibleConditions() splits both.
    if (const auto* composite = dynamic_cast<const CompositeEventCondition*>(a)) {
        int best = 0;
        for (const auto& child : composite->container())
            best = std::max(best, singleCompatibleConditions(child.get(), b));
        return best;
    }
    return singleCompatibleConditions(a, b);
}

} // namespace tarn::app
