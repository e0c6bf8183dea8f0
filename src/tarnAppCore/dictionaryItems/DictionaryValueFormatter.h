#pragma once

#include "tarnAppCore/propertyItems/PropertyValueFormatter.h"

namespace tarn::app {

class SlicerParameterDictionary;

// The text items' formatter over a parameter dictionary: installed while it lives.
class DictionaryValueFormatter final : public PropertyValueFormatter {
public:
    explicit DictionaryValueFormatter(const SlicerParameterDictionary& dictionary);
    ~DictionaryValueFormatter() override;
    DictionaryValueFormatter(const DictionaryValueFormatter&) = delete;
    DictionaryValueFormatter& operator=(const DictionaryValueFormatter&) = delete;

    std::string valueToFormattedString(PropertyItem& item) override;

private:
    const SlicerParameterDictionary& mDictionary;
};

} // namespace tarn::app
