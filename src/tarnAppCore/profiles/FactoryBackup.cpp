/*
 * Builds the settings documents of a fresh installation in memory and writes them, together with
 * meshes and view assets, below one output folder. writeFactoryAssets drives the run:
 * fillFactorySettings fills an AppSettings, backupDocuments turns it into JSON keyed by relative
 * path, and writeFiles receives the complete map of paths and contents. The polygon type and
 * object role tables are shared by the process, so prepareProcess has to run before the first
 * setting is built. Problems found by the checks here are thrown as FactoryBackupError, and no
 * file is written until all contents exist.
 */
#include "tarnAppCore/profiles/FactoryBackup.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "render/scene/gizmos/GizmoHandlerAssets.h"
#include "render/scene/gizmos/ViewCubeAssets.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/paths/PolyId.h"
#include "slicer/paths/SequenceId.h"
#include "slicer/rules/ContourRulesRegistration.h"
#include "tarnAppCore/bindings/AppValueTypes.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/printerInterfaces/PrinterInterfaceTypes.h"
#include "tarnAppCore/defaults/AreaType.h"
#include "tarnAppCore/profiles/PrinterModelMeshes.h"
#include "tarnAppCore/profiles/ProfileGenerator.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SettingsLoaderSupport.h"

namespace tarn::app::factoryBackup {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Numbers that are not finite and pass phrases never enter a factory document.
void checkValues(const json& value, const std::string& pointer, const std::string& document)
{
    // JSON has no form for NaN or infinity and the library would write null in their place, so the
    // run stops here instead. The pointer grows with the recursion: the second element of an array
    // "a" at the top is reported as "/a/1".
    if (value.is_number_float() && !std::isfinite(value.get<double>()))
        throw FactoryBackupError(
            fmt::format("The factory document {} holds a number that is not finite at {}", document, pointer));
    if (value.is_array()) {
        for (std::size_t index = 0; index < value.size(); ++index)
            checkValues(value[index], pointer + "/" + std::to_string(index), document);
    } else if (value.is_object()) {
        for (auto item = value.begin(); item != value.end(); ++item) {
            // Only an empty string passes under this key; null, a number or an object is refused
            // as well. The message names the object that holds the key and leaves out the value,
            // so the pass phrase does not end up in an error text.
            if (item.key() == "PassPhrase" && !(item->is_string() && item->get_ref<const std::string&>().empty()))
                throw FactoryBackupError(
                    fmt::format("The factory document {} holds a pass phrase at {}", document, pointer));
            checkValues(*item, pointer + "/" + item.key(), document);
        }
    }
}

// The number of interfaces a printer's stored form holds.
std::size_t storedInterfaces(const json& setting)
{
    // The list may be stored directly as an array or wrapped in an object under "items"; both
    // forms are counted. A missing list gives 0, and null elements are left out: {"items": [{},
    // null]} gives 1.
    const auto found = setting.find("interfaces");
    if (found == setting.end())
        return 0;
    const json* list = &*found;
    if (list->is_object() && list->contains("items"))
        list = &(*list)["items"];
    std::size_t count = 0;
    if (list->is_array()) {
        for (const json& element : *list)
            count += element.is_null() ? 0 : 1;
    }
    return count;
}

// A catalogue printer names its components by id only; the settings store resolves them from the
// bed, extruder and filament templates when it loads the printer.
// The heads keep their geometry.
void reduceComponents(const slicer::FdmPrinterTemplate<float>& printer, json& setting)
{
    // Replaces the whole bed object, so no other value of the bed stays in the printer's document.
    setting["bed"] = json{{"Id", printer.bed.id()}};
    // Access by key creates a null entry when "heads" is missing, and the array test below then
    // refuses it. The sizes must match because the loop pairs stored heads and template heads by
    // index.
    json& heads = setting["heads"];
    if (!heads.is_array() || heads.size() != printer.heads.size())
        throw FactoryBackupError(fmt::format("The printer template \"{}\" could not be written with its heads", printer.id()));
    for (std::size_t index = 0; index < printer.heads.size(); ++index) {
        // Only these two members are overwritten; whatever else the head's stored form holds is
        // kept.
        heads[index]["extruder"] = json{{"Id", printer.heads[index].extruder.id()}};
        heads[index]["filament"] = json{{"Id", printer.heads[index].filament.id()}};
    }
}

template <typename T>
void addTemplates(std::map<std::string, json>& documents, const SettingSet<T>& set, const std::string& folder)
{
    for (const auto& [name, entry] : set.container()) {
        // The act path becomes the file name below the folder, so a template without one has no
        // place to be written.
        if (entry.actPath.empty())
            throw FactoryBackupError(fmt::format("The template \"{}\" has no act path", name));
        json document = createPropertiesJson(entry);
        document["mlSettingsVersion"] = ProfileGenerator::backupVersion;
        json& setting = document["setting"];
        // Templates are instances of nothing.
        setting.erase("instanceId");
        if constexpr (std::is_same_v<T, slicer::FdmPrinterTemplate<float>>) {
            // Compares what was serialised with what is in memory, so that an interface lost in
            // writing is noticed. With two interfaces of which one came out as null, the count is
            // 1 against 2 and the run ends.
            if (storedInterfaces(setting) != entry.setting.interfaces.items.size())
                throw FactoryBackupError(
                    fmt::format("The printer template \"{}\" could not be written with its interfaces", name));
            reduceComponents(entry.setting, setting);
        }
        // The path is relative to the backup folder: a bed template with the act path "x.json"
        // gets "templates/beds/x.json". emplace does not replace an existing entry, so a second
        // template with the same path is reported rather than overwriting the first.
        const std::string path = folder + entry.actPath;
        if (!documents.emplace(path, std::move(document)).second)
            throw FactoryBackupError(fmt::format("Two templates are written at {}", path));
    }
}

// The path below the folder, or an error when the relative path could name anything outside it.
fs::path insideFolder(const fs::path& folder, const std::string& relative)
{
    // A leading '/' has to be refused because joining a folder with an absolute path drops the
    // folder. Backslashes are refused since some platforms read them as separators, and control
    // characters since they have no place in these names.
    bool safe = !relative.empty() && relative.front() != '/';
    for (const char c : relative)
        safe = safe && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
    if (safe) {
        // Looks at the path part by part, so "a/../b" is refused while "a/b..c" passes. A path
        // that ends in '/' has an empty last part and is refused too, as it names no file.
        for (const fs::path& part : fs::path(relative))
            safe = safe && !part.empty() && part != "." && part != "..";
    }
    if (!safe)
        throw FactoryBackupError(fmt::format("Refused to write \"{}\": the path leaves the folder {}", relative,
                                             folder.string()));
    return folder / relative;
}

void writeFile(const fs::path& path, const std::string& text)
{
    std::error_code error;
    // The error code is tested and not the return value, which is also false when the folder
    // already exists.
    fs::create_directories(path.parent_path(), error);
    if (error)
        throw FactoryBackupError(fmt::format("Cannot create the folder {}: {}", path.parent_path().string(), error.message()));
    // Binary mode keeps the bytes as they are, which meshes and images need as much as text does.
    // A failed open, write or close each leaves the stream in a failed state, so the single test
    // after close() covers all three; testing before close() would miss an error in the last
    // flush.
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    stream.close();
    if (!stream)
        throw FactoryBackupError(fmt::format("Cannot write the file {}", path.string()));
}

} // namespace

void prepareProcess()
{
    // Comes first because the table must still be unfilled when the area types are entered; the
    // calls further down may add to it.
    if (!seedPolygonTypeTable())
        throw FactoryBackupError("The polygon type table was filled before the area types were entered");
    // Asking for the role is meant to give it the first index. Any index other than 0 means that
    // other roles were entered earlier in this process, and the run ends.
    if (slicer::SequenceId::objectRoleIdx("Contour") != 0)
        throw FactoryBackupError("The object role table was filled before the role \"Contour\" was entered");
    slicer::installAreaProcessingTypes();
    slicer::registerContourRules();
    installPrinterInterfaceTypes();
    installApplicationValueTypes();
}

void fillFactorySettings(AppSettings& settings)
{
    prepareProcess();

    // Built only after prepareProcess, because the defaults rely on the registered types and the
    // order of the tables. The strategy is added before it is made active, as the selection goes
    // by name.
    SlicerSettingParams strategy;
    SlicerDefaultSetup().apply(strategy.paramsHandler);
    settings.slicerSettings.addSetting(strategyName, strategy, SettingImportOptions::Replace);
    settings.slicerSettings.setActSetting(strategyName);

    // Whatever the generators or the stores throw is turned into the one error type that callers
    // of this code have to handle, with the original message kept.
    try {
        constexpr auto replace = SettingImportOptions::Replace;
        settings.filamentTemplates.addSettings(ProfileGenerator::genericFilament(), replace);
        settings.filamentTemplates.addSettings(ProfileGenerator::genericFilaments(), replace);
        settings.filamentTemplates.addSettings(ProfileGenerator::tarnFilaments(), replace);
        settings.bedTemplates.addSettings(ProfileGenerator::genericBed(), replace);
        settings.bedTemplates.addSettings(ProfileGenerator::tarnBeds(), replace);
        settings.extruderTemplates.addSettings(ProfileGenerator::genericExtruder(), replace);
        settings.extruderTemplates.addSettings(ProfileGenerator::tarnExtruders(), replace);
        settings.printerTemplates.addSettings(ProfileGenerator::genericPrinter(), replace);
        settings.printerTemplates.addSettings(ProfileGenerator::tarnPrinters(), replace);
    } catch (const std::exception& error) {
        throw FactoryBackupError(fmt::format("Cannot generate the factory templates: {}", error.what()));
    }

    // The factory keyboard bindings.
    settings.keyboardSettings.settings = factoryKeyboardActions();

    // What the application settings document keeps between runs: every polygon type name known
    // once the factory strategy is built, in table order.
    settings.generalSettings.areaTypes() = slicer::PolyId::typeStrings();
}

std::map<std::string, json> backupDocuments(const AppSettings& settings)
{
    std::map<std::string, json> documents;

    json application = json::object();
    application["mlSettingsVersion"] = ProfileGenerator::backupVersion;
    application["appSettings"] = createPropertiesJson(settings);
    // The entries a fresh installation makes active: the loader activates the templates of these
    // names after every load, and the user's first printer, bed, extruder and filament are made
    // from them.
    json& active = application["appSettings"];
    // These names replace the active names that the settings object wrote for itself. The
    // reference points into the application document, so the assignments have to stay ahead of the
    // move into the map.
    active["printers"]["actSetting"] = settings::DefaultPrinterTemplateName;
    active["beds"]["actSetting"] = settings::DefaultBedTemplateName;
    active["extruders"]["actSetting"] = settings::DefaultExtruderTemplateName;
    active["filaments"]["actSetting"] = settings::DefaultFilamentTemplateName;
    documents.emplace("TarnSettings.json", std::move(application));

    for (const auto& [name, entry] : settings.slicerSettings.container()) {
        json document = createPropertiesJson(entry);
        document["mlSettingsVersion"] = ProfileGenerator::backupVersion;
        documents.emplace("slicer/" + entry.actPath, std::move(document));
    }

    addTemplates(documents, settings.printerTemplates, "templates/printers/");
    addTemplates(documents, settings.bedTemplates, "templates/beds/");
    addTemplates(documents, settings.extruderTemplates, "templates/extruders/");
    addTemplates(documents, settings.filamentTemplates, "templates/filaments/");

    // Runs over the finished documents, after the components were reduced and the active names
    // set, so it judges exactly what is returned. One bad value stops the whole set.
    for (const auto& [path, document] : documents)
        checkValues(document, "", path);
    return documents;
}

std::string documentText(const json& document)
{
    return loader::documentText(document);
}

void writeFiles(const std::string& folder, const std::map<std::string, std::string>& files)
{
    const fs::path root(folder);
    std::map<fs::path, const std::string*> targets;
    // Checks every path before the first file is written, so a refused path leaves the folder
    // untouched. The map holds pointers to the texts, not copies; they stay valid because files
    // outlives the loop. An error while writing, however, leaves the files already written in
    // place.
    for (const auto& [relative, text] : files)
        targets.emplace(insideFolder(root, relative), &text);
    for (const auto& [path, text] : targets)
        writeFile(path, *text);
}

void writeFactoryAssets(const std::string& assetsFolder)
{
    std::error_code error;
    // A folder that does not exist yet is accepted and created later by writeFile. One that holds
    // anything is refused, so files of an earlier run cannot mix with the new ones.
    if (fs::exists(assetsFolder, error) && !fs::is_empty(assetsFolder, error))
        throw FactoryBackupError(fmt::format("The output folder {} is not empty", assetsFolder));
    if (error)
        throw FactoryBackupError(fmt::format("Cannot read the output folder {}: {}", assetsFolder, error.message()));

    AppSettings settings;
    fillFactorySettings(settings);

    // Collects contents under paths relative to the output folder; the documents get backupFolder
    // in front and the meshes modelsFolder, while the view assets bring their full relative paths.
    std::map<std::string, std::string> files;
    for (const auto& [path, document] : backupDocuments(settings))
        files.emplace(backupFolder + path, documentText(document));
    // The meshes are made from the printer and bed templates, so the settings must be filled by
    // now. An invalid_argument from this step is passed on as FactoryBackupError with its message
    // unchanged.
    try {
        for (auto& [path, text] : modelMeshes::makerMeshes(settings.printerTemplates, settings.bedTemplates))
            files.emplace(modelsFolder + path, std::move(text));
    } catch (const std::invalid_argument& failure) {
        throw FactoryBackupError(failure.what());
    }
    for (auto& [path, bytes] : _3d::viewCubeAssets::files())
        files.emplace(path, std::move(bytes));
    for (auto& [path, bytes] : _3d::gizmoHandlerAssets::files())
        files.emplace(path, std::move(bytes));
    writeFiles(assetsFolder, files);
}

} // namespace tarn::app::factoryBackup
