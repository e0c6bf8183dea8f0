#include "slicer/machine/Extruder.h"

namespace tarn::slicer {

template class Extruder<float>;

} // namespace tarn::slicer
