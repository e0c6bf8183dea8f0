/*
 * Reads settings documents stored as JSON in a folder or an archive, completes them from the
 * documents they inherit from, converts them to the wanted version and stores them in the setting
 * sets. loadSettingSets lists the documents with children ahead of their bases and passes each to
 * tryLoadSetting, which reads it through loadSettingsFile and hands the result to a reader
 * callback. A stored document that fails is replaced by its factory copy or moved to the rejected
 * folder, while a failing import is just recorded. Archive access goes through the shared
 * mZipFile, which has to be open beforehand, and an entry index that has to follow each write and
 * removal.
 */
#include "tarnAppCore/settings/SettingsLoader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/Version.h"
#include "core/log.h"
#include "reflection/JsonLimits.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/files/JsonUtils.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/AppSettingsSets.h"
#include "tarnAppCore/settings/ParsedEntryCache.h"
#include "tarnAppCore/settings/SettingsLoaderSupport.h"
#include "tarnAppCore/settings/SettingsVersioning.h"
#include "tarnAppCore/settings/versioning/SettingInstanceConverter.h"
#include "tarnAppCore/settings/StrategyFactoryHooks.h"
#include "tarnAppCore/settings/versioning/SettingsVersionConverter.h"

namespace tarn::app {

using nlohmann::json;
using loader::entryName;
using loader::stringMember;
using loader::readWholeFile;
using loader::withoutLeadingSlashes;
using loader::writeFileAtomically;

namespace {

// The asset path of a backup document: one "/" between the root, the sub-folder and the path.
std::string backupAssetPath(const std::string& root, const std::string& subFolder, const std::string& path)
{
    std::string joined = loader::withTrailingSlash(root) + withoutLeadingSlashes(subFolder);
    // A sub-folder written without a closing slash gets one here. If root and sub-folder leave
    // nothing, no slash is added, so the result does not begin with one.
    if (!joined.empty() && joined.back() != '/')
        joined += "/";
    return joined + withoutLeadingSlashes(path);
}

} // namespace

namespace loader {

// QSaveFile writes to a temporary file and puts it in the place of the target on commit. If any
// step fails, a document already stored under this path keeps its old content.
bool writeFileAtomically(const std::string& path, const std::string& bytes)
{
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Flushed before the commit: the commit renames a file whose buffered bytes failed to reach the
    // disk (a full disk, a size limit) and still answers true.
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())
        || !file.flush()) {
        // A short write counts as a failure: with 4096 of 10000 bytes written, the temporary file
        // is dropped and the target is not touched.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// The result decides whether the bytes can be used: a read that breaks off still assigns what it
// got before answering false, while a file that does not open leaves them as they were.
bool readWholeFile(const std::string& path, std::string& bytes)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
    // readAll has no way to report an error in its result, so an empty or partial array looks like
    // a short file. The error state of the file tells them apart.
    return file.error() == QFileDevice::NoError;
}

} // namespace loader

// Listing and ordering ----------------------------------------------------------------------------

DynamicArray<std::string> SettingsLoader::generateSettingFilePaths(const std::string& folder,
                                                                   const std::string& subFolder, bool recursive)
{
    // Both branches collect paths relative to folder + subFolder, as the sorting and loading that
    // follow put the sub-folder in front again.
    DynamicArray<std::string> paths;
    if (isFolderArchive(folder)) {
        if (mZipFile->state() == TarnZipFile::State::None) {
            reportAssertion("false", "Archive is not open");
            return paths;
        }
        // Archive names come back with the sub-folder in them. For the sub-folder "/slicer/" the
        // prefix is "slicer/", and the entry "slicer/A.json" becomes "A.json".
        const std::string prefix = withoutLeadingSlashes(subFolder);
        for (std::string name : mZipFile->entries(subFolder, recursive)) {
            if (!prefix.empty()) {
                const std::size_t found = name.find(prefix);
                if (found == std::string::npos)
                    log::error("Path trimming error {} vs {}", folder + subFolder, name);
                else
                    name.erase(found, prefix.size());
            }
            paths.push_back(std::move(name));
        }
    } else {
        const QString full = QString::fromStdString(folder + subFolder);
        const QDir base(full);
        QDirIterator files(full, {QStringLiteral("*.json"), QStringLiteral("*.JSON")}, QDir::Files,
                           recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        while (files.hasNext()) {
            const QString found = files.next();
            const std::string relative = base.relativeFilePath(found).toStdString();
            // A path that does not stay below the folder is left out of the list, so no later step
            // reads, replaces or moves that file.
            if (!AppFileUtils::isSafeRelativePath(relative)) {
                log::error("Path trimming error {} vs {}", full.toStdString(), found.toStdString());
                continue;
            }
            paths.push_back(relative);
        }
    }
    return sortFilePathsChildrenFirst(paths, folder, subFolder);
}

// Orders documents so that a child is loaded while its base is still as it was stored; the base's
// own load may replace or move that file. With A and C both inheriting from B, two documents wait
// on B and the ready set is {A, C}. Taking A lowers the count to 1, taking C lowers it to 0 and
// frees B, which gives A, C, B.
DynamicArray<std::string> SettingsLoader::sortFilePathsChildrenFirst(const DynamicArray<std::string>& paths,
                                                                     const std::string& folder,
                                                                     const std::string& subFolder)
{
    // Path to its base path; a document that is not JSON counts as one without a base, so that the
    // fallbacks of its own load apply to it.
    std::map<std::string, std::string> bases;
    const bool zipped = isFolderArchive(folder);
    for (const std::string& path : paths) {
        json document;
        bool read = false;
        try {
            read = loadJson(document, folder, subFolder + path);
        } catch (const std::exception& error) {
            log::error("Cannot read the base path of {}: {}", subFolder + path, error.what());
            bases[path] = std::string();
            continue;
        }
        if (read) {
            bases[path] = stringMember(document, "basePath");
        } else if (zipped ? mZipFile->hasEntry(entryName(subFolder, path))
                          : AppFileUtils::fileExists(folder + subFolder + path)) {
            // A document that exists but cannot be read, such as an empty file, stays in the list
            // so that tryLoadSetting can apply its fallbacks. A path with no document behind it
            // drops out.
            bases[path] = std::string();
        }
    }
    // How many waiting documents name each base, and the documents, by their key: a base written
    // "./A.json" or "a.json" is the document A.json.
    std::unordered_map<std::string, int> waitingOn;
    std::unordered_map<std::string, std::vector<std::string>> pathsByKey;
    const auto key = [](const std::string& path) { return loader::pathKey(path); };
    for (const auto& [path, base] : bases) {
        if (!base.empty())
            ++waitingOn[key(base)];
        // One key can stand for several paths, for instance two files whose names differ in letter
        // case, so each key holds a list.
        pathsByKey[key(path)].push_back(path);
    }
    // The documents no other waiting document inherits from, in path order: the first of them goes
    // next, and a base joins them once its last child went.
    std::set<std::string> ready;
    for (const auto& entry : bases) {
        const auto waiting = waitingOn.find(key(entry.first));
        if (waiting == waitingOn.end() || waiting->second == 0)
            ready.insert(entry.first);
    }
    DynamicArray<std::string> ordered;
    while (!ready.empty()) {
        // Copied, since the erase that follows destroys the string inside the set.
        const std::string path = *ready.begin();
        ready.erase(ready.begin());
        ordered.push_back(path);
        const auto done = bases.find(path);
        // The base is taken out before the entry is erased, as the iterator is invalid afterwards.
        const std::string base = done->second.empty() ? std::string() : key(done->second);
        bases.erase(done);
        // The base is freed by its last waiting child; until the count reaches 0 it has to stay
        // behind the others.
        if (base.empty() || --waitingOn[base] != 0)
            continue;
        // A base that is not among the listed documents has a count but no paths under its key, so
        // nothing is freed.
        if (const auto freed = pathsByKey.find(base); freed != pathsByKey.end()) {
            for (const std::string& next : freed->second) {
                if (bases.count(next) != 0)
                    ready.insert(next);
            }
        }
    }
    if (!bases.empty()) {
        // Only documents on a base-path cycle are left: they follow in path order and are refused
        // when loaded.
        std::string members;
        for (const auto& entry : bases)
            members += (members.empty() ? "" : ", ") + entry.first;
        log::error("Base path cycle in {}: {}", folder + subFolder, members);
        for (const auto& entry : bases)
            ordered.push_back(entry.first);
    }
    return ordered;
}

// Loading sets ----------------------------------------------------------------------------------

void SettingsLoader::loadSettingSets(AppSettingType type, const std::string& version, const std::string& folder,
                                     const std::string& subFolder, bool import, Messages& messages,
                                     SettingImportOptions options, IdMap* ids)
{
    // The outermost load of a set keeps the parsed documents until it ends.
    struct ParsedEntriesScope {
        std::unique_ptr<ParsedEntryCache>& cache;
        // Members are initialised in the order of their declaration, so this has to follow the
        // reference it reads. It is settled before the constructor body fills the cache: an inner
        // load finds a cache already there, is no owner and leaves it to the outer load.
        const bool owner = cache == nullptr;
        explicit ParsedEntriesScope(std::unique_ptr<ParsedEntryCache>& kept) : cache(kept)
        {
            if (owner)
                cache = std::make_unique<ParsedEntryCache>();
        }
        // Runs too when the load ends with an exception, so a later load does not start with
        // documents kept by this one.
        ~ParsedEntriesScope()
        {
            if (owner)
                cache.reset();
        }
        // A copy of an owning scope would drop the cache while the load still uses it.
        ParsedEntriesScope(const ParsedEntriesScope&) = delete;
        ParsedEntriesScope& operator=(const ParsedEntriesScope&) = delete;
    } scope(mParsedEntries);
    // The listing parses each document for its base path. As the scope already exists, parses of
    // archive entries are kept for the load that follows.
    DynamicArray<std::string> paths = generateSettingFilePaths(folder, subFolder, true);
    if (!import)
        paths = settleDocumentsNamingOneFile(type, folder, subFolder, paths);
    for (const std::string& path : paths) {
        // Called by tryLoadSetting with a document that is already completed and converted. What
        // it throws counts as a failed load of that document and starts the same fallbacks as
        // unreadable JSON.
        const Reader reader = [&](json& document, const std::string& sub) {
            if (document.is_null())
                return;
            const bool isTemplate = sub.find("templates/") != std::string::npos;
            const bool visible = loader::documentVisible(document);
            // A hidden template ends here without a message. Other hidden documents pass on to the
            // checks below, and importSettingEntry answers them with an empty name.
            if (isTemplate && !visible)
                return;
            if (!document.is_object())
                throw std::runtime_error("an entry document must be a JSON object");
            // A project's strategy lives as long as its project, in memory only: a document of it
            // is a leftover of a program that ended without ending its project (killed, crashed).
            // It is not loaded, and leaves the settings for the rejected folder, where edits made
            // to it before the end are still there to be read; the person's strategies that
            // inherit from it keep the values they loaded with.
            if (!import && !isTemplate && type == AppSettingType::Slicer &&
                AppSettings::isProjectStrategyName(stringMember(document, "name"))) {
                log::info("The strategy \"{}\" of a project that is no longer open leaves the settings: {}",
                          stringMember(document, "name"), sub + path);
                moveToRejected(type, folder, sub, path);
                return;
            }
            // The place where the document was found wins over an actPath stored in it, for
            // instance after the file was renamed by hand.
            document["actPath"] = path;
            std::string instanceId;
            if (const auto setting = document.find("setting"); setting != document.end() && setting->is_object())
                instanceId = stringMember(*setting, "instanceId");
            std::string message;
            const std::string name = importSettingEntry(type, document, isTemplate, import, message, options);
            messages.emplace(sub + name, message);
            if (ids != nullptr)
                ids->emplace(instanceId, name);
            // A visible document that its set refused (another kind, a malformed member) is not
            // kept silently in the archive: its load counts as failed.
            const bool storable = !(type == AppSettingType::Slicer && isTemplate);
            // Imports, hidden documents and slicer templates may come back without a name; for the
            // rest an empty name is a failure. The throw is caught in tryLoadSetting, which then
            // turns to the factory document.
            if (!import && visible && storable && name.empty())
                throw std::runtime_error("the setting was not stored");
        };
        const bool ok = tryLoadSetting(type, version, folder, subFolder, path, !import, import, reader);
        // False means that the factory document itself did not load, or that the application
        // settings could not be set aside. A failed import answers true and is listed in
        // mPackRejections instead.
        if (!ok && !import) {
            log::error("Fatal error when loading application settings, path: {}", folder + "/" + path);
            // What is thrown is a const char*, which a handler for std::exception does not catch.
            // Code around this call needs a handler of its own for it, as tryLoadSetting has.
            throw "Cannot load settings. Please reinstall application.";
        }
    }
}

// Stores one document in the set of its type and then reports the change to the settings. Slicer
// entries are prepared in a callback before they are stored; other types are stored first and
// converted in place. An empty name means that the document is hidden, that there is no set for
// it, or that the set did not take it.
std::string SettingsLoader::importSettingEntry(AppSettingType type, json& document, bool isTemplate, bool isImport,
                                               std::string& message, SettingImportOptions options)
{
    if (document.is_null())
        return "Setting file is empty";
    if (!loader::documentVisible(document))
        return {};
    SettingSetBase* set = mSettings.settingSet(type, isTemplate);
    if (set == nullptr)
        return {};
    // Read before the import, so that the end of this method can tell a new version of the active
    // setting from a different setting.
    const std::string previous = set->getActSettingName();
    std::string name;
    if (type == AppSettingType::Slicer) {
        // The strategy embedded in a project gets its path from its fixed name, in place of the
        // path it had in the imported data.
        if (isImport && stringMember(document, "name") == AppSettings::ProjectEmbeddedSettingName)
            document["actPath"] = std::string(AppSettings::ProjectEmbeddedSettingName) + ".json";
        // The bindings are cleaned up before the entry is stored: a strategy whose clean-up fails is
        // not stored at all, never half-cleaned.
        std::size_t removedBindings = 0;
        name = mSettings.slicerSettings.importEntry(document, options, [&](SetEntry<SlicerSettingParams>& entry) {
            // The clean-up comes last of the three steps, so it judges the bindings against the
            // regenerated and converted entry rather than the values as they were read.
            regenerateFactoryStrategy(entry.setting.paramsHandler);
            mInstanceConverter->convertComponent(entry);
            try {
                removedBindings = cleanUpBindingMistakes(entry.setting);
            } catch (const std::exception& error) {
                log::error("The strategy \"{}\" is not stored: {}", entry.name, error.what());
                throw;
            }
        });
        // Nothing stored: the set throws, and the document counts as unreadable.
        (void)mSettings.slicerSettings.getSettingSetEntryByName(name);
        // Reported after the lookup above has shown that the entry was stored, so the message does
        // not name a strategy that was refused.
        if (removedBindings > 0) {
            message = "Invalid Bindings Removed";
            spdlog::warn("Setting import message ({}): {}", "/slicer/" + name, message);
        }
    } else {
        // Has to come before importEntry: it clears commands in the document itself, and the set
        // would otherwise store them unconfirmed.
        if (isImport && type == AppSettingType::Printer)
            confirmPackCommands(document);
        name = set->importEntry(document, options);
        if (!name.empty()) {
            // The set pointer is of the base type; forSet supplies the typed set, whose entries
            // convertComponent needs. The entry is looked up by the name it was just stored under.
            detail::forSet(mSettings, type, isTemplate,
                           [&](auto& typed) { mInstanceConverter->convertComponent(typed.getSettingSetEntryByName(name)); });
            if (type == AppSettingType::Printer && !isTemplate)
                mSettings.ensurePrinterComponents(mSettings.printers.getSettingByName(name));
        }
    }
    // Templates are stored without a notification. With "A" active, importing "A" reports a change
    // of the active setting, while importing "B" reports an added one.
    if (!isTemplate && !name.empty()) {
        if (name == previous)
            mSettings.actSettingChanged(type, name);
        else
            mSettings.settingsAdded(type, DynamicArray<std::string>{name});
    }
    return name;
}

// Asks for confirmation of each command an imported printer would run and blanks those that are
// refused. The commands lie two levels below the list, as in "interfaces": [{"X": {"Name": "n",
// "CommandLine": "run"}}]. The document is edited in place, so the caller has to store this same
// object afterwards.
void SettingsLoader::confirmPackCommands(json& document)
{
    const auto setting = document.find("setting");
    if (setting == document.end() || !setting->is_object())
        return;
    const auto interfaces = setting->find("interfaces");
    // The list reader takes an object's values as elements just like an array's, so both forms are
    // checked. Any other value holds no interface that could carry a command (null is an empty
    // list, and a lone value that is no object fails the read).
    if (interfaces == setting->end() || !(interfaces->is_array() || interfaces->is_object()))
        return;
    const std::string printerName = stringMember(document, "name");
    for (auto& element : *interfaces) {
        if (!element.is_object())
            continue;
        // The loop visits the values of the element, whatever their keys, so a command is found
        // under any kind of interface.
        for (auto& properties : element) {
            if (!properties.is_object())
                continue;
            const auto command = properties.find("CommandLine");
            // An absent or empty command, or one that is not a string, needs no question and stays
            // as it is.
            if (command == properties.end() || !command->is_string() || command->get_ref<const std::string&>().empty())
                continue;
            // Without a callback to ask, the condition is false and the command is cleared: no
            // answer counts as a refusal. A printer with three commands leads to three questions.
            if (mConfirmCommand && mConfirmCommand(printerName, command->get<std::string>()))
                continue;
            spdlog::warn("The imported printer \"{}\" names a command to run for its interface \"{}\"; the command "
                         "was cleared, as it was not confirmed",
                         printerName, stringMember(properties, "Name"));
            *command = "";
        }
    }
}

// One document with its fallbacks ---------------------------------------------------------------

bool SettingsLoader::tryLoadSetting(AppSettingType type, const std::string& version, const std::string& folder,
                                    const std::string& subFolder, const std::string& path, bool restore,
                                    bool external, const Reader& reader)
{
    // Returning true means that the document was dealt with, not that it was loaded: it also
    // covers failed imports, documents moved to the rejected folder and ones kept but not loaded.
    // The reason stays empty when loadSettingsFile merely answers false, and the import branch
    // then uses a general text.
    std::string reason;
    try {
        json document;
        if (loadSettingsFile(document, type, folder, subFolder, path, version, external) && !document.is_null()) {
            // Called inside the try block on purpose: a document that reads well but cannot be
            // stored gets the same fallbacks as a broken one.
            reader(document, subFolder);
            return true;
        }
    } catch (const std::exception& error) {
        reason = error.what();
        log::error("Cannot load setting: {} ({})", subFolder + path, error.what());
    } catch (const char* error) {
        reason = error != nullptr ? error : "";
        log::error("Cannot load setting: {} ({})", subFolder + path, error);
    } catch (...) {
        log::error("Cannot load setting: {}", subFolder + path);
    }
    // An import has no place in the settings to repair, so neither the backup nor the rejected
    // folder is used. The reason is kept under the document's path, and the load goes on with the
    // next document.
    if (external) {
        spdlog::warn("Cannot load external setting: {}", subFolder + path);
        mPackRejections[subFolder + path] = reason.empty() ? "the document cannot be read" : reason;
        return true;
    }
    if (existsInBackups(subFolder, path)) {
        // Restoring is off in the second attempt, after the factory document was put in place. If
        // that one fails as well, false ends the matter instead of restoring it again and again.
        if (!restore)
            return false;
        // The user's copy is kept aside before the factory document takes its place; a document
        // that cannot be copied, or whose children cannot keep their values, is never written over.
        if (!rejectDocument(folder, subFolder, path) || !keepValuesOfChildren(type, folder, subFolder, path)) {
            ++mUnhandledDocuments;
            log::error("The setting document {} is kept as it is and not loaded: it could not be copied into the "
                       "rejected folder, or the documents inheriting from it could not keep its values, so the "
                       "factory document does not replace it",
                       folder + subFolder + path);
            // Without the application settings the next save would write over their document: the
            // start-up gives up instead, and the settings folder is moved aside whole.
            return type != AppSettingType::General;
        }
        // Throws a const char* if the factory document cannot be written. The try block above has
        // ended by then, so the exception leaves this method.
        restoreSettingsFile(type, folder, subFolder, path, version, mBackupPath);
        // Goes at most one level deep, as restoring is switched off for this call.
        return tryLoadSetting(type, version, folder, subFolder, path, false, false, reader);
    }
    // A document with no factory copy was added by the user or an import. It leaves the settings
    // and the load continues; if it cannot be moved, it is counted as unhandled.
    spdlog::warn("Removing file, since no backup present: {}", subFolder + path);
    if (!moveToRejected(type, folder, subFolder, path))
        ++mUnhandledDocuments;
    return true;
}

void SettingsLoader::removeDocument(const std::string& folder, const std::string& subFolder, const std::string& path)
{
    if (isFolderArchive(folder)) {
        mZipFile->removeEntry(entryName(subFolder, path));
        // The index is built once and does not list the archive again, so it has to lose the entry
        // together with the archive.
        mEntryIndex.remove(entryName(subFolder, path));
        // Written out at once, whatever mCommitEachWrite says; that flag governs the saves in
        // saveJson.
        mZipFile->save();
    } else {
        AppFileUtils::removeFile(folder + subFolder + path);
    }
}

// Reads a document, completes it from its bases and then converts it, in that order. Inherited
// values are therefore converted together with the document's own, and a child that names no
// version takes the version of its base. False sends the caller to its fallbacks, and the document
// may be half processed by then.
bool SettingsLoader::loadSettingsFile(json& document, AppSettingType type, const std::string& folder,
                                      const std::string& subFolder, const std::string& path,
                                      const std::string& version, bool external)
{
    if (!AppFileUtils::isSafeRelativePath(withoutLeadingSlashes(path)) || !loadJson(document, folder, subFolder + path)) {
        log::error("Cannot load setting: {}", subFolder + path);
        return false;
    }
    // Checked before the bases are merged, since basePath decides which file is read next.
    for (const char* key : {"basePath", "actPath"}) {
        const std::string value = stringMember(document, key);
        if (!value.empty() && !AppFileUtils::isSafeRelativePath(value)) {
            log::error("Refused setting {}: its \"{}\" leaves its folder: {}", subFolder + path, key, value);
            return false;
        }
    }
    if (!augmentWithInheritance(document, folder, subFolder, type, version)) {
        log::error("Cannot augment with inheritance: {}", subFolder + path);
        return false;
    }
    const VersionHandling handled = convertVersion(document, version, type);
    if (handled == VersionHandling::Failed) {
        log::error("Cannot convert setting: {}", subFolder + path);
        return false;
    }
    // The check for an emptied setting below concerns converted documents; one that already has
    // the right version may be stored with an empty "setting".
    if (handled == VersionHandling::Unchanged)
        return true;
    if (document.is_object()) {
        // A conversion that leaves "setting" null, {} or [] makes the load fail, so the fallbacks
        // apply. A document that has no "setting" member at all passes.
        const auto setting = document.find("setting");
        if (setting != document.end() &&
            (setting->is_null() || ((setting->is_object() || setting->is_array()) && setting->empty()))) {
            log::info("Setting conversion resulted empty settings, so deleted: {}, v{}", path, version);
            return false;
        }
    }
    if (external) {
        log::info("Imported setting converted to version: {}, v{}", path, version);
    } else {
        json copy = document;
        if (!stripInheritance(copy, folder, subFolder, type, version))
            log::error("version converted inheritance stripping failed: {}", subFolder + path);
        log::info("Setting converted to version: {}, v{}", path, version);
    }
    return true;
}

// Reading and writing one document --------------------------------------------------------------

std::optional<std::string> SettingsLoader::archiveEntryOf(const std::string& name)
{
    // Finds the entry a name stands for when its spelling may differ, for instance in letter case.
    // A closed archive gives no result, just like an unknown name.
    if (mZipFile->state() == TarnZipFile::State::None)
        return std::nullopt;
    // The index is built once for the open archive.
    if (!mEntryIndex.built())
        mEntryIndex.build(mZipFile->entries("", true));
    const std::optional<std::string> found = mEntryIndex.find(withoutLeadingSlashes(name));
    // The archive is asked as well, as the index could still name an entry that is no longer
    // there.
    if (!found || !mZipFile->hasEntry(*found))
        return std::nullopt;
    return found;
}

bool SettingsLoader::loadBaseJson(json& document, const std::string& folder, const std::string& subFolder,
                                  const std::string& base)
{
    if (isFolderArchive(folder)) {
        // loadJson is called for its assertion: a closed archive is reported there and the result
        // is false.
        if (mZipFile->state() == TarnZipFile::State::None)
            return loadJson(document, folder, subFolder + base);
        const std::optional<std::string> entry = archiveEntryOf(entryName(subFolder, base));
        return entry && loadJson(document, folder, *entry);
    }
    // A folder on a file system that tells letter case apart: the file of the base path's key,
    // the first in path order where several have it.
    const QString full = QString::fromStdString(folder + subFolder);
    const QDir root(full);
    const std::string wanted = loader::pathKey(base);
    std::optional<std::string> found;
    // Each call walks the whole folder tree, so a long chain of bases means one walk for each of
    // its links.
    QDirIterator files(full, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const std::string relative = root.relativeFilePath(files.next()).toStdString();
        // QDirIterator does not sort, so the smallest path is picked by comparison. Otherwise the
        // base chosen among files with the same key could differ between machines.
        if (loader::pathKey(relative) == wanted && (!found || relative < *found))
            found = relative;
    }
    // With no match the path is tried as written, which leaves the logging of the missing file to
    // loadJson.
    return loadJson(document, folder, subFolder + found.value_or(base));
}

// A missing, empty or unreadable document gives false. An exception from parseJsonDocument passes
// through instead, so callers need a try block as well as a check of the result.
bool SettingsLoader::loadJson(json& document, const std::string& folder, const std::string& relative)
{
    if (isFolderArchive(folder)) {
        if (mZipFile->state() == TarnZipFile::State::None) {
            reportAssertion("false", "Archive is not open");
            return false;
        }
        // An entry listed under this name is read as it is; any other spelling reads the entry of
        // its key.
        std::string name = withoutLeadingSlashes(relative);
        if (!mZipFile->hasEntry(name)) {
            const std::optional<std::string> found = archiveEntryOf(name);
            if (!found)
                return false;
            name = *found;
        }
        std::string content;
        if (!mZipFile->readEntry(name, content)) {
            log::error("Cannot load settings from: {}", folder + "/" + name);
            return false;
        }
        // Outside the load of a set there is no cache, and each read parses the entry anew.
        if (mParsedEntries == nullptr) {
            document = parseJsonDocument(content);
            return true;
        }
        // The entry was read from the archive in any case; what a hit saves is the parse.
        if (const json* parsed = mParsedEntries->find(name, content)) {
            // Copied, because the caller merges bases into its document and converts it, which
            // must not change the cached one.
            document = *parsed;
            return true;
        }
        document = parseJsonDocument(content);
        // The content is moved away here, so this has to come after the parse.
        mParsedEntries->keep(name, std::move(content), document);
        return true;
    }
    const std::string file = folder + relative;
    if (!AppFileUtils::fileExists(file)) {
        log::error("Json file not found: {}", file);
        return false;
    }
    // An empty file is told apart from malformed JSON: it gets its own message and a plain false.
    if (AppFileUtils::fileSize(file) == 0) {
        log::error("Json file is empty: {}", file);
        return false;
    }
    std::string content;
    if (!readWholeFile(file, content)) {
        log::error("Cannot load settings from: {}", file);
        return false;
    }
    document = parseJsonDocument(content);
    return true;
}

// Writes one document to the archive or the folder, after removing pass phrases from what is
// written. The folder of a file has to exist already; restoreSettingsFile creates it first.
bool SettingsLoader::saveJson(const json& document, const std::string& folder, const std::string& relative)
{
    json scrubbed;
    const json* written = &document;
    // The caller's document is const and keeps its values; scrubbing works on a copy. The copy
    // ends with this block, so a changed one is moved to a variable that lives until the text is
    // made.
    if (json copy = document; loader::scrubSecrets(copy)) {
        log::error("A pass phrase was kept out of the stored document {}", relative);
        scrubbed = std::move(copy);
        written = &scrubbed;
    }
    const std::string text = loader::documentText(*written);
    if (isFolderArchive(folder)) {
        if (mZipFile->state() != TarnZipFile::State::Write) {
            log::error("Cannot save into an archive not open for writing");
            return false;
        }
        if (!mZipFile->createEntry(withoutLeadingSlashes(relative), text, true)) {
            log::error("Cannot save json to: {}", folder + relative);
            return false;
        }
        // The new entry joins the index at once, under its normalised name, so that a base path in
        // another spelling finds it without a rebuild.
        mEntryIndex.add(TarnZipFile::normalizeName(withoutLeadingSlashes(relative)));
        // With the flag off, the entry stays in the open archive until something saves it. That
        // spares a rewrite for each document when many are stored.
        if (mCommitEachWrite && !mZipFile->save()) {
            log::error("Cannot save json to: {}", folder + relative);
            return false;
        }
        return true;
    }
    // Leading slashes are taken off for the check because sub-folders are written as "/slicer/",
    // and a joined path would otherwise look absolute.
    if (!AppFileUtils::isSafeRelativePath(withoutLeadingSlashes(relative))) {
        log::error("Refused to write the setting document {}: its path leaves the folder {}", relative, folder);
        return false;
    }
    const std::string file = folder + relative;
    if (!writeFileAtomically(file, text)) {
        log::error("Cannot save json to: {}", file);
        return false;
    }
    return true;
}

// The factory backup ----------------------------------------------------------------------------

bool SettingsLoader::existsInBackups(const std::string& subFolder, const std::string& path)
{
    // The comparison is exact, letter case included, unlike the lookup of base paths by key.
    const std::string wanted = backupAssetPath(mBackupPath, subFolder, path);
    for (const std::string& asset : mBackup.getAssetPaths(loader::withTrailingSlash(mBackupPath))) {
        if (asset == wanted)
            return true;
    }
    return false;
}

bool SettingsLoader::loadJsonFromBackup(json& document, AppSettingType /*type*/, const std::string& subFolder,
                                        const std::string& path, const std::string& version, const std::string& root)
{
    const std::string asset = backupAssetPath(root, subFolder, path);
    const std::shared_ptr<std::istream> stream = mBackup.getAssetStream(asset);
    if (!stream || !stream->good()) {
        log::error("Cannot find backup settings file: {}", asset);
        return false;
    }
    // json::parse throws on malformed input; the caller gets false, the same as for a missing
    // asset.
    try {
        document = json::parse(*stream);
    } catch (const std::exception& error) {
        log::error("Cannot load backup settings from: {} ({})", asset, error.what());
        return false;
    }
    // Factory documents are stamped with the current version, so convertVersion finds nothing to
    // do when they are loaded. One without the member is not given it.
    if (document.is_object() && document.contains("mlSettingsVersion"))
        document["mlSettingsVersion"] = version;
    return true;
}

// Returns normally if the factory document was written and throws a const char* otherwise. The
// backup is read before anything is written, so a missing or broken factory copy leaves the stored
// document in place.
void SettingsLoader::restoreSettingsFile(AppSettingType type, const std::string& folder,
                                         const std::string& subFolder, const std::string& path,
                                         const std::string& version, const std::string& root)
{
    json document;
    if (!loadJsonFromBackup(document, type, subFolder, path, version, root)) {
        log::error("Cannot restore json: {}", folder + subFolder + path);
        throw "Cannot restore setting.";
    }
    // Just the folder form needs its directories created; an archive entry carries its path in its
    // name.
    if (!isFolderArchive(folder) && !AppFileUtils::createFilePath(folder + subFolder + path)) {
        log::error("Cannot create folder at: {}", folder + subFolder);
        throw "Cannot restore settings. Check free space on disk.";
    }
    if (!saveJson(document, folder, subFolder + path)) {
        log::error("Cannot save backup settings: {}", folder + subFolder + path);
        throw "Cannot restore settings. Check free space on disk.";
    }
    log::info("Settings restored at: {}", subFolder + path);
}

// Inheritance -----------------------------------------------------------------------------------

bool SettingsLoader::completeFromBases(json& document, const std::string& folder, const std::string& subFolder,
                                       std::set<std::string>& chain)
{
    // The chain of bases, nearest first, read one after the other: however long a chain a file
    // names, the stack does not grow with it.
    std::vector<json> bases;
    // The pointer is set anew after each push_back, since the vector may move its elements when it
    // grows and the old address would then dangle.
    for (const json* current = &document;; current = &bases.back()) {
        const std::string base = stringMember(*current, "basePath");
        if (base.empty())
            break;
        if (!AppFileUtils::isSafeRelativePath(base)) {
            log::error("Cannot load base json: {}", folder + subFolder + base);
            return false;
        }
        // The chain holds the keys of the bases, not of the starting document. If A names B and B
        // names A, then B and A are inserted in turn, and the second B is refused: the cycle shows
        // once it has closed.
        if (!chain.insert(loader::pathKey(base)).second) {
            log::error("Base path cycle at: {}", folder + subFolder + base);
            return false;
        }
        // Exactly MaxBaseDepth bases are accepted; the next one fails the document. This bounds
        // the memory held by a long chain that has no cycle.
        if (bases.size() >= MaxBaseDepth) {
            log::error("Base path chain deeper than {} documents at: {}", MaxBaseDepth, folder + subFolder + base);
            return false;
        }
        json baseDocument;
        bool read = false;
        try {
            read = loadBaseJson(baseDocument, folder, subFolder, base);
        } catch (const std::exception& error) {
            log::error("Cannot parse base json: {} ({})", folder + subFolder + base, error.what());
        }
        // Reached after a parse error too, as the flag is still false then. One broken base fails
        // the whole chain rather than leaving its values out unnoticed.
        if (!read || !baseDocument.is_object()) {
            log::error("Cannot load base json: {}", folder + subFolder + base);
            return false;
        }
        bases.push_back(std::move(baseDocument));
    }
    if (bases.empty())
        return true;
    // From the farthest base on, each document's own values win over those it inherits.
    json completed = std::move(bases.back());
    // The farthest base is last in the vector, so working from the back applies the nearer ones on
    // top. A farthest base {a:1, b:1}, a nearer one {b:2} and the document {c:3} give {a:1, b:2,
    // c:3}.
    bases.pop_back();
    while (!bases.empty()) {
        JsonUtils::mergeJsonObjectIntoRecursive(bases.back(), completed);
        bases.pop_back();
    }
    // The document goes in last, so its own basePath wins over those of its bases and it still
    // names its direct base.
    JsonUtils::mergeJsonObjectIntoRecursive(document, completed);
    // Replaced in this one step at the end; each failure above leaves the caller's document
    // unchanged.
    document = std::move(completed);
    return true;
}

bool SettingsLoader::augmentWithInheritance(json& document, const std::string& folder, const std::string& subFolder,
                                            AppSettingType /*type*/, const std::string& /*version*/)
{
    // The chain starts empty for each document, so two documents may share a base without being
    // taken for a cycle.
    std::set<std::string> chain;
    return completeFromBases(document, folder, subFolder, chain);
}

// The counterpart of augmentWithInheritance: it takes out of a completed document what its bases
// supply. With a base of {a:1, b:2}, a document {a:1, b:5} keeps b and the link to the base.
bool SettingsLoader::stripInheritance(json& document, const std::string& folder, const std::string& subFolder,
                                      AppSettingType /*type*/, const std::string& /*version*/)
{
    const std::string base = stringMember(document, "basePath");
    if (base.empty())
        return true;
    // The completed base: a document that names only the base, completed as a child would be;
    // its own keys are then those of the base.
    json baseDocument = json::object();
    baseDocument["basePath"] = base;
    std::set<std::string> chain;
    // If the base cannot be completed, the document is left as it was, with the inherited values
    // still in it.
    if (!completeFromBases(baseDocument, folder, subFolder, chain))
        return false;
    JsonUtils::stripJsonObjectFromRecursive(baseDocument, document);
    // The link to the base always stays, whatever the base itself names.
    document["basePath"] = base;
    return true;
}

// Follows the base links to the farthest document and returns the version named there; versions
// named along the way do not count. A document without a base gives its own. An empty result means
// either that the last document names no version or that a base could not be read.
std::string SettingsLoader::readBaseVersion(const std::string& folder, const std::string& subFolder,
                                            const json& document)
{
    json current = document;
    std::set<std::string> chain;
    while (true) {
        const std::string base = stringMember(current, "basePath");
        if (base.empty())
            return stringMember(current, "mlSettingsVersion");
        json next;
        bool read = false;
        // The key is inserted last, after the path and the depth have passed. A repeated key
        // counts as not read, so a cycle ends the loop with an empty result.
        if (AppFileUtils::isSafeRelativePath(base) && chain.size() < MaxBaseDepth &&
            chain.insert(loader::pathKey(base)).second) {
            try {
                read = loadBaseJson(next, folder, subFolder, base);
            } catch (const std::exception&) {
                read = false;
            }
        }
        if (!read) {
            log::error("Cannot load base json: {}", folder + subFolder + base);
            return {};
        }
        current = std::move(next);
    }
}

// Versions --------------------------------------------------------------------------------------

SettingsLoader::VersionHandling SettingsLoader::convertVersion(json& document, const std::string& version,
                                                               AppSettingType type)
{
    // Converted means that the document changed, even if just its version field did, while Failed
    // comes solely from a converter that threw. A value that is not an object has no version to
    // compare and passes as Unchanged.
    if (!document.is_object())
        return VersionHandling::Unchanged;
    const std::string fileVersion = stringMember(document, "mlSettingsVersion");
    // The word "Backup" in place of a number marks a document as current: it gets the target
    // version and its values are not converted.
    if (fileVersion == "Backup") {
        document["mlSettingsVersion"] = version;
        return VersionHandling::Converted;
    }
    Version target;
    // Without a readable target there is nothing to convert to, so the document is loaded with the
    // values it has.
    if (!target.fromString(version)) {
        log::error("Invalid settings target version: {}", version);
        return VersionHandling::Unchanged;
    }
    Version file;
    // A missing or unreadable version is taken for the current one: the field is set, but no value
    // is converted.
    if (fileVersion.empty() || !file.fromString(fileVersion)) {
        spdlog::warn("Invalid settings file version: {}. Setting to current.", fileVersion);
        document["mlSettingsVersion"] = version;
        return VersionHandling::Converted;
    }
    // Tested for equality, not for order, so a document from a newer version goes to the converter
    // just like an older one.
    if (file == target)
        return VersionHandling::Unchanged;
    // The converter works on a copy: a document it cannot convert stays as it was stored.
    const std::string entry =
        type == AppSettingType::General ? std::string("the application settings") : "\"" + stringMember(document, "name") + "\"";
    try {
        return SettingsVersionConverter().convert(type, document, file, target) ? VersionHandling::Converted
                                                                                 : VersionHandling::Unchanged;
    } catch (const std::exception& error) {
        log::error("Cannot convert json to another version. Missing version field in object. Setting {} of version "
                   "{}, {}",
                   entry, fileVersion, error.what());
    } catch (...) {
        log::error("Cannot convert json to another version. Missing version field in object. Setting {} of version {}",
                   entry, fileVersion);
    }
    return VersionHandling::Failed;
}

// Failed and Unchanged both come out as false; a caller that has to tell them apart needs
// convertVersion.
bool SettingsLoader::handleVersion(json& document, const std::string& version, AppSettingType type)
{
    return convertVersion(document, version, type) == VersionHandling::Converted;
}

// Looks for folder names with a slash on both sides, and the first match in the order below wins.
// "/slicer/templates/X.json" gives Slicer with the template flag set, whereas "slicer/X.json"
// lacks the leading slash and comes out as General, the answer for any path that matches nothing.
AppSettingType SettingsLoader::settingTypeFromFilePath(const std::string& path, bool* isTemplate)
{
    if (isTemplate != nullptr)
        *isTemplate = path.find("/templates/") != std::string::npos;
    if (path.find("/beds/") != std::string::npos)
        return AppSettingType::Bed;
    if (path.find("/extruders/") != std::string::npos)
        return AppSettingType::Extruder;
    if (path.find("/filaments/") != std::string::npos)
        return AppSettingType::Filament;
    if (path.find("/printers/") != std::string::npos)
        return AppSettingType::Printer;
    if (path.find("/slicer/") != std::string::npos)
        return AppSettingType::Slicer;
    return AppSettingType::General;
}

} // namespace tarn::app
