#pragma once

#include "slicer/parameters/SlicerParameterUnit.h"
#include "tarnAppCore/dictionary/TargetBindingPresentationData.h"

namespace tarn::app {

// A numeric parameter (a number, a vector or a range): limits, warning limits, spin steps, unit
// and decimals.
class NumericBindingPresentationData : public TargetBindingPresentationData {
public:
    BindingPresentationData* clone() const override;
    void forEachValueProperty(const ValuePropertyVisitor& visitor) const override;
    // Takes how the other entry is shown and typed: type, category, tool tip, unit, steps,
    // decimals and sign (a vector's component shows as its vector does). Names, values and limits
    // stay.
    void takeShownFormOf(const NumericBindingPresentationData& other);

    PresentationValue minValue;
    PresentationValue maxValue;
    PresentationValue minWarningValue;
    PresentationValue maxWarningValue;
    float stepSmall = 0.1f;
    float stepLarge = 1.0f;
    // The unit of the stored value.
    slicer::SlicerParameterUnit parameterUnit = slicer::SlicerParameterUnit::None;
    // The value is shown and edited negated.
    bool inverted = false;
    int decimalPlaces = 2;

    // The stored order differs from the order of the members.
    TARN_PROPERTIES_WITH_BASE(NumericBindingPresentationData, TargetBindingPresentationData,
        TARN_PROP(parameterUnit),
        TARN_PROP(stepSmall),
        TARN_PROP(stepLarge),
        TARN_PROP(minValue),
        TARN_PROP(maxValue),
        TARN_PROP(minWarningValue),
        TARN_PROP(maxWarningValue),
        TARN_PROP(decimalPlaces),
        TARN_PROP(inverted))
};

} // namespace tarn::app

TARN_EXTERN_REFLECTION(tarn::app::NumericBindingPresentationData)
