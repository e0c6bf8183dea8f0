/*
 * Tests a condition on the operand list and, when it holds, calls the evaluator's abort, which
 * also sets the flag that ends its run after this operator.
 */
#include "slicer/contours/BreakContourOperator.h"

#include "geometry/Polygon2D.h"
#include "slicer/contours/ContourEvaluator.h"

namespace tarn::slicer {

namespace {

template <typename T>
bool holdsValidOutline(const Polygon2D<T>& polygon)
{
    if (polygon.contour.isValid())
        return true;
    // A root without a valid outline of its own still counts when a descendant at any depth has
    // one.
    for (const Polygon2D<T>* child : polygon.children) {
        if (child != nullptr && holdsValidOutline(*child))
            return true;
    }
    return false;
}

template <typename T>
bool anyNonEmpty(const DynamicArray<Contour<T>>& operands)
{
    for (const Contour<T>& contour : operands) {
        // The usable check comes first because a contour may carry no polygon to dereference.
        if (contour.hasUsablePolygon() && holdsValidOutline(*contour.polygon))
            return true;
    }
    return false;
}

} // namespace

template <typename T>
bool BreakContourOperator<T>::holds(const ContourEvaluator<T>& evaluator) const
{
    const DynamicArray<Contour<T>>& operands = evaluator.operands();
    // One operand without a polygon satisfies Empty and Any, but neither None nor AnyNonEmpty.
    switch (condition) {
    case None:
        return operands.empty();
    case AnyNonEmpty:
        return anyNonEmpty(operands);
    case Empty:
        return !anyNonEmpty(operands);
    case Any:
        return !operands.empty();
    }
    return false;
}

template <typename T>
void BreakContourOperator<T>::apply(ContourEvaluator<T>& evaluator) const
{
    if (holds(evaluator))
        evaluator.abort();
}

template class BreakContourOperator<float>;

} // namespace tarn::slicer
