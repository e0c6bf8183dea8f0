/*
 * Turns an addresser into an instruction by handing the result of its getContours to the
 * evaluator.
 */
#include "slicer/contours/ContourAddresser.h"

#include "core/Assert.h"
#include "slicer/contours/ContourEvaluator.h"

namespace tarn::slicer {

template <typename T>
void ContourAddresser<T>::apply(ContourEvaluator<T>& evaluator) const
{
    // The early return keeps a null layer from being dereferenced below.
    if (!TARN_ASSERT(evaluator.layer() != nullptr, "An addresser needs the evaluated layer"))
        return;
    evaluator.appendOperands(getContours(*evaluator.layer()));
}

template class ContourAddresser<float>;

} // namespace tarn::slicer
