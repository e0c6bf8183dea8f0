// An archive written by earlier versions, loaded by the running one: its documents are converted,
// what cannot be converted is rejected alone, and the archive as it was is kept before anything is
// written into it.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ArchiveTestSupport.h"
#include "slicer/overrides/SlicerParamsOverride.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// Lines at warning level and above, so that a long load keeps them all in the capture.
class WarningCapture : public LogCapture {
public:
    WarningCapture() { spdlog::default_logger()->set_level(spdlog::level::warn); }
    Names errors() const
    {
        Names found;
        for (const std::string& line : lines())
            if (line.rfind("[error]", 0) == 0)
                found.push_back(line);
        return found;
    }
};

// Every file below rejected/ by its path from the type folder on.
Documents rejectedDocuments(const std::string& folder)
{
    Documents rejected;
    if (!fs::exists(folder + "/rejected"))
        return rejected;
    for (const auto& item : fs::recursive_directory_iterator(folder + "/rejected")) {
        if (!item.is_regular_file())
            continue;
        const std::string path = item.path().string();
        const std::size_t stamp = path.find('/', path.find("/rejected/") + 10);
        rejected[path.substr(stamp + 1)] = fileBytes(path);
    }
    return rejected;
}

// The perimeter override of "Default": its condition names the strategy and the area.
const slicer::SlicerParamsOverride& perimeterOverride(const SlicerSettingParams& strategy)
{
    for (const auto& override : strategy.paramsHandler.overrides()) {
        const auto* composite = dynamic_cast<const slicer::CompositeEventCondition*>(override.condition());
        if (composite == nullptr || composite->container().size() != 2)
            continue;
        const auto* object = dynamic_cast<const slicer::ObjectEventCondition*>(composite->container()[0].get());
        const auto* area = dynamic_cast<const slicer::AreaEventCondition*>(composite->container()[1].get());
        if (object != nullptr && area != nullptr && object->id.id.strategyString() == "Default" &&
            names(area->areaTypes) == Names{"Perimeter"})
            return override;
    }
    throw std::logic_error("no perimeter override");
}

class SettingsUpgrade : public ArchiveFixture {
protected:
    // The archive of a user of version 1.1.4.0 and earlier: the application settings, strategies
    // of the former shape, machine components and documents that no version can read.
    Documents olderArchive()
    {
        Json perimeters = versionFixtureJson("1.0.0.154/strategy-perimeters.json");
        perimeters["name"] = "Perimeters";
        perimeters["actPath"] = "Perimeters.json";
        Json generic = versionFixtureJson("1.0.1.0/filament-generic.json");
        generic["basePath"] = "";
        Json basePla = versionFixtureJson("1.0.1.0/filament-user.json");
        basePla["name"] = "Base PLA";
        basePla["actPath"] = "Base PLA.json";
        basePla["basePath"] = "";
        basePla["visible"] = false;
        basePla["setting"]["diameter"] = 2.85;
        Json userPla = versionFixtureJson("1.0.1.0/filament-user.json");
        userPla["basePath"] = "Base PLA.json";
        userPla["setting"].erase("diameter");
        Json oddVersion = entryDocument("Odd Version", AppSettingType::Bed, component<Bed>("Acme", "Odd"));
        oddVersion["mlSettingsVersion"] = "a.b";
        return {
            {"TarnSettings.json", versionFixture("1.2.0.0/general-keyboard.json")},
            {"slicer/Fine.json", versionFixture("1.2.0.0/strategy-feed-rates.json")},
            {"slicer/Perimeters.json", text(perimeters)},
            {"printers/Workshop.json", versionFixture("1.2.0.0/printer-overrides.json")},
            {"extruders/Hot End.json", versionFixture("1.1.4.0/extruder-empty-variants.json")},
            {"filaments/Generic PLA.json", text(generic)},
            {"filaments/Base PLA.json", text(basePla)},
            {"filaments/My PLA.json", text(userPla)},
            {"beds/Odd Version.json", text(oddVersion)},
        };
    }
    // Documents that fail alone.
    Documents unreadable()
    {
        // A printer whose setting is a text fails in 1.0.1.0, where its heads are looked up.
        Json textSetting = versionFixtureJson("1.0.1.0/printer-two-heads.json");
        textSetting["name"] = "Broken";
        textSetting["actPath"] = "Broken.json";
        textSetting["basePath"] = "";
        textSetting["setting"] = "not a printer";
        // An override condition that is a text where the perimeter override is looked for (1.0.0.154).
        Json condition = versionFixtureJson("1.0.0.154/strategy-perimeters.json");
        condition["name"] = "Odd Condition";
        condition["actPath"] = "Odd Condition.json";
        condition["setting"]["Overrides"][1]["Condition"]["CompositeEventCondition"] = "broken";
        // Nozzle variants set on a list that holds a number (1.1.4.0).
        Json variants = versionFixtureJson("1.1.4.0/extruder-empty-variants.json");
        variants["name"] = "Listed";
        variants["actPath"] = "Listed.json";
        variants["setting"] = Json::array({Json{{"variants", Json::array()}}, 5});
        return {
            {"printers/Broken.json", text(textSetting)},
            {"slicer/Odd Condition.json", text(condition)},
            {"extruders/Listed.json", text(variants)},
        };
    }
};

TEST_F(SettingsUpgrade, AnOlderArchiveIsConvertedAndWhatCannotBeConvertedIsRejectedAlone)
{
    Documents documents = olderArchive();
    const Documents bad = unreadable();
    for (const auto& [name, content] : bad)
        documents[name] = content;
    store(firstStartWith(documents));
    {
        WarningCapture log;
        EXPECT_NO_THROW(load());
        EXPECT_EQ(log.count("Invalid settings file version: a.b. Setting to current."), 1);
        // Errors name the documents that could not be converted or were retired, nothing else.
        for (const std::string& line : log.errors()) {
            const bool named = line.find("Listed") != std::string::npos ||
                               line.find("Broken") != std::string::npos ||
                               line.find("Odd Condition") != std::string::npos ||
                               line.find("Generic PLA") != std::string::npos || line.find("a.b") != std::string::npos;
            EXPECT_TRUE(named) << line;
        }
        for (const char* name : {"\"Listed\" of version 1.1.3.0, step 1.1.4.0", "\"Broken\" of version 1.0.0.154, step 1.0.1.0",
                                 "\"Odd Condition\" of version 1.0.0.141, step 1.0.0.154"})
            EXPECT_EQ(log.count(std::string("Cannot convert json to another version. Missing version field in object. "
                                            "Setting ") + name),
                      1)
                << name;
    }
    // The documents that failed lie unchanged in rejected/, and so does the retired filament.
    Documents expectedRejected = bad;
    expectedRejected["filaments/Generic PLA.json"] = documents.at("filaments/Generic PLA.json");
    EXPECT_EQ(rejectedDocuments(folder()), expectedRejected);

    EXPECT_TRUE(loader().templatesOutdated());
    EXPECT_TRUE(settings.beds.hasSetting("Odd Version"));
    EXPECT_FALSE(settings.filaments.hasSetting("Generic PLA"));
    for (const char* name : {"Broken", "Odd Condition", "Listed"})
        EXPECT_FALSE(settings.printers.hasSetting(name) || settings.slicerSettings.hasSetting(name) ||
                     settings.extruders.hasSetting(name))
            << name;

    // The strategies of the former shape hold speeds, their overrides and the easy and smart parts.
    const SlicerSettingParams& fine = settings.slicerSettings.getSettingByName("Fine");
    EXPECT_FLOAT_EQ(fine.paramsHandler.baseParameters().segmentParams.speed, 50.0f);
    EXPECT_FLOAT_EQ(fine.paramsHandler.baseParameters().layerParams.minimumSpeed, 15.0f);
    EXPECT_EQ(names(fine.easyStrategies()), Names{"Easy"});
    EXPECT_EQ(names(fine.smartStrategies()), Names{"Smart"});
    ASSERT_EQ(fine.paramsHandler.overrides().size(), 2u);
    const SlicerSettingParams& perimeters = settings.slicerSettings.getSettingByName("Perimeters");
    // Its five and, from the objects' conversion to 1.1.4, the drawing groups of "Default".
    ASSERT_EQ(perimeters.paramsHandler.overrides().size(), 5u + 1u);
    EXPECT_EQ(perimeterOverride(perimeters).bindings().size(), 1u + 22u);
    // A user filament keeps what it inherited from its base, and inherits no more.
    EXPECT_FLOAT_EQ(settings.filaments.getSettingByName("My PLA").diameter, 2.85f);
    EXPECT_EQ(settings.filaments.getSettingSetEntryByName("My PLA").basePath, "");
    const auto& workshop = settings.printers.getSettingByName("Workshop");
    ASSERT_EQ(workshop.overrides().size(), 1u);
    EXPECT_EQ(workshop.overrides().front().bindings().items.front().target()->path(), "segmentParams.speed");
    Names actions;
    for (const auto& action : settings.keyboardSettings.settings)
        actions.push_back(enumName(action.type));
    EXPECT_EQ(actions, (Names{"SelectDesignPage", "SelectPreparePage", "Undo"}));

    // Saved as the application does once started, and read back: every document reads cleanly.
    ASSERT_TRUE(loader().saveSettings(version, folder(), false));
    const Documents saved = stored();
    EXPECT_EQ(Json::parse(saved.at("slicer/Fine.json"))["mlSettingsVersion"], version);
    EXPECT_FALSE(Json::parse(saved.at("slicer/Fine.json"))["setting"].contains("BaseParameters"));
    AppSettings again;
    WarningCapture log;
    install(again).loadSettings(version, folder());
    EXPECT_EQ(log.errors(), Names{});
    EXPECT_EQ(log.size(), 0u) << "warnings: " << (log.size() ? log.lines().front() : std::string());
    EXPECT_EQ(perimeterOverride(again.slicerSettings.getSettingByName("Perimeters")).bindings().size(), 23u);
}

TEST_F(SettingsUpgrade, TheArchiveOfTheOlderVersionIsCopiedBeforeItIsWrittenAndNeverOverwritten)
{
    store(firstStartWith(olderArchive()));
    const std::string older = fileBytes(archive());
    const std::string copy = folder() + "/pre-upgrade/mlpro-1.1.4.0.mls";
    load();
    EXPECT_EQ(fileBytes(copy), older);
    EXPECT_NE(fileBytes(archive()), older) << "the load saved the converted settings";
    ASSERT_TRUE(loader().saveSettings(version, folder(), false));
    EXPECT_EQ(fileBytes(copy), older);
    const auto written = fs::last_write_time(copy);

    // The next start finds a current archive and leaves the copy alone; an archive of that older
    // version seen again (a settings folder put back) never replaces the copy either.
    AppSettings next;
    install(next).loadSettings(version, folder());
    store(olderArchive());
    AppSettings another;
    install(another).loadSettings(version, folder());
    EXPECT_EQ(fileBytes(copy), older);
    EXPECT_EQ(fs::last_write_time(copy), written);
}

TEST_F(SettingsUpgrade, WithoutItsCopyTheArchiveOfTheOlderVersionIsNotSaved)
{
    store(firstStartWith(olderArchive()));
    const std::string older = fileBytes(archive());
    // A file where the copies' folder belongs: the copy cannot be written.
    writeBytes(folder() + "/pre-upgrade", "in the way");
    {
        WarningCapture log;
        load();
        EXPECT_EQ(log.count("Cannot keep the copy of the settings archive of version 1.1.4.0 at " + folder() +
                            "/pre-upgrade/mlpro-1.1.4.0.mls"),
                  1);
    }
    const std::string afterLoad = fileBytes(archive());
    {
        WarningCapture log;
        EXPECT_FALSE(loader().saveSettings(version, folder(), false));
        EXPECT_EQ(log.count("its copy of the older version could not be written to " + folder() +
                            "/pre-upgrade/mlpro-1.1.4.0.mls"),
                  1);
        // Nor does removing an entry write the archive meanwhile.
        settings.deleteSetting(AppSettingType::Bed, "Odd Version");
    }
    EXPECT_EQ(fileBytes(archive()), afterLoad);

    // Once the copy can be written it holds the archive as it was before the load.
    fs::remove(folder() + "/pre-upgrade");
    EXPECT_TRUE(loader().saveSettings(version, folder(), false));
    EXPECT_EQ(fileBytes(folder() + "/pre-upgrade/mlpro-1.1.4.0.mls"), older);
}

} // namespace
} // namespace tarn::test
