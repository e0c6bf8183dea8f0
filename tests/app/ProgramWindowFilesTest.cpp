/*
 * Drives the program window through imports, settings packs, command-line arguments, undo and
 * worker questions, then checks what the user was told and what state was left. Fixture tests
 * share one program and act inside runSteps; the others start their own with runWithArguments and
 * have to end it themselves. In both styles the steps only record into locals declared outside,
 * and most expectations are read once the steps are over. Popups are answered from a callback that
 * has to be installed before the action that raises them, since a popup runs an event loop of its
 * own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <random>
#include <thread>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "tarnAppCore/application/AppFileOperations.h"
#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/RecentFilesModel.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/ProgramWindowFixture.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/settings/ArchiveTestSupport.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/project/ProjectLoader.h"
#include "tarnAppCore/application/FileDialog.h"
#include "tarnAppCore/tasks/GridItemList.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app {
namespace {

using windowtest::clickItem;
using windowtest::itemRect;

void writeFile(const QString& path, const std::string& bytes)
{
    // Binary mode keeps the bytes as given; text mode would rewrite line ends on Windows and alter
    // the random noise.
    std::ofstream file(path.toStdString(), std::ios::binary);
    file << bytes;
}

// The models of the design project, also those inside a group.
std::size_t designModels(TarnApplication& app)
{
    std::size_t count = 0;
    // Only entries of type Object count, so a group holding two models adds two and nothing for
    // itself.
    for (const ProjectObject* object : app.services().designProject().flatten())
        count += object->objectType() == ProjectObjectType::Object ? 1 : 0;
    return count;
}

std::size_t designObjects(TarnApplication& app)
{
    std::size_t count = 0;
    // Counts whatever for_each_child visits, with no filter on the type and without flattening,
    // unlike designModels.
    app.services().designProject().for_each_child([&count](ProjectObject*) { ++count; });
    return count;
}

// What one popup showed.
struct Shown {
    // Held by value, so the texts can still be compared after the popup and the program are gone.
    QString title;
    QString message;
};

// The window's file and question tests that need no start of their own share one program.
class ProgramWindowFiles : public test::ProgramWindowTest {};

// Records every popup and presses its first button with a click, as a person answers it; the
// first one of each title goes to the screenshot named for it.
void clickThroughPopups(TarnApplication& app, std::vector<Shown>& shown, std::map<QString, std::string> screenshots)
{
    // The callback outlives this call: it copies the screenshot map, but refers to the app and the
    // list, which therefore must live as long as popups can appear.
    windowtest::onEveryPopup(app, [&app, &shown, screenshots] {
        const MessagePopupParams& params = app.messagePopup().params();
        shown.push_back(Shown{params.title(), params.message()});
        const auto shot = screenshots.find(params.title());
        // The current popup is already in the list, so a count of 1 means it is the first with
        // this title; a later one does not overwrite the picture.
        if (shot != screenshots.end() &&
            std::count_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.title == shot->first; }) == 1)
            test::saveScreenshot(app.view()->grabWindow(), shot->second);
        // The entry is recorded before the click, so a grown list alone does not mean the popup
        // has closed. Waiting tests also ask showPopup().
        clickItem(*app.view(), QStringLiteral("messagePopupButton0"));
    });
}

// A file named ".gcode" that holds no G-code (3,000 random bytes, three lines of prose) is
// refused with the import error: the page, the project's name and the recent files stay as they
// were. A real G-code file of four lines opens the G-code page.
TEST_F(ProgramWindowFiles, AFileThatHoldsNoGCodeIsRefused)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A fixed seed yields the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(87);
    std::string noise(3000, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random() & 0xff);
    const QString noisePath = folder.filePath(QStringLiteral("noise.gcode"));
    // The second refused file has the other extension, .gco, and readable text, so neither the
    // name nor plain characters are enough to be accepted.
    const QString prosePath = folder.filePath(QStringLiteral("letter.gco"));
    const QString printPath = folder.filePath(QStringLiteral("valid-print.gcode"));
    writeFile(noisePath, noise);
    writeFile(prosePath, "Dear printer,\nthis file is no print at all.\nIt only has the name of one.\n");
    writeFile(printPath, "G28\nG1 Z0.2 F3000\nG1 X10 Y10 E1.5 F1200\nM104 S0\n");

    std::vector<Shown> shown;
    // The start values of -1 cannot be mistaken for a page that was read.
    struct {
        int pageBefore = -1;
        QString nameBefore;
        std::vector<int> pages;
        std::vector<QString> names;
        std::size_t recentBefore = 0;
        std::size_t recent = 0;
        int pageAfterPrint = -1;
        QString nameAfterPrint;
    } seen;
    runSteps([&](TarnApplication& app) {
        clickThroughPopups(app, shown, {{QStringLiteral("Import Error"), "app/gcode-refused.png"}});
        seen.pageBefore = app.activePage();
        seen.nameBefore = app.projectName();
        seen.recentBefore = app.recentFiles().items().size();
        for (const QString& path : {noisePath, prosePath}) {
            // Taken before the import, so that the wait below needs a new popup and is not
            // satisfied by the one from the previous file.
            const std::size_t before = shown.size();
            app.importGCodeAsync(path.toStdString(), false);
            test::waitFor([&] { return shown.size() > before && !app.messagePopup().showPopup(); }, 30000);
            // The progress display has to be gone as well before the page and name are read and
            // the next import begins.
            test::waitFor([&] { return !app.asyncTaskManager().progressBar().showProgress(); }, 10000);
            seen.pages.push_back(app.activePage());
            seen.names.push_back(app.projectName());
        }
        seen.recent = app.recentFiles().items().size();
        // The valid file comes last because it changes the page and the project's name, which the
        // refused files are compared with.
        app.importGCodeAsync(printPath.toStdString(), false);
        test::waitFor([&] { return app.activePage() == 2; }, 30000);
        seen.pageAfterPrint = app.activePage();
        seen.nameAfterPrint = app.projectName();
    });
    // Two popups for three files: the valid one raised none. Stopping here on another count also
    // keeps the indexing below in range.
    ASSERT_EQ(shown.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(shown[i].title, QStringLiteral("Import Error"));
        EXPECT_TRUE(shown[i].message.startsWith(QStringLiteral("The G-code file cannot be read or holds no commands")))
            << shown[i].message.toStdString();
        EXPECT_EQ(seen.pages[i], seen.pageBefore) << "the page stays";
        EXPECT_EQ(seen.names[i], seen.nameBefore) << "the project keeps its name";
    }
    // The files are imported one after the other, so the popups stand in the order of the loop.
    EXPECT_TRUE(shown[0].message.contains(QStringLiteral("noise.gcode")));
    EXPECT_TRUE(shown[1].message.contains(QStringLiteral("letter.gco")));
    EXPECT_EQ(seen.recent, seen.recentBefore) << "a refused file is no recent file";
    EXPECT_EQ(seen.pageAfterPrint, 2) << "real G-code still opens";
    EXPECT_EQ(seen.nameAfterPrint, QStringLiteral("valid-print"));
}

// A settings pack that cannot be taken says why: a file that is no archive is refused with its
// reason (and no failed checks in the log), a pack with a hostile document lists that document
// with its reason beside what it did import.
TEST(ProgramWindow, ARefusedSettingsPackShowsTheReason)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString notAPack = folder.filePath(QStringLiteral("notes.mls"));
    writeFile(notAPack, "These are notes, not a settings pack.\n");
    const QString mixed = folder.filePath(QStringLiteral("mixed.mls"));
    {
        SlicerSettingParams strategy;
        strategy.easyParamsMap["Good"] = EasySettingParams{};
        // The archive is written with the loader's own password so that it opens as a pack and
        // only the one document fails. That document is 20,000 opening brackets with no end:
        // invalid JSON, nested deep enough to exhaust a parser that recurses without limit.
        test::writeZip(mixed.toStdString(),
                       {{"slicer/Good.json", test::text(test::entryDocument("Good", AppSettingType::Slicer, strategy))},
                        {"slicer/Hostile.json", std::string(20000, '[')}},
                       SettingsLoader::ZipPassword);
    }
    std::vector<Shown> shown;
    std::vector<QStringList> grids;
    // Stays -1 if the steps do not run, which the check for 0 then reports.
    int assertions = -1;
    const int status = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        // The zero timer puts the steps off until the event loop runs, so the imports and their
        // popups happen in a running program.
        QTimer::singleShot(0, &app, [&] {
            // Attached here, after the start, so that only messages logged during the imports are
            // counted.
            windowtest::RunLog log;
            log.attach();
            QObject::connect(&app.messagePopup(), &ModalPopupBase::showPopupChanged, &app, [&app, &grids](bool showing) {
                // The signal also comes when a popup closes; recording then would add a second
                // entry and shift the grids against the popups.
                if (!showing)
                    return;
                QStringList cells;
                if (const GridItemList* grid = app.messagePopup().params().items())
                    for (int i = 0; i < grid->size(); ++i)
                        cells.push_back(grid->at(i)->text());
                // Pushed even when the popup has no grid, so that grids[1] belongs to shown[1].
                grids.push_back(cells);
            });
            clickThroughPopups(app, shown, {{QStringLiteral("Import Error"), "app/pack-refused.png"}});
            app.importSettingFiles({notAPack.toStdString()});
            // Read between the two imports, so the count covers the unreadable archive alone.
            assertions = log.count("Assertion failed");
            app.importSettingFiles({mixed.toStdString()});
            windowtest::quitProgram();
        });
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Import Error"));
    EXPECT_TRUE(shown[0].message.contains(QStringLiteral("notes.mls")));
    EXPECT_TRUE(shown[0].message.contains(QStringLiteral("cannot be read as a settings pack"))) << shown[0].message.toStdString();
    EXPECT_EQ(assertions, 0) << "an unreadable archive is an error, not a failed check";
    EXPECT_EQ(shown[1].title, QStringLiteral("Import results"));
    EXPECT_EQ(shown[1].message, QStringLiteral("1 profile(s) imported successfully, 1 not imported:"));
    ASSERT_EQ(grids.size(), 2u);
    // Two rows of three cells, with the profile's text in the third: index 2 for the first row,
    // index 5 for the second.
    ASSERT_EQ(grids[1].size(), 6);
    EXPECT_EQ(grids[1][2], QStringLiteral("Good"));
    EXPECT_TRUE(grids[1][5].startsWith(QStringLiteral("Hostile<br>(not imported: "))) << grids[1][5].toStdString();
}

// The results of a pack of 39 profiles fit the window at its smallest: the box, its title and its
// OK lie inside the window, the list scrolls, and a click on OK closes it.
TEST(ProgramWindow, ALongImportListFitsTheWindowAndScrolls)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pack = folder.filePath(QStringLiteral("many.mls"));
    {
        std::map<std::string, std::string> entries;
        for (int i = 1; i <= 39; ++i) {
            // Adding 100 gives names from 101 to 139, all of equal length, so the map's text order
            // is also the number order; plain numbers would put 10 before 2.
            const std::string name = "Strategy " + std::to_string(100 + i);
            SlicerSettingParams strategy;
            // The map key, the document's name and the archive entry all carry the same name, so
            // the 39 profiles stay distinct.
            strategy.easyParamsMap[name] = EasySettingParams{};
            entries["slicer/" + name + ".json"] = test::text(test::entryDocument(name, AppSettingType::Slicer, strategy));
        }
        test::writeZip(pack.toStdString(), entries, SettingsLoader::ZipPassword);
    }
    struct {
        QSize window;
        QRect box;
        QRect title;
        QRect ok;
        QRect content;
        qreal contentHeight = 0;
        int rows = 0;
        bool closedByClick = false;
        QString message;
    } seen;
    const int status = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            ApplicationView& view = *app.view();
            // The window leaves the maximized state first, and this is waited for, because the
            // small size is meant for a normal window.
            view.normalizeWindow();
            test::waitFor([&view] { return !view.isMaximized(); }, 15000);
            // Asks for 10 by 10, far below the limit, so that the window's own minimum decides the
            // size; the wait ends when the minimum height is reached.
            view.setGeom(QRect(50, 50, 10, 10), true);
            test::waitFor([&view] { return view.height() == ApplicationView::BaseMinimumHeight; }, 15000);
            windowtest::onEveryPopup(app, [&] {
                // Everything is measured inside the popup callback, before the click, while the
                // box is still laid out on screen.
                seen.window = view.size();
                seen.message = app.messagePopup().params().message();
                // Three cells make a row, so 39 profiles fill 117 cells.
                if (const GridItemList* grid = app.messagePopup().params().items())
                    seen.rows = grid->size() / 3;
                seen.box = itemRect(view, QStringLiteral("messagePopupBox"));
                seen.title = itemRect(view, QStringLiteral("messagePopupTitle"));
                seen.ok = itemRect(view, QStringLiteral("messagePopupButton0"));
                seen.content = itemRect(view, QStringLiteral("messagePopupContent"));
                // The contentHeight property covers the whole list, while the item's rectangle is
                // only the visible part. If the item is not found the value stays 0 and the
                // scrolling check fails.
                if (QObject* content = view.findQmlItem(QStringLiteral("messagePopupContent"), nullptr))
                    seen.contentHeight = content->property("contentHeight").toReal();
                test::saveScreenshot(view.grabWindow(), "app/import-results-long.png");
                clickItem(view, QStringLiteral("messagePopupButton0"));
            });
            app.importSettingFiles({pack.toStdString()});
            // Both the request flag and the window item must be off; the result is false if that
            // takes longer than 10 s.
            seen.closedByClick = test::waitFor(
                [&] { return !app.messagePopup().showPopup() && !app.messagePopup().isVisible(); }, 10000);
            windowtest::quitProgram();
        });
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen.message, QStringLiteral("39 profile(s) imported successfully:"));
    EXPECT_EQ(seen.rows, 39);
    const QRect window(QPoint(0, 0), seen.window);
    // Without this check the box might have been measured in a larger window, where fitting proves
    // nothing.
    EXPECT_EQ(seen.window, QSize(ApplicationView::BaseMinimumWidth, ApplicationView::BaseMinimumHeight));
    EXPECT_TRUE(window.contains(seen.box)) << "the box fits the window";
    EXPECT_TRUE(window.contains(seen.title)) << "the title is on screen";
    EXPECT_TRUE(window.contains(seen.ok)) << "OK is on screen";
    EXPECT_FALSE(seen.ok.intersects(seen.content)) << "OK is not covered by the list";
    EXPECT_GT(seen.contentHeight, seen.content.height()) << "the list scrolls";
    EXPECT_TRUE(seen.closedByClick);
}

// A missing project, an unknown option and two models on the command line: the models come in,
// one message names the missing project and one the option, and the start-up finishes once.
TEST(ProgramWindow, EveryProblemOfTheCommandLineIsToldOnce)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString first = folder.filePath(QStringLiteral("first.stl"));
    const QString second = folder.filePath(QStringLiteral("second.stl"));
    test::writeBoxStl(first.toStdString(), 0, 0, 0, 10, 10, 10);
    test::writeBoxStl(second.toStdString(), 0, 0, 0, 20, 10, 5);
    const QString missing = folder.filePath(QStringLiteral("gone.mlp"));
    const QString notes = folder.filePath(QStringLiteral("notes.txt"));
    // Declared outside the run so that it can be read after the program has ended.
    windowtest::RunLog log;
    std::vector<Shown> shown;
    std::size_t models = 0;
    // Five arguments with three problems: the missing project, the unknown option and the text
    // file, which is no model. The two STL files are to come in regardless.
    const int status = windowtest::runWithArguments({missing, QStringLiteral("--frobnicate"), first, second, notes},
                                                    [&](TarnApplication& app) {
        // Attached straight away and not from a timer, so that the message ending the start-up is
        // still recorded.
        log.attach();
        clickThroughPopups(app, shown, {});
        // Polled, not waited for: the imports' own questions run event loops of their own.
        auto* poll = new QTimer(&app);
        // The slot runs many times and copies only the pointer, so all ticks measure from the same
        // start.
        auto* clock = new QElapsedTimer();
        clock->start();
        QObject::connect(poll, &QTimer::timeout, &app, [&, poll, clock] {
            const auto told = std::count_if(shown.begin(), shown.end(),
                                            [](const Shown& s) { return s.title == QStringLiteral("COMMAND LINE"); });
            // Asks for at least three messages, not exactly three: a surplus one then fails the
            // count at the end and does not hold the poll until its time limit.
            const bool done = designModels(app) == 2 && app.fileOperations().pendingImports().empty() && told >= 3 &&
                              !app.messagePopup().showPopup();
            // After 60 s the steps go on even if something is missing, so the program ends and the
            // expectations show what was lacking.
            if (!done && clock->elapsed() < 60000)
                return;
            // Stopped before the clock is deleted and before further events are handled; another
            // tick would read the deleted clock.
            poll->stop();
            delete clock;
            // A further message would be queued by now: it shows before the program is idle. Once
            // no popup's own event loop runs, the rest of the queue is waited for here.
            windowtest::whenReady(app, [&app] { return windowtest::isIdle(app); }, [&] {
                windowtest::waitUntilIdle(app);
                // Counted again once the queue has run, so a model imported twice by late work
                // would show.
                models = designModels(app);
                windowtest::quitProgram();
            });
        });
        poll->start(200);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(models, 2u);
    std::vector<QString> commandLine;
    for (const Shown& s : shown)
        if (s.title == QStringLiteral("COMMAND LINE"))
            commandLine.push_back(s.message);
    // The exact number, together with the three searches below, shows that no problem is repeated
    // and none is merged into another's message.
    ASSERT_EQ(commandLine.size(), 3u) << "one message per problem";
    EXPECT_TRUE(std::count_if(commandLine.begin(), commandLine.end(), [&](const QString& m) {
                    return m.contains(QStringLiteral("cannot be found")) && m.contains(missing);
                }) == 1);
    EXPECT_TRUE(std::count_if(commandLine.begin(), commandLine.end(), [](const QString& m) {
                    return m.contains(QStringLiteral("--frobnicate")) && m.contains(QStringLiteral("option"));
                }) == 1);
    EXPECT_TRUE(std::count_if(commandLine.begin(), commandLine.end(), [](const QString& m) {
                    return m.contains(QStringLiteral("notes.txt"));
                }) == 1);
    EXPECT_EQ(log.count("Startup finished"), 1);
}

// SLICE with nothing on the tray tells the user so and the prepare page stays.
TEST_F(ProgramWindowFiles, SliceOnAnEmptyTrayTellsTheUserAndStays)
{
    std::vector<Shown> shown;
    struct {
        int pageBefore = -1;
        int pageAfter = -1;
        bool sliceStarted = false;
    } seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        clickThroughPopups(app, shown, {});
        showPage(PageType::Prepare);
        seen.pageBefore = app.activePage();
        clickItem(view, QStringLiteral("sliceButton"));
        // Waits for the message to be both recorded and closed, as the click on SLICE may return
        // before it appears.
        test::waitFor([&] { return !shown.empty() && !app.messagePopup().showPopup(); }, 10000);
        // Looked up before the wait for idle, because a short slicing task could start and finish
        // during that wait and leave no trace.
        seen.sliceStarted = app.asyncTaskManager().findTask(TarnApplication::SliceTaskName) != nullptr;
        // What the click still had queued has run (a page change would have come with it).
        windowtest::waitUntilIdle(app);
        seen.pageAfter = app.activePage();
    });
    // Page 1 is Prepare; this confirms the test began there, so that the same number afterwards
    // means the page stayed.
    EXPECT_EQ(seen.pageBefore, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("NOTHING TO SLICE"));
    EXPECT_FALSE(seen.sliceStarted);
    EXPECT_EQ(seen.pageAfter, 1) << "the prepare page stays";
}

// Ctrl+Z and Ctrl+Y on the window undo and redo, as the UNDO and REDO buttons do.
TEST_F(ProgramWindowFiles, CtrlZAndCtrlYUndoAndRedo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string model = folder.filePath(QStringLiteral("box.stl")).toStdString();
    test::writeBoxStl(model, 0, 0, 0, 10, 10, 10);
    std::vector<Shown> shown;
    std::vector<std::size_t> counts;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        clickThroughPopups(app, shown, {});
        app.fileOperations().importModels({model});
        // The object alone is not enough: the import must also have left the pending list before
        // undo is pressed.
        test::waitFor([&] { return designObjects(app) == 1 && app.fileOperations().pendingImports().empty(); }, 60000);
        counts.push_back(designObjects(app));
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
        // If the key does nothing the wait simply runs out and the old count is recorded, so {1,
        // 1, 1} would point to an undo that did not act.
        test::waitFor([&] { return designObjects(app) == 0; }, 15000);
        counts.push_back(designObjects(app));
        QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier);
        test::waitFor([&] { return designObjects(app) == 1; }, 15000);
        counts.push_back(designObjects(app));
    });
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 0, 1}));
}

// A project opened and not changed closes after the plain question and its file stays as it was;
// a change makes it modified, and undoing the change makes it unmodified again.
TEST(ProgramWindow, AnOpenedProjectIsModifiedOnlyByAChange)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string model = folder.filePath(QStringLiteral("box.stl")).toStdString();
    test::writeBoxStl(model, 0, 0, 0, 10, 10, 10);
    const QString project = folder.filePath(QStringLiteral("bracket.mlp"));
    // The dialog handler refers to the local path, and this test has no fixture to clean up after
    // it, so it is replaced by hand after the first run.
    setFileDialogHandler([&project](const FileDialogRequest&) { return QStringList{project}; });
    std::vector<Shown> shown;
    windowtest::runWithArguments({}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            clickThroughPopups(app, shown, {});
            app.fileOperations().importModels({model});
            test::waitFor([&] { return designObjects(app) == 1 && app.fileOperations().pendingImports().empty(); },
                          60000);
            app.fileOperations().onSaveProjectAs();
            windowtest::quitProgram();
        });
    });
    setFileDialogHandler([](const FileDialogRequest&) { return QStringList(); });
    // The second run opens this file, so the test ends here if the first one saved nothing.
    ASSERT_TRUE(QFileInfo::exists(project));
    const std::string before = test::readFile(project);
    // The time is kept beside the bytes because writing the same content again would leave the
    // bytes equal and only move the time.
    const QDateTime written = QFileInfo(project).lastModified();

    std::vector<bool> modified;
    QStringList closeButtons;
    // The list served the first run; the second installs its own popup callback and keeps only the
    // close question's buttons.
    shown.clear();
    const int status = windowtest::runWithArguments({project}, [&](TarnApplication& app) {
        // Every question is answered with its first button; the close question's are kept.
        windowtest::onEveryPopup(app, [&app, &closeButtons] {
            // Told apart by its title, as other questions may come up on the way. Its first button
            // is Yes, so the click below also ends the program.
            if (app.messagePopup().params().title() == QStringLiteral("CLOSE"))
                closeButtons = app.messagePopup().params().buttonTexts();
            clickItem(*app.view(), QStringLiteral("messagePopupButton0"));
        });
        QTimer::singleShot(0, &app, [&] {
            ApplicationView& view = *app.view();
            test::waitFor([&] { return designObjects(app) == 1 && !app.projectLoader().isLoading(); }, 60000);
            // Late work of the loading has to run before the first reading, or a change it made to
            // the project would be missed.
            windowtest::waitUntilIdle(app);
            // The three readings are taken after opening, after the import and after the undo, and
            // should give false, true, false.
            modified.push_back(app.hasUnsavedChanges());
            // A change: a second model comes in (one undo step).
            app.fileOperations().importModels({model});
            test::waitFor([&] { return designObjects(app) == 2 && app.fileOperations().pendingImports().empty(); },
                          60000);
            modified.push_back(app.hasUnsavedChanges());
            app.onUndo();
            modified.push_back(app.hasUnsavedChanges());
            // This run has no quitProgram: it ends through the close button and the Yes that the
            // callback clicks.
            clickItem(view, QStringLiteral("windowButton_close"));
        });
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(modified, (std::vector<bool>{false, true, false}));
    // A project with something to save would be asked about with Yes, No and Cancel, so two
    // buttons show that the program took it as unmodified.
    EXPECT_EQ(closeButtons, (QStringList{"Yes", "Cancel"})) << "the plain close question";
    EXPECT_EQ(test::readFile(project), before) << "the file was not written again";
    EXPECT_EQ(QFileInfo(project).lastModified(), written);
}

// A worker's question shows in the window and returns the button clicked there; a second worker
// asking meanwhile gets -1 after a second, and never another's answer.
TEST_F(ProgramWindowFiles, AWorkersQuestionReturnsTheClickedButton)
{
    // Written by the worker threads and read by the window's thread, hence atomic. The start value
    // -3 is neither a button index (0 to 2) nor the -1 of an unanswered question.
    std::atomic<int> first{-3};
    std::atomic<int> second{-3};
    std::atomic<qint64> secondWaited{-1};
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        auto ask = [&app] {
            MessagePopupParams params;
            params.setButtonTexts({"Millimetre", "Centimetre", "Inch"});
            // The call returns only with an answer or after giving up, so the local params stay
            // alive for as long as the question needs them.
            return app.messagePopup().show(QStringLiteral("UNITS"), QStringLiteral("Which unit?"), &params);
        };
        // Asked from a thread of its own, because the window's thread has to go on handling events
        // to draw the question and take the click.
        std::thread asking([&] { first = ask(); });
        // The second worker starts only when the first question is on screen; otherwise it might
        // be the one to get the popup.
        test::waitFor([&] { return windowtest::popupLaidOut(app); }, 5000);
        std::thread meanwhile([&] {
            QElapsedTimer timer;
            timer.start();
            second = ask();
            // Stored after the answer, so whoever sees a value of 0 or more here can rely on the
            // second answer being set.
            secondWaited = timer.elapsed();
        });
        // The click waits until the second worker has given up, so its -1 was returned while the
        // first question was still open.
        test::waitFor([&] { return secondWaited >= 0; }, 5000);
        clickItem(view, QStringLiteral("messagePopupButton2"));
        // Waited for before the joins: join() blocks this thread, and with it the events that
        // deliver the click to the question.
        test::waitFor([&] { return first != -3; }, 5000);
        asking.join();
        meanwhile.join();
    });
    // Buttons are numbered from 0 in the order given, so Inch, the third, is 2.
    EXPECT_EQ(first, 2) << "the clicked Inch";
    EXPECT_EQ(second, -1);
    // Slightly under the full second, to leave room for timer inaccuracy.
    EXPECT_GE(secondWaited, 900);
}

} // namespace
} // namespace tarn::app
