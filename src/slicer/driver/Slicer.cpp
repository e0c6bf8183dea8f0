#include "slicer/driver/Slicer.h"

namespace tarn::slicer {

template class SlicerEventArg<FdmPrinter<float>>;
template class Slicer<FdmPrinter<float>>;

} // namespace tarn::slicer
