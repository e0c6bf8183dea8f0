#pragma once

#include <string>

class QMessageLogContext;
class QString;

// Every road by which the program ends badly: fatal signals, the terminate handler, exceptions that
// escape an event handler or the start-up, and a graphics card below the minimum. Each ends in
// handleCriticalExit, which saves the report and tells the user where it is.
namespace tarn::app {

enum class CriticalExitReason {
    GraphicsRequirement = 0,
    FatalSignal = 1,
    UnhandledException = 2,
};

// Ignores SIGINT, routes SIGFPE, SIGABRT, SIGILL, SIGSEGV and SIGTERM to handleSignal through a
// pipe read by a watcher thread (the handler itself only writes the signal number), installs the
// terminate handler and the Qt message handler. Once exit() has begun, the log may be gone: a signal
// then ends the process at once and messages go to the error stream. Runs once per process; later
// calls do nothing.
void installCrashHandlers();

// Logs the signal's line and ends the process through the critical exit (status 255).
[[noreturn]] void handleSignal(int signal);
[[noreturn]] void handleTerminate();
void handleQMessage(int type, const QMessageLogContext& context, const QString& message);

// Saves (and with consent sends) the report and shows the message for the reason. A fatal signal
// then ends the process with status 255; the other reasons return. While one critical exit runs,
// a second one waits until the first has returned (or ended the process).
void handleCriticalExit(CriticalExitReason reason);

// Shows one modal error dialog through the desktop's dialog tool ("zenity" on the search path),
// the text HTML-escaped and handed over as a direct argument, never through a shell; waits until
// it is closed. A tool that cannot be started is not reported.
void showCriticalPopupMessage(const std::string& message);
void showCriticalGraphicsRequirementPopup(const std::string& reportPath);
void showCriticalPopup(const std::string& reportPath);

// The user texts, report path appended.
std::string graphicsRequirementMessage(const std::string& reportPath);
std::string criticalErrorMessage(const std::string& reportPath);

void logArguments(int argc, const char* const* argv);

} // namespace tarn::app
