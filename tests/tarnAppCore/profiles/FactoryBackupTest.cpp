/*
 * Checks the factory assets as they lie on disk and the rules for writing them. The fixture
 * generates one complete asset folder per suite, and its tests read the JSON documents and PLY
 * meshes back and compare them with one another and with freshly generated template sets. The
 * remaining tests make their own folders or sets and feed the writer, the document builder and the
 * mesh builder with input they must refuse. Tests on the fixture must leave its folder unchanged,
 * since the others read the same files.
 */
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "../files/ZipTestSupport.h"
#include "ProfilesTestSupport.h"
#include "mesh/io/PlyReader.h"
#include "reflection/TarnConstValue.h"
#include "slicer/paths/PolyId.h"
#include "tarnAppCore/profiles/FactoryBackup.h"
#include "tarnAppCore/profiles/PrinterModelMeshes.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using app::FactoryBackupError;
namespace backup = app::factoryBackup;

// Every file below the folder by its path relative to it.
std::set<std::string> filesBelow(const fs::path& folder)
{
    // Paths come out with forward slashes on every platform, so they can be compared with
    // literals. Directories are not listed, so an empty one goes unnoticed.
    std::set<std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        if (item.is_regular_file())
            files.insert(fs::relative(item.path(), folder).generic_string());
    }
    return files;
}

// One generation, shared by the tests that only read it.
class FactoryBackup : public ::testing::Test {
protected:
    // Generating everything is done once for the suite rather than before each test.
    static void SetUpTestSuite()
    {
        sFolder = new TemporaryFolder();
        backup::writeFactoryAssets(sFolder->file("assets"));
    }
    static void TearDownTestSuite()
    {
        delete sFolder;
        sFolder = nullptr;
    }
    static fs::path assets() { return fs::path(sFolder->path()) / "assets"; }
    static fs::path backupRoot() { return assets() / "settings_backup"; }
    // The path is relative to the backup root. Text that is not valid JSON throws, which fails the
    // calling test.
    static json document(const std::string& relative) { return json::parse(fileBytes((backupRoot() / relative).string())); }

    static TemporaryFolder* sFolder;
};

TemporaryFolder* FactoryBackup::sFolder = nullptr;

// Checks a sample of expected paths, then the exact number of files, 14 + 8 + 6 + 18 + 2 = 48, so
// an extra file fails as well as a missing one.
TEST_F(FactoryBackup, HoldsTheLayoutTheSettingsStoreRestoresFrom)
{
    const std::set<std::string> files = filesBelow(backupRoot());
    for (const char* expected :
         {"TarnSettings.json", "slicer/FDM Default.json", "templates/filaments/FilamentBase.json",
          "templates/filaments/Generic/Generic PLA.json", "templates/filaments/Westvale/Tarn_PLA.json",
          "templates/beds/BedBase.json", "templates/beds/Westvale/Kestrel 3 Bed.json", "templates/extruders/ExtruderBase.json",
          "templates/extruders/Westvale/Kestrel Rill Extruder.json", "templates/printers/PrinterBase.json",
          "templates/printers/Westvale/Kestrel Rill.json", "templates/printers/Westvale/TarnPrinter.json"})
        EXPECT_EQ(files.count(expected), 1u) << expected;
    // 13 + 1 printers, 7 + 1 beds, 5 + 1 extruders, 1 + 11 + 6 filaments, the strategy and the
    // application settings.
    EXPECT_EQ(files.size(), 14u + 8u + 6u + 18u + 2u);

    // Maps each template folder to the setting type its documents must declare; a folder not
    // listed here makes the lookup throw.
    const std::map<std::string, std::string> kinds{
        {"printers", "Printer"}, {"beds", "Bed"}, {"extruders", "Extruder"}, {"filaments", "Filament"}};
    for (const std::string& file : files) {
        if (file.rfind("templates/", 0) != 0)
            continue;
        SCOPED_TRACE(file);
        const json entry = document(file);
        // The prefix "templates/" has 10 characters. In "templates/beds/BedBase.json" the next
        // slash is at 14, so 4 characters from 10 give "beds".
        const std::string kind = file.substr(10, file.find('/', 10) - 10);
        EXPECT_EQ(entry["mlSettingsVersion"], "Backup");
        EXPECT_EQ(entry["settingType"], kinds.at(kind));
        // The stored path is relative to the folder of its kind, so prefix, kind and path together
        // must give back the file's own name.
        EXPECT_EQ("templates/" + kind + "/" + entry["actPath"].get<std::string>(), file);
        EXPECT_EQ(entry["basePath"], "");
        // An instance id belongs to a component in use, so a template document must not carry one.
        EXPECT_FALSE(entry["setting"].contains("instanceId"));
    }
}

TEST_F(FactoryBackup, ApplicationSettingsNameTheDefaultsAndTheFactoryStrategy)
{
    const json settings = document("TarnSettings.json");
    EXPECT_EQ(settings["mlSettingsVersion"], "Backup");
    const json& application = settings["appSettings"];
    EXPECT_EQ(application["slicerSettings"]["actSetting"], "FDM Default");
    EXPECT_EQ(application["printers"]["actSetting"], "Kestrel Rill");
    EXPECT_EQ(application["beds"]["actSetting"], "Kestrel Rill Bed");
    EXPECT_EQ(application["extruders"]["actSetting"], "Kestrel Rill Extruder");
    EXPECT_EQ(application["filaments"]["actSetting"], "Tarn_PLA");
    // The polygon types in the order of this process's table, the area types first.
    const json& areaTypes = application["generalSettings"]["areaTypes"];
    // Must stop the test when it fails, because index 18 is read below. Further types may follow
    // the first 19.
    ASSERT_GE(areaTypes.size(), 19u);
    EXPECT_EQ(areaTypes[0], "Travel");
    EXPECT_EQ(areaTypes[18], "Unknown");

    const json strategy = document("slicer/FDM Default.json");
    EXPECT_EQ(strategy["name"], "FDM Default");
    EXPECT_EQ(strategy["settingType"], "Slicer");
    EXPECT_EQ(strategy["actPath"], "FDM Default.json");
    EXPECT_EQ(strategy["mlSettingsVersion"], "Backup");
    EXPECT_TRUE(strategy["setting"].contains("paramsHandler"));
}

// Catalogue printers name their bed, extruders and filaments by id; every id names a template of
// its kind, and the interfaces are written with them.
TEST_F(FactoryBackup, PrinterTemplatesNameComponentsThatResolve)
{
    // Collects the ids from the documents themselves, not from the file names, because the
    // printers refer to the ids.
    const auto ids = [](const std::string& folder) {
        std::set<std::string> names;
        for (const std::string& file : filesBelow(backupRoot() / "templates" / folder))
            names.insert(document("templates/" + folder + "/" + file)["setting"]["Id"].get<std::string>());
        return names;
    };
    const std::set<std::string> beds = ids("beds");
    const std::set<std::string> extruders = ids("extruders");
    const std::set<std::string> filaments = ids("filaments");
    for (const std::string& file : filesBelow(backupRoot() / "templates/printers")) {
        SCOPED_TRACE(file);
        const json printer = document("templates/printers/" + file)["setting"];
        // One member means that the bed is written as its id alone; its values stay in the bed's
        // own document and cannot drift apart from it.
        EXPECT_EQ(printer["bed"].size(), 1u);
        EXPECT_EQ(beds.count(printer["bed"]["Id"]), 1u) << printer["bed"];
        // With no heads the loop below would check nothing and still pass.
        ASSERT_FALSE(printer["heads"].empty());
        for (const json& head : printer["heads"]) {
            // The movement size belongs to the head, so it is written here beside the ids of the
            // extruder and the filament.
            EXPECT_TRUE(head.contains("movementSize")) << head;
            EXPECT_EQ(extruders.count(head["extruder"]["Id"]), 1u) << head;
            EXPECT_EQ(filaments.count(head["filament"]["Id"]), 1u) << head;
        }
        EXPECT_FALSE(printer["interfaces"].empty());
        EXPECT_EQ(printer["actMode"], "Default");
    }
    const json three = document("templates/printers/Westvale/Kestrel 3.json")["setting"];
    // The second head sits 47 to the side in x, which checks that offsets of single heads reach
    // the document.
    EXPECT_EQ(three["heads"][1]["movementOffset"], json({{"x", 47.0}, {"y", 0.0}}));
    // An interface is an object whose key is the name of its type, so the first key tells which
    // one it is.
    EXPECT_EQ(three["interfaces"][1].begin().key(), "ArdentPrinterInterface");
}

// The documents read back into the settings store's sets give the generated templates again.
TEST_F(FactoryBackup, TemplatesReadBackEqual)
{
    // A generic lambda serves all three kinds of template; the set type is taken from the argument
    // without its const and reference. The documents are found through each generated entry's own
    // path.
    const auto readBack = [](const auto& generated, const std::string& folder) {
        using Set = std::decay_t<decltype(generated)>;
        // A fresh set of the same type, so whatever it holds afterwards came from the documents.
        Set read(generated.settingType());
        for (const auto& [name, entry] : generated.container()) {
            SCOPED_TRACE(name);
            const std::string stored = read.importEntry(document("templates/" + folder + "/" + entry.actPath),
                                                        SettingImportOptions::Replace);
            // Inside a lambda a failed ASSERT leaves only the lambda, so the other sets are still
            // checked.
            ASSERT_EQ(stored, name);
            const auto& back = read.getSettingSetEntryByName(name);
            EXPECT_TRUE(read.settingsEqual(back.setting, entry.setting));
            // Fails only when an entry generated as hidden comes back visible. A visible entry
            // that comes back hidden is accepted, so this is weaker than the equality asked of
            // editable.
            EXPECT_FALSE(back.visible && !entry.visible);
            EXPECT_EQ(back.editable, entry.editable);
        }
    };
    readBack(ProfileGenerator::tarnFilaments(), "filaments");
    readBack(ProfileGenerator::genericFilaments(), "filaments");
    readBack(ProfileGenerator::tarnBeds(), "beds");
    readBack(ProfileGenerator::tarnExtruders(), "extruders");
}

TEST_F(FactoryBackup, MeshesOfEveryPrinterAndBedReadWithThePlyReader)
{
    // A set, because several printers or beds may share one mesh file.
    std::set<std::string> named;
    const SettingSet<PrinterTemplate> printers = ProfileGenerator::tarnPrinters();
    for (const auto& [name, entry] : printers.container())
        named.insert(entry.setting.modelMeshPath());
    const SettingSet<BedTemplate> beds = ProfileGenerator::tarnBeds();
    for (const auto& [name, entry] : beds.container())
        named.insert(entry.setting.modelMeshPath());
    // Entries without a mesh of their own have an empty path, and no file is expected for them.
    named.erase("");
    std::set<std::string> written = filesBelow(assets() / "models" / "printers");
    std::set<std::string> expected;
    // The templates' paths start with "printers/", while the files were listed from inside that
    // folder: "printers/kestrel/ks3.ply" becomes "kestrel/ks3.ply".
    for (const std::string& path : named)
        expected.insert(path.substr(std::string("printers/").size()));
    // Comparing the two sets finds a mesh that was not written and also a file that no template
    // names.
    EXPECT_EQ(written, expected);

    // The expected corners of a mesh's bounding box. For the first case x runs from -177.5 to
    // 177.5, a width of 355, and y from -30 to 270, so the frame reaches 30 below the floor. The
    // bed cases end at y = 0, their top face.
    struct Case {
        const char* file;
        glm::vec3 low, high;
    };
    // In the display's axes (y up, printer y along -z), centred on the floor of the build volume and
    // on the bed's top face.
    for (const Case& c : {Case{"kestrel/ks_rill.ply", {-177.5f, -30, -125}, {177.5f, 270, 125}},
                          Case{"kestrel/ks3.ply", {-215, -30, -145}, {215, 270, 145}},
                          Case{"kestrel/ks_rill_bed.ply", {-150, -1, -103.75f}, {150, 0, 103.75f}},
                          Case{"kestrel/ks_bed.ply", {-125, -5, -100}, {125, 0, 100}}}) {
        SCOPED_TRACE(c.file);
        AABBox3T<float> box;
        std::size_t vertices = 0;
        std::size_t triangles = 0;
        // The reader hands over vertices and triangles one at a time, so the box and the counts
        // build up without storing the mesh.
        const _PLYReader reader([&](const glm::vec3& p) { box.extend(p), ++vertices; },
                                [&](const std::array<unsigned int, 3>&) { ++triangles; });
        ASSERT_TRUE(reader.readFile((assets() / "models" / "printers" / c.file).string()));
        // Exact comparison works because each of the expected coordinates has an exact float
        // value.
        EXPECT_EQ(box.min, c.low);
        EXPECT_EQ(box.max, c.high);
        // A closed box has 8 vertices and 12 triangles, so a mesh of n separate boxes has 8n and
        // 12n, and both products are 96n. A shared or missing vertex breaks the equality.
        EXPECT_EQ(vertices * 12, triangles * 8);
    }
}

TEST(FactoryBackupWriting, RefusesAFolderThatHoldsAnything)
{
    TemporaryFolder folder;
    writeBytes(folder.file("user.txt"), "keep");
    EXPECT_THROW(backup::writeFactoryAssets(folder.path()), FactoryBackupError);
    // The refusal must also leave the folder as it was: the user's file is still there and nothing
    // was added.
    EXPECT_EQ(filesBelow(folder.path()), std::set<std::string>{"user.txt"});
}

// Nothing is written outside the folder: a path that could leave it stops the whole write before
// the first file.
TEST(FactoryBackupWriting, RefusesPathsOutsideTheFolder)
{
    TemporaryFolder folder;
    const fs::path inner = fs::path(folder.path()) / "out";
    // Covers climbing out at once, an absolute path, climbing out after going down, an empty path,
    // a backslash and a leading "./". The last stays inside the folder but is refused all the
    // same.
    for (const char* path : {"../escape.json", "/tmp/escape.json", "a/../../escape.json", "", "a\\b.json",
                             "./a.json"}) {
        SCOPED_TRACE(path);
        // The good file comes first in the list. That the folder does not exist afterwards shows
        // that the paths are checked before anything is created.
        EXPECT_THROW(backup::writeFiles(inner.string(), {{"fine.json", "{}"}, {path, "{}"}}), FactoryBackupError);
        EXPECT_FALSE(fs::exists(inner));
    }
    // The same call with good paths goes through, creates the missing folders and accepts spaces
    // and hyphens in names.
    backup::writeFiles(inner.string(), {{"a/b.json", "{}"}, {"Generic/Generic PET-G.json", "[]"}});
    EXPECT_EQ(fileBytes((inner / "Generic/Generic PET-G.json").string()), "[]");
}

TEST(FactoryBackupWriting, AFileThatCannotBeWrittenFails)
{
    TemporaryFolder folder;
    // A plain file takes the name of a needed folder, so the folder cannot be made and the write
    // has to report it.
    writeBytes(folder.file("templates"), "a file where a folder belongs");
    EXPECT_THROW(backup::writeFiles(folder.path(), {{"templates/beds/BedBase.json", "{}"}}), FactoryBackupError);
}

// Neither a NaN nor an infinity nor a pass phrase enters a factory document.
TEST(FactoryBackupWriting, DocumentsHoldOnlyFiniteNumbersAndNoPassPhrase)
{
    app::AppSettings settings;
    settings.filamentTemplates.addSettings(ProfileGenerator::genericFilament(), SettingImportOptions::Replace);
    settings.printerTemplates.addSettings(ProfileGenerator::tarnPrinters(), SettingImportOptions::Replace);
    // A pass phrase given to a template's upload stays out of its document.
    auto& rill = settings.printerTemplates.getSettingByName("Kestrel Rill");
    // The pass phrase is set on the second interface of a template already in the set, so building
    // the documents is what must leave it out.
    elementAt(rill.interfaces.items, 1)->setPass("secret");
    const std::map<std::string, json> documents = backup::backupDocuments(settings);
    EXPECT_EQ(documents.at("templates/printers/Westvale/Kestrel Rill.json").dump().find("secret"), std::string::npos);

    // Both rounds change the same binding in the same set: the infinity replaces the NaN of the
    // first round.
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        auto& filament = settings.filamentTemplates.getSettingByName("FilamentBase");
        filament.overrides().begin()->bindings()["segmentParams.temperature"].setSource(TarnConstValue<float>(bad));
        try {
            backup::backupDocuments(settings);
            // Reached only when no exception was thrown; without it the test would pass on a
            // document that was accepted.
            ADD_FAILURE() << "written";
        } catch (const FactoryBackupError& error) {
            // The message must name the document as well as the reason, so that the faulty
            // template can be found among the 48 files.
            EXPECT_THAT(error.what(), ::testing::HasSubstr("templates/filaments/FilamentBase.json"));
            EXPECT_THAT(error.what(), ::testing::HasSubstr("not finite"));
        }
    }
}

// Templates that share a mesh file must agree in size, since one file cannot show two shapes.
// Changing a single printer or a single bed is enough for a refusal.
TEST(FactoryBackupWriting, MeshesSharedByDifferentMachinesAreRefused)
{
    SettingSet<PrinterTemplate> printers = ProfileGenerator::tarnPrinters();
    printers.getSettingByName("Kestrel Plus").buildVolume.size.z = 300.0f;
    EXPECT_THROW(app::modelMeshes::makerMeshes(printers, ProfileGenerator::tarnBeds()), std::invalid_argument);
    // The printers are generated afresh below, so only the changed bed can cause this second
    // refusal.
    SettingSet<BedTemplate> beds = ProfileGenerator::tarnBeds();
    beds.getSettingByName("Kestrel Plus Pro Bed").size.x = 260.0f;
    EXPECT_THROW(app::modelMeshes::makerMeshes(ProfileGenerator::tarnPrinters(), beds), std::invalid_argument);
    // A width of zero and a depth that is not a number are refused before they can reach a mesh.
    EXPECT_THROW(app::modelMeshes::bedPlate({0.0f, 10.0f}, 1.0f), std::invalid_argument);
    EXPECT_THROW(app::modelMeshes::printerFrame({10.0f, std::nanf(""), 10.0f}), std::invalid_argument);
}

} // namespace
} // namespace tarn::test
