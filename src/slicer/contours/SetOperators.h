#pragma once

#include "slicer/contours/ContourEnums.h"
#include "reflection/ReflectionInstances.h"
#include "slicer/contours/ContourOperator.h"

// The operators that combine the last operands with polygon booleans into one new contour at the
// end of the operand list. The new contour has the evaluator's contour thickness; a polygon passed
// on unchanged is shared, a computed one is new.
namespace tarn::slicer {

// Unites the last `count` operands (all of them for 0 or a negative count). Operands without a
// usable polygon are skipped; a single usable polygon is passed on.
template <typename T>
class UnionContourOperator : public ContourOperator<T> {
public:
    UnionContourOperator() = default;
    explicit UnionContourOperator(int unitedCount) : count(unitedCount) {}

    void apply(ContourEvaluator<T>& evaluator) const override;
    UnionContourOperator* clone() const override { return new UnionContourOperator(*this); }

    int count = 0;

    TARN_PROPERTIES(UnionContourOperator, TARN_PROP(count))
};

// Intersects the last `count` operands (all of them for 0 or a negative count). Any operand without
// a usable polygon, and a single operand, give a contour without polygon.
template <typename T>
class IntersectContourOperator : public ContourOperator<T> {
public:
    IntersectContourOperator() = default;
    explicit IntersectContourOperator(int intersectedCount) : count(intersectedCount) {}

    void apply(ContourEvaluator<T>& evaluator) const override;
    IntersectContourOperator* clone() const override { return new IntersectContourOperator(*this); }

    int count = 0;

    TARN_PROPERTIES(IntersectContourOperator, TARN_PROP(count))
};

// Unites or intersects the last `count` operands (all of them for 0, none for a negative count),
// as `operation` says. A value of `operation` without a name unites, but gives nothing for a single
// usable polygon.
template <typename T>
class SummaryContourOperator : public ContourOperator<T> {
public:
    SummaryContourOperator() = default;
    SummaryContourOperator(ContourSummaryOperation summaryOperation, int summarisedCount)
        : count(summarisedCount), operation(summaryOperation)
    {
    }

    void apply(ContourEvaluator<T>& evaluator) const override;
    SummaryContourOperator* clone() const override { return new SummaryContourOperator(*this); }

    int count = 0;
    ContourSummaryOperation operation = ContourSummaryOperation::Union;

    TARN_PROPERTIES(SummaryContourOperator, TARN_PROP(count), TARN_PROP(operation))
};

// Subtracts the last operand from the one before it. With fewer than two operands it logs (info)
// and aborts the evaluation.
template <typename T>
class SubtractContourOperator : public ContourOperator<T> {
public:
    void apply(ContourEvaluator<T>& evaluator) const override;
    SubtractContourOperator* clone() const override { return new SubtractContourOperator(*this); }

    TARN_PROPERTIES(SubtractContourOperator)
};

extern template class UnionContourOperator<float>;
extern template class IntersectContourOperator<float>;
extern template class SummaryContourOperator<float>;
extern template class SubtractContourOperator<float>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::UnionContourOperator<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::IntersectContourOperator<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::SummaryContourOperator<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::SubtractContourOperator<float>)
