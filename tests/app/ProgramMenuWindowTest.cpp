/*
 * Drives the running program window with synthetic clicks and keys and compares what it shows,
 * writes and reports with fixed expectations. Both tests follow one pattern: a lambda given to
 * runSteps performs the interaction and stores observations in a plain struct, and the
 * expectations are checked once the steps have ended. The steps share one window, so their order
 * matters: a popup is closed, or a tool ended, before the next step relies on a clear view. File
 * dialogs, the update manager and link opening are replaced by hooks, so no native dialog or
 * browser takes part. Waiting helpers stand between action and observation, because layout and
 * queued commands finish after the click.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "tarnAppCore/application/AboutMenuModel.h"
#include "app/DialogWindowSupport.h"
#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/FileDialog.h"
#include "tarnAppCore/application/GCodeUploads.h"
#include "tarnAppCore/application/RecentFilesModel.h"
#include "app/RibbonTestTools.h"
#include "tarnAppCore/application/SettingsDialog.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "app/ProgramWindowFixture.h"
#include "app/WindowTestSupport.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/support/GLTestContext.h"
#include "mesh/PrimitiveFactory.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/MenuItem.h"
#include "tarnAppCore/qmlModels/MenuModel.h"
#include "tarnAppCore/qmlModels/Page.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/PopupMenuModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/qmlModels/WikiResourceProvider.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/trays/PrinterObject.h"
#include "tarnAppCore/update/UpdateManager.h"

namespace tarn::app {
namespace {

using windowtest::itemVisible;

// An update manager that reaches no service: the test answers in its place.
class FakeUpdater : public UpdateManager {
public:
    explicit FakeUpdater(QNetworkAccessManager& network) : UpdateManager(network) {}
    // Only counts the request. The test emits the matching signal itself, so it decides when the
    // download is finished.
    void downloadLatestUpdate() override { ++downloads; }
    int downloads = 0;
};

// The tooltip step tests the result for null. The other callers dereference it directly, so they
// need the named item to exist at that moment.
QQuickItem* item(ApplicationView& view, const QString& name)
{
    return view.findQmlItem(name, nullptr);
}

// Reads the model, not the drawn popup, so it can turn true before the rows have a size. Callers
// therefore settle the window or use clickDrawnItem before touching a row.
bool popupShown(TarnApplication& app)
{
    return app.qmlModels().popupMenuModel().visible();
}

// Entries of another type in the flattened project leave the total alone. One imported box moves
// it from 0 to 1, undo back to 0 and redo to 1 again.
std::size_t designModels(TarnApplication& app)
{
    std::size_t count = 0;
    for (const ProjectObject* object : app.services().designProject().flatten())
        count += object->objectType() == ProjectObjectType::Object ? 1 : 0;
    return count;
}

// Until QML has laid out what changed, queued commands have run and the window has drawn it.
void settle(ApplicationView& view)
{
    windowtest::settleWindow(view);
}

// The window at a known place and size, whatever an earlier run of the program left in the
// settings.
void placeWindow(ApplicationView& view)
{
    windowtest::placeWindow(view, QRect(0, 0, 940, 720));
}

// One click on the item, once it is shown with a size and the window has drawn it there: on a
// busy machine a popup's rows are laid out a frame after they are made.
void clickDrawnItem(ApplicationView& view, const QString& name)
{
    // The outcome of the wait is not reported: after 5 seconds the click is tried anyway, and a
    // missing item shows in what the caller records next. An empty rectangle counts as not ready,
    // since its centre would not lie on the final item.
    test::waitFor([&] { return itemVisible(view, name) && !windowtest::itemRect(view, name).isEmpty(); }, 5000);
    settle(view);
    windowtest::clickItem(view, name);
}

// A point of the text item where a link is, in window coordinates; (-1, -1) when none.
QPoint linkPoint(QQuickItem& text)
{
    // Scans a 3 pixel grid row by row and returns the first hit, so a link wider and taller than 3
    // pixels cannot slip between two probes. With several links it is the one met first from the
    // top, then from the left.
    for (int y = 2; y < int(text.height()); y += 3)
        for (int x = 2; x < int(text.width()); x += 3) {
            QString link;
            // The method is looked up at run time by name and argument types, so both coordinates
            // must be passed as qreal. If the call fails, link stays empty and the scan goes on.
            QMetaObject::invokeMethod(&text, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, x), Q_ARG(qreal, y));
            if (!link.isEmpty())
                return text.mapToScene(QPointF(x, y)).toPoint();
        }
    return QPoint(-1, -1);
}

// Adds nothing to the fixture; it gives the tests here a suite name of their own.
class ProgramMenuWindow : public test::ProgramWindowTest {};

// The defaults are values that fail the checks at the end, so a step that never ran cannot pass by
// accident.
struct MenuRun {
    bool loadOpened = false;
    QStringList loadRows;
    bool escapeClosed = false;
    bool outsideClosed = false;
    bool saveAsWritten = false;
    bool exportModelDisabled = false;
    // Starts at -1 because 0 is the passing result.
    int dialogsAfterDisabledClick = -1;
    std::size_t modelsAfterRecentClick = 0;
    // Starts at 99 because an undone import leaves 0 models, which must be told apart from a step
    // that was not reached.
    std::size_t modelsAfterUndo = 99;
    std::size_t modelsAfterRedo = 0;
    bool undoEnabledAfterImport = false;
    bool startTooltipMatches = false;
    bool maximised = false;
    // Holds the word "matches" when the tooltip is right and the tooltip itself otherwise, so a
    // failure prints the wrong text.
    QString maximisedTooltip;
    bool restored = false;
    bool minimised = false;
    bool aboutShown = false;
    QString aboutVersion;
    QString checking;
    QString available;
    bool updateButtonShown = false;
    int downloads = 0;
    QString downloading;
    QString downloaded;
    bool settingsShown = false;
    bool settingsHidden = false;
    bool settingsSaved = false;
    bool tooltipShown = false;
    QString tooltipText;
    bool tooltipVideo = false;
    QStringList openedLinks;
};

// The application menu, its popups, the window buttons, the About and update popups, the settings
// dialog and a tooltip, driven with the mouse and the keyboard in the program window.
TEST_F(ProgramMenuWindow, TheMenusAndPopupsRunTheirCommands)
{
    // The folder and what is in it are deleted when this object goes out of scope, so it has to
    // outlive the steps that read and write there.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString box = folder.filePath(QStringLiteral("box.stl"));
    test::writeBoxStl(box.toStdString(), 0, 0, 0, 10, 10, 10);
    const QString saved = folder.filePath(QStringLiteral("saved.mlp"));
    std::vector<FileDialogRequest> dialogs;
    // Each request gets the same path, whatever it asked for, and is recorded so that a click
    // which should open no dialog can be checked. The handler refers to locals of this test and
    // must not be called after the test body ends.
    setFileDialogHandler([&](const FileDialogRequest& request) {
        dialogs.push_back(request);
        return QStringList{saved};
    });
    MenuRun seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        // Links are collected as text here instead of being opened, which lets the tooltip step
        // compare the exact address.
        app.setUrlOpener([&seen](const QUrl& url) { seen.openedLinks << url.toString(); });
        QNetworkAccessManager network;
        // The fake manager and its network object live only as long as this lambda. The About
        // model is pointed back at the program's own updater before the lambda returns, or it
        // would keep a reference to a destroyed object.
        FakeUpdater updater(network);
        app.aboutMenuModel().useUpdateManager(updater);
        placeWindow(view);

        // The load popup with its (empty) recent files, closed by Escape.
        clickDrawnItem(view, QStringLiteral("appMenu.openButton.arrow"));
        seen.loadOpened = test::waitFor([&] { return popupShown(app); }, 15000);
        settle(view);
        test::saveScreenshot(view.grabWindow(), "menus/title-bar-load-popup.png");
        for (const MenuItem* entry : app.qmlModels().popupMenuModel().items())
            seen.loadRows << entry->viewName();
        settle(view);
        QTest::keyClick(&view, Qt::Key_Escape);
        seen.escapeClosed = test::waitFor([&] { return !popupShown(app); }, 15000);

        // The save popup: a disabled entry does nothing; a press outside closes it.
        clickDrawnItem(view, QStringLiteral("appMenu.saveButton.arrow"));
        test::waitFor([&] { return popupShown(app); }, 15000);
        settle(view);
        test::saveScreenshot(view.grabWindow(), "menus/save-popup.png");
        // Visibility is tested first because the lookup may yield null for a row that is not
        // there. A row that is not shown is recorded as not disabled and so fails the check.
        seen.exportModelDisabled = !itemVisible(view, QStringLiteral("saveMenu.exportModel")) ? false
                                   : !item(view, QStringLiteral("saveMenu.exportModel"))->property("enabledState").toBool();
        clickDrawnItem(view, QStringLiteral("saveMenu.exportModel"));
        settle(view);
        // Read after settling, so a command queued by the click would already have reached the
        // dialog handler. The list is still empty at this point because no earlier step asks for a
        // file.
        seen.dialogsAfterDisabledClick = int(dialogs.size());
        settle(view);
        // Far from the panel, over the 3D view's lower corner.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(view.width() - 40, view.height() - 40));
        // The press closes the popup, so the Save As step below has to open it again through the
        // arrow.
        seen.outsideClosed = test::waitFor([&] { return !popupShown(app); }, 15000);

        // Save As through the dialog seam writes the project.
        clickDrawnItem(view, QStringLiteral("appMenu.saveButton.arrow"));
        test::waitFor([&] { return popupShown(app); }, 15000);
        settle(view);
        clickDrawnItem(view, QStringLiteral("saveMenu.saveAs"));
        // Waits for the file itself, because the command may still be queued when the click
        // returns. It shows that the path from the handler was used.
        seen.saveAsWritten = test::waitFor([&] { return QFileInfo::exists(saved); }, 10000);

        // A recent file clicked opens it.
        app.recentFiles().addFilePath(box.toStdString());
        clickDrawnItem(view, QStringLiteral("appMenu.openButton.arrow"));
        test::waitFor([&] { return popupShown(app); }, 15000);
        settle(view);
        test::saveScreenshot(view.grabWindow(), "menus/recent-files.png");
        // A recent file's row carries the full path as its item name, so the path of the box
        // doubles as the name to click.
        clickDrawnItem(view, box);
        test::waitFor([&] { return designModels(app) == 1; }, 30000);
        // The count is stored whether or not the wait succeeded, so a failure reports the real
        // number, such as 0 for no import or 2 for a double one.
        seen.modelsAfterRecentClick = designModels(app);
        settle(view);

        // Undo and Redo in the bar follow the engine.
        seen.undoEnabledAfterImport = item(view, QStringLiteral("appMenu.undoButton"))->property("enabledState").toBool();
        // One click must take the model away, so the import has to form a single undo step. The
        // redo below depends on this undo having worked.
        clickDrawnItem(view, QStringLiteral("appMenu.undoButton"));
        test::waitFor([&] { return designModels(app) == 0; }, 5000);
        seen.modelsAfterUndo = designModels(app);
        clickDrawnItem(view, QStringLiteral("appMenu.redoButton"));
        test::waitFor([&] { return designModels(app) == 1; }, 5000);
        seen.modelsAfterRedo = designModels(app);

        // The window buttons: maximise and restore switch the window both ways, the button's
        // tooltip naming what it does next.
        auto restoreTooltip = [&] {
            // The text is read anew on each call because it changes with the window state. If the
            // button is missing the result is empty, which matches neither expected word.
            for (const MenuItem* entry : app.qmlModels().titleBarMenuModel().items())
                if (entry->objectName() == QLatin1String("windowButton_maximize"))
                    return entry->tooltip();
            return QString();
        };
        // The start state is taken as found, so the step also works where the window comes up
        // maximised. From a normal window the tooltip goes from "Maximize" to "Restore"; from a
        // maximised one the two words swap.
        const bool startedMaximised = view.isMaximized();
        seen.startTooltipMatches = restoreTooltip() == (startedMaximised ? "Restore" : "Maximize");
        clickDrawnItem(view, QStringLiteral("windowButton_maximize"));
        seen.maximised = test::waitFor([&] { return view.isMaximized() != startedMaximised; }, 15000);
        settle(view);
        seen.maximisedTooltip = restoreTooltip() == (startedMaximised ? "Maximize" : "Restore") ? "matches" : restoreTooltip();
        clickDrawnItem(view, QStringLiteral("windowButton_maximize"));
        seen.restored = test::waitFor([&] { return view.isMaximized() == startedMaximised; }, 15000);
        settle(view);
        clickDrawnItem(view, QStringLiteral("windowButton_minimize"));
        seen.minimised = test::waitFor([&] { return view.isMinimized(); }, 15000);
        // The later steps click drawn items, so the window must be back on screen before they go
        // on.
        view.showNormal();
        test::waitFor([&] { return !view.isMinimized(); }, 15000);
        settle(view);

        // About, then Check For Updates with the answers of the fake manager.
        clickDrawnItem(view, QStringLiteral("appMenu.appMenuButton"));
        test::waitFor([&] { return popupShown(app); }, 15000);
        settle(view);
        clickDrawnItem(view, QStringLiteral("aboutMenu.about"));
        seen.aboutShown = test::waitFor([&] { return itemVisible(view, QStringLiteral("aboutPopup")); }, 15000);
        settle(view);
        // Has to be read while the popup is open, before the OK click below.
        seen.aboutVersion = item(view, QStringLiteral("aboutVersion"))->property("text").toString();
        test::saveScreenshot(view.grabWindow(), "menus/about.png");
        clickDrawnItem(view, QStringLiteral("aboutPopup.ok"));
        test::waitFor([&] { return !itemVisible(view, QStringLiteral("aboutPopup")); }, 15000);

        // With automatic updates off the popup offers the download.
        const bool autoUpdate = app.generalSettings().enableAutoUpdate();
        // Must be set before the fake manager announces a version, since it decides whether the
        // popup shows its update button. The value read just above is put back at the end of the
        // steps.
        app.generalSettings().setEnableAutoUpdate(false);
        clickDrawnItem(view, QStringLiteral("appMenu.appMenuButton"));
        test::waitFor([&] { return popupShown(app); }, 15000);
        settle(view);
        clickDrawnItem(view, QStringLiteral("aboutMenu.checkForUpdates"));
        test::waitFor([&] { return itemVisible(view, QStringLiteral("updatePopup")); }, 15000);
        settle(view);
        seen.checking = app.aboutMenuModel().availableVersion();
        Q_EMIT updater.updateInfoAvailable(QStringLiteral("1.3.0.0"), UpdateManager::VersionAvailable);
        settle(view);
        seen.available = app.aboutMenuModel().availableVersion();
        seen.updateButtonShown = itemVisible(view, QStringLiteral("updatePopup.update"));
        test::saveScreenshot(view.grabWindow(), "menus/update-available.png");
        clickDrawnItem(view, QStringLiteral("updatePopup.update"));
        settle(view);
        // The update button must have asked the manager exactly once; a second request would make
        // this 2.
        seen.downloads = updater.downloads;
        seen.downloading = app.aboutMenuModel().availableVersion();
        test::saveScreenshot(view.grabWindow(), "menus/update-downloading.png");
        // No data was transferred. The signal alone moves the popup on to its finished state,
        // where OK closes it.
        Q_EMIT updater.updateDownloaded(UpdateManager::Downloaded);
        settle(view);
        seen.downloaded = app.aboutMenuModel().availableVersion();
        clickDrawnItem(view, QStringLiteral("updatePopup.ok"));
        test::waitFor([&] { return !itemVisible(view, QStringLiteral("updatePopup")); }, 15000);

        // The (empty) settings dialog opens and closes; closing saves.
        const std::string archive = AppFileUtils::appDataPath() + "/settings/mlpro.mls";
        // An archive from an earlier save would satisfy the existence check below, so it is
        // removed first. If there is none, the call fails without effect and the result is
        // ignored.
        std::remove(archive.c_str());
        clickDrawnItem(view, QStringLiteral("appMenu.settingsButton"));
        seen.settingsShown = test::waitFor([&] { return itemVisible(view, QStringLiteral("settingsDialog")); }, 15000);
        settle(view);
        clickDrawnItem(view, QStringLiteral("settingsDialogClose"));
        seen.settingsHidden = test::waitFor([&] { return !itemVisible(view, QStringLiteral("settingsDialog")); }, 15000);
        seen.settingsSaved = test::waitFor([&] { return QFileInfo::exists(QString::fromStdString(archive)); }, 5000);

        // A tooltip with a link and a video, hovered, then its link clicked.
        MenuItem* newProject = nullptr;
        // The tooltip belongs to the model entry, not to the drawn button, so the entry is
        // searched by its object name. It is dereferenced below and therefore has to be in the
        // application menu.
        for (MenuItem* entry : app.qmlModels().pageNavModel().applicationMenuModel()->items())
            if (entry->objectName() == QLatin1String("appMenu.newProjectButton"))
                newProject = entry;
        bool found = false;
        newProject->setTooltip(QString::fromStdString(
            WikiResourceProvider::instance().getTooltipById("menu.ribbon", found)));
        // Only the pointer moves here, as it is the hover that brings the tooltip up. The text was
        // replaced beforehand, so the tooltip opens with the link and the video in it.
        QTest::mouseMove(&view, windowtest::centreOf(view, QStringLiteral("appMenu.newProjectButton")));
        seen.tooltipShown = test::waitFor(
            [&] { return itemVisible(view, QStringLiteral("appMenu.newProjectButton.tooltip")); }, 3000);
        settle(view);
        test::saveScreenshot(view.grabWindow(), "menus/tooltip-video.png");
        QQuickItem* text = item(view, QStringLiteral("appMenu.newProjectButton.tooltip.text"));
        // A missing text item gives an empty string, so the test fails on the comparison at the
        // end and does not dereference null.
        seen.tooltipText = text != nullptr ? text->property("text").toString() : QString();
        seen.tooltipVideo = itemVisible(view, QStringLiteral("appMenu.newProjectButton.tooltip.video0"));
        if (text != nullptr) {
            const QPoint link = linkPoint(*text);
            // The pointer leaves the button for the tooltip, which has to stay open under it.
            // Moving and settling before the press lets the hover handling finish, so the click
            // lands on a tooltip that is still there.
            QTest::mouseMove(&view, link);
            settle(view);
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, link);
            settle(view);
        }
        // Undoes the hooks while the objects they refer to still exist: first the updater, which
        // is local to this lambda, then the link opener and the update setting.
        app.aboutMenuModel().useUpdateManager(app.updater());
        app.setUrlOpener(nullptr);
        app.generalSettings().setEnableAutoUpdate(autoUpdate);
    });
    test::windowtest::cancelFileDialogs();
    EXPECT_TRUE(seen.loadOpened);
    EXPECT_EQ(seen.loadRows, (QStringList{"Open", "", "Open project", "Import model", "Import G-code"}));
    EXPECT_TRUE(seen.escapeClosed);
    EXPECT_TRUE(seen.outsideClosed);
    EXPECT_TRUE(seen.exportModelDisabled);
    EXPECT_EQ(seen.dialogsAfterDisabledClick, 0) << "a disabled entry does nothing";
    EXPECT_TRUE(seen.saveAsWritten);
    EXPECT_EQ(seen.modelsAfterRecentClick, 1u);
    EXPECT_TRUE(seen.undoEnabledAfterImport);
    EXPECT_EQ(seen.modelsAfterUndo, 0u);
    EXPECT_EQ(seen.modelsAfterRedo, 1u);
    EXPECT_TRUE(seen.startTooltipMatches);
    EXPECT_TRUE(seen.maximised);
    EXPECT_EQ(seen.maximisedTooltip, QStringLiteral("matches"));
    EXPECT_TRUE(seen.restored);
    EXPECT_TRUE(seen.minimised);
    EXPECT_TRUE(seen.aboutShown);
    // Compared in full, so this text has to change together with the program's version.
    EXPECT_EQ(seen.aboutVersion, QStringLiteral("Application version: 1.2.0.125"));
    EXPECT_EQ(seen.checking, QStringLiteral("Checking..."));
    EXPECT_EQ(seen.available, QStringLiteral("1.3.0.0"));
    EXPECT_TRUE(seen.updateButtonShown);
    EXPECT_EQ(seen.downloads, 1);
    EXPECT_EQ(seen.downloading, QStringLiteral("Downloading..."));
    // Only the beginning is compared; the wording after it may change freely.
    EXPECT_TRUE(seen.downloaded.startsWith(QStringLiteral("1.3.0.0 downloaded"))) << seen.downloaded.toStdString();
    EXPECT_TRUE(seen.settingsShown);
    EXPECT_TRUE(seen.settingsHidden);
    EXPECT_TRUE(seen.settingsSaved);
    EXPECT_TRUE(seen.tooltipShown);
    EXPECT_TRUE(seen.tooltipText.contains(QStringLiteral("ribbon group"))) << seen.tooltipText.toStdString();
    EXPECT_TRUE(seen.tooltipVideo);
    // Stops the test when the number is wrong, because the next line reads element 0. When no link
    // was found the click went to (-1, -1), outside the window, and the list is empty here.
    ASSERT_EQ(seen.openedLinks.size(), 1);
    EXPECT_EQ(seen.openedLinks[0], QString::fromStdString(WikiResourceProvider::wikiUrl()) + QStringLiteral("Ribbon"));
}

// As in the menu test, the defaults are failing values. Fields expected to be false therefore
// start as true, and the widths start at -1 because 0 is the expected unpinned width.
struct RibbonRun {
    bool bandShown = false;
    std::vector<std::string> afterFirst;
    bool panelShown = false;
    QString panelTitle;
    bool panelRowsShown = false;
    std::vector<std::string> afterSecond;
    std::vector<std::string> afterEnter;
    std::vector<std::string> afterEscape;
    std::vector<std::string> afterEvent;
    bool eventButtonChecked = true;
    bool eventToolActive = true;
    bool panelAfterEvent = true;
    bool groupPopupShown = false;
    double unpinnedWidth = -1.0, repinnedWidth = -1.0;
    bool unpinnedStored = true;
    bool groupPopupClosed = false;
    bool groupPopupClosedOutside = false;
    std::vector<std::string> afterPageSwitch;
    // Name and value of each item change, in the order the tool was told of them.
    std::vector<std::pair<std::string, QVariant>> panelValues;
    QVariant angleValue;
    bool snapShownOn = false;
    std::vector<std::string> afterPanelClose;
    bool exportDisabledBeforeSlice = false;
    bool exportEnabledAfterSlice = false;
    bool gcodeWritten = false;
};

// Hands over the log and leaves it empty, so each result covers just what happened since the
// previous call. Called without using the result, it discards entries that belong to the
// preparation of a step.
std::vector<std::string> takeCalls(ToolCalls& calls)
{
    return std::exchange(calls.calls, {});
}

// A ribbon of test tools on the Prepare page, clicked in the window; then a slice, after which the
// Save popup's "Export GCode" writes the G-code file.
TEST_F(ProgramMenuWindow, ATestRibbonSwitchesToolsAndTheSavePopupExportsGCode)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString gcode = folder.filePath(QStringLiteral("sliced.gcode"));
    setFileDialogHandler([&](const FileDialogRequest&) { return QStringList{gcode}; });
    RibbonRun seen;
    // The test tools write to this record while the steps run. takeCalls empties only its list of
    // calls; the values have to be cleared separately.
    ToolCalls calls;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        placeWindow(view);
        PageNavModel& pages = app.qmlModels().pageNavModel();
        pages.activatePage(PageType::Prepare);
        // The ribbon and page are dereferenced, so Prepare must have both. The "Prepare" given
        // here is also the prefix of the item names clicked below, such as "Prepare.PanelTool".
        installTestRibbon(app, *pages.ribbon(PageType::Prepare), *pages.page(PageType::Prepare),
                          QStringLiteral("Prepare"), app.qmlModels().popupMenuModel(), calls);
        seen.bandShown = test::waitFor([&] { return itemVisible(view, QStringLiteral("ribbonBar")); }, 15000);
        settle(view);

        clickDrawnItem(view, QStringLiteral("Prepare.PanelTool"));
        settle(view);
        seen.afterFirst = takeCalls(calls);
        seen.panelShown = itemVisible(view, QStringLiteral("toolPanel"));
        seen.panelTitle = item(view, QStringLiteral("toolPanelTitle"))->property("text").toString();
        seen.panelRowsShown = test::waitFor([&] {
            return itemVisible(view, QStringLiteral("spinBox_Angle.field")) &&
                   itemVisible(view, QStringLiteral("switch_Snap"));
        }, 3000);
        // Clicked while the panel tool is still running, to check the handover: the old tool must
        // be unsubscribed and switched off before the new one is switched on.
        clickDrawnItem(view, QStringLiteral("Prepare.OtherTool"));
        settle(view);
        seen.afterSecond = takeCalls(calls);
        QTest::keyClick(&view, Qt::Key_Return);
        settle(view);
        seen.afterEnter = takeCalls(calls);
        clickDrawnItem(view, QStringLiteral("Prepare.PanelTool"));
        settle(view);
        // Drops the "on" and "subscribe" entries of the click above, so that the next sample holds
        // only the effect of Escape.
        takeCalls(calls);
        QTest::keyClick(&view, Qt::Key_Escape);
        settle(view);
        seen.afterEscape = takeCalls(calls);
        settle(view);
        // This tool runs once and does not stay on: the log must hold its event and an
        // unsubscribe, with no "on" or "off", and its button must end up neither checked nor
        // active. Escape has ended the panel tool before, so no entry of that tool mixes in.
        clickDrawnItem(view, QStringLiteral("Prepare.OnceTool"));
        settle(view);
        seen.afterEvent = takeCalls(calls);
        // The button is looked up by the bare item name "Once", whereas findToolByToolName below
        // takes the name with its page prefix.
        RibbonToolButton* once = pages.ribbon(PageType::Prepare)->findToolButtonByToolItemName(QStringLiteral("Once"));
        seen.eventButtonChecked = once->checked();
        seen.eventToolActive = once->active();
        seen.panelAfterEvent = itemVisible(view, QStringLiteral("toolPanel"));
        clickDrawnItem(view, QStringLiteral("Prepare.PanelTool"));
        settle(view);
        takeCalls(calls);
        clickDrawnItem(view, QStringLiteral("pageTab0"));
        test::waitFor([&] { return app.activePage() == 0; }, 15000);
        // Taken as soon as the page index has changed, without settling, so the running tool must
        // already have been ended by then.
        seen.afterPageSwitch = takeCalls(calls);
        pages.activatePage(PageType::Prepare);
        settle(view);

        // The panel's rows edit the tool's items: an angle typed in degrees reaches the tool in
        // radians, a toggled switch as true; the close button ends the tool with Cancel.
        clickDrawnItem(view, QStringLiteral("Prepare.PanelTool"));
        settle(view);
        takeCalls(calls);
        // Cleared so that the angle and the switch become entries 0 and 1 of the values checked at
        // the end.
        calls.values.clear();
        clickDrawnItem(view, QStringLiteral("spinBox_Angle.field"));
        // Selects the old content so that the digits replace it: the field then reads 90, whatever
        // angle it showed before.
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_9);
        QTest::keyClick(&view, Qt::Key_0);
        // Commits the field and must not end the tool, as the same key did for the other tool.
        // Otherwise the panel would be gone before the switch is clicked, and the log taken after
        // closing would show "off 0" where "off 1" is expected.
        QTest::keyClick(&view, Qt::Key_Return);
        settle(view);
        clickDrawnItem(view, QStringLiteral("switch_Snap"));
        settle(view);
        // Two entries are expected for the whole edit, so the half-typed 9 must not reach the tool
        // as a value of its own.
        seen.panelValues = calls.values;
        TarnTool* panelTool = pages.ribbon(PageType::Prepare)->findToolByToolName(QStringLiteral("Prepare.PanelTool"));
        // Reads the value back from the tool as well, beside the reported change. Without the tool
        // the variant is empty, converts to 0 and fails the comparison.
        seen.angleValue = panelTool != nullptr ? panelTool->propertyValue(QStringLiteral("Angle")) : QVariant();
        seen.snapShownOn = item(view, QStringLiteral("switch_Snap"))->property("checked").toBool();
        settle(view);
        test::saveScreenshot(view.grabWindow(), "menus/test-ribbon.png");
        clickDrawnItem(view, QStringLiteral("toolPanelClose"));
        test::waitFor([&] { return !itemVisible(view, QStringLiteral("toolPanel")); }, 15000);
        seen.afterPanelClose = takeCalls(calls);
        settle(view);

        // The View group's popup under its category bar: its entries with their pins; an
        // unpinned entry leaves the band and is stored so.
        clickDrawnItem(view, QStringLiteral("ribbon.View.categoryArea"));
        seen.groupPopupShown = test::waitFor(
            [&] { return itemVisible(view, QStringLiteral("ribbonGroupPopup.entry.Prepare.GridCheckbox")); }, 3000);
        settle(view);
        clickDrawnItem(view, QStringLiteral("ribbonGroupPopup.pin.Prepare.GridCheckbox"));
        settle(view);
        // The entry's width follows the pin in an animation.
        test::waitFor([&] { return item(view, QStringLiteral("Prepare.GridCheckbox"))->width() == 0.0; }, 5000);
        seen.unpinnedWidth = item(view, QStringLiteral("Prepare.GridCheckbox"))->width();
        test::saveScreenshot(view.grabWindow(), "menus/ribbon-group-popup.png");
        // Writes the pins into the settings right away, so that the block below can inspect them
        // without closing the program.
        pages.ribbon(PageType::Prepare)->storeSettings();
        {
            const GeneralSettings::Items& items = app.settings().generalSettings.items();
            const auto stored = items.find("Ribbon.Prepare.Grid.pinned");
            // A stored item can hold one of several types, and get_if gives null when it is not a
            // bool.
            const bool* pinned = stored != items.end() ? std::get_if<bool>(&stored->second) : nullptr;
            // A missing key, a value of another type and a stored true all count as still pinned,
            // so only a stored false passes.
            seen.unpinnedStored = pinned == nullptr || *pinned;
        }
        clickDrawnItem(view, QStringLiteral("ribbonGroupPopup.pin.Prepare.GridCheckbox"));
        settle(view);
        test::waitFor([&] { return item(view, QStringLiteral("Prepare.GridCheckbox"))->width() > 0.0; }, 5000);
        // The wait above ends at the first positive width, so this may be read in mid-animation.
        // The expectation therefore asks for more than 0 and not for a certain width.
        seen.repinnedWidth = item(view, QStringLiteral("Prepare.GridCheckbox"))->width();
        // The pin is stored back as it was.
        pages.ribbon(PageType::Prepare)->storeSettings();
        QTest::keyClick(&view, Qt::Key_Escape);
        seen.groupPopupClosed = test::waitFor(
            [&] { return !itemVisible(view, QStringLiteral("ribbonGroupPopup.entry.Prepare.GridCheckbox")); }, 3000);
        settle(view);
        // Opened again, a press outside closes it too.
        clickDrawnItem(view, QStringLiteral("ribbon.View.categoryArea"));
        test::waitFor([&] { return itemVisible(view, QStringLiteral("ribbonGroupPopup.entry.Prepare.GridCheckbox")); }, 15000);
        settle(view);
        // In a window 940 by 720 this is the point (470, 660), low in the middle and away from the
        // ribbon.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(view.width() / 2, view.height() - 60));
        seen.groupPopupClosedOutside = test::waitFor(
            [&] { return !itemVisible(view, QStringLiteral("ribbonGroupPopup.entry.Prepare.GridCheckbox")); }, 3000);
        settle(view);

        // Before a slice the G-code export rows are disabled; after it they write the file.
        auto exportRow = [&]() -> MenuItem* {
            // Searched again on each call, so no pointer to an entry is kept from one opening of
            // the popup to the next. Null means there is no such row, and both checks below count
            // that as a failure.
            for (MenuItem* entry : app.qmlModels().popupMenuModel().items())
                if (entry->objectName() == QLatin1String("PrinterInterface_Export GCode"))
                    return entry;
            return nullptr;
        };
        clickDrawnItem(view, QStringLiteral("appMenu.saveButton.arrow"));
        test::waitFor([&] { return popupShown(app); }, 15000);
        seen.exportDisabledBeforeSlice = exportRow() != nullptr && !exportRow()->enabled();
        QTest::keyClick(&view, Qt::Key_Escape);
        test::waitFor([&] { return !popupShown(app); }, 15000);

        PrinterObject& tray = *app.services().prepareProject().defaultPrinter();
        // The cube is created with new and never deleted here; setParent below places it under the
        // tray, where the slice finds it.
        auto* cube = new ProjectObject();
        cube->setName("Cube");
        cube->setRole("Contour");
        cube->setMesh(std::make_shared<_3d::GraphMesh<float>>(
            std::move(*PrimitiveFactory<float>::createCuboid(10.0f, 10.0f, 10.0f))));
        // Centres the cube on the plate in x and z: limits of 0 and 200 would give 100. The height
        // of 5 is half the edge of 10, so a cuboid built around its origin has its underside at y
        // = 0.
        const AABBox3T<float> volume = tray.printableVolume();
        cube->transform().setTranslation(
            glm::vec3((volume.min.x + volume.max.x) / 2, 5.0f, (volume.min.z + volume.max.z) / 2));
        cube->setParent(&tray);
        clickDrawnItem(view, QStringLiteral("sliceButton"));
        // The test does not switch the page itself. The program's own change to page 2 marks the
        // end of the slice, which gets up to three minutes.
        test::waitFor([&] { return app.activePage() == 2; }, 180000);
        settle(view);
        clickDrawnItem(view, QStringLiteral("appMenu.saveButton.arrow"));
        test::waitFor([&] { return popupShown(app); }, 15000);
        settle(view);
        seen.exportEnabledAfterSlice = exportRow() != nullptr && exportRow()->enabled();
        clickDrawnItem(view, QStringLiteral("PrinterInterface_Export GCode"));
        // A file that does not exist has size 0 here, so the condition covers both its creation
        // and its first content. A new QFileInfo is made for each try because one object caches
        // what it has read.
        seen.gcodeWritten = test::waitFor([&] { return QFileInfo(gcode).size() > 0; }, 30000);
        // Lets the export finish before the steps end, so that nothing still works on the file
        // when the temporary folder is removed.
        test::waitFor([&] { return app.gcodeUploads().running() == 0; }, 10000);
    });
    test::windowtest::cancelFileDialogs();
    using Calls = std::vector<std::string>;
    EXPECT_TRUE(seen.bandShown);
    EXPECT_TRUE(seen.groupPopupShown) << "a click on the category bar opens the group's popup";
    EXPECT_EQ(seen.unpinnedWidth, 0.0) << "the unpinned entry takes no room in the band";
    EXPECT_FALSE(seen.unpinnedStored) << "stored as Ribbon.Prepare.Grid.pinned = false";
    EXPECT_GT(seen.repinnedWidth, 0.0);
    EXPECT_TRUE(seen.groupPopupClosed) << "Escape closes the popup";
    EXPECT_TRUE(seen.groupPopupClosedOutside) << "so does a press outside";
    // The logs are compared whole, so an additional, missing or reordered call fails too.
    EXPECT_EQ(seen.afterFirst, (Calls{"Panel on", "Panel subscribe"}));
    EXPECT_TRUE(seen.panelShown);
    EXPECT_EQ(seen.panelTitle, QStringLiteral("Panel"));
    EXPECT_TRUE(seen.panelRowsShown) << "the panel shows the tool's items";
    EXPECT_EQ(seen.afterSecond, (Calls{"Panel unsubscribe", "Panel off 2", "Other on", "Other subscribe"}));
    // The number after "off" tells how the tool ended: Return gives 0, Escape and the panel's
    // close button give 1, and a change of tool or page gives 2.
    EXPECT_EQ(seen.afterEnter, (Calls{"Other unsubscribe", "Other off 0"}));
    EXPECT_EQ(seen.afterEscape, (Calls{"Panel unsubscribe", "Panel off 1"}));
    EXPECT_EQ(seen.afterEvent, (Calls{"Once event", "Once unsubscribe"}));
    EXPECT_FALSE(seen.eventButtonChecked);
    EXPECT_FALSE(seen.eventToolActive);
    EXPECT_FALSE(seen.panelAfterEvent);
    EXPECT_EQ(seen.afterPageSwitch, (Calls{"Panel unsubscribe", "Panel off 2"}));
    // Stops here on a wrong count, because the lines below read elements 0 and 1.
    ASSERT_EQ(seen.panelValues.size(), 2u);
    EXPECT_EQ(seen.panelValues[0].first, "Panel.Angle");
    // 90 degrees times pi / 180 is 1.5707963; the tolerance leaves room for rounding in single
    // precision.
    EXPECT_NEAR(seen.panelValues[0].second.toDouble(), 1.5707963, 1e-5) << "typed in degrees, stored in radians";
    EXPECT_EQ(seen.panelValues[1].first, "Panel.Snap");
    EXPECT_EQ(seen.panelValues[1].second, QVariant(true));
    EXPECT_NEAR(seen.angleValue.toDouble(), 1.5707963, 1e-5);
    EXPECT_TRUE(seen.snapShownOn);
    EXPECT_EQ(seen.afterPanelClose, (Calls{"Panel unsubscribe", "Panel off 1"}));
    EXPECT_TRUE(seen.exportDisabledBeforeSlice);
    EXPECT_TRUE(seen.exportEnabledAfterSlice);
    EXPECT_TRUE(seen.gcodeWritten);
}

} // namespace
} // namespace tarn::app
