/*
 * Checks how AppSettings keeps printers and their beds, extruders and filaments together. A
 * printer holds its own copy of each component, and the instance id in that copy names the entry
 * in the matching set. The tests follow this link while printers are added, updated, created from
 * templates or imported, and while beds are deleted. Beds with telling widths show which source a
 * copy came from, and the recorded signals show what was announced and in what order.
 */
#include "SettingsTestSupport.h"

namespace tarn::test {
namespace {

// The width works as a marker: after a lookup, size.x tells which entry the bed was copied from.
// Callers that depend on a certain instance id set it themselves.
Bed bedWithId(const std::string& id, const std::string& productName, float width)
{
    Bed bed = component<Bed>("Tarn", productName);
    bed.setId(id);
    bed.size.x = width;
    return bed;
}

TEST(ComponentResolution, AddingAWizardPrinter)
{
    AppSettings settings;
    settings.filaments.addSetting("Active PLA", component<Filament>("Acme", "PLA"), SettingImportOptions::Skip);
    Printer wizard = printer("One");
    wizard.heads.push_back(wizard.heads[0]);
    // The third head starts as a copy of the first and then differs in its nozzle alone. Equal
    // extruders share one entry, so three heads make two entries: "(N) Hot End" for the first two
    // and "(N) Hot End (1)" for the 0.8 nozzle.
    wizard.heads[2].extruder.nozzleDiameter = 0.8f;
    // The wizard's filaments are replaced by the active one; no filament entry is made.
    {
        SignalLog signals(settings);
        LogCapture log;
        // No filament is active yet, so the call throws. It must do so before it stores or signals
        // anything, or a failed call would leave beds and extruders behind without their printer.
        EXPECT_EQ(thrownWhat([&] { settings.addPrinterAndComponents(wizard, "N"); }), "Active setting not present: ");
        EXPECT_TRUE(settings.printers.container().empty());
        EXPECT_TRUE(settings.beds.container().empty());
        EXPECT_TRUE(settings.extruders.container().empty());
        EXPECT_TRUE(signals.take().empty());
    }
    settings.filaments.setActSetting("Active PLA");
    SignalLog signals(settings);
    ASSERT_EQ(settings.addPrinterAndComponents(wizard, "N"), "N");
    const Printer& stored = settings.printers.getSettingByName("N");
    EXPECT_EQ(stored.bed.instanceId(), "(N) Glass Bed");
    EXPECT_EQ(stored.heads[0].extruder.instanceId(), "(N) Hot End");
    EXPECT_EQ(stored.heads[1].extruder.instanceId(), "(N) Hot End");
    EXPECT_EQ(stored.heads[2].extruder.instanceId(), "(N) Hot End (1)");
    EXPECT_EQ(keys(settings.extruders), (Names{"(N) Hot End", "(N) Hot End (1)"}));
    EXPECT_EQ(settings.extruders.getSettingByName("(N) Hot End (1)").nozzleDiameter, 0.8f);
    for (const auto& head : stored.heads)
        EXPECT_EQ(head.filament.instanceId(), "Active PLA");
    EXPECT_EQ(keys(settings.filaments), Names{"Active PLA"});
    // The components are announced before the printer that refers to them, and both extruders come
    // in a single signal.
    EXPECT_EQ(signals.take(), (Names{"added Bed [(N) Glass Bed]", "added Extruder [(N) Hot End, (N) Hot End (1)]",
                                     "added Printer [N]"}));

    // The same name again: the printer and its components take the numbered name.
    ASSERT_EQ(settings.addPrinterAndComponents(printer("One"), "N"), "N (1)");
    // The component names are built from the final name of the printer, so the number is settled
    // first: "N" is taken, the printer becomes "N (1)", and its bed "(N (1)) Glass Bed".
    EXPECT_EQ(settings.printers.getSettingByName("N (1)").bed.instanceId(), "(N (1)) Glass Bed");
    EXPECT_EQ(signals.take(), (Names{"added Bed [(N (1)) Glass Bed]", "added Extruder [(N (1)) Hot End]",
                                     "added Printer [N (1)]"}));
}

TEST(ComponentResolution, InstantiatingComponents)
{
    AppSettings settings;
    Printer made = printer();
    made.bed.setInstanceId("B");
    // Both heads now hold the same filament under the same instance id, which must lead to one
    // entry and not two.
    made.heads[1].filament = made.heads[0].filament;
    made.heads[1].filament.setInstanceId("Shared");
    made.heads[0].filament.setInstanceId("Shared");
    // B holds a different bed: the printer's bed is stored as B (1).
    settings.beds.addSetting("B", component<Bed>("Other", "Plate"), SettingImportOptions::Skip);
    SignalLog signals(settings);
    settings.instantiateMachineComponents(made);
    EXPECT_EQ(keys(settings.beds), (Names{"B", "B (1)"}));
    // The call adds entries but does not rewrite the printer it was given: its bed still says "B",
    // although it was stored as "B (1)".
    EXPECT_EQ(made.bed.instanceId(), "B");
    EXPECT_EQ(keys(settings.extruders), Names{"Hot End"});
    EXPECT_EQ(keys(settings.filaments), Names{"Shared"});
    EXPECT_EQ(signals.take(), (Names{"added Bed [B (1)]", "added Extruder [Hot End]", "added Filament [Shared]"}));
    // No bed, extruder or filament was active before, so the newly added entry of each kind
    // becomes the active one.
    EXPECT_EQ(settings.actSetting(AppSettingType::Bed), "B (1)");
    EXPECT_EQ(settings.actSetting(AppSettingType::Extruder), "Hot End");
    EXPECT_EQ(settings.actSetting(AppSettingType::Filament), "Shared");

    // Again: the equal entries are replaced in place; the active ones stay.
    settings.beds.setActSetting("B");
    settings.instantiateMachineComponents(made);
    EXPECT_EQ(keys(settings.beds), (Names{"B", "B (1)"}));
    EXPECT_EQ(settings.actSetting(AppSettingType::Bed), "B");
}

TEST(ComponentResolution, UpdateFollowsInstanceIdThenIdThenTemplate)
{
    // Each case gives the user printer's bed an instance id and an Id, with the user beds
    // "Named" (Id N, width 1) and "Same Id" (Id S, width 2) and the bed template "Template" (Id T,
    // width 3); `active` is the user's active bed.
    struct Case {
        const char* label;
        const char* instanceId;
        const char* id;
        const char* productName;
        const char* active;
        bool userBeds;
        // The expected width names the source: 1 is "Named", 2 is "Same Id", 3 is the template,
        // and 9 is the printer's own bed left as it was.
        float width;
        bool logged;
    };
    // The rows follow the order of the search. The first row would also match "Same Id" by its Id
    // and give 2, but the instance id comes first and gives 1. In the template rows the user beds
    // exist too, yet the result is 3, so the templates are tried before the search settles for an
    // active or preferred user bed. For "S/0.4" only the base "S" is compared.
    for (const Case& c : {
             Case{"by instance id", "Named", "S", "Plate", "", true, 1, false},
             Case{"by Id", "Deleted", "S", "Plate", "", true, 2, false},
             Case{"by Id with a variant part", "Deleted", "S/0.4", "Plate", "", true, 2, false},
             Case{"by template Id", "Deleted", "T", "Plate", "", true, 3, false},
             Case{"by template product", "Deleted", "Unknown", "Template Plate", "", true, 3, false},
             Case{"active user bed", "Deleted", "Unknown", "Unknown", "Same Id", true, 2, false},
             Case{"preferred user bed", "Deleted", "Unknown", "Unknown", "", true, 1, false},
             Case{"nothing at all", "Deleted", "Unknown", "Unknown", "", false, 9, true},
         }) {
        SCOPED_TRACE(c.label);
        AppSettings settings;
        if (c.userBeds) {
            settings.beds.addSetting("Named", bedWithId("N", "Named Plate", 1), SettingImportOptions::Skip);
            settings.beds.addSetting("Same Id", bedWithId("S", "Same Plate", 2), SettingImportOptions::Skip);
            settings.bedTemplates.addSetting("Template", BedTemplate(bedWithId("T", "Template Plate", 3)),
                                             SettingImportOptions::Skip);
        }
        if (*c.active != '\0')
            settings.beds.setActSetting(c.active);
        // addSetting returns the name under which the printer was stored. The bed is then changed
        // in the stored entry itself, and that same object is passed to updatePrinter.
        Printer& user = settings.printers.getSettingByName(
            settings.printers.addSetting("P", printer(), SettingImportOptions::Skip));
        // No entry has the width 9, so it can only remain when nothing was found.
        user.bed = bedWithId(c.id, c.productName, 9);
        user.bed.setInstanceId(c.instanceId);
        LogCapture log;
        settings.updatePrinter(user);
        EXPECT_EQ(user.bed.size.x, c.width);
        // The text holds the product and id of the bed, so lines about the printer's other
        // components do not enter the count.
        const std::string message = std::string("Referenced setting not found in settings: ") + c.productName + ", id: " + c.id;
        EXPECT_EQ(log.count(message), c.logged ? 1 : 0);
    }
}

TEST(ComponentResolution, TemplatePrintersStartAtTheTemplates)
{
    AppSettings settings;
    // This user bed matches the catalogue printer both by the instance id "Named" and by the Id
    // "T". The expected width of 3 instead of 1 therefore shows that template printers pass over
    // the user's entries.
    settings.beds.addSetting("Named", bedWithId("T", "User Plate", 1), SettingImportOptions::Skip);
    settings.bedTemplates.addSetting("Template", BedTemplate(bedWithId("T", "Template Plate", 3)),
                                     SettingImportOptions::Skip);
    PrinterTemplate catalogue(printer());
    catalogue.bed = bedWithId("T", "Plate", 9);
    catalogue.bed.setInstanceId("Named");
    catalogue.heads[0].extruder.setId("Nothing");
    settings.printerTemplates.addSetting("Catalogue", catalogue, SettingImportOptions::Skip);
    LogCapture log;
    settings.updatePrinters(settings.printerTemplates);
    const PrinterTemplate& updated = settings.printerTemplates.getSettingByName("Catalogue");
    EXPECT_EQ(updated.bed.size.x, 3.0f);
    // An extruder found nowhere stays as it was, silently.
    EXPECT_EQ(updated.heads[0].extruder.id(), "Nothing");
    EXPECT_EQ(log.size(), 0u);
}

TEST(ComponentResolution, EnsuringComponents)
{
    // The printer's extruders and filaments have no entries and no templates: logged, not tested here.
    LogCapture quiet;
    AppSettings settings;
    settings.beds.addSetting("Old", bedWithId("O", "Old Plate", 1), SettingImportOptions::Skip);
    settings.beds.addSetting("Tarn Plate", bedWithId("P", "Tarn Plate", 2), SettingImportOptions::Skip);
    settings.bedTemplates.addSetting("Template", BedTemplate(bedWithId("T", "Template Plate", 3)),
                                     SettingImportOptions::Skip);
    settings.bedTemplates.setActSetting("Template");
    Printer user = printer();
    user.bed.setInstanceId("Old");
    settings.printers.addSetting("P", user, SettingImportOptions::Skip);
    settings.ensurePrinterComponents();
    // The printer came with its own bed but took the width of "Old", the entry its instance id
    // names.
    EXPECT_EQ(settings.printers.getSettingByName("P").bed.size.x, 1.0f);

    SignalLog signals(settings);
    // The deletion itself repairs the printers that used the bed; ensurePrinterComponents is not
    // called again before the checks.
    settings.deleteSetting(AppSettingType::Bed, "Old");
    EXPECT_EQ(settings.printers.getSettingByName("P").bed.instanceId(), "Tarn Plate");
    settings.deleteSetting(AppSettingType::Bed, "Tarn Plate");
    // No user bed is left: one is made from the active template, named after its product.
    EXPECT_EQ(keys(settings.beds), Names{"Template Plate"});
    EXPECT_EQ(settings.printers.getSettingByName("P").bed.instanceId(), "Template Plate");
    EXPECT_EQ(settings.printers.getSettingByName("P").bed.size.x, 3.0f);
    const Names lines = signals.take();
    // Only the presence of this line is checked, which leaves open what else the two deletions
    // announce and in which order.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "added Bed [Template Plate]"), lines.end());

    // Without any bed or active bed template, the component stays and the lack is logged.
    AppSettings bare;
    Printer lonely = printer();
    // The width 7 marks the printer's own bed, so the check below can tell that it was not
    // replaced.
    lonely.bed.size.x = 7;
    LogCapture log;
    bare.ensurePrinterComponents(lonely);
    EXPECT_EQ(lonely.bed.size.x, 7.0f);
    EXPECT_TRUE(log.contains("there is no active Bed template"));
}

TEST(ComponentResolution, CreatingMissingComponents)
{
    AppSettings settings;
    settings.bedTemplates.addSetting("Template", BedTemplate(bedWithId("T", "Template Plate", 3)),
                                     SettingImportOptions::Skip);
    ExtruderTemplate extruder(component<Extruder>("Tarn", "Hot End"));
    extruder.setId("X");
    settings.extruderTemplates.addSetting("Extruder", extruder, SettingImportOptions::Skip);
    Printer user = printer();
    // The printer's copy is 9 wide and the template 3. The new entry takes its name from the
    // instance id "My Bed" but its values from the template, and the printer's copy then follows
    // the entry to 3.
    user.bed = bedWithId("T", "Template Plate", 9);
    user.bed.setInstanceId("My Bed");
    // The variant part has to survive the creation: the new extruder gets the 0.6 nozzle and keeps
    // the full id "X/0.6".
    user.heads[0].extruder.setId("X/0.6");
    user.heads[0].extruder.setInstanceId("My Extruder");
    user.heads[1].extruder.setId("Unknown");
    user.heads[1].extruder.setInstanceId("Lost Extruder");
    // The product name is changed along with the id, because the search can also fall back on the
    // product, and "Hot End" is the product of the template above.
    user.heads[1].extruder.setProductName("Lost");
    settings.printers.addSetting("P", user, SettingImportOptions::Skip);
    SignalLog signals(settings);
    LogCapture log;
    settings.createMissingPrinterComponents();
    EXPECT_EQ(keys(settings.beds), Names{"My Bed"});
    EXPECT_EQ(keys(settings.extruders), Names{"My Extruder"});
    EXPECT_TRUE(settings.filaments.container().empty());
    const Printer& updated = settings.printers.getSettingByName("P");
    EXPECT_EQ(updated.bed.size.x, 3.0f);
    EXPECT_EQ(updated.heads[0].extruder.nozzleDiameter, 0.6f);
    EXPECT_EQ(updated.heads[0].extruder.id(), "X/0.6");
    // With no template to build from, the head keeps its reference to the absent entry.
    EXPECT_EQ(updated.heads[1].extruder.instanceId(), "Lost Extruder");
    EXPECT_EQ(log.count("[error] Assertion failed [!addedName.empty()] : Template not found with id: Unknown"), 1);
    EXPECT_EQ(signals.take(), (Names{"added Bed [My Bed]", "added Extruder [My Extruder]", "added Extruder []"}));
    // Entries present: nothing is made.
    settings.createMissingPrinterComponents();
    EXPECT_EQ(keys(settings.beds), Names{"My Bed"});
}

TEST(ComponentResolution, CreatingFromTemplates)
{
    AppSettings settings;
    ExtruderTemplate extruder(component<Extruder>("Tarn", "Hot End"));
    extruder.setId("X");
    settings.extruderTemplates.addSetting("Extruder", extruder, SettingImportOptions::Skip);
    SignalLog signals(settings);
    // The id alone is enough here: no template has the manufacturer or product "Any", and they are
    // needed only when the id finds nothing.
    EXPECT_EQ(settings.createInstanceFromTemplate(AppSettingType::Extruder, "X/0.4", "Any", "Any", "E", true), "E");
    EXPECT_EQ(settings.extruders.getSettingByName("E").nozzleDiameter, 0.4f);
    EXPECT_EQ(settings.extruders.getSettingByName("E").id(), "X/0.4");
    // No extruder was active, so the first one created becomes active; the second one below leaves
    // this choice alone.
    EXPECT_EQ(settings.actSetting(AppSettingType::Extruder), "E");
    // A second one is not made active; by name the template is copied without a variant.
    EXPECT_EQ(settings.createInstanceFromTemplate(AppSettingType::Extruder, "Extruder", "E", true), "E (1)");
    EXPECT_EQ(settings.extruders.getSettingByName("E (1)").id(), "X");
    EXPECT_EQ(settings.actSetting(AppSettingType::Extruder), "E");
    EXPECT_EQ(signals.take(), (Names{"added Extruder [E]", "added Extruder [E (1)]"}));

    EXPECT_EQ(settings.createInstanceFromTemplate(AppSettingType::Bed, "Nope", "Nope", "Nope", "B", false), "");
    EXPECT_TRUE(settings.beds.container().empty());
    // General and keyboard settings cannot be created from templates: the result is an empty name,
    // and no signal is sent.
    EXPECT_EQ(settings.createInstanceFromTemplate(AppSettingType::General, "X", "", "", "G", true), "");
    EXPECT_EQ(settings.createInstanceFromTemplate(AppSettingType::Keyboard, "X", "G", true), "");
    EXPECT_TRUE(signals.take().empty());
    // An unknown template name throws, whereas an unknown id above only gave an empty name.
    EXPECT_EQ(thrownCText([&] { settings.createInstanceFromTemplate(AppSettingType::Bed, "Nope", "B", true); }),
              "No such Setting present");

    // Strategies: by name a duplicate; by id nothing.
    settings.slicerSettings.newSetting("Fine");
    // The copy is numbered after its source, "Fine" to "Fine (1)", and the requested name is not
    // used.
    EXPECT_EQ(settings.createInstanceFromTemplate(AppSettingType::Slicer, "Fine", "ignored", false), "Fine (1)");
    EXPECT_EQ(settings.actSetting(AppSettingType::Slicer), "Fine (1)");
    EXPECT_EQ(settings.createInstanceFromTemplate(AppSettingType::Slicer, "Fine", "", "", "S", false), "");

    // A printer by id brings its components.
    PrinterTemplate catalogue(printer("Kestrel"));
    settings.printerTemplates.addSetting("Kestrel", catalogue, SettingImportOptions::Skip);
    EXPECT_EQ(settings.createInstanceFromTemplate(AppSettingType::Printer, catalogue.id(), "", "", "Mine", true), "Mine");
    // The bed keeps its plain name here, unlike the components of a wizard printer, which get the
    // printer's name in front.
    EXPECT_TRUE(settings.beds.hasSetting("Glass Bed"));
    EXPECT_EQ(signals.take().back(), "added Printer [Mine]");
}

TEST(ComponentResolution, FollowingImportedNames)
{
    AppSettings settings;
    // The import met a bed "B" that was already there, so the imported bed is stored as "B (1)".
    // The printers below still say "B" and would show the old bed if they were not moved over.
    settings.beds.addSetting("B", component<Bed>("Tarn", "Old"), SettingImportOptions::Skip);
    settings.beds.addSetting("B (1)", bedWithId("I", "Imported", 4), SettingImportOptions::Skip);
    for (const char* name : {"P1", "P2", "Other"}) {
        Printer user = printer(name);
        user.bed.setInstanceId("B");
        settings.printers.addSetting(name, user, SettingImportOptions::Skip);
    }
    SignalLog signals(settings);
    LogCapture log;
    // The maps lead from a name in the import to the name it was stored under, the printers first
    // and the beds second. "Pack P2" was stored as "P2", so that entry is updated. "Missing" names
    // no stored printer and "" names none at all; both are logged under their import name and
    // skipped.
    settings.updateImportedPrinters({{"P1", "P1"}, {"Pack P2", "P2"}, {"Gone", "Missing"}, {"Empty", ""}},
                                    {{"B", "B (1)"}, {"Same", "Same"}}, {}, {{"PLA Red", "PLA Red"}});
    EXPECT_EQ(settings.printers.getSettingByName("P1").bed.instanceId(), "B (1)");
    EXPECT_EQ(settings.printers.getSettingByName("P1").bed.size.x, 4.0f);
    EXPECT_EQ(settings.printers.getSettingByName("P2").bed.instanceId(), "B (1)");
    // This printer also refers to "B" but is not in the printer map, so it keeps the bed the user
    // had before the import.
    EXPECT_EQ(settings.printers.getSettingByName("Other").bed.instanceId(), "B");
    // Two printers moved to "B (1)", and the single signal lists the name twice. "Same" kept its
    // name and is not announced.
    EXPECT_EQ(signals.take(), Names{"added Bed [B (1), B (1)]"});
    EXPECT_EQ(log.count("[warning] The imported printer \"Gone\" was not stored"), 1);
    EXPECT_EQ(log.count("[warning] The imported printer \"Empty\" was not stored"), 1);
}

} // namespace
} // namespace tarn::test
