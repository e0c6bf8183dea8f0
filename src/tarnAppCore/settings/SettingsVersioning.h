#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "tarnAppCore/settings/AppSettingType.h"
#include "tarnAppCore/settings/SetEntry.h"

namespace tarn::app {

class AppSettings;

// Version conversion of stored settings. The program has no conversion steps yet: a document of
// another version is read as it is, and the entries made from templates are never re-made. The
// steps of later versions plug in here.
class SettingsVersionConverter {
public:
    // Applies the conversion steps between the two versions to the document; true when at least one
    // step lay between them. There are none.
    static bool convert(AppSettingType type, nlohmann::json& document, const std::string& fromVersion,
                        const std::string& toVersion);
};

// Converts the setting of an entry written by an older version to the running version, in place.
class SettingInstanceConverter {
public:
    template <typename T>
    static void convertComponent(SetEntry<T>& /*entry*/)
    {
    }
};

// Offers to re-make the user's template-made entries whose template changed with a program upgrade.
// It declines until the program has conversion steps: no entry is noted and nothing is asked.
class SettingInstanceUpgrader {
public:
    // The settings stay alive while the upgrader is used (the loader that owns it is owned by them).
    explicit SettingInstanceUpgrader(AppSettings* settings);

    void copyOldTemplates();
    void collectInstancesToAskIfOverwrite();
    // Whether the user accepted re-making the noted entries: never, as none are noted.
    bool askUserSettingsUpgrade();
    // Stamps the running version on every entry of the user and template sets.
    void upgradeSettingsVersion();

private:
    AppSettings* mSettings;
};

} // namespace tarn::app
