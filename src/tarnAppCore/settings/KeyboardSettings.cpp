/*
 * Reads the keyboard action list from a JSON document: readAction fills a default action from each
 * list element and decides whether it is kept, and the finished list then replaces the old one in
 * one move. The fillPropertiesFromJson specialisation enters with an empty key prefix, which is
 * extended on the way down so that log lines can name the element.
 */
#include "tarnAppCore/settings/KeyboardSettings.h"

#include "core/log.h"
#include "tarnAppCore/settings/SettingsDocumentReading.h"

namespace tarn::app::detail {

namespace {

// Reads one action; false when its type names no action (the action is then left out).
bool readAction(TarnAction& action, const nlohmann::json& json, const std::string& key)
{
    // An element that is no object still counts as read and adds an action with its defaults.
    if (!json.is_object())
        return true;
    if (const auto type = json.find("type"); type != json.end()) {
        try {
            fillPropertiesFromJson(action.type, *type);
        } catch (const std::exception& error) {
            log::error("Keyboard action \"{}\" was skipped: its type was not read: {}", key, error.what());
            return false;
        }
    }
    for_all_property<TarnAction>([&](const auto& property) {
        // Already read above, where a failure drops the whole action.
        if (property.name == "type")
            return;
        const auto found = json.find(std::string(property.name));
        if (found != json.end())
            readDocumentMember(action.*(property.member), *found, memberKey(key, property.name));
    });
    return true;
}

} // namespace

void readKeyboardSettings(KeyboardSettings& settings, const nlohmann::json& json, const std::string& prefix)
{
    if (!isDocumentObject(json, prefix))
        return;
    const auto list = json.find("settings");
    if (list == json.end())
        return;
    const std::string key = memberKey(prefix, "settings");
    if (!isDocumentList(*list, key))
        return;
    // Filled aside, so the early returns above keep the present list; an empty stored list clears
    // it.
    DynamicArray<TarnAction> actions;
    std::size_t position = 0;
    for (const auto& element : *list) {
        TarnAction action;
        if (readAction(action, element, key + "[" + std::to_string(position) + "]"))
            actions.push_back(std::move(action));
        // Skipped elements count too: after a dropped element 0 the next key still ends in "[1]".
        ++position;
    }
    settings.settings = std::move(actions);
}

} // namespace tarn::app::detail

namespace tarn {

template <>
void fillPropertiesFromJson<app::KeyboardSettings>(app::KeyboardSettings& settings, const nlohmann::json& json)
{
    app::detail::readKeyboardSettings(settings, json, {});
}

} // namespace tarn

TARN_INSTANTIATE_REFLECTION(tarn::app::TarnKeyboardKey)
TARN_INSTANTIATE_REFLECTION(tarn::app::TarnAction)
TARN_INSTANTIATE_SETTINGS_DOCUMENT(tarn::app::KeyboardSettings)
