/*
 * Fetches the addresser's contours once and uses that result both as the condition and as new
 * operands.
 */
#include "slicer/contours/ConditionalContourOperator.h"

#include "slicer/contours/ContourEvaluator.h"

namespace tarn::slicer {

template <typename T>
void ConditionalContourOperator<T>::apply(ContourEvaluator<T>& evaluator) const
{
    if (!addresser || evaluator.layer() == nullptr)
        return;
    DynamicArray<Contour<T>> found = addresser->getContours(*evaluator.layer());
    if (found.empty())
        return;
    // Appending comes first, so the guarded operator finds the new contours at the end of the
    // operand list, after those already there.
    evaluator.appendOperands(std::move(found));
    if (guardedOperator)
        guardedOperator->apply(evaluator);
}

template <typename T>
ContourThicknesses<T> ConditionalContourOperator<T>::getContourThicknesses(const Layer<T>& layer) const
{
    return addresser ? addresser->getContourThicknesses(layer) : ContourThicknesses<T>();
}

template class ConditionalContourOperator<float>;

} // namespace tarn::slicer
