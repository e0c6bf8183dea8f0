/*
 * Holds the single explicit instantiation of each value class that the header declares extern, so
 * a source including that header links against the non-inline members emitted here instead of
 * generating its own.
 */
#include "slicer/parameters/SlicerValues.h"

#include <nlohmann/json.hpp>

#include "reflection/PropertyAccess.h"
#include "reflection/PropertyEqual.h"
#include "reflection/PropertyFlatten.h"
#include "reflection/PropertyJson.h"

namespace tarn {

// Explicit instantiation compiles the members of the class even if nothing calls them, so their
// definitions have to be visible above. Dropping a line while its extern declaration stays leaves
// users with unresolved symbols at link time.
template class TarnConstValue<slicer::DrawingOrder>;
template class TarnConstValue<slicer::CollisionEvaderStrategy>;
template class TarnConstValue<slicer::FillType>;
template class TarnConstValue<slicer::HeightRange<float>::ContainmentType>;
template class TarnConstValue<slicer::TravelConditionType>;
template class TarnConstValue<slicer::AvoidanceConditionType>;
template class TarnConstValue<slicer::ExtrusionModulationType>;
template class TarnConstValue<slicer::AdhesionType>;
template class TarnConstValue<DynamicArray<slicer::DrawingGroup>>;
template class TarnConstValue<slicer::SlicerParameters<float>>;

// SlicerParameterType is instantiated only in this typed form, with no constant value beside it.
template class TarnTypedValue<int, slicer::DrawingOrder>;
template class TarnTypedValue<int, slicer::CollisionEvaderStrategy>;
template class TarnTypedValue<int, slicer::FillType>;
template class TarnTypedValue<int, slicer::HeightRange<float>::ContainmentType>;
template class TarnTypedValue<int, slicer::SlicerParameterType>;
template class TarnTypedValue<int, slicer::AdhesionType>;

template class TarnValue<slicer::SlicerParameters<float>>;
template class TarnLinearValue<slicer::SlicerParameters<float>, float>;
template class TarnValue<slicer::AdhesionType>;

} // namespace tarn
