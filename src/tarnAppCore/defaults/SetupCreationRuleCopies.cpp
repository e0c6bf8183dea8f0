// The overrides that hand the actual extrusion width and fill density of an area to the rule that
// lays its loops. They come last of all overrides, so they read the actual parameters after every
// other override that holds has been applied.
#include <string>

#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/defaults/SetupBindings.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::app {

void SlicerDefaultSetup::setupCreationRuleCopies() const
{
    using setupBindings::ruleComputed;
    using tarnValueHelpers::getActValue;
    for (const std::string kind : {"Perimeter", "Loop", "Skirt", "Ooze", "Pillar"}) {
        // A scoped condition of the highest scope lifts the composite above every other override
        // in the scope-sorted list.
        const slicer::CompositeEventCondition condition(
            {new slicer::ScopedCondition(slicer::ConditionScope::ConditionScopeMax), new slicer::AreaEventCondition(kind)},
            slicer::CompositeEventCondition::And);
        DynamicArray<TarnBinding> bindings;
        bindings.push_back(ruleComputed(kind + ".density", getActValue("areaGenerationParams.fill.density")));
        // The ooze shield offsets outward, against the sign of the width.
        if (kind == "Ooze")
            bindings.push_back(ruleComputed(kind + ".ew", getActValue("segmentParams.ew", -1.0f, 0.0f)));
        else
            bindings.push_back(ruleComputed(kind + ".ew", getActValue("segmentParams.ew")));
        mHandler->addOverride(slicer::SlicerParamsOverride(condition, bindings));
    }
}

} // namespace tarn::app
