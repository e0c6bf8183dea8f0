#pragma once

#include <string>

#include "core/DynamicArray.h"

namespace tarn::app {

class GeneralSettings;

// An object that keeps small pieces of interface state between runs (last folders, recent files,
// view toggles) in the general settings' key-to-value store. Every settings user is registered
// while it exists: just before the settings are saved each one stores its state (storeAll), just
// after they are loaded each one reads it back (updateAll).
//
// The store is the GeneralSettings installed with setStore (the application's); without one,
// values are neither stored nor found. GUI thread only; a user must not be created or destroyed
// from inside storeSettings or updateFromSettings.
class SettingsUser {
public:
    virtual ~SettingsUser();

    virtual void updateFromSettings() {}
    virtual void storeSettings() const {}

    // Registers the user; a user that is registered already stays registered once.
    void registerUser();
    // Removes the user from the list; nothing happens for a user that is not in it.
    void unregisterUser();

    static void storeAll();
    static void updateAll();
    // The registered users in registration order; the list does not own them.
    static const DynamicArray<SettingsUser*>& registeredUsers();

    // The store the users write into and read from; not owned (the application keeps it alive
    // while it is installed and installs null before destroying it).
    static void setStore(GeneralSettings* store);
    static GeneralSettings* store();

    // Stores the value under the key, replacing a value of another type. T: bool, int, float or
    // std::string.
    template <typename T>
    static void settingsStore(const std::string& key, const T& value);
    // The value stored under the key; the default, with a warning naming the key, when the key is
    // absent or holds a value of another type.
    template <typename T>
    static T settingsGet(const std::string& key, const T& defaultValue);

protected:
    // Registers the new user.
    SettingsUser();
    // A copy is a user of its own, registered as well.
    SettingsUser(const SettingsUser& other);
    SettingsUser& operator=(const SettingsUser& other);
};

extern template void SettingsUser::settingsStore<bool>(const std::string&, const bool&);
extern template void SettingsUser::settingsStore<int>(const std::string&, const int&);
extern template void SettingsUser::settingsStore<float>(const std::string&, const float&);
extern template void SettingsUser::settingsStore<std::string>(const std::string&, const std::string&);
extern template bool SettingsUser::settingsGet<bool>(const std::string&, const bool&);
extern template int SettingsUser::settingsGet<int>(const std::string&, const int&);
extern template float SettingsUser::settingsGet<float>(const std::string&, const float&);
extern template std::string SettingsUser::settingsGet<std::string>(const std::string&, const std::string&);

} // namespace tarn::app
