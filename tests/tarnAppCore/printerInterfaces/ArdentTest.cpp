/*
 * Runs uploads through a companion-program interface and checks the reports, the file written and
 * whether the program started, then sends byte strings over a local socket. The two subclasses
 * replace only the folder lookup, so the upload path under test is the real one. A ReportLog is
 * attached before each upload, because the outcome arrives as a done report and uploadBlocking
 * returns true even for a failed export. The programs are small shell scripts whose only trace is
 * a file they create.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include "InterfacesTestSupport.h"
#include "tarnAppCore/printerInterfaces/ArdentPrinterInterface.h"

namespace tarn::app::test {
namespace {

namespace fs = std::filesystem;

// The companion interface with its program looked for in a folder of the test.
class LocalArdent : public ArdentPrinterInterface {
public:
    explicit LocalArdent(std::string folder) : mFolder(std::move(folder)) {}
    // An operation may still be running in the background and call companionFolder(), so it has to
    // end before mFolder and this override are destroyed; the base destructor would run too late
    // for that.
    ~LocalArdent() override { waitForLastOperation(); }

protected:
    std::string companionFolder() const override { return mFolder; }

private:
    std::string mFolder;
};

TEST(CompanionInterface, WithoutTheProgramTheFileIsWrittenAndTheFailureSaysWhy)
{
    ArdentPrinterInterface target;
    EXPECT_EQ(target.name(), "Use Ardent");
    EXPECT_EQ(target.destinationType(), PrinterInterface::DestinationType::CommandLine);
    target.setFileName("companion.gcode");
    // The stored command is not what runs.
    target.setCommandLine("touch /never-run");
    // A file left by an earlier run would satisfy the content check below, so it goes first.
    fs::remove(target.filePath());
    ReportLog log;
    log.attach(target);
    const auto job = smallJob();
    ASSERT_TRUE(target.uploadAsync(*job));
    ASSERT_TRUE(waitForDone(log));

    EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Ardent is not ported to Linux failed"});
    // There is no third progress report: the upload gets as far as the written file and then fails
    // at starting the program.
    EXPECT_EQ(progressTexts(log), (std::vector<std::string>{"GCode Data Built 0.33/1", "GCode Data Written 0.66/1"}));
    EXPECT_EQ(readFile(target.filePath()), gcodeText(*job));
    EXPECT_FALSE(fs::exists("/never-run"));
}

TEST(CompanionInterface, ThePresentProgramStartsWithItsArgumentAndTheExportStillFails)
{
    QTemporaryDir folder;
    const std::string dir = folder.path().toStdString();
    const std::string record = dir + "/started";
    const auto job = smallJob();
    {
        // A file that cannot be executed is no program.
        writeFile(dir + "/Ardent", "#!/bin/sh\ntouch started\n");
        LocalArdent target(dir);
        target.setFileName("companion.gcode");
        ReportLog log;
        log.attach(target);
        EXPECT_TRUE(target.uploadBlocking(*job));
        EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Ardent is not ported to Linux failed"});
    }
    // With the execute permission the same path now counts as a program, which changes the failure
    // text from the not-ported one to the general export failure.
    fs::permissions(dir + "/Ardent", fs::perms::owner_all);
    // The script writes to started.part and renames it when complete, so a test that sees
    // "started" can read the full record and never half of it.
    writeFile(dir + "/Ardent", "#!/bin/sh\nprintf '%s|%s|%s' \"$#\" \"$1\" \"$(pwd)\" > started.part && mv started.part started\n");
    LocalArdent target(dir);
    target.setFileName("companion.gcode");
    ReportLog log;
    log.attach(target);
    EXPECT_TRUE(target.uploadBlocking(*job));
    EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Exporting GCode to Application failed. failed"});
    EXPECT_EQ(readFile(target.filePath()), gcodeText(*job));
    // Started detached: it may end after the upload.
    EXPECT_TRUE(slicer::test::waitUntil([&record] { return fs::exists(record); }, std::chrono::seconds(5)))
        << "the companion program recorded its start";
    // The record reads as one argument, whose text is "test", with the program's own folder as the
    // working directory.
    EXPECT_EQ(readFile(record), "1|test|" + dir);
}

TEST(CompanionInterface, AFailedWriteStartsNothing)
{
    QTemporaryDir folder;
    const std::string dir = folder.path().toStdString();
    writeFile(dir + "/Ardent", "#!/bin/sh\ntouch started\n");
    fs::permissions(dir + "/Ardent", fs::perms::owner_all);
    LocalArdent target(dir);
    // The blocker has to stay in scope until the upload is over, since it is what makes the write
    // fail.
    const BlockedTemporaryFile blocked("blocked-companion.gcode");
    target.setFileName("blocked-companion.gcode");
    ReportLog log;
    log.attach(target);
    EXPECT_TRUE(target.uploadBlocking(*smallJob()));
    EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Temporary Gcode File write Failed failed"});
    // A program started detached leaves no trace but what it does, and nothing tells that it never
    // began: a short while gives one that was wrongly started the time to leave its mark (a slow
    // machine can only let the check pass, never fail it).
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir + "/started"));
}

// The companion interface whose program's folder cannot be looked up.
class ThrowingArdent : public ArdentPrinterInterface {
protected:
    // The lookup throws on the operation's path, so the test below shows that the exception is
    // turned into one done report instead of escaping or leaving the upload without an end.
    std::string companionFolder() const override { throw std::runtime_error("no folder"); }
};

TEST(CompanionInterface, AnExceptionAfterBuildingEndsInOneFailure)
{
    LogCapture captured;
    ThrowingArdent target;
    target.setFileName("companion.gcode");
    ReportLog log;
    log.attach(target);
    EXPECT_TRUE(target.uploadBlocking(*smallJob()));
    EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Exporting GCode to Application failed. failed"});
    EXPECT_TRUE(captured.contains("Assertion failed [false] : Exporting GCode to Application failed."));
}

TEST(CompanionInterface, MessagesGoAsLowercaseHexadecimalText)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("companion"));
    QLocalServer server;
    ASSERT_TRUE(server.listen(name));

    std::string everyByte;
    std::string everyHex;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end. Each value gives exactly two digits, so byte 10 becomes "0a" and not "a".
    for (int byte = 0; byte < 256; ++byte) {
        everyByte += static_cast<char>(byte);
        everyHex += fmt::format("{:02x}", byte);
    }
    // The explicit length of 2 keeps the first payload independent of how its bytes look as text.
    // An empty payload still makes a connection, one that carries no bytes.
    const struct {
        std::string payload;
        std::string text;
    } cases[] = {
        {std::string("\x01\xAB", 2), "01ab"},
        {std::string(), ""},
        {everyByte, everyHex},
    };
    for (const auto& c : cases) {
        // Sender and server share this thread: the call returns before the server has accepted
        // anything, and the connection waits in the server's queue until the next line picks it
        // up.
        EXPECT_TRUE(ArdentPrinterInterface::ipc_sendMessage(name.toStdString(), c.payload));
        ASSERT_TRUE(server.waitForNewConnection(2000));
        QLocalSocket* received = server.nextPendingConnection();
        QByteArray text = received->readAll();
        // Data may come in several pieces, so reading goes on until the sender disconnects. The
        // readAll after the loop takes what arrived together with the disconnect.
        while (received->state() == QLocalSocket::ConnectedState && received->waitForReadyRead(2000))
            text += received->readAll();
        text += received->readAll();
        EXPECT_EQ(text.toStdString(), c.text);
        delete received;
    }
    server.close();
    // No server of that name: nothing is sent.
    EXPECT_FALSE(ArdentPrinterInterface::ipc_sendMessage(name.toStdString(), "\x01"));
    // A name that never had a server fails in the same way as the one whose server was closed.
    EXPECT_FALSE(ArdentPrinterInterface::ipc_sendMessage(folder.filePath("none").toStdString(), "\x01"));
}

} // namespace
} // namespace tarn::app::test
