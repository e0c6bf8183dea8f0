#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <unistd.h>

#include <spdlog/sinks/base_sink.h>

#include <QDir>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "app/CriticalExit.h"
#include "app/QTarnApplication.h"
#include "app/Reports.h"
#include "core/log.h"
#include "render/scene/ecs/RenderComponents.h"

namespace tarn::app {
namespace {

using test::AllLinesLog;

// The dialog text as the user reads it: the tool shows markup, so the escaped text is read back.
QString shownText(const QStringList& call)
{
    for (const QString& argument : call) {
        if (argument.startsWith(QStringLiteral("--text="))) {
            QString text = argument.mid(7);
            text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            return text;
        }
    }
    return {};
}

// An object whose event handler throws what it is told.
class ThrowingObject : public QObject {
public:
    std::function<void()> thrower;
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            thrower();
        return QObject::event(event);
    }
};

class CriticalExit : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::testApplication();
        test::clearDialogCalls();
        reports::setSendingAllowed(false);
    }
};

TEST_F(CriticalExit, LogsTheArguments)
{
    struct Case {
        std::vector<const char*> argv;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{}, {"No executable path available from argv"}},
        {{"/opt/marlow"}, {"Executable: /opt/marlow", "Arguments: "}},
        {{"/opt/marlow", "a", "b c"}, {"Executable: /opt/marlow", "Arguments:  a b c"}},
    };
    for (const Case& c : cases) {
        AllLinesLog log;
        logArguments(static_cast<int>(c.argv.size()), c.argv.empty() ? nullptr : c.argv.data());
        const auto lines = log.lines();
        ASSERT_GE(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const std::string& line = lines[lines.size() - c.lines.size() + i];
            const std::string tail = line.substr(line.find("] ", line.find("[info]")) + 2);
            EXPECT_EQ(tail.substr(0, tail.find_last_not_of('\n') + 1), c.lines[i]);
        }
    }
}

TEST_F(CriticalExit, QtMessagesKeepTheirLevel)
{
    AllLinesLog log;
    handleQMessage(QtDebugMsg, QMessageLogContext(), QStringLiteral("debugging"));
    handleQMessage(QtWarningMsg, QMessageLogContext(), QStringLiteral("warned"));
    handleQMessage(QtCriticalMsg, QMessageLogContext(), QStringLiteral("critical"));
    EXPECT_EQ(log.count("[info] [Qt debug] debugging"), 1);
    EXPECT_EQ(log.count("[warning] [Qt] warned"), 1);
    EXPECT_EQ(log.count("[error] [Qt] critical"), 1);
}

// An int thrown out of an event handler is logged, reported and shown; the program goes on.
TEST_F(CriticalExit, AnExceptionInAnEventHandlerIsReportedAndTheProgramRunsOn)
{
    AllLinesLog log;
    const std::string folder = QDir::tempPath().toStdString() + "/notify-logs/";
    QDir().mkpath(QString::fromStdString(folder));
    reports::setLogFolder(folder);
    ThrowingObject object;
    object.thrower = [] { throw 7; };
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_EQ(log.count("[error] Unhandled int exception caught by QApplication::notify(): #7"), 1);

    const auto calls = test::dialogCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].contains(QStringLiteral("--error")));
    EXPECT_TRUE(calls[0].contains(QStringLiteral("--title=Marlow Pro")));
    const QString text = shownText(calls[0]);
    EXPECT_TRUE(text.startsWith(QStringLiteral("A critical error happened during program execution. An error report is "
                                               "available at: ") + QString::fromStdString(folder)))
        << text.toStdString();
    const QString report = text.mid(text.indexOf(QString::fromStdString(folder)));
    EXPECT_TRUE(QFile::exists(report)) << report.toStdString();

    // A second exception after the first exit returned is reported as well.
    object.thrower = [] { throw std::runtime_error("second"); };
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_EQ(log.count("Unhandled exception caught by QApplication::notify(): second"), 1);
    EXPECT_EQ(test::dialogCalls().size(), 2u);

    // The render engine's error has a line of its own, ahead of the other standard exceptions.
    object.thrower = [] { throw _3d::RenderError("Fatal! Error compiling shader"); };
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_EQ(log.count("[error] Unhandled exception in rendering engine caught by QApplication::notify(): Fatal! Error "
                        "compiling shader"),
              1);
    EXPECT_EQ(log.count("Unhandled exception caught by QApplication::notify(): Fatal!"), 0);
    EXPECT_EQ(test::dialogCalls().size(), 3u);
}

// The report path reaches the dialog as one argument, whatever it holds: no shell reads it.
TEST_F(CriticalExit, AReportPathWithMarkupQuotesAndLineBreaksArrivesLiterally)
{
    AllLinesLog log;
    const std::string folder = QDir::tempPath().toStdString() + "/a & \"b\" <c> $(touch x); 'd'\nline/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    reports::setLogFolder(folder);
    handleCriticalExit(CriticalExitReason::GraphicsRequirement);
    const auto calls = test::dialogCalls();
    ASSERT_EQ(calls.size(), 1u);
    const QString text = shownText(calls[0]);
    const QString prefix = QString::fromStdString(graphicsRequirementMessage(folder));
    EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
    EXPECT_FALSE(QFile::exists(QStringLiteral("x")));
    for (const QString& argument : calls[0])
        EXPECT_FALSE(argument.contains(QLatin1Char('<')) || argument.contains(QLatin1Char('"')))
            << "markup and quotes are escaped for the dialog's markup";
}

// A log sink that raises a termination request on the writing thread, inside the sink's lock.
class TerminatingSink : public spdlog::sinks::base_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg&) override
    {
        if (!mRaised.exchange(true))
            ::raise(SIGTERM);
    }
    void flush_() override {}

private:
    std::atomic<bool> mRaised{false};
};

// A termination request that lands on a thread while it writes to the log still ends the program
// with its status: the watcher records the request in that same log.
TEST(CriticalExitDeathTest, ATerminationWhileTheThreadWritesTheLogEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Should the program hang, the alarm ends it with a signal instead of the status.
            ::alarm(30);
            reports::setSendingAllowed(false);
            reports::setLogFolder(QDir::tempPath().toStdString() + "/termination-reports/");
            installCrashHandlers();
            spdlog::default_logger_raw()->sinks().push_back(std::make_shared<TerminatingSink>());
            log::info("a line while the request arrives");
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        },
        ::testing::ExitedWithCode(255), "");
}

// Once the process has begun to end, the log is gone: a message from Qt or a termination request
// that arrives then still ends the program with its status, without writing to the freed log.
TEST(CriticalExitDeathTest, ASignalWhileTheProcessEndsEndsItWithoutTheLog)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(30);
            reports::setSendingAllowed(false);
            reports::setLogFolder(QDir::tempPath().toStdString() + "/ending-reports/");
            // Registered before the handlers, so it runs after the log's own clean-up at exit.
            std::atexit([] {
                qWarning("a message while the process ends");
                ::raise(SIGTERM);
                std::this_thread::sleep_for(std::chrono::seconds(5));
                std::_Exit(3);
            });
            installCrashHandlers();
            log::info("a line before the end");
            std::exit(0);
        },
        ::testing::ExitedWithCode(255), "");
}

} // namespace
} // namespace tarn::app
