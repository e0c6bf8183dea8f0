#pragma once

#include "tarnAppCore/dictionary/BindingPresentationData.h"

namespace tarn::app {

// A tree-shaped parameter (the drawing order). Its property list names the root's six properties
// again, so it is stored exactly like the root.
class TreeBindingPresentationData : public BindingPresentationData {
public:
    BindingPresentationData* clone() const override;

    TARN_PROPERTIES_WITH_BASE(TreeBindingPresentationData, BindingPresentationData,
        TARN_PROP(object),
        TARN_PROP(type),
        TARN_PROP(viewName),
        TARN_PROP(category),
        TARN_PROP(toolTip),
        TARN_PROP(visible))
};

} // namespace tarn::app

TARN_EXTERN_REFLECTION(tarn::app::TreeBindingPresentationData)
