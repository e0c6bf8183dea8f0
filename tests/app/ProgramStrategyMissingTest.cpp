// A model whose strategy the active slicer setting lacks prints nothing nobody chose: a box on an
// expert strategy of the person's copy of the settings, then the factory setting made active by a
// click in the settings dialog's list (which marks the active setting). The Prepare panel names the
// box's strategy, says it is not sliced and names the copy that has the strategy, with no tab of
// the strip lit; SLICE names the box, makes no G-code and leaves the tray and the page as they
// were; a tab of the strip chosen for it, the next slice prints. A tray sliced before and refused
// now keeps nothing of the earlier slice to show or export.
#include <gtest/gtest.h>

#include <string>

#include <QQmlContext>
#include <QQuickItem>
#include <QTemporaryDir>

#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/TreeViewItem.h"
#include "tarnAppCore/qmlModels/TreeViewModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app::strategymissing {
namespace {

using test::windowtest::visibleItem;

const std::string Converted = "Easy converted";

class ProgramStrategyMissing : public test::ProgramWindowTest {
protected:
    // The text of the shown item of that name, with "none" when it does not show.
    QString shownText(const QString& name)
    {
        QQuickItem* item = visibleItem(view().contentItem(), name);
        return item != nullptr ? item->property("text").toString() : QStringLiteral("none");
    }

    // The slicer settings of the steps below and what the dialog's list showed of them.
    struct Settings {
        std::string factory;
        std::string copy;
        bool activeMarkOnFactory = false;
        bool activeMarkOnCopy = true;
        bool copyHasConverted = false;
    };
    // The person's copy of the slicer settings made active, with an easy strategy converted to the
    // expert strategy Converted in it, given to every model; then the factory setting made active
    // by a click in the settings dialog's list, which marks it.
    void putModelsOnAStrategyOfAnotherSetting(Settings& seen)
    {
        AppSettings& settings = app().settings();
        SequenceIdHandler& registry = services().sequenceIdHandler();
        seen.factory = settings.actSetting(AppSettingType::Slicer);
        seen.copy = settings.duplicate(AppSettingType::Slicer, seen.factory);
        ASSERT_FALSE(seen.copy.empty());
        settings.setActSetting(AppSettingType::Slicer, seen.copy, true);
        registry.duplicateStrategy("Easy", Converted, true);
        ASSERT_NE(registry.strategyByName(Converted), nullptr);
        ProjectObjectSet objects;
        services().designProject().for_each_child([&objects](ProjectObject* object) { objects.insert(object); });
        services().prepareProject().for_each([&objects](ProjectObject* object) {
            if (object->objectType() == ProjectObjectType::Reference)
                objects.insert(object);
        });
        registry.setCurrentStrategyAndApply(Converted, objects);

        app().onOpenSettings();
        test::windowtest::waitForShown(view(), QStringLiteral("settingsDialog"));
        test::windowtest::clickShown(view(), QStringLiteral("settingsTab1"));
        test::windowtest::clickShown(view(), QStringLiteral("settingRow_slicer_") + QString::fromStdString(seen.factory));
        test::waitFor([&] { return settings.actSetting(AppSettingType::Slicer) == seen.factory; }, 5000);
        test::windowtest::waitFrames(scene());
        const QString mark = QStringLiteral("settingActiveMark_slicer_");
        seen.activeMarkOnFactory = visibleItem(view().contentItem(), mark + QString::fromStdString(seen.factory)) != nullptr;
        seen.activeMarkOnCopy = visibleItem(view().contentItem(), mark + QString::fromStdString(seen.copy)) != nullptr;
        test::saveScreenshot(view().grabWindow(), "strategy-missing/active-setting-marked.png");
        test::windowtest::clickShown(view(), QStringLiteral("settingsDialogClose"));
        test::waitFor([&] { return !windowtest::itemVisible(view(), QStringLiteral("settingsDialog")); }, 5000);
        const SlicerSettingParams& copy = settings.slicerSettings.getSettingByName(seen.copy);
        seen.copyHasConverted = copy.paramsHandler.overrides().strategies().count(Converted) != 0;
    }

    // SLICE clicked on the Prepare page; waits until the slice has ended and its warning has come
    // (answered by the popups' answers); the count of warnings it gave.
    int sliceWithAWarning(test::windowtest::PopupAnswers& popups)
    {
        const int before = popups.count(QStringLiteral("WARNING!"));
        if (!showPage(PageType::Prepare) || !test::windowtest::clickShown(view(), QStringLiteral("sliceButton")))
            return 0;
        AsyncTaskManager& tasks = app().asyncTaskManager();
        test::waitFor([&tasks] { return tasks.findTask(TarnApplication::SliceTaskName) != nullptr; }, 10000);
        test::waitFor([&tasks] { return tasks.findTask(TarnApplication::SliceTaskName) == nullptr; }, 600000);
        test::waitFor([&] { return popups.count(QStringLiteral("WARNING!")) > before; }, 10000);
        windowtest::waitUntilIdle(app());
        return popups.count(QStringLiteral("WARNING!")) - before;
    }

    PrinterObject& tray() { return *services().prepareProject().printers().front(); }
    // The row the project tree shows now for the object: its text, "none" without a row.
    std::string rowText(const ProjectObject* object)
    {
        TreeViewItem* row = object != nullptr ? app().qmlModels().treeViewModel()->findByPtr(object) : nullptr;
        return row != nullptr ? row->displayName().toStdString() : std::string("none");
    }
};

TEST_F(ProgramStrategyMissing, AModelOnAStrategyTheActiveSettingLacksIsNamedAndPrintsNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString box = folder.filePath(QStringLiteral("box.stl"));
    test::writeBoxStl(box.toStdString(), 0, 0, 0, 12, 12, 4);
    Settings settingsSeen;
    struct {
        QString title;
        QString note;
        QString litTab = QStringLiteral("not read");
        std::string trayRowBefore = "not read";
        int warnings = -1;
        QString warning;
        int pageAfterRefusal = -1;
        std::string trayRowAfter = "not read";
        bool gcodeRefused = true;
        QString noteAfterChoice;
        std::string chosenStrategy;
        int warningsAfterChoice = -1;
        bool printedAfterChoice = false;
    } seen;
    runSteps([&](TarnApplication& app) {
        test::KeptStrategySettings kept(app);
        test::windowtest::PopupAnswers popups(app, test::windowtest::PopupAnswers::firstButtonButNoToSaving);
        ApplicationView& view = *app.view();
        resizeWindow(1280, 900);
        ASSERT_TRUE(importFiles({box}));
        putModelsOnAStrategyOfAnotherSetting(settingsSeen);

        // The box chosen on the Prepare page: the panel says what it prints with.
        ASSERT_TRUE(showPage(PageType::Prepare));
        ProjectObject* reference = nullptr;
        services().prepareProject().for_each([&reference](ProjectObject* object) {
            if (reference == nullptr && object->objectType() == ProjectObjectType::Reference)
                reference = object;
        });
        ASSERT_NE(reference, nullptr);
        reference->setSelected(true);
        test::windowtest::waitForShown(view, QStringLiteral("strategyMissingNote"), QStringLiteral("strategyPanel"));
        test::windowtest::waitFrames(scene());
        seen.title = shownText(QStringLiteral("strategyPanelTitle"));
        seen.note = shownText(QStringLiteral("strategyMissingNote"));
        if (QObject* strip = view.rootContext()->contextProperty(QStringLiteral("slicerComboTabModel")).value<QObject*>())
            seen.litTab = strip->property("selectedTabName").toString();
        test::saveScreenshot(view.grabWindow(), "strategy-missing/panel-names-the-strategy.png");

        // SLICE names the box and slices no G-code for its tray; the tray packs as before and the
        // page stays.
        seen.trayRowBefore = rowText(&tray());
        seen.warnings = sliceWithAWarning(popups);
        seen.warning = popups.messageOf(QStringLiteral("WARNING!"));
        seen.pageAfterRefusal = app.activePage();
        ASSERT_TRUE(showPage(PageType::Prepare));
        seen.trayRowAfter = rowText(&tray());
        const PrinterData* record = services().gcodeProject().printerHandler().printerByPreparePrinter(tray());
        seen.gcodeRefused = record != nullptr && record->hasGCode();
        test::saveScreenshot(view.grabWindow(), "strategy-missing/refused-stays-on-prepare.png");

        // A strategy of the setting chosen in the strip for the box: the note goes, the slice prints.
        ASSERT_TRUE(showPage(PageType::Prepare));
        reference->setSelected(true);
        test::windowtest::clickShown(view, QStringLiteral("strategyComboTab.Easy"), QStringLiteral("strategyPanel"));
        test::windowtest::waitFrames(scene());
        seen.noteAfterChoice = shownText(QStringLiteral("strategyMissingNote"));
        seen.chosenStrategy = reference->strategy();
        const int beforeChoice = popups.count(QStringLiteral("WARNING!"));
        seen.printedAfterChoice = windowtest::sliceFromPreparePage(app, view) && !windowtest::activeGCodeText(app).empty();
        seen.warningsAfterChoice = popups.count(QStringLiteral("WARNING!")) - beforeChoice;
        ASSERT_TRUE(showPage(PageType::Prepare));
        app.settings().deleteSetting(AppSettingType::Slicer, settingsSeen.copy);
    });
    EXPECT_TRUE(settingsSeen.activeMarkOnFactory) << "the dialog's list marks the active setting";
    EXPECT_FALSE(settingsSeen.activeMarkOnCopy) << "a setting that is not active is marked active";
    EXPECT_TRUE(settingsSeen.copyHasConverted) << "the copy kept the strategy made in it";
    EXPECT_EQ(seen.title.toStdString(), Converted) << "the panel's heading";
    // The note names the strategy, the active setting and the one that has the strategy, in the
    // word of the combo that chooses them.
    const auto quoted = [](const std::string& name) { return QStringLiteral("\u201C%1\u201D").arg(QString::fromStdString(name)); };
    EXPECT_TRUE(seen.note.contains(quoted(Converted)) && seen.note.contains(quoted(settingsSeen.factory))
                && seen.note.contains(QStringLiteral("not sliced")))
        << seen.note.toStdString();
    EXPECT_TRUE(seen.note.contains(QStringLiteral("make the slicer setting ") + quoted(settingsSeen.copy)))
        << "the note does not name the setting that has the strategy: " << seen.note.toStdString();
    EXPECT_FALSE(seen.note.contains(QStringLiteral("strategy setting"))) << seen.note.toStdString();
    EXPECT_TRUE(seen.litTab.isEmpty()) << "a tab is lit for a strategy the setting lacks: " << seen.litTab.toStdString();
    EXPECT_EQ(seen.warnings, 1) << "SLICE named nothing";
    EXPECT_TRUE(seen.warning.contains(QStringLiteral("box")) && seen.warning.contains(QString::fromStdString(Converted)))
        << seen.warning.toStdString();
    EXPECT_TRUE(seen.warning.contains(QStringLiteral("slicer setting ") + quoted(settingsSeen.copy))
                && !seen.warning.contains(QStringLiteral("strategy setting")))
        << seen.warning.toStdString();
    EXPECT_FALSE(seen.gcodeRefused) << "the tray printed values nobody chose";
    EXPECT_EQ(seen.pageAfterRefusal, PageType::Prepare) << "the refused slice opened the G-code page";
    EXPECT_EQ(seen.trayRowBefore, "Tray #1 [A]");
    EXPECT_EQ(seen.trayRowAfter, seen.trayRowBefore) << "the refused slice changed the tray's packing";
    EXPECT_EQ(seen.noteAfterChoice.toStdString(), "none");
    EXPECT_EQ(seen.chosenStrategy, "Easy");
    EXPECT_TRUE(seen.printedAfterChoice);
    EXPECT_EQ(seen.warningsAfterChoice, 0);
}

// A tray sliced, then refused (its box now on a strategy of a setting that is not active): the
// refusal leaves the person on the Prepare page, and the G-code page shows nothing of the earlier
// slice for the tray: its row says that it is not sliced, EXPORT GCODE and its arrow are grey.
TEST_F(ProgramStrategyMissing, ARefusedTrayKeepsNoGCodeOfAnEarlierSlice)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString box = folder.filePath(QStringLiteral("box.stl"));
    test::writeBoxStl(box.toStdString(), 0, 0, 0, 12, 12, 4);
    Settings settingsSeen;
    struct {
        bool earlierExportable = false;
        int warnings = -1;
        QString warning;
        int pageAfterRefusal = -1;
        bool recordHasGCode = true;
        bool pageShowsGCode = true;
        bool exportable = true;
        bool listOpens = true;
        std::string row = "not read";
        bool rowShown = false;
    } seen;
    runSteps([&](TarnApplication& app) {
        test::KeptStrategySettings kept(app);
        test::windowtest::PopupAnswers popups(app, test::windowtest::PopupAnswers::firstButtonButNoToSaving);
        ApplicationView& view = *app.view();
        resizeWindow(1280, 900);
        ASSERT_TRUE(importFiles({box}));
        ASSERT_TRUE(windowtest::sliceFromPreparePage(app, view)) << "the first slice makes a G-code";
        ASSERT_FALSE(windowtest::activeGCodeText(app).empty());
        QQuickItem* exportButton = test::windowtest::waitForShown(view, QStringLiteral("gcodeExportButton"));
        ASSERT_NE(exportButton, nullptr);
        seen.earlierExportable = exportButton->property("exportable").toBool();

        putModelsOnAStrategyOfAnotherSetting(settingsSeen);
        seen.warnings = sliceWithAWarning(popups);
        seen.warning = popups.messageOf(QStringLiteral("WARNING!"));
        seen.pageAfterRefusal = app.activePage();
        GCodePrinterHandler& printers = services().gcodeProject().printerHandler();
        const PrinterData* record = printers.printerByPreparePrinter(tray());
        ASSERT_NE(record, nullptr);
        seen.recordHasGCode = record->hasGCode();

        // The G-code page as the person opens it after the refusal.
        ASSERT_TRUE(showPage(PageType::GCode));
        windowtest::waitUntilIdle(app);
        windowtest::settleWindow(view);
        test::windowtest::saveScreenshot(scene(), "strategy-missing", "refused-tray-on-gcode-page");
        seen.pageShowsGCode = services().gcodeProject().handler().hasActiveGCode();
        seen.exportable = exportButton->property("exportable").toBool();
        windowtest::clickItem(view, QStringLiteral("gcodeExportListButton"));
        windowtest::settleWindow(view);
        seen.listOpens = exportButton->property("listOpen").toBool();
        seen.row = rowText(record->gcodePrinter);
        seen.rowShown = !test::windowtest::visibleTextWith(visibleItem(view.contentItem(), QStringLiteral("projectTreeView")),
                                                          QStringLiteral("not sliced"))
                             .isEmpty();
        ASSERT_TRUE(showPage(PageType::Prepare));
        app.settings().deleteSetting(AppSettingType::Slicer, settingsSeen.copy);
    });
    EXPECT_TRUE(settingsSeen.copyHasConverted);
    EXPECT_TRUE(seen.earlierExportable) << "the first slice's G-code exports";
    EXPECT_EQ(seen.warnings, 1);
    EXPECT_TRUE(seen.warning.contains(QStringLiteral("Tray #1")) && seen.warning.contains(QStringLiteral("not sliced")))
        << seen.warning.toStdString();
    EXPECT_EQ(seen.pageAfterRefusal, PageType::Prepare) << "the refused slice opened the G-code page";
    EXPECT_FALSE(seen.recordHasGCode) << "the refused tray keeps the G-code of the earlier slice";
    EXPECT_FALSE(seen.pageShowsGCode) << "the G-code page shows the earlier slice";
    EXPECT_FALSE(seen.exportable) << "EXPORT GCODE is lit for the earlier slice";
    EXPECT_FALSE(seen.listOpens) << "the arrow opened the export targets of the earlier slice";
    EXPECT_EQ(seen.row, "Tray #1 (not sliced)");
    EXPECT_TRUE(seen.rowShown) << "the tree's row does not show it";
}

} // namespace
} // namespace tarn::app::strategymissing
