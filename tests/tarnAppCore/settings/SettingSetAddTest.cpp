#include "SettingsTestSupport.h"

namespace tarn::test {
namespace {

using Strategies = SettingSet<SlicerSettingParams>;
using Beds = SettingSet<Bed>;

Bed bedOf(const std::string& productName, float width = 250.0f)
{
    Bed bed = component<Bed>("Tarn", productName);
    bed.size.x = width;
    return bed;
}

TEST(SetEntry, UpdateNameAndPathKeepsTheFolder)
{
    struct Case {
        const char* actPath;
        const char* expected;
    };
    for (const Case& c : {Case{"slicer/Old.json", "slicer/New.json"}, Case{"Old.json", "New.json"},
                          Case{"", "New.json"}, Case{"a/b/", "a/b/New.json"}}) {
        app::SetEntryBase entry;
        entry.name = "Old";
        entry.actPath = c.actPath;
        entry.basePath = "slicer/Base.json";
        entry.updateNameAndPath("New");
        EXPECT_EQ(entry.actPath, c.expected) << c.actPath;
        EXPECT_EQ(entry.name, "New");
        EXPECT_EQ(entry.basePath, "slicer/Base.json");
    }
    // Renaming an entry to its own name (the argument is its own field) keeps it whole.
    app::SetEntryBase entry;
    entry.name = "Same";
    entry.actPath = "beds/Same.json";
    entry.updateNameAndPath(entry.name);
    EXPECT_EQ(entry.name, "Same");
    EXPECT_EQ(entry.actPath, "beds/Same.json");
}

// Each case adds the entries of `held` first (each a bed of its own width), then adds a bed of
// width `width` under `name` with the policy.
TEST(SettingSetAdd, NamesUnderEveryPolicy)
{
    struct Held {
        const char* name;
        float width;
    };
    struct Case {
        const char* label;
        std::vector<Held> held;
        const char* name;
        float width;
        SettingImportOptions policy;
        const char* stored;
        Names afterwards;
    };
    const auto policy = [](unsigned value) { return static_cast<SettingImportOptions>(value); };
    const std::vector<Case> cases = {
        {"free name", {}, "A", 1, SettingImportOptions::Skip, "A", {"A"}},
        {"rename once", {{"A", 1}}, "A", 1, SettingImportOptions::Rename, "A (1)", {"A", "A (1)"}},
        {"rename twice", {{"A", 1}, {"A (1)", 1}}, "A", 1, SettingImportOptions::Rename, "A (2)", {"A", "A (1)", "A (2)"}},
        {"numbered name continues", {{"Fine (7)", 1}}, "Fine (7)", 1, SettingImportOptions::Rename, "Fine (8)",
         {"Fine (7)", "Fine (8)"}},
        {"next numbered name taken", {{"Fine (7)", 1}, {"Fine (8)", 1}}, "Fine (7)", 1, SettingImportOptions::Rename,
         "Fine (9)", {"Fine (7)", "Fine (8)", "Fine (9)"}},
        {"no blank before the number", {{"Fine(7)", 1}}, "Fine(7)", 1, SettingImportOptions::Rename, "Fine(7) (1)",
         {"Fine(7)", "Fine(7) (1)"}},
        {"no number in parentheses", {{"Fine (x)", 1}}, "Fine (x)", 1, SettingImportOptions::Rename, "Fine (x) (1)",
         {"Fine (x)", "Fine (x) (1)"}},
        {"different setting takes a new name", {{"A", 1}}, "A", 2, SettingImportOptions::RenameIfDifferent, "A (1)",
         {"A", "A (1)"}},
        {"equal setting replaced", {{"A", 2}}, "A", 2, SettingImportOptions::RenameIfDifferent, "A", {"A"}},
        {"equal setting along the chain", {{"A", 1}, {"A (1)", 2}, {"A (2)", 3}}, "A", 2,
         SettingImportOptions::RenameIfDifferent, "A (1)", {"A", "A (1)", "A (2)"}},
        {"chain without an equal setting", {{"A", 1}, {"A (1)", 3}}, "A", 2, SettingImportOptions::RenameIfDifferent,
         "A (2)", {"A", "A (1)", "A (2)"}},
        {"replace", {{"A", 1}}, "A", 2, SettingImportOptions::Replace, "A", {"A"}},
        {"skip", {{"A", 1}}, "A", 2, SettingImportOptions::Skip, "", {"A"}},
        {"policy 0 skips", {{"A", 1}}, "A", 2, policy(0), "", {"A"}},
        {"policy 9 skips", {{"A", 1}}, "A", 2, policy(9), "", {"A"}},
        {"empty name", {}, "", 1, SettingImportOptions::Rename, "", {}},
        {"number beyond int", {{"A (99999999999)", 1}}, "A (99999999999)", 2, SettingImportOptions::Rename, "",
         {"A (99999999999)"}},
        {"next number beyond int", {{"A (2147483647)", 1}}, "A (2147483647)", 2, SettingImportOptions::Rename, "",
         {"A (2147483647)"}},
        {"largest int reached by counting", {{"A (2147483646)", 1}}, "A (2147483646)", 2, SettingImportOptions::Rename,
         "A (2147483647)", {"A (2147483646)", "A (2147483647)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Beds beds(AppSettingType::Bed);
        for (const Held& held : c.held)
            ASSERT_EQ(beds.addSetting(held.name, bedOf("Plate", held.width), SettingImportOptions::Skip), held.name);
        LogCapture log;
        EXPECT_EQ(beds.addSetting(c.name, bedOf("Plate", c.width), c.policy), c.stored);
        EXPECT_EQ(keys(beds), c.afterwards);
        const bool beyondInt = std::string(c.label).find("beyond int") != std::string::npos;
        EXPECT_EQ(log.count("does not fit an int"), beyondInt ? 1 : 0);
        if (beyondInt) {
            EXPECT_TRUE(log.contains(c.name));
        }
        if (*c.stored != '\0') {
            EXPECT_EQ(beds.getSettingByName(c.stored).size.x, c.width);
        }
        // Every stored entry's name, file name and instance id follow its key.
        for (const auto& [key, entry] : beds) {
            EXPECT_EQ(entry.name, key);
            EXPECT_EQ(entry.actPath, key + ".json");
            EXPECT_EQ(entry.setting.instanceId(), key);
        }
    }
}

TEST(SettingSetAdd, RenameThreeTimesReturnsEachName)
{
    Strategies strategies(AppSettingType::Slicer);
    Names stored;
    for (int i = 0; i < 3; ++i)
        stored.push_back(strategies.addSetting("A", SlicerSettingParams(), SettingImportOptions::Rename));
    EXPECT_EQ(stored, (Names{"A", "A (1)", "A (2)"}));
    EXPECT_EQ(strategies.getSettingSetEntryByName("A (2)").actPath, "A (2).json");
}

TEST(SettingSetAdd, StoredEntriesTakeTheNewEntryWhole)
{
    Beds beds(AppSettingType::Bed);
    SetEntry<Bed> hidden;
    hidden.settingType = AppSettingType::Bed;
    hidden.visible = false;
    hidden.editable = false;
    hidden.actPath = "beds/old/A.json";
    hidden.basePath = "beds/Base.json";
    hidden.setting = bedOf("Plate", 1);
    beds.addSetting("A", hidden, SettingImportOptions::Skip);

    // Replace brings the new entry's flags and paths, under the name's own file name.
    SetEntry<Bed> visible;
    visible.settingType = AppSettingType::Bed;
    visible.actPath = "beds/new/Other.json";
    visible.mlSettingsVersion = "1.0.0.0";
    visible.setting = bedOf("Plate", 2);
    visible.setting.setInstanceId("stale");
    EXPECT_EQ(beds.addSetting("A", visible, SettingImportOptions::Replace), "A");
    const auto& replaced = beds.getSettingSetEntryByName("A");
    EXPECT_TRUE(replaced.visible);
    EXPECT_TRUE(replaced.editable);
    EXPECT_EQ(replaced.basePath, "");
    EXPECT_EQ(replaced.actPath, "beds/new/A.json");
    EXPECT_EQ(replaced.mlSettingsVersion, "1.0.0.0");
    EXPECT_EQ(replaced.setting.instanceId(), "A");
    EXPECT_EQ(beds.numVisibleEntries(), 1);

    // RenameIfDifferent replacing an equal setting along the chain does the same under that name,
    // the instance id not counting for equality.
    SetEntry<Bed> equal = visible;
    equal.setting.setInstanceId("whatever");
    equal.actPath = "beds/x/B.json";
    equal.visible = false;
    beds.addSetting("A (1)", bedOf("Plate", 3), SettingImportOptions::Skip);
    ASSERT_EQ(beds.addSetting("A", equal, SettingImportOptions::RenameIfDifferent), "A");
    EXPECT_FALSE(beds.getSettingSetEntryByName("A").visible);
    EXPECT_EQ(beds.getSettingSetEntryByName("A").actPath, "beds/x/A.json");
}

TEST(SettingSetAdd, EveryComponentSetKeepsInstanceIdsEqualToNames)
{
    const auto check = [](auto set, const auto& setting, const char* kind) {
        SCOPED_TRACE(kind);
        using Set = decltype(set);
        auto made = setting;
        made.setInstanceId("from elsewhere");
        set.addSetting("X", made, SettingImportOptions::Rename);
        set.addSetting("X", made, SettingImportOptions::Rename);
        set.newSetting("Fresh");
        set.duplicate("X");
        set.renameSetting("X (1)", "Renamed");
        typename Set::Entry entry;
        entry.settingType = set.settingType();
        entry.name = "Imported";
        entry.setting = made;
        set.importEntry(createPropertiesJson(entry), SettingImportOptions::Rename);
        EXPECT_EQ(keys(set), (Names{"Fresh", "Imported", "Renamed", "X", "X (2)"}));
        for (const auto& [key, stored] : set)
            EXPECT_EQ(stored.setting.instanceId(), key);
    };
    check(SettingSet<Printer>(AppSettingType::Printer), printer(), "printers");
    check(SettingSet<Bed>(AppSettingType::Bed), bedOf("Plate"), "beds");
    check(SettingSet<Extruder>(AppSettingType::Extruder), component<Extruder>("Tarn", "Hot End"), "extruders");
    check(SettingSet<Filament>(AppSettingType::Filament), component<Filament>("Acme", "PLA"), "filaments");
    check(SettingSet<PrinterTemplate>(AppSettingType::Printer), PrinterTemplate(printer()), "printer templates");
    check(SettingSet<BedTemplate>(AppSettingType::Bed), BedTemplate(bedOf("Plate")), "bed templates");
    check(SettingSet<ExtruderTemplate>(AppSettingType::Extruder),
          ExtruderTemplate(component<Extruder>("Tarn", "Hot End")), "extruder templates");
    check(SettingSet<FilamentTemplate>(AppSettingType::Filament),
          FilamentTemplate(component<Filament>("Acme", "PLA")), "filament templates");
}

// The numbered suffix of names tens of thousands of characters long is read in one pass: adding
// and duplicating under such names end with a clear result, never in a deep recursion.
TEST(SettingSetAdd, LongNumberedNames)
{
    const std::string digits(60000, '7');
    const std::string zeros(60000, '0');
    struct Case {
        const char* label;
        std::string held;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"number beyond int", "F (" + digits + ")", ""},
        {"leading zeros", "F (" + zeros + "1)", "F (2)"},
        {"no closing parenthesis", "F (" + digits, "F (" + digits + " (1)"},
        {"no blank", "F(" + digits + ")", "F(" + digits + ") (1)"},
        {"only digits", digits + ")", digits + ") (1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const bool duplicating : {false, true}) {
            Beds beds(AppSettingType::Bed);
            ASSERT_EQ(beds.addSetting(c.held, bedOf("Plate", 1), SettingImportOptions::Skip), c.held);
            LogCapture log;
            const std::string stored = duplicating ? beds.duplicate(c.held)
                                                   : beds.addSetting(c.held, bedOf("Plate", 2), SettingImportOptions::Rename);
            EXPECT_EQ(stored, c.stored);
            EXPECT_EQ(beds.size(), c.stored.empty() ? 1u : 2u);
            EXPECT_EQ(log.count("does not fit an int"), c.stored.empty() ? 1 : 0);
        }
    }
}

TEST(SettingSetAdd, DuplicateNewSettingAndAddSettings)
{
    Beds beds(AppSettingType::Bed);
    EXPECT_EQ(beds.duplicate("A"), "");
    beds.addSetting("A", bedOf("Plate", 1), SettingImportOptions::Skip);
    EXPECT_EQ(beds.duplicate("A"), "A (1)");
    beds.addSetting("A (2)", bedOf("Plate", 2), SettingImportOptions::Skip);
    EXPECT_EQ(beds.duplicate("A (1)"), "A (3)");
    EXPECT_EQ(beds.getSettingByName("A (3)").size.x, 1.0f);

    // A duplicate keeps the flags, the base and the version; its file is in the old folder.
    auto& original = beds.getSettingSetEntryByName("A (2)");
    original.visible = false;
    original.editable = false;
    original.basePath = "beds/Base.json";
    original.actPath = "beds/user/A (2).json";
    original.mlSettingsVersion = "1.1.0.0";
    ASSERT_EQ(beds.duplicate("A (2)"), "A (4)");
    const auto& copy = beds.getSettingSetEntryByName("A (4)");
    EXPECT_FALSE(copy.visible);
    EXPECT_FALSE(copy.editable);
    EXPECT_EQ(copy.basePath, "beds/Base.json");
    EXPECT_EQ(copy.actPath, "beds/user/A (4).json");
    EXPECT_EQ(copy.mlSettingsVersion, "1.1.0.0");

    Strategies strategies(AppSettingType::Slicer);
    ASSERT_EQ(strategies.newSetting("X"), "X");
    const auto& fresh = strategies.getSettingSetEntryByName("X");
    EXPECT_EQ(fresh.settingType, AppSettingType::Slicer);
    EXPECT_EQ(fresh.actPath, "X.json");
    EXPECT_EQ(fresh.mlSettingsVersion, "1.2.0.125");
    EXPECT_TRUE(fresh.visible);
    EXPECT_TRUE(fresh.editable);
    EXPECT_EQ(strategies.getActSettingName(), "");
    // A second default strategy equals the first: RenameIfDifferent replaces it.
    EXPECT_EQ(strategies.newSetting("X"), "X");
    EXPECT_EQ(strategies.size(), 1u);

    // Adding a set to itself adds a numbered copy of each entry once.
    Beds other(AppSettingType::Bed);
    other.addSetting("A", bedOf("Plate", 1), SettingImportOptions::Skip);
    other.addSetting("B", bedOf("Plate", 2), SettingImportOptions::Skip);
    other.addSettings(other, SettingImportOptions::Rename);
    EXPECT_EQ(keys(other), (Names{"A", "A (1)", "B", "B (1)"}));
}

} // namespace
} // namespace tarn::test
