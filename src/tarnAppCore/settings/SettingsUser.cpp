/*
 * Keeps a process-wide list of the live SettingsUser objects and a pointer to the general settings
 * they share. Objects enter the list on construction and leave it on destruction; storeAll and
 * updateAll walk it to move values into the store or back out. settingsStore and settingsGet reach
 * single items by key and get by without a store: a write is logged and dropped, a read returns
 * the default.
 */
#include "tarnAppCore/settings/SettingsUser.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "core/log.h"
#include "tarnAppCore/settings/GeneralSettings.h"

namespace tarn::app {

namespace {

DynamicArray<SettingsUser*>& users()
{
    // Created at the first call, so that users which are themselves static objects in other source
    // files can register whatever the order of static initialization.
    static DynamicArray<SettingsUser*> registered;
    return registered;
}

GeneralSettings*& installedStore()
{
    static GeneralSettings* store = nullptr;
    return store;
}

} // namespace

SettingsUser::SettingsUser()
{
    registerUser();
}

// The list holds addresses, so a copy needs an entry of its own; nothing is taken over from the
// source.
SettingsUser::SettingsUser(const SettingsUser& /*other*/)
{
    registerUser();
}

SettingsUser& SettingsUser::operator=(const SettingsUser& /*other*/)
{
    // Both objects are registered already and stay so; assignment changes neither address.
    return *this;
}

SettingsUser::~SettingsUser()
{
    unregisterUser();
}

void SettingsUser::registerUser()
{
    auto& list = users();
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
}

void SettingsUser::unregisterUser()
{
    auto& list = users();
    const auto found = std::find(list.begin(), list.end(), this);
    if (found != list.end())
        list.erase(found);
}

void SettingsUser::storeAll()
{
    // Users run in the order of registration, so of two that store the same key the later one
    // wins. A user must not create or destroy another one here, as that would change the list
    // during the walk.
    for (const SettingsUser* user : users())
        user->storeSettings();
}

void SettingsUser::updateAll()
{
    for (SettingsUser* user : users())
        user->updateFromSettings();
}

const DynamicArray<SettingsUser*>& SettingsUser::registeredUsers()
{
    return users();
}

void SettingsUser::setStore(GeneralSettings* store)
{
    // The pointer is kept without ownership: the store must outlive its use here, or be replaced
    // with null first.
    installedStore() = store;
}

GeneralSettings* SettingsUser::store()
{
    return installedStore();
}

template <typename T>
void SettingsUser::settingsStore(const std::string& key, const T& value)
{
    GeneralSettings* settings = store();
    if (settings == nullptr) {
        log::error("General settings item not stored, there is no settings store: {}", key);
        return;
    }
    settings->items()[key] = value;
}

template <typename T>
T SettingsUser::settingsGet(const std::string& key, const T& defaultValue)
{
    const GeneralSettings* settings = store();
    if (settings == nullptr) {
        spdlog::warn("General settings item not found, there is no settings store: {}, using default value", key);
        return defaultValue;
    }
    const auto found = settings->items().find(key);
    if (found == settings->items().end()) {
        spdlog::warn("General settings item not found in the store: {}, using default value", key);
        return defaultValue;
    }
    // The type must match exactly, without conversion: an item held as int 2 and asked for as
    // float gives the default, not 2.0.
    if (const T* held = std::get_if<T>(&found->second))
        return *held;
    spdlog::warn("General settings item of another type in the store: {}, using default value", key);
    return defaultValue;
}

// The template bodies are visible in this source file only, so other files can link against just
// these four types. A string literal as value would deduce a char array; it has to be passed as
// std::string.
template void SettingsUser::settingsStore<bool>(const std::string&, const bool&);
template void SettingsUser::settingsStore<int>(const std::string&, const int&);
template void SettingsUser::settingsStore<float>(const std::string&, const float&);
template void SettingsUser::settingsStore<std::string>(const std::string&, const std::string&);
template bool SettingsUser::settingsGet<bool>(const std::string&, const bool&);
template int SettingsUser::settingsGet<int>(const std::string&, const int&);
template float SettingsUser::settingsGet<float>(const std::string&, const float&);
template std::string SettingsUser::settingsGet<std::string>(const std::string&, const std::string&);

} // namespace tarn::app
