/*
 * Lets a series of window tests share one running program and brings it back to its start state
 * before each of them. The first set-up starts the program and records a snapshot of what tests
 * tend to change; every set-up then compares the program with that snapshot and mends what
 * differs. The accessors reach this one instance, so what the reset does not cover is still there
 * for the next test. Tear-down destroys the scope object of the test first and then ends open
 * popups and running tasks. The helpers at the end send mouse and key events to the window and
 * wait by polling a condition or counting frames.
 */
#include "app/ProgramWindowFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>
#include <QTest>
#include <QThread>

#include "tarnAppCore/application/AppFileOperations.h"
#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/Program.h"
#include "tarnAppCore/application/RecentFilesModel.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "render/scene/cameras/Camera.h"
#include "render/support/GLTestContext.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/gcodePreview/GCodeExtruderHandler.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/gcodePreview/GCodeRangeHandler.h"
#include "tarnAppCore/gcodePreview/GcodeObject.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectType.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/MenuItem.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/TreeViewItem.h"
#include "tarnAppCore/qmlModels/TreeViewModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/settings/SettingSet.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::test {
namespace {

// The G-code page's display switches, which outlive the projects.
struct GCodePageSwitches {
    bool topLayerOnly = false, outlines = false, travels = true, legend = true, text = true;
    bool extruderStatistics = true, statistics = true, pauses = true, section = false, head = true;
    float roundness = 0.0f;
    app::GCodeHandler::ContourStyle contour{};
    slicer::GCodeDataType colouring{};
    // Compares every member, so a new switch counts in the reset's check once it is declared here.
    // It has to be added to the two functions below as well, or it is never read or put back.
    bool operator==(const GCodePageSwitches&) const = default;

    // The values are matched to the members by position alone. Ten bools stand in a row, so two of
    // them in the wrong order would still compile and swap two switches without a message.
    static GCodePageSwitches of(const app::GCodeHandler& page)
    {
        return {page.rangeHandler().showTopLayerOnly(), page.showOutlines(), page.showTravels(), page.showLegend(),
                page.showGCodeText(), page.showExtruderStatistics(), page.showStatistics(),
                page.showGCodeLayerPauses(), page.showSection(), page.extruderHandler().showExtruderModel(),
                page.gcodeRoundness(), page.contourStyle(), page.coloringType()};
    }
    void applyTo(app::GCodeHandler& page) const
    {
        page.setShowTopLayerOnly(topLayerOnly);
        page.setShowOutlines(outlines);
        page.setShowTravels(travels);
        page.setShowLegend(legend);
        page.setShowGCodeText(text);
        page.setShowExtruderStatistics(extruderStatistics);
        page.setShowStatistics(statistics);
        page.setShowGCodeLayerPauses(pauses);
        page.setShowSection(section);
        page.extruderHandler().setShowExtruderModel(head);
        page.setGCodeRoundness(roundness, true);
        page.setContourStyle(contour, true);
        page.setColoringType(colouring);
    }
};

// The program the window tests share, and what the fixture keeps of its start.
struct SharedProgram {
    std::unique_ptr<app::StartedProgram> program;
    std::unique_ptr<app::windowtest::RunLog> log;
    // Works on the program's view, so it is of use only while the program lives.
    std::unique_ptr<SceneWindow> scene;
    // The handler behind this connection writes through a plain pointer to the scene, so it must
    // be cut before the scene is destroyed.
    QMetaObject::Connection frameCount;
    QRect firstGeometry;
    bool firstMaximized = false;
    // The settings archive as it was before the program started (absent: there was none). The
    // program writes its settings when it ends; the tests that start programs of their own after it
    // begin from this archive, not from what the shared program's tests changed.
    std::string archivePath;
    std::optional<QByteArray> archiveBefore;
    // The recent files at the start.
    std::vector<std::string> recentFiles;
    // The strategy that new objects take at the start.
    std::string currentStrategy;
    // The rows of each page's ribbon as the program filled them.
    std::map<int, std::vector<app::MenuItem*>> ribbonRows;
    GCodePageSwitches gcodeSwitches;
};

// Empty before the first start and again after endSharedProgram, so a later test can start a fresh
// program with a fresh snapshot.
std::optional<SharedProgram>& shared()
{
    static std::optional<SharedProgram> program;
    return program;
}

// Returns the running program at once if there is one; otherwise the steps go in a fixed order:
// read the settings archive, start the program, bring the window to its size, then take the
// snapshot.
SharedProgram& startSharedProgram()
{
    std::optional<SharedProgram>& running = shared();
    if (running)
        return *running;
    // The record is there before the program is, so its program pointer is still null while the
    // program is being constructed.
    running.emplace();
    SharedProgram& started = *running;
    started.archivePath = app::AppFileUtils::appDataPath() + "/settings/mlpro.mls";
    QFile archive(QString::fromStdString(started.archivePath));
    if (archive.open(QIODevice::ReadOnly))
        started.archiveBefore = archive.readAll();
    bool completed = false;
    started.program = std::make_unique<app::StartedProgram>(QStringList());
    started.log = std::make_unique<app::windowtest::RunLog>();
    started.log->attach();
    app::TarnApplication& app = started.program->application();
    QObject::connect(&app, &app::TarnApplication::startupCompleted, &app, [&completed] { completed = true; });
    // Running out of time is recorded as a failure but does not end the start: the snapshot is
    // still taken and the test goes on.
    if (!windowtest::waitUntil([&completed] { return completed; }, 120000))
        ADD_FAILURE() << "The shared program did not finish its start-up in two minutes";
    app::ApplicationView& view = *app.view();
    started.scene.reset(new SceneWindow{view, *view.sceneLayer(), app.sceneHandler().cameraHandler()});
    // The frame handler gets the bare pointer, which stays the same for as long as the scene
    // exists.
    SceneWindow* scene = started.scene.get();
    // Qt Quick may emit this signal from its render thread; the direct connection counts the frame
    // there at once instead of waiting for the event loop of the view's thread.
    started.frameCount = QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [scene] { ++scene->frames; },
                                          Qt::DirectConnection);
    // The software rasteriser's work grows with the window's pixels: the shared window starts at a
    // small size of its own rather than the program's first one (the start tests see that one).
    view.normalizeWindow();
    // The window system may carry out the change later, so the size is set only once the window
    // has left the maximised state.
    windowtest::waitUntil([&] { return !view.isMaximized(); }, 5000);
    view.setGeom(QRect(QPoint(0, 0), ProgramWindowTest::FirstSize), true);
    windowtest::waitUntil([&] { return view.size() == ProgramWindowTest::FirstSize; }, 5000);
    // What the window really got is recorded, not what was asked for. Otherwise a window held to
    // another size would differ from the snapshot at every reset.
    started.firstGeometry = view.geometry();
    started.firstMaximized = view.isMaximized();
    started.recentFiles.assign(app.recentFiles().items().begin(), app.recentFiles().items().end());
    started.currentStrategy = app.services().sequenceIdHandler().currentStrategy();
    started.gcodeSwitches = GCodePageSwitches::of(app.services().gcodeProject().handler());
    app::PageNavModel& pages = app.qmlModels().pageNavModel();
    // A page without a ribbon gets no entry, and the reset then passes it over.
    for (app::PageType::Type page : {app::PageType::Design, app::PageType::Prepare, app::PageType::GCode})
        if (app::RibbonModel* ribbon = pages.ribbon(page))
            started.ribbonRows[page] = {ribbon->items().begin(), ribbon->items().end()};
    windowtest::waitFrames(*scene);
    return started;
}

// Ends the questions and tasks a test left running: an open popup is cancelled, running tasks end.
void endWhatRuns(app::TarnApplication& app)
{
    app::AsyncTaskManager& tasks = app.asyncTaskManager();
    // The popup is looked at again on every poll, because a cancelled question can let its task go
    // on to ask another. With two questions in a row, one poll cancels the first and a later poll
    // the second; the wait ends when no popup loop runs and the task count is 0, or after two
    // minutes.
    windowtest::waitUntil([&] {
        if (app.messagePopup().showPopup())
            app.messagePopup().setReturnCode(-1);
        return !app.messagePopup().cycleRunning() && tasks.taskCount() == 0;
    }, 120000);
}

// What a start without files shows.
void resetSharedProgram(SharedProgram& shared)
{
    app::TarnApplication& app = shared.program->application();
    app::ApplicationView& view = *app.view();
    // A test that stopped in the middle of a drag leaves its button down, and the mouse moves that
    // follow would carry that drag on.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (QGuiApplication::mouseButtons() & button)
            QTest::mouseRelease(&view, button);
    // Comes before the new project, so that no task or question of the last test is still at work
    // on the objects being replaced.
    endWhatRuns(app);
    app.onDeselectAll();
    app.newProject("Default Project");
    // With nothing selected the strategy tabs follow it.
    app.services().sequenceIdHandler().setCurrentStrategy(shared.currentStrategy);
    // The G-code page's switches as the program started with them, and its ribbon's boxes with them.
    app::GCodeHandler& gcodePage = app.services().gcodeProject().handler();
    // Kept in a variable because the ribbon loop below needs the answer after the switches are
    // already back, when the same comparison would find no difference.
    const bool switched = GCodePageSwitches::of(gcodePage) != shared.gcodeSwitches;
    if (switched)
        shared.gcodeSwitches.applyTo(gcodePage);
    app::PageNavModel& pages = app.qmlModels().pageNavModel();
    // A ribbon a test gave buttons of its own is filled again as the program fills it.
    for (auto& [page, rows] : shared.ribbonRows) {
        app::RibbonModel* ribbon = pages.ribbon(static_cast<app::PageType::Type>(page));
        const bool gcodeRibbon = page == app::PageType::GCode;
        // Rows are compared by address, order and number. The G-code ribbon is also filled again
        // when only a switch differed: if a test merely turned the legend off, its rows are still
        // the same items, yet that ribbon is rebuilt while the other two are skipped.
        if (ribbon == nullptr || ((!gcodeRibbon || !switched) &&
                                  std::equal(rows.begin(), rows.end(), ribbon->items().begin(), ribbon->items().end())))
            continue;
        // The G-code ribbon's groups are bound to the page both ways as the program builds it.
        if (gcodeRibbon)
            app.connectGCodeRibbon();
        else
            ribbon->buildEntries();
        // The refilled rows become the new reference. Held against the old addresses, a ribbon
        // with new items would look changed at every later reset.
        rows.assign(ribbon->items().begin(), ribbon->items().end());
    }
    app.setActivePage(app::PageType::Design);
    app::RecentFilesModel& recent = app.recentFiles();
    // The form with both ends also tells lists of different length apart, so a file added by a
    // test is noticed even if the first entries agree.
    if (!std::equal(shared.recentFiles.begin(), shared.recentFiles.end(), recent.items().begin(), recent.items().end())) {
        recent.clear();
        // Added from last to first, so that the file added last ends up at the front: a recorded
        // list of a, b, c is added as c, b, a.
        for (auto path = shared.recentFiles.rbegin(); path != shared.recentFiles.rend(); ++path)
            recent.addFilePath(*path);
    }
    if (view.isMinimized()) {
        view.showNormal();
        windowtest::waitUntil([&] { return !view.isMinimized(); }, 5000);
    }
    // The window is touched only when its state or geometry differs, since each change has to be
    // awaited, for up to five seconds.
    if (view.isMaximized() != shared.firstMaximized || view.geometry() != shared.firstGeometry) {
        if (shared.firstMaximized) {
            if (!view.isMaximized()) {
                view.maximizeWindow();
                windowtest::waitUntil([&] { return view.isMaximized(); }, 5000);
            }
            // Without a window manager a maximised window keeps whatever size it was given since.
            if (view.geometry() != shared.firstGeometry) {
                view.setGeometry(shared.firstGeometry);
                windowtest::waitUntil([&] { return view.geometry() == shared.firstGeometry; }, 5000);
            }
        } else {
            // First out of the maximised state, then the geometry, in the same order as at the
            // start.
            view.normalizeWindow();
            windowtest::waitUntil([&] { return !view.isMaximized(); }, 5000);
            view.setGeom(shared.firstGeometry, true);
            windowtest::waitUntil([&] { return view.geometry() == shared.firstGeometry; }, 5000);
        }
    }
    // The mode is taken from the general settings as they are now. They are not part of the
    // snapshot, so a test that changes one should put it back itself, as importFilesApart does.
    shared.scene->camera.applyCameraControlMode(app.generalSettings().cameraControlMode());
    // Home keeps the direction the camera looks in; the reset gives it the first one back.
    shared.scene->camera.reset();
    app.onHomePressed();
    shared.scene->settle();
    // A field the last test typed into could otherwise keep the keyboard, and the shortcuts of the
    // next test would end up there.
    if (QQuickItem* layer = view.graphicsLayer())
        layer->forceActiveFocus(Qt::ActiveWindowFocusReason);
    // The pointer leaves whatever the last test clicked, so no button stays hovered. In a window
    // of 900 by 600 it goes to (450, 300).
    QTest::mouseMove(&view, QPoint(view.width() / 2, view.height() / 2));
    windowtest::waitFrames(*shared.scene);
}

// Borrowed from the fixture, which owns the object; null whenever no test is between its set-up
// and its tear-down.
QObject* gTestScope = nullptr;

// Unlike startSharedProgram this never starts a program: a call without one ends in an exception
// instead of reading an empty optional.
SharedProgram& running()
{
    if (!shared())
        throw std::logic_error("No shared program runs");
    return *shared();
}

} // namespace

// Does nothing if no program runs, so it may be called more than once. A test that runs afterwards
// gets a new program from its set-up.
void endSharedProgram()
{
    std::optional<SharedProgram>& running = shared();
    if (!running)
        return;
    // The pointer is null if the program's construction threw after the record was made.
    if (running->program)
        endWhatRuns(running->program->application());
    // Frames can still be swapped until the window is gone, and each would count into the scene
    // that is released below.
    QObject::disconnect(running->frameCount);
    running->log.reset();
    // Must come before the archive is put back: the program writes its settings as it ends and
    // would overwrite the restored file.
    running->program.reset();
    running->scene.reset();
    const QString archive = QString::fromStdString(running->archivePath);
    // With no archive before the start, the one the program wrote is removed, so that later
    // programs start without settings as well.
    if (!running->archiveBefore) {
        QFile::remove(archive);
    } else {
        // QSaveFile writes to a temporary file and replaces the archive only on commit, so a
        // failed write leaves the existing archive whole. Comparing the size catches a write that
        // came out short.
        QSaveFile file(archive);
        if (!file.open(QIODevice::WriteOnly) || file.write(*running->archiveBefore) != running->archiveBefore->size() ||
            !file.commit())
            ADD_FAILURE() << "The settings archive of before the shared program could not be put back: " << archive.toStdString();
    }
    running.reset();
}

// Meant as the context object of a test's connections and timers: Qt drops them when the scope is
// destroyed in tear-down. Null outside a test, so it must not be stored beyond one.
QObject* windowTestScope()
{
    return gTestScope;
}

// Takes a copy of the whole slicer setting set, which the destructor writes back, so the changes
// made during the lifetime of this object are undone even when a test returns early. The
// application must outlive it.
KeptStrategySettings::KeptStrategySettings(app::TarnApplication& app) : mApp(app)
{
    // What the panels and the overrides editor changed in the working strategy counts as kept.
    app.actualizeSettings(false);
    mKept = std::make_unique<app::SettingSet<app::SlicerSettingParams>>(app.settings().slicerSettings);
}

KeptStrategySettings::~KeptStrategySettings()
{
    app::AppSettings& settings = mApp.settings();
    // The content is assigned into the existing set, so references to the set itself stay valid.
    settings.slicerSettings = *mKept;
    // Reports the change to the settings after the assignment, so the active setting passed on is
    // the one of the restored set.
    settings.actSettingChanged(app::AppSettingType::Slicer, settings.actSetting(app::AppSettingType::Slicer));
}

// The reset runs before a test rather than after it, so a test that broke off halfway cannot hand
// its state on. A derived fixture has to call this before it uses any accessor.
void ProgramWindowTest::SetUp()
{
    // Also the first test of a program starts from the state of the others: the program itself
    // starts on the page its general settings name.
    resetSharedProgram(startSharedProgram());
    mScope = std::make_unique<QObject>();
    // Set only after the reset, so nothing that runs during the reset finds a scope to attach to.
    gTestScope = mScope.get();
}

void ProgramWindowTest::TearDown()
{
    // The test's connections and timers end before what it left running is ended.
    gTestScope = nullptr;
    mScope.reset();
    // A test that ended the program (or whose start failed) leaves nothing to reset.
    if (shared() && shared()->program)
        endWhatRuns(shared()->program->application());
}

// Valid only between SetUp and TearDown; the scope does not exist outside them.
QObject& ProgramWindowTest::testScope()
{
    return *mScope;
}

// Does nothing when the panel is not shown, so a test can call it without knowing. It waits for
// the panel to disappear, because a click sent earlier could still hit it.
void ProgramWindowTest::closeToolPanel()
{
    if (app::windowtest::itemVisible(view(), QStringLiteral("toolPanel"))) {
        app::windowtest::clickItem(view(), QStringLiteral("toolPanelClose"));
        windowtest::waitUntil([&] { return !app::windowtest::itemVisible(view(), QStringLiteral("toolPanel")); }, 5000);
    }
}

// Objects of another type and objects without a mesh are left out. The pointers belong to the
// project, so they must not be used after another project is opened or created.
std::vector<app::ProjectObject*> ProgramWindowTest::designPageModels()
{
    std::vector<app::ProjectObject*> models;
    services().designProject().for_each([&](app::ProjectObject* object) {
        if (object->objectType() == app::ProjectObjectType::Object && object->mesh() != nullptr)
            models.push_back(object);
    });
    return models;
}

// Goes from the object to its tree item and from there to the visual row that shows it. The result
// is null if the object has no tree item or no visible row, for instance under a collapsed parent.
QQuickItem* ProgramWindowTest::shownTreeRow(const app::ProjectObject& object)
{
    app::TreeViewModel* tree = app().qmlModels().treeViewModel();
    app::TreeViewItem* item = tree != nullptr ? tree->findByPtr(&object) : nullptr;
    if (item == nullptr)
        return nullptr;
    // Searches depth first. A hidden item ends the search of its whole branch, since its children
    // cannot be seen either; a std::function is used so that the lambda can call itself.
    std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* at) -> QQuickItem* {
        if (!at->isVisible())
            return nullptr;
        // The item is compared by address, because rows share the name prefix. A row of height 0
        // takes no room in the list and does not count as shown.
        if (at->objectName().startsWith(QLatin1String("projectTreeView."))
            && at->property("item").value<QObject*>() == item && at->height() > 0)
            return at;
        for (QQuickItem* child : at->childItems())
            if (QQuickItem* found = find(child))
                return found;
        return nullptr;
    };
    return find(view().contentItem());
}

bool ProgramWindowTest::saveAndOpenAgain(const std::string& file, bool newProjectBetween)
{
    const auto tasksEnded = [&] { return app().asyncTaskManager().taskCount() == 0; };
    if (!app().saveAsProject(file))
        return false;
    windowtest::waitUntil(tasksEnded, 60000);
    // The check for an empty page makes sure that models found after loading come from the file
    // and are not left over.
    if (newProjectBetween) {
        app().onNewProject();
        if (!designPageModels().empty())
            return false;
    }
    // Two flags tell a load that never reported from one that reported failure; only a reported
    // success makes the method return true.
    bool loaded = false;
    bool result = false;
    // Connected before the project is opened, so that a load which reports quickly is not missed.
    QObject::connect(&app(), &app::TarnApplication::projectLoaded, &testScope(), [&](bool ok, bool) {
        loaded = true;
        result = ok;
    });
    if (!app().openProject(file, false))
        return false;
    windowtest::waitUntil([&] { return loaded; }, 60000);
    windowtest::waitUntil(tasksEnded, 60000);
    return loaded && result;
}

void ProgramWindowTest::runSteps(const std::function<void(app::TarnApplication&)>& steps)
{
    steps(app());
}

app::TarnApplication& ProgramWindowTest::app()
{
    return running().program->application();
}

app::ApplicationView& ProgramWindowTest::view()
{
    return *app().view();
}

app::ApplicationServices& ProgramWindowTest::services()
{
    return app().services();
}

app::CameraHandler& ProgramWindowTest::camera()
{
    return app().sceneHandler().cameraHandler();
}

SceneWindow& ProgramWindowTest::scene()
{
    return *running().scene;
}

app::windowtest::RunLog& ProgramWindowTest::programLog()
{
    return *running().log;
}

// Blocks until the import has ended and its frames are drawn, so the caller can look at the models
// at once. The result comes from the wait for the models.
bool ProgramWindowTest::importFiles(const QStringList& files)
{
    DynamicArray<std::string> paths;
    for (const QString& file : files)
        paths.push_back(file.toStdString());
    app().fileOperations().importModels(paths);
    const bool imported = app::windowtest::waitForImportedModels(app());
    windowtest::waitFrames(scene());
    return imported;
}

// Turns off both the question about grouping and the automatic grouping, so that the files come in
// one by one and no popup holds up the import. Both settings get their former values back, also
// when the import reports failure.
bool ProgramWindowTest::importFilesApart(const QStringList& files)
{
    app::GeneralSettings& general = services().settings()->generalSettings;
    const bool ask = general.askMultiModelImportGroup();
    const bool group = general.enableAutoMultiOpenGrouping();
    general.setAskMultiModelImportGroup(false);
    general.setEnableAutoMultiOpenGrouping(false);
    const bool imported = importFiles(files);
    general.setAskMultiModelImportGroup(ask);
    general.setEnableAutoMultiOpenGrouping(group);
    return imported;
}

// The folder macro is joined with the slash at compile time, so it has to be defined as a string
// literal.
bool ProgramWindowTest::importSharedModel(const QString& fileName)
{
    return importFiles({QStringLiteral(TARN_SHARED_MODELS_DIR "/") + fileName});
}

bool ProgramWindowTest::importGCode(const QString& file)
{
    app::GCodePrinterHandler& printers = services().gcodeProject().printerHandler();
    // Another G-code may be active on the page already, so the import counts as shown only when
    // the active object is a different one.
    const app::GcodeObject* before = printers.activeGCode();
    app::AsyncTaskManager& tasks = app().asyncTaskManager();
    // Tasks that ran before the import need not end: with one running at the start, a count of 1
    // or less is enough.
    const std::size_t running = tasks.taskCount();
    if (!app().importGCodeAsync(file.toStdString(), false))
        return false;
    const bool shown = windowtest::waitUntil([&] {
        const app::GcodeObject* gcode = printers.activeGCode();
        return app().activePage() == app::PageType::GCode && gcode != nullptr && gcode != before &&
               tasks.taskCount() <= running && !tasks.progressBar().showProgress();
    }, 120000);
    windowtest::waitFrames(scene());
    return shown;
}

// Switches by a click on the tab, as a user does, and not by setting the page. The tab's object
// name is built from the number of the page, so page 2 is clicked at pageTab2.
bool ProgramWindowTest::showPage(app::PageType::Type page)
{
    const int number = static_cast<int>(page);
    windowtest::clickAt(view(), app::windowtest::centreOf(view(), QStringLiteral("pageTab%1").arg(number)));
    const bool shown = windowtest::waitUntil([&] { return app().activePage() == number; }, 10000);
    windowtest::waitFrames(scene());
    return shown;
}

void ProgramWindowTest::resizeWindow(int width, int height)
{
    const QRect wanted(0, 0, width, height);
    view().normalizeWindow();
    view().setGeom(wanted, true);
    // The window keeps its minimum size and stays on the screen: the size it gets is awaited.
    const QSize given = view().fittedGeometry(wanted).size();
    windowtest::waitUntil([&] { return view().size() == given; }, 5000);
    windowtest::waitFrames(scene());
}

QPoint ProgramWindowTest::windowPoint(const glm::vec3& world)
{
    return windowPointOf(view(), camera(), world);
}

void ProgramWindowTest::typeIntoField(const QString& field, const QString& text)
{
    windowtest::typeInto(view(), field, text);
    windowtest::waitFrames(scene());
}

namespace windowtest {

bool waitUntil(const std::function<bool()>& condition, int milliseconds)
{
    return test::waitFor(condition, milliseconds);
}

void waitFrames(SceneWindow& scene, int count)
{
    for (int frame = 0; frame < count; ++frame)
        scene.nextFrame();
}

// The pointer moves there first, so the item under it is already hovered when the press arrives.
void clickAt(app::ApplicationView& view, QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseMove(&view, point);
    QTest::mouseClick(&view, button, modifiers, point);
}

// A frame is drawn after each event, so the program handles every move on its own. With no steps
// the pointer does not travel and the button is released at the target point.
void drag(SceneWindow& scene, QPoint from, QPoint to, Qt::MouseButton button, int steps,
          Qt::KeyboardModifiers modifiers, const std::function<void()>& beforeRelease)
{
    QTest::mouseMove(&scene.view, from);
    waitFrames(scene, 1);
    QTest::mousePress(&scene.view, button, modifiers, from);
    waitFrames(scene, 1);
    for (int step = 1; step <= steps; ++step) {
        // Each point is worked out from the start, so rounding does not add up and the last step
        // hits the target exactly. From x 100 to x 200 in 4 steps the pointer goes to 125, 150,
        // 175 and 200.
        QTest::mouseMove(&scene.view, from + (to - from) * step / steps);
        waitFrames(scene, 1);
    }
    // Runs with the button still down and the pointer at the target, so a test can look at the
    // state in the middle of the drag.
    if (beforeRelease)
        beforeRelease();
    QTest::mouseRelease(&scene.view, button, modifiers, to);
    waitFrames(scene, 1);
}

bool clickWhenSettled(SceneWindow& scene, const QString& name, int milliseconds)
{
    // A point outside the window, so the first poll cannot take the item for still; at least two
    // polls have to agree.
    QPoint last(-1, -1);
    const bool settled = waitUntil([&] {
        if (!app::windowtest::itemVisible(scene.view, name))
            return false;
        const QPoint centre = app::windowtest::centreOf(scene.view, name);
        const bool still = centre == last;
        last = centre;
        // While the item moves, a frame is drawn to let its animation go on.
        if (!still)
            scene.nextFrame();
        return still;
    }, milliseconds);
    // An item that never came to rest is not clicked at all, and the caller learns it from the
    // result.
    if (settled)
        clickAt(scene.view, last);
    return settled;
}

void typeInto(app::ApplicationView& view, const QString& field, const QString& text)
{
    // A hand clicks a field once it stands still: a panel that has just opened may still be easing
    // into its place.
    QPoint last(-1, -1);
    // Three polls in a row must repeat the position before them, so a field that never moves is
    // accepted at the fourth poll. Any movement sets the count back to 0.
    int stillPolls = 0;
    waitUntil([&] {
        const QPoint centre = app::windowtest::centreOf(view, field);
        stillPolls = centre == last ? stillPolls + 1 : 0;
        last = centre;
        return stillPolls >= 3;
    }, 3000);
    app::windowtest::clickItem(view, field);
    const auto focused = [&] {
        QQuickItem* target = view.findQmlItem(field, nullptr);
        QQuickItem* focus = view.activeFocusItem();
        // The focus may sit on an inner text input rather than on the named item, so a descendant
        // counts too.
        return target != nullptr && focus != nullptr && (focus == target || target->isAncestorOf(focus));
    };
    if (!waitUntil(focused, 5000)) {
        const QQuickItem* focus = view.activeFocusItem();
        ADD_FAILURE() << field.toStdString() << " did not take the keyboard after its click at ("
                      << last.x() << ", " << last.y() << "); the keyboard is with "
                      << (focus != nullptr ? focus->objectName().toStdString() + " (" + focus->metaObject()->className() + ")"
                                           : std::string("nothing"));
        // Nothing is typed without the focus, since the keys would go to another item or act as
        // shortcuts.
        return;
    }
    // Selects the old content, so the first character typed replaces it. With an empty text
    // nothing replaces it, and Return confirms the old content.
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    for (const QChar character : text)
        QTest::keyClick(&view, character.toLatin1());
    QTest::keyClick(&view, Qt::Key_Return);
}

// For an item the caller has already looked up; a null item fails the test under the given name
// and nothing is clicked.
bool clickVisible(SceneWindow& scene, QQuickItem* item, const QString& name, Qt::MouseButton button)
{
    if (item == nullptr) {
        ADD_FAILURE() << "Not shown: " << name.toStdString();
        return false;
    }
    test::scrollIntoView(*item);
    waitFrames(scene);
    // Worked out only after the scroll and its frames, because the item's place in the window has
    // changed by then.
    clickAt(scene.view, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(), button);
    waitFrames(scene);
    return true;
}

// Relies on the click to give the field the keyboard. The old content is selected and replaced,
// and Return confirms the new one.
void typeIntoVisible(SceneWindow& scene, QQuickItem* field, const QString& name, const QString& text)
{
    if (!clickVisible(scene, field, name))
        return;
    QTest::keyClick(&scene.view, Qt::Key_A, Qt::ControlModifier);
    for (const QChar character : text)
        QTest::keyClick(&scene.view, character.toLatin1());
    QTest::keyClick(&scene.view, Qt::Key_Return);
    waitFrames(scene);
}

void saveScreenshot(SceneWindow& scene, const std::string& area, const std::string& name)
{
    // The area becomes a folder: area window2 and name first-click-after-escape give
    // window2/first-click-after-escape.png.
    test::saveScreenshot(scene.grab(), area + "/" + name + ".png");
}

} // namespace windowtest
} // namespace tarn::test
