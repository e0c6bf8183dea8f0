#pragma once

#include "tarnAppCore/settingsPages/SettingsPageModel.h"

namespace tarn::app {

class KeyboardHandler;
class KeyInputPropertyItem;
class TarnKeyboardKey;

// The page of the keyboard shortcuts: one key input item per action that has a category, grouped
// by category in the order the categories first appear. The bindings live in the keyboard
// handler; the items edit them there, and the store's copy follows when the settings are saved.
class KeyboardSettingsPageModel : public SettingsPageModel {
    Q_OBJECT
public:
    KeyboardSettingsPageModel(SettingsPageHost host, AppSettings& settings, SlicerParameterDictionary& dictionary,
                              KeyboardHandler& keyboard);

    // The item whose action holds exactly this key, or null (also for an action without item).
    KeyInputPropertyItem* itemForKey(const TarnKeyboardKey& key) const;
    // Every item reads its keys again and marks whether they differ from the action's defaults.
    void updateAllItems();

protected:
    DynamicArray<PropertyItem*> createProperties(const std::string& settingName,
                                                 const DynamicArray<std::string>& excludedNames) override;
    void postEditCreatedProperties(DynamicArray<PropertyItem*>& items) const override;
    void updateProperties(const std::string& settingName) override;
    void updateBindings(const std::string& settingName) override;
    void unbindItems() override;
    void resetSettingToDefault() override;
    bool resetFromTemplate(const std::string& name, std::string& id) override;

private:
    KeyboardHandler& mKeyboard;
};

} // namespace tarn::app
