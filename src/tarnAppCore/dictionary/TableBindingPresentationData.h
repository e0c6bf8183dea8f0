#pragma once

#include "tarnAppCore/dictionary/BindingPresentationData.h"

namespace tarn::app {

// A table-shaped parameter; nothing of its own. The dictionary file has no class name for it: it
// is stored as the root class.
class TableBindingPresentationData : public BindingPresentationData {
public:
    BindingPresentationData* clone() const override;

    TARN_PROPERTIES_WITH_BASE(TableBindingPresentationData, BindingPresentationData)
};

} // namespace tarn::app

TARN_EXTERN_REFLECTION(tarn::app::TableBindingPresentationData)
