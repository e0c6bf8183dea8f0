/*
 * Replaces operands at the end of the evaluator's list by one contour holding their union,
 * intersection or difference. The counted operators turn their count into a number of operands and
 * go through combineLast(), which takes the operands off, appends the result contour and then
 * fills in its polygon; subtraction takes its two operands itself. A result contour without
 * polygon is a valid outcome, which later operators skip or treat as nothing. Unions and
 * differences first try the shortcuts for polygons that lie apart and fall back to the full
 * boolean when these return null.
 */
#include "slicer/contours/SetOperators.h"

#include <memory>

#include "core/log.h"
#include "geometry/PolygonBooleans.h"
#include "slicer/contours/ContourEvaluator.h"
#include "slicer/contours/SeparateUnions.h"
#include "slicer/driver/Layer.h"

namespace tarn::slicer {

namespace {

// The modes differ in what a lone usable polygon gives: Union passes it on, the other two give
// nothing. Intersection also gives nothing as soon as one operand is unusable.
enum class Combination { Union, Intersection, UnionWithoutSingle };

// Takes the last n operands (the last one first) and appends the new contour with the contour
// thickness; returns the taken ones, which keep their polygons alive while they are combined.
template <typename T>
DynamicArray<Contour<T>> takeOperands(ContourEvaluator<T>& evaluator, std::size_t n)
{
    DynamicArray<Contour<T>>& operands = evaluator.operands();
    DynamicArray<Contour<T>> taken;
    taken.reserve(n);
    for (std::size_t i = 0; i < n && !operands.empty(); ++i) {
        taken.push_back(operands.back());
        operands.pop_back();
    }
    // Appended even when nothing was taken, so callers can rely on back() being the new contour.
    operands.push_back(Contour<T>(nullptr, evaluator.contourThickness()));
    return taken;
}

// Unions of polygons whose boxes lie apart are built from the stage's kept traces, when there are
// any (see SeparateUnions).
template <typename T>
std::shared_ptr<Polygon2D<T>> combine(const DynamicArray<Contour<T>>& taken, Combination combination,
                                      SeparateUnions<T>* separate)
{
    // Two parallel lists of the same polygons: raw pointers for the kernel functions, shared ones
    // for unite(), which tells operands apart by their ownership.
    DynamicArray<Polygon2D<T>*> polygons;
    DynamicArray<std::shared_ptr<Polygon2D<T>>> usable;
    for (const Contour<T>& contour : taken) {
        if (!contour.hasUsablePolygon()) {
            if (combination == Combination::Intersection)
                return nullptr;
            continue;
        }
        polygons.push_back(contour.polygon.get());
        usable.push_back(contour.polygon);
    }
    if (polygons.size() >= 2) {
        if (combination == Combination::Intersection)
            return std::make_shared<Polygon2D<T>>(sumIntersect(polygons));
        if (separate != nullptr) {
            if (std::shared_ptr<Polygon2D<T>> united = separate->unite(usable))
                return united;
        }
        return std::make_shared<Polygon2D<T>>(sum(polygons));
    }
    // The operand's own polygon is shared here, not copied, so whoever changes it later must make
    // a private copy first.
    if (polygons.size() == 1 && combination == Combination::Union)
        return usable.back();
    return nullptr;
}

// With operands A, B, C and n = 2, C and B are taken in that order and the list becomes A, result.
template <typename T>
void combineLast(ContourEvaluator<T>& evaluator, std::size_t n, Combination combination)
{
    const DynamicArray<Contour<T>> taken = takeOperands(evaluator, n);
    evaluator.operands().back().polygon = combine(taken, combination, evaluator.separateUnions());
}

// 0 and negative counts take every operand.
std::size_t takenCount(int count, std::size_t available)
{
    if (count <= 0)
        return available;
    // Asking for 5 of 3 operands takes 3; a count too large is no error.
    return std::min(available, static_cast<std::size_t>(count));
}

} // namespace

template <typename T>
void UnionContourOperator<T>::apply(ContourEvaluator<T>& evaluator) const
{
    combineLast(evaluator, takenCount(count, evaluator.operands().size()), Combination::Union);
}

template <typename T>
void IntersectContourOperator<T>::apply(ContourEvaluator<T>& evaluator) const
{
    combineLast(evaluator, takenCount(count, evaluator.operands().size()), Combination::Intersection);
}

template <typename T>
void SummaryContourOperator<T>::apply(ContourEvaluator<T>& evaluator) const
{
    const std::size_t available = evaluator.operands().size();
    // A negative count must be caught before takenCount(), which would read it as all. With three
    // operands and a count of -1, nothing is taken and an empty contour becomes the fourth; the
    // union operator would take all three.
    const std::size_t n = count < 0 ? 0 : takenCount(count, available);
    Combination combination = Combination::UnionWithoutSingle;
    if (operation == ContourSummaryOperation::Union)
        combination = Combination::Union;
    else if (operation == ContourSummaryOperation::Intersection)
        combination = Combination::Intersection;
    combineLast(evaluator, n, combination);
}

template <typename T>
void SubtractContourOperator<T>::apply(ContourEvaluator<T>& evaluator) const
{
    DynamicArray<Contour<T>>& operands = evaluator.operands();
    // Checked before anything is taken, so an aborted evaluation leaves the operand list as it
    // was.
    if (operands.size() < 2) {
        const Layer<T>* layer = evaluator.layer();
        log::info("Not enough operand for Contour subtraction({}). Creation aborted {}{}", operands.size(),
                  layer ? layer->id().to_string() : std::string(), evaluator.target().targetId.typeString());
        evaluator.abort();
        return;
    }
    const DynamicArray<Contour<T>> taken = takeOperands(evaluator, 2);
    // takeOperands() returns the last operand first, so index 0 is what gets subtracted and index
    // 1 what it is subtracted from.
    const Contour<T>& subtrahend = taken[0];
    const Contour<T>& minuend = taken[1];
    Contour<T>& result = operands.back();
    // The result contour is already in the list and stays without polygon: nothing minus something
    // is nothing.
    if (!minuend.hasUsablePolygon())
        return;
    if (!subtrahend.hasUsablePolygon())
        result.polygon = minuend.polygon;
    else if (std::shared_ptr<Polygon2D<T>> near = subtractNear(*minuend.polygon, *subtrahend.polygon))
        result.polygon = std::move(near);
    else
        result.polygon = std::make_shared<Polygon2D<T>>(*minuend.polygon - *subtrahend.polygon);
}

template class UnionContourOperator<float>;
template class IntersectContourOperator<float>;
template class SummaryContourOperator<float>;
template class SubtractContourOperator<float>;

} // namespace tarn::slicer
