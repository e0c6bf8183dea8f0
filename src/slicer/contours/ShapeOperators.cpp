/*
 * Changes the outline tree of the last operand, either thinning it and dropping small nested
 * polygons or emptying its outer boundaries. Both operators start with privateLastPolygon(), which
 * swaps in a copy, and then edit that copy through a raw pointer the operand still owns.
 */
#include "slicer/contours/ShapeOperators.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "geometry/PathSimplifier.h"
#include "geometry/Polygon2D.h"
#include "slicer/contours/ContourEvaluator.h"
#include "slicer/contours/PrivatePolygon.h"

namespace tarn::slicer {

namespace {

// The last operand's polygon replaced by a private deep copy, or null when there is no operand or
// its polygon is not usable.
template <typename T>
Polygon2D<T>* privateLastPolygon(ContourEvaluator<T>& evaluator)
{
    DynamicArray<Contour<T>>& operands = evaluator.operands();
    if (operands.empty() || !operands.back().hasUsablePolygon())
        return nullptr;
    std::shared_ptr<Polygon2D<T>>& polygon = operands.back().polygon;
    // The copy is complete before the assignment lets go of the old polygon, which may have had
    // its last owner here.
    polygon = privatePolygonCopy(*polygon);
    return polygon.get();
}

} // namespace

template <typename T>
void SimplifyContourOperator<T>::apply(ContourEvaluator<T>& evaluator) const
{
    Polygon2D<T>* copy = privateLastPolygon(evaluator);
    if (copy == nullptr)
        return;
    AreaPathSimplifier<T> simplifier;
    simplifier.mThreshold = threshold;
    simplifier.mIterations = 5;
    const double limit = static_cast<double>(contourAreaThreshold);
    // Polygons are collected first and deleted after the walk, so no child list changes while it
    // is being walked.
    std::vector<Polygon2D<T>*> marked;
    copy->forAllPoly([&](Polygon2D<T>& polygon) {
        if (std::fabs(polygon.contour.area()) >= limit) {
            polygon.contour = simplifier.simplifyPath(polygon.contour, false);
            std::lock_guard lock(polygon.graphMutex);
            polygon.graph.reset();
        }
        // The area is measured again after thinning: with a limit of 0.16, an outline that shrinks
        // from 0.17 to 0.15 is removed too. The root has no parent and therefore stays, however
        // small.
        if (polygon.parent != nullptr && std::fabs(polygon.contour.area()) <= limit)
            marked.push_back(&polygon);
    });
    // Nested polygons were marked after the polygons holding them: removing in reverse order frees
    // each one before its holder.
    for (auto it = marked.rbegin(); it != marked.rend(); ++it) {
        Polygon2D<T>* polygon = *it;
        auto& siblings = polygon->parent->children;
        const auto found = std::find(siblings.begin(), siblings.end(), polygon);
        // Unhooked before it is deleted, so the holder is not left with a pointer to a freed
        // polygon.
        if (found != siblings.end())
            siblings.erase(found);
        delete polygon;
    }
}

template <typename T>
void FillHolesContourOperator<T>::apply(ContourEvaluator<T>& evaluator) const
{
    Polygon2D<T>* copy = privateLastPolygon(evaluator);
    if (copy == nullptr)
        return;
    // The root's direct children count as the outer boundaries; the root's own list is not
    // altered.
    for (Polygon2D<T>* boundary : copy->children)
        boundary->clear();
}

template class SimplifyContourOperator<float>;
template class FillHolesContourOperator<float>;

} // namespace tarn::slicer
