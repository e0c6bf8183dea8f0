#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <glm/vec3.hpp>

#include "app/DialogWindowSupport.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/project/PageType.h"

class QQuickItem;

namespace tarn::app {
class ApplicationServices;
class ApplicationView;
class CameraHandler;
class ProjectObject;
class SlicerSettingParams;
class TarnApplication;
template <typename T>
class SettingSet;
namespace windowtest {
class RunLog;
}
} // namespace tarn::app

namespace tarn::test {

// The window tests' fixture: one program, started by the first test that needs it and shared by
// every test of the process that derives from this class, brought back before each test to what a
// start without files shows (a new project on the design page, no tool, no popup, the window at the
// fixture's first size FirstSize and not maximised, the camera at home in the settings' control
// mode, the ribbons as the program fills them, the recent files of the start, the strategy that new
// objects take at the start). A test that starts a
// program of its own (windowtest::runWithArguments) ends the shared one first; it starts again for
// the next test that needs it.
//
// What the fixture does not undo: settings a test changes (printers, strategies, view settings,
// shortcuts); such a test restores them itself before it ends, or starts a program of its own.
class ProgramWindowTest : public testing::Test {
public:
    // The shared window's size before each test: smaller than the program's own first size (three
    // quarters of the test screen), as the software rasteriser's work grows with the pixels. A test
    // that needs more room sets its own size (resizeWindow).
    static constexpr QSize FirstSize{800, 600};

protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the test's steps with the shared program's application object (a step may end them
    // early with return; the test's checks after it still run).
    void runSteps(const std::function<void(app::TarnApplication&)>& steps);

    app::TarnApplication& app();
    app::ApplicationView& view();
    app::ApplicationServices& services();
    app::CameraHandler& camera();
    // The 3D view with the count of the window's frames.
    SceneWindow& scene();
    // The shared program's log from its start: the lines its logger held when the fixture attached
    // to it, just after the start began, and every line written since.
    app::windowtest::RunLog& programLog();

    // Imports the files as the command line does and waits until the design page holds them and
    // no import is pending; whether it does.
    bool importFiles(const QStringList& files);
    // Imports several files as objects of their own, without the question whether to group them
    // (the settings of both stay as they were); whether it did.
    bool importFilesApart(const QStringList& files);
    // A model of the shared models folder (../shared/models/), by file name.
    bool importSharedModel(const QString& fileName);
    bool importBenchy() { return importSharedModel(QStringLiteral("3DBenchy.3mf")); }
    // Opens the G-code file as the import does and waits until the G-code page shows a G-code of
    // its own and the import's task has ended; whether it does.
    bool importGCode(const QString& file);

    // Shows the page by a click on its tab, as a person changes the page; whether it shows.
    bool showPage(app::PageType::Type page);
    // Sets the window's size (from the top left corner of the screen) and waits until it has it, or
    // the size its minimum and the screen allow.
    void resizeWindow(int width, int height);

    // Where the world point shows in the window, in the window's coordinates (y from the top).
    QPoint windowPoint(const glm::vec3& world);
    // Types into the text field as windowtest::typeInto does (the keys reach the window at once, so
    // the field's item holds the value when it returns) and waits for the frames that show it.
    void typeIntoField(const QString& field, const QString& text);

    // The active tool's panel (an import opens one over the tree) closed by its ×, when it shows.
    void closeToolPanel();
    // The objects of the design page that hold a mesh.
    std::vector<app::ProjectObject*> designPageModels();
    // The shown row of the object in the project tree, found by the tree item it shows (so that rows
    // that read alike are told apart); null when none shows.
    QQuickItem* shownTreeRow(const app::ProjectObject& object);
    // Saves the project as the file and opens it again, after a new project when asked, waiting for
    // each step's tasks; whether every step went.
    bool saveAndOpenAgain(const std::string& file, bool newProjectBetween);

    // The context of the test's own connections and timers on the shared program's objects: it is
    // deleted when the test ends, and every connection and timer made with it goes with it.
    QObject& testScope();

private:
    std::unique_ptr<QObject> mScope;
};

// Keeps the program's strategy settings as they are when it is made and gives them back when it
// goes, with the active one: the working strategy, the easy and smart panels and the registry's
// strategies follow it. For a test that edits, adds, imports or deletes strategies (which the
// fixture does not undo).
class KeptStrategySettings {
public:
    explicit KeptStrategySettings(app::TarnApplication& app);
    ~KeptStrategySettings();
    KeptStrategySettings(const KeptStrategySettings&) = delete;
    KeptStrategySettings& operator=(const KeptStrategySettings&) = delete;

private:
    app::TarnApplication& mApp;
    std::unique_ptr<app::SettingSet<app::SlicerSettingParams>> mKept;
};

// The running fixture test's scope (see ProgramWindowTest::testScope), null outside such a test.
QObject* windowTestScope();

// Ends the shared program, when one runs. Called before a test starts a program of its own, before
// the tests' own Qt application is made, and after the last test.
void endSharedProgram();

namespace windowtest {

// Processes events until the condition holds, for at most `milliseconds` (a bound for a failure,
// not a time to wait); whether it holds.
bool waitUntil(const std::function<bool()>& condition, int milliseconds = 20000);

// Waits for `count` more frames of the window than it has drawn so far.
void waitFrames(SceneWindow& scene, int count = 2);

// One click of the button at the window point.
void clickAt(app::ApplicationView& view, QPoint point, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A drag with the button from one window point to another in `steps` moves, one frame of the
// window after each, as a person's hand moves; the button is released a frame after the last move,
// once `beforeRelease` (when given) has run: it may wait for what the drag shows while it lasts.
void drag(SceneWindow& scene, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton, int steps = 12,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier, const std::function<void()>& beforeRelease = {});

// Waits until the named item shows and stands still (at one place over two frames, its layout
// done) and clicks its centre; whether it showed within `milliseconds`.
bool clickWhenSettled(SceneWindow& scene, const QString& name, int milliseconds = 10000);

// Clicks the text field of that object name, waits until it has the keyboard, selects its text and
// types the text, then Return. A field that does not take the keyboard within 5 s is a failure and
// gets no keys: typed into the window, they would be its shortcuts (a digit chooses a page).
void typeInto(app::ApplicationView& view, const QString& field, const QString& text);

// Scrolls the item into its lists' view and clicks its centre with the button, a frame after each;
// a failure names the item when it is null.
bool clickVisible(SceneWindow& scene, QQuickItem* item, const QString& name, Qt::MouseButton button = Qt::LeftButton);
// Clicks the visible field, selects its text and types the text, then Return.
void typeIntoVisible(SceneWindow& scene, QQuickItem* field, const QString& name, const QString& text);

// Saves a picture of the window as <build>/screenshots/<area>/<name>.png, after two fresh frames.
void saveScreenshot(SceneWindow& scene, const std::string& area, const std::string& name);

} // namespace windowtest
} // namespace tarn::test
