#pragma once

#include "reflection/ReflectionInstances.h"
#include "slicer/contours/ContourOperator.h"

// The operators that reshape the polygon of the last operand in place of the operand. Both work on
// a private deep copy that then replaces the operand's polygon, so other contours sharing the old
// polygon still see it unchanged. An operand without a usable polygon is left alone.
namespace tarn::slicer {

// Thins out the outline points of every polygon of the tree (area-weighted, `threshold` as the
// weight threshold) and removes nested polygons whose outline encloses at most
// `contourAreaThreshold`, with everything nested in them.
template <typename T>
class SimplifyContourOperator : public ContourOperator<T> {
public:
    SimplifyContourOperator() = default;
    SimplifyContourOperator(T weightThreshold, T areaThreshold)
        : threshold(weightThreshold), contourAreaThreshold(areaThreshold)
    {
    }

    void apply(ContourEvaluator<T>& evaluator) const override;
    SimplifyContourOperator* clone() const override { return new SimplifyContourOperator(*this); }

    T threshold = T(0.01);
    T contourAreaThreshold = T(0.16);

    TARN_PROPERTIES(SimplifyContourOperator, TARN_PROP(threshold), TARN_PROP(contourAreaThreshold))
};

// Removes the holes: every polygon nested in an outer boundary of the tree goes, with its contents.
template <typename T>
class FillHolesContourOperator : public ContourOperator<T> {
public:
    void apply(ContourEvaluator<T>& evaluator) const override;
    FillHolesContourOperator* clone() const override { return new FillHolesContourOperator(*this); }

    TARN_PROPERTIES(FillHolesContourOperator)
};

extern template class SimplifyContourOperator<float>;
extern template class FillHolesContourOperator<float>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::SimplifyContourOperator<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::FillHolesContourOperator<float>)
