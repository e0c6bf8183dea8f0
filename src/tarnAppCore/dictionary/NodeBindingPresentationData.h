#pragma once

#include "tarnAppCore/dictionary/BindingPresentationData.h"

namespace tarn::app {

// A parameter that is one node of a larger structure; nothing of its own, stored as the root class
// like a table.
class NodeBindingPresentationData : public BindingPresentationData {
public:
    BindingPresentationData* clone() const override;

    TARN_PROPERTIES_WITH_BASE(NodeBindingPresentationData, BindingPresentationData)
};

} // namespace tarn::app

TARN_EXTERN_REFLECTION(tarn::app::NodeBindingPresentationData)
