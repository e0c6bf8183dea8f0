#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "tarnAppCore/settings/AppSettingType.h"
#include "tarnAppCore/settings/SetEntry.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "slicer/machine/Bed.h"
#include "slicer/machine/Extruder.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/machine/Filament.h"

namespace tarn::app {

// What the application settings need of the settings archive: the files of deleted and renamed
// entries and the export of entries into a settings pack. The settings loader implements it;
// AppSettings owns it. Every operation opens and closes the archive itself.
class SettingsArchive {
public:
    virtual ~SettingsArchive() = default;

    // The path of the settings archive file.
    virtual std::string archivePath() const = 0;

    // Removes the entry at the path inside the archive (a type's folder and an actPath, such as
    // "printers/P.json"). The documents of that folder that inherit from it are written first with
    // its values folded in, inheriting from its own base. False when nothing was removed.
    virtual bool removeFile(const std::string& path) = 0;

    // Replaces the file of an entry that has just been renamed: the entry is written at newPath, then
    // the file at oldPath goes (both actPaths inside the type's folder). False, with the archive as it
    // was, when a file exists at newPath already, the archive is busy or cannot be written: the
    // caller then undoes the rename, so that no save writes over another entry's file.
    virtual bool renameSettingEntryAndFile(const SetEntry<SlicerSettingParams>& entry, AppSettingType type,
                                           const std::string& archivePath, const std::string& oldPath,
                                           const std::string& newPath, const std::string& version) = 0;
    virtual bool renameSettingEntryAndFile(const SetEntry<slicer::FdmPrinter<float>>& entry, AppSettingType type,
                                           const std::string& archivePath, const std::string& oldPath,
                                           const std::string& newPath, const std::string& version) = 0;
    virtual bool renameSettingEntryAndFile(const SetEntry<slicer::Extruder<float>>& entry, AppSettingType type,
                                           const std::string& archivePath, const std::string& oldPath,
                                           const std::string& newPath, const std::string& version) = 0;
    virtual bool renameSettingEntryAndFile(const SetEntry<slicer::Bed<float>>& entry, AppSettingType type,
                                           const std::string& archivePath, const std::string& oldPath,
                                           const std::string& newPath, const std::string& version) = 0;
    virtual bool renameSettingEntryAndFile(const SetEntry<slicer::Filament<float>>& entry, AppSettingType type,
                                           const std::string& archivePath, const std::string& oldPath,
                                           const std::string& newPath, const std::string& version) = 0;

    // Writes a new settings pack at folder + fileName (a file of that name is replaced) holding the
    // entries in their order. True when every entry was written. The entries are not owned; they
    // stay alive during the call.
    virtual bool exportSettingEntries(DynamicArray<SetEntry<SlicerSettingParams>*> entries, AppSettingType type,
                                      const std::string& version, const std::string& folder,
                                      const std::string& fileName) = 0;
    virtual bool exportSettingEntries(DynamicArray<SetEntry<slicer::FdmPrinter<float>>*> entries, AppSettingType type,
                                      const std::string& version, const std::string& folder,
                                      const std::string& fileName) = 0;
    virtual bool exportSettingEntries(DynamicArray<SetEntry<slicer::Extruder<float>>*> entries, AppSettingType type,
                                      const std::string& version, const std::string& folder,
                                      const std::string& fileName) = 0;
    virtual bool exportSettingEntries(DynamicArray<SetEntry<slicer::Bed<float>>*> entries, AppSettingType type,
                                      const std::string& version, const std::string& folder,
                                      const std::string& fileName) = 0;
    virtual bool exportSettingEntries(DynamicArray<SetEntry<slicer::Filament<float>>*> entries, AppSettingType type,
                                      const std::string& version, const std::string& folder,
                                      const std::string& fileName) = 0;

protected:
    SettingsArchive() = default;
    SettingsArchive(const SettingsArchive&) = default;
    SettingsArchive& operator=(const SettingsArchive&) = default;
};

} // namespace tarn::app
