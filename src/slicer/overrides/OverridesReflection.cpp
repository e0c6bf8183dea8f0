// The reflection entry points of the overrides, the slicer state and the parameters handler,
// compiled once here.
#include "reflection/Reflection.h"
#include "slicer/overrides/SlicerParamsHandler.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "slicer/overrides/SlicerState.h"

TARN_INSTANTIATE_REFLECTION(tarn::slicer::SlicerParamsOverride)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::SlicerState<tarn::slicer::FdmPrinter<float>>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::SlicerParamsHandler<tarn::slicer::FdmPrinter<float>>)
