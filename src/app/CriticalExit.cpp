#include "app/CriticalExit.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <exception>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "tarnAppCore/application/ProgramVersion.h"
#include "app/Reports.h"
#include "core/log.h"

namespace tarn::app {

namespace {

// True while a critical exit runs (and for good once a fatal one started).
std::atomic<bool> gExitInProgress{false};
// True once the process has begun to end through exit(): the log may already be gone.
std::atomic<bool> gProcessEnding{false};
// The write and read ends of the signal pipe.
int gSignalPipe[2] = {-1, -1};

extern "C" void onFatalSignal(int signal)
{
    const int saved = errno;
    if (gSignalPipe[1] >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &signal, sizeof(signal));
    }
    errno = saved;
    // A termination request comes from outside and may land on a thread that holds a lock the
    // watcher needs to record it (the log's, for one): that thread goes on until the watcher ends
    // the process. After a fault the thread must not go on with what faulted.
    if (signal == SIGTERM)
        return;
    for (;;)
        ::pause();
}

void watchSignals()
{
    for (;;) {
        int signal = 0;
        const ssize_t got = ::read(gSignalPipe[0], &signal, sizeof(signal));
        if (got == static_cast<ssize_t>(sizeof(signal)))
            handleSignal(signal);
        if (got < 0 && errno != EINTR)
            return;
    }
}

// A handler installed before this one (a test's) still sees every message; the program has none.
QtMessageHandler gPreviousMessageHandler = nullptr;

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    handleQMessage(static_cast<int>(type), context, message);
    if (gPreviousMessageHandler != nullptr)
        gPreviousMessageHandler(type, context, message);
}

} // namespace

void installCrashHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::signal(SIGINT, SIG_IGN);
        if (::pipe2(gSignalPipe, O_CLOEXEC) == 0) {
            std::thread(watchSignals).detach();
            // An alternate stack, so that a stack overflow still reaches the handler.
            static char alternateStack[64 * 1024];
            stack_t stack{};
            stack.ss_sp = alternateStack;
            stack.ss_size = sizeof(alternateStack);
            ::sigaltstack(&stack, nullptr);
            struct sigaction action {};
            action.sa_handler = onFatalSignal;
            action.sa_flags = SA_ONSTACK;
            sigemptyset(&action.sa_mask);
            for (int signal : {SIGFPE, SIGABRT, SIGILL, SIGSEGV, SIGTERM})
                ::sigaction(signal, &action, nullptr);
        }
        std::set_terminate(handleTerminate);
        gPreviousMessageHandler = qInstallMessageHandler(messageHandler);
        // The log's registry exists from here on, so this runs before it is torn down at exit.
        spdlog::default_logger_raw();
        std::atexit([] { gProcessEnding = true; });
    });
}

void handleSignal(int signal)
{
    const char* line = "Program execution interrupted by an unknown signal";
    switch (signal) {
    case SIGILL: line = "Program execution interrupted by an illegal instruction signal"; break;
    case SIGABRT: line = "Program execution interrupted by an abort signal"; break;
    case SIGSEGV: line = "Program execution interrupted by a segmentation violation signal"; break;
    case SIGTERM: line = "Program execution interrupted by a termination signal"; break;
    default: break;
    }
    if (gProcessEnding) {
        // The log and the report's parts are being torn down: say it on the error stream only.
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, std::strlen(line));
        [[maybe_unused]] const ssize_t ended = ::write(STDERR_FILENO, "\n", 1);
        ::_exit(255);
    }
    log::error(line);
    handleCriticalExit(CriticalExitReason::FatalSignal);
    ::_exit(255);
}

void handleTerminate()
{
    handleSignal(1);
}

void handleQMessage(int type, const QMessageLogContext&, const QString& message)
{
    const std::string text = message.toStdString();
    if (gProcessEnding) {
        std::fprintf(stderr, "[Qt] %s\n", text.c_str());
        return;
    }
    auto* logger = spdlog::default_logger_raw();
    if (logger == nullptr)
        return;
    switch (type) {
    case QtDebugMsg: logger->info("[Qt{}] {}", " debug", text); break;
    case QtInfoMsg: logger->info("[Qt{}] {}", "", text); break;
    case QtWarningMsg: logger->warn("[Qt{}] {}", "", text); break;
    case QtCriticalMsg:
    case QtFatalMsg: logger->error("[Qt{}] {}", "", text); break;
    default: logger->info("[Qt{}] {}", "", text); break;
    }
}

std::string graphicsRequirementMessage(const std::string& reportPath)
{
    return "Your graphics card or driver doesn't meet the minimum requirements (OpenGL 4.0). Please make sure that "
           "your machine is equipped with a compatible graphics card and/or update your graphics driver to the "
           "latest available version. An error report is available at: " +
           reportPath;
}

std::string criticalErrorMessage(const std::string& reportPath)
{
    return "A critical error happened during program execution. An error report is available at: " + reportPath;
}

void handleCriticalExit(CriticalExitReason reason)
{
    bool expected = false;
    while (!gExitInProgress.compare_exchange_weak(expected, true)) {
        expected = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    log::info("MiniDump is currently not supported on this OS");
    const std::string report = reports::getReport();
    const std::string path = reports::saveReport(report);
    reports::sendReport(report);
    if (reason == CriticalExitReason::GraphicsRequirement) {
        showCriticalGraphicsRequirementPopup(path);
    } else {
        showCriticalPopup(path);
        if (reason == CriticalExitReason::FatalSignal)
            ::_exit(255);
    }
    gExitInProgress = false;
}

void showCriticalPopupMessage(const std::string& message)
{
    const QString escaped = QString::fromUtf8(message.c_str()).toHtmlEscaped();
    const QByteArray local = escaped.toLocal8Bit();
    const QStringList arguments{QStringLiteral("--error"), QStringLiteral("--title=") + QString::fromUtf8(ApplicationName),
                                QStringLiteral("--text=") + QString::fromLocal8Bit(local)};
    QProcess::execute(QStringLiteral("zenity"), arguments);
}

void showCriticalGraphicsRequirementPopup(const std::string& reportPath)
{
    showCriticalPopupMessage(graphicsRequirementMessage(reportPath));
}

void showCriticalPopup(const std::string& reportPath)
{
    showCriticalPopupMessage(criticalErrorMessage(reportPath));
}

void logArguments(int argc, const char* const* argv)
{
    if (argc <= 0 || argv == nullptr) {
        log::info("No executable path available from argv");
        return;
    }
    log::info("Executable: {}", argv[0] != nullptr ? argv[0] : "");
    std::string line = "Arguments: ";
    for (int i = 1; i < argc; ++i) {
        line += ' ';
        line += argv[i] != nullptr ? argv[i] : "";
    }
    log::info(line);
}

} // namespace tarn::app
