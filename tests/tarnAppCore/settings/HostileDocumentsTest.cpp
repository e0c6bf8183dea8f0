// Packs, projects and archives made to hurt: documents that inflate to gigabytes, documents nested
// tens of thousands of levels deep.
#include <filesystem>

#include "ArchiveTestSupport.h"
#include "reflection/JsonLimits.h"
#include "tarnAppCore/files/ZipEncryption.h"

namespace tarn::test {
namespace {

class HostileDocuments : public ArchiveFixture {
protected:
    std::string bedText(const std::string& name) const
    {
        return text(entryDocument(name, AppSettingType::Bed, component<Bed>("Acme", name)));
    }

    // Every file below rejected/, by content.
    std::vector<std::string> rejectedContents() const
    {
        std::vector<std::string> contents;
        if (!std::filesystem::exists(folder() + "/rejected"))
            return contents;
        for (const auto& item : std::filesystem::recursive_directory_iterator(folder() + "/rejected")) {
            if (item.is_regular_file())
                contents.push_back(fileBytes(item.path().string()));
        }
        return contents;
    }
};

// A bed document whose "setting" holds an array nested levels deep.
std::string deepBed(std::size_t levels)
{
    return R"({"settingType": "Bed", "name": "Deep", "actPath": "Deep.json", "setting": {"size": )" +
           std::string(levels, '[') + std::string(levels, ']') + "}}";
}

// One document past the size limit refuses the whole pack or project, whatever size its header
// declares: nothing of it is taken, nothing is saved, and the refusal names the entry.
TEST_F(HostileDocuments, APackWithADocumentPastTheSizeLimitIsRefusedWhole)
{
    store(firstStartWith({}));
    load();
    EXPECT_EQ(loader().zipFile().entrySizeLimit(), SettingsLoader::DocumentSizeLimit);
    const Documents before = stored();
    // Far below the real limit, so that the test stays small.
    loader().zipFile().setEntrySizeLimit(64 * 1024);
    const std::string padding(200 * 1024, ' ');

    struct Case {
        const char* label;
        const char* file;
        const std::string& password;
        SettingsLoader::PackContent content;
        std::optional<std::uint32_t> declared;
    };
    const auto all = SettingsLoader::PackContent::All;
    const auto strategies = SettingsLoader::PackContent::StrategiesOnly;
    for (const Case& c : {Case{"pack", "pack.mls", SettingsLoader::ZipPassword, all, std::nullopt},
                          Case{"pack with a lying header", "lying.mls", SettingsLoader::ZipPassword, all, 300u},
                          Case{"project", "model.mlp", app::ZipEncryption::ZipPassword, strategies, 300u}}) {
        SCOPED_TRACE(c.label);
        const std::string path = mTemporary.file(c.file);
        const std::string bomb = c.content == all ? "filaments/bomb.json" : "slicer/bomb.json";
        writeZip(path,
                 Documents{{"beds/Good.json", bedText("Good")},
                           {"slicer/Mine.json", text(entryDocument("Mine", AppSettingType::Slicer, SlicerSettingParams()))},
                           {bomb, bedText("Bomb") + padding}},
                 c.password);
        if (c.declared)
            declareInflatedSize(path, bomb, *c.declared);
        LogCapture log;
        EXPECT_TRUE(loader().importSettingsPack(path, version, SettingImportOptions::Rename, c.password, c.content).empty());
        EXPECT_FALSE(settings.beds.hasSetting("Good"));
        EXPECT_FALSE(settings.slicerSettings.hasSetting("Mine"));
        EXPECT_EQ(loader().packRefusal(),
                  "The settings file " + path + " was not imported: its entry " + bomb + " inflates to more than 65536 bytes");
        EXPECT_TRUE(log.contains(loader().packRefusal()));
        EXPECT_EQ(loader().zipFile().state(), TarnZipFile::State::None);
        EXPECT_EQ(stored(), before);
    }

    // A project's other entries (its meshes) are no documents of the import and are not inflated.
    const std::string project = mTemporary.file("meshes.mlp");
    writeZip(project,
             Documents{{"slicer/Mine.json", text(entryDocument("Mine", AppSettingType::Slicer, SlicerSettingParams()))},
                       {"Object 1.3mf", padding}},
             app::ZipEncryption::ZipPassword);
    loader().importSettingsPack(project, version, SettingImportOptions::Rename, app::ZipEncryption::ZipPassword,
                                strategies);
    EXPECT_TRUE(settings.slicerSettings.hasSetting("Mine"));
    EXPECT_EQ(loader().packRefusal(), "");
}

// Nesting that would overflow the stack of a recursive copy or dump is refused before the document
// is parsed: the document is refused as a malformed one is, and the rest loads.
TEST_F(HostileDocuments, DeeplyNestedDocumentsAreRefusedAndTheRestLoads)
{
    store(firstStartWith({}));
    load();
    const std::string deep = deepBed(80000);
    const std::string pack = mTemporary.file("deep.mls");
    writeZip(pack, Documents{{"beds/deep.json", deep}, {"beds/good.json", bedText("Good")}}, SettingsLoader::ZipPassword);
    // A few hundred bytes on disk.
    EXPECT_LT(fileBytes(pack).size(), 2000u);
    {
        LogCapture log;
        const auto result =
            loader().importSettingsPack(pack, version, SettingImportOptions::Rename, SettingsLoader::ZipPassword);
        EXPECT_EQ(result.count("/beds/Good"), 1u);
        EXPECT_FALSE(settings.beds.hasSetting("Deep"));
        EXPECT_TRUE(log.contains("Cannot load setting: /beds/deep.json ("));
        EXPECT_TRUE(log.contains("the document nests deeper than 256 levels"));
    }

    // In the archive, at start-up: the application settings file and an entry. The factory
    // document takes the place of the first, the user's copy of each is kept aside.
    AppSettings next;
    install(next);
    Documents documents = stored();
    documents["TarnSettings.json"] = "{\"appSettings\": " + std::string(80000, '[') + std::string(80000, ']') + "}";
    documents["beds/deep.json"] = deep;
    store(documents);
    static_cast<SettingsLoader*>(next.archive())->loadSettings(version, folder());
    EXPECT_TRUE(next.beds.hasSetting("Good"));
    EXPECT_FALSE(next.beds.hasSetting("Deep"));
    const Documents after = stored();
    EXPECT_EQ(after.count("beds/deep.json"), 0u);
    EXPECT_LE(jsonNestingDepth(after.at("TarnSettings.json")), 10u);
    const auto rejected = rejectedContents();
    EXPECT_EQ(std::count(rejected.begin(), rejected.end(), deep), 1);
    EXPECT_EQ(std::count(rejected.begin(), rejected.end(), documents["TarnSettings.json"]), 1);
}

// Within the limit, a value of the wrong kind is named with the beginning of its text only.
TEST_F(HostileDocuments, RejectedValuesOfTheApplicationSettingsAreQuotedShort)
{
    const std::string nested = std::string(200, '[') + std::string(200, ']');
    store(firstStartWith({{"TarnSettings.json", R"({"mlSettingsVersion": "1.2.0.125", "appSettings": {
        "generalSettings": {"items": [)" + nested + R"(]}, "keyboardSettings": )" + nested + "}}"}}));
    LogCapture log;
    load();
    EXPECT_TRUE(log.contains("Settings value \"generalSettings.items[0]\" was not read and is left out: an object "
                             "with \"key\" and \"value\" is expected, not [[[["));
    EXPECT_TRUE(log.contains("Settings value \"keyboardSettings\" was not read and keeps its present value: an object "
                             "is expected, not [[[["));
    for (const std::string& line : log.lines())
        EXPECT_LT(line.size(), 400u) << line.substr(0, 200);
}

} // namespace
} // namespace tarn::test
