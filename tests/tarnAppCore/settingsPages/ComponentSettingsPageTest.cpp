// The pages of the settings dialog for beds, extruders and filaments over small stores: the list
// and its selection, the commands, the items the dictionary makes and their re-binding.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include <QAbstractItemModelTester>
#include <QCoreApplication>

#include "slicer/machine/Bed.h"
#include "slicer/machine/ComponentTemplates.h"
#include "slicer/machine/Extruder.h"
#include "slicer/machine/Filament.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionaryItems/DictionaryValueFormatter.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/NumericPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/settingsPages/ComponentSettingsPage.h"
#include "tarnAppCore/settingsPages/SettingsDataObject.h"

namespace tarn::test {
namespace {

using app::AppSettingType;
using app::PropertyItem;
using Filament = slicer::Filament<float>;
using Bed = slicer::Bed<float>;
using Extruder = slicer::Extruder<float>;
using FilamentPage = app::SettingsPage<Filament>;

// The dictionary of the factory strategy, built once: it reads the packed dictionary file.
app::SlicerParameterDictionary& dictionary()
{
    // Built on the first call and never deleted. The strategy and the formatter are static as
    // well, so whatever the dictionary keeps of them outlives this lambda. The defaults have to be
    // applied before init reads the base parameters, and the formatter is made from the filled
    // dictionary.
    static app::SlicerParameterDictionary* shared = [] {
        auto* result = new app::SlicerParameterDictionary;
        static app::SlicerSettingParams strategy;
        app::SlicerDefaultSetup().apply(strategy.paramsHandler);
        result->init(strategy.paramsHandler.baseParameters());
        static app::DictionaryValueFormatter formatter(*result);
        return result;
    }();
    return *shared;
}

// Each test gets a fresh store and plays the user through the recorded dialogs. Pages must stay
// local to the test body: they refer to mSettings, and their host callbacks capture this fixture.
class ComponentSettingsPageTest : public ::testing::Test {
protected:
    // The name serves both as the product name and as the name in the store, where an entry of the
    // same name is replaced. Tests that already have a page open follow this with settingsAdded,
    // which tells the page about the entry.
    void addFilament(const std::string& name, float standBy)
    {
        Filament filament;
        filament.setManufacturer("Maker");
        filament.setProductName(name);
        filament.generateId();
        filament.standByTemperature = standBy;
        mSettings.addSetting(AppSettingType::Filament, filament, mSettings.filaments, name,
                             app::SettingImportOptions::Replace, false);
    }

    // A page over the store, with every model check Qt has attached to its list.
    template <typename T>
    std::unique_ptr<app::SettingsPage<T>> makePage(AppSettingType type, app::SettingSet<T>& set)
    {
        // The callbacks stand in for the dialogs: they record what would be shown and answer at
        // once, so no test waits for input.
        app::SettingsPageHost host;
        host.showMessage = [this](const QString& title, const QString& text, const QStringList& buttons,
                                  const QString&) {
            mMessages.push_back((title + ": " + text).toStdString());
            mButtons.push_back(buttons);
            return mAnswer;
        };
        host.fileDialog = [this](const QString& caption, bool open, bool, const QString& proposed) {
            mDialogs.push_back(caption.toStdString() + (open ? " open " : " save ") + proposed.toStdString());
            return mChosenFiles;
        };
        auto page = std::make_unique<app::SettingsPage<T>>(host, mSettings, dictionary(), type, set,
                                                           type == AppSettingType::Filament);
        // Attached before initProperties, so changes to the list while the page is being set up
        // are checked too. In Fatal mode a breach of the model rules ends the test program instead
        // of failing one expectation.
        mTesters.push_back(std::make_unique<QAbstractItemModelTester>(
            page.get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        page->initProperties(0);
        mTesters.push_back(std::make_unique<QAbstractItemModelTester>(
            page->propertyItemListModel(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        // With no active setting the page starts with nothing selected, which some tests depend
        // on.
        if (!mSettings.actSetting(type).empty())
            page->setSelectedItem(mSettings.actSetting(type));
        return page;
    }

    std::unique_ptr<FilamentPage> filamentPage() { return makePage(AppSettingType::Filament, mSettings.filaments); }

    // Reads the names through the model's own data call and role, as a view would, so the order is
    // the one the user sees.
    static std::vector<std::string> rows(const app::SettingsPageModel& page)
    {
        std::vector<std::string> names;
        for (int row = 0; row < page.rowCount(); ++row)
            names.push_back(page.data(page.index(row), app::SettingsPageModel::NameRole).toString().toStdString());
        return names;
    }

    // Copied into a standard vector so that it can be compared with the expected lists.
    static std::vector<std::string> selected(const app::SettingsPageModel& page)
    {
        const DynamicArray<std::string> names = page.getSelectedSettingNames();
        return {names.begin(), names.end()};
    }

    // Null when the page holds no item of that name.
    static PropertyItem* item(const app::SettingsPageModel& page, const char* name)
    {
        return page.findPropertyItemByName(QString::fromLatin1(name));
    }

    // Takes nested items and category headings as well. Being a set, it shows whether a name is
    // present but not whether two items share it.
    static std::set<std::string> itemNames(const app::SettingsPageModel& page)
    {
        std::set<std::string> names;
        for (PropertyItem* entry : page.propertyItemListModel()->flattenedPropertyItems())
            names.insert(entry->name().toStdString());
        return names;
    }

    app::AppSettings mSettings;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> mTesters;
    // One entry per message box, as "title: text", with its buttons at the same index in mButtons.
    std::vector<std::string> mMessages;
    std::vector<QStringList> mButtons;
    std::vector<std::string> mDialogs;
    // What the file dialog returns; left empty, it acts like a dialog closed without a choice.
    QStringList mChosenFiles;
    // Index of the button that is pressed in each message box: with "Yes" and "Cancel", 0 confirms
    // and 1 cancels. The default therefore confirms.
    int mAnswer = 0;
};

TEST_F(ComponentSettingsPageTest, TheListIsSortedIgnoringCaseAndTheClicksSelectAsTheyShould)
{
    // The mixed case matters: compared by bytes, "abs" would come after all the upper-case names,
    // whereas ignoring case it comes first.
    for (const char* name : {"PLA", "abs", "PLA2", "PETG"})
        addFilament(name, 150);
    mSettings.filaments.setActSetting("PLA");
    auto page = filamentPage();
    EXPECT_EQ(rows(*page), (std::vector<std::string>{"abs", "PETG", "PLA", "PLA2"}));
    // The table below starts from this selection, so the test stops here if it is wrong.
    ASSERT_EQ(selected(*page), (std::vector<std::string>{"PLA"}));

    // Each step: a click of a kind on a row, then the selection and the edited setting.
    struct Step {
        char click; // p plain, c control, s shift
        const char* row;
        std::vector<std::string> selection;
        const char* edited;
    };
    // The steps build on one another, each starting from the selection the last one left, so their
    // order matters. In the fourth, PLA in row 2 is selected and a shift click on abs in row 0
    // takes rows 0 to 2, which brings in PETG. Selections are expected in row order, not in the
    // order of the clicks.
    const Step steps[] = {
        {'c', "PLA", {"PLA"}, "PLA"},                    // the last selected row stays selected
        {'c', "abs", {"abs", "PLA"}, ""},                // two rows: nothing edited
        {'c', "abs", {"PLA"}, "PLA"},                    // back to one
        {'s', "abs", {"abs", "PETG", "PLA"}, ""},        // a range up to the clicked row
        {'p', "PLA2", {"PLA2"}, "PLA2"},                 // a plain click selects just that row
        {'s', "PLA2", {"PLA2"}, "PLA2"},                 // a range of one row
        {'p', "no such filament", {"PLA2"}, "PLA2"},     // an unknown name changes nothing
    };
    for (const Step& step : steps) {
        const QString row = QString::fromLatin1(step.row);
        if (step.click == 'p')
            page->setSelectedItem(row);
        else if (step.click == 'c')
            page->toggleItemSelected(row);
        else
            page->addSelectedItem(row);
        EXPECT_EQ(selected(*page), step.selection) << step.click << " " << step.row;
        // The edited name is empty whenever more than one row is selected.
        EXPECT_EQ(page->editedSettingName(), step.edited) << step.click << " " << step.row;
    }
    // Selecting on a component page never makes the filament the active one.
    EXPECT_EQ(mSettings.actSetting(AppSettingType::Filament), "PLA");
}

TEST_F(ComponentSettingsPageTest, AShiftClickWithNothingSelectedEditsTheClickedRow)
{
    addFilament("A", 150);
    addFilament("B", 160);
    // No active setting was named, so makePage selects nothing and the shift click has no row to
    // start its range from.
    auto page = filamentPage();
    ASSERT_TRUE(page->getSelectedSettingNames().empty());
    page->addSelectedItem(QStringLiteral("B"));
    EXPECT_EQ(selected(*page), (std::vector<std::string>{"B"}));
    EXPECT_EQ(item(*page, "standByTemperature")->value().toFloat(), 160.f);
}

TEST_F(ComponentSettingsPageTest, DeletingKeepsOneSettingOfTheType)
{
    addFilament("A", 150);
    mSettings.filaments.setActSetting("A");
    auto page = filamentPage();
    // The only filament cannot be deleted, even though it is selected.
    EXPECT_FALSE(page->deleteSettingEnabled());
    addFilament("B", 160);
    // The page was open before B came, so it has to be told; with two entries and one selected,
    // deleting becomes possible.
    mSettings.settingsAdded(AppSettingType::Filament, DynamicArray<std::string>{"B"});
    EXPECT_TRUE(page->deleteSettingEnabled());
    // Now both rows are selected, and deleting them would leave no filament at all.
    page->toggleItemSelected(QStringLiteral("B"));
    EXPECT_FALSE(page->deleteSettingEnabled());

    // Confirmed with every row selected, nothing is deleted.
    page->onClicked_deleteSetting();
    // The handler is called directly, past the disabled command. It still asks, and mAnswer is 0,
    // so the refusal to delete comes after a "Yes".
    EXPECT_EQ(mMessages.size(), 1u);
    EXPECT_EQ(mButtons.back(), (QStringList{"Yes", "Cancel"}));
    EXPECT_EQ(mSettings.size(AppSettingType::Filament), 2);

    // Cancelled, nothing is deleted either; confirmed, the row goes and its neighbour is shown.
    page->setSelectedItem(QStringLiteral("A"));
    // Presses "Cancel", the second button.
    mAnswer = 1;
    page->onClicked_deleteSetting();
    EXPECT_EQ(mSettings.size(AppSettingType::Filament), 2);
    mAnswer = 0;
    page->onClicked_deleteSetting();
    EXPECT_EQ(mMessages.back(), "Delete setting: Do you really want to delete the following settings?<br><br><b>A</b>");
    // B moves up into the row that A left and is selected without a click; its 160 shows that the
    // items were bound to it as well.
    EXPECT_EQ(rows(*page), (std::vector<std::string>{"B"}));
    EXPECT_EQ(selected(*page), (std::vector<std::string>{"B"}));
    EXPECT_EQ(item(*page, "standByTemperature")->value().toFloat(), 160.f);
}

TEST_F(ComponentSettingsPageTest, ARemovedRowIsFollowedByItsNeighbourAndAnUnknownNameRemovesNothing)
{
    for (const char* name : {"A", "B", "C", "D"})
        addFilament(name, 150);
    mSettings.filaments.setActSetting("A");
    auto page = filamentPage();
    struct Case {
        // The name to remove, which need not be in the store.
        const char* removed;
        const char* shownBefore;
        std::vector<std::string> rowsAfter;
        const char* shownAfter;
    };
    // The cases share one page and shrink its list in turn. Removing D from row 3 leaves rows 0 to
    // 2, so C is shown; removing A from row 0 moves B into that row, so B is shown.
    const Case cases[] = {
        {"D", "D", {"A", "B", "C"}, "C"}, // the last row: the new last row
        {"A", "A", {"B", "C"}, "B"},      // the row that moved into its place
        {"nothing", "B", {"B", "C"}, "B"}, // a notice for a name the list does not hold
    };
    for (const Case& c : cases) {
        page->setSelectedItem(QString::fromLatin1(c.shownBefore));
        // A stored name goes through the store's own deletion. For an unknown name only the notice
        // is sent, as the page has to cope with one that matches none of its rows.
        if (mSettings.hasSetting(AppSettingType::Filament, c.removed))
            mSettings.deleteSetting(AppSettingType::Filament, c.removed);
        else
            mSettings.settingRemoved(AppSettingType::Filament, c.removed);
        EXPECT_EQ(rows(*page), c.rowsAfter) << c.removed;
        EXPECT_EQ(page->editedSettingName(), c.shownAfter) << c.removed;
        // The edited name comes from the selection and the bound name from the items; a difference
        // would mean that the items still edit another setting.
        EXPECT_EQ(page->boundSettingName(), c.shownAfter) << c.removed;
    }
}

TEST_F(ComponentSettingsPageTest, SelectingAnotherSettingRebindsTheSameItems)
{
    addFilament("A", 150);
    addFilament("B", 160);
    mSettings.filaments.setActSetting("A");
    auto page = filamentPage();
    // This pointer is kept across the change of selection below, which works only because the
    // items are re-bound and not made anew.
    PropertyItem* standBy = item(*page, "standByTemperature");
    ASSERT_NE(standBy, nullptr);
    EXPECT_EQ(standBy->value().toFloat(), 150.f);
    const auto before = page->propertyItemListModel()->flattenedPropertyItems();
    page->setSelectedItem(QStringLiteral("B"));
    // The lists hold pointers, so equality means the very same item objects in the same order, not
    // just items with equal names.
    EXPECT_EQ(page->propertyItemListModel()->flattenedPropertyItems(), before);
    EXPECT_EQ(standBy->value().toFloat(), 160.f);
    EXPECT_EQ(page->settingNameItem()->text(), "B");
    EXPECT_EQ(item(*page, "productName")->value().toString(), "B");

    // A typed value reaches the selected setting only, and the limits of its entry hold.
    auto* numeric = qobject_cast<app::NumericPropertyItem*>(standBy);
    // The cast gives null if the item is of another kind, so it is checked before use.
    ASSERT_NE(numeric, nullptr);
    // The answer says whether the input had to be limited.
    EXPECT_FALSE(numeric->validateAndUpdateFromDisplayValue(QStringLiteral("205"), 0));
    // 205 is within the limits and is stored unchanged. A is read as well, to show that re-binding
    // left no link to the setting shown before.
    EXPECT_EQ(mSettings.filaments.getSettingByName("B").standByTemperature, 205.f);
    EXPECT_EQ(mSettings.filaments.getSettingByName("A").standByTemperature, 150.f);
    EXPECT_TRUE(numeric->validateAndUpdateFromDisplayValue(QStringLiteral("900"), 0));
    // 900 is too high and gets limited, hence the true above. Only the upper bound of 500 is
    // checked here, not the exact value stored.
    EXPECT_LE(mSettings.filaments.getSettingByName("B").standByTemperature, 500.f);
}

TEST_F(ComponentSettingsPageTest, EachComponentPageShowsItsDictionaryItemsAfterThePostEdit)
{
    addFilament("PLA", 150);
    mSettings.filaments.setActSetting("PLA");
    Bed bed;
    mSettings.addSetting(AppSettingType::Bed, bed, mSettings.beds, "Bed", app::SettingImportOptions::Replace, false);
    mSettings.beds.setActSetting("Bed");
    Extruder extruder;
    mSettings.addSetting(AppSettingType::Extruder, extruder, mSettings.extruders, "Nozzle",
                         app::SettingImportOptions::Replace, false);
    mSettings.extruders.setActSetting("Nozzle");

    // All three pages are alive together over one store and one dictionary, so items shared
    // between them by mistake would show up at the end of the test.
    auto filaments = filamentPage();
    auto beds = makePage(AppSettingType::Bed, mSettings.beds);
    auto extruders = makePage(AppSettingType::Extruder, mSettings.extruders);

    struct PageCase {
        app::SettingsPageModel* page;
        // Matched as beginnings of item names: "overrides" also rules out any longer name that
        // starts with it, while "enableOverrides" is unaffected.
        std::vector<const char*> absent;
        // Matched as whole names.
        std::vector<const char*> present;
    };
    const PageCase cases[] = {
        {beds.get(), {"form", "standByTemperature", "modelColor", "compatibileMaterialList", "overrides",
                      "productImage"}, {"enableOverrides", "temperatureRange"}},
        {extruders.get(), {"transmissionNominator", "transmissionDenominator", "compatibleMaterialList",
                           "modelColor"}, {"nozzleDiameter", "enableOverrides"}},
        {filaments.get(), {"actualMass", "modelColor", "modelMeshPath", "texturePath"},
         {"diameter", "standByTemperature", "enableOverrides"}},
    };
    for (const PageCase& c : cases) {
        // Taken once per page and used for all three name checks below.
        const std::set<std::string> names = itemNames(*c.page);
        const std::string page = c.page->pageName().toStdString();
        for (const char* name : c.absent)
            for (const std::string& held : names)
                EXPECT_NE(held.rfind(name, 0), 0u) << page << " holds " << held;
        // A set counts a name as 0 or 1, so this asks only that the name is there.
        for (const char* name : c.present)
            EXPECT_EQ(names.count(name), 1u) << page << " lacks " << name;
        // Single coordinates must not appear as items of their own.
        for (const std::string& held : names)
            EXPECT_FALSE(held.ends_with(".x") || held.ends_with(".y") || held.ends_with(".z")) << page << " " << held;
        // The identity texts, the catalogue identifier and the instance name become read-only
        // texts; every item but the name box is a parameter.
        for (const char* name : {"productName", "Id", "instanceId"}) {
            // All three pages must have these items, so a missing one ends the test instead of
            // being skipped.
            PropertyItem* identity = item(*c.page, name);
            ASSERT_NE(identity, nullptr) << page << " " << name;
            EXPECT_EQ(identity->type(), app::PropertyItemType::Text) << page << " " << name;
            EXPECT_FALSE(identity->resetAllowed()) << page << " " << name;
        }
        EXPECT_FALSE(c.page->settingNameItem()->resetAllowed()) << page;
        // Category headings are left out of this check because they group the parameters and are
        // not parameters themselves.
        for (PropertyItem* entry : c.page->propertyItemListModel()->flattenedPropertyItems())
            if (entry != c.page->settingNameItem() && entry->type() != app::PropertyItemType::Category)
                EXPECT_EQ(entry->category(), "Parameters") << page << " " << entry->name().toStdString();
    }
    // The filament's diameter is shown but not typed; the spool mass and nozzle range are disabled.
    auto* diameter = qobject_cast<app::NumericPropertyItem*>(item(*filaments, "diameter"));
    // Two forms are accepted: a numeric item that cannot be edited, or a plain text item, for
    // which the cast gives null.
    if (diameter != nullptr)
        EXPECT_FALSE(diameter->editable());
    else
        EXPECT_EQ(item(*filaments, "diameter")->type(), app::PropertyItemType::Text);
    EXPECT_FALSE(item(*filaments, "originalMass")->enabled());
    // The range may be missing from the page; if it is there, it has to be disabled.
    if (PropertyItem* range = item(*filaments, "compatibleNozzleDiameterRange"))
        EXPECT_FALSE(range->enabled());
    // Two pages never share an item.
    for (PropertyItem* entry : beds->propertyItemListModel()->flattenedPropertyItems())
        EXPECT_EQ(filaments->propertyItemListModel()->indexOf(entry), -1);
}

TEST_F(ComponentSettingsPageTest, RenamesThatTheStoreRefusesAreShownAndTheNameStays)
{
    addFilament("PLA", 150);
    addFilament("PETG", 160);
    mSettings.filaments.setActSetting("PLA");
    auto page = filamentPage();
    app::EditableTextPropertyItem* nameBox = page->settingNameItem();
    // The name box is used directly in each case below, so the test cannot go on without it.
    ASSERT_NE(nameBox, nullptr);

    struct Case {
        QString name;
        bool renamed;
    };
    // The successful rename comes last, so both refusals are tried while the setting is still
    // called PLA. "pla" counts as free although PLA exists, because the two differ in case.
    const Case cases[] = {
        {QStringLiteral("PETG"), false}, // in use
        {QString(), false},              // empty
        {QStringLiteral("pla"), true},   // names are compared exactly
    };
    for (const Case& c : cases) {
        // Counted anew for each case, so that every refusal has to add exactly one message and the
        // accepted name none.
        const std::size_t messages = mMessages.size();
        EXPECT_EQ(nameBox->requestValidate(c.name), c.renamed) << c.name.toStdString();
        // The refusal is shown once the edit box's call has returned.
        QCoreApplication::processEvents();
        EXPECT_EQ(mMessages.size(), messages + (c.renamed ? 0 : 1)) << c.name.toStdString();
    }
    // PETG stays first, since the list ignores case and "pe" comes before "pl".
    EXPECT_EQ(rows(*page), (std::vector<std::string>{"PETG", "pla"}));
    EXPECT_EQ(page->editedSettingName(), "pla");
    EXPECT_EQ(nameBox->text(), "pla");
    EXPECT_EQ(page->boundSettingName(), "pla");
    EXPECT_TRUE(mSettings.hasSetting(AppSettingType::Filament, "pla"));
    // The old name must be gone, as a rename that left it behind would amount to a copy.
    EXPECT_FALSE(mSettings.hasSetting(AppSettingType::Filament, "PLA"));
}

TEST_F(ComponentSettingsPageTest, DuplicateSelectsTheCopyAndAnEmptySetBuildsItsItemsWhenAnEntryArrives)
{
    // The store is empty here and has no active setting, so the page opens without rows or
    // selection.
    auto page = filamentPage();
    EXPECT_EQ(page->rowCount(), 0);
    // Only the name box while there is nothing to edit.
    EXPECT_EQ(page->propertyItemListModel()->flattenedPropertyItems().size(), 1u);
    // No row is clicked after this: the notice alone has to select the new entry and build the
    // items that were missing.
    addFilament("PLA", 150);
    mSettings.settingsAdded(AppSettingType::Filament, DynamicArray<std::string>{"PLA"});
    EXPECT_EQ(selected(*page), (std::vector<std::string>{"PLA"}));
    ASSERT_NE(item(*page, "standByTemperature"), nullptr);
    EXPECT_EQ(item(*page, "standByTemperature")->value().toFloat(), 150.f);

    page->onClicked_duplicateSetting();
    ASSERT_EQ(page->rowCount(), 2);
    // The copy's name is read from the page, not spelled out, so the test asks only that it is
    // new, stored, selected and bound to the items.
    const std::string copy = page->editedSettingName();
    EXPECT_NE(copy, "PLA");
    EXPECT_TRUE(mSettings.hasSetting(AppSettingType::Filament, copy));
    EXPECT_EQ(page->boundSettingName(), copy);
}

TEST_F(ComponentSettingsPageTest, ResetReplacesValuesFromTheTemplateAndSkipsWizardMadeSettings)
{
    Filament factory;
    factory.setManufacturer("Maker");
    factory.setProductName("Factory PLA");
    factory.generateId();
    factory.standByTemperature = 170;
    // The template carries the factory filament with its 170 degrees; this is the value a reset
    // has to bring back.
    app::SetEntry<slicer::FilamentTemplate<float>> templateEntry;
    templateEntry.name = "Factory PLA";
    templateEntry.setting = slicer::FilamentTemplate<float>(factory);
    mSettings.filamentTemplates.container()["Factory PLA"] = templateEntry;

    // Equal to the factory filament but for its id, which holds the wizard postfix. That id is
    // what sets it apart from the entry that can be reset.
    Filament wizardMade = factory;
    wizardMade.setId(std::string("Maker Mine ") + app::AppSettings::WizardInstanceIDPostfix);
    mSettings.addSetting(AppSettingType::Filament, wizardMade, mSettings.filaments, "A mine",
                         app::SettingImportOptions::Replace, false);
    // Keeps the factory id, so a template can be found for it. Its 99 differs from the template's
    // 170, which makes the reset visible.
    Filament edited = factory;
    edited.standByTemperature = 99;
    mSettings.addSetting(AppSettingType::Filament, edited, mSettings.filaments, "B edited",
                         app::SettingImportOptions::Replace, false);
    mSettings.filaments.setActSetting("B edited");
    auto page = filamentPage();
    // Copied before the reset, to be compared with the entry's instance id afterwards.
    const std::string instanceId = mSettings.filaments.getSettingByName("B edited").instanceId();

    page->setSelectedItem(QStringLiteral("A mine"));
    EXPECT_FALSE(page->resetSettingEnabled());
    // The range runs from "A mine" to "B edited" and covers both rows. One wizard-made setting
    // among them is enough to disable the reset, although the other could be reset.
    page->addSelectedItem(QStringLiteral("B edited"));
    EXPECT_FALSE(page->resetSettingEnabled());
    // Asked for both, the wizard-made one has no template; the other is reset.
    page->onResetToDefaultPressed();
    // The first message is the question, which mAnswer 0 confirms; the second reports the setting
    // without a template. That notice does not stop the reset of the other one.
    ASSERT_EQ(mMessages.size(), 2u);
    // Only the beginnings are compared, as the rest of each text depends on the settings and their
    // ids.
    EXPECT_EQ(mMessages[0].rfind("WARNING!: You are about to reset the following settings to factory defaults:", 0), 0u);
    EXPECT_EQ(mMessages[1].rfind("WARNING!: No template for setting: A mine<br>(id: ", 0), 0u);
    // Read from the store, not from the page, so this shows that the reset reached the stored
    // entry itself.
    const Filament& reset = mSettings.filaments.getSettingByName("B edited");
    EXPECT_EQ(reset.standByTemperature, 170.f);
    // It is still the entry the printers refer to.
    EXPECT_EQ(reset.instanceId(), instanceId);

    // The shown setting's items follow the reset.
    page->setSelectedItem(QStringLiteral("B edited"));
    // Selected alone, the setting can be reset again, which shows that the wizard-made row was
    // what disabled the command.
    EXPECT_TRUE(page->resetSettingEnabled());
    EXPECT_EQ(item(*page, "standByTemperature")->value().toFloat(), 170.f);
}

TEST_F(ComponentSettingsPageTest, ExportAsksForAFileOnlyWithASelectionAndAddsTheExtension)
{
    addFilament("PLA", 150);
    auto page = filamentPage();
    // No row is selected, so the command has to return before it opens the file dialog.
    page->onOpenExportDialogQueued();
    EXPECT_TRUE(mDialogs.empty());

    page->setSelectedItem(QStringLiteral("PLA"));
    // Without an archive nothing can be written: the user is told, naming the file.
    const struct {
        const char* chosen;
        // The file name expected in the message. The extension is compared with its case:
        // "pack.mls" stays as it is, while "pack.MLS" is not recognised and becomes
        // "pack.MLS.mls".
        const char* written;
    } cases[] = {{"/tmp/out/pack", "pack.mls"}, {"/tmp/out/pack.mls", "pack.mls"}, {"/tmp/out/pack.MLS", "pack.MLS.mls"}};
    for (const auto& c : cases) {
        // The next file dialog returns this path as the user's choice.
        mChosenFiles = QStringList{QString::fromLatin1(c.chosen)};
        page->onOpenExportDialogQueued();
        // The dialog is one for saving and proposes the name of the selected setting.
        EXPECT_EQ(mDialogs.back(), "Export profiles save PLA");
        ASSERT_FALSE(mMessages.empty());
        EXPECT_NE(mMessages.back().find(std::string("/tmp/out/") + c.written), std::string::npos) << mMessages.back();
        // The check above would also accept "pack.mls.mls", because that contains "pack.mls"; this
        // one rules out an extension added twice.
        EXPECT_EQ(mMessages.back().find(std::string("/tmp/out/") + c.written + ".mls"), std::string::npos);
    }
}

} // namespace
} // namespace tarn::test
