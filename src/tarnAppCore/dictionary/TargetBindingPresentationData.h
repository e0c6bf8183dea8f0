#pragma once

#include "tarnAppCore/dictionary/BindingPresentationData.h"

namespace tarn::app {

// Presentation data of a parameter that can be a binding's target: it adds the factory default and
// whether the parameter may be bound and edited.
class TargetBindingPresentationData : public BindingPresentationData {
public:
    BindingPresentationData* clone() const override;
    void forEachValueProperty(const ValuePropertyVisitor& visitor) const override;

    // The factory default of the parameter.
    PresentationValue defaultValue;
    bool bindable = true;
    bool editable = true;

    TARN_PROPERTIES_WITH_BASE(TargetBindingPresentationData, BindingPresentationData,
        TARN_PROP(defaultValue),
        TARN_PROP(bindable),
        TARN_PROP(editable))
};

} // namespace tarn::app

TARN_EXTERN_REFLECTION(tarn::app::TargetBindingPresentationData)
