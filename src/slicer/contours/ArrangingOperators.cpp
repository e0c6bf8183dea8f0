/*
 * Edits the evaluator's operand list and stack in place, working at their ends, so the last
 * operand is the first one dropped or pushed. Push and Pop share one helper with the lists
 * swapped, and a count larger than the source list just empties it.
 */
#include "slicer/contours/ArrangingOperators.h"

#include <memory>

#include "geometry/Polygon2D.h"
#include "slicer/contours/ContourEvaluator.h"

namespace tarn::slicer {

namespace {

// Moves up to n contours from the end of one list to the end of the other, one at a time.
template <typename T>
void moveFromEnd(DynamicArray<Contour<T>>& from, DynamicArray<Contour<T>>& to, int n)
{
    // With operands A, B, C and n = 2 the stack receives C, then B; moving 2 back returns B, then
    // C, which restores the order.
    for (int i = 0; i < n && !from.empty(); ++i) {
        to.push_back(from.back());
        from.pop_back();
    }
}

} // namespace

template <typename T>
void DropContourOperator<T>::apply(ContourEvaluator<T>& evaluator) const
{
    DynamicArray<Contour<T>>& operands = evaluator.operands();
    // The sign is tested before the cast, since -1 as std::size_t would be a huge number and drop
    // every operand.
    const std::size_t n = count == 0 ? operands.size() : (count < 0 ? 0 : static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < n && !operands.empty(); ++i)
        operands.pop_back();
}

template <typename T>
void PushContourOperator<T>::apply(ContourEvaluator<T>& evaluator) const
{
    moveFromEnd(evaluator.operands(), evaluator.stack(), count);
}

template <typename T>
void PopContourOperator<T>::apply(ContourEvaluator<T>& evaluator) const
{
    moveFromEnd(evaluator.stack(), evaluator.operands(), count);
}

template <typename T>
void EmptyContourOperator<T>::apply(ContourEvaluator<T>& evaluator) const
{
    evaluator.operands().push_back(Contour<T>());
}

template <typename T>
void RectContourOperator<T>::apply(ContourEvaluator<T>& evaluator) const
{
    if (!rectangle.isProper())
        return;
    // A box from (0, 0) to (2, 1) gives (0, 0), (0, 1), (2, 1), (2, 0), which is clockwise with y
    // pointing up.
    Path2D<T> outline;
    outline.push_back(rectangle.min.x, rectangle.min.y);
    outline.push_back(rectangle.min.x, rectangle.max.y);
    outline.push_back(rectangle.max.x, rectangle.max.y);
    outline.push_back(rectangle.max.x, rectangle.min.y);
    outline.close();
    evaluator.operands().push_back(Contour<T>(std::make_shared<Polygon2D<T>>(std::move(outline)), HeightRange<T>()));
}

template class DropContourOperator<float>;
template class PushContourOperator<float>;
template class PopContourOperator<float>;
template class EmptyContourOperator<float>;
template class RectContourOperator<float>;

} // namespace tarn::slicer
