#include <QDir>
#include <QTemporaryDir>

#include "../../slicer/gcode/InterfaceTestSupport.h"
#include "ArchiveTestSupport.h"
#include "tarnAppCore/files/FileSizeLimit.h"
#include "tarnAppCore/settings/ProjectSettingsAdoption.h"
#include "tarnAppCore/settings/SettingsLoaderSupport.h"
#include "tarnAppCore/files/ZipEncryption.h"

namespace tarn::test {
namespace {

Names objectKeys(const Json& object)
{
    Names result;
    for (auto item = object.begin(); item != object.end(); ++item)
        result.push_back(item.key());
    return result;
}

// Whether any entry of the documents holds the text.
bool anyHolds(const Documents& documents, const std::string& text)
{
    for (const auto& [name, content] : documents) {
        if (content.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// A settings document cut short on the disk (a full disk, a size limit) is not renamed over the
// old one: the old document stays whole and the write answers false.
TEST(SettingsFileWrite, AWriteCutShortLeavesTheOldDocument)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("printer.json")).toStdString();
    ASSERT_TRUE(app::loader::writeFileAtomically(path, "{\"old\": true}\n"));
    {
        const FileSizeLimit limit(300);
        EXPECT_FALSE(app::loader::writeFileAtomically(path, std::string(684, ' ')));
    }
    std::string kept;
    ASSERT_TRUE(app::loader::readWholeFile(path, kept));
    EXPECT_EQ(kept, "{\"old\": true}\n");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("printer.json")});
}

class SettingsArchiveSave : public ArchiveFixture {
protected:
    void SetUp() override { load(); }

    // A two-head printer with entries of its own for its components.
    void addPrinter(const std::string& name)
    {
        Printer made = printer(name);
        // The entries the components are taken from.
        made.bed.setInstanceId("Glass Bed");
        for (auto& head : made.heads) {
            head.extruder.setInstanceId("Hot End");
            head.filament.setInstanceId(head.filament.productName());
        }
        settings.printers.addSetting(name, made, SettingImportOptions::Replace);
        settings.instantiateMachineComponents(settings.printers.getSettingByName(name));
    }
};

TEST_F(SettingsArchiveSave, PrintersAreStoredAsReferencesAndProjectStrategiesNever)
{
    addPrinter("P");
    SlicerSettingParams embedded;
    embedded.easyParamsMap["Project"] = app::EasySettingParams{};
    settings.slicerSettings.addSetting(AppSettings::ProjectEmbeddedSettingName, embedded, SettingImportOptions::Replace);
    settings.slicerSettings.setActSetting(AppSettings::ProjectEmbeddedSettingName);
    ASSERT_TRUE(loader().saveSettings(version, folder(), false));

    const Documents documents = stored();
    const Json setting = Json::parse(documents.at("printers/P.json"))["setting"];
    EXPECT_EQ(objectKeys(setting["bed"]), (Names{"Id", "instanceId"}));
    EXPECT_EQ(setting["bed"]["instanceId"], "Glass Bed");
    ASSERT_EQ(setting["heads"].size(), 2u);
    for (const Json& head : setting["heads"]) {
        EXPECT_EQ(objectKeys(head["extruder"]), (Names{"Id", "instanceId"}));
        EXPECT_EQ(objectKeys(head["filament"]), (Names{"Id", "instanceId"}));
    }
    EXPECT_EQ(setting["heads"][1]["filament"]["instanceId"], "PETG Blue");
    EXPECT_FALSE(anyHolds(documents, "Project file embedded profile]\""));
    EXPECT_EQ(documents.count("slicer/[Project file embedded profile].json"), 0u);
    EXPECT_EQ(Json::parse(documents.at("TarnSettings.json"))["appSettings"]["slicerSettings"]["actSetting"], "Default");

    // Templates are no instances: written without "instanceId", printer templates with ids only.
    loader().saveTemplates(archive(), version);
    for (const auto& [name, content] : stored()) {
        if (name.rfind("templates/", 0) != 0)
            continue;
        const Json templateSetting = Json::parse(content)["setting"];
        EXPECT_FALSE(templateSetting.contains("instanceId")) << name;
        if (name.rfind("templates/printers/", 0) == 0) {
            EXPECT_EQ(objectKeys(templateSetting["bed"]), Names{"Id"});
        }
    }
}

// While a project's strategy is active, the next start's active strategy is the person's own that
// it took the place of, not the first in name order; once that one is gone, the first visible one.
TEST_F(SettingsArchiveSave, TheStrategyAProjectsStrategyTookThePlaceOfIsStoredAsActive)
{
    settings.slicerSettings.addSetting("Zed", SlicerSettingParams(), SettingImportOptions::Replace);
    settings.setActSetting(AppSettingType::Slicer, "Zed", false);
    SlicerSettingParams embedded;
    embedded.easyParamsMap["Project"] = app::EasySettingParams{};
    settings.slicerSettings.addSetting(AppSettings::ProjectEmbeddedSettingName, embedded, SettingImportOptions::Replace);
    settings.setActSetting(AppSettingType::Slicer, AppSettings::ProjectEmbeddedSettingName, false);
    const auto storedActive = [this] {
        return Json::parse(stored().at("TarnSettings.json"))["appSettings"]["slicerSettings"]["actSetting"];
    };
    ASSERT_TRUE(loader().saveSettings(version, folder(), false));
    EXPECT_EQ(storedActive(), "Zed");
    EXPECT_EQ(stored().count("slicer/[Project file embedded profile].json"), 0u);

    settings.deleteSetting(AppSettingType::Slicer, "Zed");
    ASSERT_TRUE(loader().saveSettings(version, folder(), false));
    EXPECT_EQ(storedActive(), "Default");
}

// Whatever became of the project's strategy (unlocked for editing, which renames it) and of the
// person's own (renamed while the project was open), the next start reads the person's own as its
// active strategy, and the project's end makes it active again.
TEST_F(SettingsArchiveSave, TheNextStartsActiveStrategyIsThePersonsOwnWhileAProjectsStrategyIsActive)
{
    const struct {
        const char* label;
        bool unlocked;
        const char* renamed; // the person's own strategy's new name; null: not renamed
    } cases[] = {
        {"locked", false, nullptr},
        {"unlocked", true, nullptr},
        {"own renamed", false, "Mine renamed"},
        {"unlocked, own renamed", true, "Mine renamed"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        // A home of its own for each case, at its first start.
        const std::string home = mTemporary.file(each.label) + "/settings";
        AppSettings running;
        install(running).loadSettings(version, home);
        running.slicerSettings.addSetting("Mine", strategy(), SettingImportOptions::Replace);
        running.setActSetting(AppSettingType::Slicer, "Mine", true);
        // A project opened as the loader opens it: its strategy becomes the active one.
        running.clearProjectImportedSettings();
        running.slicerSettings.addSetting(AppSettings::ProjectEmbeddedSettingName, strategy(60.0f),
                                          SettingImportOptions::Replace);
        ASSERT_TRUE(app::activateProjectStrategy(running));
        // The strategy page's unlock: the project's strategy under the name it is edited under.
        if (each.unlocked) {
            ASSERT_TRUE(running.renameSetting(AppSettingType::Slicer, AppSettings::ProjectEmbeddedSettingName,
                                              AppSettings::UnlockedProjectEmbeddedSettingName, version));
            ASSERT_EQ(running.actSetting(AppSettingType::Slicer), AppSettings::UnlockedProjectEmbeddedSettingName);
        }
        const std::string own = each.renamed != nullptr ? each.renamed : "Mine";
        if (each.renamed != nullptr)
            ASSERT_TRUE(running.renameSetting(AppSettingType::Slicer, "Mine", own, version));
        ASSERT_TRUE(static_cast<SettingsLoader*>(running.archive())->saveSettings(version, home, false));

        AppSettings next;
        install(next).loadSettings(version, home);
        EXPECT_EQ(next.actSetting(AppSettingType::Slicer), own) << "the next start";

        running.clearProjectImportedSettings();
        EXPECT_EQ(running.actSetting(AppSettingType::Slicer), own) << "the project's end";
    }
}

// The project's strategy, unlocked for editing, lives as long as its project, in memory only: no
// unlock and no save writes it, so that a program killed while it is open leaves nothing of it to
// the next start, whose active strategy is the person's own; the next project's strategy unlocks
// again.
TEST_F(SettingsArchiveSave, AnUnlockedProjectStrategyIsNeverWritten)
{
    const std::string unlockedFile = std::string("slicer/") + AppSettings::UnlockedProjectEmbeddedSettingName + ".json";
    for (int project = 0; project < 2; ++project) {
        SCOPED_TRACE(project);
        settings.clearProjectImportedSettings();
        settings.slicerSettings.addSetting(AppSettings::ProjectEmbeddedSettingName, strategy(60.0f + project),
                                           SettingImportOptions::Replace);
        ASSERT_TRUE(app::activateProjectStrategy(settings));
        ASSERT_TRUE(settings.renameSetting(AppSettingType::Slicer, AppSettings::ProjectEmbeddedSettingName,
                                           AppSettings::UnlockedProjectEmbeddedSettingName, version));
        EXPECT_EQ(stored().count(unlockedFile), 0u) << "the unlock";
        ASSERT_TRUE(loader().saveSettings(version, folder(), false));
        EXPECT_EQ(stored().count(unlockedFile), 0u) << "a save";
        // The program killed here: the next start reads what the archive holds.
        AppSettings next;
        install(next).loadSettings(version, folder());
        EXPECT_FALSE(next.slicerSettings.hasSetting(AppSettings::UnlockedProjectEmbeddedSettingName));
        EXPECT_EQ(next.actSetting(AppSettingType::Slicer), "Default");
    }
    settings.clearProjectImportedSettings();
    EXPECT_EQ(keys(settings.slicerSettings), Names{"Default"});
}

// A document of a project's strategy in the archive, as a program killed while the strategy was
// unlocked left it before such strategies stayed in memory, is no strategy of the next start: it
// leaves the archive, the person's own strategy is active, and a project's strategy unlocks again
// under the name the document had.
TEST_F(SettingsArchiveSave, AProjectStrategyLeftInTheArchiveLeavesAtTheNextStart)
{
    for (const std::string left :
         {AppSettings::UnlockedProjectEmbeddedSettingName, AppSettings::ProjectEmbeddedSettingName}) {
        SCOPED_TRACE(left);
        const std::string file = "slicer/" + left + ".json";
        Documents documents =
            firstStartWith({{"slicer/Mine.json", text(entryDocument("Mine", AppSettingType::Slicer, strategy()))},
                            {file, text(entryDocument(left, AppSettingType::Slicer, strategy(60.0f)))}});
        Json application = Json::parse(documents.at("TarnSettings.json"));
        application["appSettings"]["slicerSettings"]["actSetting"] = "Mine";
        documents["TarnSettings.json"] = text(application);
        store(documents);

        AppSettings next;
        install(next).loadSettings(version, folder());
        EXPECT_EQ(keys(next.slicerSettings), (Names{"Default", "Mine"}));
        EXPECT_EQ(next.actSetting(AppSettingType::Slicer), "Mine");
        EXPECT_EQ(stored().count(file), 0u);
        // It is not thrown away: the rejected folder keeps it, with whatever was edited in it.
        bool kept = false;
        for (const auto& [path, bytes] : rejectedFiles(folder()))
            kept = kept || (path.ends_with("/" + file) && bytes == documents.at(file));
        EXPECT_TRUE(kept) << "the leftover in the rejected folder";

        next.slicerSettings.addSetting(AppSettings::ProjectEmbeddedSettingName, strategy(61.0f),
                                       SettingImportOptions::Replace);
        ASSERT_TRUE(app::activateProjectStrategy(next));
        EXPECT_TRUE(next.renameSetting(AppSettingType::Slicer, AppSettings::ProjectEmbeddedSettingName,
                                       AppSettings::UnlockedProjectEmbeddedSettingName, version));
        next.clearProjectImportedSettings();
        EXPECT_EQ(next.actSetting(AppSettingType::Slicer), "Mine");
    }
}

TEST_F(SettingsArchiveSave, SavingOnlyTheApplicationSettingsLeavesTheEntries)
{
    const std::string bedFile = stored().at("beds/Kestrel Rill Bed.json");
    settings.beds.getSettingByName("Kestrel Rill Bed").setDescription("changed");
    settings.generalSettings.setMaxAsynchronousProcesses(3);
    ASSERT_TRUE(loader().saveSettings(version, folder(), true));
    EXPECT_EQ(stored().at("beds/Kestrel Rill Bed.json"), bedFile);
    EXPECT_EQ(Json::parse(stored().at("TarnSettings.json"))["appSettings"]["generalSettings"]["maxAsynchronousProcesses"], 3);
}


TEST_F(SettingsArchiveSave, AFailedSaveReturnsFalseAndKeepsThePreviousArchive)
{
    const std::string before = fileBytes(archive());
    addPrinter("P");
    {
        FileSizeLimit limit(before.size() / 2);
        EXPECT_FALSE(loader().saveSettings(version, folder(), false));
    }
    EXPECT_EQ(fileBytes(archive()), before);
    EXPECT_EQ(loader().zipFile().state(), TarnZipFile::State::None);
    // The next save works.
    EXPECT_TRUE(loader().saveSettings(version, folder(), false));
    EXPECT_EQ(stored().count("printers/P.json"), 1u);
}

TEST_F(SettingsArchiveSave, EntryFilesFollowRenamesAndRemovals)
{
    ASSERT_TRUE(settings.renameSetting(AppSettingType::Bed, "Kestrel Rill Bed", "Mine", version));
    Documents documents = stored();
    EXPECT_EQ(documents.count("beds/Kestrel Rill Bed.json"), 0u);
    EXPECT_EQ(Json::parse(documents.at("beds/Mine.json"))["name"], "Mine");

    // A file of the new name exists already: nothing moves, the entry keeps its name.
    store([&] {
        documents["beds/Taken.json"] = "{\"keep\": true}";
        return documents;
    }());
    LogCapture log;
    EXPECT_FALSE(settings.renameSetting(AppSettingType::Bed, "Mine", "Taken", version));
    EXPECT_TRUE(settings.beds.hasSetting("Mine"));
    EXPECT_FALSE(settings.beds.hasSetting("Taken"));
    EXPECT_EQ(settings.beds.getSettingSetEntryByName("Mine").actPath, "Mine.json");
    EXPECT_EQ(log.count("Cannot rename setting entry. Entry with new path already exists: beds/Taken.json"), 1);
    EXPECT_EQ(stored().at("beds/Taken.json"), "{\"keep\": true}");
    EXPECT_EQ(stored().count("beds/Mine.json"), 1u);
    // The new name's file differs from the one there only in letter case: it names that document.
    EXPECT_FALSE(settings.renameSetting(AppSettingType::Bed, "Mine", "TAKEN", version));
    EXPECT_TRUE(settings.beds.hasSetting("Mine"));
    EXPECT_EQ(log.count("Cannot rename setting entry. Entry with new path already exists: beds/TAKEN.json"), 1);
    EXPECT_EQ(stored().count("beds/TAKEN.json"), 0u);
    // A new name that differs only in letter case takes the document along.
    ASSERT_TRUE(settings.renameSetting(AppSettingType::Bed, "Mine", "MINE", version));
    EXPECT_EQ(stored().count("beds/Mine.json"), 0u);
    EXPECT_EQ(Json::parse(stored().at("beds/MINE.json"))["name"], "MINE");

    settings.extruders.addSetting("Spare", component<Extruder>("Acme", "Spare"), SettingImportOptions::Replace);
    ASSERT_TRUE(loader().saveSettings(version, folder(), false));
    EXPECT_EQ(stored().count("extruders/Spare.json"), 1u);
    settings.deleteSetting(AppSettingType::Extruder, "Spare");
    EXPECT_EQ(stored().count("extruders/Spare.json"), 0u);

    // A document stored under its entry's file name in other letter case goes with the entry.
    store([&] {
        Documents held = stored();
        held["extruders/OTHER.json"] =
            text(entryDocument("Other", AppSettingType::Extruder, component<Extruder>("Acme", "Other")));
        return held;
    }());
    load();
    ASSERT_TRUE(settings.extruders.hasSetting("Other"));
    settings.deleteSetting(AppSettingType::Extruder, "Other");
    EXPECT_EQ(stored().count("extruders/OTHER.json"), 0u);
}

TEST_F(SettingsArchiveSave, DeletingABaseFoldsItsValuesIntoTheEntriesThatInheritFromIt)
{
    Bed base = component<Bed>("Acme", "Base");
    base.size = {200.0f, 200.0f};
    // "b" inherits from "a" and changes the width; "c" inherits from "b" and changes the description.
    store(firstStartWith({
        {"beds/a.json", text(entryDocument("a", AppSettingType::Bed, base))},
        {"beds/b.json",
         R"({"actPath": "b.json", "basePath": "a.json", "name": "b", "setting": {"instanceId": "b", "size": {"x": 300.0}}})"},
        {"beds/c.json",
         R"({"actPath": "c.json", "basePath": "B.json", "name": "c", "setting": {"instanceId": "c", "description": "third"}})"},
    }));
    load();
    const auto expectInherited = [](AppSettings& loaded) {
        ASSERT_TRUE(loaded.beds.hasSetting("b"));
        ASSERT_TRUE(loaded.beds.hasSetting("c"));
        EXPECT_FALSE(loaded.beds.hasSetting("a"));
        const Bed& b = loaded.beds.getSettingByName("b");
        EXPECT_EQ(b.size, (glm::vec2{300.0f, 200.0f}));
        EXPECT_EQ(b.productName(), "Base");
        const Bed& c = loaded.beds.getSettingByName("c");
        EXPECT_EQ(c.size, (glm::vec2{300.0f, 200.0f}));
        EXPECT_EQ(c.description(), "third");
        EXPECT_EQ(loaded.beds.getSettingSetEntryByName("b").basePath, "");
        EXPECT_EQ(loaded.beds.getSettingSetEntryByName("c").basePath, "B.json");
    };
    const auto restart = [&] {
        auto restarted = std::make_unique<AppSettings>();
        install(*restarted).loadSettings(version, folder());
        return restarted;
    };
    ASSERT_TRUE(settings.deleteSetting(AppSettingType::Bed, "a"));
    EXPECT_EQ(settings.beds.getSettingSetEntryByName("b").basePath, "");
    // Restarted before any save: the archive was made whole when "a" left it.
    EXPECT_EQ(stored().count("beds/a.json"), 0u);
    EXPECT_EQ(Json::parse(stored().at("beds/b.json"))["basePath"], "");
    {
        SCOPED_TRACE("restart without a save");
        auto restarted = restart();
        expectInherited(*restarted);
        ASSERT_TRUE(static_cast<SettingsLoader*>(restarted->archive())->saveSettings(version, folder(), false));
    }
    {
        SCOPED_TRACE("restart after the restarted program saved");
        expectInherited(*restart());
    }
    ASSERT_TRUE(loader().saveSettings(version, folder(), false));
    {
        SCOPED_TRACE("restart after a save");
        expectInherited(*restart());
    }
}

TEST_F(SettingsArchiveSave, PassPhrasesStayOutOfEveryFile)
{
    slicer::test::InstalledStore keyring;
    addPrinter("P");
    settings.printers.getSettingByName("P").printerInterface("Cable")->setPass("s3cret-pass");
    ASSERT_TRUE(loader().saveSettings(version, folder(), false));
    ASSERT_TRUE(settings.exportEntries(AppSettingType::Printer, mTemporary.path(), "pack.mls", {"P"}, version));
    EXPECT_FALSE(anyHolds(stored(), "s3cret-pass"));
    EXPECT_FALSE(anyHolds(readZip(mTemporary.file("pack.mls"), SettingsLoader::ZipPassword), "s3cret-pass"));
    EXPECT_FALSE(fileBytes(archive()).empty());

    // After a restart the interface finds its pass phrase again.
    AppSettings restarted;
    install(restarted).loadSettings(version, folder());
    EXPECT_EQ(restarted.printers.getSettingByName("P").printerInterface("Cable")->pass(), "s3cret-pass");
    // Removing the printer removes its keyring entry.
    const std::string key = restarted.printers.getSettingByName("P").printerInterface("Cable")->passPhraseKey();
    restarted.deleteSetting(AppSettingType::Printer, "P");
    EXPECT_EQ(keyring.store->entries.count(key), 0u);
}

TEST_F(SettingsArchiveSave, PacksCarryPrintersWithTheirComponents)
{
    addPrinter("P");
    // The folder is joined to the file name with the "/" it lacks.
    ASSERT_TRUE(settings.exportEntries(AppSettingType::Printer, mTemporary.path(), "pack.mls", {"P"}, version));
    const Documents pack = readZip(mTemporary.file("pack.mls"), SettingsLoader::ZipPassword);
    Names packNames;
    for (const auto& entry : pack)
        packNames.push_back(entry.first);
    EXPECT_EQ(packNames, (Names{"beds/Glass Bed.json", "extruders/Hot End.json", "filaments/PETG Blue.json",
                                "filaments/PLA Red.json", "printers/P.json"}));
    EXPECT_FALSE(settings.exportEntries(AppSettingType::Printer, mTemporary.path(), "pack.json", {"P"}, version));

    // Another installation holds a different bed of the same name.
    mTemporary.file("other");
    AppSettings other;
    SettingsLoader& otherLoader = install(other);
    otherLoader.loadSettings(version, mTemporary.path() + "/other");
    Bed different = component<Bed>("Acme", "Glass Bed");
    different.size = {100.0f, 100.0f};
    other.beds.addSetting("Glass Bed", different, SettingImportOptions::Replace);
    const auto result = otherLoader.importSettingsPack(mTemporary.file("pack.mls"), version,
                                                       SettingImportOptions::RenameIfDifferent, SettingsLoader::ZipPassword);
    EXPECT_EQ(result.count("/beds/Glass Bed (1)"), 1u);
    EXPECT_EQ(result.count("/printers/P"), 1u);
    EXPECT_EQ(other.beds.getSettingByName("Glass Bed").size, different.size);
    EXPECT_EQ(other.printers.getSettingByName("P").bed.instanceId(), "Glass Bed (1)");
    // The import was saved into that installation's archive.
    EXPECT_EQ(readZip(mTemporary.path() + "/other/mlpro.mls", SettingsLoader::ZipPassword).count("printers/P.json"), 1u);
}

TEST_F(SettingsArchiveSave, AMalformedPackImportsTheRest)
{
    const std::string pack = mTemporary.file("broken.mls");
    writeZip(pack,
             {{"beds/bad.json", "{ not JSON"},
              {"beds/hidden.json", text([] {
                   Json hidden = entryDocument("Hidden", AppSettingType::Bed, component<Bed>("Acme", "Hidden"));
                   hidden["visible"] = false;
                   return hidden;
               }())},
              {"beds/good.json", text(entryDocument("Good", AppSettingType::Bed, component<Bed>("Acme", "Good")))}},
             SettingsLoader::ZipPassword);
    LogCapture log;
    const auto result = loader().importSettingsPack(pack, version, SettingImportOptions::RenameIfDifferent,
                                                    SettingsLoader::ZipPassword);
    EXPECT_EQ(result.count("/beds/Good"), 1u);
    EXPECT_EQ(result.count("/beds/"), 1u);
    EXPECT_TRUE(settings.beds.hasSetting("Good"));
    EXPECT_FALSE(settings.beds.hasSetting("Hidden"));
    EXPECT_EQ(log.count("Cannot load external setting: /beds/bad.json"), 1);
    // The pack is closed: the next archive operations work, and the pack is untouched.
    EXPECT_EQ(loader().zipFile().state(), TarnZipFile::State::None);
    EXPECT_TRUE(loader().saveSettings(version, folder(), false));
    EXPECT_EQ(readZip(pack, SettingsLoader::ZipPassword).at("beds/bad.json"), "{ not JSON");
    // A pack that is no zip imports nothing.
    writeBytes(mTemporary.file("text.mls"), "text");
    EXPECT_TRUE(loader().importSettingsPack(mTemporary.file("text.mls"), version, SettingImportOptions::Rename,
                                            SettingsLoader::ZipPassword)
                    .empty());
    EXPECT_EQ(loader().zipFile().state(), TarnZipFile::State::None);
}

TEST_F(SettingsArchiveSave, PackEntriesWhoseNamesCannotBeFileNamesAreRefused)
{
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"up", "../Up"}, {"back", "Back\\Slash"}, {"nul", std::string("Nul\0Byte", 8)}, {"lead", "/Lead"},
        {"inside", "Ok/../../Out"},
    };
    std::map<std::string, std::string> entries;
    for (const auto& [file, name] : refused) {
        // The file's own path is harmless; only the name is not.
        Json document = entryDocument(name, AppSettingType::Bed, component<Bed>("Acme", file));
        document["actPath"] = file + ".json";
        entries["beds/" + file + ".json"] = text(document);
    }
    // Dots and slashes that stay inside the folder are fine.
    entries["beds/fine.json"] = text(entryDocument("Fine..Bed", AppSettingType::Bed, component<Bed>("Acme", "Fine")));
    const std::string pack = mTemporary.file("names.mls");
    writeZip(pack, entries, SettingsLoader::ZipPassword);
    LogCapture log;
    const auto result =
        loader().importSettingsPack(pack, version, SettingImportOptions::Rename, SettingsLoader::ZipPassword);
    EXPECT_EQ(result.count("/beds/Fine..Bed"), 1u);
    for (const auto& [file, name] : refused) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(settings.beds.hasSetting(name));
        // The message names it (a NUL byte shown as "\0").
        std::string shown = name;
        if (const auto nul = shown.find('\0'); nul != std::string::npos)
            shown.replace(nul, 1, "\\0");
        EXPECT_EQ(log.count("Cannot add the setting \"" + shown + "\": its name cannot be a file name"), 1);
    }
    // Names given in the program are held to the same rule.
    EXPECT_EQ(settings.beds.newSetting("../Mine"), "");
    // Everything that was accepted saves, and is there after a restart.
    EXPECT_TRUE(loader().saveSettings(version, folder(), false));
    AppSettings restarted;
    install(restarted).loadSettings(version, folder());
    EXPECT_TRUE(restarted.beds.hasSetting("Fine..Bed"));
    EXPECT_TRUE(restarted.beds.hasSetting("Kestrel Rill Bed"));
}

TEST_F(SettingsArchiveSave, ProjectFilesBringOnlyTheirStrategy)
{
    SlicerSettingParams strategy;
    strategy.easyParamsMap["Project"] = app::EasySettingParams{};
    const std::string project = mTemporary.file("model.mlp");
    writeZip(project,
             {{"slicer/[Project file embedded profile].json",
               text(entryDocument(AppSettings::ProjectEmbeddedSettingName, AppSettingType::Slicer, strategy))},
              {"printers/Intruder.json", text(entryDocument("Intruder", AppSettingType::Printer, printer("Intruder")))}},
             app::ZipEncryption::ZipPassword);
    loader().importSettingsPack(project, version, SettingImportOptions::Replace, app::ZipEncryption::ZipPassword,
                                SettingsLoader::PackContent::StrategiesOnly);
    EXPECT_TRUE(settings.slicerSettings.hasSetting(AppSettings::ProjectEmbeddedSettingName));
    EXPECT_FALSE(settings.printers.hasSetting("Intruder"));
    EXPECT_EQ(stored().count("slicer/[Project file embedded profile].json"), 0u);
}

TEST_F(SettingsArchiveSave, CommandsOfImportedPrintersNeedTheUsersConfirmation)
{
    Json document = entryDocument("Runner", AppSettingType::Printer, Printer(1));
    document["setting"]["interfaces"] =
        Json::array({{{"CommandLinePrinterInterface", {{"Name", "Run"}, {"CommandLine", "touch /tmp/x"}}}}});
    std::vector<std::pair<std::string, std::string>> asked;
    for (const bool confirmed : {false, true}) {
        loader().setCommandConfirmation([&](const std::string& printerName, const std::string& command) {
            asked.emplace_back(printerName, command);
            return confirmed;
        });
        Json imported = document;
        std::string message;
        loader().importSettingEntry(AppSettingType::Printer, imported, false, true, message, SettingImportOptions::Rename);
        EXPECT_EQ(imported["setting"]["interfaces"][0]["CommandLinePrinterInterface"]["CommandLine"],
                  confirmed ? "touch /tmp/x" : "");
    }
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], (std::pair<std::string, std::string>{"Runner", "touch /tmp/x"}));
}

} // namespace
} // namespace tarn::test
