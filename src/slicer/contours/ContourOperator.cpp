/*
 * Supplies the defaults an operator inherits: apply leaves the evaluator untouched, and the
 * thickness query names no stored contours.
 */
#include "slicer/contours/ContourOperator.h"

namespace tarn::slicer {

template <typename T>
void ContourOperator<T>::apply(ContourEvaluator<T>&) const
{
}

template <typename T>
ContourThicknesses<T> ContourOperator<T>::getContourThicknesses(const Layer<T>&) const
{
    // An empty map adds nothing when uniteThicknesses merges it into a program's answer.
    return {};
}

template class ContourOperator<float>;

} // namespace tarn::slicer
