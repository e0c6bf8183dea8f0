#pragma once

#include "tarnAppCore/settings/SettingSet.h"
#include "tarnAppCore/settingsPages/SettingsPageModel.h"

namespace tarn::app {

// The page of one kind of machine component (bed, extruder, filament): one item per reflected
// property of the component that the parameter dictionary knows and shows, in the category
// "Parameters".
template <typename T>
class SettingsPage : public SettingsPageModel {
public:
    SettingsPage(SettingsPageHost host, AppSettings& settings, SlicerParameterDictionary& dictionary,
                 AppSettingType type, SettingSet<T>& set, bool hasWizard);
    ~SettingsPage() override;

    // The items of one component object; the caller owns them.
    DynamicArray<PropertyItem*> createProperties(T& component, const DynamicArray<std::string>& excludedNames);

protected:
    DynamicArray<PropertyItem*> createProperties(const std::string& settingName,
                                                 const DynamicArray<std::string>& excludedNames) override;
    void updateBindings(const std::string& settingName) override;
    void unbindItems() override;
    bool resetFromTemplate(const std::string& name, std::string& id) override;

private:
    // Points the items bound into a component of this type at the object (null: none) and reloads.
    void bindItems(T* component);

    SettingSet<T>* mSettingSet;
};

} // namespace tarn::app
