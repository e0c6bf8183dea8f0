#pragma once

// The reading of the application settings document, included by the sources of its types only.
// The document lives for the whole life of the program's settings, and one value of the wrong kind
// (a renamed action, a flag stored as a number) must not cost the user every other setting: a
// member that does not read keeps its present value and is logged with its key, and reading goes
// on. Otherwise the rules are the generic reader's.

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "reflection/Reflection.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/settings/KeyboardSettings.h"

namespace tarn::app::detail {

// "<prefix>.<name>", or the name alone at the top.
std::string memberKey(const std::string& prefix, std::string_view name);
// Logs that the member at the key was not read and keeps its value.
void logUnreadMember(const std::string& key, const std::string& reason);
// Logs that the list element at the key was left out.
void logSkippedElement(const std::string& key, const std::string& reason);

// Whether the value has the kind a member needs; otherwise the member at the key (none at the top
// of a document, where nothing is logged) keeps its value, logged.
bool isDocumentObject(const nlohmann::json& json, const std::string& key);
// An array, an object (its values) or null (no element).
bool isDocumentList(const nlohmann::json& json, const std::string& key);

void readGeneralSettings(GeneralSettings& settings, const nlohmann::json& json, const std::string& prefix);
void readKeyboardSettings(KeyboardSettings& settings, const nlohmann::json& json, const std::string& prefix);

template <typename T>
void readDocumentMembers(T& object, const nlohmann::json& json, const std::string& prefix);

template <typename M>
void readDocumentMember(M& member, const nlohmann::json& value, const std::string& key)
{
    if constexpr (std::is_same_v<M, GeneralSettings>) {
        readGeneralSettings(member, value, key);
    } else if constexpr (std::is_same_v<M, KeyboardSettings>) {
        readKeyboardSettings(member, value, key);
    } else if constexpr (Reflected<M>) {
        if (isDocumentObject(value, key))
            readDocumentMembers(member, value, key);
    } else {
        try {
            fillPropertiesFromJson(member, value);
        } catch (const std::exception& error) {
            logUnreadMember(key, error.what());
        }
    }
}

// Reads the members present in the JSON object one by one; a value that is not an object reads
// nothing.
template <typename T>
void readDocumentMembers(T& object, const nlohmann::json& json, const std::string& prefix)
{
    if (!json.is_object())
        return;
    for_all_property<T>([&](const auto& property) {
        const auto found = json.find(std::string(property.name));
        if (found != json.end())
            readDocumentMember(object.*(property.member), *found, memberKey(prefix, property.name));
    });
}

} // namespace tarn::app::detail
