#pragma once

#include <memory>
#include <string>

#include "tarnAppCore/dictionary/TargetBindingPresentationData.h"

namespace tarn::app {

// A text parameter.
class StringBindingPresentationData : public TargetBindingPresentationData {
public:
    BindingPresentationData* clone() const override;

    // A text entry (type Text) whose default is the text.
    static std::shared_ptr<StringBindingPresentationData> create(const std::string& value);

    // The editor shows several lines.
    bool multiLine = false;

    TARN_PROPERTIES_WITH_BASE(StringBindingPresentationData, TargetBindingPresentationData,
        TARN_PROP(multiLine))
};

} // namespace tarn::app

TARN_EXTERN_REFLECTION(tarn::app::StringBindingPresentationData)
