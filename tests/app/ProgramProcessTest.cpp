#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <nlohmann/json.hpp>

#include "app/AppTestSupport.h"
#include "support/SanitizerReports.h"

namespace tarn::app {
namespace {

// The built program as a process of its own, with a temporary folder of its own.
class ProgramProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp = QDir::tempPath() + QStringLiteral("/process-") +
               QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(temp).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(temp));
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temp);
        // The software rasteriser stays loaded to the program's end, as in the tests' own process
        // (AppTestMain.cpp): what it keeps for the process is then reported with its name, which
        // the leak suppressions know, rather than from an unloaded module.
        QStringList preload = environment.value(QStringLiteral("LD_PRELOAD")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0"})
            if (QFileInfo::exists(QString::fromLatin1(driver)))
                preload << QString::fromLatin1(driver);
        environment.insert(QStringLiteral("LD_PRELOAD"), preload.join(QLatin1Char(' ')));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
    }
    void TearDown() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    void start() { process.start(QStringLiteral(TARN_PROGRAM_PATH), QStringList()); }

    // Whether a window titled exactly "Marlow Pro" is mapped, by the X server's own account.
    static bool windowMapped()
    {
        QProcess xwininfo;
        xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
        if (!xwininfo.waitForFinished(10000))
            return false;
        return xwininfo.readAllStandardOutput().contains("\"Marlow Pro\":");
    }

    // Whether the running program ignores the signal, by the kernel's account of it.
    bool ignores(int signal) const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigIgn:")) {
                bool read = false;
                const qulonglong mask = line.mid(7).trimmed().toULongLong(&read, 16);
                return read && (mask >> (signal - 1) & 1u) != 0;
            }
        return false;
    }

    QStringList reports() const
    {
        return QDir(temp + QStringLiteral("/MarlowPro_logs"))
            .entryList({QStringLiteral("Marlow Pro *.txt")}, QDir::Files, QDir::Name);
    }

    QString temp;
    QProcessEnvironment environment;
    QProcess process;
};

// The window appears within 60 s; SIGINT does nothing; SIGTERM logs its line, saves a report
// without the user name and ends the program with status 255.
TEST_F(ProgramProcess, ShowsTheWindowIgnoresInterruptsAndEndsOnTerminationWithAReport)
{
    start();
    ASSERT_TRUE(process.waitForStarted(10000));
    QElapsedTimer timer;
    timer.start();
    bool mapped = false;
    while (!mapped && timer.elapsed() < 60000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(500);
        mapped = windowMapped();
    }
    ASSERT_TRUE(mapped) << process.readAll().toStdString();

    // An ignored signal is dropped as it is sent: nothing of it reaches the program. A program
    // that an interrupt ended would not end by the termination below with its own status.
    EXPECT_TRUE(ignores(SIGINT)) << "the program ignores interrupts";
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 255);
    const std::string output = process.readAll().toStdString();
    EXPECT_EQ(test::sanitizerReport(output), "");
    EXPECT_NE(output.find("Application version: 1.2.0.125"), std::string::npos);
    EXPECT_NE(output.find("Program execution interrupted by a termination signal"), std::string::npos) << output;

    const QStringList saved = reports();
    ASSERT_EQ(saved.size(), 1);
    const std::string report = test::readFile(temp + QStringLiteral("/MarlowPro_logs/") + saved.first());
    EXPECT_EQ(report.find("UserName"), std::string::npos);
    const nlohmann::json parsed = nlohmann::json::parse(report);
    EXPECT_EQ(parsed.at("ProgramVersion"), "1.2.0.125");
    EXPECT_FALSE(parsed.at("Log").empty());
}

// "--help" prints the usage with the kinds of file the program opens, "--version" the version;
// both end at once with status 0, before anything starts (no log, no window).
TEST_F(ProgramProcess, HelpAndVersionAnswerAndEnd)
{
    const struct {
        const char* option;
        std::vector<std::string> says;
    } cases[] = {
        {"--help", {"Usage: MarlowPro [FILE]...", ".mlp", ".3mf, .obj, .ply, .stl", ".gcode, .gco", ".mls", "--version"}},
        {"--version", {"Marlow Pro 1.2.0.125\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        process.start(QStringLiteral(TARN_PROGRAM_PATH), {QString::fromLatin1(c.option)});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        const std::string output = process.readAll().toStdString();
        EXPECT_EQ(test::sanitizerReport(output), "");
        for (const std::string& text : c.says)
            EXPECT_NE(output.find(text), std::string::npos) << output;
        EXPECT_EQ(output.find("Application version"), std::string::npos) << "nothing started";
    }
}

// A machine below OpenGL 4.0 ends through the critical exit: the graphics-requirement text with the
// report path reaches the dialog, the report holds the driver's facts, and the status is 1.
TEST_F(ProgramProcess, BelowOpenGL4EndsWithTheGraphicsRequirementMessage)
{
    environment.insert(QStringLiteral("MESA_GL_VERSION_OVERRIDE"), QStringLiteral("3.3"));
    process.setProcessEnvironment(environment);
    start();
    ASSERT_TRUE(process.waitForFinished(120000));
    const std::string output = process.readAll().toStdString();
    EXPECT_EQ(process.exitCode(), 1) << output;
    EXPECT_EQ(test::sanitizerReport(output), "") << "the status is the program's own, not the sanitizer's:\n" << output;

    const QStringList saved = reports();
    ASSERT_EQ(saved.size(), 1);
    const QString path = temp + QStringLiteral("/MarlowPro_logs/") + saved.first();
    const nlohmann::json report = nlohmann::json::parse(test::readFile(path));
    EXPECT_TRUE(report.contains("GPUVendor"));
    EXPECT_TRUE(report.contains("GLVersion"));
    EXPECT_LT(std::stod(report.value("GLActualVersion", std::string("0"))), 4.0);

    QDir calls(temp + QStringLiteral("/dialog-calls"));
    const QStringList files = calls.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const std::string arguments = test::readFile(calls.filePath(files.first()));
    EXPECT_NE(arguments.find("Your graphics card or driver doesn't meet the minimum requirements (OpenGL 4.0)."),
              std::string::npos);
    EXPECT_NE(arguments.find(("An error report is available at: " + path).toStdString()), std::string::npos)
        << arguments;
}

} // namespace
} // namespace tarn::app
