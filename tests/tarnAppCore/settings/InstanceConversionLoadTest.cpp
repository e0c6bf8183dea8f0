// Objects of older versions converted while the settings load: the strategies of one load share
// the easy and smart values the application settings kept, and a converter that fails leaves its
// entry as it was imported without stopping the load.

#include "ArchiveTestSupport.h"
#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/settings/versioning/SettingInstanceConverter.h"
#include "tarnAppCore/settings/versioning/StoredStrategyValues.h"

namespace tarn::test {
namespace {

using app::SettingInstanceConverter;
using app::StoredStrategyValues;

// The eleven keys with values away from the defaults, and one key of something else.
Json storedStrategyItems()
{
    return Json::array({
        {{"key", "EasyStrategy.LayerThicknessMin"}, {"value", 35.0}},
        {{"key", "EasyStrategy.LayerThicknessMax"}, {"value", 65.5}},
        {{"key", "EasyStrategy.InfillDensityMin"}, {"value", 12.0}},
        {{"key", "EasyStrategy.InfillDensityMax"}, {"value", 40.0}},
        {{"key", "EasyStrategy.WallThickness"}, {"value", 1.2}},
        {{"key", "EasyStrategy.Speed"}, {"value", 90}},
        {{"key", "EasyStrategy.Adhesion"}, {"value", 0}},
        {{"key", "EasyStrategy.Ironing"}, {"value", true}},
        {{"key", "EasyStrategy.Vase"}, {"value", false}},
        {{"key", "SmartStrategy.SpeedQuality"}, {"value", 0.75}},
        {{"key", "SmartStrategy.EconomyStrength"}, {"value", 0.5}},
        {{"key", "Window.Maximized"}, {"value", true}},
    });
}

class InstanceConversionLoad : public ArchiveFixture {
protected:
    // The application settings and two strategies of version 1.1.4.0, plus a printer of that version.
    Documents olderArchive(const Json& items)
    {
        Json general = versionFixtureJson("1.2.0.0/general-keyboard.json");
        if (!items.is_null())
            general["appSettings"]["generalSettings"]["items"] = items;
        Json coarse = versionFixtureJson("1.2.0.0/strategy-feed-rates.json");
        coarse["name"] = "Coarse";
        coarse["actPath"] = "Coarse.json";
        return {
            {"TarnSettings.json", text(general)},
            {"slicer/Fine.json", versionFixture("1.2.0.0/strategy-feed-rates.json")},
            {"slicer/Coarse.json", text(coarse)},
            {"printers/Workshop.json", versionFixture("1.2.0.0/printer-overrides.json")},
        };
    }

    Names itemKeys(const AppSettings& loaded) const
    {
        Names left;
        for (const auto& [key, value] : loaded.generalSettings.items())
            left.push_back(key);
        return left;
    }
};

TEST_F(InstanceConversionLoad, TheStrategiesOfOneLoadShareTheStoredEasyAndSmartValues)
{
    app::EasySettingParams storedEasy;
    storedEasy.layerThickness = {35.0f, 65.5f};
    storedEasy.infillDensity = {12.0f, 40.0f};
    storedEasy.wallThickness = 1.2f;
    storedEasy.speed = 90.0f;
    storedEasy.adhesion = slicer::AdhesionType::None;
    storedEasy.ironing = true;
    const app::SmartSettingParams storedSmart{0.75f, 0.5f, false};
    struct Case {
        const char* what;
        Json items;
        app::EasySettingParams easy;
        app::SmartSettingParams smart;
        Names left;
    };
    const Case cases[] = {
        {"stored values", storedStrategyItems(), storedEasy, storedSmart, {"Window.Maximized"}},
        // The defaults of the table, not those the document step wrote (its adhesion is a brim).
        {"no values", Json(), app::EasySettingParams{}, app::SmartSettingParams{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store(firstStartWith(olderArchive(c.items)));
        AppSettings loaded;
        install(loaded).loadSettings(version, folder());
        for (const char* name : {"Fine", "Coarse"}) {
            SCOPED_TRACE(name);
            const SlicerSettingParams& strategy = loaded.slicerSettings.getSettingByName(name);
            EXPECT_EQ(createPropertiesJson(strategy.easyParamsMap.at("Easy")), createPropertiesJson(c.easy));
            EXPECT_EQ(createPropertiesJson(strategy.smartParamsMap.at("Smart")), createPropertiesJson(c.smart));
            // The computed speeds carry their own names again.
            Names computed;
            for (const auto& override : strategy.paramsHandler.overrides())
                for (const TarnBinding& binding : override.bindings().items)
                    if (dynamic_cast<const app::ComputedSpeedValue*>(binding.source()) != nullptr)
                        computed.push_back(binding.sourcePath());
            EXPECT_EQ(computed, (Names{"computed.maxSpeed", "computed.drawSpeed"}));
        }
        EXPECT_EQ(itemKeys(loaded), c.left);

        // Saved as the application does after the upgrade: the keys do not come back.
        ASSERT_TRUE(static_cast<SettingsLoader*>(loaded.archive())->saveSettings(version, folder(), false));
        const Json saved = Json::parse(stored().at("TarnSettings.json"));
        EXPECT_EQ(saved["appSettings"]["generalSettings"]["items"].size(), c.left.size());
    }
}

TEST_F(InstanceConversionLoad, APackOfOlderStrategiesTakesTheValuesOfTheStore)
{
    load();
    for (const Json& item : storedStrategyItems())
        fromJson(item["value"], settings.generalSettings.items()[item["key"].get<std::string>()]);
    Json older = versionFixtureJson("1.2.0.0/strategy-feed-rates.json");
    older["name"] = "Shared";
    older["actPath"] = "Shared.json";
    const std::string pack = mTemporary.file("older.mls");
    writeZip(pack, {{"slicer/Shared.json", text(older)}}, SettingsLoader::ZipPassword);

    loader().importSettingsPack(pack, version, SettingImportOptions::Rename, SettingsLoader::ZipPassword);
    const SlicerSettingParams& shared = settings.slicerSettings.getSettingByName("Shared");
    EXPECT_FLOAT_EQ(shared.easyParamsMap.at("Easy").speed, 90.0f);
    EXPECT_FLOAT_EQ(shared.smartParamsMap.at("Smart").quality, 0.75f);
    EXPECT_EQ(itemKeys(settings), Names{"Window.Maximized"});
}

// Changes what it is given, then fails.
class FailingConverter : public SettingInstanceConverter::DataConverter {
public:
    using DataConverter::convert;
    std::string targetVersion() const override { return "1.1.5"; }
    bool convert(const app::SetEntryBase& /*entry*/, Printer& printer) const override
    {
        printer.xyMaxSpeed = 1.0f;
        throw std::runtime_error("out of order");
    }
    bool convert(const app::SetEntryBase& /*entry*/, SlicerSettingParams& strategy) const override
    {
        strategy.easyParamsMap.clear();
        throw std::runtime_error("out of order");
    }
};

TEST_F(InstanceConversionLoad, AConverterThatFailsLeavesTheImportedObjectAndTheLoadGoesOn)
{
    const Documents documents = firstStartWith(olderArchive(storedStrategyItems()));
    store(documents);
    load();
    const Json printer = createPropertiesJson(settings.printers.getSettingByName("Workshop"));

    store(documents);
    AppSettings failing;
    SettingsLoader& failingLoader = install(failing);
    failingLoader.instanceConverter().addConverter(std::make_unique<FailingConverter>());
    LogCapture log;
    spdlog::default_logger()->set_level(spdlog::level::warn);
    EXPECT_NO_THROW(failingLoader.loadSettings(version, folder()));
    EXPECT_EQ(createPropertiesJson(failing.printers.getSettingByName("Workshop")), printer);
    // The strategies keep what the document step made of them: the failing step left nothing and
    // the step after it did not run.
    for (const char* name : {"Fine", "Coarse"}) {
        const SlicerSettingParams& strategy = failing.slicerSettings.getSettingByName(name);
        ASSERT_EQ(strategy.easyParamsMap.count("Easy"), 1u) << name;
        EXPECT_EQ(strategy.easyParamsMap.at("Easy").adhesion, slicer::AdhesionType::Brim) << name;
    }
    for (const char* name : {"Workshop", "Fine", "Coarse"})
        EXPECT_EQ(log.count(fmt::format("[error] The setting \"{}\" could not be brought to version 1.1.5: out of order",
                                        name)),
                  1)
            << name;
}

} // namespace
} // namespace tarn::test
