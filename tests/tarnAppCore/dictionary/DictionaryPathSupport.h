#pragma once

// What the tests of reading and writing the dictionary by path share: entries of every class with
// every field away from its default, the dictionary's state for "nothing changed", and the texts
// of thrown failures.

#include "DictionaryTestSupport.h"
#include "../../reflection/Thrown.h"

#include <exception>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/vec3.hpp>

#include "reflection/PropertyJson.h"
#include "reflection/TarnLinearValue.h"
#include "slicer/parameters/DrawingOrder.h"
#include "slicer/parameters/SlicerValues.h"
#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/dictionary/DictionaryValue.h"

namespace tarn::test {

using app::StringPair;
using Entry = SlicerParameterDictionary::Entry;
using EntryMap = SlicerParameterDictionary::Map;

// The parameter key most tests use: dots inside the brackets belong to the key.
inline const std::string pathKey = "layerParams.areaDrawingGroups";

// "dictionary[<pathKey>]" followed by ".<path>" (nothing for an empty path).
inline std::string entryPath(const std::string& path)
{
    return "dictionary[" + pathKey + "]" + (path.empty() ? std::string() : "." + path);
}

// An entry of class C with every field of C away from its default; every value it holds has a
// stored form.
template <typename C>
std::shared_ptr<C> filledEntry()
{
    auto entry = std::make_shared<C>();
    entry->object = std::make_shared<TarnValue<float>>(nullptr, "layerParams.height");
    entry->type = SlicerParameterType::Height;
    entry->viewName = "Height";
    entry->category = "Layers";
    entry->toolTip = "The layer height";
    entry->visible = false;
    if constexpr (std::is_base_of_v<app::TargetBindingPresentationData, C>) {
        entry->defaultValue = floatValue(0.2f);
        entry->bindable = false;
        entry->editable = false;
    }
    if constexpr (std::is_base_of_v<app::NumericBindingPresentationData, C>) {
        entry->minValue = std::make_shared<TarnLinearValue<float, float>>(nullptr, "layerParams.height", "", 0.5f, 0.1f);
        entry->maxValue = std::make_shared<TarnConstValue<glm::vec3>>(glm::vec3(1.0f, 2.0f, 3.0f));
        entry->minWarningValue = std::make_shared<TarnTypedValue<int, slicer::DrawingOrder>>(slicer::DrawingOrder::Optimizable);
        entry->maxWarningValue = std::make_shared<app::ComputedLoopCount>(0.6f);
        entry->stepSmall = 0.5f;
        entry->stepLarge = 2.0f;
        entry->parameterUnit = slicer::SlicerParameterUnit::mm;
        entry->decimalPlaces = 3;
    }
    if constexpr (std::is_base_of_v<app::EnumBindingPresentationData, C>) {
        entry->typeId = "FillType";
        entry->stringPairs.push_back(StringPair{"Lines", "Lines"});
        entry->stringPairs.push_back(StringPair{"Grid", "Grid"});
        entry->stringPairs.push_back(StringPair{"Honeycomb", "Honey comb"});
    }
    if constexpr (std::is_base_of_v<app::BindingPresentationDataGroup, C>) {
        entry->paths.push_back("layerParams.height");
        entry->paths.push_back("layerParams.width");
        entry->paths.push_back("layerParams.speed");
    }
    return entry;
}

// A dictionary with the entry under pathKey and a group under "other".
inline SlicerParameterDictionary dictionaryWith(const Entry& entry)
{
    return dictionaryOf({{pathKey, entry}, {"other", filledEntry<app::BindingPresentationDataGroup>()}});
}

// What a write that changes nothing leaves as it was: the keys, the stored objects and every
// field of them.
struct DictionaryState {
    EntryMap entries;
    Json document;

    explicit DictionaryState(const SlicerParameterDictionary& dictionary)
        : entries(dictionary.container()), document(dictionary.toJson())
    {
    }

    bool operator==(const DictionaryState& other) const = default;
};

// what() of the E that f throws; a failure when f throws none.
template <typename E, typename F>
std::string exceptionText(F&& f)
{
    try {
        f();
    } catch (const E& failure) {
        return failure.what();
    }
    ADD_FAILURE() << "no " << typeid(E).name() << " was thrown";
    return {};
}

// The readable name of a type, as the messages give it.
template <typename T>
std::string readableName()
{
    return demangle(typeid(T).name());
}

} // namespace tarn::test
