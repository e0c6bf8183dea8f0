#pragma once

#include "tarnAppCore/settings/GeneralSettingsPage.h"
#include "tarnAppCore/settingsPages/SettingsPageModel.h"

namespace tarn::app {

class GeneralSettings;

// The page of the application preferences: one item per preference, each bound to its field of
// the store's GeneralSettings, so an edit writes the preference at once. While it exists the page
// is the one the setters of GeneralSettings go through (their item names are an interface:
// "UIScale", "CameraControlMode", "UseHQGCodeShaders" and the rest). No list, no name box.
class GeneralSettingsPageModel : public SettingsPageModel, public GeneralSettingsPage {
    Q_OBJECT
public:
    GeneralSettingsPageModel(SettingsPageHost host, AppSettings& settings, SlicerParameterDictionary& dictionary);
    ~GeneralSettingsPageModel() override;

    using SettingsPageModel::findPropertyItemByName;
    GeneralSettingsPageItem* findPropertyItemByName(const QString& name) override;

    // The builders of the items that the start-up wizard shows too; the caller takes the item.
    static PropertyItem* createStartOnPrepareProperty(GeneralSettings& general);
    static PropertyItem* createUseHQGCodeShadersProperty(GeneralSettings& general);
    static PropertyItem* createCameraControlModeProperty(GeneralSettings& general);
    static PropertyItem* createUIScaleProperty(GeneralSettings& general);

protected:
    DynamicArray<PropertyItem*> createProperties(const std::string& settingName,
                                                 const DynamicArray<std::string>& excludedNames) override;
    void postEditCreatedProperties(DynamicArray<PropertyItem*>& items) const override;
    void updateBindings(const std::string& settingName) override;
    void unbindItems() override;
    void resetSettingToDefault() override;
    bool resetFromTemplate(const std::string& name, std::string& id) override;
};

} // namespace tarn::app
