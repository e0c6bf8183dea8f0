#include "tarnAppCore/settings/SettingsDocumentReading.h"

#include "core/log.h"
#include "reflection/JsonLimits.h"

namespace tarn::app::detail {

std::string memberKey(const std::string& prefix, std::string_view name)
{
    if (prefix.empty())
        return std::string(name);
    return prefix + "." + std::string(name);
}

void logUnreadMember(const std::string& key, const std::string& reason)
{
    log::error("Settings value \"{}\" was not read and keeps its present value: {}", key, reason);
}

bool isDocumentObject(const nlohmann::json& json, const std::string& key)
{
    if (json.is_object())
        return true;
    if (!key.empty())
        logUnreadMember(key, "an object is expected, not " + jsonExcerpt(json));
    return false;
}

bool isDocumentList(const nlohmann::json& json, const std::string& key)
{
    if (json.is_array() || json.is_object() || json.is_null())
        return true;
    logUnreadMember(key, "a list is expected, not " + jsonExcerpt(json));
    return false;
}

void logSkippedElement(const std::string& key, const std::string& reason)
{
    log::error("Settings value \"{}\" was not read and is left out: {}", key, reason);
}

} // namespace tarn::app::detail
