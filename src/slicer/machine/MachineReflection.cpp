#include "reflection/Reflection.h"
#include "slicer/machine/ComponentTemplates.h"

TARN_INSTANTIATE_REFLECTION(tarn::slicer::Extruder<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::Bed<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::Filament<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::Head<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::BuildVolume<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::FdmPrinter<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::BedTemplate<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::ExtruderTemplate<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::FilamentTemplate<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::FdmPrinterTemplate<float>)
