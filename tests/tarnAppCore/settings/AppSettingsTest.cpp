/*
 * Drives AppSettings through its by-type operations and checks the outcome from three sides: the
 * sets themselves, the emitted signals and the calls that reach the archive. Each test builds its
 * own settings object and usually fills the typed sets directly, which sends no AppSettings
 * signal, before calling the operation under test. SignalLog turns signals into text in the order
 * they were sent, and take() hands them over and empties the log, so every check covers just the
 * calls since the previous take(). Rig adds a recording archive for tests that look at file
 * removal, renaming or export; a plain AppSettings has none, and the operations must cope with
 * that.
 */
#include "SettingsTestSupport.h"

#include "tarnAppCore/settings/EnumInternalData.h"

namespace tarn::test {
namespace {

// Application settings with a recording archive.
struct Rig {
    // Ownership of the archive passes to the settings, so the reference has to be fetched back
    // from them. The cast is unchecked and holds because this constructor has just installed that
    // very type.
    Rig() : settings(std::make_unique<RecordingArchive>()), archive(static_cast<RecordingArchive&>(*settings.archive())) {}

    // Must stay declared before the reference: members are initialised in declaration order, and
    // the reference is read out of the finished settings.
    AppSettings settings;
    RecordingArchive& archive;
};

// Goes straight to the set, so no signal is sent. With Skip, a second call for a name in use adds
// nothing but still changes the visible flag of the existing entry.
void addBed(AppSettings& settings, const std::string& name, bool visible = true)
{
    settings.beds.addSetting(name, component<Bed>("Tarn", name), SettingImportOptions::Skip);
    settings.beds.getSettingSetEntryByName(name).visible = visible;
}

TEST(AppSettings, Construction)
{
    AppSettings settings;
    // A default-constructed object has no archive; later tests rely on this to cover operations
    // that change the sets alone.
    EXPECT_EQ(settings.archive(), nullptr);
    EXPECT_EQ(settings.slicerSettings.settingType(), AppSettingType::Slicer);
    EXPECT_EQ(settings.printerTemplates.settingType(), AppSettingType::Printer);
    EXPECT_EQ(settings.filamentTemplates.settingType(), AppSettingType::Filament);
    EXPECT_EQ(settings.beds.settingType(), AppSettingType::Bed);
    EXPECT_TRUE(settings.keyboardSettings.settings.empty());
    EXPECT_EQ(settings.generalSettings.maxAsynchronousProcesses(), 10);
    EXPECT_EQ(std::string(AppSettings::ProjectEmbeddedSettingName), "[Project file embedded profile]");
    EXPECT_EQ(std::string(AppSettings::UnlockedProjectEmbeddedSettingName), "Project file embedded profile");
    EXPECT_EQ(std::string(AppSettings::WizardInstanceIDPostfix), "[created with wizard]");
}

TEST(AppSettings, OperationsByType)
{
    AppSettings settings;
    addBed(settings, "b");
    addBed(settings, "A");
    // Templates live in a set of their own, so this one does not count below: size(Bed) is 2, not
    // 3.
    settings.bedTemplates.addSetting("T", BedTemplate(component<Bed>("Tarn", "T")), SettingImportOptions::Skip);
    settings.slicerSettings.newSetting("S");

    struct Case {
        AppSettingType type;
        int size;
        const char* typeName;
    };
    // Keyboard and General count as one although they have no set behind them. None and the number
    // 8, which matches no named type, give size 0 and an empty type name instead of failing.
    for (const Case& c : {Case{AppSettingType::None, 0, ""}, Case{AppSettingType::Slicer, 1, "Slicer"},
                          Case{AppSettingType::Bed, 2, "Bed"}, Case{AppSettingType::Printer, 0, "Printer"},
                          Case{AppSettingType::Keyboard, 1, "Keyboard"}, Case{AppSettingType::General, 1, "General"},
                          Case{static_cast<AppSettingType>(8), 0, ""}}) {
        EXPECT_EQ(settings.size(c.type), c.size) << c.typeName;
        EXPECT_EQ(AppSettings::settingTypeName(c.type), c.typeName);
    }
    // The names come back sorted, not in insertion order: "b" was added before "A".
    EXPECT_EQ(names(settings.settingNames(AppSettingType::Bed, false)), (Names{"A", "b"}));
    EXPECT_EQ(names(settings.settingNames(AppSettingType::Bed, true)), Names{"T"});
    // Strategies have no template set, so asking for their templates gives an empty result and not
    // the normal entries.
    EXPECT_TRUE(settings.settingNames(AppSettingType::Slicer, true).empty());
    EXPECT_TRUE(settings.settingNames(AppSettingType::General, false).empty());
    EXPECT_TRUE(settings.manufacturerSettingsMap(AppSettingType::Slicer, true).empty());
    // The strategy has no manufacturer and is filed under the empty key. Using at() also makes the
    // test fail if that group is absent, where operator[] would create it.
    EXPECT_EQ(names(settings.manufacturerSettingsMap(AppSettingType::Slicer, false).at("")), Names{"S"});
    EXPECT_EQ(names(settings.manufacturerSettingsMap(AppSettingType::Bed, true).at("Tarn")), Names{"T"});
    EXPECT_TRUE(settings.hasSetting(AppSettingType::Bed, "A"));
    EXPECT_FALSE(settings.hasSetting(AppSettingType::Keyboard, "A"));
    // Indices follow the sorted order, so "b" is at 1, and both lookups have to agree on it.
    EXPECT_EQ(settings.getNameByIndex(AppSettingType::Bed, 1), "b");
    EXPECT_EQ(settings.getIndexByName(AppSettingType::Bed, "b"), 1);
    // A type without a set answers 0, which is also the index of a first entry; the result alone
    // does not tell that the name exists.
    EXPECT_EQ(settings.getIndexByName(AppSettingType::General, "b"), 0);
    // Both beds are visible and made by Tarn, so the sort order decides.
    EXPECT_EQ(settings.firstVisibleTarnSettingName(AppSettingType::Bed), "A");

    // Compares addresses: callers get the live set and can change it through the pointer. Types
    // without a matching set give null, which a caller has to check before use.
    EXPECT_EQ(settings.settingSet(AppSettingType::Bed, false), &settings.beds);
    EXPECT_EQ(settings.settingSet(AppSettingType::Bed, true), &settings.bedTemplates);
    EXPECT_EQ(settings.settingSet(AppSettingType::Slicer, true), nullptr);
    EXPECT_EQ(settings.settingSet(AppSettingType::Keyboard, false), nullptr);
    EXPECT_EQ(settings.getSettingEntryByName(AppSettingType::Bed, "T", true),
              &settings.bedTemplates.getSettingSetEntryByName("T"));
    // "T" exists only as a template. Where a set exists but the name does not, the lookup throws;
    // it returns null only when the type has no such set, as the next block shows.
    EXPECT_EQ(thrownCText([&] { settings.getSettingEntryByName(AppSettingType::Bed, "T", false); }),
              "No such Setting present");
    {
        LogCapture log;
        // "S" is a strategy, but the template flag asks for a set that strategies do not have, so
        // the result is null and an error is logged.
        EXPECT_EQ(settings.getSettingEntryByName(AppSettingType::Slicer, "S", true), nullptr);
        EXPECT_EQ(settings.getSettingEntryByName(AppSettingType::General, "S", false), nullptr);
        EXPECT_EQ(log.count("[error] Setting not found: S"), 2);
    }
    {
        LogCapture log;
        // Keyboard is a known type without an active entry, so the answer is empty and nothing is
        // logged. None and 12 are unhandled: they log a failed assertion and still return an empty
        // name, so execution goes on.
        EXPECT_EQ(settings.actSetting(AppSettingType::Keyboard), "");
        EXPECT_EQ(log.size(), 0u);
        EXPECT_EQ(settings.actSetting(AppSettingType::None), "");
        EXPECT_EQ(settings.actSetting(static_cast<AppSettingType>(12)), "");
        EXPECT_EQ(log.count("[error] Assertion failed [false] : Unhandled setting type: 0"), 1);
        EXPECT_EQ(log.count("Unhandled setting type: 12"), 1);
    }

    // The loader imports into a set chosen by type.
    const Json document = {{"settingType", "Bed"}, {"name", "Imported"}};
    EXPECT_EQ(settings.settingSet(AppSettingType::Bed, false)->importEntry(document, SettingImportOptions::Rename),
              "Imported");

    // Changed before clear() to show below that the general settings keep their values while
    // entries and templates are dropped.
    settings.generalSettings.setAskMultiModelImportGroup(false);
    settings.clear();
    for (auto type : {AppSettingType::Slicer, AppSettingType::Bed})
        EXPECT_EQ(settings.size(type), 0);
    EXPECT_TRUE(settings.bedTemplates.container().empty());
    EXPECT_FALSE(settings.generalSettings.askMultiModelImportGroup());
}

TEST(AppSettings, ActiveEntries)
{
    AppSettings settings;
    SignalLog signals(settings);
    addBed(settings, "A");
    addBed(settings, "B");
    // Only a real change is announced, so the repeated call sends nothing. The last argument asks
    // for the signal: switching to "B" with false happens silently.
    settings.setActSetting(AppSettingType::Bed, "A", true);
    settings.setActSetting(AppSettingType::Bed, "A", true);
    settings.setActSetting(AppSettingType::Bed, "B", false);
    {
        LogCapture log;
        // An unknown name is logged and refused; the active bed stays "B", as checked below.
        settings.setActSetting(AppSettingType::Bed, "Missing", true);
        EXPECT_TRUE(log.contains("No setting with name present: Missing"));
    }
    settings.setActSetting(AppSettingType::Keyboard, "A", true);
    // Five calls, one signal: the others were a repeat, a silent change, an unknown name and a
    // type without a set.
    EXPECT_EQ(signals.take(), Names{"active Bed A"});
    EXPECT_EQ(settings.actSetting(AppSettingType::Bed), "B");
    EXPECT_TRUE(settings.hasActSetting(AppSettingType::Bed));
    EXPECT_FALSE(settings.hasActSetting(AppSettingType::General));

    // A dangling name is repaired with a signal; a valid one stays without.
    fillPropertiesFromJson(settings.beds, Json{{"actSetting", "Gone"}});
    // Reading the name from JSON bypasses the check that refused "Missing" above, which is how a
    // dangling name can arise. The repair picks the first entry, "A", and not the earlier "B"; the
    // return value tells whether something was changed.
    EXPECT_TRUE(settings.ensureActiveSetting(AppSettingType::Bed));
    EXPECT_FALSE(settings.ensureActiveSetting(AppSettingType::Bed));
    // An empty extruder set has nothing to activate, and General has no set at all; both return
    // false.
    EXPECT_FALSE(settings.ensureActiveSetting(AppSettingType::Extruder));
    EXPECT_FALSE(settings.ensureActiveSetting(AppSettingType::General));
    EXPECT_EQ(signals.take(), Names{"active Bed A"});
}

TEST(AppSettings, EnsureActiveMakesPrintersAndFilamentsFromTemplates)
{
    AppSettings settings;
    SignalLog signals(settings);
    {
        LogCapture log;
        // With neither entries nor templates there is nothing to build from: the call logs the
        // reason, returns false and sends no signal.
        EXPECT_FALSE(settings.ensureActiveSetting(AppSettingType::Filament));
        EXPECT_FALSE(settings.ensureActiveSetting(AppSettingType::Printer));
        EXPECT_EQ(log.count("there is no filament template"), 1);
        EXPECT_EQ(log.count("there is no printer template"), 1);
        EXPECT_TRUE(signals.take().empty());
    }
    settings.filamentTemplates.addSetting("B", FilamentTemplate(component<Filament>("Acme", "B")),
                                          SettingImportOptions::Skip);
    settings.filamentTemplates.addSetting("A", FilamentTemplate(component<Filament>("Acme", "A")),
                                          SettingImportOptions::Skip);
    // With no active filament template the first in sort order is used, so "A" wins although "B"
    // was added first. Just that one is copied, and the second call finds a valid active entry and
    // does nothing.
    EXPECT_TRUE(settings.ensureActiveSetting(AppSettingType::Filament));
    EXPECT_EQ(keys(settings.filaments), Names{"A"});
    EXPECT_EQ(settings.actSetting(AppSettingType::Filament), "A");
    EXPECT_FALSE(settings.ensureActiveSetting(AppSettingType::Filament));
    // The entry is announced as added before it is announced as active, so a listener hears of it
    // before it is selected.
    EXPECT_EQ(signals.take(), (Names{"added Filament [A]", "active Filament A"}));

    // A printer from the active printer template, named after its product; its components get
    // entries of their own.
    settings.printerTemplates.addSetting("First", PrinterTemplate(printer("First Product")), SettingImportOptions::Skip);
    settings.printerTemplates.addSetting("Second", PrinterTemplate(printer("Second Product")), SettingImportOptions::Skip);
    // Makes the active template differ from the first one, so the test can tell which of the two
    // is used.
    settings.printerTemplates.setActSetting("Second");
    EXPECT_TRUE(settings.ensureActiveSetting(AppSettingType::Printer));
    // The entry takes the product name, "Second Product", and not the template's entry name,
    // "Second".
    EXPECT_EQ(keys(settings.printers), Names{"Second Product"});
    EXPECT_EQ(settings.actSetting(AppSettingType::Printer), "Second Product");
    EXPECT_EQ(keys(settings.beds), Names{"Glass Bed"});
    // Components are announced before the printer that refers to them. The filaments of both heads
    // share one signal, and the active printer comes last.
    EXPECT_EQ(signals.take(), (Names{"added Bed [Glass Bed]", "added Extruder [Hot End]",
                                     "added Filament [PLA Red, PETG Blue]", "added Printer [Second Product]",
                                     "active Printer Second Product"}));
}

TEST(AppSettings, DeletingEntries)
{
    Rig rig;
    AppSettings& settings = rig.settings;
    settings.printers.addSetting("P", printer("P"), SettingImportOptions::Skip);
    settings.printers.addSetting("Tarn Q", printer("Q"), SettingImportOptions::Skip);
    settings.printers.addSetting("R", printer("R"), SettingImportOptions::Skip);
    // A path that differs from what the name alone would give, so the check on the removed file
    // shows that actPath is used, placed below the folder of the type.
    settings.printers.getSettingSetEntryByName("P").actPath = "user/P.json";
    settings.printers.setActSetting("P");
    // Entries under the component names that printer() uses, so the references of the printers
    // lead somewhere.
    settings.beds.addSetting("Glass Bed", component<Bed>("Tarn", "Glass Bed"), SettingImportOptions::Skip);
    settings.extruders.addSetting("Hot End", component<Extruder>("Tarn", "Hot End"), SettingImportOptions::Skip);
    settings.filaments.addSetting("PLA Red", component<Filament>("Acme", "PLA Red"), SettingImportOptions::Skip);
    settings.filaments.addSetting("PETG Blue", component<Filament>("Acme", "PETG Blue"), SettingImportOptions::Skip);
    // Starts after the set-up, so the log holds only what the deletions below send.
    SignalLog signals(settings);

    EXPECT_TRUE(settings.deleteSetting(AppSettingType::Printer, "P"));
    EXPECT_EQ(rig.archive.removed, Names{"printers/user/P.json"});
    // "P" was active, so a successor is chosen and announced after the removal. "Tarn Q" is
    // preferred although "R" sorts before it.
    EXPECT_EQ(signals.take(), (Names{"removed Printer P", "active Printer Tarn Q"}));
    // "R" was not active, so its removal leaves the active printer alone and sends no second
    // signal.
    EXPECT_TRUE(settings.deleteSetting(AppSettingType::Printer, "R"));
    EXPECT_EQ(signals.take(), Names{"removed Printer R"});

    // Three outcomes to keep apart: an unknown name in a real set throws, a type without a set
    // reports success without doing anything, and None reports failure. None of them sends a
    // signal.
    EXPECT_EQ(thrownCText([&] { settings.deleteSetting(AppSettingType::Printer, "Missing"); }),
              "No such Setting present");
    EXPECT_TRUE(settings.deleteSetting(AppSettingType::Keyboard, "anything"));
    EXPECT_FALSE(settings.deleteSetting(AppSettingType::None, "anything"));
    EXPECT_TRUE(signals.take().empty());

    // Deleting a bed the printer used gives the printer the preferred remaining one.
    settings.beds.addSetting("Tarn Plate", component<Bed>("Tarn", "Plate"), SettingImportOptions::Skip);
    EXPECT_TRUE(settings.deleteSetting(AppSettingType::Bed, "Glass Bed"));
    // The printer's reference is rewritten along with the deletion; otherwise it would keep naming
    // a bed that is gone.
    EXPECT_EQ(settings.printers.getSettingByName("Tarn Q").bed.instanceId(), "Tarn Plate");
    EXPECT_EQ(rig.archive.removed.back(), "beds/Glass Bed.json");

    // The project's locked strategy has no file; unlocked, it has the one the unlock wrote.
    settings.slicerSettings.newSetting(AppSettings::ProjectEmbeddedSettingName);
    settings.slicerSettings.newSetting(AppSettings::UnlockedProjectEmbeddedSettingName);
    settings.slicerSettings.newSetting("Kept");
    // Throws away the signals of the bed deletion so that the next check sees the clean-up alone.
    signals.take();
    const std::size_t removedFiles = rig.archive.removed.size();
    settings.clearProjectImportedSettings();
    // Two entries go but just one file is removed, which is why the count is compared as well as
    // the last path.
    ASSERT_EQ(rig.archive.removed.size(), removedFiles + 1);
    EXPECT_EQ(rig.archive.removed.back(), "slicer/Project file embedded profile.json");
    EXPECT_EQ(keys(settings.slicerSettings), Names{"Kept"});
    EXPECT_EQ(signals.take(), (Names{"removed Slicer [Project file embedded profile]",
                                     "removed Slicer Project file embedded profile"}));
    // A second call finds neither name and must be harmless: no exception and no signal.
    settings.clearProjectImportedSettings();
    EXPECT_TRUE(signals.take().empty());
    EXPECT_TRUE(settings.deleteSetting(AppSettingType::Slicer, "Kept"));
    EXPECT_EQ(rig.archive.removed.back(), "slicer/Kept.json");

    // Without an archive only the sets change.
    AppSettings bare;
    bare.slicerSettings.newSetting("S");
    EXPECT_TRUE(bare.deleteSetting(AppSettingType::Slicer, "S"));
}

TEST(AppSettings, RenamingEntries)
{
    Rig rig;
    AppSettings& settings = rig.settings;
    settings.extruders.addSetting("E", component<Extruder>("Tarn", "Hot End"), SettingImportOptions::Skip);
    settings.extruders.getSettingSetEntryByName("E").actPath = "own/E.json";
    settings.extruders.addSetting("Other", component<Extruder>("Tarn", "Other"), SettingImportOptions::Skip);
    Printer user = printer();
    // An instance id is the name of the entry a component belongs to. One head points at the entry
    // to be renamed, the other at an entry that must stay as it is.
    user.heads[0].extruder.setInstanceId("E");
    user.heads[1].extruder.setInstanceId("Other");
    settings.printers.addSetting("P", user, SettingImportOptions::Skip);
    // Holds the same ids as the user's printer, to show that renaming an entry follows into
    // printers but leaves printer templates alone.
    PrinterTemplate catalogue(user);
    settings.printerTemplates.addSetting("T", catalogue, SettingImportOptions::Skip);
    SignalLog signals(settings);

    // Renaming to the same name is no conflict and no change: no signal is sent and no file is
    // touched.
    settings.renameSetting(AppSettingType::Extruder, "E", "E", "1.2.0.125");
    EXPECT_TRUE(signals.take().empty());
    EXPECT_TRUE(rig.archive.renamed.empty());

    settings.renameSetting(AppSettingType::Extruder, "E", "F", "1.2.0.125");
    EXPECT_EQ(keys(settings.extruders), (Names{"F", "Other"}));
    // Fetched after the rename; only the head that referred to "E" has moved on to "F".
    const Printer& renamed = settings.printers.getSettingByName("P");
    EXPECT_EQ(renamed.heads[0].extruder.instanceId(), "F");
    EXPECT_EQ(renamed.heads[1].extruder.instanceId(), "Other");
    EXPECT_EQ(settings.printerTemplates.getSettingByName("T").heads[0].extruder.instanceId(), "E");
    EXPECT_EQ(signals.take(), Names{"renamed Extruder E F"});
    ASSERT_EQ(rig.archive.renamed.size(), 1u);
    EXPECT_EQ(rig.archive.renamed[0].type, AppSettingType::Extruder);
    EXPECT_EQ(rig.archive.renamed[0].name, "F");
    EXPECT_EQ(rig.archive.renamed[0].oldPath, "own/E.json");
    // The new path keeps the folder of the old one and replaces the file name: own/E.json becomes
    // own/F.json. The archive gets both paths, since the entry itself no longer knows the old one.
    EXPECT_EQ(rig.archive.renamed[0].newPath, "own/F.json");
    EXPECT_EQ(rig.archive.renamed[0].version, "1.2.0.125");

    // A name in use is refused: nothing changes.
    LogCapture log;
    settings.renameSetting(AppSettingType::Extruder, "F", "Other", "1.2.0.125");
    EXPECT_EQ(keys(settings.extruders), (Names{"F", "Other"}));
    EXPECT_TRUE(log.contains("Cannot rename the setting \"F\" to \"Other\""));
    EXPECT_TRUE(signals.take().empty());
    // An unknown old name throws, unlike a new name in use, which is only logged. A type without a
    // set is ignored.
    EXPECT_EQ(thrownCText([&] { settings.renameSetting(AppSettingType::Bed, "Missing", "New", "1.2.0.125"); }),
              "No such Setting present");
    settings.renameSetting(AppSettingType::General, "a", "b", "1.2.0.125");
    EXPECT_TRUE(signals.take().empty());

    // Filaments and beds follow too.
    settings.filaments.addSetting("PLA Red", component<Filament>("Acme", "PLA Red"), SettingImportOptions::Skip);
    settings.printers.getSettingByName("P").heads[1].filament.setInstanceId("PLA Red");
    settings.renameSetting(AppSettingType::Filament, "PLA Red", "Red", "1.2.0.125");
    EXPECT_EQ(settings.printers.getSettingByName("P").heads[1].filament.instanceId(), "Red");
}

TEST(AppSettings, DuplicatingAPrinterInstantiatesItsComponents)
{
    AppSettings settings;
    Printer original = printer("P");
    // Gives the bed an instance id other than its product name, so the checks show that the
    // component entry is named by this id.
    original.bed.setInstanceId("Bed of P");
    settings.printers.addSetting("P", original, SettingImportOptions::Skip);
    // An equal bed entry exists already under the printer's bed name.
    settings.beds.addSetting("Bed of P", original.bed, SettingImportOptions::Skip);
    SignalLog signals(settings);
    EXPECT_EQ(settings.duplicate(AppSettingType::Printer, "P"), "P (1)");
    EXPECT_EQ(keys(settings.printers), (Names{"P", "P (1)"}));
    // The equal bed is reused and not stored again as "Bed of P (1)". The signal below still lists
    // it, because it reports the entry the copy uses, whether new or not.
    EXPECT_EQ(keys(settings.beds), Names{"Bed of P"});
    EXPECT_EQ(keys(settings.extruders), Names{"Hot End"});
    EXPECT_EQ(signals.take(), (Names{"added Bed [Bed of P]", "added Extruder [Hot End]",
                                     "added Filament [PLA Red, PETG Blue]", "added Printer [P (1)]"}));
    EXPECT_EQ(settings.duplicate(AppSettingType::Keyboard, "P"), "");
    EXPECT_EQ(thrownCText([&] { settings.duplicate(AppSettingType::Printer, "Missing"); }), "No such Setting present");
    EXPECT_TRUE(signals.take().empty());
    // A missing bed is not an error here: the result is empty and the signal goes out with an
    // empty list, while a missing printer throws before any signal.
    EXPECT_EQ(settings.duplicate(AppSettingType::Bed, "Missing"), "");
    EXPECT_EQ(signals.take(), Names{"added Bed []"});

    // A printer whose next number does not fit an int is not copied; nothing is thrown.
    settings.printers.addSetting("Q (2147483647)", printer("Q"), SettingImportOptions::Skip);
    LogCapture log;
    // The copy would need number 2147483648, one more than a 32-bit int holds. The refusal comes
    // before the components are handled, since the only signal is the empty one for the printer.
    EXPECT_EQ(settings.duplicate(AppSettingType::Printer, "Q (2147483647)"), "");
    EXPECT_TRUE(log.contains("does not fit an int"));
    EXPECT_EQ(signals.take(), Names{"added Printer []"});
}

TEST(AppSettings, AddingWithASignal)
{
    AppSettings settings;
    SignalLog signals(settings);
    const Filament red = component<Filament>("Acme", "Red");
    EXPECT_EQ(settings.addSetting(AppSettingType::Filament, red, settings.filaments, "Red", SettingImportOptions::Rename,
                                  true),
              "Red");
    // Skip refuses the used name with an empty result, yet the signal is still sent with an empty
    // list. Listeners must therefore expect a list without names.
    EXPECT_EQ(settings.addSetting(AppSettingType::Filament, red, settings.filaments, "Red", SettingImportOptions::Skip,
                                  true),
              "");
    // Rename finds the free name "Red (1)". The last argument is false, so the entry is added
    // without a signal and only two signals follow from three calls.
    EXPECT_EQ(settings.addSetting(AppSettingType::Filament, red, settings.filaments, "Red", SettingImportOptions::Rename,
                                  false),
              "Red (1)");
    EXPECT_EQ(signals.take(), (Names{"added Filament [Red]", "added Filament []"}));
}

TEST(AppSettings, WizardMarkers)
{
    // The marker counts anywhere in the id, not just at its end, but it has to be complete: the
    // third id lacks the closing bracket.
    for (const auto& [id, marked] : std::vector<std::pair<const char*, bool>>{
             {"Tarn One[created with wizard]", true},
             {"Tarn [created with wizard] One", true},
             {"Tarn One[created with wizard", false},
             {"", false}})
        EXPECT_EQ(AppSettings::isWizardCreatedId(id), marked) << id;

    AppSettings settings;
    Filament wizard = component<Filament>("Acme", "Mine");
    // The marker sits in the id of the component and not in the entry name, which stays "Mine".
    wizard.setId(wizard.id() + AppSettings::WizardInstanceIDPostfix);
    settings.filaments.addSetting("Mine", wizard, SettingImportOptions::Skip);
    settings.filaments.addSetting("Shop", component<Filament>("Acme", "Shop"), SettingImportOptions::Skip);
    EXPECT_TRUE(settings.isWizardCreatedSetting(AppSettingType::Filament, "Mine"));
    EXPECT_FALSE(settings.isWizardCreatedSetting(AppSettingType::Filament, "Shop"));
    // An unknown name is simply not wizard-made; this query does not throw, unlike the deletion or
    // renaming of a missing entry.
    EXPECT_FALSE(settings.isWizardCreatedSetting(AppSettingType::Filament, "Missing"));
    settings.slicerSettings.newSetting("Mine");
    // Strategies are not wizard-made, even under a name that is marked in another set.
    EXPECT_FALSE(settings.isWizardCreatedSetting(AppSettingType::Slicer, "Mine"));
}

TEST(AppSettings, ExportingEntries)
{
    Rig rig;
    AppSettings& settings = rig.settings;
    for (const char* name : {"X", "Y", "Z"})
        settings.beds.addSetting(name, component<Bed>("Tarn", name), SettingImportOptions::Skip);
    // Not in sort order and with one unknown name: the export keeps the chosen order and drops
    // what does not exist without failing.
    DynamicArray<std::string> chosen{"Y", "X", "Missing"};
    EXPECT_TRUE(settings.exportEntries(AppSettingType::Bed, "/packs/", "beds.mls", chosen, "1.2.0.125"));
    EXPECT_EQ(rig.archive.exported, (Names{"Y", "X"}));
    // Folder and file name are joined as they are, so the folder argument has to bring its own
    // trailing slash.
    EXPECT_EQ(rig.archive.exportPath, "/packs/beds.mls");
    EXPECT_EQ(rig.archive.exportType, AppSettingType::Bed);
    // The archive's own result is handed on to the caller.
    rig.archive.exportResult = false;
    EXPECT_FALSE(settings.exportEntries(AppSettingType::Bed, "/packs/", "beds.mls", chosen, "1.2.0.125"));
    rig.archive.exported.clear();
    // A type without a set counts as done without asking the archive. The archive is still told to
    // fail, so this true cannot have come from it.
    EXPECT_TRUE(settings.exportEntries(AppSettingType::General, "/packs/", "x.mls", chosen, "1.2.0.125"));
    EXPECT_TRUE(rig.archive.exported.empty());

    AppSettings bare;
    LogCapture log;
    // Without an archive nothing can be written, so unlike a deletion the export has to report
    // failure.
    EXPECT_FALSE(bare.exportEntries(AppSettingType::Bed, "/packs/", "beds.mls", chosen, "1.2.0.125"));
    EXPECT_TRUE(log.contains("there is no settings archive"));
}

TEST(AppSettings, ChoiceLists)
{
    AppSettings settings;
    addBed(settings, "b");
    // Hidden in the set, yet expected among the choices with hidden false: the list does not carry
    // the visible flag over.
    addBed(settings, "A", false);
    const auto choices = settings.createEnumData(AppSettingType::Bed);
    ASSERT_EQ(choices.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(choices[i].index, i);
        // The value is the position in the sorted list and not a lasting id, so adding or removing
        // an entry can shift it.
        EXPECT_EQ(choices[i].value, i);
        EXPECT_FALSE(choices[i].hidden);
        EXPECT_EQ(choices[i].color, QColor(0, 0, 0, 255));
    }
    EXPECT_EQ(choices[0].viewName, QString("A"));
    EXPECT_EQ(choices[1].viewName, QString("b"));
    EXPECT_TRUE(settings.createEnumData(AppSettingType::General).empty());
    settings.extruderTemplates.addSetting("T", ExtruderTemplate(), SettingImportOptions::Skip);
    // The static form takes the set itself and so also serves template sets, which the form by
    // type does not select.
    EXPECT_EQ(AppSettings::createEnumData(settings.extruderTemplates)[0].viewName, QString("T"));
}

} // namespace
} // namespace tarn::test
