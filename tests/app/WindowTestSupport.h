#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace tarn::app {

class ApplicationView;
class TarnApplication;

// What the window tests share: items of the running window found by object name, and the
// program run with its command line.
namespace windowtest {

// The item's rectangle in window coordinates; null when the window has no item of that name.
QRect itemRect(ApplicationView& view, const QString& name);
// The centre of the item in window coordinates, scrolled into view first when it sits in a
// scrolling list; (-1, -1) when there is none.
QPoint centreOf(ApplicationView& view, const QString& name);
// Whether the item exists and is visible.
bool itemVisible(ApplicationView& view, const QString& name);
// One left click of the mouse on the item's centre, as a person gives it.
void clickItem(ApplicationView& view, const QString& name);
// The same click on a title-bar button, then the pointer on the status line until the button's
// tooltip has gone (for at most 5 s); whether it went. A tooltip that shows or hides between the
// two pictures of a comparison is no part of the scene.
bool clickItemAndLeave(ApplicationView& view, const QString& name);

// Waits until the design page holds the command line's models, no import is pending and the 3D
// view has every mesh on the device (none is being built aside), for at most two minutes; whether
// it does.
bool waitForImportedModels(TarnApplication& app);

// Whether the 3D view has the mesh of every object of the design page on the device.
bool viewDrawsTheDesignedModels(TarnApplication& app);

// Clicks the Prepare tab and SLICE as the user does and waits for the slice to end and the G-code
// page to show its G-code; false when it does not.
bool sliceFromPreparePage(TarnApplication& app, ApplicationView& view);
// The G-code of the active printer's slice as it would be written; empty when there is none.
std::string activeGCodeText(TarnApplication& app);

// Exports the active G-code to the first export target, as the export button does, and waits for
// the file; its path, empty when nothing was written.
QString exportActiveGCode(TarnApplication& app);

// SLICE on the prepare page, the G-code exported and its layers counted as the G-code import counts
// them; the window shows the prepare page again afterwards. Layers -1 when nothing was written.
struct ExportedSlice {
    int layers = -1;
    std::string gcode;
};
ExportedSlice sliceAndExport(TarnApplication& app, ApplicationView& view);

// Whether the message popup shows and QML has laid it out (its first button shows with its size).
bool popupLaidOut(TarnApplication& app);

// Whether no popup asks, no popup cycle runs, and no task or import runs.
bool isIdle(TarnApplication& app);

// Runs the action once the condition holds, or once `milliseconds` have passed (then the action
// sees the condition false): polled from the event loop, so that it can be used where a wait would
// block a popup's own event loop below it (in a popup's handler, say). The polling ends with the
// context object.
void whenReady(QObject& context, std::function<bool()> condition, std::function<void()> action,
               int milliseconds = 60000);

// Waits until the program has done what it had queued: no popup asks, no task or import runs, and
// the events posted until then (and those they posted) have been handled. For checks that nothing
// more happens after a step. The test fails where the program is still busy after two minutes.
void waitUntilIdle(TarnApplication& app);

// Waits until the window has handled what was queued (the posted events, and those they posted) and
// has drawn two more frames, and its 3D view holds no frame back: QML has laid out what changed,
// and it is on screen. The test fails where one of them does not come within its limit.
void settleWindow(ApplicationView& view);

// Brings the window out of a maximised state to this geometry, whatever an earlier run of the
// program left in the settings, and settles it; false when the window did not take it.
bool placeWindow(ApplicationView& view, const QRect& geometry);

// Calls the function each time the message popup opens, once QML has laid it out (its first button
// shows with its size); in a test of the shared program, until the test ends.
void onEveryPopup(TarnApplication& app, std::function<void()> shown);

// For the whole run of a program of the test's own: every popup is answered on a later turn of the
// event loop (the popup is open by then) with its first button, the close question's offer to save
// with "No" (test::windowtest::PopupAnswers::firstButtonButNoToSaving).
void answerEveryPopupOfTheRun(TarnApplication& app);

// The expert strategies of the factory strategy's overrides (Default, Fine, Draft, Vase), each
// added to the program's strategy registry as a factory entry unless it lists it already (a start
// of the tests' seeded home finds only the easy and the smart one).
void registerFactoryStrategies(TarnApplication& app);

// Runs the whole program as main does, once the window tests' shared program has ended.
int runProgramAlone(int argc, char** argv);

// Runs the whole program with these arguments after the program name; the observer is called
// once start-up has finished. The exit status.
int runWithArguments(const QStringList& arguments, std::function<void(TarnApplication&)> observer);

// The lines of the running program's log: those its logger still holds when attach() is called
// (the last few hundred) and every line it writes afterwards.
class RunLog {
public:
    RunLog();
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;
    // Call while the program runs (its logger exists from its start to its end).
    void attach();
    int count(const std::string& text) const;
    // How many lines it holds.
    int size() const;
    // The lines seen so far, in order.
    std::vector<std::string> lines() const;

    struct Sink;

private:
    std::shared_ptr<Sink> mSink;
};

// Ends the running program as the event loop's end does, without its close question.
void quitProgram();

} // namespace windowtest
} // namespace tarn::app
