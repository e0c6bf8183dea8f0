// After an upgrade the factory templates change under the user's beds, extruders, filaments and
// printers: instances that still equal their old template are re-created from the new one without
// a question, changed ones only when the user ticks them, and the question is asked once.

#include <filesystem>

#include "ArchiveTestSupport.h"
#include "tarnAppCore/settings/SettingsUpgradeQuestion.h"
#include "tarnAppCore/settings/SettingsVersioning.h"
#include "tarnAppCore/settings/versioning/SettingInstanceConverter.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;
using app::SettingInstanceUpgrader;

const std::string olderVersion = "1.1.4.0";
const std::string bedTemplatePath = "templates/beds/Kestrel/Kestrel Rill Bed.json";
const std::string extruderTemplatePath = "templates/extruders/Kestrel/Kestrel Rill Extruder.json";
const std::string filamentTemplatePath = "templates/filaments/Tarn/Tarn_PLA.json";

// The factory components of the test backup (the new templates) and those of the older version.
Bed newBed()
{
    return component<Bed>("Kestrel", "Rill Bed");
}
Bed oldBed()
{
    Bed bed = newBed();
    bed.setDescription("the bed of the older version");
    return bed;
}
Extruder newExtruder()
{
    return component<Extruder>("Kestrel", "Rill Extruder");
}
Extruder oldExtruder()
{
    Extruder extruder = newExtruder();
    extruder.setDescription("the extruder of the older version");
    return extruder;
}
// The filament template did not change between the versions.
Filament sameFilament()
{
    return component<Filament>("Tarn", "PLA");
}

// The user's changes.
Bed myBed()
{
    Bed mine = oldBed();
    mine.size = {250.0f, 240.0f};
    return mine;
}

// Answers as the test says and remembers what it was asked.
class StubQuestion : public app::SettingsUpgradeQuestion {
public:
    Answer ask(const DynamicArray<std::string>& offered) override
    {
        asked.push_back(names(offered));
        Answer answer;
        answer.button = button;
        for (std::size_t i = 0; i < offered.size(); ++i)
            answer.ticked.push_back(i < ticks.size() ? ticks[i] : true);
        return answer;
    }

    int button = RecreateButton;
    std::vector<bool> ticks;
    std::vector<Names> asked;
};

template <typename T>
std::pair<std::string, std::string> instanceDocument(const std::string& folder, const std::string& name,
                                                     AppSettingType type, const T& setting,
                                                     const std::string& settingsVersion = olderVersion)
{
    return {folder + name + ".json", text(entryDocument(name, type, setting, {}, settingsVersion))};
}

// The component JSON of a stored entry, without its instance id.
Json storedComponent(const Documents& documents, const std::string& path)
{
    Json setting = Json::parse(documents.at(path)).at("setting");
    setting.erase("instanceId");
    return setting;
}

template <typename T>
Json componentJson(const T& component)
{
    Json setting = createPropertiesJson(component);
    setting.erase("instanceId");
    return setting;
}

class InstanceUpgrade : public ArchiveFixture {
protected:
    // The user's instances: one untouched since its old template, one changed bed, a changed
    // extruder of a nozzle variant, one equal to its new template, a changed filament whose template
    // stayed the same, and a bed of no template at all.
    Documents instances(const std::string& settingsVersion = olderVersion)
    {
        Extruder fast = oldExtruder();
        fast.setId(fast.id() + "/0.6");
        fast.nozzleDiameter = 0.6f;
        fast.setDescription("my fast extruder");
        Filament pla = sameFilament();
        pla.setDescription("my PLA");
        Documents made;
        made.insert(instanceDocument("beds/", "Unchanged Bed", AppSettingType::Bed, oldBed(), settingsVersion));
        made.insert(instanceDocument("beds/", "My Bed", AppSettingType::Bed, myBed(), settingsVersion));
        made.insert(instanceDocument("beds/", "Current Bed", AppSettingType::Bed, newBed(), settingsVersion));
        made.insert(instanceDocument("beds/", "Odd Bed", AppSettingType::Bed, component<Bed>("Acme", "Odd"),
                                     settingsVersion));
        made.insert(instanceDocument("extruders/", "Fast Extruder", AppSettingType::Extruder, fast, settingsVersion));
        made.insert(instanceDocument("filaments/", "My PLA", AppSettingType::Filament, pla, settingsVersion));
        return made;
    }

    // An archive of the older version: its templates are those of that version.
    Documents olderArchive()
    {
        Documents documents = firstStartWith(instances());
        Json general = Json::parse(documents.at("TarnSettings.json"));
        general["mlSettingsVersion"] = olderVersion;
        documents["TarnSettings.json"] = text(general);
        documents[bedTemplatePath] =
            text(entryDocument("Kestrel Rill Bed", AppSettingType::Bed, BedTemplate(oldBed()), {}, olderVersion));
        documents[extruderTemplatePath] = text(entryDocument("Kestrel Rill Extruder", AppSettingType::Extruder,
                                                             ExtruderTemplate(oldExtruder()), {}, olderVersion));
        documents[filamentTemplatePath] = text(
            entryDocument("Tarn_PLA", AppSettingType::Filament, FilamentTemplate(sameFilament()), {}, olderVersion));
        return documents;
    }

    // The archive as the placeholder upgrader of an earlier build of this version left it: the new
    // templates, every entry stamped with the running version, no marker.
    Documents stampedArchive() { return firstStartWith(instances(version)); }

    void storePreUpgradeCopy(const Documents& documents)
    {
        fs::create_directories(folder() + "/pre-upgrade");
        writeZip(folder() + "/pre-upgrade/mlpro-1.1.4.0.mls", documents, SettingsLoader::ZipPassword);
    }

    // The end of start-up as the application runs it: the question, then the save.
    bool finishStartup(AppSettings& loaded, StubQuestion& question)
    {
        auto& store = *static_cast<SettingsLoader*>(loaded.archive());
        store.setUpgradeQuestion(&question);
        const bool recreated = store.askUserSettingsUpgrade({});
        store.setUpgradeQuestion(nullptr);
        if (store.templatesOutdated() || recreated || store.upgradeMarkerChanged())
            EXPECT_TRUE(store.saveSettings(version, folder(), false));
        return recreated;
    }

    // A later start in the same folder: nothing is asked and nothing re-created.
    void expectNothingAskedAgain()
    {
        AppSettings again;
        install(again).loadSettings(version, folder());
        ASSERT_EQ(again.generalSettings.items().count(SettingsLoader::InstanceUpgradeMarkerKey), 1u);
        EXPECT_EQ(std::get<std::string>(again.generalSettings.items().at(SettingsLoader::InstanceUpgradeMarkerKey)),
                  version);
        StubQuestion question;
        EXPECT_FALSE(finishStartup(again, question));
        EXPECT_TRUE(question.asked.empty());
    }
};

TEST_F(InstanceUpgrade, AnOutdatedArchiveRecreatesUnchangedInstancesAndAsksAboutChangedOnes)
{
    struct Case {
        const char* what;
        int button;
        std::vector<bool> ticks;
        bool bedRecreated;
        bool extruderRecreated;
    };
    const Case cases[] = {
        {"keep my settings", app::SettingsUpgradeQuestion::KeepButton, {true, true}, false, false},
        {"closed without a button", -1, {true, true}, false, false},
        {"all ticked", app::SettingsUpgradeQuestion::RecreateButton, {true, true}, true, true},
        {"the bed unticked", app::SettingsUpgradeQuestion::RecreateButton, {false, true}, false, true},
    };
    const Documents older = olderArchive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder());
        store(older);
        AppSettings loaded;
        LogCapture log;
        install(loaded).loadSettings(version, folder());
        StubQuestion question;
        question.button = c.button;
        question.ticks = c.ticks;
        EXPECT_TRUE(finishStartup(loaded, question)) << "the unchanged bed is re-created in any case";
        // Beds, extruders, filaments and printers, each by entry name; only what can be re-created.
        ASSERT_EQ(question.asked.size(), 1u);
        EXPECT_EQ(question.asked[0], (Names{"My Bed", "Fast Extruder"}));
        EXPECT_EQ(log.count("[info] Bed setting instance re-created from new template: Unchanged Bed"), 1);
        EXPECT_EQ(log.count("[info] Bed setting instance \"Odd Bed\""), 1) << "named, as not offered";
        EXPECT_EQ(log.count("Can't re-create instance"), 0);

        const Documents saved = stored();
        EXPECT_EQ(storedComponent(saved, "beds/Unchanged Bed.json"), componentJson(newBed()));
        EXPECT_EQ(storedComponent(saved, "beds/Current Bed.json"), componentJson(newBed()));
        EXPECT_EQ(storedComponent(saved, "beds/My Bed.json"), componentJson(c.bedRecreated ? newBed() : myBed()));
        const Json fast = storedComponent(saved, "extruders/Fast Extruder.json");
        EXPECT_EQ(fast.at("description"), c.extruderRecreated ? "made for a test" : "my fast extruder");
        // The variant its former id named is that of the re-created one too.
        EXPECT_EQ(fast.at("Id"), newExtruder().id() + "/0.6");
        EXPECT_FLOAT_EQ(fast.at("nozzleDiameter").get<float>(), 0.6f);
        EXPECT_EQ(storedComponent(saved, "filaments/My PLA.json").at("description"), "my PLA")
            << "its template is the same in both versions";
        for (const auto& [path, content] : saved)
            if (path.rfind("templates/", 0) != 0 && path.size() > 5 && path.substr(path.size() - 5) == ".json")
                EXPECT_EQ(Json::parse(content).at("mlSettingsVersion"), version) << path;
        // The archive of the older version is kept as it was.
        EXPECT_EQ(readZip(folder() + "/pre-upgrade/mlpro-1.1.4.0.mls", SettingsLoader::ZipPassword), older);
        expectNothingAskedAgain();
    }
}

TEST_F(InstanceUpgrade, ARecreatedInstanceIsAFreshEntryOfItsName)
{
    store(olderArchive());
    load();
    StubQuestion question;
    finishStartup(settings, question);
    for (const char* name : {"Unchanged Bed", "My Bed"}) {
        SCOPED_TRACE(name);
        const auto& entry = settings.beds.getSettingSetEntryByName(name);
        EXPECT_EQ(entry.name, name);
        EXPECT_EQ(entry.mlSettingsVersion, version);
        EXPECT_TRUE(entry.visible);
        EXPECT_TRUE(entry.editable);
        EXPECT_EQ(entry.basePath, "");
        EXPECT_EQ(entry.setting.id(), newBed().id());
        EXPECT_EQ(entry.setting.description(), "made for a test");
    }
}

// Entries an earlier build of this version stamped without offering anything: without the marker
// they are looked at again, the old templates coming from the newest pre-upgrade copy.
TEST_F(InstanceUpgrade, EntriesStampedWithoutAQuestionAreLookedAtOnce)
{
    struct Case {
        const char* what;
        bool copy;
        Names asked;
        bool unchangedRecreated;
    };
    const Case cases[] = {
        {"with the pre-upgrade copy", true, {"My Bed", "Fast Extruder"}, true},
        // Without the old templates nothing counts as unchanged: nothing is re-created unasked.
        {"without a copy", false, {"My Bed", "Unchanged Bed", "Fast Extruder", "My PLA"}, false},
    };
    const Documents older = olderArchive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder());
        store(stampedArchive());
        if (c.copy) {
            storePreUpgradeCopy(older);
            // An older copy is not the newest.
            writeZip(folder() + "/pre-upgrade/mlpro-1.0.1.0.mls", {{"TarnSettings.json", "{}"}},
                     SettingsLoader::ZipPassword);
        }
        AppSettings loaded;
        LogCapture log;
        install(loaded).loadSettings(version, folder());
        ASSERT_FALSE(static_cast<SettingsLoader*>(loaded.archive())->templatesOutdated());
        StubQuestion question;
        question.button = app::SettingsUpgradeQuestion::KeepButton;
        EXPECT_EQ(finishStartup(loaded, question), c.unchangedRecreated);
        ASSERT_EQ(question.asked.size(), 1u);
        EXPECT_EQ(question.asked[0], c.asked);
        const Json unchanged = storedComponent(stored(), "beds/Unchanged Bed.json");
        EXPECT_EQ(unchanged == componentJson(newBed()), c.unchangedRecreated);
        EXPECT_EQ(storedComponent(stored(), "beds/My Bed.json"), componentJson(myBed()));
        expectNothingAskedAgain();
    }
}

TEST_F(InstanceUpgrade, AnArchiveOfTheRunningVersionWithTheMarkerAsksNothing)
{
    load();
    StubQuestion question;
    EXPECT_FALSE(finishStartup(settings, question));
    EXPECT_TRUE(question.asked.empty());
    expectNothingAskedAgain();
}

// The upgrader on settings in memory: re-creation goes on past an instance that cannot be
// re-created, and the stamp leaves out the entries whose conversion failed.
class InstanceUpgraderInMemory : public ::testing::Test {
protected:
    InstanceUpgraderInMemory()
    {
        settings.bedTemplates.addSetting("Old Template", BedTemplate(oldBed()), SettingImportOptions::Replace);
        upgrader.copyOldTemplates();
        settings.bedTemplates.clear();
        settings.bedTemplates.addSetting("New Template", BedTemplate(newBed()), SettingImportOptions::Replace);
    }
    void addBed(const std::string& name, const Bed& bed)
    {
        settings.beds.addSetting(name, bed, SettingImportOptions::Replace);
        settings.beds.getSettingSetEntryByName(name).mlSettingsVersion = olderVersion;
    }

    AppSettings settings;
    SettingInstanceUpgrader upgrader{&settings};
};

TEST_F(InstanceUpgraderInMemory, AnInstanceThatCannotBeRecreatedDoesNotStopTheOthers)
{
    addBed("A Bed", oldBed());
    addBed("B Bed", oldBed());
    upgrader.collectInstancesToAskIfOverwrite();
    ASSERT_EQ(upgrader.instancesToRecreate().size(), 2u);
    // The first one's template goes before the re-creation.
    DynamicArray<SettingInstanceUpgrader::SettingsInstance> list = upgrader.instancesToRecreate();
    list[0].id = "no-such-template";
    list[0].manufacturer = "Nobody";
    LogCapture log;
    EXPECT_EQ(upgrader.overwriteSettingsFromEmbeddedTemplates(list, DynamicArray<bool>{true, true}), 1);
    EXPECT_EQ(log.count("[error] Can't re-create instance: A Bed (no-such-template)"), 1);
    EXPECT_EQ(settings.beds.getSettingByName("A Bed").description(), oldBed().description());
    EXPECT_EQ(settings.beds.getSettingByName("B Bed").description(), newBed().description());
}

TEST_F(InstanceUpgraderInMemory, AnInstanceWithoutACurrentTemplateIsNotOffered)
{
    Bed orphan = oldBed();
    orphan.setId("retired-bed");
    orphan.setManufacturer("Retired");
    addBed("A Bed", orphan);
    addBed("B Bed", oldBed());
    LogCapture log;
    upgrader.collectInstancesToAskIfOverwrite();
    ASSERT_EQ(upgrader.instancesToRecreate().size(), 1u);
    EXPECT_EQ(upgrader.instancesToRecreate()[0].name, "B Bed");
    EXPECT_TRUE(upgrader.instancesToAsk().empty());
    EXPECT_EQ(log.count("[info] Bed setting instance \"A Bed\" (retired-bed) has no current template"), 1);
    EXPECT_TRUE(upgrader.askUserSettingsUpgrade());
    EXPECT_EQ(settings.beds.getSettingByName("B Bed").description(), newBed().description());
    EXPECT_EQ(log.count("Can't re-create instance"), 0);
}

TEST_F(InstanceUpgraderInMemory, TheStampCoversEveryEntryButThoseWhoseConversionFailed)
{
    addBed("A Bed", oldBed());
    addBed("Failed Bed", oldBed());
    settings.beds.getSettingSetEntryByName("Failed Bed").conversionFailed = true;
    settings.slicerSettings.addSetting("Strategy", SlicerSettingParams{}, SettingImportOptions::Replace);
    settings.slicerSettings.getSettingSetEntryByName("Strategy").mlSettingsVersion = olderVersion;
    settings.filamentTemplates.addSetting("Template", FilamentTemplate(sameFilament()), SettingImportOptions::Replace);
    settings.filamentTemplates.getSettingSetEntryByName("Template").mlSettingsVersion = olderVersion;
    upgrader.upgradeSettingsVersion();
    EXPECT_EQ(settings.beds.getSettingSetEntryByName("A Bed").mlSettingsVersion, version);
    EXPECT_EQ(settings.beds.getSettingSetEntryByName("Failed Bed").mlSettingsVersion, olderVersion);
    EXPECT_EQ(settings.slicerSettings.getSettingSetEntryByName("Strategy").mlSettingsVersion, version);
    EXPECT_EQ(settings.filamentTemplates.getSettingSetEntryByName("Template").mlSettingsVersion, version);
}

// Changes the printer, then fails; mended, it only changes the printer.
class BreakingConverter : public app::SettingInstanceConverter::DataConverter {
public:
    explicit BreakingConverter(bool broken) : mBroken(broken) {}
    using DataConverter::convert;
    std::string targetVersion() const override { return "1.1.5"; }
    bool convert(const app::SetEntryBase& /*entry*/, Printer& printer) const override
    {
        printer.setDescription("converted to 1.1.5");
        if (mBroken)
            throw std::runtime_error("out of order");
        return true;
    }
    bool convert(const app::SetEntryBase& /*entry*/, SlicerSettingParams& /*strategy*/) const override { return false; }

private:
    bool mBroken;
};

// Changes the printer before the breaking one runs.
class EarlierConverter : public app::SettingInstanceConverter::DataConverter {
public:
    using DataConverter::convert;
    std::string targetVersion() const override { return "1.1.4.5"; }
    bool convert(const app::SetEntryBase& /*entry*/, Printer& printer) const override
    {
        printer.xyMaxSpeed = 1.0f;
        return true;
    }
    bool convert(const app::SetEntryBase& /*entry*/, SlicerSettingParams& /*strategy*/) const override { return false; }
};

TEST_F(InstanceUpgrade, AFailedConversionKeepsTheObjectAsReadAndItsVersionUntilItSucceeds)
{
    const Documents documents = firstStartWith({{"printers/Workshop.json", versionFixture("1.2.0.0/printer-overrides.json")}});
    const std::string storedVersion = Json::parse(documents.at("printers/Workshop.json")).at("mlSettingsVersion");
    ASSERT_NE(storedVersion, version);
    // The printer as the load reads it, before any data converter.
    Json asRead;
    {
        store(documents);
        AppSettings reading;
        SettingsLoader& plain = install(reading);
        plain.loadSettings(version, folder());
        asRead = createPropertiesJson(reading.printers.getSettingByName("Workshop"));
    }

    store(documents);
    AppSettings failing;
    SettingsLoader& failingLoader = install(failing);
    failingLoader.instanceConverter().addConverter(std::make_unique<EarlierConverter>());
    failingLoader.instanceConverter().addConverter(std::make_unique<BreakingConverter>(true));
    LogCapture log;
    failingLoader.loadSettings(version, folder());
    const auto& entry = failing.printers.getSettingSetEntryByName("Workshop");
    EXPECT_TRUE(entry.conversionFailed);
    EXPECT_EQ(createPropertiesJson(entry.setting), asRead) << "nothing of the earlier converter stays";
    EXPECT_EQ(log.count("[error] The setting \"Workshop\" could not be brought to version 1.1.5: out of order"), 1);
    StubQuestion question;
    finishStartup(failing, question);
    EXPECT_EQ(failing.printers.getSettingSetEntryByName("Workshop").mlSettingsVersion, storedVersion);
    ASSERT_TRUE(failingLoader.saveSettings(version, folder(), false));
    const Json saved = Json::parse(stored().at("printers/Workshop.json"));
    EXPECT_EQ(saved.at("mlSettingsVersion"), storedVersion) << "converted again at the next load";

    // The next load, with the converter mended, converts it; reading the saved document again
    // gives what reading it once gave.
    Json once;
    for (const char* what : {"first", "second"}) {
        SCOPED_TRACE(what);
        AppSettings mended;
        SettingsLoader& mendedLoader = install(mended);
        mendedLoader.instanceConverter().addConverter(std::make_unique<EarlierConverter>());
        mendedLoader.instanceConverter().addConverter(std::make_unique<BreakingConverter>(false));
        mendedLoader.loadSettings(version, folder());
        const auto& converted = mended.printers.getSettingSetEntryByName("Workshop");
        EXPECT_FALSE(converted.conversionFailed);
        const Json actual = createPropertiesJson(converted.setting);
        if (once.is_null()) {
            Json expected = asRead;
            expected["description"] = "converted to 1.1.5";
            expected["xyMaxSpeed"] = 1.0;
            EXPECT_EQ(actual, expected);
            once = actual;
        } else {
            EXPECT_EQ(actual, once);
        }
        StubQuestion again;
        finishStartup(mended, again);
        ASSERT_TRUE(mendedLoader.saveSettings(version, folder(), false));
        EXPECT_EQ(Json::parse(stored().at("printers/Workshop.json")).at("mlSettingsVersion"), version);
    }
}

} // namespace
} // namespace tarn::test
