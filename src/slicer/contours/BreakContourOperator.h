#pragma once

#include "reflection/EnumNames.h"
#include "reflection/ReflectionInstances.h"
#include "slicer/contours/ContourOperator.h"

namespace tarn::slicer {

// Aborts the evaluation when its condition on the operands holds: every operand goes and no
// further operator runs. A non-empty operand is one with a usable polygon whose tree holds at
// least one valid outline.
template <typename T>
class BreakContourOperator : public ContourOperator<T> {
public:
    enum Condition : int {
        None = 0,        // the operand list is empty
        AnyNonEmpty = 1, // some operand is non-empty
        Empty = 2,       // no operand is non-empty
        Any = 3,         // the operand list is not empty
    };

    TARN_ENUM_NAMES_IN_CLASS(Condition,
        {None, "None"},
        {AnyNonEmpty, "AnyNonEmpty"},
        {Empty, "Empty"},
        {Any, "Any"})

    BreakContourOperator() = default;
    explicit BreakContourOperator(Condition breakCondition) : condition(breakCondition) {}

    void apply(ContourEvaluator<T>& evaluator) const override;
    BreakContourOperator* clone() const override { return new BreakContourOperator(*this); }

    // Whether the condition holds for the operands; a value without a name never holds.
    bool holds(const ContourEvaluator<T>& evaluator) const;

    Condition condition = None;

    TARN_PROPERTIES(BreakContourOperator, TARN_PROP(condition))
};

extern template class BreakContourOperator<float>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::BreakContourOperator<float>)
