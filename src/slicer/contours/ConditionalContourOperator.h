#pragma once

#include "reflection/OwningPtr.h"
#include "slicer/contours/ContourAddresser.h"
#include "reflection/ReflectionInstances.h"
#include "slicer/contours/ContourOperator.h"

namespace tarn::slicer {

// Runs its guarded operator only when its addresser finds contours for the evaluated layer; the
// contours found are appended to the operands first. Without addresser it does nothing; without
// guarded operator it only appends. Owns both (copies clone them; the guarded operator is
// destroyed before the addresser). Its thicknesses are the addresser's.
template <typename T>
class ConditionalContourOperator : public ContourOperator<T> {
public:
    ConditionalContourOperator() = default;
    // Takes ownership of both.
    ConditionalContourOperator(ContourAddresser<T>* guard, ContourOperator<T>* guarded)
        : addresser(guard), guardedOperator(guarded)
    {
    }

    void apply(ContourEvaluator<T>& evaluator) const override;
    ContourThicknesses<T> getContourThicknesses(const Layer<T>& layer) const override;
    ConditionalContourOperator* clone() const override { return new ConditionalContourOperator(*this); }

    OwningPtr<ContourAddresser<T>> addresser;
    // The property "operator".
    OwningPtr<ContourOperator<T>> guardedOperator;

    TARN_PROPERTIES(ConditionalContourOperator,
        TARN_PROP(addresser),
        TARN_PROP_NAMED("operator", guardedOperator))
};

extern template class ConditionalContourOperator<float>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::ConditionalContourOperator<float>)
