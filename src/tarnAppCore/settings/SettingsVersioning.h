#pragma once

#include "tarnAppCore/settings/AppSettingType.h"

namespace tarn::app {

class AppSettings;

// Offers to re-make the user's template-made entries whose template changed with a program upgrade.
// It declines for now: no entry is noted and nothing is asked.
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
