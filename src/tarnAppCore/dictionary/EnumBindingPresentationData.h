#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "reflection/KeyValue.h"
#include "tarnAppCore/dictionary/TargetBindingPresentationData.h"

namespace tarn::app {

// One choice of an enumeration parameter.
using StringPair = KeyValue<std::string, std::string>;

// A parameter chosen from a list: the enumeration's type and its choices.
class EnumBindingPresentationData : public TargetBindingPresentationData {
public:
    BindingPresentationData* clone() const override;

    std::string typeId;
    // The choices in list order; keys may repeat.
    DynamicArray<StringPair> stringPairs;

    TARN_PROPERTIES_WITH_BASE(EnumBindingPresentationData, TargetBindingPresentationData,
        TARN_PROP(typeId),
        TARN_PROP(stringPairs))
};

} // namespace tarn::app

TARN_EXTERN_REFLECTION(tarn::app::EnumBindingPresentationData)
