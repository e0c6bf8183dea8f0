#pragma once

#include "tarnAppCore/settingsPages/SettingsPageModel.h"

namespace tarn::app {

// The page of the strategy profiles (the slicer settings). The strategy itself is edited in the
// application's overrides editor, which this page shows without owning it; the page adds the
// profile selector ("Slicer profile", also shown on the Prepare page), the guard that writes the
// live editor back into the profile before another takes its place, and the reset of profiles
// from the factory default strategy.
class SlicerSettingsPageModel : public SettingsPageModel {
    Q_OBJECT
    Q_PROPERTY(bool actSettingLocked READ actSettingLocked NOTIFY actSettingLockedChanged)

public:
    // The factory strategy a reset reads from the built-in asset archive.
    static constexpr const char* FactoryStrategyFile = "FDM Default.json";

    SlicerSettingsPageModel(SettingsPageHost host, AppSettings& settings, SlicerParameterDictionary& dictionary,
                            OverridesListModel& overridesEditor);
    ~SlicerSettingsPageModel() override;

    bool actSettingLocked() const { return mActSettingLocked; }
    void setActSettingLocked(bool locked);
    // Refills the selector with the profile names and shows the active one.
    void updateActSettingComboOptions();
    void onActSettingComboValueChanged(const QVariant& value);
    // Opens the dialog on this page with the active profile selected; while the profile is locked
    // it unlocks it instead (renamed to "Project file embedded profile").
    Q_INVOKABLE void onClicked_GoToSlicerSettings();

    // What opens the settings dialog on a page with a setting selected.
    std::function<void(AppSettingType, const std::string&)> showSettingsDialog;

Q_SIGNALS:
    void actSettingLockedChanged(bool locked);

protected:
    void onSettings_settingsAdded(AppSettingType type, const DynamicArray<std::string>& names) override;
    void onSettings_settingRemoved(AppSettingType type, const std::string& name) override;
    void onSettings_settingRenamed(AppSettingType type, const std::string& oldName,
                                   const std::string& newName) override;
    void onSettings_actSettingChanged(AppSettingType type, const std::string& name) override;
    DynamicArray<PropertyItem*> createProperties(const std::string& settingName,
                                                 const DynamicArray<std::string>& excludedNames) override;
    void postEditCreatedProperties(DynamicArray<PropertyItem*>& items) const override;
    void updateProperties(const std::string& settingName) override;
    void updateBindings(const std::string& settingName) override;
    void unbindItems() override;
    void onActiveSettingAboutToChange(const std::string& settingName) override;
    void resetSettingToDefault() override;
    void createOverridesModel(int flags) override;
    bool resetFromTemplate(const std::string& name, std::string& id) override;

private:
    // The selector shows the active profile, and a reset of the item returns to it.
    void showActiveInCombo(const std::string& name);

    bool mActSettingLocked = false;
    // Set while the selector is refilled: its own changes choose nothing.
    bool mFillingCombo = false;
};

} // namespace tarn::app
