// The printer page and the printer configurator over a small store: the items of the shown printer
// and its heads, the head count with the head cache, the bed and head component choices, the
// printing modes kept in step with the printer's overrides, the configurator following the page
// and the store, and the head items never pointing at a destroyed head.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QVector2D>

#include <functional>

#include "reflection/Reflection.h"
#include "slicer/machine/ComponentTemplates.h"
#include "slicer/machine/PrintingMode.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionaryItems/DictionaryValueFormatter.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/ComboTabItem.h"
#include "tarnAppCore/qmlModels/ComboTabModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/settingsPages/PrinterConfigModel.h"
#include "tarnAppCore/settingsPages/PrinterSettingsPageModel.h"

namespace tarn::test {
namespace {

using app::AppSettingType;
using app::ChoicesPropertyItem;
using app::PrinterConfigModel;
using app::PrinterSettingsPageModel;
using app::PropertyItem;
using Printer = slicer::FdmPrinter<float>;
using Head = slicer::Head<float>;

// Built once and shared by the tests of this file, because filling a dictionary from the complete
// default parameters is needed only once.
app::SlicerParameterDictionary& printerPageDictionary()
{
    // The lambda runs on the first call only. The dictionary is allocated and not deleted, so it
    // still exists when the static strategy and formatter tied to it are destroyed at exit.
    static app::SlicerParameterDictionary* shared = [] {
        auto* result = new app::SlicerParameterDictionary;
        // Static, so the parameters the dictionary was initialised from exist for as long as the
        // tests use it.
        static app::SlicerSettingParams strategy;
        app::SlicerDefaultSetup().apply(strategy.paramsHandler);
        result->init(strategy.paramsHandler.baseParameters());
        static app::DictionaryValueFormatter formatter(*result);
        return result;
    }();
    return *shared;
}

// What the page announced, in order, as "signal:printer:name:head".
struct PageNotices {
    // The steps clear this list before they act, so it holds the notices of one step at a time.
    std::vector<std::string> seen;
    // An empty mode name leaves the text ending in a colon, such as "mode:Alpha:", which is how a
    // printer without modes is announced.
    void mode(const Printer& printer, const std::string& name) { seen.push_back("mode:" + printer.productName() + ":" + name); }
    void bed(const Printer& printer, const std::string& name) { seen.push_back("bed:" + printer.productName() + ":" + name); }
    // The head index is written as received and counts from 0: "extruder:Alpha:Nozzle 0.6:1" is
    // about the second head.
    void extruder(const Printer& printer, const std::string& name, int head)
    {
        seen.push_back("extruder:" + printer.productName() + ":" + name + ":" + std::to_string(head));
    }
    void filament(const Printer& printer, const std::string& name, int head)
    {
        seen.push_back("filament:" + printer.productName() + ":" + name + ":" + std::to_string(head));
    }
    // Names the printer only. The new number of heads is not part of the signal and has to be read
    // from the printer.
    void heads(const Printer& printer) { seen.push_back("heads:" + printer.productName()); }
    void active(const Printer& printer) { seen.push_back("active:" + printer.productName()); }
};

// A small store with two beds, two extruders, three filaments and two printers, and the helpers
// that read what a page shows of it.
class PrinterSettingsPageTest : public ::testing::Test {
protected:
    // The order matters: addPrinter copies its bed, extruders and filaments out of the store, so
    // these have to be there before the first printer is added.
    void SetUp() override
    {
        addComponent(mSettings.beds, AppSettingType::Bed, "Bed A");
        addComponent(mSettings.beds, AppSettingType::Bed, "Bed B");
        addComponent(mSettings.extruders, AppSettingType::Extruder, "Nozzle 0.4");
        addComponent(mSettings.extruders, AppSettingType::Extruder, "Nozzle 0.6");
        addFilament("PLA", {1.0f, 0.5f, 0.0f}, 200);
        addFilament("PETG", {0.0f, 0.0f, 1.0f}, 235);
        // The red part of 1.1 lies outside the range of a colour component. This filament checks
        // that such a colour is left out instead of being wrapped or cut off.
        addFilament("Odd", {1.1f, 0.0f, 0.0f}, 210);
        // Alpha has two heads with different filaments and Beta has one, so switching between them
        // changes both the number of head categories and what the first one shows.
        addPrinter("Alpha", 2, {"PLA", "PETG"});
        addPrinter("Beta", 1, {"PETG"});
        mSettings.printers.setActSetting("Alpha");
        mSettings.filaments.setActSetting("PLA");
        mSettings.beds.setActSetting("Bed A");
        mSettings.extruders.setActSetting("Nozzle 0.4");
    }

    // T follows from the set that is passed in, so beds and extruders share this helper. The
    // product name is also the name in the store.
    template <typename T>
    void addComponent(app::SettingSet<T>& set, AppSettingType type, const std::string& name)
    {
        T component;
        component.setManufacturer("Maker");
        component.setProductName(name);
        component.generateId();
        mSettings.addSetting(type, component, set, name, app::SettingImportOptions::Replace, false);
    }

    // The stand-by temperature differs for each filament in the store, which lets a test see that
    // a whole filament was copied and not just its name.
    void addFilament(const std::string& name, glm::vec3 colour, float standBy)
    {
        slicer::Filament<float> filament;
        filament.setManufacturer("Maker");
        filament.setProductName(name);
        filament.generateId();
        filament.color = colour;
        filament.standByTemperature = standBy;
        mSettings.addSetting(AppSettingType::Filament, filament, mSettings.filaments, name,
                             app::SettingImportOptions::Replace, false);
    }

    // The list of filaments needs at least one entry per head, because it is indexed by head
    // without a check.
    void addPrinter(const std::string& name, std::size_t heads, const std::vector<std::string>& filaments)
    {
        Printer printer(heads);
        printer.setManufacturer("Maker");
        printer.setProductName(name);
        printer.generateId();
        printer.bed = mSettings.beds.getSettingByName("Bed A");
        // The printer holds a copy of the bed, and the instance id records which stored bed it
        // came from. The selectors and the tests identify a component by this id; the heads below
        // get theirs in the same way.
        printer.bed.setInstanceId("Bed A");
        for (std::size_t k = 0; k < heads; ++k) {
            printer.heads[k].extruder = mSettings.extruders.getSettingByName("Nozzle 0.4");
            printer.heads[k].extruder.setInstanceId("Nozzle 0.4");
            printer.heads[k].filament = mSettings.filaments.getSettingByName(filaments[k]);
            printer.heads[k].filament.setInstanceId(filaments[k]);
            // Gives every head its own width: 100 for the first, 101 for the second, 102 for the
            // third. A head can then be recognised after it was removed and restored.
            printer.heads[k].movementSize = {100.0f + static_cast<float>(k), 200.0f};
        }
        mSettings.addSetting(AppSettingType::Printer, printer, mSettings.printers, name,
                             app::SettingImportOptions::Replace, false);
    }

    // The page as the application makes it, with its overrides list and every model check.
    std::unique_ptr<PrinterSettingsPageModel> makePage()
    {
        app::SettingsPageHost host;
        // Every question is answered with the first button, so a reset or deletion that asks for
        // confirmation goes ahead.
        host.showMessage = [](const QString&, const QString&, const QStringList&, const QString&) { return 0; };
        host.overridesContext.settings = &mSettings;
        auto page = std::make_unique<PrinterSettingsPageModel>(host, mSettings, printerPageDictionary());
        // Attached before the properties are initialised, so filling the page is checked as well.
        mTesters.push_back(std::make_unique<QAbstractItemModelTester>(
            page.get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        page->initProperties(app::Overrides::NoPriorityWarnings | app::Overrides::Panel);
        mTesters.push_back(std::make_unique<QAbstractItemModelTester>(
            page->propertyItemListModel(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        page->setSelectedItem(mSettings.actSetting(AppSettingType::Printer));
        // The recorder is connected after the first printer is selected, so a test does not see
        // the notices of that selection. The page keeps a plain pointer to the recorder and must
        // go before the fixture does.
        page->activePrintingModeChanged.connect<&PageNotices::mode>(&mNotices);
        page->printerBedChanged.connect<&PageNotices::bed>(&mNotices);
        page->headExtruderChanged.connect<&PageNotices::extruder>(&mNotices);
        page->headFilamentChanged.connect<&PageNotices::filament>(&mNotices);
        page->printerHeadCountChanged.connect<&PageNotices::heads>(&mNotices);
        page->activePrinterChanged.connect<&PageNotices::active>(&mNotices);
        return page;
    }

    // Returns the stored printer itself, not a copy, so a test sees what the page writes into it
    // and can change it behind the page's back.
    Printer& printer(const std::string& name) { return mSettings.printers.getSettingByName(name); }

    static std::vector<std::string> entries(const ChoicesPropertyItem& item)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < item.enumListModel()->rowCount(); ++row)
            texts.push_back(item.enumListModel()->itemByIndex(row)->viewName.toStdString());
        return texts;
    }

    // Head positions count from 1 in the category names. The result has one entry for each
    // position, and a missing category counts as not shown, so a printer with two heads gives two
    // true values followed by six false ones.
    static std::vector<bool> headCategoriesShown(const PrinterSettingsPageModel& page)
    {
        std::vector<bool> shown;
        for (int k = 1; k <= PrinterSettingsPageModel::HeadPositions; ++k) {
            PropertyItem* category =
                page.propertyItemListModel()->findCategory(QStringLiteral("Head#%1_category").arg(k));
            shown.push_back(category != nullptr && category->visible());
        }
        return shown;
    }

    // The movement-size item of head position k as its category shows it (reads the bound head).
    static QVariant shownMovementSize(const PrinterSettingsPageModel& page, int k)
    {
        // Null if the category is missing or is of another type; the caller then gets an invalid
        // value and its comparison fails.
        auto* category = dynamic_cast<app::CategoryPropertyItem*>(
            page.propertyItemListModel()->findCategory(QStringLiteral("Head#%1_category").arg(k)));
        if (category == nullptr)
            return {};
        // The search stays inside one category because the item is called heads[0] at every
        // position: each position shows its own head through an item of the same name, so a search
        // over the whole page could not tell them apart.
        for (PropertyItem* item : category->items())
            if (item->name() == QStringLiteral("heads[0].movementSize")) {
                // Reads the value again from the head the item is bound to. Without this, the item
                // could answer with a value it kept from before.
                item->updateSourceValue(true);
                return item->value();
            }
        return {};
    }

    // Keeps the order of the printer's own list, which the tests compare, since a renamed mode has
    // to stay at its place.
    static std::vector<std::string> modeNames(const Printer& printer)
    {
        std::vector<std::string> names;
        for (const slicer::PrintingMode<float>* mode : printer.modes.items)
            names.push_back(mode->name());
        return names;
    }

    app::AppSettings mSettings;
    PageNotices mNotices;
    // Kept by the fixture, so the checks go on for as long as the page exists.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> mTesters;
};

TEST_F(PrinterSettingsPageTest, ThePageShowsThePrinterItsSelectorsAndOneCategoryPerHead)
{
    auto page = makePage();
    EXPECT_EQ(page->shownPrinterName(), "Alpha");
    ASSERT_NE(page->printingModeSelector(), nullptr);
    // Neither printer has modes at the start. The selector then holds one placeholder entry and is
    // disabled, so the placeholder cannot be chosen as if it were a mode.
    EXPECT_EQ(entries(*page->printingModeSelector()), (std::vector<std::string>{"No modes"}));
    EXPECT_FALSE(page->printingModeSelector()->enabled());
    EXPECT_EQ(entries(*page->bedSelector()), (std::vector<std::string>{"Bed A", "Bed B"}));
    EXPECT_EQ(page->bedSelector()->currentText(), QStringLiteral("Bed A"));
    EXPECT_EQ(page->headCountSelector()->value().toInt(), 2);
    EXPECT_TRUE(page->headCountSelector()->enabled()) << "the dialog is where the head count changes";
    EXPECT_FALSE(page->findPropertyItemByName(QStringLiteral("xyStep"))->enabled());
    EXPECT_NE(page->findPropertyItemByName(QStringLiteral("buildVolume.size")), nullptr);
    // The selectors for all eight positions exist from the start. The number of heads decides only
    // which categories are visible.
    ASSERT_EQ(page->extruderSelectors().size(), 8u);
    ASSERT_EQ(page->filamentSelectors().size(), 8u);
    EXPECT_EQ(headCategoriesShown(*page), (std::vector<bool>{true, true, false, false, false, false, false, false}));
    EXPECT_EQ(page->filamentSelectors()[0]->currentText(), QStringLiteral("PLA"));
    EXPECT_EQ(page->filamentSelectors()[1]->currentText(), QStringLiteral("PETG"));
    // Position 2 is the head with index 1, whose width is 100 + 1. A value of 100 would mean that
    // the category is bound to the first head.
    EXPECT_EQ(shownMovementSize(*page, 2).value<QVector2D>(), QVector2D(101.0f, 200.0f));

    // The filament entries carry the filaments' colours; one outside 0 to 1 gets none.
    app::EnumListModel& colours = *page->filamentSelectors()[0]->enumListModel();
    // Components from 0 to 1 are scaled to 255 and cut to whole numbers: 0.5 gives 127.5 and so
    // 127, not 128.
    EXPECT_EQ(colours.itemByViewName("PLA")->color, QColor(255, 127, 0));
    EXPECT_FALSE(colours.itemByViewName("Odd")->color.isValid());

    // Another printer: one head category, its heads' components.
    page->setSelectedItem(QStringLiteral("Beta"));
    // The second category must disappear, since Beta has no head that it could show.
    EXPECT_EQ(headCategoriesShown(*page), (std::vector<bool>{true, false, false, false, false, false, false, false}));
    EXPECT_EQ(page->filamentSelectors()[0]->currentText(), QStringLiteral("PETG"));
    EXPECT_EQ(page->headCountSelector()->value().toInt(), 1);
    EXPECT_EQ(mSettings.actSetting(AppSettingType::Printer), "Beta") << "the printer page activates what it shows";
}

TEST_F(PrinterSettingsPageTest, TheHeadCountKeepsRemovedHeadsInTheCache)
{
    // Three heads with three different filaments, so the list of names shows which head came back
    // from the cache and which one was copied.
    addPrinter("Gamma", 3, {"PLA", "PETG", "Odd"});
    mSettings.printers.setActSetting("Gamma");
    auto page = makePage();
    // Goes through the page's own item, as an edit by the user would, and does not resize the
    // printer directly.
    const auto count = [&](int n) { page->headCountSelector()->setValue(QVariant(n)); };
    const auto filaments = [&](const std::string& name) {
        std::vector<std::string> names;
        for (const Head& head : printer(name).heads)
            names.push_back(head.filament.instanceId());
        return names;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* printer;
        std::vector<std::string> heads;
    };
    // The steps build on each other and have to run in this order. Gamma goes from 3 heads to 1,
    // back to 3, up to 5 and down to 2. At 5, the fourth and fifth heads have no predecessor in
    // the cache and become copies of the third, "Odd".
    const Step steps[] = {
        {"lowered to 1", [&] { count(1); }, "Gamma", {"PLA"}},
        {"raised back to 3: the removed heads return", [&] { count(3); }, "Gamma", {"PLA", "PETG", "Odd"}},
        {"raised to 5: copies of the last cached head", [&] { count(5); }, "Gamma", {"PLA", "PETG", "Odd", "Odd", "Odd"}},
        {"lowered to 2 before another printer is shown", [&] { count(2); }, "Gamma", {"PLA", "PETG"}},
        {"another printer raised to 3: copies of its own last head",
         [&] {
             // Gamma has just left removed heads behind, the third one with "Odd". Alpha's new
             // third head must be a copy of its own second head, "PETG", so a cache that survived
             // the change of printer would show up here.
             page->setSelectedItem(QStringLiteral("Alpha"));
             count(3);
         },
         "Alpha", {"PLA", "PETG", "PETG"}},
    };
    for (const Step& step : steps) {
        // Cleared so that the last notice checked below belongs to this step. That check needs at
        // least one notice, and every step here changes the count.
        mNotices.seen.clear();
        step.act();
        EXPECT_EQ(filaments(step.printer), step.heads) << step.what;
        EXPECT_EQ(mNotices.seen.back(), std::string("heads:") + step.printer) << step.what;
        std::vector<bool> shown(8, false);
        for (std::size_t k = 0; k < step.heads.size(); ++k)
            shown[k] = true;
        EXPECT_EQ(headCategoriesShown(*page), shown) << step.what;
        // Looks at the last visible position, which is the one a wrong copy or a stale binding
        // would reach.
        EXPECT_EQ(page->filamentSelectors()[step.heads.size() - 1]->currentText().toStdString(), step.heads.back())
            << step.what;
    }
    // The geometry comes back with the heads too.
    EXPECT_EQ(printer("Gamma").heads[1].movementSize, glm::vec2(101.0f, 200.0f));
}

// Run under the address sanitizer: every step destroys heads that the page's head items showed,
// and each step ends by reading every head item again.
TEST_F(PrinterSettingsPageTest, HeadItemsNeverReadADestroyedHead)
{
    // A template with the same name as the printer, which is where the reset takes its values
    // from. Its two heads differ from the eight that Alpha has by then, so the reset really
    // destroys heads.
    Printer shipped(2);
    shipped.setManufacturer("Maker");
    shipped.setProductName("Alpha");
    shipped.generateId();
    mSettings.printerTemplates.addSetting("Alpha", app::AppSettings::PrinterTemplate(shipped),
                                          app::SettingImportOptions::Replace);
    auto page = makePage();
    // Makes the items fetch their values again through the heads they are bound to, so an item
    // still pointing at a destroyed head would read freed memory here.
    const auto readAll = [&] {
        for (PropertyItem* item : page->propertyItemListModel()->flattenedPropertyItems())
            item->updateSourceValue(true);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string shown;
        std::size_t heads;
    };
    // Each step starts from what the one before left. Raising the count to 8 matters as much as
    // lowering it: when the list outgrows its capacity, the existing heads move to new storage,
    // and items bound to the old addresses have to be bound again.
    const Step steps[] = {
        {"head count lowered", [&] { page->headCountSelector()->setValue(QVariant(1)); }, "Alpha", 1},
        {"head count raised past the list's capacity", [&] { page->headCountSelector()->setValue(QVariant(8)); },
         "Alpha", 8},
        {"reset from its template", [&] { page->onResetToDefaultPressed(); }, "Alpha", 2},
        {"deleted", [&] { page->onClicked_deleteSetting(); }, "Beta", 1},
        {"deleted by the store", [&] {
             // Here the shown printer is removed through the store and not through the page. Delta
             // is added and announced first, so that once Beta is gone there is another printer
             // for the page to show.
             page->setSelectedItem(QStringLiteral("Beta"));
             addPrinter("Delta", 2, {"PLA", "PLA"});
             mSettings.settingsAdded(AppSettingType::Printer, DynamicArray<std::string>{"Delta"});
             mSettings.deleteSetting(AppSettingType::Printer, "Beta");
         },
         "Delta", 2},
    };
    for (const Step& step : steps) {
        step.act();
        // Runs before the expectations, so a bad read is reported at the step that caused it.
        readAll();
        EXPECT_EQ(page->shownPrinterName(), step.shown) << step.what;
        // Stops the test if the shown printer is no longer stored, since the next line looks it up
        // by that name.
        ASSERT_TRUE(mSettings.printers.hasSetting(step.shown)) << step.what;
        EXPECT_EQ(printer(step.shown).heads.size(), step.heads) << step.what;
        std::vector<bool> shown(8, false);
        for (std::size_t k = 0; k < step.heads; ++k)
            shown[k] = true;
        EXPECT_EQ(headCategoriesShown(*page), shown) << step.what;
    }
}

TEST_F(PrinterSettingsPageTest, OnlyAChoiceCopiesAComponentAndEachChangeIsAnnouncedOnce)
{
    auto page = makePage();
    Printer& alpha = printer("Alpha");
    // The selectors' lists are refilled below: Qt's model checks watch them.
    QAbstractItemModelTester bedRows(page->bedSelector()->enumListModel(),
                                     QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Watches the list of the first head; the filament steps below refill it.
    QAbstractItemModelTester filamentRows(page->filamentSelectors()[0]->enumListModel(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> notices;
    };
    // Setting what is already held gives no notice, and a head index of 5 is ignored on a printer
    // with two heads. The lists are sorted by name, so index 0 of the filaments is "Odd" although
    // "PLA" was added first. "Bed 0" and "ASA" sort to the front, so each refresh also moves the
    // entry that is held.
    const Step steps[] = {
        {"the bed it holds", [&] { page->setActiveBed(alpha, "Bed A"); }, {}},
        {"another bed chosen in the selector", [&] { page->bedSelector()->setCurrentIndex(1); }, {"bed:Alpha:Bed B"}},
        {"a bed name the store lacks: the first bed", [&] { page->setActiveBed(alpha, "No bed"); }, {"bed:Alpha:Bed A"}},
        {"the extruder head 2 holds", [&] { page->setHeadExtruder(alpha, 1, "Nozzle 0.4"); }, {}},
        {"another extruder chosen for head 2", [&] { page->extruderSelectors()[1]->setCurrentIndex(1); },
         {"extruder:Alpha:Nozzle 0.6:1"}},
        {"a head the printer lacks", [&] { page->setHeadFilament(alpha, 5, "PLA"); }, {}},
        {"another filament chosen for head 1", [&] { page->filamentSelectors()[0]->setCurrentIndex(0); },
         {"filament:Alpha:Odd:0"}},
        {"a filament added to the store: a refresh only", [&] {
             addFilament("ASA", {0.2f, 0.2f, 0.2f}, 240);
             mSettings.settingsAdded(AppSettingType::Filament, DynamicArray<std::string>{"ASA"});
         },
         {}},
        {"a bed added to the store: a refresh only", [&] {
             addComponent(mSettings.beds, AppSettingType::Bed, "Bed 0");
             mSettings.settingsAdded(AppSettingType::Bed, DynamicArray<std::string>{"Bed 0"});
         },
         {}},
    };
    for (const Step& step : steps) {
        mNotices.seen.clear();
        step.act();
        // Compares the complete list, so a change announced twice fails just like one that is not
        // announced at all.
        EXPECT_EQ(mNotices.seen, step.notices) << step.what;
    }
    EXPECT_EQ(alpha.bed.instanceId(), "Bed A");
    EXPECT_EQ(page->bedSelector()->currentText(), QStringLiteral("Bed A")) << "the refresh shows the held bed";
    EXPECT_EQ(alpha.heads[1].extruder.instanceId(), "Nozzle 0.6");
    EXPECT_EQ(alpha.heads[0].filament.instanceId(), "Odd");
    // 210 is the stand-by temperature given to "Odd"; the head had 200 from "PLA". Copying only
    // the id or the colour would leave the old value.
    EXPECT_FLOAT_EQ(alpha.heads[0].filament.standByTemperature, 210.0f) << "the whole filament is copied";
    EXPECT_EQ(page->filamentSelectors()[0]->currentText(), QStringLiteral("Odd"));
    // The fourth position is hidden on a printer with two heads, yet its list is refreshed as well
    // and holds ASA, Odd, PETG and PLA. It is then up to date if the head count is raised later.
    EXPECT_EQ(entries(*page->filamentSelectors()[3]).size(), 4u) << "every position gets the new filament";

    // A held filament deleted from the store: the head keeps its copy, the page copies nothing and
    // its selector names no filament the head does not hold.
    const std::string before = alpha.heads[1].filament.instanceId();
    mNotices.seen.clear();
    mSettings.deleteSetting(AppSettingType::Filament, "PETG");
    EXPECT_TRUE(mNotices.seen.empty());
    EXPECT_EQ(before, "PETG");
    EXPECT_EQ(alpha.heads[1].filament.instanceId(), "PETG");
    // No row matches the filament of the second head any more. The index becomes -1; falling back
    // to the first row would show a filament that the head does not have.
    EXPECT_EQ(page->filamentSelectors()[1]->currentIndex(), -1);
    EXPECT_EQ(page->filamentSelectors()[0]->currentText(), QStringLiteral("Odd"));
}

TEST_F(PrinterSettingsPageTest, PrintingModesFollowTheOverridesThatNameThem)
{
    Printer& alpha = printer("Alpha");
    // Two modes that no override names. They check that the page removes a mode when its last
    // override goes, but not one that had none to begin with.
    alpha.modes.add(new slicer::PrintingMode<float>("Shipped A"));
    alpha.modes.add(new slicer::PrintingMode<float>("Shipped B"));
    alpha.actMode = "Shipped B";
    auto page = makePage();
    app::OverridesListModel& overrides = *page->overridesListModel();
    EXPECT_EQ(entries(*page->printingModeSelector()), (std::vector<std::string>{"Shipped A", "Shipped B"}));
    EXPECT_EQ(page->printingModeSelector()->currentText(), QStringLiteral("Shipped B"));

    // Does what an edit in the overrides list does: changes the printer's overrides and then
    // raises the signal by hand. Without the signal the page would not know that it has to compare
    // the modes again.
    const auto add = [&](const std::string& mode) {
        alpha.overrides().push_back(slicer::SlicerParamsOverride(slicer::PrintingModeEventCondition(mode),
                                                                 DynamicArray<TarnBinding>{}));
        Q_EMIT overrides.overrideChanged(&alpha.overrides().back());
    };
    // Steps to the override with an iterator and returns the stored one, so that a changed
    // condition lands in the printer.
    const auto at = [&](std::size_t index) -> slicer::SlicerParamsOverride& {
        return *std::next(alpha.overrides().begin(), static_cast<std::ptrdiff_t>(index));
    };
    const auto rename = [&](std::size_t index, const std::string& mode) {
        at(index).setCondition(slicer::PrintingModeEventCondition(mode));
        Q_EMIT overrides.overrideChanged(&at(index));
    };
    // Removes the override by its id. The signal carries a null pointer, because the override it
    // would name no longer exists.
    const auto remove = [&](std::size_t index) {
        alpha.overrides().remove_id(at(index).uid());
        Q_EMIT overrides.overrideChanged(nullptr);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> modes;
        std::string active;
        std::string lastNotice;
    };
    // The overrides develop as follows: Shipped A; Shipped A and X; Y and X; X; none. "Shipped B"
    // is in none of these lists and therefore stays throughout. The first step names a mode that
    // exists already, so the list of modes is unchanged and no notice is expected.
    const Step steps[] = {
        {"an override of a shipped mode added: the shipped modes stay", [&] { add("Shipped A"); },
         {"Shipped A", "Shipped B"}, "Shipped B", ""},
        {"a new mode named: it is appended, the unnamed shipped mode stays", [&] { add("X"); },
         {"Shipped A", "Shipped B", "X"}, "Shipped B", "mode:Alpha:Shipped B"},
        {"the only override of a mode renamed: its mode takes the new name", [&] { rename(0, "Y"); },
         {"Y", "Shipped B", "X"}, "Shipped B", "mode:Alpha:Shipped B"},
        {"the last override naming Y removed: Y goes", [&] { remove(0); }, {"Shipped B", "X"}, "Shipped B",
         "mode:Alpha:Shipped B"},
        {"the last override naming X removed: X goes", [&] { remove(0); }, {"Shipped B"}, "Shipped B",
         "mode:Alpha:Shipped B"},
    };
    for (const Step& step : steps) {
        mNotices.seen.clear();
        step.act();
        EXPECT_EQ(modeNames(alpha), step.modes) << step.what;
        EXPECT_EQ(alpha.actMode, step.active) << step.what;
        // The last notice is compared, or an empty text if there was none, because reading the
        // last element of an empty list is not allowed.
        EXPECT_EQ(mNotices.seen.empty() ? std::string() : mNotices.seen.back(), step.lastNotice) << step.what;
    }

    // The active mode chosen in the selector, then removed with its last override.
    add("Solo");
    // The steps above left no overrides, so the one for "Solo" has index 0, and removing index 0
    // below removes exactly that.
    ASSERT_EQ(modeNames(alpha), (std::vector<std::string>{"Shipped B", "Solo"}));
    mNotices.seen.clear();
    page->printingModeSelector()->setCurrentText(QStringLiteral("Solo"));
    EXPECT_EQ(alpha.actMode, "Solo");
    // One choice in the selector gives one notice, although the selector and the printer both
    // change.
    EXPECT_EQ(mNotices.seen, (std::vector<std::string>{"mode:Alpha:Solo"}));
    remove(0);
    EXPECT_EQ(modeNames(alpha), (std::vector<std::string>{"Shipped B"}));
    // The stored name would otherwise point at a mode that is gone.
    EXPECT_EQ(alpha.actMode, "Shipped B") << "the first remaining mode becomes active";
    EXPECT_EQ(page->printingModeSelector()->currentText(), QStringLiteral("Shipped B"));

    // The last mode removed: the selector shows "No modes" and the last notice names no mode.
    add("Last");
    // Taken away directly on the printer, because no override names it and so no edit of the
    // overrides would remove it. "Last" is then the only mode left, and its override is the only
    // override.
    ASSERT_TRUE(alpha.removePrintingMode("Shipped B"));
    mNotices.seen.clear();
    remove(0);
    EXPECT_TRUE(modeNames(alpha).empty());
    EXPECT_EQ(alpha.actMode, "");
    EXPECT_EQ(page->printingModeSelector()->currentText(), QStringLiteral("No modes"));
    EXPECT_FALSE(page->printingModeSelector()->enabled());
    // Guards the next line, which reads the last notice.
    ASSERT_FALSE(mNotices.seen.empty());
    EXPECT_EQ(mNotices.seen.back(), "mode:Alpha:");
}

TEST_F(PrinterSettingsPageTest, ShowingAPrinterNeverClearsItsStoredModeName)
{
    Printer& beta = printer("Beta");
    beta.modes.add(new slicer::PrintingMode<float>("Fast"));
    // A stored name that matches none of the printer's modes. The selector has to show something
    // and falls back to the only mode, "Fast".
    beta.actMode = "Gone";
    auto page = makePage();
    page->setSelectedItem(QStringLiteral("Beta"));
    EXPECT_EQ(page->printingModeSelector()->currentText(), QStringLiteral("Fast"));
    // Filling the selector must not count as a choice. If it did, looking at a printer would be
    // enough to overwrite its stored mode.
    EXPECT_EQ(beta.actMode, "Gone");
}

TEST_F(PrinterSettingsPageTest, TheAddButtonsRunTheWizardAfterTheClickAndTakeWhatItMade)
{
    auto page = makePage();
    std::vector<AppSettingType> wizards;
    // Plays the part of the wizard. For an extruder it adds one, makes it active and announces it;
    // for any other type it only records the call, like a wizard that was cancelled.
    page->setAddSettingWizard([&](AppSettingType type) {
        wizards.push_back(type);
        if (type == AppSettingType::Extruder) {
            addComponent(mSettings.extruders, AppSettingType::Extruder, "Nozzle 0.8");
            mSettings.extruders.setActSetting("Nozzle 0.8");
            mSettings.settingsAdded(AppSettingType::Extruder, DynamicArray<std::string>{"Nozzle 0.8"});
        }
    });
    // The signal comes from the selector at index 1, so the new extruder has to end up in the
    // second head.
    Q_EMIT page->extruderSelectors()[1]->addChoice();
    Q_EMIT page->bedSelector()->addChoice();
    EXPECT_TRUE(wizards.empty()) << "the wizards wait for the click's handling to end";
    // Runs the queued wizards. They come in the order of the clicks, the extruder first and then
    // the bed.
    QCoreApplication::processEvents();
    EXPECT_EQ(wizards, (std::vector<AppSettingType>{AppSettingType::Extruder, AppSettingType::Bed}));
    EXPECT_EQ(printer("Alpha").heads[1].extruder.instanceId(), "Nozzle 0.8");
    EXPECT_EQ(printer("Alpha").bed.instanceId(), "Bed A") << "a wizard that made nothing changes nothing";
}

// The configurator --------------------------------------------------------------------------------------

class PrinterConfigModelTest : public PrinterSettingsPageTest {
protected:
    // The page is made first because the configurator takes it by reference. The configurator's
    // handlers are connected to the same signals as the recorder, so one change on the page
    // reaches both.
    void makeConfigurator()
    {
        mPage = makePage();
        mConfig = std::make_unique<PrinterConfigModel>(
            mParent, mSettings,
            [this](AppSettingType type, const std::string& name) {
                // Records a request to open the settings as the type and the name, such as
                // "Bed:Bed B", instead of opening a dialog.
                mOpened.push_back(app::AppSettings::settingTypeName(type) + ":" + name);
            },
            *mPage);
        // As the application connects them.
        mPage->activePrintingModeChanged.connect<&PrinterConfigModel::onSettingsActivePrintingModeChanged>(mConfig.get());
        mPage->printerBedChanged.connect<&PrinterConfigModel::onSettingsPrinterBedChanged>(mConfig.get());
        mPage->headExtruderChanged.connect<&PrinterConfigModel::onSettingsHeadExtruderChanged>(mConfig.get());
        mPage->headFilamentChanged.connect<&PrinterConfigModel::onSettingsHeadFilamentChanged>(mConfig.get());
        mPage->printerHeadCountChanged.connect<&PrinterConfigModel::onSettingsPrinterHeadCountChanged>(mConfig.get());
    }

    // Gives null when no head is selected, because the configurator then returns an invalid
    // variant. The tests call this again for every check and do not keep the pointer, since the
    // selected head may have changed.
    ChoicesPropertyItem* headCombo(bool filament) const
    {
        return qobject_cast<ChoicesPropertyItem*>(
            (filament ? mConfig->headFilamentCombo() : mConfig->headExtruderCombo()).value<QObject*>());
    }

    // Marks the selected tab with a star, so one comparison covers the number of heads, their
    // names and the selection.
    std::vector<std::string> tabs() const
    {
        std::vector<std::string> names;
        for (app::ComboTabItem* tab : mConfig->headTabs()->tabs())
            names.push_back(tab->viewName().toStdString() + (tab->selected() ? "*" : ""));
        return names;
    }

    // Members are destroyed in reverse order: the configurator goes before the page it refers to,
    // and both go before the settings in the base fixture.
    QObject mParent;
    std::unique_ptr<PrinterSettingsPageModel> mPage;
    std::unique_ptr<PrinterConfigModel> mConfig;
    std::vector<std::string> mOpened;
};

TEST_F(PrinterConfigModelTest, TheConfiguratorShowsTheActivePrinterAndFollowsThePageAndTheStore)
{
    makeConfigurator();
    QAbstractItemModelTester printerRows(mConfig->printerComboItem()->enumListModel(),
                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(mConfig->printerComboItem()->currentText(), QStringLiteral("Alpha"));
    EXPECT_EQ(mConfig->printingModeComboItem()->currentText(), QStringLiteral("No modes"));
    EXPECT_FALSE(mConfig->printingModeComboItem()->enabled());
    EXPECT_EQ(mConfig->bedComboItem()->currentText(), QStringLiteral("Bed A"));
    EXPECT_EQ(tabs(), (std::vector<std::string>{"Head#1*", "Head#2"}));
    ASSERT_NE(headCombo(true), nullptr);
    QAbstractItemModelTester filamentRows(headCombo(true)->enumListModel(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(headCombo(true)->currentText(), QStringLiteral("PLA"));
    auto* firstTab = qobject_cast<app::ComboTabIconTextItem*>(mConfig->headTabs()->tabByIndex(0));
    // The icon takes the colour of the head's filament, here "PLA", converted in the same way as
    // the entries of the filament lists.
    EXPECT_EQ(firstTab->iconColor(), QColor(255, 127, 0));

    struct Step {
        const char* what;
        std::function<void()> act;
        std::string printer;
        std::vector<std::string> tabs;
        std::string filament;
    };
    // The steps follow one another. Changing to Beta brings the selection back to the first head,
    // since Beta has no second one. Raising its count to 3 adds two tabs but keeps the selection.
    // Adding a printer extends the list without making the new printer active.
    const Step steps[] = {
        {"head 2 selected", [&] { mConfig->headTabs()->onTabClicked(1); }, "Alpha", {"Head#1", "Head#2*"}, "PETG"},
        {"a filament chosen for head 2", [&] { headCombo(true)->setCurrentText(QStringLiteral("PLA")); }, "Alpha",
         {"Head#1", "Head#2*"}, "PLA"},
        {"another printer chosen", [&] { mConfig->printerComboItem()->setCurrentText(QStringLiteral("Beta")); },
         "Beta", {"Head#1*"}, "PETG"},
        {"the page changes the head count", [&] { mPage->headCountSelector()->setValue(QVariant(3)); }, "Beta",
         {"Head#1*", "Head#2", "Head#3"}, "PETG"},
        {"a printer added in the dialog", [&] {
             addPrinter("Epsilon", 1, {"PLA"});
             mSettings.settingsAdded(AppSettingType::Printer, DynamicArray<std::string>{"Epsilon"});
         },
         "Beta", {"Head#1*", "Head#2", "Head#3"}, "PETG"},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(mSettings.actSetting(AppSettingType::Printer), step.printer) << step.what;
        EXPECT_EQ(mConfig->printerComboItem()->currentText().toStdString(), step.printer) << step.what;
        EXPECT_EQ(tabs(), step.tabs) << step.what;
        // Checked again in every step, because changing the printer or its heads may replace the
        // combo.
        ASSERT_NE(headCombo(true), nullptr) << step.what;
        EXPECT_EQ(headCombo(true)->currentText().toStdString(), step.filament) << step.what;
    }
    // Alpha is no longer shown, so this proves that the filament chosen earlier was stored in the
    // printer and not only displayed.
    EXPECT_EQ(printer("Alpha").heads[1].filament.instanceId(), "PLA");
    auto* secondTab = qobject_cast<app::ComboTabIconTextItem*>(mConfig->headTabs()->tabByIndex(1));
    EXPECT_EQ(secondTab->iconColor(), QColor(0, 0, 255)) << "Beta's new head 2 copies its head 1 (PETG)";
    // Epsilon is offered although Beta stayed active.
    EXPECT_EQ(entries(*mConfig->printerComboItem()), (std::vector<std::string>{"Alpha", "Beta", "Epsilon"}));

    // A bed and a mode chosen in the configurator reach the printer and the page.
    mConfig->bedComboItem()->setCurrentText(QStringLiteral("Bed B"));
    EXPECT_EQ(printer("Beta").bed.instanceId(), "Bed B");
    // The configurator and the page edit the same printer, so a choice in one has to appear in the
    // other. The following check covers the opposite direction.
    EXPECT_EQ(mPage->bedSelector()->currentText(), QStringLiteral("Bed B"));
    // The page's choice reaches the configurator.
    mPage->extruderSelectors()[0]->setCurrentText(QStringLiteral("Nozzle 0.6"));
    EXPECT_EQ(headCombo(false)->currentText(), QStringLiteral("Nozzle 0.6"));
    // A filament added in the dialog is offered at once.
    addFilament("TPU", {0.5f, 0.5f, 0.5f}, 220);
    mSettings.settingsAdded(AppSettingType::Filament, DynamicArray<std::string>{"TPU"});
    // Last by name, which is why looking at the final entry is enough.
    EXPECT_EQ(entries(*headCombo(true)).back(), "TPU");

    mConfig->onClicked_GoToBedInSettings();
    mConfig->onClicked_GoToFilamentInSettings();
    // Both requests name what the shown printer holds now: the bed chosen above, and the filament
    // of the selected first head.
    EXPECT_EQ(mOpened, (std::vector<std::string>{"Bed:Bed B", "Filament:PETG"}));
}

TEST_F(PrinterConfigModelTest, WithoutASelectedHeadTheHeadCombosAreInvalid)
{
    makeConfigurator();
    mConfig->headTabs()->deselectAllTabs();
    // -1 means that no head is selected. It must not be used as an index into the heads.
    EXPECT_EQ(mConfig->selectedHeadIndex(), -1);
    EXPECT_FALSE(mConfig->headExtruderCombo().isValid());
    EXPECT_FALSE(mConfig->headFilamentCombo().isValid());
    mConfig->onClicked_GoToExtruderInSettings();
    mConfig->onClicked_GoToFilamentInSettings();
    // With no head there is no extruder or filament to go to, so both clicks are ignored and no
    // dialog is requested.
    EXPECT_TRUE(mOpened.empty());
}

// A head keeps its own copy of its filament: deleting that filament's setting leaves the head as it
// was, whichever filament the page and the configurator then offer in its place.
TEST_F(PrinterConfigModelTest, DeletingAFilamentAHeadHoldsLeavesTheHead)
{
    makeConfigurator();
    mConfig->headTabs()->onTabClicked(1, false);
    // A copy by value, so the comparison after the deletion is against the old state and not
    // against the same object.
    const Head before = printer("Alpha").heads[1];
    ASSERT_EQ(before.filament.instanceId(), "PETG");
    mNotices.seen.clear();

    ASSERT_TRUE(mSettings.deleteSetting(AppSettingType::Filament, "PETG"));
    EXPECT_EQ(printer("Alpha").heads[1].filament.instanceId(), "PETG");
    // Compares all reflected properties as text, which also catches a change that leaves the
    // filament's id untouched.
    EXPECT_EQ(createPropertiesJson(printer("Alpha").heads[1]), createPropertiesJson(before));
    // Beta is not the shown printer but holds the same filament, and its head has to keep it too.
    EXPECT_EQ(printer("Beta").heads[0].filament.instanceId(), "PETG");
    // The first notice is read only if the expectation fails, and in that case the list has an
    // entry.
    EXPECT_TRUE(mNotices.seen.empty()) << mNotices.seen.front();
    // The first head's filament is still offered and shown; the second head's selectors name none.
    EXPECT_EQ(mPage->filamentSelectors()[0]->currentText(), QStringLiteral("PLA"));
    // Both the page and the configurator show no selection for the second head. Selecting the
    // nearest remaining entry would suggest a change that did not take place.
    EXPECT_EQ(mPage->filamentSelectors()[1]->currentIndex(), -1);
    EXPECT_EQ(entries(*headCombo(true)), (std::vector<std::string>{"Odd", "PLA"}));
    EXPECT_EQ(headCombo(true)->currentIndex(), -1);
}

} // namespace
} // namespace tarn::test
