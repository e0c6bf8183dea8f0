/*
 * Builds settings archives document by document, starts the settings loader on them and checks
 * what ends up in memory, in the archive, in the log and in the folder beside it. A typical test
 * passes its own documents through firstStartWith and store, runs load() for the fixture's
 * settings, then reads the archive back with stored() or readZip. Where a second start or a start
 * per case is needed, a fresh AppSettings is given a loader by install, so its values can come
 * from the disk alone. Log captures are opened after the preparation, because the tests count
 * exact numbers of messages.
 */
#include <algorithm>
#include <filesystem>

#include "ArchiveTestSupport.h"
#include "slicer/paths/PolyId.h"

namespace tarn::test {
namespace {

// Names come out in the container's order, and the expected lists are compared in that order. They
// are in byte order: "TarnSettings.json" stands before "beds/..." because capitals sort before
// small letters.
Names entryNames(const Documents& documents)
{
    Names result;
    for (const auto& entry : documents)
        result.push_back(entry.first);
    return result;
}

// A missing document gives a null Json. Indexing that null with [] yields null again, so a check
// on a nested value fails as a comparison and does not throw. Text that is present but malformed
// does throw, from Json::parse.
Json parsed(const Documents& documents, const std::string& name)
{
    const auto found = documents.find(name);
    return found == documents.end() ? Json() : Json::parse(found->second);
}

using SettingsArchiveLoad = ArchiveFixture;

TEST_F(SettingsArchiveLoad, FirstStartRebuildsTheArchiveLoadsAndSavesWhatItRepaired)
{
    // An archive of size 0 counts as missing.
    app::AppFileUtils::createFolder(folder());
    writeBytes(archive(), "");
    load();
    EXPECT_TRUE(loader().restoredFromBackup());
    EXPECT_FALSE(loader().templatesOutdated());
    EXPECT_EQ(keys(settings.printerTemplates.container()), Names{"Kestrel Rill"});
    EXPECT_EQ(settings.printerTemplates.getActSettingName(), "Kestrel Rill");
    EXPECT_EQ(settings.bedTemplates.getActSettingName(), "Kestrel Rill Bed");
    EXPECT_EQ(settings.extruderTemplates.getActSettingName(), "Kestrel Rill Extruder");
    EXPECT_EQ(settings.filamentTemplates.getActSettingName(), "Tarn_PLA");
    // The templates keep the files they were read from, sub-folders included.
    EXPECT_EQ(settings.printerTemplates.getSettingSetEntryByName("Kestrel Rill").actPath, "Kestrel/Kestrel Rill.json");
    // "Backup" is the running version once read.
    EXPECT_EQ(settings.slicerSettings.getSettingSetEntryByName("Default").mlSettingsVersion, version);
    EXPECT_EQ(settings.actSetting(AppSettingType::Slicer), "Default");
    // ensureActiveSetting made a printer (with its components) and a filament, and the load saved them.
    EXPECT_EQ(settings.actSetting(AppSettingType::Printer), "Rill");
    // Starts as false so that the check below passes only if readZip has set it.
    bool allEncrypted = false;
    const Documents documents = readZip(archive(), SettingsLoader::ZipPassword, &allEncrypted);
    EXPECT_TRUE(allEncrypted);
    EXPECT_EQ(entryNames(documents),
              (Names{"TarnSettings.json", "beds/Kestrel Rill Bed.json", "extruders/Kestrel Rill Extruder.json",
                     "filaments/Tarn_PLA.json",
                     "printers/Rill.json", "slicer/Default.json", "templates/beds/Kestrel/Kestrel Rill Bed.json",
                     "templates/extruders/Kestrel/Kestrel Rill Extruder.json",
                     "templates/filaments/Tarn/Tarn_PLA.json", "templates/printers/Kestrel/Kestrel Rill.json"}));
    EXPECT_EQ(parsed(documents, "TarnSettings.json")["mlSettingsVersion"], version);
    EXPECT_EQ(parsed(documents, "TarnSettings.json")["appSettings"]["printers"]["actSetting"], "Rill");

    // The next start reads the same settings without changing the archive.
    const std::string before = fileBytes(archive());
    // A second, empty AppSettings: whatever it holds after loading was read from the archive and
    // not left over from the first start.
    AppSettings again;
    install(again).loadSettings(version, folder());
    EXPECT_EQ(keys(again.printers.container()), Names{"Rill"});
    EXPECT_EQ(again.actSetting(AppSettingType::Filament), "Tarn_PLA");
    // Compares the bytes of the whole file, not the parsed entries, so a start that repairs
    // nothing must leave the container itself as it was.
    EXPECT_EQ(fileBytes(archive()), before);
}

TEST_F(SettingsArchiveLoad, AnOlderArchiveGetsTheFactoryTemplatesAndKeepsUserEntries)
{
    const Bed userBed = component<Bed>("Acme", "Steel");
    const Json oldTemplate =
        entryDocument("Old Bed", AppSettingType::Bed, BedTemplate(component<Bed>("Acme", "Old")), {}, "1.1.4.0");
    for (const std::string stored : {"1.1.4.0", "1.2.0.125"}) {
        SCOPED_TRACE(stored);
        store(firstStartWith({{"TarnSettings.json", text(Json{{"mlSettingsVersion", stored}, {"appSettings", Json::object()}})},
                              {"templates/beds/Old Bed.json", text(oldTemplate)},
                              {"beds/Steel.json", text(entryDocument("Steel", AppSettingType::Bed, userBed))}}));
        AppSettings loaded;
        SettingsLoader& reading = install(loaded);
        reading.loadSettings(version, folder());
        const bool upgraded = stored == "1.1.4.0";
        EXPECT_EQ(reading.templatesOutdated(), upgraded);
        // The loop variable "stored" hides the fixture's method of the same name, hence
        // this->stored() here and below.
        const Names templateFiles = [&] {
            Names files;
            // rfind with position 0 can match at the very start only, which makes it a test for
            // the prefix.
            for (const auto& [name, content] : this->stored())
                if (name.rfind("templates/beds/", 0) == 0)
                    files.push_back(name);
            return files;
        }();
        if (upgraded)
            EXPECT_EQ(templateFiles, Names{"templates/beds/Kestrel/Kestrel Rill Bed.json"});
        else
            EXPECT_EQ(templateFiles, (Names{"templates/beds/Kestrel/Kestrel Rill Bed.json", "templates/beds/Old Bed.json"}));
        EXPECT_TRUE(loaded.beds.hasSetting("Steel"));
        EXPECT_EQ(this->stored().count("beds/Steel.json"), 1u);
    }
}

// Follows an inherited bed through a load and a save. The file of "b" gives just a width of 300;
// the depth of 200 and the product name come from "a". The save must take those inherited values
// out again and arrive at the text it started from.
TEST_F(SettingsArchiveLoad, ChildrenLoadBeforeTheirBasesAndSaveOnlyTheirOwnValues)
{
    Bed base = component<Bed>("Acme", "Base");
    base.size = {200.0f, 200.0f};
    Bed child = base;
    child.size = {300.0f, 200.0f};
    // The child as the program writes it: only what differs from its completed base (its own
    // instance id among them); its base path written in other letter case.
    const std::string childText = R"({
  "actPath": "b.json",
  "basePath": "A.json",
  "name": "b",
  "setting": {
    "instanceId": "b",
    "size": {
      "x": 300.0
    }
  }
})";
    const Json written = Json::parse(childText);
    store(firstStartWith({{"beds/a.json", text(entryDocument("a", AppSettingType::Bed, base))},
                          {"beds/b.json", text(written)},
                          {"beds/c.json", text(entryDocument("c", AppSettingType::Bed, component<Bed>("Acme", "C")))}}));
    Names added;
    // Records the order in which the beds are announced, which the finished container could not
    // show.
    settings.settingsAdded.connect([&](AppSettingType type, const DynamicArray<std::string>& names) {
        if (type == AppSettingType::Bed)
            added.insert(added.end(), names.begin(), names.end());
    });
    load();
    // The handler holds a reference to the local "added", while the settings belong to the fixture
    // and outlive this function. It must not be called after the function has returned.
    settings.settingsAdded.clear();
    // The beds that firstStartWith supplies are announced too; only the three of this test matter
    // for the order.
    std::erase_if(added, [](const std::string& name) { return name != "a" && name != "b" && name != "c"; });
    // Not the order of the names: "b", which has a base, comes before "a", which is that base.
    EXPECT_EQ(added, (Names{"b", "a", "c"}));
    // The child is its base with its one change.
    const Bed& loaded = settings.beds.getSettingByName("b");
    // The stored size has no "y", so {300, 200} is reached only if objects are merged member by
    // member. Replacing "size" as a whole would lose the 200 of the base.
    EXPECT_EQ(loaded.size, child.size);
    EXPECT_EQ(loaded.productName(), "Base");
    EXPECT_TRUE(settings.beds.getSettingSetEntryByName("b").visible);

    ASSERT_TRUE(loader().saveSettings(version, folder(), false));
    // An exact text comparison: it also fixes the order of the keys, the indentation, the
    // unchanged letter case of "A.json" and the absence of "y" and of the product name.
    EXPECT_EQ(stored().at("beds/b.json"), childText);
}

// Bed "bNNNNN" inherits from the one numbered one lower; "b00000" from nothing.
Json chainedBed(int index)
{
    const auto name = [](int i) { return fmt::format("b{:05}", i); };
    Json document = entryDocument(name(index), AppSettingType::Bed, component<Bed>("Acme", name(index)),
                                  index == 0 ? std::string() : name(index - 1) + ".json");
    return document;
}

// The same chain as bare documents: a name, a base and, at the root, a version.
Json tinyBed(int index)
{
    Json document = {{"name", fmt::format("b{:05}", index)}};
    if (index == 0)
        document["mlSettingsVersion"] = "1.1.4.0";
    else
        document["basePath"] = fmt::format("b{:05}.json", index - 1);
    return document;
}

// Checks the limit from both sides. The bed at index n has n bases below it, so index MaxBaseDepth
// is the last to load and MaxBaseDepth + 1 the first to be refused. The second half asks the two
// functions that walk a chain directly, with a chain so long that one call per base would exhaust
// the stack.
TEST_F(SettingsArchiveLoad, BaseChainsAreBoundedAndNeverRecurse)
{
    const int limit = static_cast<int>(SettingsLoader::MaxBaseDepth);
    // A pack whose chain goes a little past the limit: the documents within it come in, the others
    // are refused with an error naming them.
    std::map<std::string, std::string> entries;
    for (int i = 0; i <= limit + 5; ++i)
        entries[fmt::format("beds/b{:05}.json", i)] = text(chainedBed(i));
    const std::string pack = mTemporary.file("chain.mls");
    writeZip(pack, entries, SettingsLoader::ZipPassword);
    load();
    // Opened after load(), so the counts below cover the messages of the import alone.
    LogCapture log;
    loader().importSettingsPack(pack, version, SettingImportOptions::Rename, SettingsLoader::ZipPassword);
    EXPECT_TRUE(settings.beds.hasSetting(fmt::format("b{:05}", limit)));
    EXPECT_FALSE(settings.beds.hasSetting(fmt::format("b{:05}", limit + 1)));
    // Exactly one message for the first bed past the limit. The next check accepts more than one,
    // because every bed from limit + 1 to limit + 5 has too deep a chain.
    EXPECT_EQ(log.count(fmt::format("Cannot augment with inheritance: /beds/b{:05}.json", limit + 1)), 1);
    EXPECT_GE(log.count(fmt::format("Base path chain deeper than {} documents", limit)), 1);
    EXPECT_TRUE(loader().saveSettings(version, folder(), false));

    // A chain far deeper than any stack would hold, read through the loader's archive handle.
    const std::string deepPack = mTemporary.file("deep.mls");
    const int deepest = 40000;
    {
        // The inner block frees these 40001 documents before the reading starts.
        std::vector<std::pair<std::string, std::string>> deep;
        deep.reserve(deepest + 1);
        for (int i = 0; i <= deepest; ++i)
            deep.emplace_back(fmt::format("beds/b{:05}.json", i), tinyBed(i).dump());
        writeZip(deepPack, deep, "");
    }
    TarnZipFile& zip = loader().zipFile();
    // The handle must be open on the same file that is named in the calls below.
    zip.mPath = deepPack;
    ASSERT_TRUE(zip.openRead());
    Json document = tinyBed(deepest);
    EXPECT_FALSE(loader().augmentWithInheritance(document, deepPack, "/beds/", AppSettingType::Bed, version));
    // Takes a newly made document, since the one above was handed over to be changed. Too deep a
    // chain is reported here by an empty version, where augmentWithInheritance answers false.
    EXPECT_EQ(loader().readBaseVersion(deepPack, "/beds/", tinyBed(deepest)), "");
    // The bound leaves real chains alone.
    Json shallow = tinyBed(limit);
    EXPECT_TRUE(loader().augmentWithInheritance(shallow, deepPack, "/beds/", AppSettingType::Bed, version));
    // The merged document keeps the name of the deepest bed, while the version, which that bed
    // lacks, comes up from the root.
    EXPECT_EQ(shallow["name"], fmt::format("b{:05}", limit));
    EXPECT_EQ(shallow["mlSettingsVersion"], "1.1.4.0");
    EXPECT_EQ(loader().readBaseVersion(deepPack, "/beds/", tinyBed(limit)), "1.1.4.0");
    zip.close();
}

// Nine documents, each unusable for a reason of its own, lie beside one good bed. Each must leave
// the archive, be logged once and turn up unchanged in the rejected folder, without stopping the
// load of the good one.
TEST_F(SettingsArchiveLoad, BadDocumentsMoveToRejectedAndTheRestLoads)
{
    const Bed bed = component<Bed>("Acme", "Good");
    // Valid JSON of the right type, but with neither a version nor any value in "setting".
    Json emptied = entryDocument("Emptied", AppSettingType::Bed, bed);
    emptied.erase("mlSettingsVersion");
    emptied["setting"] = Json::object();
    // The base path climbs out of the folder of the beds, so the document is refused whether or
    // not such a file exists.
    Json unsafe = entryDocument("Unsafe", AppSettingType::Bed, bed, "../../outside.json");
    const Documents bad = {
        {"beds/notjson.json", "{ this is not JSON"},
        {"beds/wrongtype.json", text(entryDocument("Wrong", AppSettingType::Printer, Printer(1)))},
        {"beds/array.json", "[1, 2]"},
        {"beds/orphan.json", text(entryDocument("Orphan", AppSettingType::Bed, bed, "missing.json"))},
        {"beds/cycle1.json", text(entryDocument("Cycle1", AppSettingType::Bed, bed, "cycle2.json"))},
        {"beds/cycle2.json", text(entryDocument("Cycle2", AppSettingType::Bed, bed, "cycle1.json"))},
        {"beds/self.json", text(entryDocument("Self", AppSettingType::Bed, bed, "self.json"))},
        {"beds/emptied.json", text(emptied)},
        {"beds/unsafe.json", text(unsafe)},
    };
    // A copy, so that "bad" stays the exact set expected in the rejected folder at the end.
    Documents documents = bad;
    documents["beds/good.json"] = text(entryDocument("Good", AppSettingType::Bed, bed));
    store(firstStartWith(documents));
    LogCapture log;
    load();
    EXPECT_TRUE(settings.beds.hasSetting("Good"));
    const Documents after = stored();
    for (const auto& [name, content] : bad) {
        SCOPED_TRACE(name);
        EXPECT_EQ(after.count(name), 0u);
        EXPECT_EQ(log.count("Rejected setting document /" + name), 1);
    }
    EXPECT_EQ(after.count("beds/good.json"), 1u);
    // Each lies unchanged below rejected/<date-time>/.
    Documents rejected;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder() + "/rejected")) {
        // The recursive walk also yields the folders themselves, which have no bytes to compare.
        if (!item.is_regular_file())
            continue;
        const std::string path = item.path().string();
        // Cuts off everything up to the dated folder: ".../rejected/<date-time>/beds/array.json"
        // becomes "beds/array.json". For a path without "/beds/", find gives npos, npos + 1 wraps
        // to 0, and the whole path becomes a key that makes the comparison fail.
        const std::string relative = path.substr(path.find("/beds/") + 1);
        rejected[relative] = fileBytes(path);
    }
    // Comparing whole maps also catches a document that should not have been rejected, such as the
    // good bed.
    EXPECT_EQ(rejected, bad);
}

// Both the default strategy and the application settings are unusable, yet the start succeeds:
// "Default" is written anew and the unreadable text is found once in the rejected folder.
TEST_F(SettingsArchiveLoad, UnreadableFactoryDocumentsAreRestoredAndTheUsersCopyKept)
{
    store(firstStartWith({{"slicer/Default.json", "not JSON"}, {"TarnSettings.json", ""}}));
    load();
    EXPECT_TRUE(settings.slicerSettings.hasSetting("Default"));
    EXPECT_EQ(Json::parse(stored().at("slicer/Default.json"))["name"], "Default");
    int kept = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder() + "/rejected"))
        kept += item.is_regular_file() && fileBytes(item.path().string()) == "not JSON" ? 1 : 0;
    EXPECT_EQ(kept, 1);
}

// A document is replaced only after a copy of it has been put aside. Here the copy is impossible,
// either because the entry cannot be decrypted or because "rejected" is a file. The start then
// goes on without a strategy, but fails without the application settings; in each case the entry
// keeps its content.
TEST_F(SettingsArchiveLoad, AFactoryDocumentThatCannotBeCopiedAsideIsNeverReplaced)
{
    struct Case {
        const char* name;
        const char* entry;
        // Written with another password: the entry cannot be read, so neither copied.
        bool unreadable;
        // "rejected" is a plain file: no copy can be made there.
        bool rejectedBlocked;
        bool startUpFails;
    };
    const Case cases[] = {
        {"unreadable strategy", "slicer/Default.json", true, false, false},
        {"strategy, rejected folder not writable", "slicer/Default.json", false, true, false},
        {"application settings, rejected folder not writable", "TarnSettings.json", false, true, true},
    };
    const Documents first = firstStartWith({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind, above all the plain file named "rejected".
        std::filesystem::remove_all(folder());
        app::AppFileUtils::createFolder(folder());
        {
            TarnZipFile zip(archive());
            ASSERT_TRUE(zip.openWrite(true, 1));
            for (const auto& [name, content] : first) {
                // Set again for each entry, because the entry under test may have changed it to
                // the other password.
                zip.mPassword = SettingsLoader::ZipPassword;
                if (name != c.entry) {
                    ASSERT_TRUE(zip.createEntry(name, content, true));
                    continue;
                }
                if (c.unreadable)
                    zip.mPassword = "another password";
                // The unreadable entry holds its proper content, so the password is its sole
                // defect. In the other cases the password is right and the content is bad.
                ASSERT_TRUE(zip.createEntry(name, c.unreadable ? content : "not JSON", true));
            }
            ASSERT_TRUE(zip.close());
        }
        if (c.rejectedBlocked)
            writeBytes(folder() + "/rejected", "a file, not a folder");
        // Read with the password the entry was written with, both here and in the comparison after
        // the start.
        const std::string before = readZip(archive(), c.unreadable ? "another password" : SettingsLoader::ZipPassword)
                                       .at(c.entry);
        AppSettings loaded;
        LogCapture log;
        if (c.startUpFails) {
            EXPECT_EQ(thrownCText([&] { install(loaded).loadSettings(version, folder()); }),
                      "Cannot load settings. Please reinstall application.");
        } else {
            install(loaded).loadSettings(version, folder());
            // Neither loaded nor replaced by the factory's strategy, while the rest of the
            // settings came in.
            EXPECT_FALSE(loaded.slicerSettings.hasSetting("Default"));
            EXPECT_TRUE(loaded.printers.hasSetting("Rill"));
        }
        EXPECT_EQ(log.count("The setting document " + archive() + "/" + c.entry + " is kept as it is and not loaded"), 1);
        // The user's document is still there, byte for byte.
        EXPECT_EQ(readZip(archive(), c.unreadable ? "another password" : SettingsLoader::ZipPassword).at(c.entry), before);
    }
}

// Names from the archive may be appended to the table of polygon types but never move the ones
// already in it, because a type is known by its place there. A stored order of Second, New, First,
// Later therefore leaves both seeded names where they were and adds New and Later behind them.
TEST_F(SettingsArchiveLoad, StoredPolygonTypeNamesOnlyAddToTheProgramsTable)
{
    struct Case {
        const char* name;
        Json areaTypes;
        Names added;
    };
    const Case cases[] = {
        {"missing", Json(), {}},
        {"empty", Json::array(), {}},
        {"not a list", "Seeded-First", {}},
        {"a name that is no text", Json{"Seeded-Second", 3, "Stored-Unread"}, {}},
        {"reordered, with new names", Json{"Seeded-Second", "Stored-New", "Seeded-First", "Stored-Later"},
         {"Stored-New", "Stored-Later"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json general = Json::object();
        // A null stands for "key not written", which is a different case from an empty list.
        if (!c.areaTypes.is_null())
            general["areaTypes"] = c.areaTypes;
        store(firstStartWith({{"TarnSettings.json", text(Json{{"mlSettingsVersion", version},
                                                              {"appSettings", {{"generalSettings", general}}}})}}));
        // The table as the program's default strategies leave it.
        slicer::PolyId::typeIdx("Seeded-First");
        slicer::PolyId::typeIdx("Seeded-Second");
        // Taken in each pass: the table is reached through static functions and belongs to no
        // AppSettings, so names added by one case can still be there in the next.
        const Names before = names(slicer::PolyId::typeStrings());
        AppSettings loaded;
        install(loaded).loadSettings(version, folder());
        const Names after = names(slicer::PolyId::typeStrings());
        // Has to stop the test on failure, because the next line steps before.size() places into
        // "after" and would run past the end of a shorter list.
        ASSERT_GE(after.size(), before.size());
        EXPECT_EQ(Names(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before.size())), before);
        for (const std::string& name : c.added)
            EXPECT_NE(std::find(after.begin(), after.end(), name), after.end()) << name;
        // This name follows a number in its list, and a list with such an entry must not bring it
        // in.
        EXPECT_EQ(std::find(after.begin(), after.end(), "Stored-Unread"), after.end());
        // The settings hold the table as it is, for the next save.
        EXPECT_EQ(names(loaded.generalSettings.areaTypes()), after);
    }
}

// Starts with a complete archive and puts single files beside it, in folders named like those
// inside the archive. The load must read them, write them into the archive and remove the folders.
TEST_F(SettingsArchiveLoad, LooseDocumentsOfTheOlderLayoutAreTakenOver)
{
    store(firstStartWith({}));
    app::AppFileUtils::createFolder(folder() + "/printers");
    app::AppFileUtils::createFolder(folder() + "/slicer");
    Printer loose = printer("Loose One");
    writeBytes(folder() + "/printers/Loose.json", text(entryDocument("Loose", AppSettingType::Printer, loose)));
    SlicerSettingParams strategy;
    strategy.easyParamsMap["Mine"] = app::EasySettingParams{};
    writeBytes(folder() + "/slicer/Mine.json", text(entryDocument("Mine", AppSettingType::Slicer, strategy)));
    // A base path in other letter case names its file also where the file system tells case apart.
    Json child = entryDocument("Child", AppSettingType::Slicer, SlicerSettingParams{}, "MINE.json");
    // Without this the child would bring a map of its own. With the key gone, "Mine" can reach it
    // only from the base.
    child["setting"].erase("easyParamsMap");
    writeBytes(folder() + "/slicer/Child.json", text(child));
    // Upper-case extensions count, other files are no documents.
    writeBytes(folder() + "/printers/Upper.JSON", text(entryDocument("Upper", AppSettingType::Printer, loose)));
    // The content is a valid printer, so the extension alone keeps it out.
    writeBytes(folder() + "/printers/notes.txt", text(entryDocument("Notes", AppSettingType::Printer, loose)));
    load();
    EXPECT_TRUE(settings.printers.hasSetting("Upper"));
    EXPECT_FALSE(settings.printers.hasSetting("Notes"));
    EXPECT_TRUE(settings.printers.hasSetting("Loose"));
    EXPECT_TRUE(settings.slicerSettings.hasSetting("Mine"));
    // Stops here on failure, because the next check fetches the entry by name.
    ASSERT_TRUE(settings.slicerSettings.hasSetting("Child"));
    EXPECT_NE(settings.slicerSettings.getSettingByName("Child").easyParams("Mine"), nullptr)
        << "the child has the values of its base";
    EXPECT_FALSE(app::AppFileUtils::folderExists(folder() + "/printers"));
    EXPECT_FALSE(app::AppFileUtils::folderExists(folder() + "/slicer"));
    // Taken over into the archive, not only into memory.
    const Documents documents = stored();
    EXPECT_EQ(documents.count("printers/Loose.json"), 1u);
    EXPECT_EQ(documents.count("slicer/Mine.json"), 1u);
}

// Two starts over the same loose files. The first cannot write the archive, so it uses the
// settings in memory and must leave every file alone. The second writes it and may then remove
// them. Removing them earlier would lose the only lasting copy.
TEST_F(SettingsArchiveLoad, LooseFilesStayUntilTheArchiveHoldingThemIsWritten)
{
    store(firstStartWith({}));
    for (const char* sub : {"/printers", "/slicer", "/beds", "/templates/beds"})
        app::AppFileUtils::createFolder(folder() + sub);
    Json hidden = entryDocument("Hidden", AppSettingType::Bed, component<Bed>("Acme", "Hidden"));
    hidden["visible"] = false;
    SlicerSettingParams strategy;
    strategy.easyParamsMap["Mine"] = app::EasySettingParams{};
    const Documents loose = {
        {"TarnSettings.json",
         text(Json{{"mlSettingsVersion", version}, {"appSettings", {{"generalSettings", {{"maxAsynchronousProcesses", 3}}}}}})},
        {"printers/Loose.json", text(entryDocument("Loose", AppSettingType::Printer, printer("Loose One")))},
        {"slicer/Mine.json", text(entryDocument("Mine", AppSettingType::Slicer, strategy))},
        {"beds/Hidden.json", text(hidden)},
        // Hidden too, at the place of a document the archive holds already.
        {"beds/Kestrel Rill Bed.json", text([&] {
             Json sameName = hidden;
             sameName["name"] = "Kestrel Rill Bed";
             return sameName;
         }())},
        {"templates/beds/Old Bed.json",
         text(entryDocument("Old Bed", AppSettingType::Bed, BedTemplate(component<Bed>("Acme", "Old"))))},
    };
    for (const auto& [name, content] : loose)
        writeBytes(folder() + "/" + name, content);
    // Gives the loose files still on the disk with their bytes, so one comparison shows both a
    // missing and a changed file.
    const auto looseLeft = [&] {
        Documents left;
        for (const auto& [name, content] : loose) {
            if (std::filesystem::exists(folder() + "/" + name))
                left[name] = fileBytes(folder() + "/" + name);
        }
        return left;
    };

    // No archive can be written (a full disk): every loose file stays as it was.
    {
        LogCapture log;
        // Half the size of the present archive, so a new one holding these documents as well
        // cannot be completed.
        FileSizeLimit limit(fileBytes(archive()).size() / 2);
        AppSettings failing;
        install(failing).loadSettings(version, folder());
        // The failed write does not keep the loose printer from being used in this run.
        EXPECT_TRUE(failing.printers.hasSetting("Loose"));
        EXPECT_EQ(log.count("The settings of the older folder layout stay in"), 1);
    }
    EXPECT_EQ(looseLeft(), loose);
    EXPECT_EQ(stored().count("printers/Loose.json"), 0u);

    // The next start takes them over, and only then do they go.
    load();
    EXPECT_TRUE(settings.printers.hasSetting("Loose"));
    EXPECT_TRUE(looseLeft().empty());
    for (const char* sub : {"/printers", "/slicer", "/beds", "/templates"})
        EXPECT_FALSE(app::AppFileUtils::folderExists(folder() + sub)) << sub;
    const Documents documents = stored();
    EXPECT_EQ(documents.count("printers/Loose.json"), 1u);
    EXPECT_EQ(documents.count("slicer/Mine.json"), 1u);
    // An invisible entry is taken over byte for byte, although it is not offered to the user.
    EXPECT_EQ(documents.at("beds/Hidden.json"), loose.at("beds/Hidden.json"));
    EXPECT_EQ(documents.count("templates/beds/Old Bed.json"), 1u);
    EXPECT_EQ(parsed(documents, "TarnSettings.json")["appSettings"]["generalSettings"]["maxAsynchronousProcesses"], 3);
    // Where both places hold a document of the same name, the one in the archive wins; the loose
    // one is looked for in the rejected folder below.
    EXPECT_NE(documents.at("beds/Kestrel Rill Bed.json"), loose.at("beds/Kestrel Rill Bed.json"));
    int keptAside = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder() + "/rejected"))
        keptAside += item.is_regular_file() && fileBytes(item.path().string()) == loose.at("beds/Kestrel Rill Bed.json")
                         ? 1
                         : 0;
    // Two starts have met this file, so more than one copy is accepted.
    EXPECT_GE(keptAside, 1);
}

// A file is removed only if its name is that of the archive plus a temporary ending and it is old
// enough. The cases vary one condition at a time: a fresh file, a longer ending, another archive's
// name, and the archive itself.
TEST_F(SettingsArchiveLoad, StaleTemporariesOfTheArchiveAreRemovedAtStart)
{
    store(firstStartWith({}));
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    struct Case {
        const char* name;
        bool old;
        bool removed;
    };
    const Case cases[] = {
        {"mlpro.mls.d0m3qk", true, true},   {"mlpro.mls.tmp", true, true},
        {"mlpro.mls.AbC123", false, false}, // may be another running copy's save
        {"mlpro.mls.backup1", true, false}, {"other.mls.d0m3qk", true, false},
        {"mlpro.mls", false, false},
    };
    for (const Case& c : cases) {
        const std::string path = folder() + "/" + c.name;
        // The archive must keep its real content, or the load below would fail.
        if (std::string(c.name) != "mlpro.mls")
            writeBytes(path, "PK");
        if (c.old)
            std::filesystem::last_write_time(path, old);
    }
    // A folder of such a name is no temporary.
    std::filesystem::create_directory(folder() + "/mlpro.mls.folder");
    // Set back in time as well, so its age cannot be what saves it.
    std::filesystem::last_write_time(folder() + "/mlpro.mls.folder", old);
    load();
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(folder() + "/" + c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(folder() + "/mlpro.mls.folder"));
    EXPECT_TRUE(settings.printers.hasSetting("Rill"));
}

// Goes through a failed start and the recovery from it: the load throws, deleteSettings clears the
// place by renaming the folder, and the next load begins from nothing. The broken archive must
// still be found under the new name.
TEST_F(SettingsArchiveLoad, BrokenFoldersMoveAsideAndStartUpFailuresThrowTheirTexts)
{
    store(firstStartWith({}));
    writeBytes(archive(), "this is no zip archive");
    EXPECT_EQ(thrownCText([&] { load(); }), "Cannot load settings. Please reinstall application.");
    EXPECT_TRUE(loader().deleteSettings(folder()));
    EXPECT_FALSE(app::AppFileUtils::folderExists(folder()));
    int movedAside = 0;
    // The renamed folder lies beside the old one, so the search runs in the parent folder.
    for (const auto& item : std::filesystem::directory_iterator(mTemporary.path())) {
        const std::string name = item.path().filename().string();
        if (name.rfind("settings.broken-", 0) == 0) {
            ++movedAside;
            EXPECT_EQ(fileBytes(item.path().string() + "/mlpro.mls"), "this is no zip archive");
        }
    }
    EXPECT_EQ(movedAside, 1);
    // The retry from an empty folder works.
    load();
    EXPECT_TRUE(settings.printers.hasSetting("Rill"));
    // A folder that cannot be made.
    writeBytes(mTemporary.file("plain-file"), "x");
    // A regular file stands where the parent folder should be, so creating the folder fails on any
    // platform and under any user rights.
    EXPECT_EQ(thrownCText([&] { loader().loadSettings(version, mTemporary.file("plain-file") + "/settings"); }),
              "Cannot create folder. Check free space on disk.");
}

TEST_F(SettingsArchiveLoad, DocumentsAreBroughtToTheRunningVersion)
{
    struct Case {
        const char* stored;
        bool changed;
        const char* afterwards;
    };
    // An older document is converted and keeps its version until it is saved; a newer one is read
    // as it is.
    const Case cases[] = {
        {"1.2.0.125", false, "1.2.0.125"}, {"Backup", true, "1.2.0.125"}, {"", true, "1.2.0.125"},
        {"x", true, "1.2.0.125"},          {"1.1.4.0", true, "1.1.4.0"},   {"1.3.0.0", false, "1.3.0.0"},
    };
    for (const Case& c : cases) {
        Json document = entryDocument("B", AppSettingType::Bed, component<Bed>("Acme", "B"), {}, c.stored);
        // The empty string in the table stands for a document without the key.
        if (std::string(c.stored).empty())
            document.erase("mlSettingsVersion");
        EXPECT_EQ(loader().handleVersion(document, version, AppSettingType::Bed), c.changed) << c.stored;
        EXPECT_EQ(document["mlSettingsVersion"], c.afterwards) << c.stored;
    }
    LogCapture log;
    Json document = entryDocument("B", AppSettingType::Bed, component<Bed>("Acme", "B"));
    // Here the target version is the invalid one: the document is left as it is and the refusal is
    // logged.
    EXPECT_FALSE(loader().handleVersion(document, "1", AppSettingType::Bed));
    EXPECT_EQ(log.count("Invalid settings target version: 1"), 1);
}

} // namespace
} // namespace tarn::test
