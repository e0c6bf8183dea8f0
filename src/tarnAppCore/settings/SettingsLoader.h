#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/DynamicArray.h"
#include "tarnAppCore/settings/AppSettingType.h"
#include "tarnAppCore/settings/EntryNameIndex.h"
#include "tarnAppCore/settings/SetEntry.h"
#include "tarnAppCore/settings/SettingSet.h"
#include "tarnAppCore/settings/SettingsArchive.h"
#include "tarnAppCore/settings/SettingsBackup.h"

namespace tarn {
class Version;
}

namespace tarn::app {

class AppSettings;
class SettingInstanceConverter;
class SettingInstanceUpgrader;
class SettingsUpgradeQuestion;
class StoredStrategyValues;
class TarnZipFile;

// The one reader and writer of the settings archive: the encrypted zip "mlpro.mls" in the settings
// folder of the application data folder, holding "TarnSettings.json" (the application settings
// document), the catalogue templates under "templates/" and the user's entries under "slicer/",
// "printers/", "beds/", "extruders/" and "filaments/", one JSON document per entry. It loads the
// archive into the application settings at start-up, writes it back, imports and exports settings
// packs and keeps entry files in step with renames and removals.
//
// No profile is lost to a bad file, a full disk or a crash: the archive is written beside the old
// file and renamed into place (a failed write leaves it as it was); a document that can be neither
// read nor restored from the factory backup moves unchanged into "rejected/<date-time>/" of the
// settings folder before it leaves the archive; broken settings folders are moved aside, never
// deleted. Pass phrases never enter a document.
//
// Every archive operation opens the loader's one zip handle, refuses to start while it is open and
// closes it (which writes it) before it returns. GUI thread only, no lock.
class ParsedEntryCache;

class SettingsLoader : public SettingsArchive {
public:
    // Entry path (folder + stored name) to a message, in path order.
    using Messages = std::map<std::string, std::string>;
    // The "instanceId" a document carried to the name its entry was stored under.
    using IdMap = std::unordered_map<std::string, std::string>;
    // Called with every document that loaded and its sub-folder; throws to refuse it.
    using Reader = std::function<void(nlohmann::json& document, const std::string& subFolder)>;
    // Asked before a printer of a pack keeps a command that the program would run: the printer's
    // name and the exact command. Without an answer the command is cleared.
    using CommandConfirmation = std::function<bool(const std::string& printerName, const std::string& command)>;
    // What a pack import takes: everything, or only strategies (project files).
    enum class PackContent {
        All,
        StrategiesOnly,
    };

    // The settings folder with a trailing slash (application data folder + "/settings/").
    static std::string SettingsBasePath;
    // "mlpro." and the settings extension.
    static const std::string mSettingsZip_FileName;
    // The password of the archive and of settings packs.
    static const std::string& ZipPassword;
    // The root of the factory settings in the built-in asset archive.
    static const std::string mBackupPath;
    // The most base documents one document may inherit through, far above any real chain: a
    // document whose chain is longer is refused.
    static constexpr std::size_t MaxBaseDepth = 100;
    // How far one document of the archive, a pack or a project may inflate: real documents stay
    // below a megabyte.
    static constexpr std::uint64_t DocumentSizeLimit = std::uint64_t(64) << 20;

    explicit SettingsLoader(AppSettings& settings);
    // Closes the zip handle, writing it when open for writing.
    ~SettingsLoader() override;
    SettingsLoader(const SettingsLoader&) = delete;
    SettingsLoader& operator=(const SettingsLoader&) = delete;

    // Makes a loader for the settings and installs it as their archive (the settings own it).
    static SettingsLoader& install(AppSettings& settings);

    // The source of the factory documents (the built-in asset archive by default).
    void setBackup(const SettingsBackup& backup) { mBackup = backup; }
    void setCommandConfirmation(CommandConfirmation confirm) { mConfirmCommand = std::move(confirm); }
    TarnZipFile& zipFile() { return *mZipFile; }
    bool templatesOutdated() const { return mTemplatesOutdated; }
    // Why the last pack import took nothing at all (a document past the size limit); empty when it
    // read the pack.
    const std::string& packRefusal() const { return mPackRefusal; }
    // The documents of the last pack import that were not taken (folder + stored name), each with
    // the reason.
    const std::map<std::string, std::string>& packRejections() const { return mPackRejections; }
    bool restoredFromBackup() const { return mRestoredFromBackup; }
    // Changes the objects of entries of older versions right after they were imported.
    SettingInstanceConverter& instanceConverter() { return *mInstanceConverter; }

    // Loading ---------------------------------------------------------------------------------

    // The start-up load of the settings folder. Throws a C string where starting again from an
    // empty folder can help: "Cannot create folder. Check free space on disk.", "Cannot restore
    // settings. Check free space on disk.", "Cannot restore setting.", "Cannot load settings.
    // Please reinstall application.".
    void loadSettings(const std::string& version, const std::string& folder);
    // Writes every factory document into a new archive folder + fileName; true when all were written.
    bool restoreSettingsZip(const std::string& folder, const std::string& fileName, const std::string& version);
    // Replaces every template of the open archive by the factory templates.
    void resetTemplates(const std::string& ignored, const std::string& version);
    // Makes the default template names active; a template set still without an active entry gets
    // its preferred entry.
    void setDefaultTemplateNames();
    void loadAppSettings(const std::string& version, const std::string& folder);
    // Takes over the loose documents of the older folder layout into the settings (and the hidden
    // ones, which no set takes, into the open archive as they are); true when any was taken over.
    // The loose files stay until finishLooseTakeOver.
    bool fetchSettingsFromFolder(const std::string& version, const std::string& folder);
    // Moves the settings folder aside as "<folder>.broken-<date-time>"; nothing is deleted.
    bool deleteSettings(const std::string& folder);
    // Re-creates the template-made instances collected at the end of the load (asking the question
    // about the changed ones), stamps the running version and records the completed question in
    // the general settings (InstanceUpgradeMarkerKey); true when any instance was re-created.
    bool askUserSettingsUpgrade(const std::string& ignored);
    // Who answers the question about changed instances (not owned; null: they are kept).
    void setUpgradeQuestion(SettingsUpgradeQuestion* question);
    // The general-settings item holding the program version at which the question about changed
    // instances was last completed (asked, or nothing to ask).
    static const std::string InstanceUpgradeMarkerKey;
    // Whether the last askUserSettingsUpgrade wrote a new marker (the settings need saving then).
    bool upgradeMarkerChanged() const { return mUpgradeMarkerChanged; }
    // The upgrader of this loader.
    SettingInstanceUpgrader& instanceUpgrader() { return *mUpgrader; }
    // The pre-upgrade copy of the newest version below the given one in the settings folder; empty
    // when there is none.
    static std::string newestPreUpgradeCopy(const std::string& settingsFolder, const std::string& version);
    // Whether the path names a zip (a project or settings file) rather than a folder.
    static bool isFolderArchive(const std::string& path);
    // "/slicer/", "/printers/", "/extruders/", "/beds/", "/filaments/", with "/templates" in front
    // when templates; empty for other types.
    static std::string subFolderBySettingType(AppSettingType type, bool templates);
    void postProcessRestoredJson(AppSettingType type, nlohmann::json& document);

    // Saving ----------------------------------------------------------------------------------

    // Writes the application settings document and (unless appSettingsOnly) every user set into the
    // archive of the folder. False when any part failed or the archive could not be written; the
    // archive on disk is then the previous one.
    bool saveSettings(const std::string& version, const std::string& folder, bool appSettingsOnly);
    bool saveAppSettings(const std::string& version, const std::string& archive);
    bool saveSettingSets(AppSettingType type, const std::string& version, const std::string& folder,
                         const std::string& subFolder);
    // One entry as one document under subFolder + fileName (else its actPath, else its name and
    // ".json"); printers with reduceComponents hold only their components' ids.
    template <typename T>
    bool saveSettingEntry(const SetEntry<T>& entry, AppSettingType type, const std::string& version,
                          const std::string& folder, const std::string& subFolder, const std::string& fileName,
                          bool reduceComponents);
    // Stamps the version (keptVersion instead when given), corrects "actPath", strips the inherited
    // values and writes the document. Throws "Cannot create folder. Check free space on disk." when
    // a plain folder cannot be made.
    bool saveSettingFile(const nlohmann::json& document, const std::string& folder, const std::string& subFolder,
                         const std::string& file, AppSettingType type, const std::string& version,
                         const std::string& keptVersion = {});
    // Writes the ids (and for user printers the instance ids) of the bed and every head's extruder
    // and filament into the document's "setting"; with reduceComponents only these remain.
    template <typename P>
    static void replacePrinterComponentIds(const P& printer, nlohmann::json& setting, bool reduceComponents);
    // Writes the four template sets into the archive or folder target. True when every template
    // was written; otherwise each document, set or archive that was not written is logged and, when
    // unwritten is given, listed there (a path, with the reason when there is one).
    bool saveTemplates(const std::string& target, const std::string& version,
                       std::vector<std::string>* unwritten = nullptr);
    void addFilesFromFolder(const std::string& folder, const std::string& target);
    template <typename T>
    bool renameEntryFile(const SetEntry<T>& entry, AppSettingType type, const std::string& archive,
                         const std::string& oldFile, const std::string& newFile, const std::string& version);

    std::string archivePath() const override { return mArchivePath; }
    bool removeFile(const std::string& path) override;
    bool renameSettingEntryAndFile(const SetEntry<SlicerSettingParams>& entry, AppSettingType type,
                                   const std::string& archive, const std::string& oldFile,
                                   const std::string& newFile, const std::string& version) override;
    bool renameSettingEntryAndFile(const SetEntry<slicer::FdmPrinter<float>>& entry, AppSettingType type,
                                   const std::string& archive, const std::string& oldFile,
                                   const std::string& newFile, const std::string& version) override;
    bool renameSettingEntryAndFile(const SetEntry<slicer::Extruder<float>>& entry, AppSettingType type,
                                   const std::string& archive, const std::string& oldFile,
                                   const std::string& newFile, const std::string& version) override;
    bool renameSettingEntryAndFile(const SetEntry<slicer::Bed<float>>& entry, AppSettingType type,
                                   const std::string& archive, const std::string& oldFile,
                                   const std::string& newFile, const std::string& version) override;
    bool renameSettingEntryAndFile(const SetEntry<slicer::Filament<float>>& entry, AppSettingType type,
                                   const std::string& archive, const std::string& oldFile,
                                   const std::string& newFile, const std::string& version) override;

    // Packs -----------------------------------------------------------------------------------

    // Imports the entries of a pack (or the strategy of a project file) under the policy and saves
    // the settings when anything was imported. Folder + stored name to a message, per document.
    Messages importSettingsPack(const std::string& path, const std::string& version, SettingImportOptions options,
                                const std::string& password, PackContent content = PackContent::All);
    template <typename T>
    bool exportSettingEntry(const SetEntry<T>& entry, AppSettingType type, const std::string& version,
                            const std::string& packPath);
    template <typename T>
    bool exportEntries(const DynamicArray<SetEntry<T>*>& entries, AppSettingType type, const std::string& version,
                       const std::string& folder, const std::string& fileName);
    bool exportSettingEntries(DynamicArray<SetEntry<SlicerSettingParams>*> entries, AppSettingType type,
                              const std::string& version, const std::string& folder,
                              const std::string& fileName) override;
    bool exportSettingEntries(DynamicArray<SetEntry<slicer::FdmPrinter<float>>*> entries, AppSettingType type,
                              const std::string& version, const std::string& folder,
                              const std::string& fileName) override;
    bool exportSettingEntries(DynamicArray<SetEntry<slicer::Extruder<float>>*> entries, AppSettingType type,
                              const std::string& version, const std::string& folder,
                              const std::string& fileName) override;
    bool exportSettingEntries(DynamicArray<SetEntry<slicer::Bed<float>>*> entries, AppSettingType type,
                              const std::string& version, const std::string& folder,
                              const std::string& fileName) override;
    bool exportSettingEntries(DynamicArray<SetEntry<slicer::Filament<float>>*> entries, AppSettingType type,
                              const std::string& version, const std::string& folder,
                              const std::string& fileName) override;
    // Removes the factory part of the strategy in place.
    static void cleanupSlicerSettingEntryForExport(SetEntry<SlicerSettingParams>& entry);
    // The document of the strategy entry as a pack holds it, without its factory part.
    static nlohmann::json exportedStrategyDocument(const SetEntry<SlicerSettingParams>& entry);
    // Writes every entry of the set, each after the entry its basePath names; the project's embedded
    // strategy is never written.
    template <typename T>
    bool saveSettingsContainer(const SettingSet<T>& set, AppSettingType type, const std::string& version,
                               const std::string& folder, const std::string& subFolder);

    // Documents -------------------------------------------------------------------------------

    // The documents' paths within the sub-folder, each before the document it inherits from.
    DynamicArray<std::string> generateSettingFilePaths(const std::string& folder, const std::string& subFolder,
                                                       bool recursive);
    DynamicArray<std::string> sortFilePathsChildrenFirst(const DynamicArray<std::string>& paths,
                                                         const std::string& folder, const std::string& subFolder);
    // Loads every document of the sub-folder into its set. Throws "Cannot load settings. Please
    // reinstall application." when a document can neither be loaded nor restored (not on import).
    void loadSettingSets(AppSettingType type, const std::string& version, const std::string& folder,
                         const std::string& subFolder, bool import, Messages& messages, SettingImportOptions options,
                         IdMap* ids);
    // Stores one entry document in its set; the stored name, empty when nothing was stored.
    std::string importSettingEntry(AppSettingType type, nlohmann::json& document, bool isTemplate, bool isImport,
                                   std::string& message, SettingImportOptions options);
    // Reads one document and hands it to the reader, with the fallbacks (restore from the factory
    // backup, or move the document aside); false when the caller must give up.
    bool tryLoadSetting(AppSettingType type, const std::string& version, const std::string& folder,
                        const std::string& subFolder, const std::string& path, bool restore, bool external,
                        const Reader& reader);
    bool loadSettingsFile(nlohmann::json& document, AppSettingType type, const std::string& folder,
                          const std::string& subFolder, const std::string& path, const std::string& version,
                          bool external);
    // Parse errors throw the JSON library's exception. In an archive, a name that no entry is
    // listed under reads the entry of its key (loader::pathKey).
    bool loadJson(nlohmann::json& document, const std::string& folder, const std::string& relative);
    bool saveJson(const nlohmann::json& document, const std::string& folder, const std::string& relative);
    bool loadJsonFromBackup(nlohmann::json& document, AppSettingType type, const std::string& subFolder,
                            const std::string& path, const std::string& version, const std::string& root);
    bool existsInBackups(const std::string& subFolder, const std::string& path);
    // Writes the factory document over the one at its place; throws "Cannot restore setting." or
    // "Cannot restore settings. Check free space on disk.".
    void restoreSettingsFile(AppSettingType type, const std::string& folder, const std::string& subFolder,
                             const std::string& path, const std::string& version, const std::string& root);
    bool augmentWithInheritance(nlohmann::json& document, const std::string& folder, const std::string& subFolder,
                                AppSettingType type, const std::string& version);
    bool stripInheritance(nlohmann::json& document, const std::string& folder, const std::string& subFolder,
                          AppSettingType type, const std::string& version);
    std::string readBaseVersion(const std::string& folder, const std::string& subFolder,
                                const nlohmann::json& document);
    // What became of a document of another version.
    enum class VersionHandling {
        // Of the running version, or of a newer one: read as it is.
        Unchanged,
        // Stamped with the running version ("Backup", an unreadable version) or converted.
        Converted,
        // A conversion step met a value of the wrong kind: the document is as it was stored and
        // cannot be read; it goes to the rejected folder.
        Failed,
    };
    // Brings the document from its stored version to the given one (see VersionHandling).
    VersionHandling convertVersion(nlohmann::json& document, const std::string& version, AppSettingType type);
    // True when the document was changed (stamped or converted).
    bool handleVersion(nlohmann::json& document, const std::string& version, AppSettingType type);
    static AppSettingType settingTypeFromFilePath(const std::string& path, bool* isTemplate = nullptr);

private:
    // The entry of the open archive that the name's key (loader::pathKey) names: the one document
    // that every spelling of the name stands for; nullopt when the archive holds none.
    std::optional<std::string> archiveEntryOf(const std::string& name);
    // Reads the base document that the base path names within the sub-folder: the archive entry or
    // the file of its key, so that every spelling of one base path reads one document.
    bool loadBaseJson(nlohmann::json& document, const std::string& folder, const std::string& subFolder,
                      const std::string& base);
    // Completes the document from its chain of bases (at most MaxBaseDepth, read without
    // recursion); chain holds the base paths met so far.
    bool completeFromBases(nlohmann::json& document, const std::string& folder, const std::string& subFolder,
                           std::set<std::string>& chain);
    // Copies the document's bytes unchanged into a new file below "rejected/<date-time>/" of the
    // settings folder (a number added to its name where that name is taken: no file there is ever
    // replaced); true when the copy is there (or the document is gone already).
    bool rejectDocument(const std::string& folder, const std::string& subFolder, const std::string& path);
    // Before a document of the start-up load leaves the archive or is replaced there: the entries
    // this load took from documents inheriting from it are rewritten, in the archive and in memory,
    // with its values folded in and its own base; false when any could not be (the document must
    // then stay).
    bool keepValuesOfChildren(AppSettingType type, const std::string& folder, const std::string& subFolder,
                              const std::string& path);
    // The document leaves the settings for the rejected folder, the entries inheriting from it
    // keeping their values; false, with the document left where it is, when any step failed.
    bool moveToRejected(AppSettingType type, const std::string& folder, const std::string& subFolder,
                        const std::string& path);
    // Of the paths of a start-up load of the archive, those naming one file (of one key:
    // "X.json", "/X.json", "./X.json", "x.json") are read as one: one document stays (one the load
    // reads, written in its normal path, first in path order, in this order of preference), the
    // others go to the rejected folder. The paths that are read.
    DynamicArray<std::string> settleDocumentsNamingOneFile(AppSettingType type, const std::string& folder,
                                                           const std::string& subFolder,
                                                           const DynamicArray<std::string>& paths);
    // Whether the load reads the document into its set: JSON of the set's kind, and no leftover of
    // a project's strategy.
    bool documentRead(AppSettingType type, bool templates, const std::string& folder, const std::string& subFolder,
                      const std::string& path);
    // Completes the child document from its base, gives it the new base (none when that is the
    // child itself) and writes it stripped against that base, whole where it cannot be; the base
    // path written, nullopt when the child could not be completed or written.
    std::optional<std::string> foldIntoChild(nlohmann::json& child, const std::string& folder,
                                             const std::string& subFolder, const std::string& childPath,
                                             const std::string& newBase);
    // Removes the document from the archive or folder.
    void removeDocument(const std::string& folder, const std::string& subFolder, const std::string& path);
    // Loads one folder of the older layout; true when every document was taken care of.
    bool fetchLooseFolder(AppSettingType type, bool templates, const std::string& version,
                          const std::string& folder, const std::string& subFolder, Messages& messages);
    // Removes the loose files that were taken over once the archive holding their documents was
    // written (saved tells whether the settings were) and read back; otherwise they all stay,
    // logged, and the next start takes them over again.
    void finishLooseTakeOver(bool saved, const std::string& version);
    // Whether the archive on disk holds a readable document for everything taken over.
    bool looseDocumentsHeld();
    // Rewrites the documents that inherit from the archive entry (type folder and path) with its
    // values folded in and its own base path, before it is removed; false when any could not be.
    bool foldIntoChildren(const std::string& entryName);
    // Clears or confirms the commands that a pack's printer would run.
    void confirmPackCommands(nlohmann::json& document);
    // Opens the archive at path for writing; false, with nothing opened, while the archive of the
    // settings waits for its pre-upgrade copy.
    bool openArchiveForWriting(const std::string& path, bool truncate);
    // Copies the archive of an older version, byte for byte, to "pre-upgrade/mlpro-<version>.mls"
    // of the settings folder before anything is written into it, unless a copy of that version is
    // there already (it is never overwritten). A copy that cannot be written stays pending with the
    // archive's bytes as they were read.
    void keepPreUpgradeCopy(const std::string& settingsFolder, const Version& stored);
    // Writes the pending copy when path is the archive it belongs to; false, logged with the copy's
    // file, when the copy is still missing: the archive must not be written then.
    bool writePendingUpgradeCopy(const std::string& path);
    // Whether the marker of the completed question holds the given version or a later one.
    bool instanceUpgradeMarkerCurrent(const std::string& version) const;
    // Before the instances are collected: trusts the running version's stamp only when the
    // question was completed at it; otherwise, unless the archive itself is outdated, the old
    // templates come from the newest pre-upgrade copy.
    void prepareInstanceUpgrade(const std::string& version, const std::string& settingsFolder);
    // Reads the four template sets of the archive copy into the upgrader's old template sets.
    void readOldTemplates(const std::string& copy, const std::string& version);

    std::unique_ptr<SettingInstanceUpgrader> mUpgrader;
    AppSettings& mSettings;
    std::unique_ptr<TarnZipFile> mZipFile;
    // The open archive's entry names by their key.
    EntryNameIndex mEntryIndex;
    // While a set loads: its documents are read for the order of the load, then each with its
    // bases, and are parsed once.
    std::unique_ptr<ParsedEntryCache> mParsedEntries;
    bool mTemplatesOutdated = false;
    bool mRestoredFromBackup = false;
    bool mCommitEachWrite = true;
    bool mUpgradeMarkerChanged = false;
    std::string mArchivePath;
    SettingsBackup mBackup;
    CommandConfirmation mConfirmCommand;
    // The folder below "rejected/" of the current operation, made on first use.
    std::string mRejectedStamp;
    // Documents of a loose folder that could be neither taken over nor moved aside.
    int mUnhandledDocuments = 0;
    // The pre-upgrade copy of the archive that could not be written yet.
    struct PendingUpgradeCopy {
        std::string archive;
        std::string target;
        std::string bytes;
    };
    std::optional<PendingUpgradeCopy> mPendingUpgradeCopy;
    // What the last load took over from the older folder layout.
    struct LooseTakeOver {
        struct Taken {
            AppSettingType type;
            bool templates;
            std::string name;
        };
        std::string folder;
        bool appSettings = false;
        // Entries taken into the sets, and archive entries of hidden documents copied as they are.
        std::vector<Taken> entries;
        std::vector<std::string> copied;
        // The loose folders whose every document was taken care of ("beds/", "templates/").
        std::vector<std::string> folders;
        bool templates = false;
    };
    LooseTakeOver mLoose;
    std::string mPackRefusal;
    std::map<std::string, std::string> mPackRejections;
    // While templates are written: the documents that could not be.
    std::vector<std::string>* mUnwrittenDocuments = nullptr;
    // The easy and smart values that strategies of older versions take over from the general
    // settings, read once per load; the converter refers to them.
    std::unique_ptr<StoredStrategyValues> mStrategyValues;
    std::unique_ptr<SettingInstanceConverter> mInstanceConverter;
};

} // namespace tarn::app
