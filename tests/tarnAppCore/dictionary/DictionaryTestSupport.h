#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../reflection/LogCapture.h"
#include "reflection/TarnConstValue.h"
#include "reflection/TarnValues.h"
#include "tarnAppCore/dictionary/BindingPresentationDataGroup.h"
#include "tarnAppCore/dictionary/BoolBindingPresentationData.h"
#include "tarnAppCore/dictionary/EnumBindingPresentationData.h"
#include "tarnAppCore/dictionary/NodeBindingPresentationData.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionary/StringBindingPresentationData.h"
#include "tarnAppCore/dictionary/TableBindingPresentationData.h"
#include "tarnAppCore/dictionary/TargetBindingPresentationData.h"
#include "tarnAppCore/dictionary/TreeBindingPresentationData.h"

namespace tarn::test {

using Json = nlohmann::json;
using app::BindingPresentationData;
using app::PresentationValue;
using app::SlicerParameterDictionary;
using slicer::SlicerParameterType;

// A float constant shared the way presentation data holds its values.
inline PresentationValue floatValue(float value)
{
    return std::make_shared<TarnConstValue<float>>(value);
}

// A dictionary of the given entries.
inline SlicerParameterDictionary dictionaryOf(
    std::initializer_list<std::pair<std::string, SlicerParameterDictionary::Entry>> entries)
{
    SlicerParameterDictionary dictionary;
    for (const auto& [key, entry] : entries)
        dictionary.set(key, entry);
    return dictionary;
}

// The member names of a JSON object in their stored order.
inline std::vector<std::string> memberNames(const Json& object)
{
    std::vector<std::string> names;
    for (auto it = object.begin(); it != object.end(); ++it)
        names.push_back(it.key());
    return names;
}

// The lines logged so far, without their line ends.
inline std::vector<std::string> loggedLines(const LogCapture& log)
{
    std::vector<std::string> lines = log.lines();
    for (auto& line : lines) {
        while (!line.empty() && line.back() == '\n')
            line.pop_back();
    }
    return lines;
}

// The "value" of the one element that a dictionary holding only this entry writes.
inline Json classObject(const std::shared_ptr<BindingPresentationData>& entry)
{
    return dictionaryOf({{"k", entry}}).toJson().at("dictionary").at(0).at("value");
}

// The keys of the dictionary in its order.
inline std::vector<std::string> keysOf(const SlicerParameterDictionary& dictionary)
{
    std::vector<std::string> keys;
    for (const auto& [key, entry] : dictionary)
        keys.push_back(key);
    return keys;
}

// A dictionary read from the document.
inline SlicerParameterDictionary readDictionary(const Json& document)
{
    SlicerParameterDictionary dictionary;
    fillPropertiesFromJson(dictionary, document);
    return dictionary;
}

// One element of a dictionary document.
inline Json elementOf(const std::string& key, const std::string& type, Json value = Json::object())
{
    return Json{{"key", key}, {"type", type}, {"value", std::move(value)}};
}

// The document {"dictionary": [elements...]}.
inline Json documentOf(std::vector<Json> elements)
{
    Json list = Json::array();
    for (auto& element : elements)
        list.push_back(std::move(element));
    return Json{{"dictionary", std::move(list)}};
}

} // namespace tarn::test
