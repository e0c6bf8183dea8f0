#include "slicer/machine/MachineValues.h"

#include "reflection/PropertyJson.h"

namespace tarn {

template class TarnTypedValue<int, slicer::Bed<float>::BedForm>;
template class TarnConstValue<slicer::Bed<float>::BedForm>;
template class TarnValue<slicer::FdmPrinter<float>>;
template class TarnValue<slicer::Extruder<float>>;
template class TarnValue<slicer::Bed<float>>;
template class TarnValue<slicer::Filament<float>>;

} // namespace tarn
