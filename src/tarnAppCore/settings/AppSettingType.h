#pragma once

#include <cstdint>

#include "reflection/EnumNames.h"

namespace tarn::app {

// The kinds of stored settings. A setting entry and the set that holds it carry one of the five
// entry kinds (Slicer to Filament); Keyboard and General name the two settings objects that are
// not held in sets. Stored by name; a value without a name is stored as its number.
enum class AppSettingType : std::int32_t {
    None = 0,
    Slicer = 1,
    Printer = 2,
    Extruder = 3,
    Bed = 4,
    Filament = 5,
    Keyboard = 6,
    General = 7,
};

TARN_ENUM_NAMES(AppSettingType,
    {AppSettingType::None, "None"},
    {AppSettingType::Slicer, "Slicer"},
    {AppSettingType::Printer, "Printer"},
    {AppSettingType::Extruder, "Extruder"},
    {AppSettingType::Bed, "Bed"},
    {AppSettingType::Filament, "Filament"},
    {AppSettingType::Keyboard, "Keyboard"},
    {AppSettingType::General, "General"})

// The name-conflict policy of every add and import into a setting set. Any other value, 0
// included, acts as Skip.
enum class SettingImportOptions : std::uint32_t {
    // Replaces an entry holding an equal setting along the chain of numbered names, else takes the
    // first free numbered name.
    RenameIfDifferent = 1,
    // Takes the first free numbered name.
    Rename = 2,
    // Replaces the entry of that name, bookkeeping fields included.
    Replace = 3,
    // Adds nothing when the name is taken.
    Skip = 4,
};

// The settings format version this program writes.
inline constexpr const char* currentSettingsVersion = "1.2.0.125";

} // namespace tarn::app
