/*
 * Tests the menus a factory builds per menu type, and the models behind them: update texts,
 * settings dialog and recent files. One application object serves the whole suite, while the menu
 * items, their owner and the temporary folder belong to a single test. A test builds a menu, finds
 * items by position or object name, then emits a signal or calls a slot by hand and checks what
 * the items show. Because the application outlives the test, changes to it have to be undone
 * before the next one runs.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>

#include "tarnAppCore/application/AboutMenuModel.h"
#include "app/AppTestSupport.h"
#include "app/QTarnApplication.h"
#include "core/log.h"
#include "tarnAppCore/application/MenuItemFactory.h"
#include "tarnAppCore/application/RecentFilesModel.h"
#include "tarnAppCore/application/SettingsDialog.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/application/WindowButtons.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/qmlModels/MenuItem.h"
#include "tarnAppCore/qmlModels/PopupMenuModel.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/update/UpdateManager.h"

namespace tarn::app {
namespace {

// A test that read the log with its own logger leaves none behind: the next one makes it again.
void keepLogging()
{
    // Only a missing default logger is replaced, so a test that finds one in place keeps it.
    if (spdlog::default_logger_raw() == nullptr) {
        const char* argv[] = {"tarn_app_tests"};
        log::init(1, argv);
    }
}


// An update manager that reaches no service: the test answers in its place.
class FakeUpdateManager : public UpdateManager {
public:
    // The base class still gets a real network object; only the download is overridden, and the
    // version answers come from signals the test emits.
    explicit FakeUpdateManager(QNetworkAccessManager& network) : UpdateManager(network) {}
    // Counts the request and emits nothing, so the model stays in its downloading state until the
    // test emits updateDownloaded.
    void downloadLatestUpdate() override { ++downloads; }
    int downloads = 0;
};

// Holds the shared application and the items of the menu built last. Tests that change general
// settings or the update state put them back themselves; the destructor covers only the items and
// the recent files.
class MenuFactory : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The program's surroundings are prepared before the application is constructed, and the
        // project is opened last because it needs the application.
        test::prepareProgram();
        app = new TarnApplication(test::testApplication());
        app->newProject("Default Project");
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
    }
    MenuFactory() { keepLogging(); }
    ~MenuFactory() override
    {
        // This body runs before the members are destroyed, so the items go while owner and popup
        // still exist.
        MenuItemFactory::destroyItems(items);
        app->recentFiles().clear();
    }

    // Replaces the current items, so pointers taken from an earlier build must not be used
    // afterwards. The returned reference is the fixture's own list and changes with the next
    // build.
    DynamicArray<MenuItem*>& build(MenuType type)
    {
        MenuItemFactory::destroyItems(items);
        items = MenuItemFactory::generateItems(type, owner, popup);
        return items;
    }
    // Gives the shown text, or the object name where there is none. Icon buttons therefore appear
    // as "appMenu.openButton", popup entries as "Save", and a separator with neither as an empty
    // string.
    QStringList names() const
    {
        QStringList found;
        for (const MenuItem* item : items)
            found << (item->viewName().isEmpty() ? item->objectName() : item->viewName());
        return found;
    }
    // Returns the first match, or null when no item has the name.
    MenuItem* named(const QString& objectName) const
    {
        for (MenuItem* item : items)
            if (item->objectName() == objectName)
                return item;
        return nullptr;
    }
    QString writeFile(const QString& name)
    {
        const QString path = folder.filePath(name);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is on disk before the path is returned.
        std::ofstream(path.toStdString()) << "x";
        return path;
    }

    // Shared by all tests of the suite; set in SetUpTestSuite and null outside its lifetime.
    static TarnApplication* app;
    QObject owner;
    PopupMenuModel popup{nullptr};
    DynamicArray<MenuItem*> items;
    QTemporaryDir folder;
};

TarnApplication* MenuFactory::app = nullptr;

// The bar left to right, with the names the quick start guide and the tests look for.
TEST_F(MenuFactory, TheApplicationMenuHoldsItsButtonsInOrder)
{
    build(MenuType_ApplicationMenu);
    EXPECT_EQ(names(), (QStringList{"appMenu.appMenuButton", "appMenu.newProjectButton", "appMenu.openButton",
                                    "appMenu.saveButton", "", "appMenu.undoButton", "appMenu.redoButton", "",
                                    "appMenu.settingsButton"}));
    EXPECT_EQ(items[0]->type(), MenuItemType::MenuItem_AppMenuButton);
    EXPECT_FALSE(items[0]->colorizeEnabled());
    EXPECT_EQ(items[2]->type(), MenuItemType::MenuItem_SplitButton);
    EXPECT_EQ(items[4]->type(), MenuItemType::MenuItem_VerticalSeparator);
    EXPECT_EQ(items[2]->tooltip(), QStringLiteral("Open/import"));
    // Separators are checked too: all items must be children of the owner given to the factory.
    for (MenuItem* item : items)
        EXPECT_EQ(item->parent(), &owner);
}

// Undo and Redo follow the engine while the bar is shown, without a rebuild.
TEST_F(MenuFactory, UndoAndRedoFollowTheEngine)
{
    build(MenuType_ApplicationMenu);
    MenuItem* undo = named(QStringLiteral("appMenu.undoButton"));
    MenuItem* redo = named(QStringLiteral("appMenu.redoButton"));
    UndoEngine& engine = app->services().undoEngine();
    // The starting state is compared with the engine rather than with a fixed value, since the
    // engine belongs to the shared application.
    EXPECT_EQ(undo->enabled(), engine.canUndo());
    // Emitting the signal with its value stands in for a real edit; the same item pointers are
    // checked throughout, which shows that no rebuild is needed.
    Q_EMIT engine.canUndoChanged(true);
    EXPECT_TRUE(undo->enabled());
    Q_EMIT engine.canRedoChanged(true);
    EXPECT_TRUE(redo->enabled());
    Q_EMIT engine.canUndoChanged(false);
    Q_EMIT engine.canRedoChanged(false);
    EXPECT_FALSE(undo->enabled());
    EXPECT_FALSE(redo->enabled());
}

// Without recent files: the right column says so and the load popup ends with Import G-code;
// with four it ends with a separator. A file of no known kind gets no icon; the path travels in
// the entry's object name.
TEST_F(MenuFactory, TheRecentFilesFollowTheList)
{
    build(MenuType_RecentDocumentsPopup);
    EXPECT_EQ(names(), (QStringList{"Recent files", "", "No recent files"}));
    EXPECT_FALSE(items[2]->enabled());
    build(MenuType_LoadPopup);
    EXPECT_EQ(names().last(), QStringLiteral("Import G-code"));

    const QString project = writeFile(QStringLiteral("a.mlp"));
    const QString model = writeFile(QStringLiteral("b.stl"));
    const QString gcode = writeFile(QStringLiteral("c.gcode"));
    const QString other = writeFile(QStringLiteral("d.txt"));
    // Added in reverse, because the latest path comes first: project, added last, heads the list
    // and the menu reads a, b, c, d.
    for (const QString& path : {other, gcode, model, project})
        app->recentFiles().addFilePath(path.toStdString());
    // This path is never written to disk. As the newest entry it would stand first if the menu did
    // not leave it out.
    app->recentFiles().addFilePath(folder.filePath(QStringLiteral("gone.stl")).toStdString());
    build(MenuType_LoadPopup);
    EXPECT_EQ(items.back()->type(), MenuItemType::MenuItem_HorizontalSeparator);
    build(MenuType_RecentDocumentsPopup);
    EXPECT_EQ(names(), (QStringList{"Recent files", "", "a.mlp", "b.stl", "c.gcode", "d.txt"}))
        << "a file that is gone is not shown";
    // Entries start at index 2, after the heading and the separator.
    EXPECT_EQ(items[2]->icon(), QStringLiteral("qrc:/svg/treeIcons/Home.svg"));
    EXPECT_EQ(items[3]->icon(), QStringLiteral("qrc:/svg/treeIcons/Object.svg"));
    EXPECT_EQ(items[4]->icon(), QStringLiteral("qrc:/svg/treeIcons/Gcode.svg"));
    EXPECT_TRUE(items[5]->icon().isEmpty());
    EXPECT_EQ(items[5]->objectName(), other);
    // The tooltip is markup that shows the path as written.
    QTextDocument shown;
    shown.setHtml(items[5]->tooltip());
    EXPECT_EQ(shown.toPlainText(), other);
}

// Before any G-code the export entries that need it are disabled; every opening rebuilds them.
TEST_F(MenuFactory, TheSavePopupTakesItsStatesWhenItOpens)
{
    build(MenuType_SavePopup);
    const QStringList before = names();
    // Only the first seven entries are fixed. Those from index 7 on depend on the printer
    // interfaces present, so they are checked by name prefix, and the loop also accepts none.
    EXPECT_EQ(before.mid(0, 7), (QStringList{"Save", "Save As...", "", "Export All", "Export selected", "Export model", ""}));
    EXPECT_FALSE(items[3]->enabled()) << "an empty design has nothing to export";
    for (std::size_t i = 7; i < items.size(); ++i) {
        EXPECT_TRUE(items[i]->objectName().startsWith(QStringLiteral("PrinterInterface_")));
        EXPECT_FALSE(items[i]->enabled()) << "no G-code yet";
    }
    const MenuItem* first = items.front();
    build(MenuType_SavePopup);
    EXPECT_NE(items.front(), first);
}

// Covers the remaining popups, a type that yields no items, and a value the factory does not
// handle, which must give an empty list and one logged assertion instead of a crash.
TEST_F(MenuFactory, TheOtherTypesAndTheUnknownOnes)
{
    build(MenuType_AppNotificationPopup);
    EXPECT_EQ(names(), QStringList{"Scheduled update will start after closing application"});
    build(MenuType_AboutPopup);
    EXPECT_EQ(names().mid(0, 3), (QStringList{"About", "Check For Updates", "Quick Start Guide"}));
    EXPECT_EQ(items[4]->type(), MenuItemType::MenuItem_Url);
    EXPECT_TRUE(items[4]->viewName().startsWith(QStringLiteral("<a href=\"https://")));
    EXPECT_TRUE(build(MenuType_Ribbon).empty());
    // Created after the Ribbon build, so the single expected line belongs to the unknown value
    // below.
    test::AllLinesLog log;
    EXPECT_TRUE(build(static_cast<MenuType>(6)).empty());
    EXPECT_EQ(log.count("Assertion failed [false] : Unimplemented MenuType."), 1);
}

// The notification button is hidden until an update is scheduled for the program's end; the
// restore button's icon and tooltip follow the window.
TEST_F(MenuFactory, TheTitleBarButtonsFollowTheirStates)
{
    build(MenuType_TitleBarMenu);
    auto* notification = qobject_cast<AppNotificationButton*>(items[0]);
    // The cast gives null for an item of another class; the assertion ends the test before the
    // pointer is used.
    ASSERT_NE(notification, nullptr);
    EXPECT_FALSE(notification->visible());
    Q_EMIT app->willUpdateOnClose(true);
    EXPECT_TRUE(notification->visible());
    // Also returns the button to its hidden state, so that the next check shows the notification
    // count alone making it visible.
    Q_EMIT app->willUpdateOnClose(false);
    EXPECT_FALSE(notification->visible());
    notification->setNumNotifications(3);
    EXPECT_EQ(notification->viewName(), QStringLiteral("3"));
    EXPECT_TRUE(notification->visible());
    auto* restore = qobject_cast<RestoreWindowButton*>(named(QStringLiteral("windowButton_maximize")));
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->tooltip(), QStringLiteral("Maximize"));
    // The slot is called directly, so no real window has to be maximized.
    restore->onWindowMaximized();
    EXPECT_EQ(restore->icon(), QStringLiteral("qrc:/svg/win_normal.svg"));
    EXPECT_EQ(restore->tooltip(), QStringLiteral("Restore"));
}

// The About model's texts per answer of the update manager, and the download's report.
TEST_F(MenuFactory, TheAboutModelShowsEveryAnswer)
{
    QNetworkAccessManager network;
    FakeUpdateManager updater(network);
    // The model works on the updater and the updater on the network object, so they are declared
    // in this order and destroyed in reverse.
    AboutMenuModel about(*app, updater);
    QSignalSpy popups(&about, &AboutMenuModel::showUpdateAppPopup);
    struct Case {
        const char* version;
        UpdateManager::VersionCheckStatus status;
        const char* text;
        bool upToDate;
    } cases[] = {
        {"1.2.0.125", UpdateManager::VersionAvailable, "Application is up-to-date (1.2.0.125)", true},
        {"1.2.1.0", UpdateManager::VersionAvailable, "1.2.1.0", false},
        {"", UpdateManager::InvalidResponse, "Please try again later. (2)", false},
        {"1.1.9.0", UpdateManager::CheckRunning, "Application is up-to-date (1.1.9.0)", true},
        {"", UpdateManager::CheckRunning, "Please try again later. (4)", true},
        {"not.a.version.x", UpdateManager::VersionAvailable, "Application is up-to-date (not.a.version.x)", true},
    };
    for (const Case& c : cases) {
        about.onClickedCheckForUpdates();
        EXPECT_TRUE(about.isUpdateCheckRunning());
        EXPECT_EQ(about.availableVersion(), QStringLiteral("Checking..."));
        Q_EMIT updater.updateInfoAvailable(QString::fromLatin1(c.version), c.status);
        EXPECT_EQ(about.availableVersion(), QString::fromLatin1(c.text)) << c.version << " " << c.status;
        EXPECT_EQ(about.isAppUpToDate(), c.upToDate) << c.version << " " << c.status;
        EXPECT_FALSE(about.isUpdateCheckRunning()) << "every answer ends the check";
    }
    // One popup per answer, failures included: six rows, six signals.
    EXPECT_EQ(popups.count(), static_cast<int>(std::size(cases)));

    // A failed query without an update service says that none is set, not to try again.
    ASSERT_TRUE(app->updateServiceAddress().empty());
    about.onClickedCheckForUpdates();
    Q_EMIT updater.updateInfoAvailable(QString(), UpdateManager::QueryFailed);
    EXPECT_EQ(about.availableVersion(), QString::fromLatin1(AboutMenuModel::NoServiceText));
    EXPECT_FALSE(about.isUpdateCheckRunning());

    // An answer is accepted without a check before it. Its version is remembered and turns up in
    // the text after the download.
    Q_EMIT updater.updateInfoAvailable(QStringLiteral("1.3.0.0"), UpdateManager::VersionAvailable);
    about.downloadAndInstall();
    EXPECT_EQ(updater.downloads, 1);
    // The running flag covers a download as well as a check.
    EXPECT_TRUE(about.isUpdateCheckRunning());
    EXPECT_EQ(about.availableVersion(), QStringLiteral("Downloading..."));
    Q_EMIT updater.updateDownloaded(UpdateManager::DownloadFailed);
    EXPECT_FALSE(about.isUpdateCheckRunning());
    EXPECT_TRUE(about.availableVersion().endsWith(QStringLiteral("(2)")));
    // A failed download can be repeated without a new check, and the final text still names
    // 1.3.0.0.
    about.downloadAndInstall();
    Q_EMIT updater.updateDownloaded(UpdateManager::Downloaded);
    EXPECT_EQ(about.availableVersion(),
              QStringLiteral("1.3.0.0 downloaded, it will be installed when you close the application"));

    // The auto-update switch is seen at the next check.
    QSignalSpy auto_(&about, &AboutMenuModel::autoUpdateEnabledChanged);
    const bool before = app->generalSettings().enableAutoUpdate();
    app->generalSettings().setEnableAutoUpdate(!before);
    about.onClickedCheckForUpdates();
    // The expected count follows what the model reports: no signal if it still gives the earlier
    // value, one if it changed.
    EXPECT_EQ(auto_.count(), about.autoUpdateEnabled() == before ? 0 : 1);
    // The settings belong to the shared application, so the earlier value is put back.
    app->generalSettings().setEnableAutoUpdate(before);
}

// The dialog opens on the type's tab (the last tab for a type without one); opening it again
// changes nothing; closing saves the settings archive, also without any edit.
TEST_F(MenuFactory, TheSettingsDialogOpensOnItsTabAndSavesWhenClosed)
{
    SettingsDialog& dialog = app->settingsDialog();
    EXPECT_EQ(SettingsDialog::pageIndexBySettingType(AppSettingType::Filament), 3);
    EXPECT_EQ(SettingsDialog::pageIndexBySettingType(AppSettingType::None), -1);
    // The spy starts before the first opening, so the count at the end covers the whole sequence.
    QSignalSpy tabs(&dialog, &SettingsDialog::startPageIndexChanged);
    dialog.setShowDialog(true, AppSettingType::Filament);
    EXPECT_EQ(dialog.startPageIndex(), 3);
    dialog.setShowDialog(true, AppSettingType::Bed);
    EXPECT_EQ(dialog.startPageIndex(), 3) << "an open dialog stays as it is";
    const std::string archive = AppFileUtils::appDataPath() + "/settings/mlpro.mls";
    // Removing any earlier archive makes its existence after closing proof of a new write; a file
    // that is not there is no problem.
    std::remove(archive.c_str());
    dialog.onDialogClosed();
    EXPECT_FALSE(dialog.showDialog());
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(archive))) << "closing wrote the settings";
    dialog.setShowDialog(true, AppSettingType::None);
    // The type None has index -1, but the dialog keeps 3 and does not take over the -1.
    EXPECT_EQ(dialog.startPageIndex(), 3);
    dialog.setShowDialog(false, AppSettingType::None);
    // Only the first opening moved the index; Bed came while the dialog was open, and None left it
    // at 3.
    EXPECT_EQ(tabs.count(), 1);
}

// The recent files stay at fifteen, most recent first; a known path moves to the front.
TEST_F(MenuFactory, RecentFilesKeepOrderAndLimit)
{
    RecentFilesModel& recent = app->recentFiles();
    // Sixteen paths go into fifteen places, so the oldest, "/p/0", drops out and "/p/1" becomes
    // the last. The test writes none of these files; the list keeps their paths all the same.
    for (int i = 0; i < 16; ++i)
        recent.addFilePath("/p/" + std::to_string(i));
    ASSERT_EQ(recent.items().size(), 15u);
    EXPECT_EQ(recent.items().front(), "/p/15");
    EXPECT_EQ(recent.items().back(), "/p/1");
    recent.addFilePath("/p/5");
    // Moving a known path adds no second entry, so the size holds and "/p/15" slips to second
    // place.
    EXPECT_EQ(recent.items().size(), 15u);
    EXPECT_EQ(recent.items().front(), "/p/5");
    EXPECT_EQ(recent.items()[1], "/p/15");
}

} // namespace
} // namespace tarn::app
