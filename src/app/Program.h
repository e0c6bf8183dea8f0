#pragma once

#include <functional>
#include <memory>

#include <QStringList>

namespace tarn::app {

class QTarnApplication;
class TarnApplication;

// Everything of main but the process-heap tuning: log folder, crash handlers, logging, the type
// registrations, the OpenGL defaults, the Qt application with its font, launchApp under the
// exception guard, and the report at the end. Returns the exit status: the event loop's result, -1
// when the user interface cannot be loaded, 1 when an exception ended the start-up.
int runProgram(int argc, char** argv);

// Shows the splash, builds the application object, loads the user interface and runs the event
// loop; afterwards reads the statistics consent for the report.
int launchApp(QTarnApplication& application);

// Called once the window has been shown and start-up finished, with the application object (the
// tests drive the running program through it). Null: nothing is called.
void setStartupObserver(std::function<void(TarnApplication&)> observer);

// Called once the application object exists, before its window is shown (the tests watch the
// start-up's popups through it). Null: nothing is called.
void setLaunchObserver(std::function<void(TarnApplication&)> observer);

// The program started as runProgram starts it, with these arguments after the program name, up to
// its window shown and its start-up under way, but without an event loop of its own: the caller
// processes the events (the window tests share one started program between many tests). Made once
// at a time per process. Destroying it ends the program as the end of the event loop does.
// Throws what the start-up throws, and std::runtime_error when the user interface cannot be loaded.
class StartedProgram {
public:
    explicit StartedProgram(const QStringList& arguments);
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    TarnApplication& application();

private:
    struct Parts;
    std::unique_ptr<Parts> mParts;
};

// Registers the resource sets of the program (the user interface, its fonts and the splash picture).
void registerProgramResources();

// The QML document the window loads ("qrc:///main.qml" unless changed, for tests).
void setMainQmlSource(const char* url);

} // namespace tarn::app
