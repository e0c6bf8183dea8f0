#pragma once

// The bindable values over the slicer parameter types: constants and typed values over the
// parameter enumerations, a constant drawing-group list, path values, linear values and constants
// over a whole parameter set, and the value family over the adhesion type. Their binding tags (for
// example "FillType_ConstValue", "SlicerParameters_LinearValue", "DrawingGroups_ConstValue") are
// given where the binding registry lists them.

#include "core/DynamicArray.h"
#include "reflection/TarnConstValue.h"
#include "reflection/TarnLinearValue.h"
#include "reflection/TarnValue.h"
#include "slicer/parameters/AdhesionType.h"
#include "slicer/parameters/AvoidanceConditionType.h"
#include "slicer/parameters/CollisionEvaderStrategy.h"
#include "slicer/parameters/DrawingGroup.h"
#include "slicer/parameters/DrawingOrder.h"
#include "slicer/parameters/ExtrusionModulationType.h"
#include "slicer/parameters/FillType.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/parameters/SlicerParameterType.h"
#include "slicer/parameters/SlicerParameters.h"
#include "slicer/parameters/TravelConditionType.h"

namespace tarn {

extern template class TarnConstValue<slicer::DrawingOrder>;
extern template class TarnConstValue<slicer::CollisionEvaderStrategy>;
extern template class TarnConstValue<slicer::FillType>;
extern template class TarnConstValue<slicer::HeightRange<float>::ContainmentType>;
extern template class TarnConstValue<slicer::TravelConditionType>;
extern template class TarnConstValue<slicer::AvoidanceConditionType>;
extern template class TarnConstValue<slicer::ExtrusionModulationType>;
extern template class TarnConstValue<slicer::AdhesionType>;
extern template class TarnConstValue<DynamicArray<slicer::DrawingGroup>>;
extern template class TarnConstValue<slicer::SlicerParameters<float>>;

extern template class TarnTypedValue<int, slicer::DrawingOrder>;
extern template class TarnTypedValue<int, slicer::CollisionEvaderStrategy>;
extern template class TarnTypedValue<int, slicer::FillType>;
extern template class TarnTypedValue<int, slicer::HeightRange<float>::ContainmentType>;
extern template class TarnTypedValue<int, slicer::SlicerParameterType>;
extern template class TarnTypedValue<int, slicer::AdhesionType>;

// The object of these path values is not owned: whoever connects a value (setObject) keeps the
// parameter set or the adhesion setting alive while the value reads or writes it.
extern template class TarnValue<slicer::SlicerParameters<float>>;
extern template class TarnLinearValue<slicer::SlicerParameters<float>, float>;
extern template class TarnValue<slicer::AdhesionType>;

} // namespace tarn
