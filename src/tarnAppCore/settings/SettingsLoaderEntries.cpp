/*
 * Turns setting entries into JSON documents for storage, renames their files inside an archive,
 * and writes and reads settings packs. Saving a whole set, renaming and exporting meet in
 * saveSettingEntry, which builds the document and hands it to saveSettingFile. Renaming, exporting
 * and importing work on one shared archive handle, mZipFile: it has to be idle when they start,
 * and they release it again before they return. Renaming and exporting also switch
 * mCommitEachWrite off around their writes and back on afterwards. An import reads the components
 * before the printers that refer to them, then has the settings relink the imported printers and
 * saves the result.
 */
#include "tarnAppCore/settings/SettingsLoader.h"

#include <type_traits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/log.h"
#include "reflection/Reflection.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SettingsLoaderSupport.h"
#include "tarnAppCore/settings/StrategyFactoryHooks.h"
#include "tarnAppCore/settings/versioning/StoredStrategyValues.h"

namespace tarn::app {

using nlohmann::json;

// Builds the document of one entry and chooses its file name. The name comes from fileName if
// given, else from the document's "actPath", else from its "name": an entry called "PLA" with
// neither path ends up in "PLA.json". The result is that of saveSettingFile; exceptions are not
// caught here, so callers that have state to restore catch them themselves.
template <typename T>
bool SettingsLoader::saveSettingEntry(const SetEntry<T>& entry, AppSettingType type, const std::string& version,
                                      const std::string& folder, const std::string& subFolder,
                                      const std::string& fileName, bool reduceComponents)
{
    json document;
    if constexpr (std::is_same_v<T, SlicerSettingParams>) {
        // The factory part of a strategy is rebuilt when it is read; it never travels in a file.
        SetEntry<T> copy = entry;
        // The erasing changes the parameters, so it is done on a copy: the caller's entry is const
        // and keeps its factory part in memory.
        eraseFactoryStrategy(copy.setting.paramsHandler);
        document = createPropertiesJson(copy);
    } else {
        document = createPropertiesJson(entry);
    }
    // is_base_of also holds when T is FdmPrinter<float> itself, so printers and types derived from
    // it come through here, while the other kinds skip the step at compile time.
    if constexpr (std::is_base_of_v<slicer::FdmPrinter<float>, T>) {
        // The string subscript of a JSON value throws on arrays and plain values, hence the check.
        // On an object without "setting" it adds a null member, which replacePrinterComponentIds
        // turns into an object.
        if (document.is_object())
            replacePrinterComponentIds(entry.setting, document["setting"], reduceComponents);
    }
    std::string file = fileName;
    if (file.empty())
        file = loader::stringMember(document, "actPath");
    if (file.empty())
        file = loader::stringMember(document, "name") + ".json";
    // An entry whose data could not be converted is written with the version it was read with, so
    // that its next load converts it again.
    const std::string keptVersion = entry.conversionFailed ? entry.mlSettingsVersion : std::string();
    // keptVersion is empty unless the conversion failed, so in the normal case only version says
    // what the document is written as.
    return saveSettingFile(document, folder, subFolder, file, type, version, keptVersion);
}

// Brings the component references in a printer's JSON in line with the printer object. With
// reduceComponents the stored bed, extruder and filament shrink to their ids, so a reader needs
// the components' own documents to get their values; without it their other members stay and only
// the ids are overwritten. Members of the wrong JSON kind are replaced by empty ones, not
// reported.
template <typename P>
void SettingsLoader::replacePrinterComponentIds(const P& printer, json& setting, bool reduceComponents)
{
    // Catalogue templates are no instances of a user's entries: they carry ids only.
    constexpr bool isTemplate = std::is_same_v<P, slicer::FdmPrinterTemplate<float>>;
    // In reduced form a component of a user's printer becomes just {"Id": ..., "instanceId": ...},
    // and one of a template just {"Id": ...}. The json::object() assignment does the shrinking by
    // dropping whatever was there, so it has to come before the ids are set.
    const auto writeIds = [&](json& target, const slicer::MachineComponent& component) {
        if (reduceComponents || !target.is_object())
            target = json::object();
        target["Id"] = component.id();
        if constexpr (!isTemplate)
            target["instanceId"] = component.instanceId();
    };
    if (!setting.is_object())
        setting = json::object();
    writeIds(setting["bed"], printer.bed);
    // This reference points into setting and is used for the whole loop; "bed" is written before
    // it is taken, and no member is added to setting while it is in use.
    json& heads = setting["heads"];
    if (!heads.is_array())
        heads = json::array();
    std::size_t index = 0;
    for (const auto& head : printer.heads) {
        // Pads the array up to the current head. With two heads in the printer and an empty stored
        // array, the first pass adds element 0 and the second adds element 1, so heads[index]
        // exists before it is used.
        while (heads.size() <= index)
            heads.push_back(json::object());
        json& stored = heads[index];
        if (!stored.is_object())
            stored = json::object();
        writeIds(stored["extruder"], head.extruder);
        writeIds(stored["filament"], head.filament);
        ++index;
    }
}

// Saves a set so that an entry is written after the entries whose file it names as its base. Each
// round scans the pending names in order, takes the first one that waits for nothing, writes it
// and starts over. Example: "A" is based on b.json, the file of "B". The count for b.json is 1, so
// "A" is passed over and "B" is written; the count drops to 0 and the next round takes "A".
template <typename T>
bool SettingsLoader::saveSettingsContainer(const SettingSet<T>& set, AppSettingType type, const std::string& version,
                                           const std::string& folder, const std::string& subFolder)
{
    std::set<std::string> pending;
    // How many pending entries have each file, by its key: an entry waits while its base is among
    // them.
    std::map<std::string, int> pendingFiles;
    for (const auto& [name, entry] : set.container()) {
        pending.insert(name);
        // A count and not a flag, because several entries may have the same file key: entries
        // based on that file wait until the last of them is done.
        ++pendingFiles[loader::pathKey(entry.actPath)];
    }
    // Strategies are the one kind saved without the reduced form. The flag has an effect only for
    // printers, since saveSettingEntry looks at it nowhere else.
    const bool reduceComponents = type != AppSettingType::Slicer;
    bool result = true;
    while (!pending.empty()) {
        auto chosen = pending.begin();
        for (; chosen != pending.end(); ++chosen) {
            const std::string base = loader::pathKey(set.container().at(*chosen).basePath);
            const auto waiting = pendingFiles.find(base);
            // An entry is free when it has no base, when its base is no file of this set, or when
            // the entries of that file are already done. An entry that names its own file as base
            // never becomes free this way and is left to the cycle branch.
            if (base.empty() || waiting == pendingFiles.end() || waiting->second == 0)
                break;
        }
        if (chosen == pending.end()) {
            // Entries on a base-path cycle: written in name order.
            log::error("Base path cycle among the settings of {}; written in name order", subFolder);
            // Forcing a single entry is enough to go on, as the scan then starts again. If "A" and
            // "B" are based on each other, "A" is forced, its count falls to 0, and "B" is free in
            // the next round, so the error is logged once.
            chosen = pending.begin();
        }
        const auto& entry = set.container().at(*chosen);
        // A project's strategy, locked or unlocked for editing, lives as long as its project, in
        // memory only: a file of it would outlive a program that was killed.
        if (!AppSettings::isProjectStrategyName(*chosen))
            result = saveSettingEntry(entry, type, version, folder, subFolder, {}, reduceComponents) && result;
        // Runs for skipped project strategies too, otherwise entries based on them would wait
        // forever and be taken for a cycle. The erase that follows removes one name per round,
        // which is what ends the loop.
        --pendingFiles[loader::pathKey(entry.actPath)];
        pending.erase(chosen);
    }
    return result;
}

// Moves an entry's document to a new file name in the archive by writing it anew and then removing
// the old one. The content written is that of entry as it is now, not a copy of the old document.
// An empty archive path counts as success with nothing to do, while an archive handle in use, a
// refused or taken name, or a failed write returns false.
template <typename T>
bool SettingsLoader::renameEntryFile(const SetEntry<T>& entry, AppSettingType type, const std::string& archive,
                                     const std::string& oldFile, const std::string& newFile,
                                     const std::string& version)
{
    if (mZipFile->state() != TarnZipFile::State::None) {
        reportAssertion("false", "Archive is already in use while renaming file");
        return false;
    }
    // Settings that were never loaded from an archive have no files to follow.
    if (archive.empty())
        return true;
    const std::string sub = subFolderBySettingType(type, false);
    const std::string newName = loader::entryName(sub, newFile);
    const std::string oldName = loader::entryName(sub, oldFile);
    // Checked before the archive is opened, so this refusal has nothing to close.
    if (!AppFileUtils::isSafeRelativePath(newName)) {
        log::error("Cannot rename setting entry. The new path leaves its folder: {}", newName);
        return false;
    }
    if (!openArchiveForWriting(archive, false)) {
        mZipFile->close();
        return false;
    }
    // The new name may differ from the old one only in its spelling (letter case): the document is
    // then written again under it. Any other document of the new name's key is another entry's.
    if (loader::pathKey(newName) != loader::pathKey(oldName) && archiveEntryOf(newName)) {
        mZipFile->close();
        log::error("Cannot rename setting entry. Entry with new path already exists: {}", newName);
        return false;
    }
    // The old document as the archive holds it, found before the new one (of the same key when only
    // the letter case changes) is there.
    const std::string oldEntry = mZipFile->hasEntry(oldName) ? oldName : archiveEntryOf(oldName).value_or(oldName);
    // The new document is written first; the old one goes in the same write of the archive.
    mCommitEachWrite = false;
    bool res = false;
    // An exception must not get past this point: mCommitEachWrite would stay off for later writes
    // and the archive would stay open.
    try {
        res = saveSettingEntry(entry, type, version, archive, sub, newFile, type != AppSettingType::Slicer);
    } catch (...) {
        res = false;
    }
    mCommitEachWrite = true;
    // Leaves before the removal below, so the old document is not removed when the new one could
    // not be written.
    if (!res) {
        reportAssertion("res", "Cannot rename setting entry. Adding new entry failed: " + newName);
        mZipFile->close();
        return false;
    }
    // When the old entry is spelled exactly like the new name, the write has already replaced it
    // and removing it would delete the new document. An empty oldFile means there is no former
    // file to remove.
    if (oldEntry != newName && !oldFile.empty()) {
        mZipFile->removeEntry(oldEntry);
        // The index has to follow the removal, or later lookups by key could still find the
        // removed name.
        mEntryIndex.remove(oldEntry);
    }
    // The outcome of closing is the outcome of the rename, since the writes were not committed one
    // by one.
    return mZipFile->close();
}

// This overload and the four after it fix T for renameEntryFile, whose body is in this source
// file, so other sources can call them without seeing the template. A further kind of setting
// needs its own overload here.
bool SettingsLoader::renameSettingEntryAndFile(const SetEntry<SlicerSettingParams>& entry, AppSettingType type,
                                               const std::string& archive, const std::string& oldFile,
                                               const std::string& newFile, const std::string& version)
{
    return renameEntryFile(entry, type, archive, oldFile, newFile, version);
}

bool SettingsLoader::renameSettingEntryAndFile(const SetEntry<slicer::FdmPrinter<float>>& entry, AppSettingType type,
                                               const std::string& archive, const std::string& oldFile,
                                               const std::string& newFile, const std::string& version)
{
    return renameEntryFile(entry, type, archive, oldFile, newFile, version);
}

bool SettingsLoader::renameSettingEntryAndFile(const SetEntry<slicer::Extruder<float>>& entry, AppSettingType type,
                                               const std::string& archive, const std::string& oldFile,
                                               const std::string& newFile, const std::string& version)
{
    return renameEntryFile(entry, type, archive, oldFile, newFile, version);
}

bool SettingsLoader::renameSettingEntryAndFile(const SetEntry<slicer::Bed<float>>& entry, AppSettingType type,
                                               const std::string& archive, const std::string& oldFile,
                                               const std::string& newFile, const std::string& version)
{
    return renameEntryFile(entry, type, archive, oldFile, newFile, version);
}

bool SettingsLoader::renameSettingEntryAndFile(const SetEntry<slicer::Filament<float>>& entry, AppSettingType type,
                                               const std::string& archive, const std::string& oldFile,
                                               const std::string& newFile, const std::string& version)
{
    return renameEntryFile(entry, type, archive, oldFile, newFile, version);
}

// Adds one entry to a pack that the caller has already opened for writing; it neither opens nor
// closes the archive. A printer takes its bed and the extruder and filament of its heads along as
// separate documents, because its own document is written with component ids only.
template <typename T>
bool SettingsLoader::exportSettingEntry(const SetEntry<T>& entry, AppSettingType type, const std::string& version,
                                        const std::string& packPath)
{
    if (mZipFile->state() != TarnZipFile::State::Write) {
        reportAssertion("false", "Archive is not open for writing");
        return false;
    }
    if constexpr (std::is_same_v<T, slicer::FdmPrinter<float>>) {
        const auto& printer = entry.setting;
        bool ok = true;
        // Looks the component up in the loaded set by its instance id. One that is not there is
        // left out without making the export fail; one that is there but cannot be written turns
        // ok false, and the rest is still tried. The set is an auto parameter because the three
        // sets hold different types.
        const auto writeComponent = [&](auto& set, AppSettingType componentType, const std::string& instanceId) {
            const auto found = set.container().find(instanceId);
            if (found != set.container().end())
                ok = saveSettingEntry(found->second, componentType, version, packPath,
                                      subFolderBySettingType(componentType, false), found->second.actPath, true) &&
                     ok;
        };
        writeComponent(mSettings.beds, AppSettingType::Bed, printer.bed.instanceId());
        for (const auto& head : printer.heads) {
            writeComponent(mSettings.extruders, AppSettingType::Extruder, head.extruder.instanceId());
            writeComponent(mSettings.filaments, AppSettingType::Filament, head.filament.instanceId());
        }
        return saveSettingEntry(entry, type, version, packPath, "/printers/", entry.actPath, true) && ok;
    } else {
        return saveSettingEntry(entry, type, version, packPath, subFolderBySettingType(type, false), entry.actPath,
                                false);
    }
}

// Creates a pack from a list of entries. Null pointers are skipped without counting as failures,
// and an entry that fails or throws makes the result false but does not stop the others.
template <typename T>
bool SettingsLoader::exportEntries(const DynamicArray<SetEntry<T>*>& entries, AppSettingType type,
                                   const std::string& version, const std::string& folder, const std::string& fileName)
{
    if (mZipFile->state() != TarnZipFile::State::None) {
        reportAssertion("false", "Archive is already in use while exporting");
        return false;
    }
    std::string path = folder;
    // Exactly one slash is added where it is missing: "out" and "out/" lead to the same path, and
    // an empty folder leaves the file name on its own.
    if (!path.empty() && path.back() != '/')
        path += "/";
    path += fileName;
    if (!isFolderArchive(path)) {
        log::error("Cannot export settings to {}: a settings pack ends in \".{}\"", path,
                   AppFileUtils::SettingsFileFormat);
        return false;
    }
    if (!openArchiveForWriting(path, true)) {
        mZipFile->close();
        return false;
    }
    // Off for the whole loop, so the entries go into the pack together when it is closed. The
    // catch inside the loop makes sure the line that turns it on again is reached.
    mCommitEachWrite = false;
    bool result = true;
    for (SetEntry<T>* entry : entries) {
        if (entry == nullptr)
            continue;
        try {
            result = exportSettingEntry(*entry, type, version, path) && result;
        } catch (...) {
            log::error("Cannot export the setting {}", entry->name);
            result = false;
        }
    }
    mCommitEachWrite = true;
    // close() stands first so that it runs even when an entry has failed; the other way round, a
    // false result would skip it and leave the handle in use.
    return mZipFile->close() && result;
}

// The array is passed by value, but it holds pointers to the caller's entries, which are only read
// and must live until the call returns. As with the renaming, this and the next four overloads fix
// T for the shared template.
bool SettingsLoader::exportSettingEntries(DynamicArray<SetEntry<SlicerSettingParams>*> entries, AppSettingType type,
                                          const std::string& version, const std::string& folder,
                                          const std::string& fileName)
{
    return exportEntries(entries, type, version, folder, fileName);
}

bool SettingsLoader::exportSettingEntries(DynamicArray<SetEntry<slicer::FdmPrinter<float>>*> entries,
                                          AppSettingType type, const std::string& version, const std::string& folder,
                                          const std::string& fileName)
{
    return exportEntries(entries, type, version, folder, fileName);
}

bool SettingsLoader::exportSettingEntries(DynamicArray<SetEntry<slicer::Extruder<float>>*> entries, AppSettingType type,
                                          const std::string& version, const std::string& folder,
                                          const std::string& fileName)
{
    return exportEntries(entries, type, version, folder, fileName);
}

bool SettingsLoader::exportSettingEntries(DynamicArray<SetEntry<slicer::Bed<float>>*> entries, AppSettingType type,
                                          const std::string& version, const std::string& folder,
                                          const std::string& fileName)
{
    return exportEntries(entries, type, version, folder, fileName);
}

bool SettingsLoader::exportSettingEntries(DynamicArray<SetEntry<slicer::Filament<float>>*> entries, AppSettingType type,
                                          const std::string& version, const std::string& folder,
                                          const std::string& fileName)
{
    return exportEntries(entries, type, version, folder, fileName);
}

// Changes the entry it is given: afterwards the factory part is gone from that object.
// exportedStrategyDocument is the variant that leaves its argument untouched.
void SettingsLoader::cleanupSlicerSettingEntryForExport(SetEntry<SlicerSettingParams>& entry)
{
    eraseFactoryStrategy(entry.setting.paramsHandler);
}

// Takes the same two steps as saveSettingEntry does for a strategy, but returns the document
// instead of writing it.
json SettingsLoader::exportedStrategyDocument(const SetEntry<SlicerSettingParams>& entry)
{
    SetEntry<SlicerSettingParams> copy = entry;
    eraseFactoryStrategy(copy.setting.paramsHandler);
    return createPropertiesJson(copy);
}

// Reads a pack into the loaded settings and returns the messages collected on the way. A pack
// refused as a whole gives an empty result with the reason in mPackRefusal, so callers can tell it
// from a pack that simply yielded nothing. An exception ends the reading early, but what was
// collected up to then is still returned and saved.
SettingsLoader::Messages SettingsLoader::importSettingsPack(const std::string& path, const std::string& version,
                                                            SettingImportOptions options, const std::string& password,
                                                            PackContent content)
{
    Messages result;
    if (mZipFile->state() != TarnZipFile::State::None) {
        reportAssertion("false", "Archive is already in use while importing");
        return result;
    }
    // Filled by the loads of the user's own entries below and handed to updateImportedPrinters
    // together, which is why they outlive the single loads. They stay empty when only strategies
    // are imported.
    IdMap printerIds;
    IdMap bedIds;
    IdMap extruderIds;
    IdMap filamentIds;
    mPackRefusal.clear();
    mPackRejections.clear();
    mZipFile->mPath = path;
    if (!mZipFile->openRead(false)) {
        // Not a pack at all (another kind of file, a damaged or missing one): refused as a whole.
        mPackRefusal = fmt::format("The settings file {} was not imported: it cannot be read as a settings pack", path);
        log::error("{}", mPackRefusal);
        mZipFile->discard();
        return result;
    }
    // The index describes the archive that was open before; its names must not answer lookups in
    // this pack.
    mEntryIndex.clear();
    mZipFile->mPassword = password;
    // A document that inflates past the limit refuses the whole pack before anything is taken.
    const std::string oversized = mZipFile->oversizedEntry(content == PackContent::All ? "" : "slicer/");
    if (!oversized.empty()) {
        mPackRefusal = fmt::format("The settings file {} was not imported: its entry {} inflates to more than {} bytes",
                                   path, oversized, mZipFile->entrySizeLimit());
        log::error("{}", mPackRefusal);
        mZipFile->close();
        return result;
    }
    // Started only after the refusals above, so no early return lies between it and finish().
    mStrategyValues->start();
    try {
        if (content == PackContent::All) {
            // The template folders come first, with no id map, then the user's own entries, and in
            // both rounds the printers follow the beds, extruders and filaments they are made of.
            for (AppSettingType type : {AppSettingType::Bed, AppSettingType::Extruder, AppSettingType::Filament,
                                        AppSettingType::Printer, AppSettingType::Slicer})
                loadSettingSets(type, version, path, subFolderBySettingType(type, true), true, result, options,
                                nullptr);
            loadSettingSets(AppSettingType::Bed, version, path, "/beds/", true, result, options, &bedIds);
            loadSettingSets(AppSettingType::Extruder, version, path, "/extruders/", true, result, options,
                            &extruderIds);
            loadSettingSets(AppSettingType::Filament, version, path, "/filaments/", true, result, options,
                            &filamentIds);
            loadSettingSets(AppSettingType::Printer, version, path, "/printers/", true, result, options, &printerIds);
        }
        loadSettingSets(AppSettingType::Slicer, version, path, "/slicer/", true, result, options, nullptr);
        // Needs the four maps complete, so it comes after the last load that fills one.
        mSettings.updateImportedPrinters(printerIds, bedIds, extruderIds, filamentIds);
    } catch (const std::exception& error) {
        log::error("Importing the settings pack {} stopped early: {}", path, error.what());
    } catch (const char* error) {
        log::error("Importing the settings pack {} stopped early: {}", path, error);
    } catch (...) {
        log::error("Importing the settings pack {} stopped early", path);
    }
    // The easy and smart values the pack's older strategies took over leave the general settings.
    mStrategyValues->finish();
    // The pack is closed on every path, so the next archive operation finds the handle free.
    mZipFile->close();
    // Saving waits until the pack is closed, because the handle is shared, and is skipped when the
    // import brought nothing.
    if (!result.empty()) {
        const std::string folder =
            mArchivePath.empty() ? SettingsBasePath : mArchivePath.substr(0, mArchivePath.rfind('/') + 1);
        saveSettings(version, folder, false);
    }
    return result;
}

// The template bodies are in this source file, so the types that other sources use have to be
// instantiated here. A type missing from the list compiles elsewhere but fails to link.
#define TARN_SETTINGS_ENTRY_KIND(T)                                                                                    \
    template bool SettingsLoader::saveSettingEntry<T>(const SetEntry<T>&, AppSettingType, const std::string&,         \
                                                      const std::string&, const std::string&, const std::string&,     \
                                                      bool);                                                           \
    template bool SettingsLoader::saveSettingsContainer<T>(const SettingSet<T>&, AppSettingType, const std::string&,  \
                                                           const std::string&, const std::string&);

TARN_SETTINGS_ENTRY_KIND(SlicerSettingParams)
TARN_SETTINGS_ENTRY_KIND(slicer::FdmPrinter<float>)
TARN_SETTINGS_ENTRY_KIND(slicer::Bed<float>)
TARN_SETTINGS_ENTRY_KIND(slicer::Extruder<float>)
TARN_SETTINGS_ENTRY_KIND(slicer::Filament<float>)
TARN_SETTINGS_ENTRY_KIND(slicer::FdmPrinterTemplate<float>)
TARN_SETTINGS_ENTRY_KIND(slicer::BedTemplate<float>)
TARN_SETTINGS_ENTRY_KIND(slicer::ExtruderTemplate<float>)
TARN_SETTINGS_ENTRY_KIND(slicer::FilamentTemplate<float>)
#undef TARN_SETTINGS_ENTRY_KIND

template void SettingsLoader::replacePrinterComponentIds<slicer::FdmPrinter<float>>(const slicer::FdmPrinter<float>&,
                                                                                    json&, bool);
// Only the two printer types are listed, as the function reads the bed and heads of its argument.
template void SettingsLoader::replacePrinterComponentIds<slicer::FdmPrinterTemplate<float>>(
    const slicer::FdmPrinterTemplate<float>&, json&, bool);
// Exporting is instantiated for the user's own kinds of entry and not for the template types.
template bool SettingsLoader::exportSettingEntry<SlicerSettingParams>(const SetEntry<SlicerSettingParams>&,
                                                                      AppSettingType, const std::string&,
                                                                      const std::string&);
template bool SettingsLoader::exportSettingEntry<slicer::FdmPrinter<float>>(const SetEntry<slicer::FdmPrinter<float>>&,
                                                                            AppSettingType, const std::string&,
                                                                            const std::string&);
template bool SettingsLoader::exportSettingEntry<slicer::Bed<float>>(const SetEntry<slicer::Bed<float>>&,
                                                                     AppSettingType, const std::string&,
                                                                     const std::string&);
template bool SettingsLoader::exportSettingEntry<slicer::Extruder<float>>(const SetEntry<slicer::Extruder<float>>&,
                                                                          AppSettingType, const std::string&,
                                                                          const std::string&);
template bool SettingsLoader::exportSettingEntry<slicer::Filament<float>>(const SetEntry<slicer::Filament<float>>&,
                                                                          AppSettingType, const std::string&,
                                                                          const std::string&);

} // namespace tarn::app
