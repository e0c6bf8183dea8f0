#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "slicer/machine/ComponentTemplates.h"
#include "tarnAppCore/settings/AppSettingType.h"
#include "tarnAppCore/settings/SettingSet.h"

namespace tarn::app {

class AppSettings;
class SettingsUpgradeQuestion;

// Re-creates the user's template-made printers, beds, extruders and filaments whose factory
// template changed with a program upgrade. An instance that still equals the template it was made
// from (the old template, as the earlier version stored it) is re-created from the new template
// without a question; one the user changed is offered in a question and re-created only when
// ticked; an instance without a current template is never offered. Afterwards every entry is
// stamped with the running version, except those whose data conversion failed (they are
// converted again at the next load).
//
// The settings loader drives it: copyOldTemplates while it loads an outdated archive (or the
// newest pre-upgrade copy of one), collectInstancesToAskIfOverwrite at the end of the load,
// askUserSettingsUpgrade and upgradeSettingsVersion once start-up has finished. GUI thread only.
class SettingInstanceUpgrader {
public:
    // One instance to re-create.
    struct SettingsInstance {
        AppSettingType type = AppSettingType::None;
        // The entry's name in its set.
        std::string name;
        std::string id;
        std::string manufacturer;
        std::string productName;
    };

    // The settings stay alive while the upgrader is used (the loader that owns it is owned by them).
    explicit SettingInstanceUpgrader(AppSettings* settings);

    // Who answers the question (not owned; null: nobody, the changed instances are kept).
    void setQuestion(SettingsUpgradeQuestion* question) { mQuestion = question; }
    // Whether entries stamped with the running version are trusted to be up to date (collection
    // skips them). False while the upgrader has not completed a question at the running version:
    // an earlier build stamped entries without offering anything.
    void setTrustCurrentStamp(bool trust) { mTrustCurrentStamp = trust; }

    // Copies the four template sets of the settings (type, active name, entries) into the old
    // template sets, replacing what they held.
    void copyOldTemplates();
    // Fills the two lists for beds, extruders, filaments and printers, then empties the old
    // template sets.
    void collectInstancesToAskIfOverwrite();
    template <typename Template, typename Component>
    void collectInstances(AppSettingType type, const SettingSet<Template>& templates,
                          const SettingSet<Template>& oldTemplates, const SettingSet<Component>& instances);
    // The names of the instances to ask about, in list order.
    DynamicArray<std::string> getSettingsNames() const;
    // Asks about the changed instances (when there are any) and re-creates; true when at least one
    // instance was re-created. Empties both lists.
    bool askUserSettingsUpgrade();
    // Re-creates the instances to ask about whose flag is set and every instance to re-create;
    // true when any was re-created.
    bool overwriteSettingsFromEmbeddedTemplates(const DynamicArray<bool>& flags);
    // Re-creates every instance of the list whose flag is set; one that cannot be re-created is
    // logged and the next one follows. The number re-created.
    int overwriteSettingsFromEmbeddedTemplates(const DynamicArray<SettingsInstance>& instances,
                                               const DynamicArray<bool>& flags);
    // Stamps the running version on every entry of the nine sets (beds, extruders, filaments,
    // printers, their templates, strategies), except those whose data conversion failed.
    void upgradeSettingsVersion();

    const DynamicArray<SettingsInstance>& instancesToAsk() const { return mInstancesToAsk; }
    const DynamicArray<SettingsInstance>& instancesToRecreate() const { return mInstancesToRecreate; }

private:
    AppSettings* mSettings;
    SettingsUpgradeQuestion* mQuestion = nullptr;
    bool mTrustCurrentStamp = true;
    DynamicArray<SettingsInstance> mInstancesToAsk;
    DynamicArray<SettingsInstance> mInstancesToRecreate;
    SettingSet<slicer::FdmPrinterTemplate<float>> mOldPrinterTemplates{AppSettingType::Printer};
    SettingSet<slicer::BedTemplate<float>> mOldBedTemplates{AppSettingType::Bed};
    SettingSet<slicer::ExtruderTemplate<float>> mOldExtruderTemplates{AppSettingType::Extruder};
    SettingSet<slicer::FilamentTemplate<float>> mOldFilamentTemplates{AppSettingType::Filament};
};

} // namespace tarn::app
