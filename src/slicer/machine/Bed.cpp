/*
 * Instantiates the float bed in this one place.
 */
#include "slicer/machine/Bed.h"

namespace tarn::slicer {

// Bed.h declares this extern; without it, linking can fail.
template class Bed<float>;

} // namespace tarn::slicer
