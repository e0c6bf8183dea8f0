#include "tarnAppCore/settings/SettingsVersioning.h"

#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {

SettingInstanceUpgrader::SettingInstanceUpgrader(AppSettings* settings) : mSettings(settings)
{
}

void SettingInstanceUpgrader::copyOldTemplates()
{
}

void SettingInstanceUpgrader::collectInstancesToAskIfOverwrite()
{
}

bool SettingInstanceUpgrader::askUserSettingsUpgrade()
{
    return false;
}

void SettingInstanceUpgrader::upgradeSettingsVersion()
{
    if (mSettings == nullptr)
        return;
    const auto stamp = [](auto& set) {
        for (auto& entry : set.container())
            entry.second.mlSettingsVersion = currentSettingsVersion;
    };
    stamp(mSettings->slicerSettings);
    stamp(mSettings->printers);
    stamp(mSettings->beds);
    stamp(mSettings->extruders);
    stamp(mSettings->filaments);
    stamp(mSettings->printerTemplates);
    stamp(mSettings->bedTemplates);
    stamp(mSettings->extruderTemplates);
    stamp(mSettings->filamentTemplates);
}

} // namespace tarn::app
