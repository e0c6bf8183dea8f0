#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "tarnAppCore/dictionary/BindingPresentationData.h"

namespace tarn::app {

// A group of parameters shown together: the paths that belong to it.
class BindingPresentationDataGroup : public BindingPresentationData {
public:
    BindingPresentationData* clone() const override;

    DynamicArray<std::string> paths;

    TARN_PROPERTIES_WITH_BASE(BindingPresentationDataGroup, BindingPresentationData,
        TARN_PROP(paths))
};

} // namespace tarn::app

TARN_EXTERN_REFLECTION(tarn::app::BindingPresentationDataGroup)
