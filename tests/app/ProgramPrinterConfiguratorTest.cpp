// The printer configurator of the Prepare page and the printer page of the settings dialog in the
// program window: clicks choose another printer, its printing mode, its bed, the head count, the
// head's extruder and filament; every choice reaches the page and the store; a 20 mm cube sliced
// through SLICE afterwards lies in the chosen printer's volume with its start script and heats to
// the chosen filament's temperature; a filament duplicated in the dialog is offered at once; the
// choices are still there after starting the program again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QFileInfo>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/DialogWindowSupport.h"
#include "tarnAppCore/application/FileDialog.h"
#include "tarnAppCore/application/SettingsDialog.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "slicer/gcode/GCodeTestSupport.h"
#include "slicer/machine/PrintingMode.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/bindings/TarnBinding.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/ComboTabModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/PrinterConfigModel.h"
#include "tarnAppCore/settingsPages/PrinterSettingsPageModel.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {
namespace printerconfigurator {
namespace {

// Starts the complete program inside the test process, works its window by clicks and value
// changes from a callback queued on the event loop, and checks the outcome once the program has
// ended. addChoices puts settings with known names and values in the store, chooseInCombo picks
// them in the window, and what the store, the printer page and the configurator then hold is
// copied into a struct named seen. The order matters: each step builds on the printer, head count
// and tab left by the one before, and onCloseClicked must come last, since the checks wait for the
// run to end.
const char* const StartMarker = ";configurator test start script";
// The G-code check spells this value out as "M104 S213" and "M109 S213", so the number and those
// two texts change together.
constexpr float HotTemperature = 213.0f;
const std::string OtherPrinter = "Configurator printer";
const std::string OtherBed = "Configurator bed";
const std::string OtherExtruder = "Configurator extruder";
const std::string HotFilament = "Configurator hot filament";

using test::windowtest::clickShown;
using test::windowtest::PopupAnswers;
using test::windowtest::reveal;
using test::windowtest::waitForFrames;
using test::windowtest::waitForShown;

// Opens the combo of the item and clicks the entry with that text, as a person does.
bool chooseInCombo(ApplicationView& view, ChoicesPropertyItem* item, const QString& text,
                   const std::string& shotWhileOpen = {})
{
    // comboOf gives null for a value that holds no choices item; such a missing combo counts as a
    // failed click here instead of being dereferenced.
    if (item == nullptr)
        return false;
    // Stays -1 when no entry has the text. The loop runs to the end, so of two entries with the
    // same text the later row is taken.
    int row = -1;
    for (int k = 0; k < item->enumListModel()->rowCount(); ++k)
        if (item->enumListModel()->itemByIndex(k)->viewName == text)
            row = k;
    // The window's items are found by object name: for the item ActivePrintingMode and row 0 the
    // combo is "comboBox_ActivePrintingMode" and the entry "comboBox_ActivePrintingMode.entry0".
    const QString combo = QStringLiteral("comboBox_") + item->name();
    if (row < 0 || !clickShown(view, combo))
        return false;
    const QString entry = combo + QStringLiteral(".entry%1").arg(row);
    // The list has only just been asked to open, so the entry is waited for before it is clicked.
    if (waitForShown(view, entry) == nullptr)
        return false;
    // The picture has to be taken between the two clicks, while the list is still open.
    if (!shotWhileOpen.empty())
        test::saveScreenshot(view.grabWindow(), shotWhileOpen);
    // A click alone is not enough: the item must also show the text afterwards, so a click that
    // lands but changes nothing is reported as a failure.
    return clickShown(view, entry) && item->currentText() == text;
}

// Null both for a value without an object and for an object of another type; chooseInCombo accepts
// that null, other callers test for it.
ChoicesPropertyItem* comboOf(const QVariant& value)
{
    return qobject_cast<ChoicesPropertyItem*>(value.value<QObject*>());
}

// Gives the store the components the test chooses: another printer (its own volume, two modes,
// the first one with a start script), another bed, extruder and a filament that heats to its own
// temperature. Announced as the settings dialog's duplicates are.
void addChoices(TarnApplication& app)
{
    AppSettings& settings = app.settings();
    auto& printers = settings.printers;
    // A copy by value: the new name, volume and modes are set on it and reach the store only
    // through addSetting below.
    slicer::FdmPrinter<float> printer = printers.getActSetting();
    printer.setProductName(OtherPrinter);
    // Three different sizes, so that a mixed-up axis shows: 180 and 170 bound the G-code in x and
    // y, and 160 is looked for as the tray's height.
    printer.buildVolume.size = {180.0f, 170.0f, 160.0f};
    // The list and the name of the active mode are emptied together; a name kept from the copied
    // printer would point to a mode that is no longer in the list.
    printer.modes.clear();
    printer.actMode.clear();
    // Only this mode carries the marker, so finding the marker in the G-code proves that "Marked",
    // not "Plain", was in force when the cube was sliced.
    printer.addPrintingModeOverride(new slicer::PrintingMode<float>("Marked"), std::string(StartMarker));
    printer.modes.add(new slicer::PrintingMode<float>("Plain"));
    settings.addSetting(AppSettingType::Printer, printer, printers, OtherPrinter, SettingImportOptions::Replace, true);

    slicer::Bed<float> bed = settings.beds.getActSetting();
    settings.addSetting(AppSettingType::Bed, bed, settings.beds, OtherBed, SettingImportOptions::Replace, true);
    slicer::Extruder<float> extruder = settings.extruders.getActSetting();
    settings.addSetting(AppSettingType::Extruder, extruder, settings.extruders, OtherExtruder,
                        SettingImportOptions::Replace, true);
    slicer::Filament<float> filament = settings.filaments.getActSetting();
    filament.color = {0.9f, 0.1f, 0.1f};
    // Overrides copied from the active filament could set a temperature too; with them gone, the
    // one added next is the only one this filament brings.
    filament.overrides().clear();
    // The condition holds everywhere, so the temperature applies to the whole print; the text is
    // the path of the parameter within the slicer's parameters.
    filament.overrides().push_back(slicer::SlicerParamsOverride(
        slicer::TrueCondition(), DynamicArray<TarnBinding>{TarnBinding::createValued<slicer::SlicerParameters<float>, float>(
                                     HotTemperature, "segmentParams.temperature")}));
    settings.addSetting(AppSettingType::Filament, filament, settings.filaments, HotFilament,
                        SettingImportOptions::Replace, true);
}

// What the clicks led to, copied out as plain values during the run, because the references to the
// program's objects are used only inside it. The flags start false, so a step that was not reached
// fails its check.
struct ConfiguratorSeen {
    bool configuratorShown = false;
    std::vector<std::string> failedClicks;
    std::string activeAfterChoice;
    std::string pageShowsAfterChoice;
    glm::vec3 traySize{0.0f};
    // Shifts the build volume against the G-code's origin; the limits of the sliced cube are
    // worked out from it.
    glm::vec3 volumeOffset{0.0f};
    std::string mode;
    std::string pageMode;
    std::string bed;
    std::string pageBed;
    // One text per head tab, with a "*" after the name of the selected one.
    std::vector<std::string> tabsAfterTwoHeads;
    std::size_t headsAfterTwoHeads = 0;
    std::string extruder;
    std::string pageExtruder;
    std::string filament;
    std::string pageFilament;
    bool sliced = false;
    QString written;
    // The bed and filament chosen later on the printer page, which replace the configurator's
    // choices and are therefore the ones expected after the restart.
    std::string pageChosenBed;
    std::string pageChosenFilament;
    std::string bedAfterPage;
    std::string configuratorBedAfterPage;
    std::string filamentAfterPage;
    std::string configuratorFilamentAfterPage;
    bool headCategoryClosed = false;
    bool headCategoryOpened = false;
    bool duplicateOffered = false;
    std::string duplicateName;
};

// The choices must outlive a restart: the test runs programs of its own, in a data folder of its
// own.
TEST(ProgramPrinterConfigurator, ClicksChooseThePrinterAndItsComponentsAndTheNextSliceUsesThem)
{
    // Declared ahead of both runs and kept to the end of the test, so the second run finds the
    // data folder the first one wrote.
    test::LaterStartDataFolder data;
    ASSERT_TRUE(data.valid());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string cube = folder.filePath(QStringLiteral("cube.stl")).toStdString();
    test::writeBoxStl(cube, 0, 0, 0, 20, 20, 20);
    // A file dialog is answered with the file name it proposes, placed in the temporary folder, so
    // the exported G-code lands there and is removed with it.
    test::windowtest::FileDialogAnswers dialogs([&folder](const FileDialogRequest& request) {
        return QStringList{folder.path() + QLatin1Char('/') + request.selectedFile};
    });
    // "No" to the close question's save offer, the first button elsewhere.
    const auto answer = [](const MessagePopupParams& params) { return params.buttonTexts().size() == 3 ? 1 : 0; };
    // Declared outside the run because the queued callback fills it by reference and the checks
    // read it after the program has ended.
    ConfiguratorSeen seen;
    std::string firstPrinter;
    const int status = windowtest::runWithArguments({QString::fromStdString(cube)}, [&](TarnApplication& app) {
        // The timer lets the work begin only once the event loop runs. By then the outer callback
        // has returned, so the inner one may refer only to what outlives it: the program object
        // behind app and the test's own variables.
        QTimer::singleShot(0, &app, [&] {
            // Has to live until onCloseClicked at the end of the callback, so that the close
            // question is answered as well: three buttons give index 1, any other number index 0.
            PopupAnswers popups(app, answer);
            ApplicationView& view = *app.view();
            view.normalizeWindow();
            // A fixed geometry gives the page the same room on each run, for the clicks as well as
            // for the pictures.
            view.setGeom(QRect(0, 0, 1400, 950), true);
            // The cube named on the command line must be in the project before SLICE is used
            // further down.
            windowtest::waitForImportedModels(app);
            addChoices(app);
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, windowtest::centreOf(view, QStringLiteral("pageTab1")));
            // The result is not looked at here: if the page does not change, the configurator is
            // not shown and its flag reports that.
            test::waitFor([&app] { return app.activePage() == 1; }, 3000);
            seen.configuratorShown = waitForShown(view, QStringLiteral("printerConfigurator")) != nullptr;
            PrinterConfigModel& config = *app.printerConfigModel();
            PrinterSettingsPageModel& page = *app.printerSettingsPage();
            // A failed choice is noted by its text and the callback goes on. An ASSERT would
            // return from the callback at this point and skip onCloseClicked, which the program
            // needs to end.
            const auto choose = [&](ChoicesPropertyItem* item, const std::string& text, const std::string& shot = {}) {
                if (!chooseInCombo(view, item, QString::fromStdString(text), shot))
                    seen.failedClicks.push_back(text);
            };

            // Another printer, its second mode and back, another bed.
            firstPrinter = app.settings().actSetting(AppSettingType::Printer);
            choose(config.printerComboItem(), OtherPrinter);
            seen.activeAfterChoice = app.settings().actSetting(AppSettingType::Printer);
            seen.pageShowsAfterChoice = page.shownPrinterName();
            const auto trays = app.services().prepareProject().objectsOfType<PrinterObject*>(ProjectObjectType::Printer, false);
            // Without a tray the size stays zero and the check against 180 fails.
            if (!trays.empty())
                seen.traySize = trays.front()->size().size;
            // Going to "Plain" first makes the click on "Marked" a real change, whichever mode was
            // active before.
            choose(config.printingModeComboItem(), "Plain");
            choose(config.printingModeComboItem(), "Marked");
            // A reference into the store, not a copy: what later clicks do to the bed, heads,
            // extruder and filament is read through it.
            slicer::FdmPrinter<float>& chosen = app.settings().printers.getSettingByName(OtherPrinter);
            seen.mode = chosen.actMode;
            seen.volumeOffset = chosen.buildVolume.offset;
            seen.pageMode = page.printingModeSelector()->currentText().toStdString();
            choose(config.bedComboItem(), OtherBed);
            seen.bed = chosen.bed.instanceId();
            seen.pageBed = page.bedSelector()->currentText().toStdString();

            // Two heads through the page, the second head's tab clicked, then back to one head.
            page.headCountSelector()->setValue(QVariant(2));
            // The tab belongs to the head just added, so it is waited for before the click.
            waitForShown(view, QStringLiteral("printerHeadTab.2"));
            seen.headsAfterTwoHeads = chosen.heads.size();
            if (!clickShown(view, QStringLiteral("printerHeadTab.2")))
                seen.failedClicks.push_back("head tab 2");
            // With the second tab clicked this gives "Head#1" and "Head#2*", the star proving that
            // the click selected it.
            for (ComboTabItem* tab : config.headTabs()->tabs())
                seen.tabsAfterTwoHeads.push_back(tab->viewName().toStdString() + (tab->selected() ? "*" : ""));
            // With one head left, the configurator's head combos below are those of head 1, which
            // is also what heads[0] and the page's selectors at index 0 stand for.
            page.headCountSelector()->setValue(QVariant(1));
            waitForFrames(view);

            // Head 1's extruder and filament; the filament list photographed open.
            choose(comboOf(config.headExtruderCombo()), OtherExtruder);
            choose(comboOf(config.headFilamentCombo()), HotFilament, "settings/configurator.png");
            // The printer names its components by instance id, and the checks compare that id with
            // the name the component was stored under.
            seen.extruder = chosen.heads[0].extruder.instanceId();
            seen.pageExtruder = page.extruderSelectors()[0]->currentText().toStdString();
            seen.filament = chosen.heads[0].filament.instanceId();
            seen.pageFilament = page.filamentSelectors()[0]->currentText().toStdString();

            // SLICE, then the G-code exported.
            seen.sliced = windowtest::sliceFromPreparePage(app, view);
            // Exporting needs a finished slice. If it failed, the path stays empty, the rest of
            // the dialog steps still run, and the ASSERT after the run stops the G-code checks.
            if (seen.sliced)
                seen.written = windowtest::exportActiveGCode(app);

            // The printer page of the dialog with two heads and with its modes open.
            page.headCountSelector()->setValue(QVariant(2));
            app.showSettingsDialogWithSettingSelected(AppSettingType::Printer, OtherPrinter);
            waitForShown(view, QStringLiteral("settingsDialog"));
            clickShown(view, QStringLiteral("settingsTab2"));
            if (QQuickItem* heads = waitForShown(view, QStringLiteral("category_Printer_category"))) {
                reveal(*heads);
                waitForFrames(view, 3);
            }
            test::saveScreenshot(view.grabWindow(), "settings/printer-two-heads.png");
            if (clickShown(view, QStringLiteral("comboBox_ActivePrintingMode"))) {
                waitForShown(view, QStringLiteral("comboBox_ActivePrintingMode.entry0"));
                waitForFrames(view, 3);
                test::saveScreenshot(view.grabWindow(), "settings/printer-modes.png");
                // Escape closes the list without choosing, so the printing mode stays as it was.
                QTest::keyClick(&view, Qt::Key_Escape);
                test::waitFor([&] {
                    // The search starts at the content item's parent, so it also covers items that
                    // lie beside the content item. The list must be gone before the next clicks,
                    // or it could receive them.
                    return test::windowtest::visibleItem(view.contentItem()->parentItem(),
                                                         QStringLiteral("comboBox_ActivePrintingMode.entry0")) == nullptr;
                }, 3000);
                waitForFrames(view);
            }
            page.headCountSelector()->setValue(QVariant(1));
            waitForFrames(view);

            // The printer page's own selectors and head category, clicked in the dialog.
            for (const std::string& name : app.settings().beds.settingNames())
                if (name != OtherBed && seen.pageChosenBed.empty())
                    seen.pageChosenBed = name;
            // As with the bed above, the first name other than the one now in use is kept, so that
            // choosing it on the page is a real change.
            for (const std::string& name : app.settings().filaments.settingNames())
                if (name != HotFilament && seen.pageChosenFilament.empty())
                    seen.pageChosenFilament = name;
            choose(page.bedSelector(), seen.pageChosenBed);
            // The opposite direction to before: the choice is made on the page, and both the
            // stored printer and the configurator's combos must follow it.
            choose(page.filamentSelectors()[0], seen.pageChosenFilament);
            seen.bedAfterPage = chosen.bed.instanceId();
            seen.configuratorBedAfterPage = config.bedComboItem()->currentText().toStdString();
            seen.filamentAfterPage = chosen.heads[0].filament.instanceId();
            if (ChoicesPropertyItem* filaments = comboOf(config.headFilamentCombo()))
                seen.configuratorFilamentAfterPage = filaments->currentText().toStdString();
            // The category is expected to start open: the first click on its title closes it, the
            // second opens it again. If it is not found, both flags stay false.
            auto* headCategory = page.propertyItemListModel()->findCategory(QStringLiteral("Head#1_category"));
            clickShown(view, QStringLiteral("category_Head#1_category_title"));
            seen.headCategoryClosed = headCategory != nullptr && !headCategory->property("isOpen").toBool();
            clickShown(view, QStringLiteral("category_Head#1_category_title"));
            seen.headCategoryOpened = headCategory != nullptr && headCategory->property("isOpen").toBool();

            // A filament duplicated on the filament page is offered by the configurator at once.
            clickShown(view, QStringLiteral("settingsTab3"));
            clickShown(view, QStringLiteral("settingsDuplicate_filament"));
            // Read straight after the click, while the page is editing the new duplicate; the name
            // is not known beforehand.
            seen.duplicateName = app.settingsPage(AppSettingType::Filament)->editedSettingName();
            // The search has to come before the duplicate is deleted below, and it asks for the
            // combo's list as it stands now, without reopening the page.
            if (ChoicesPropertyItem* filaments = comboOf(config.headFilamentCombo()))
                seen.duplicateOffered = filaments->enumListModel()->itemByViewName(seen.duplicateName) != nullptr;
            // The duplicate goes again; the dialog closes and saves.
            clickShown(view, QStringLiteral("settingsDelete_filament"));
            clickShown(view, QStringLiteral("settingsDialogClose"));
            test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 3000);
            waitForFrames(view);
            app.onCloseClicked();
        });
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(seen.configuratorShown);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(seen.failedClicks.empty()) << seen.failedClicks.front();
    EXPECT_EQ(seen.activeAfterChoice, OtherPrinter);
    EXPECT_EQ(seen.pageShowsAfterChoice, OtherPrinter);
    // The tray's display takes the chosen printer's volume at once (it stands on y).
    EXPECT_FLOAT_EQ(seen.traySize.x, 180.0f);
    // The height may be on either axis, depending on how the display turns the volume; x is the
    // same both ways.
    EXPECT_TRUE(seen.traySize.y == 160.0f || seen.traySize.z == 160.0f) << seen.traySize.y << " " << seen.traySize.z;
    EXPECT_EQ(seen.mode, "Marked");
    EXPECT_EQ(seen.pageMode, "Marked");
    EXPECT_EQ(seen.bed, OtherBed);
    EXPECT_EQ(seen.pageBed, OtherBed);
    EXPECT_EQ(seen.headsAfterTwoHeads, 2u);
    EXPECT_EQ(seen.tabsAfterTwoHeads, (std::vector<std::string>{"Head#1", "Head#2*"}));
    EXPECT_EQ(seen.extruder, OtherExtruder);
    EXPECT_EQ(seen.pageExtruder, OtherExtruder);
    EXPECT_EQ(seen.filament, HotFilament);
    EXPECT_EQ(seen.pageFilament, HotFilament);
    EXPECT_TRUE(seen.duplicateOffered) << seen.duplicateName;
    EXPECT_EQ(seen.bedAfterPage, seen.pageChosenBed);
    EXPECT_EQ(seen.configuratorBedAfterPage, seen.pageChosenBed);
    EXPECT_EQ(seen.filamentAfterPage, seen.pageChosenFilament);
    EXPECT_EQ(seen.configuratorFilamentAfterPage, seen.pageChosenFilament);
    EXPECT_TRUE(seen.headCategoryClosed);
    EXPECT_TRUE(seen.headCategoryOpened);

    // Without a slice or a written file the checks below have nothing to read, so the test stops
    // here.
    ASSERT_TRUE(seen.sliced);
    ASSERT_FALSE(seen.written.isEmpty());
    const std::string gcode = test::readFile(seen.written);
    EXPECT_NE(gcode.find(StartMarker), std::string::npos) << "the chosen printer's start script";
    // M104 sets the temperature and goes on, M109 also waits for it; either one shows that the
    // filament's value reached the G-code.
    EXPECT_TRUE(gcode.find("M104 S213") != std::string::npos || gcode.find("M109 S213") != std::string::npos)
        << "the chosen filament's temperature";
    const nlohmann::json summary = slicer::test::otherToolSummary(seen.written.toStdString());
    ASSERT_TRUE(summary.is_object()) << "the common G-code reader could not read the file";
    // The volume is moved by its offset before comparing: with an offset of 90, a width of 180
    // allows x from -90 to 90, with an offset of 0 from 0 to 180. The thousandth allows for
    // rounding.
    EXPECT_GE(summary["xmin"].get<float>(), -seen.volumeOffset.x - 1e-3f);
    EXPECT_LE(summary["xmax"].get<float>(), 180.0f - seen.volumeOffset.x + 1e-3f);
    EXPECT_GE(summary["ymin"].get<float>(), -seen.volumeOffset.y - 1e-3f);
    EXPECT_LE(summary["ymax"].get<float>(), 170.0f - seen.volumeOffset.y + 1e-3f);

    // Started again in the same data folder, the choices are there.
    struct {
        std::string printer;
        std::string mode;
        std::string bed;
        std::string extruder;
        std::string filament;
        std::string configuratorShows;
    } again;
    // No file is passed this time: only what the first run saved can supply the values read here.
    const int second = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            PopupAnswers popups(app, answer);
            AppSettings& settings = app.settings();
            // Read before the first printer is made active again below, otherwise that one would
            // be found here.
            again.printer = settings.actSetting(AppSettingType::Printer);
            // Without the printer the texts stay empty and the checks on them fail, with no lookup
            // of a name the store does not have.
            if (settings.printers.hasSetting(OtherPrinter)) {
                const slicer::FdmPrinter<float>& printer = settings.printers.getSettingByName(OtherPrinter);
                again.mode = printer.actMode;
                again.bed = printer.bed.instanceId();
                again.extruder = printer.heads.front().extruder.instanceId();
                again.filament = printer.heads.front().filament.instanceId();
            }
            if (PrinterConfigModel* config = app.printerConfigModel())
                again.configuratorShows = config->printerComboItem()->currentText().toStdString();
            // The programs started after this one in the data folder find the printer they started with.
            if (!firstPrinter.empty() && settings.printers.hasSetting(firstPrinter))
                settings.setActSetting(AppSettingType::Printer, firstPrinter, true);
            app.onCloseClicked();

        });
    });
    EXPECT_EQ(second, 0);
    EXPECT_EQ(again.printer, OtherPrinter);
    EXPECT_EQ(again.mode, "Marked");
    // The bed and filament are the printer page's later choices, while the extruder is still the
    // configurator's, since the page did not touch it.
    EXPECT_EQ(again.bed, seen.pageChosenBed);
    EXPECT_EQ(again.extruder, OtherExtruder);
    EXPECT_EQ(again.filament, seen.pageChosenFilament);
    EXPECT_EQ(again.configuratorShows, OtherPrinter);
}

// The catalogue's two-headed printer in its dual-head mode, a cube on its second head sliced, and
// back on the Prepare page the configurator's second head tab chosen: the printing mode chosen in
// the configurator's combo is one in which the printer counts as one head. Nothing addresses a
// head that is not there: nothing logs an error, the G-code page keeps the mode its G-code was
// made in, and both heads' tabs stay (the second head still holds its filament).
TEST(ProgramPrinterConfigurator, AOneHeadModeChosenAfterATwoHeadSliceAddressesNoMissingHead)
{
    test::LaterStartDataFolder data;
    ASSERT_TRUE(data.valid());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string cube = folder.filePath(QStringLiteral("cube.stl")).toStdString();
    test::writeBoxStl(cube, 0, 0, 0, 20, 20, 20);
    // Serves both as the key in the catalogue and as the name in the store; the mode names "Dual
    // Head" and "Backup" used below must be those of this printer.
    const std::string idex = "Kestrel Rill Idex";
    const auto answer = [](const MessagePopupParams& params) { return params.buttonTexts().size() == 3 ? 1 : 0; };
    // Filled during the run and checked after it. The values with "gcode" in their names come from
    // the G-code page's own printer record, the other mode and head count from the store, so the
    // two can be told apart.
    struct {
        bool configuratorShown = false;
        std::vector<std::string> failedClicks;
        std::string printer;
        bool sliced = false;
        bool secondHeadPrints = false;
        std::vector<std::string> tabsBeforeBackup;
        std::string mode;
        std::size_t headCountInBackup = 0;
        std::vector<std::string> errors;
        std::string gcodeMode;
        std::size_t gcodeHeads = 0;
        std::vector<std::string> tabsInBackup;
    } seen;
    std::string firstPrinter;
    const int status = windowtest::runWithArguments({QString::fromStdString(cube)}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            PopupAnswers popups(app, answer);
            ApplicationView& view = *app.view();
            view.normalizeWindow();
            view.setGeom(QRect(0, 0, 1400, 950), true);
            windowtest::waitForImportedModels(app);
            AppSettings& settings = app.settings();
            firstPrinter = settings.actSetting(AppSettingType::Printer);
            const auto& templates = settings.printerTemplates.container();
            // Adds the printer only if the store lacks it, and asks for the template only if the
            // catalogue has it, because at() throws for an unknown key.
            if (!settings.printers.hasSetting(idex) && templates.count(idex) != 0) {
                // The catalogue printer with its own bed, as the printer wizard adds it.
                slicer::FdmPrinter<float> printer = templates.at(idex).setting;
                // The printer refers to its bed by instance id, so the bed is put in the store
                // first; one already stored under that id is left alone.
                slicer::Bed<float> bed = printer.bed;
                if (!settings.beds.hasSetting(bed.instanceId()))
                    settings.addSetting(AppSettingType::Bed, bed, settings.beds, bed.instanceId(),
                                        SettingImportOptions::Replace, true);
                settings.addSetting(AppSettingType::Printer, printer, settings.printers, idex,
                                    SettingImportOptions::Replace, true);
            }
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, windowtest::centreOf(view, QStringLiteral("pageTab1")));
            test::waitFor([&app] { return app.activePage() == 1; }, 3000);
            seen.configuratorShown = waitForShown(view, QStringLiteral("printerConfigurator")) != nullptr;
            PrinterConfigModel& config = *app.printerConfigModel();
            const auto choose = [&](ChoicesPropertyItem* item, const std::string& text) {
                if (!chooseInCombo(view, item, QString::fromStdString(text)))
                    seen.failedClicks.push_back(text);
            };
            // Reads the tabs anew on each call, so the state before the mode change can be
            // compared with the state after it.
            const auto tabs = [&config] {
                std::vector<std::string> names;
                for (ComboTabItem* tab : config.headTabs()->tabs())
                    names.push_back(tab->viewName().toStdString() + (tab->selected() ? "*" : ""));
                return names;
            };

            // The cube on the second head, as its tree menu sets it, sliced in the dual-head mode.
            choose(config.printerComboItem(), idex);
            seen.printer = settings.actSetting(AppSettingType::Printer);
            choose(config.printingModeComboItem(), "Dual Head");
            // Heads are counted from 0 here: 1 is the tab "Head#2" and the tool T1 in the G-code.
            for (ProjectObject* reference : app.services().prepareProject().objectsOfType(ProjectObjectType::Reference, false))
                reference->setHead(1);
            seen.sliced = windowtest::sliceFromPreparePage(app, view);
            // The line break in front makes the tool change count only at the start of a line, not
            // inside a comment or another command.
            if (seen.sliced)
                seen.secondHeadPrints = windowtest::activeGCodeText(app).find("\nT1") != std::string::npos;

            // Back on the Prepare page: the second head's tab, then the one-head mode.
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, windowtest::centreOf(view, QStringLiteral("pageTab1")));
            test::waitFor([&app] { return app.activePage() == 1; }, 3000);
            waitForShown(view, QStringLiteral("printerHeadTab.2"));
            if (!clickShown(view, QStringLiteral("printerHeadTab.2")))
                seen.failedClicks.push_back("head tab 2");
            // Proves that the second head's tab was the selected one when the mode changes, which
            // is the case this test is about.
            seen.tabsBeforeBackup = tabs();
            {
                // The block limits the log to the mode change, so errors from starting or slicing
                // are not counted here; the lines are copied out before the log ends with the
                // block.
                test::AllLinesLog log;
                choose(config.printingModeComboItem(), "Backup");
                // Updates that follow the click only when the window is next drawn get the chance
                // to log their errors while the log is still listening.
                waitForFrames(view, 3);
                for (const std::string& line : log.lines())
                    if (line.find("[error]") != std::string::npos)
                        seen.errors.push_back(line);
            }
            test::saveScreenshot(view.grabWindow(), "settings/configurator-backup-mode.png");
            const slicer::FdmPrinter<float>& printer = settings.printers.getSettingByName(idex);
            seen.mode = printer.actMode;
            seen.headCountInBackup = printer.headCount();
            seen.tabsInBackup = tabs();
            // Both the record and its printer may be null; the mode then stays empty and the head
            // count 0, and the checks against "Dual Head" and 2 fail.
            if (const PrinterData* record = app.services().gcodeProject().printerHandler().activePrinter())
                if (record->printer != nullptr) {
                    seen.gcodeMode = record->printer->actMode;
                    seen.gcodeHeads = record->printer->headCount();
                }
            // The printer active at the start is put back after the last reading and before
            // closing, so this run does not leave the two-headed one chosen.
            if (!firstPrinter.empty() && settings.printers.hasSetting(firstPrinter))
                settings.setActSetting(AppSettingType::Printer, firstPrinter, true);
            app.onCloseClicked();
        });
    });
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(seen.configuratorShown);
    EXPECT_TRUE(seen.failedClicks.empty()) << seen.failedClicks.front();
    EXPECT_EQ(seen.printer, idex);
    ASSERT_TRUE(seen.sliced);
    EXPECT_TRUE(seen.secondHeadPrints) << "the G-code changes to the second head";
    EXPECT_EQ(seen.tabsBeforeBackup, (std::vector<std::string>{"Head#1", "Head#2*"}));
    EXPECT_EQ(seen.mode, "Backup");
    // The head count follows the active mode, not the number of heads the printer has: the stored
    // printer now counts 1, the G-code page's record still counts 2, and the configurator still
    // lists two tabs.
    EXPECT_EQ(seen.headCountInBackup, 1u);
    EXPECT_TRUE(seen.errors.empty()) << seen.errors.size() << " errors, the first: " << seen.errors.front();
    EXPECT_EQ(seen.gcodeMode, "Dual Head");
    EXPECT_EQ(seen.gcodeHeads, 2u);
    EXPECT_EQ(seen.tabsInBackup, (std::vector<std::string>{"Head#1", "Head#2*"}));
}

} // namespace
} // namespace printerconfigurator
} // namespace tarn::app
