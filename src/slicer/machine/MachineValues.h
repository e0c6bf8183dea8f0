#pragma once

#include "reflection/TarnConstValue.h"
#include "reflection/TarnValue.h"
#include "slicer/machine/Bed.h"
#include "slicer/machine/Extruder.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/machine/Filament.h"

// The bindable values over machine components. A TarnValue over a component refers to one of its
// properties by path and never owns the component: whoever attaches a value (the binding whose
// target it is, through setTarget) keeps the component alive while the value reads or writes it,
// and detaches or drops the value before the component goes. Values read from a stored form are
// detached.
//
// Their tags in the application's list of value types (TarnValueInheritance::setApplicationTypes),
// in the list's order: "BedForm_TypedValue", "BedForm_ConstValue", "FdmPrinter_Value",
// "Extruder_Value", "Bed_Value", "Filament_Value".
namespace tarn {

extern template class TarnTypedValue<int, slicer::Bed<float>::BedForm>;
extern template class TarnConstValue<slicer::Bed<float>::BedForm>;
extern template class TarnValue<slicer::FdmPrinter<float>>;
extern template class TarnValue<slicer::Extruder<float>>;
extern template class TarnValue<slicer::Bed<float>>;
extern template class TarnValue<slicer::Filament<float>>;

} // namespace tarn
