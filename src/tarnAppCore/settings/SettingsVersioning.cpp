#include "tarnAppCore/settings/SettingsVersioning.h"

#include <exception>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "reflection/Reflection.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SettingsLoader.h"
#include "tarnAppCore/settings/SettingsUpgradeQuestion.h"

namespace tarn::app {

using nlohmann::json;

namespace {

// The form in which an instance and its templates are compared: the component's JSON without the
// instance id (which names the user's entry, never the template's), and for printers only which
// components they use, by their ids.
template <typename Component>
json comparableJson(const Component& component)
{
    json document = createPropertiesJson(component);
    if constexpr (std::is_same_v<Component, slicer::FdmPrinter<float>>) {
        SettingsLoader::replacePrinterComponentIds(component, document, true);
        document["bed"].erase("instanceId");
        for (json& head : document["heads"]) {
            head["extruder"].erase("instanceId");
            head["filament"].erase("instanceId");
        }
    }
    if (document.is_object())
        document.erase("instanceId");
    return document;
}

// Replaces the instance by a fresh entry of the current template's component (the variant its id
// names applied): false when there is no such template.
template <typename Template, typename Component>
bool recreate(const SettingSet<Template>& templates, SettingSet<Component>& instances,
              const SettingInstanceUpgrader::SettingsInstance& instance)
{
    typename SettingSet<Template>::Entry found;
    if (!templates.getSettingEntryFromTemplateById(instance.id, instance.manufacturer, instance.productName, found))
        return false;
    const Component& component = found.setting;
    return instances.addSetting(instance.name, component, SettingImportOptions::Replace) == instance.name;
}

} // namespace

SettingInstanceUpgrader::SettingInstanceUpgrader(AppSettings* settings) : mSettings(settings)
{
}

void SettingInstanceUpgrader::copyOldTemplates()
{
    if (mSettings == nullptr)
        return;
    mOldPrinterTemplates = mSettings->printerTemplates;
    mOldBedTemplates = mSettings->bedTemplates;
    mOldExtruderTemplates = mSettings->extruderTemplates;
    mOldFilamentTemplates = mSettings->filamentTemplates;
}

void SettingInstanceUpgrader::collectInstancesToAskIfOverwrite()
{
    if (mSettings != nullptr) {
        collectInstances(AppSettingType::Bed, mSettings->bedTemplates, mOldBedTemplates, mSettings->beds);
        collectInstances(AppSettingType::Extruder, mSettings->extruderTemplates, mOldExtruderTemplates,
                         mSettings->extruders);
        collectInstances(AppSettingType::Filament, mSettings->filamentTemplates, mOldFilamentTemplates,
                         mSettings->filaments);
        collectInstances(AppSettingType::Printer, mSettings->printerTemplates, mOldPrinterTemplates,
                         mSettings->printers);
    }
    mOldBedTemplates.clear();
    mOldExtruderTemplates.clear();
    mOldFilamentTemplates.clear();
    mOldPrinterTemplates.clear();
}

template <typename Template, typename Component>
void SettingInstanceUpgrader::collectInstances(AppSettingType type, const SettingSet<Template>& templates,
                                               const SettingSet<Template>& oldTemplates,
                                               const SettingSet<Component>& instances)
{
    const std::string typeName = AppSettings::settingTypeName(type);
    for (const auto& [name, entry] : instances.container()) {
        if (mTrustCurrentStamp && entry.mlSettingsVersion == currentSettingsVersion)
            continue;
        const Component& component = entry.setting;
        const SettingsInstance instance{type, name, component.id(), component.manufacturer(), component.productName()};
        try {
            typename SettingSet<Template>::Entry newTemplate;
            if (!templates.getSettingEntryFromTemplateById(instance.id, instance.manufacturer, instance.productName,
                                                           newTemplate)) {
                log::info("{} setting instance \"{}\" ({}) has no current template and is not offered for "
                          "re-creation",
                          typeName, name, instance.id);
                continue;
            }
            typename SettingSet<Template>::Entry oldTemplate;
            const bool hasOld = oldTemplates.getSettingEntryFromTemplateById(instance.id, instance.manufacturer,
                                                                             instance.productName, oldTemplate);
            const json newJson = comparableJson<Component>(newTemplate.setting);
            const json oldJson = hasOld ? comparableJson<Component>(oldTemplate.setting) : json();
            const json instanceJson = comparableJson(component);
            if (hasOld && oldJson == newJson)
                continue;
            if (instanceJson == newJson)
                continue;
            if (hasOld && instanceJson == oldJson)
                mInstancesToRecreate.push_back(instance);
            else
                mInstancesToAsk.push_back(instance);
        } catch (const std::exception& error) {
            log::info("{} setting instance \"{}\" ({}) cannot be compared with its templates and is not offered for "
                      "re-creation: {}",
                      typeName, name, instance.id, error.what());
        }
    }
}

DynamicArray<std::string> SettingInstanceUpgrader::getSettingsNames() const
{
    DynamicArray<std::string> names;
    for (const SettingsInstance& instance : mInstancesToAsk)
        names.push_back(instance.name);
    return names;
}

bool SettingInstanceUpgrader::askUserSettingsUpgrade()
{
    const DynamicArray<std::string> names = getSettingsNames();
    DynamicArray<bool> flags;
    if (!names.empty()) {
        if (mQuestion != nullptr) {
            flags = SettingsUpgradeQuestion::chosen(mQuestion->ask(names), names.size());
        } else {
            log::info("No one to ask about re-creating {} changed setting instances; they are kept", names.size());
            flags = SettingsUpgradeQuestion::chosen({}, names.size());
        }
    }
    const bool recreated = overwriteSettingsFromEmbeddedTemplates(flags);
    mInstancesToAsk.clear();
    mInstancesToRecreate.clear();
    return recreated;
}

bool SettingInstanceUpgrader::overwriteSettingsFromEmbeddedTemplates(const DynamicArray<bool>& flags)
{
    int recreated = overwriteSettingsFromEmbeddedTemplates(mInstancesToAsk, flags);
    DynamicArray<bool> all;
    for (std::size_t i = 0; i < mInstancesToRecreate.size(); ++i)
        all.push_back(true);
    recreated += overwriteSettingsFromEmbeddedTemplates(mInstancesToRecreate, all);
    return recreated > 0;
}

int SettingInstanceUpgrader::overwriteSettingsFromEmbeddedTemplates(const DynamicArray<SettingsInstance>& instances,
                                                                    const DynamicArray<bool>& flags)
{
    if (mSettings == nullptr)
        return 0;
    int recreated = 0;
    for (std::size_t i = 0; i < flags.size() && i < instances.size(); ++i) {
        if (!flags[i])
            continue;
        const SettingsInstance& instance = instances[i];
        bool done = false;
        try {
            switch (instance.type) {
            case AppSettingType::Printer: done = recreate(mSettings->printerTemplates, mSettings->printers, instance); break;
            case AppSettingType::Extruder:
                done = recreate(mSettings->extruderTemplates, mSettings->extruders, instance);
                break;
            case AppSettingType::Bed: done = recreate(mSettings->bedTemplates, mSettings->beds, instance); break;
            case AppSettingType::Filament:
                done = recreate(mSettings->filamentTemplates, mSettings->filaments, instance);
                break;
            default: break;
            }
        } catch (const std::exception& error) {
            log::error("{}", error.what());
            done = false;
        }
        if (!done) {
            log::error("Can't re-create instance: {} ({})", instance.name, instance.id);
            continue;
        }
        ++recreated;
        log::info("{} setting instance re-created from new template: {}", AppSettings::settingTypeName(instance.type),
                  instance.name);
    }
    return recreated;
}

void SettingInstanceUpgrader::upgradeSettingsVersion()
{
    if (mSettings == nullptr)
        return;
    const auto stamp = [](auto& set) {
        for (auto& entry : set.container()) {
            // An entry whose data could not be converted keeps its version: the next load converts
            // it again.
            if (!entry.second.conversionFailed)
                entry.second.mlSettingsVersion = currentSettingsVersion;
        }
    };
    stamp(mSettings->beds);
    stamp(mSettings->extruders);
    stamp(mSettings->filaments);
    stamp(mSettings->printers);
    stamp(mSettings->bedTemplates);
    stamp(mSettings->extruderTemplates);
    stamp(mSettings->filamentTemplates);
    stamp(mSettings->printerTemplates);
    stamp(mSettings->slicerSettings);
}

} // namespace tarn::app
