/*
 * Shows the key bindings of the actions and puts them back to their defaults. The rows are created
 * from the store's keyboard settings, but key lookup and the modified marks ask the
 * KeyboardHandler for the row's action. The action type kept in a row links the two, and a row
 * whose action the handler does not know is passed over there.
 */
#include "tarnAppCore/settingsPages/KeyboardSettingsPageModel.h"

#include <algorithm>

#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/propertyItems/KeyInputPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {

namespace {

// Compares the two key lists without regard to order: keys B, A against defaults A, B do not
// differ. The size test comes first, since an action with its keys removed would otherwise pass
// for unchanged.
bool keysDifferFromDefaults(const TarnAction& action)
{
    if (action.keys.size() != action.defaultKeys.size())
        return true;
    return std::any_of(action.keys.begin(), action.keys.end(), [&action](const TarnKeyboardKey& key) {
        return std::none_of(action.defaultKeys.begin(), action.defaultKeys.end(),
                            [&key](const TarnKeyboardKey& other) { return other.encodedKey == key.encodedKey; });
    });
}

} // namespace

KeyboardSettingsPageModel::KeyboardSettingsPageModel(SettingsPageHost host, AppSettings& settings,
                                                     SlicerParameterDictionary& dictionary, KeyboardHandler& keyboard)
    : SettingsPageModel(std::move(host), settings, dictionary, AppSettingType::Keyboard, false, false, false),
      mKeyboard(keyboard)
{
}

DynamicArray<PropertyItem*> KeyboardSettingsPageModel::createProperties(const std::string&,
                                                                        const DynamicArray<std::string>&)
{
    DynamicArray<PropertyItem*> items;
    for (const TarnAction& action : settings().keyboardSettings.settings) {
        if (action.category.empty())
            continue;
        auto* item = new KeyInputPropertyItem(propertyItemListModel());
        item->init(mKeyboard, &settings().keyboardSettings, action.type);
        item->setCategory(QString::fromStdString(action.category));
        items.push_back(item);
    }
    return items;
}

void KeyboardSettingsPageModel::postEditCreatedProperties(DynamicArray<PropertyItem*>&) const {}

void KeyboardSettingsPageModel::updateProperties(const std::string& settingName)
{
    // The base class runs first, so the loop works on the rows it leaves in the list.
    SettingsPageModel::updateProperties(settingName);
    for (PropertyItem* item : propertyItemListModel()->flattenedPropertyItems())
        if (auto* key = qobject_cast<KeyInputPropertyItem*>(item))
            key->setValueFromSettings();
}

// The rows find their keys by action type and this page sets up no value binding, so there is
// nothing to refresh here or to release in unbindItems.
void KeyboardSettingsPageModel::updateBindings(const std::string&) {}

void KeyboardSettingsPageModel::unbindItems() {}

// Searches the handler's bindings in row order, so of two actions that share a key the earlier row
// is returned.
KeyInputPropertyItem* KeyboardSettingsPageModel::itemForKey(const TarnKeyboardKey& key) const
{
    for (PropertyItem* item : propertyItemListModel()->flattenedPropertyItems()) {
        auto* keyItem = qobject_cast<KeyInputPropertyItem*>(item);
        if (keyItem == nullptr)
            continue;
        const TarnAction* action = mKeyboard.action(keyItem->actionType());
        if (action == nullptr)
            continue;
        for (const TarnKeyboardKey& bound : action->keys)
            if (bound.encodedKey == key.encodedKey)
                return keyItem;
    }
    return nullptr;
}

void KeyboardSettingsPageModel::updateAllItems()
{
    for (PropertyItem* item : propertyItemListModel()->flattenedPropertyItems()) {
        auto* keyItem = qobject_cast<KeyInputPropertyItem*>(item);
        if (keyItem == nullptr)
            continue;
        keyItem->setValueFromSettings();
        if (const TarnAction* action = mKeyboard.action(keyItem->actionType()))
            keyItem->setKeyModified(keysDifferFromDefaults(*action));
    }
}

void KeyboardSettingsPageModel::resetSettingToDefault()
{
    // The handler goes first: updateAllItems compares its keys with the defaults, and run earlier
    // it would mark the old bindings.
    mKeyboard.resetAllActionsToDefault();
    updateAllItems();
}

bool KeyboardSettingsPageModel::resetFromTemplate(const std::string&, std::string&)
{
    return false;
}

} // namespace tarn::app
