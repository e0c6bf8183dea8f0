#pragma once

#include <memory>

#include "tarnAppCore/dictionary/TargetBindingPresentationData.h"

namespace tarn::app {

// A yes-or-no parameter; nothing of its own.
class BoolBindingPresentationData : public TargetBindingPresentationData {
public:
    BindingPresentationData* clone() const override;

    // An entry whose default is the flag.
    static std::shared_ptr<BoolBindingPresentationData> create(bool value);

    TARN_PROPERTIES_WITH_BASE(BoolBindingPresentationData, TargetBindingPresentationData)
};

} // namespace tarn::app

TARN_EXTERN_REFLECTION(tarn::app::BoolBindingPresentationData)
