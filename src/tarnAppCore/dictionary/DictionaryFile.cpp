// The dictionary document and the file "dictionary.json".
#include <cmath>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include <QSaveFile>
#include <QString>
#include <nlohmann/json.hpp>

#include "core/log.h"
#include "reflection/PropertyJson.h"
#include "reflection/TypeName.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"

namespace tarn::app {

namespace {

// A value property that holds a value but is missing from the written class object had no stored
// form (its class has no value tag); the value writer logged its class, this names the entry.
void reportValuesLeftOut(const std::string& key, const BindingPresentationData& entry, const nlohmann::json& written)
{
    entry.forEachValueProperty([&](std::string_view name, const PresentationValue& value) {
        if (!value || written.contains(std::string(name)))
            return;
        const TarnValueBase& held = *value;
        log::error("The parameter dictionary entry {} is written without its {}: a {} has no stored form", key, name,
                   demangle(typeid(held).name()));
    });
}

// {"key": key, "type": the class name, "value": the class object}.
nlohmann::json makeElement(const std::string& key, const BindingPresentationData& entry)
{
    // The root class takes every object, so the entry is always written.
    nlohmann::json tagged;
    detail::pointerToJson<BindingPresentationData>(&entry, tagged, false);
    const auto classObject = tagged.begin();
    nlohmann::json element = nlohmann::json::object();
    element["key"] = key;
    element["type"] = classObject.key();
    element["value"] = std::move(classObject.value());
    reportValuesLeftOut(key, entry, element["value"]);
    return element;
}

// A key as JSON text, with bytes that are not UTF-8 replaced, for messages.
std::string quotedKey(const nlohmann::json& key)
{
    return key.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Which element of the document holds the text that the JSON writer refused.
std::string describeTextError(const nlohmann::json& document)
{
    for (const auto& element : document.at("dictionary")) {
        try {
            (void)element.dump();
        } catch (const nlohmann::json::type_error&) {
            return "the entry " + quotedKey(element.at("key")) + " holds a text that is not UTF-8";
        }
    }
    return "a text is not UTF-8";
}

// Where in the element the first number that is not finite lies (a JSON pointer); empty when
// every number is finite.
std::string nonFiniteNumber(const nlohmann::json& element)
{
    std::vector<std::pair<const nlohmann::json*, std::string>> open{{&element, ""}};
    while (!open.empty()) {
        const auto [node, place] = open.back();
        open.pop_back();
        if (node->is_number_float() && !std::isfinite(node->get<double>()))
            return place.empty() ? "/" : place;
        if (node->is_object())
            for (auto member = node->begin(); member != node->end(); ++member)
                open.emplace_back(&member.value(), (nlohmann::json::json_pointer(place) / member.key()).to_string());
        else if (node->is_array())
            for (std::size_t i = 0; i < node->size(); ++i)
                open.emplace_back(&(*node)[i], place + "/" + std::to_string(i));
    }
    return {};
}

bool reportNotSaved(const std::string& path, const std::string& reason)
{
    log::error("Cannot save the parameter dictionary to {}: {}", path, reason);
    return false;
}

} // namespace

nlohmann::json SlicerParameterDictionary::toJson() const
{
    nlohmann::json elements = nlohmann::json::array();
    for (const auto& [key, entry] : mDictionary) {
        if (entry)
            elements.push_back(makeElement(key, *entry));
    }
    nlohmann::json document = nlohmann::json::object();
    document["dictionary"] = std::move(elements);
    return document;
}

bool SlicerParameterDictionary::saveDictionary(const std::string& folder) const
{
    if (folder.empty()) {
        log::error("Cannot save the parameter dictionary: no folder was given");
        return false;
    }
    const std::string path = folder + "/dictionary.json";

    // The whole text first: a text the JSON writer refuses stops the save before the file is
    // touched.
    const nlohmann::json document = toJson();
    for (const auto& element : document.at("dictionary"))
        if (const std::string place = nonFiniteNumber(element.at("value")); !place.empty())
            return reportNotSaved(path, "the entry " + quotedKey(element.at("key")) + " holds a number that is not finite at " +
                                            place + "; it would not read back");
    std::string text;
    try {
        text = document.dump(2);
    } catch (const nlohmann::json::type_error& error) {
        return reportNotSaved(path, describeTextError(document) + " (" + error.what() + ")");
    }
    text.push_back('\n');

    // Written beside the file and renamed over it once complete.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return reportNotSaved(path, file.errorString().toStdString());
    // Flushed here: the commit would rename a file whose last buffered bytes failed to reach the
    // disk (a full disk, a size limit) without a word.
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size || !file.flush()) {
        const std::string reason = file.errorString().toStdString();
        file.cancelWriting();
        return reportNotSaved(path, reason);
    }
    if (!file.commit())
        return reportNotSaved(path, file.errorString().toStdString());
    return true;
}

} // namespace tarn::app
