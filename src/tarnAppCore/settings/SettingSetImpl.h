#pragma once

// The member definitions of SettingSet<T>, included only by the files that instantiate it.

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <type_traits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "core/Assert.h"
#include "core/log.h"
#include "reflection/Reflection.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/settings/ComponentVariantsApply.h"
#include "tarnAppCore/settings/NumberedName.h"
#include "tarnAppCore/settings/SettingSet.h"

namespace tarn::app {

namespace detail {

// The maker's word in the names of its own factory entries.
inline constexpr const char* makerWord = "Tarn";

[[noreturn]] inline void throwNoSuchSetting()
{
    throw "No such Setting present";
}

inline void logNumberedNameOutOfRange(const std::string& name)
{
    log::error("Cannot add the setting \"{}\": the number of the next numbered name does not fit an int", name);
}

// An entry's file is its name and ".json" in the folder of its actPath: a name that would leave that
// folder (a leading "/", a ".." part, a backslash or a NUL byte) could never be saved.
inline bool nameMakesFileName(const std::string& name)
{
    return AppFileUtils::isSafeRelativePath(name + ".json");
}

inline void logNameMakesNoFileName(const std::string& name)
{
    std::string shown;
    for (const char c : name)
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    log::error("Cannot add the setting \"{}\": its name cannot be a file name (a leading \"/\", a \"..\" part, a "
               "backslash or a NUL byte)",
               shown);
}

} // namespace detail

template <typename T>
SettingSet<T>::SettingSet(AppSettingType settingType) : mSettingType(settingType)
{
}

template <typename T>
SettingSet<T>::SettingSet(const DynamicArray<Entry>& entries) : mSettingType(AppSettingType::None)
{
    if (!TARN_ASSERT(!entries.empty(), "A setting set made from a list of entries takes its kind from the first one"))
        return;
    mSettingType = entries[0].settingType;
    for (const Entry& entry : entries)
        mEntries.try_emplace(entry.name, entry);
}

template <typename T>
void SettingSet<T>::clear()
{
    mEntries.clear();
    mActSetting.clear();
}

template <typename T>
bool SettingSet<T>::hasSetting(const std::string& name) const
{
    return mEntries.find(name) != mEntries.end();
}

template <typename T>
std::string SettingSet<T>::getNameByIndex(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= mEntries.size())
        return {};
    return std::next(mEntries.begin(), index)->first;
}

template <typename T>
int SettingSet<T>::getIndexByName(const std::string& name) const
{
    return static_cast<int>(std::distance(mEntries.begin(), mEntries.find(name)));
}

template <typename T>
bool SettingSet<T>::setActSetting(const std::string& name)
{
    if (name == mActSetting)
        return false;
    if (!hasSetting(name)) {
        log::error("No setting with name present: {}", name);
        return false;
    }
    mActSetting = name;
    return true;
}

template <typename T>
T& SettingSet<T>::getActSetting()
{
    return const_cast<T&>(std::as_const(*this).getActSetting());
}

template <typename T>
const T& SettingSet<T>::getActSetting() const
{
    const auto found = mEntries.find(mActSetting);
    if (found == mEntries.end())
        throw std::logic_error("Active setting not present: " + mActSetting);
    return found->second.setting;
}

template <typename T>
bool SettingSet<T>::hasActSetting() const
{
    return hasSetting(mActSetting);
}

template <typename T>
T& SettingSet<T>::getSettingByName(const std::string& name)
{
    return getSettingSetEntryByName(name).setting;
}

template <typename T>
const T& SettingSet<T>::getSettingByName(const std::string& name) const
{
    return getSettingSetEntryByName(name).setting;
}

template <typename T>
typename SettingSet<T>::Entry& SettingSet<T>::getSettingSetEntryByName(const std::string& name)
{
    return const_cast<Entry&>(std::as_const(*this).getSettingSetEntryByName(name));
}

template <typename T>
const typename SettingSet<T>::Entry& SettingSet<T>::getSettingSetEntryByName(const std::string& name) const
{
    const auto found = mEntries.find(name);
    if (found == mEntries.end())
        detail::throwNoSuchSetting();
    return found->second;
}

template <typename T>
DynamicArray<std::string> SettingSet<T>::settingNames() const
{
    DynamicArray<std::string> names;
    names.reserve(mEntries.size());
    for (const auto& entry : mEntries)
        names.push_back(entry.first);
    return names;
}

template <typename T>
std::string SettingSet<T>::addSetting(const std::string& name, const Entry& entry, SettingImportOptions options)
{
    if (!holdsTemplates && !name.empty() && !detail::nameMakesFileName(name)) {
        detail::logNameMakesNoFileName(name);
        return {};
    }
    std::string final = name;
    if (hasSetting(name)) {
        NumberedName numbering;
        switch (options) {
        case SettingImportOptions::RenameIfDifferent:
            // Along the chain of numbered names, up to the first free one or the first that holds an
            // equal setting (which is then replaced).
            for (auto held = mEntries.find(final); held != mEntries.end(); held = mEntries.find(final)) {
                if (settingsEqual(entry.setting, held->second.setting))
                    break;
                const auto next = numbering.next(final);
                if (!next) {
                    detail::logNumberedNameOutOfRange(name);
                    return {};
                }
                final = *next;
            }
            break;
        case SettingImportOptions::Rename:
            while (hasSetting(final)) {
                const auto next = numbering.next(final);
                if (!next) {
                    detail::logNumberedNameOutOfRange(name);
                    return {};
                }
                final = *next;
            }
            break;
        case SettingImportOptions::Replace:
            break;
        default:
            final.clear();
            break;
        }
    }
    if (final.empty())
        return {};
    // The entry may be one of this set's own (a duplicate): inserting keeps it where it is.
    auto stored = mEntries.find(final);
    if (stored == mEntries.end())
        stored = mEntries.emplace(final, entry).first;
    else
        stored->second = entry;
    stored->second.updateNameAndPath(final);
    setSettingInstanceId(final, final);
    return final;
}

template <typename T>
std::string SettingSet<T>::addSetting(const Entry& entry, SettingImportOptions options)
{
    const std::string name = entry.name;
    return addSetting(name, entry, options);
}

template <typename T>
std::string SettingSet<T>::addSetting(const std::string& name, const T& setting, SettingImportOptions options)
{
    Entry entry;
    entry.settingType = mSettingType;
    entry.name = name;
    entry.setting = setting;
    return addSetting(name, entry, options);
}

template <typename T>
void SettingSet<T>::addSettings(const SettingSet& other, SettingImportOptions options)
{
    if (&other == this) {
        // New numbered names would be met again by the walk.
        const SettingSet copy = other;
        addSettings(copy, options);
        return;
    }
    for (const auto& [name, entry] : other.mEntries)
        addSetting(name, entry, options);
}

template <typename T>
std::string SettingSet<T>::newSetting(const std::string& name)
{
    return addSetting(name, T{}, SettingImportOptions::RenameIfDifferent);
}

template <typename T>
std::string SettingSet<T>::duplicate(const std::string& name)
{
    const auto found = mEntries.find(name);
    if (found == mEntries.end())
        return {};
    const std::string original = name;
    return addSetting(original, found->second, SettingImportOptions::Rename);
}

template <typename T>
bool SettingSet<T>::deleteSetting(const std::string& name, std::string& newActive)
{
    const auto found = mEntries.find(name);
    if (found == mEntries.end())
        return false;
    // The name may be the key being erased.
    const std::string removed = name;
    mEntries.erase(found);
    if (removed == mActSetting) {
        mActSetting = firstVisibleTarnSettingName();
        newActive = mActSetting;
    }
    return true;
}

template <typename T>
void SettingSet<T>::renameSetting(const std::string& oldName, const std::string& newName)
{
    const std::string from = oldName;
    const std::string to = newName;
    if (from == to)
        return;
    const Entry moved = getSettingSetEntryByName(from);
    const std::string stored = addSetting(to, moved, SettingImportOptions::Rename);
    if (stored.empty())
        return;
    std::string newActive;
    deleteSetting(from, newActive);
    if (!newActive.empty())
        mActSetting = stored;
}

template <typename T>
std::string SettingSet<T>::importEntry(const nlohmann::json& document, SettingImportOptions options)
{
    return importEntry(document, options, EntryCallback());
}

template <typename T>
std::string SettingSet<T>::importEntry(const nlohmann::json& document, SettingImportOptions options,
                                       const EntryCallback& callback)
{
    try {
        Entry entry;
        fillPropertiesFromJson(entry, document);
        if (entry.settingType != mSettingType) {
            spdlog::warn("Cannot add setting. Incompatible setting type.");
            return {};
        }
        if (callback)
            callback(entry);
        const std::string name = entry.name;
        return addSetting(name, entry, options);
    } catch (...) {
        reportAssertion("false", "Cannot import setting");
        return {};
    }
}

template <typename T>
int SettingSet<T>::numVisibleEntries() const
{
    int count = 0;
    for (const auto& entry : mEntries)
        count += entry.second.visible ? 1 : 0;
    return count;
}

template <typename T>
template <typename Self>
auto* SettingSet<T>::findVisible(Self& self, bool preferMaker)
{
    decltype(&self.mEntries.begin()->second) first = nullptr;
    for (auto& [name, entry] : self.mEntries) {
        if (!entry.visible)
            continue;
        if (!preferMaker || name.find(detail::makerWord) != std::string::npos)
            return &entry;
        if (first == nullptr)
            first = &entry;
    }
    return first;
}

template <typename T>
typename SettingSet<T>::Entry* SettingSet<T>::firstVisibleEntry()
{
    return findVisible(*this, false);
}

template <typename T>
const typename SettingSet<T>::Entry* SettingSet<T>::firstVisibleEntry() const
{
    return findVisible(*this, false);
}

template <typename T>
typename SettingSet<T>::Entry* SettingSet<T>::firstVisibleTarnEntry()
{
    return findVisible(*this, true);
}

template <typename T>
const typename SettingSet<T>::Entry* SettingSet<T>::firstVisibleTarnEntry() const
{
    return findVisible(*this, true);
}

template <typename T>
std::string SettingSet<T>::firstVisibleTarnSettingName() const
{
    const Entry* entry = firstVisibleTarnEntry();
    return entry == nullptr ? std::string() : entry->name;
}

template <typename T>
bool SettingSet<T>::ensureActiveSetting()
{
    if (hasSetting(mActSetting))
        return true;
    const Entry* preferred = firstVisibleTarnEntry();
    mActSetting = preferred == nullptr ? std::string() : preferred->name;
    return preferred != nullptr;
}

template <typename T>
bool SettingSet<T>::settingsEqual(const T& a, const T& b) const
{
    nlohmann::json first = createPropertiesJson(a);
    nlohmann::json second = createPropertiesJson(b);
    if (first.is_object() && second.is_object()) {
        if (first.contains("instanceId"))
            second["instanceId"] = first["instanceId"];
        else if (second.contains("instanceId"))
            first["instanceId"] = second["instanceId"];
    }
    return first == second;
}

template <typename T>
void SettingSet<T>::splitIdIntoBaseAndVariant(const std::string& id, std::string& base, std::string& variant) const
{
    const auto slash = id.find('/');
    if (slash == std::string::npos) {
        base = id;
        return;
    }
    // Copies first: id may be one of the outputs.
    std::string before = id.substr(0, slash);
    std::string after = id.substr(slash + 1);
    base = std::move(before);
    variant = std::move(after);
}

template <typename T>
typename SettingSet<T>::Entry* SettingSet<T>::getSettingSetEntryByComponentId(const std::string& id)
{
    return const_cast<Entry*>(std::as_const(*this).getSettingSetEntryByComponentId(id));
}

template <typename T>
const typename SettingSet<T>::Entry* SettingSet<T>::getSettingSetEntryByComponentId(const std::string& id) const
{
    if constexpr (holdsComponents) {
        std::string base;
        std::string variant;
        splitIdIntoBaseAndVariant(id, base, variant);
        for (const auto& entry : mEntries) {
            if (entry.second.setting.id() == base)
                return &entry.second;
        }
    }
    return nullptr;
}

template <typename T>
T* SettingSet<T>::getSettingByComponentId(const std::string& id)
{
    Entry* entry = getSettingSetEntryByComponentId(id);
    return entry == nullptr ? nullptr : &entry->setting;
}

template <typename T>
const T* SettingSet<T>::getSettingByComponentId(const std::string& id) const
{
    const Entry* entry = getSettingSetEntryByComponentId(id);
    return entry == nullptr ? nullptr : &entry->setting;
}

template <typename T>
typename SettingSet<T>::Entry* SettingSet<T>::getSettingEntryByManufacturerProductName(const std::string& manufacturer,
                                                                                      const std::string& productName)
{
    return const_cast<Entry*>(std::as_const(*this).getSettingEntryByManufacturerProductName(manufacturer, productName));
}

template <typename T>
const typename SettingSet<T>::Entry* SettingSet<T>::getSettingEntryByManufacturerProductName(
    const std::string& manufacturer, const std::string& productName) const
{
    if constexpr (holdsComponents) {
        for (const auto& entry : mEntries) {
            const T& component = entry.second.setting;
            if (component.manufacturer() == manufacturer && component.productName() == productName)
                return &entry.second;
        }
    }
    return nullptr;
}

template <typename T>
bool SettingSet<T>::getSettingEntryFromTemplateById(const std::string& id, Entry& out) const
{
    if constexpr (!holdsComponents) {
        return true;
    } else {
        std::string base;
        std::string variant;
        splitIdIntoBaseAndVariant(id, base, variant);
        const Entry* found = nullptr;
        for (const auto& entry : mEntries) {
            if (entry.second.setting.id() == base) {
                found = &entry.second;
                break;
            }
        }
        if (found == nullptr)
            return false;
        out = *found;
        if constexpr (std::is_same_v<T, slicer::ExtruderTemplate<float>> || std::is_same_v<T, slicer::FilamentTemplate<float>>) {
            if (variant.empty())
                return true;
            return applyVariantFromTemplate(variant, found->setting, out.setting);
        }
        return true;
    }
}

template <typename T>
bool SettingSet<T>::getSettingEntryFromTemplateById(const std::string& id, const std::string& manufacturer,
                                                   const std::string& productName, Entry& out) const
{
    if (getSettingEntryFromTemplateById(id, out))
        return true;
    if (const Entry* byName = getSettingEntryByManufacturerProductName(manufacturer, productName)) {
        out = *byName;
        return true;
    }
    return false;
}

template <typename T>
bool SettingSet<T>::applyVariantFromTemplate(const std::string& variantId, const slicer::ExtruderTemplate<float>& source,
                                             slicer::Extruder<float>& out)
{
    return applyExtruderVariant(variantId, source, out);
}

template <typename T>
bool SettingSet<T>::applyVariantFromTemplate(const std::string& variantId, const slicer::FilamentTemplate<float>& source,
                                             slicer::Filament<float>& out)
{
    return applyFilamentVariant(variantId, source, out);
}

template <typename T>
typename SettingSet<T>::ManufacturerMap SettingSet<T>::manufacturerSettingsMap() const
{
    ManufacturerMap map;
    if constexpr (holdsComponents) {
        for (const auto& [name, entry] : mEntries)
            map[entry.setting.manufacturer()].push_back(name);
    } else {
        auto& names = map[std::string()];
        for (const auto& entry : mEntries)
            names.push_back(entry.first);
    }
    for (auto& entry : map)
        std::sort(entry.second.begin(), entry.second.end());
    return map;
}

template <typename T>
void SettingSet<T>::setSettingInstanceId(const std::string& name, const std::string& instanceId)
{
    if constexpr (holdsComponents) {
        const auto found = mEntries.find(name);
        if (found == mEntries.end()) {
            reportAssertion("false",
                            fmt::format("Cannot set instance id to '{}'. No setting with name: {}", instanceId, name));
            return;
        }
        found->second.setting.setInstanceId(instanceId);
        // A printer's pass phrases are kept under its instance id: renamed or duplicated, it takes
        // them along to its new key.
        if constexpr (requires(T& printer) { printer.bindInterfaces(); })
            found->second.setting.bindInterfaces();
    }
}

} // namespace tarn::app
