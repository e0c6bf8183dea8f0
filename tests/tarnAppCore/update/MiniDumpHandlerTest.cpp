#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>

#include "UpdateTestSupport.h"
#include "tarnAppCore/update/MiniDumpHandler.h"

namespace tarn::app::test {
namespace {

using tarn::test::LogCapture;
using Clock = std::chrono::steady_clock;

// A dump folder of the test's own, consent given and the service at the stub, all undone after.
class Dumps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFolder.isValid());
        MiniDumpHandler::DumpPath = mFolder.path() + QLatin1Char('/');
        MiniDumpHandler::setUploadAllowed(true);
        MiniDumpHandler::setServiceAddress(mService.address());
    }
    void TearDown() override
    {
        MiniDumpHandler::DumpPath.clear();
        MiniDumpHandler::setUploadAllowed(false);
        MiniDumpHandler::setServiceAddress({});
    }

    QString dump(const QString& name, const QByteArray& content = "MDMP dump bytes")
    {
        const QString path = MiniDumpHandler::DumpPath + name;
        writeAll(path, content);
        return path;
    }

    // Waits until a file changed now gets a later change time than the file (whose time the file
    // system keeps in steps of its clock), for at most five seconds; whether it does.
    bool fileClockPasses(const QString& path) const
    {
        const QDateTime changed = QFileInfo(path).metadataChangeTime();
        const QString probe = mProbeFolder.filePath(QStringLiteral("probe"));
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < until) {
            writeAll(probe, "probe");
            if (QFileInfo(probe).metadataChangeTime() > changed)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    QStringList files() const
    {
        QStringList names = QDir(mFolder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.sort();
        return names;
    }

    QTemporaryDir mFolder;
    // Beside the dump folder: its files are no dumps.
    QTemporaryDir mProbeFolder;
    ServiceStub mService;
};

TEST_F(Dumps, ATakenDumpIsDeletedAndARefusedOneKept)
{
    dump(QStringLiteral("taken.dmp"), "first dump");
    dump(QStringLiteral("refused.dmp"), "second dump");
    mService.answer("/api/v1/mldump/taken.dmp", QByteArray());
    mService.answer("/api/v1/mldump/refused.dmp", failing(500, "Internal Server Error"));
    LogCapture log;
    MiniDumpHandler::sendMiniDumps();
    EXPECT_EQ(files(), QStringList{"refused.dmp"});
    EXPECT_EQ(log.count("Sending dump done: taken.dmp"), 1);
    EXPECT_EQ(log.count("[MiniDump] http error 500: Internal Server Error"), 1);
    const auto requests = mService.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const HttpRequest& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.header("content-type"), "application/octet-stream");
        EXPECT_EQ(request.body, request.path.endsWith("taken.dmp") ? "first dump" : "second dump");
    }
}

TEST_F(Dumps, NothingLeavesWithoutConsentOrService)
{
    dump(QStringLiteral("a.dmp"));
    dump(QStringLiteral("empty.dmp"), {});
    MiniDumpHandler::setUploadAllowed(false);
    MiniDumpHandler::sendMiniDumps();
    EXPECT_FALSE(MiniDumpHandler::sendDump(MiniDumpHandler::DumpPath + "a.dmp", QStringLiteral("a.dmp")));
    MiniDumpHandler::setUploadAllowed(true);
    for (const QString& address : {QString(), QString(mService.address()).replace("https:", "http:")}) {
        MiniDumpHandler::setServiceAddress(address);
        MiniDumpHandler::sendMiniDumps();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(mService.connectionCount(), 0);
    EXPECT_EQ(files(), (QStringList{"a.dmp", "empty.dmp"}));
}

TEST_F(Dumps, EmptyDumpsGoWithoutRequestUnreadableOnesStay)
{
    dump(QStringLiteral("empty.dmp"), {});
    const QString locked = dump(QStringLiteral("locked.dmp"));
    QFile::setPermissions(locked, QFile::Permissions());
    const bool lockWorks = !QFile(locked).open(QIODevice::ReadOnly);
    LogCapture log;
    MiniDumpHandler::sendMiniDumps();
    if (lockWorks) {
        EXPECT_EQ(files(), QStringList{"locked.dmp"});
        EXPECT_EQ(log.count("[MiniDump] could not read"), 1);
        EXPECT_TRUE(mService.requests().empty());
    } else {
        EXPECT_FALSE(files().contains(QStringLiteral("empty.dmp")));
    }
    EXPECT_EQ(log.count("Sending dump done: empty.dmp"), 1);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner);
}

// Only plain dump files are read: a link could lead to any file of the user.
TEST_F(Dumps, LinksHiddenFilesAndOtherNamesAreNotSent)
{
    QTemporaryDir elsewhere;
    const QString secret = elsewhere.filePath(QStringLiteral("id_key"));
    writeAll(secret, "private key");
    ASSERT_TRUE(QFile::link(secret, MiniDumpHandler::DumpPath + "link.dmp"));
    dump(QStringLiteral(".hidden.dmp"));
    dump(QStringLiteral("notes.txt"));
    QDir().mkdir(MiniDumpHandler::DumpPath + "folder.dmp");
    MiniDumpHandler::sendMiniDumps();
    EXPECT_EQ(MiniDumpHandler::latestDumpFileName(), "");
    QCoreApplication::processEvents();
    EXPECT_EQ(mService.connectionCount(), 0);
    EXPECT_EQ(files(), (QStringList{".hidden.dmp", "link.dmp", "notes.txt"}));
}

TEST_F(Dumps, AnUnreachableServiceKeepsEveryDump)
{
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress(QHostAddress::LocalHost), 0));
        port = probe.serverPort();
    }
    MiniDumpHandler::setServiceAddress(QStringLiteral("https://127.0.0.1:%1").arg(port));
    for (const char* name : {"one.dmp", "two.dmp", "three.dmp"})
        dump(QString::fromLatin1(name));
    const auto start = Clock::now();
    MiniDumpHandler::sendMiniDumps();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3 * 5));
    EXPECT_EQ(files(), (QStringList{"one.dmp", "three.dmp", "two.dmp"}));
}

TEST_F(Dumps, ASilentServiceEndsTheUploadAfterFiveQuietSeconds)
{
    HttpAnswer never;
    never.never = true;
    mService.answer("/api/v1/mldump/quiet.dmp", never);
    const QString path = dump(QStringLiteral("quiet.dmp"));
    const auto start = Clock::now();
    EXPECT_FALSE(MiniDumpHandler::sendDump(path, QStringLiteral("quiet.dmp")));
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(MiniDumpHandler::SilenceLimitMs));
    EXPECT_LT(elapsed, std::chrono::milliseconds(MiniDumpHandler::SilenceLimitMs + 3000));
    EXPECT_EQ(mService.requests().size(), 1u) << "the body arrived; only the answer was missing";
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(Dumps, TheLatestDumpIsTheOneChangedLast)
{
    EXPECT_EQ(MiniDumpHandler::latestDumpFileName(), "");
    const QString first = dump(QStringLiteral("first.dmp"));
    ASSERT_TRUE(fileClockPasses(first)) << "the file system's clock moves on";
    const QString second = dump(QStringLiteral("second.dmp"));
    EXPECT_EQ(MiniDumpHandler::latestDumpFileName(), "second.dmp");
    ASSERT_TRUE(fileClockPasses(second)) << "the file system's clock moves on";
    // A change of its metadata makes the first one the latest.
    QFile::setPermissions(first, QFile::ReadOwner);
    EXPECT_EQ(MiniDumpHandler::latestDumpFileName(), "first.dmp");

    MiniDumpHandler::DumpPath.clear();
    EXPECT_EQ(MiniDumpHandler::latestDumpFileName(), "") << "no folder before initDumpDir";
}

TEST(DumpFolder, IsMadeBelowTheTemporaryFolderForTheUserAlone)
{
    QTemporaryDir temporary;
    const QByteArray old = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.path().toUtf8());
    MiniDumpHandler::initDumpDir();
    MiniDumpHandler::initDumpDir();
    const QString path = MiniDumpHandler::DumpPath;
    qputenv("TMPDIR", old);
    MiniDumpHandler::DumpPath.clear();
    EXPECT_EQ(path, QDir::cleanPath(temporary.path()) + QStringLiteral("/MarlowPro_dumps/"));
    const QFileInfo folder(path);
    EXPECT_TRUE(folder.isDir());
    EXPECT_EQ(folder.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

} // namespace
} // namespace tarn::app::test
