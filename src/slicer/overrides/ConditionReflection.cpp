// The reflection of the event conditions: the closed list of condition classes, in dispatch order,
// with their stored tags. Every condition pointer (an override's condition, a composite's children)
// is read, written, addressed and listed through it.
#include "reflection/InheritanceBuilder.h"
#include "reflection/Reflection.h"
#include "slicer/overrides/SlicerEventConditions.h"

namespace tarn {

template <>
struct InheritanceList<slicer::EventCondition> {
    static constexpr auto entries = std::make_tuple(
        inheritedType<slicer::CompositeEventCondition>("CompositeEventCondition"),
        inheritedType<slicer::TrueCondition>("TrueCondition"),
        inheritedType<slicer::ObjectEventCondition>("ObjectEventCondition"),
        inheritedType<slicer::BindingCondition>("BindingCondition"),
        inheritedType<slicer::LayerIndexEventCondition>("LayerIndexEventCondition"),
        inheritedType<slicer::LayerIndexRangeEventCondition>("LayerIndexRangeEventCondition"),
        inheritedType<slicer::LayerEventCondition<float>>("LayerEventCondition"),
        inheritedType<slicer::LayerEventRangeCondition<float>>("LayerEventRangeCondition"),
        inheritedType<slicer::AreaThicknessCondition<float>>("AreaThicknessCondition"),
        inheritedType<slicer::AreaEventCondition>("AreaEventCondition"),
        inheritedType<slicer::PrintingModeEventCondition>("PrintingModeEventCondition"),
        inheritedType<slicer::GenerationEventCondition<float>>("GenerationEventCondition"),
        inheritedType<slicer::GenerationRangeEventCondition<float>>("GenerationRangeEventCondition"),
        inheritedType<slicer::HeadCondition>("HeadCondition"),
        inheritedType<slicer::ScopedCondition>("ScopedCondition"));
};

} // namespace tarn

TARN_DEFINE_INHERITANCE(tarn::slicer::EventCondition)
