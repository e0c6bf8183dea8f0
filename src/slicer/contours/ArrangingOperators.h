#pragma once

#include "geometry/AABBox2.h"
#include "reflection/ReflectionInstances.h"
#include "slicer/contours/ContourOperator.h"

// The operators that only arrange contours: they move operands between the operand list and the
// stack, drop them, or append a made contour. None records results or reads stored contours.
namespace tarn::slicer {

// Removes operands from the end: `count` of them, all of them for 0, none for a negative count.
template <typename T>
class DropContourOperator : public ContourOperator<T> {
public:
    DropContourOperator() = default;
    explicit DropContourOperator(int dropCount) : count(dropCount) {}

    void apply(ContourEvaluator<T>& evaluator) const override;
    DropContourOperator* clone() const override { return new DropContourOperator(*this); }

    int count = 0;

    TARN_PROPERTIES(DropContourOperator, TARN_PROP(count))
};

// Moves `count` operands from the end of the operand list onto the stack, the last operand first;
// 0 and negative counts move nothing.
template <typename T>
class PushContourOperator : public ContourOperator<T> {
public:
    PushContourOperator() = default;
    explicit PushContourOperator(int pushCount) : count(pushCount) {}

    void apply(ContourEvaluator<T>& evaluator) const override;
    PushContourOperator* clone() const override { return new PushContourOperator(*this); }

    int count = 1;

    TARN_PROPERTIES(PushContourOperator, TARN_PROP(count))
};

// Moves `count` contours from the top of the stack to the end of the operand list, so that a Push
// followed by a Pop of the same count leaves the operands as they were; 0 and negative counts move
// nothing.
template <typename T>
class PopContourOperator : public ContourOperator<T> {
public:
    PopContourOperator() = default;
    explicit PopContourOperator(int popCount) : count(popCount) {}

    void apply(ContourEvaluator<T>& evaluator) const override;
    PopContourOperator* clone() const override { return new PopContourOperator(*this); }

    int count = 1;

    TARN_PROPERTIES(PopContourOperator, TARN_PROP(count))
};

// Appends a contour without polygon and with the empty height range.
template <typename T>
class EmptyContourOperator : public ContourOperator<T> {
public:
    void apply(ContourEvaluator<T>& evaluator) const override;
    EmptyContourOperator* clone() const override { return new EmptyContourOperator(*this); }

    TARN_PROPERTIES(EmptyContourOperator)
};

// Appends a contour whose polygon is the rectangle, with the empty height range. The rectangle is
// set in code only (it is no property): a box that is empty or has a coordinate that is not finite
// appends nothing, and so does an operator read from a stored program.
template <typename T>
class RectContourOperator : public ContourOperator<T> {
public:
    RectContourOperator() = default;
    explicit RectContourOperator(const AABBox2T<T>& box) : rectangle(box) {}

    void apply(ContourEvaluator<T>& evaluator) const override;
    RectContourOperator* clone() const override { return new RectContourOperator(*this); }

    AABBox2T<T> rectangle;

    TARN_PROPERTIES(RectContourOperator)
};

extern template class DropContourOperator<float>;
extern template class PushContourOperator<float>;
extern template class PopContourOperator<float>;
extern template class EmptyContourOperator<float>;
extern template class RectContourOperator<float>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::DropContourOperator<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::PushContourOperator<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::PopContourOperator<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::EmptyContourOperator<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::RectContourOperator<float>)
