#include "SettingsTestSupport.h"

namespace tarn::test {
namespace {

using Beds = SettingSet<Bed>;

// A bed set holding the names; the names in `hidden` are not visible.
Beds bedsNamed(const Names& visible, const Names& hidden = {})
{
    Beds beds(AppSettingType::Bed);
    for (const auto& name : visible)
        beds.addSetting(name, component<Bed>("Tarn", name), SettingImportOptions::Skip);
    for (const auto& name : hidden) {
        beds.addSetting(name, component<Bed>("Tarn", name), SettingImportOptions::Skip);
        beds.getSettingSetEntryByName(name).visible = false;
    }
    return beds;
}

TEST(SettingSet, LookupsByNameAndIndex)
{
    Beds beds = bedsNamed({"b", "A", "C"}, {"a"});
    EXPECT_EQ(names(beds.settingNames()), (Names{"A", "C", "a", "b"}));
    EXPECT_EQ(beds.getNameByIndex(0), "A");
    EXPECT_EQ(beds.getNameByIndex(3), "b");
    EXPECT_EQ(beds.getNameByIndex(-1), "");
    EXPECT_EQ(beds.getNameByIndex(4), "");
    EXPECT_EQ(beds.getIndexByName("a"), 2);
    EXPECT_EQ(beds.getIndexByName("missing"), 4);
    EXPECT_TRUE(beds.hasSetting("a"));
    EXPECT_FALSE(beds.hasSetting("B"));
    EXPECT_EQ(beds.numVisibleEntries(), 3);
    EXPECT_EQ(beds.getSettingByName("C").productName(), "C");

    EXPECT_EQ(thrownCText([&] { beds.getSettingByName("missing"); }), "No such Setting present");
    EXPECT_EQ(thrownCText([&] { std::as_const(beds).getSettingSetEntryByName("B"); }), "No such Setting present");
}

TEST(SettingSet, ListConstructorTakesTheFirstKindAndFirstOfEachName)
{
    SetEntry<Bed> first;
    first.settingType = AppSettingType::Bed;
    first.name = "A";
    first.setting.size.x = 1;
    SetEntry<Bed> again = first;
    again.setting.size.x = 2;
    SetEntry<Bed> other = first;
    other.name = "B";
    other.settingType = AppSettingType::Filament;
    const Beds beds(DynamicArray<SetEntry<Bed>>{first, again, other});
    EXPECT_EQ(beds.settingType(), AppSettingType::Bed);
    EXPECT_EQ(keys(beds), (Names{"A", "B"}));
    EXPECT_EQ(beds.getSettingByName("A").size.x, 1.0f);
    EXPECT_EQ(beds.getActSettingName(), "");

    LogCapture log;
    const Beds empty{DynamicArray<SetEntry<Bed>>()};
    EXPECT_EQ(empty.settingType(), AppSettingType::None);
    EXPECT_EQ(log.count("Assertion failed"), 1);
}

TEST(SettingSet, ActiveEntry)
{
    Beds beds = bedsNamed({"A", "B"});
    LogCapture log;
    EXPECT_FALSE(beds.hasActSetting());
    EXPECT_EQ(thrownWhat([&] { beds.getActSetting(); }), "Active setting not present: ");
    EXPECT_TRUE(beds.setActSetting("B"));
    EXPECT_EQ(&beds.getActSetting(), &beds.getSettingByName("B"));
    EXPECT_FALSE(beds.setActSetting("B"));
    EXPECT_FALSE(beds.setActSetting("Z"));
    EXPECT_TRUE(log.contains("[error] No setting with name present: Z"));
    EXPECT_EQ(beds.getActSettingName(), "B");

    // A dangling active name (as the application settings document may leave it).
    fillPropertiesFromJson(beds, Json{{"actSetting", "Gone"}});
    EXPECT_EQ(beds.getActSettingName(), "Gone");
    EXPECT_FALSE(beds.hasActSetting());
    EXPECT_FALSE(beds.setActSetting("Gone")); // the current name, although no entry has it
    try {
        std::as_const(beds).getActSetting();
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Active setting not present: Gone");
    }
    EXPECT_TRUE(beds.ensureActiveSetting());
    EXPECT_EQ(beds.getActSettingName(), "A");
    EXPECT_TRUE(beds.ensureActiveSetting());

    Beds none(AppSettingType::Bed);
    EXPECT_FALSE(none.ensureActiveSetting());
    EXPECT_EQ(none.getActSettingName(), "");
    Beds hiddenOnly = bedsNamed({}, {"H"});
    EXPECT_FALSE(hiddenOnly.ensureActiveSetting());

    beds.clear();
    EXPECT_EQ(beds.size(), 0u);
    EXPECT_EQ(beds.getActSettingName(), "");
    EXPECT_EQ(beds.settingType(), AppSettingType::Bed);
}

TEST(SettingSet, PreferredVisibleEntry)
{
    struct Case {
        Names visible;
        Names hidden;
        const char* preferred;
        const char* firstVisible;
    };
    for (const Case& c : {Case{{"Alpha", "Tarn Fine"}, {}, "Tarn Fine", "Alpha"},
                          Case{{"Alpha"}, {"Tarn Fine"}, "Alpha", "Alpha"},
                          Case{{"Alpha", "tarn fine"}, {}, "Alpha", "Alpha"},
                          Case{{"My Tarnished", "Tarn B"}, {}, "My Tarnished", "My Tarnished"},
                          Case{{}, {"Tarn"}, "", ""}}) {
        const Beds beds = bedsNamed(c.visible, c.hidden);
        EXPECT_EQ(beds.firstVisibleTarnSettingName(), c.preferred);
        const auto* first = beds.firstVisibleEntry();
        EXPECT_EQ(first == nullptr ? "" : first->name, c.firstVisible);
    }
}

TEST(SettingSet, DeletingAndRenaming)
{
    // Deleting the active entry: the preferred visible one takes over; the output gets its name.
    Beds beds = bedsNamed({"A", "Tarn B", "C"});
    beds.setActSetting("C");
    std::string newActive = "untouched";
    EXPECT_FALSE(beds.deleteSetting("missing", newActive));
    EXPECT_EQ(newActive, "untouched");
    EXPECT_TRUE(beds.deleteSetting("A", newActive));
    EXPECT_EQ(newActive, "untouched");
    EXPECT_EQ(beds.getActSettingName(), "C");
    EXPECT_TRUE(beds.deleteSetting("C", newActive));
    EXPECT_EQ(newActive, "Tarn B");
    EXPECT_EQ(beds.getActSettingName(), "Tarn B");

    // Only hidden entries left: no active entry, and the output is emptied.
    Beds hidden = bedsNamed({"V"}, {"H"});
    hidden.setActSetting("V");
    newActive = "untouched";
    // The name passed may be the key being removed.
    const std::string& key = hidden.container().find("V")->first;
    EXPECT_TRUE(hidden.deleteSetting(key, newActive));
    EXPECT_EQ(newActive, "");
    EXPECT_EQ(hidden.getActSettingName(), "");

    // Renaming the active visible entry keeps it active under the new name, in its old folder.
    Beds renamed = bedsNamed({"A", "Other"});
    renamed.getSettingSetEntryByName("A").actPath = "folder/A.json";
    renamed.setActSetting("A");
    renamed.renameSetting("A", "B");
    EXPECT_EQ(keys(renamed), (Names{"B", "Other"}));
    EXPECT_EQ(renamed.getActSettingName(), "B");
    EXPECT_EQ(renamed.getSettingSetEntryByName("B").actPath, "folder/B.json");
    EXPECT_EQ(renamed.getSettingByName("B").instanceId(), "B");
    EXPECT_EQ(renamed.getSettingByName("B").productName(), "A");

    // A hidden active entry alone: after the rename no visible entry remains, so none is active.
    Beds lonely = bedsNamed({}, {"H"});
    fillPropertiesFromJson(lonely, Json{{"actSetting", "H"}});
    lonely.renameSetting("H", "G");
    EXPECT_EQ(keys(lonely), Names{"G"});
    EXPECT_EQ(lonely.getActSettingName(), "");

    // Renaming an inactive entry leaves the active name alone.
    renamed.renameSetting("Other", "Zed");
    EXPECT_EQ(renamed.getActSettingName(), "B");
}

TEST(SettingSet, SettingsEqualIgnoresOnlyTheInstanceId)
{
    SettingSet<Printer> printers(AppSettingType::Printer);
    Printer a = printer();
    Printer b = printer();
    b.setInstanceId("another entry");
    EXPECT_TRUE(printers.settingsEqual(a, b));
    b.heads[0].extruder.setInstanceId("another extruder");
    EXPECT_FALSE(printers.settingsEqual(a, b));

    SettingSet<SlicerSettingParams> strategies(AppSettingType::Slicer);
    SlicerSettingParams first = strategy();
    SlicerSettingParams second = strategy();
    // The saved base parameters are the slicer's working state, not part of the stored form.
    Parameters changed;
    changed.segmentParams.fan = 0.99f;
    second.paramsHandler.setSavedBaseParameters(changed);
    EXPECT_TRUE(strategies.settingsEqual(first, second));
    second.paramsHandler.baseParameters().segmentParams.fan = 0.5f;
    EXPECT_FALSE(strategies.settingsEqual(first, second));
}

TEST(SettingSet, ImportEntry)
{
    const auto document = [](const std::string& type, const std::string& name) {
        return Json{{"settingType", type}, {"name", name}};
    };
    SettingSet<Filament> filaments(AppSettingType::Filament);
    {
        // A minimal document: defaults for everything else; the add gives the path and instance id.
        LogCapture log;
        ASSERT_EQ(filaments.importEntry(document("Filament", "Red"), SettingImportOptions::Rename), "Red");
        const auto& entry = filaments.getSettingSetEntryByName("Red");
        EXPECT_EQ(entry.basePath, "");
        EXPECT_EQ(entry.actPath, "Red.json");
        EXPECT_EQ(entry.mlSettingsVersion, "1.2.0.125");
        EXPECT_TRUE(entry.visible && entry.editable);
        EXPECT_EQ(entry.setting.colorCode, "White");
        EXPECT_EQ(entry.setting.instanceId(), "Red");
        EXPECT_EQ(log.size(), 0u);
    }
    struct Case {
        const char* label;
        Json document;
        const char* stored;
        Names messages;
    };
    Json numberVisible = document("Filament", "N");
    numberVisible["visible"] = 1;
    Json stringSetting = document("Filament", "S");
    stringSetting["setting"] = "not an object";
    Json integerType = {{"settingType", 5}, {"name", "Five"}};
    Json floatType = {{"settingType", 5.0}, {"name", "FiveFloat"}};
    Json wrongSetting = document("Filament", "W");
    wrongSetting["setting"] = {{"colorCode", 3}};
    const std::vector<Case> cases = {
        {"another kind", document("Printer", "P"), "", {"[warning] Cannot add setting. Incompatible setting type."}},
        {"no kind", Json{{"name", "P"}}, "", {"[warning] Cannot add setting. Incompatible setting type."}},
        {"lower-case kind", document("filament", "L"), "",
         {"[error] There is no value provided for this enum key: ",
          "[error] Assertion failed [false] : Cannot import setting"}},
        {"integer kind", integerType, "Five", {}},
        {"floating-point kind", floatType, "",
         {"[error] Enum from Json deserialization error: ", "[warning] Cannot add setting. Incompatible setting type."}},
        {"number as a flag", numberVisible, "", {"[error] Assertion failed [false] : Cannot import setting"}},
        {"number as a text", wrongSetting, "", {"[error] Assertion failed [false] : Cannot import setting"}},
        {"text as the setting", stringSetting, "S", {}},
        {"no name", Json{{"settingType", "Filament"}}, "", {}},
        {"not an object", Json::array(), "", {"[warning] Cannot add setting. Incompatible setting type."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Names before = keys(filaments);
        LogCapture log;
        const std::string stored = filaments.importEntry(c.document, SettingImportOptions::Rename);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(log.size(), c.messages.size());
        for (const auto& message : c.messages)
            EXPECT_EQ(log.count(message), 1) << message;
        if (stored.empty()) {
            EXPECT_EQ(keys(filaments), before);
        }
    }
    EXPECT_EQ(filaments.getSettingByName("S").colorCode, "White");
    EXPECT_EQ(filaments.getSettingSetEntryByName("Five").settingType, AppSettingType::Filament);

    // The callback completes the entry before it is stored; a failing callback stores nothing.
    const std::string completed = filaments.importEntry(document("Filament", "Cb"), SettingImportOptions::Rename,
                                                        [](SetEntry<Filament>& entry) { entry.setting.colorCode = "Teal"; });
    EXPECT_EQ(filaments.getSettingByName(completed).colorCode, "Teal");
    LogCapture log;
    EXPECT_EQ(filaments.importEntry(document("Filament", "Fails"), SettingImportOptions::Rename,
                                    [](SetEntry<Filament>&) { throw std::runtime_error("no"); }),
              "");
    EXPECT_FALSE(filaments.hasSetting("Fails"));
    // Path access reports malformed paths with plain texts; they are caught as well.
    EXPECT_EQ(filaments.importEntry(document("Filament", "Text"), SettingImportOptions::Rename,
                                    [](SetEntry<Filament>&) { throw std::string("bad path"); }),
              "");
    EXPECT_EQ(filaments.importEntry(document("Filament", "CText"), SettingImportOptions::Rename,
                                    [](SetEntry<Filament>&) { throw "bad path"; }),
              "");
    EXPECT_EQ(log.count("Cannot import setting"), 3);
    // The kind-independent face imports the same way, and importing never changes the active name.
    app::SettingSetBase& base = filaments;
    EXPECT_EQ(base.importEntry(document("Filament", "Red"), SettingImportOptions::Rename), "Red (1)");
    EXPECT_EQ(base.getActSettingName(), "");
}

} // namespace
} // namespace tarn::test
