#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "core/DynamicArray.h"
#include "reflection/EnumNames.h"
#include "reflection/KeyValue.h"
#include "reflection/TarnConstValue.h"
#include "tarnAppCore/defaults/AreaType.h"
#include "tarnAppCore/dictionary/TargetBindingPresentationData.h"
#include "tarnAppCore/settings/EnumInternalData.h"

namespace tarn::app {

// One choice of an enumeration parameter.
using StringPair = KeyValue<std::string, std::string>;

// A parameter chosen from a list: the enumeration's type and its choices.
class EnumBindingPresentationData : public TargetBindingPresentationData {
public:
    BindingPresentationData* clone() const override;

    // An entry of the enumeration E with the value as default: every name of E, in name-table
    // order, as key and text.
    template <NamedEnum E>
    static std::shared_ptr<EnumBindingPresentationData> create(E value)
    {
        auto entry = std::make_shared<EnumBindingPresentationData>();
        entry->defaultValue = std::make_shared<TarnConstValue<E>>(value);
        entry->type = slicer::SlicerParameterType::Enumerable;
        entry->typeId = typeid(E).name();
        for (const std::string& name : enumKeys<E>())
            entry->stringPairs.push_back({name, name});
        return entry;
    }
    // An area-type entry: the index of the area type as integer default (so that it makes a choice
    // item), the names of the polygon type table as choices.
    static std::shared_ptr<EnumBindingPresentationData> createAreaType(AreaType area);
    // A head entry with the head as default: "Multi-Head", "Undefined" and "Head#1" to "Head#16".
    static std::shared_ptr<EnumBindingPresentationData> createHeadType(int head);

    // The choice list of an entry of the enumeration E: one choice per pair, valued by the pair's
    // key (std::invalid_argument for a key that is no name of E).
    template <NamedEnum E>
    DynamicArray<EnumInternalData> createEnumData() const
    {
        DynamicArray<EnumInternalData> choices;
        int index = 0;
        for (const StringPair& pair : stringPairs) {
            choices.push_back(choice(index, static_cast<int>(to_enum<E>(pair.key)), false, pair.value));
            ++index;
        }
        return choices;
    }
    // The choices of a head entry, valued by position from -2 (only that first one hidden).
    DynamicArray<EnumInternalData> headChoices() const;
    // The choices of an area-type entry, valued by the polygon type index of each key; a type
    // that is not offered (isOfferedAreaType) is hidden.
    DynamicArray<EnumInternalData> areaTypeChoices() const;
    // One black choice.
    static EnumInternalData choice(int index, int value, bool hidden, const std::string& text);

    std::string typeId;
    // The choices in list order; keys may repeat.
    DynamicArray<StringPair> stringPairs;

    TARN_PROPERTIES_WITH_BASE(EnumBindingPresentationData, TargetBindingPresentationData,
        TARN_PROP(typeId),
        TARN_PROP(stringPairs))
};

} // namespace tarn::app

TARN_EXTERN_REFLECTION(tarn::app::EnumBindingPresentationData)
