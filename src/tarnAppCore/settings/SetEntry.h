#pragma once

#include <string>

#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "tarnAppCore/settings/AppSettingType.h"

namespace tarn::app {

// The bookkeeping part of a stored setting: its kind, its name (its key in its set once added),
// the archive path of the entry it inherits from, its own archive path, the settings format
// version it was written with and two flags. Copies copy every field.
class SetEntryBase {
public:
    SetEntryBase() = default;
    SetEntryBase(const SetEntryBase&) = default;
    SetEntryBase& operator=(const SetEntryBase&) = default;
    virtual ~SetEntryBase() = default;

    // Gives the entry a new name and the matching file name in the folder of its actPath
    // ("slicer/Old.json" becomes "slicer/New.json", a path without a folder "New.json");
    // basePath and the other fields stay.
    void updateNameAndPath(const std::string& newName);

    AppSettingType settingType = AppSettingType::None;
    std::string name;
    // Empty when the entry inherits from nothing.
    std::string basePath;
    // A folder part (empty or ending in "/"), the name and ".json".
    std::string actPath;
    std::string mlSettingsVersion = currentSettingsVersion;
    // Counted by numVisibleEntries; only visible entries become active automatically.
    bool visible = true;
    // Copied along with the entry; the sets never read it.
    bool editable = true;
    // Set when a data converter failed on the entry's object as it was loaded: the object is as it
    // was read and the entry keeps its stored version through the version stamp and the saves, so
    // the next load converts it again. Never stored.
    bool conversionFailed = false;

    // The order of reading.
    TARN_PROPERTIES(SetEntryBase,
        TARN_PROP(mlSettingsVersion),
        TARN_PROP(settingType),
        TARN_PROP(name),
        TARN_PROP(visible),
        TARN_PROP(editable),
        TARN_PROP(basePath),
        TARN_PROP(actPath))
};

// A stored setting: the bookkeeping fields and the setting object, held by value. A default entry
// holds a default setting (a printer with one head).
template <typename T>
class SetEntry : public SetEntryBase {
public:
    SetEntry() = default;
    SetEntry(const SetEntry&) = default;
    SetEntry& operator=(const SetEntry&) = default;
    ~SetEntry() override = default;

    T setting{};

    TARN_PROPERTIES_WITH_BASE(SetEntry, SetEntryBase,
        TARN_PROP(setting))
};

} // namespace tarn::app

TARN_EXTERN_REFLECTION(tarn::app::SetEntryBase)
