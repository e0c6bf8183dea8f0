#pragma once

#include <memory>

#include "tarnAppCore/settingsPages/SettingsPageModel.h"

namespace tarn::app {

class StrategiesComboTabModel;
class StrategySummaryModel;

// The page of the strategy profiles (the slicer settings). The strategy itself is edited in the
// application's overrides editor, which this page shows without owning it; the page adds the
// profile selector ("Slicer profile", also shown on the Prepare page), the strategy tabs and the
// statistics of the selected tab over that editor, the guard that writes the live editor back
// into the profile before another takes its place, and the reset of profiles from the factory
// default strategy.
class SlicerSettingsPageModel : public SettingsPageModel {
    Q_OBJECT
    Q_PROPERTY(bool actSettingLocked READ actSettingLocked NOTIFY actSettingLockedChanged)
    Q_PROPERTY(QVariant strategiesComboTabModel READ strategiesComboTabModelVariant NOTIFY strategyModelsChanged)
    Q_PROPERTY(QVariant strategySummaryModel READ strategySummaryModelVariant NOTIFY strategyModelsChanged)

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

    // The strategy tabs of the page (they only select, they apply nothing to objects) and the
    // statistics of the selected tab, which follow the tabs and the editor's bindings; the page
    // owns both from now on.
    void setStrategyModels(std::unique_ptr<StrategiesComboTabModel> tabs, std::unique_ptr<StrategySummaryModel> summary);
    StrategiesComboTabModel* strategiesComboTabModel() const { return mStrategiesComboTabModel.get(); }
    StrategySummaryModel* strategySummaryModel() const { return mStrategySummaryModel.get(); }
    QVariant strategiesComboTabModelVariant() const;
    QVariant strategySummaryModelVariant() const;

Q_SIGNALS:
    void actSettingLockedChanged(bool locked);
    void strategyModelsChanged();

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

    void connectStrategyModels(bool on);

    bool mActSettingLocked = false;
    // Set while the selector is refilled: its own changes choose nothing.
    bool mFillingCombo = false;
    std::unique_ptr<StrategiesComboTabModel> mStrategiesComboTabModel;
    std::unique_ptr<StrategySummaryModel> mStrategySummaryModel;
};

} // namespace tarn::app
