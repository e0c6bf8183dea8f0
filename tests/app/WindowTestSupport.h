#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// Waits until the design page holds the command line's models and no import is pending, for at
// most two minutes; whether it does.
bool waitForImportedModels(TarnApplication& app);

// Clicks the Prepare tab and SLICE as the user does and waits for the slice to end and the G-code
// page to show its G-code; false when it does not.
bool sliceFromPreparePage(TarnApplication& app, ApplicationView& view);

// Calls the function each time the message popup opens, 300 ms later (once QML has laid it out).
void onEveryPopup(TarnApplication& app, std::function<void()> shown);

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

    struct Sink;

private:
    std::shared_ptr<Sink> mSink;
};

// Ends the running program as the event loop's end does, without its close question.
void quitProgram();

} // namespace windowtest
} // namespace tarn::app
