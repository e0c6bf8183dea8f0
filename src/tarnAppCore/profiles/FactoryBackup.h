#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tarn::app {

class AppSettings;

// A failure of the factory-settings generation; the text names what failed and where. The
// generator program reports it and ends with a failure, which fails the build.
class FactoryBackupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The factory-settings generation: the settings a fresh installation starts from, written as the
// factory backup that the settings store restores its archive and single documents from. It runs
// in the headless generator program at build time, never in the application, and touches neither
// the user's settings nor any file outside the folder it is given. Its output depends on the
// sources only: documents are written with sorted keys, and the polygon type-name table is seeded
// before anything enters it.
namespace factoryBackup {

// The factory strategy's entry name.
inline constexpr const char* strategyName = "FDM Default";
// The folders below the assets folder.
inline constexpr const char* backupFolder = "settings_backup/";
// The model meshes, each below it at its model mesh path.
inline constexpr const char* modelsFolder = "models/";

// The start-up that the documents depend on, as the program does it: the polygon type-name table
// seeded with the area types, the object role "Contour" first in its table, and the kinds that
// documents name by tag installed (printer interfaces, bound values, area processors, contour
// rules). Throws FactoryBackupError when a table was filled otherwise before: the indices would
// differ from those of every other run. Idempotent.
void prepareProcess();

// Prepares the process, then fills the settings: the strategy "FDM Default" with the whole factory
// strategy, active, and the template sets with the generic and maker templates. Throws
// FactoryBackupError when the process cannot give the same output as every other run (a polygon
// type table or role table filled before), or a template cannot be generated.
void fillFactorySettings(AppSettings& settings);

// The documents of the backup by their path in it: "TarnSettings.json" (the application settings
// with the default active names), "slicer/FDM Default.json" and every template at
// "templates/<kind folder>/<act path>", all with the settings version "Backup". Throws
// FactoryBackupError for a document that holds a number that is not finite, a pass phrase, or a
// printer whose interfaces could not be written.
std::map<std::string, nlohmann::json> backupDocuments(const AppSettings& settings);

// The stored text of a document, as the settings loader writes it: indented by two blanks, keys
// sorted.
std::string documentText(const nlohmann::json& document);

// Writes each text at folder + "/" + its relative path, making the folders it needs. Throws
// FactoryBackupError before anything is written when a path is absolute, empty or leaves the
// folder, and when a file cannot be written completely.
void writeFiles(const std::string& folder, const std::map<std::string, std::string>& files);

// The whole generation into an assets folder, which must be absent or empty: the backup below
// "settings_backup/", the printer and bed meshes below "models/" at their model mesh paths
// ("models/printers/...") and the view cube's meshes and labels below "gizmo/".
void writeFactoryAssets(const std::string& assetsFolder);

} // namespace factoryBackup

} // namespace tarn::app
