#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>

#include "UpdateTestSupport.h"
#include "tarnAppCore/update/UpdateHooks.h"

namespace tarn::app::test {
namespace {

using tarn::test::LogCapture;

const QByteArray Installer = "#!/bin/sh\nexit 0\n";

// The application's update hooks over a manager and a stub service; the preferences are the test's.
class Hooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        mUpdater.setPublicKey(testKeys().signingPublicPem);
        mPreferences.autoUpdate = true;
        mPreferences.statistics = true;
        mPreferences.serviceAddress = mService.address();
        mPreferences.machineId = QStringLiteral("c0ffee");
        QObject::connect(&mHooks, &UpdateHooks::willUpdateOnClose, [this](bool value) { mWillUpdate.push_back(value); });
        QObject::connect(&mUpdater, &UpdateManager::updateInfoAvailable,
                         [this](const QString&, UpdateManager::VersionCheckStatus status) { mStatuses.push_back(status); });
    }
    void TearDown() override
    {
        if (!mUpdater.installerPath().isEmpty())
            QDir(QFileInfo(mUpdater.installerPath()).absolutePath()).removeRecursively();
    }

    // The service offers the version; the download address carries the machine segment.
    void offer(const QByteArray& version, const QByteArray& machine)
    {
        mService.answer("/marlow-pro-remote-update/update.json",
                        "{\"linux_channel\": {\"version\": \"" + version + "\", \"name\": \"setup.run\"}}");
        const QByteArray tail = "/1.2.0.125/" + machine;
        mService.answer("/marlow-pro-remote-update/setup.run" + tail, Installer);
        mService.answer("/marlow-pro-remote-update/setup.run.sig" + tail, sign(Installer, testKeys().signingKeyPath));
    }

    // Runs the automatic check and waits until the service has nothing more to do.
    void checkAndSettle()
    {
        mHooks.checkAutoUpdates();
        waitFor([&] { return !mUpdater.isDownloading(); });
        QCoreApplication::processEvents();
    }

    ServiceStub mService;
    QNetworkAccessManager mNetwork;
    UpdateManager mUpdater{mNetwork};
    UpdatePreferences mPreferences;
    UpdateHooks mHooks{mUpdater, "1.2.0.125", [this] { return mPreferences; }};
    std::vector<bool> mWillUpdate;
    std::vector<UpdateManager::VersionCheckStatus> mStatuses;
};

TEST_F(Hooks, WithoutConsentOrAddressNothingIsAsked)
{
    offer("1.3", "c0ffee");
    LogCapture log;
    mPreferences.autoUpdate = false;
    checkAndSettle();
    mHooks.checkForUpdates();
    EXPECT_EQ(log.count("Automatic update checks are off"), 2);
    EXPECT_TRUE(mStatuses.empty());

    mPreferences.autoUpdate = true;
    mPreferences.serviceAddress.clear();
    checkAndSettle();
    EXPECT_EQ(log.count("Update service not configured"), 1);
    EXPECT_EQ(mStatuses, std::vector{UpdateManager::QueryFailed});
    EXPECT_EQ(mService.connectionCount(), 0);
}

TEST_F(Hooks, ANewerVersionIsDownloadedAndInstalledOnClose)
{
    offer("1.3", "c0ffee");
    LogCapture log;
    checkAndSettle();
    EXPECT_EQ(mService.paths(),
              (std::vector<QByteArray>{"/marlow-pro-remote-update/update.json",
                                       "/marlow-pro-remote-update/setup.run.sig/1.2.0.125/c0ffee",
                                       "/marlow-pro-remote-update/setup.run/1.2.0.125/c0ffee"}));
    EXPECT_TRUE(mUpdater.isInstallerDownloaded());
    EXPECT_EQ(mWillUpdate, std::vector<bool>{true});
    EXPECT_EQ(log.count("Update Info Received: status=0"), 1);
    EXPECT_EQ(log.count("Update Downloaded: status=0"), 1);

    mHooks.onEnableAutoUpdateChanged(false);
    mHooks.onEnableAutoUpdateChanged(true);
    EXPECT_EQ(mWillUpdate, (std::vector<bool>{true, false, true}));

    // Switched off before the end: nothing is installed.
    mPreferences.autoUpdate = false;
    mHooks.installAnyUpdates();
    EXPECT_EQ(log.count("Installing update..."), 0);
    mPreferences.autoUpdate = true;
    mHooks.installAnyUpdates();
    EXPECT_EQ(log.count("Installing update..."), 1);
    EXPECT_EQ(log.count("Update step 2 started successfully"), 1);
}

TEST_F(Hooks, TheMachineIdIsSentOnlyWithStatisticsConsent)
{
    offer("1.3", "anonymous");
    mPreferences.statistics = false;
    checkAndSettle();
    EXPECT_TRUE(mUpdater.isInstallerDownloaded());
    for (const QByteArray& path : mService.paths())
        EXPECT_EQ(path.indexOf("c0ffee"), -1) << path.toStdString();
}

TEST_F(Hooks, OnlyANewerValidVersionIsDownloaded)
{
    for (const QByteArray version : {"1.2.0.125", "1.2", "1.1.9.999", "0.9"}) {
        offer(version, "c0ffee");
        checkAndSettle();
    }
    EXPECT_EQ(mService.requests().size(), 4u) << "only the four version queries";
    EXPECT_FALSE(mUpdater.isInstallerDownloaded());
    EXPECT_TRUE(mWillUpdate.empty());

    // A failed download promises no update on close.
    offer("1.2.0.126", "c0ffee");
    mService.answer("/marlow-pro-remote-update/setup.run/1.2.0.125/c0ffee", failing(503, "Busy"));
    checkAndSettle();
    EXPECT_FALSE(mUpdater.isInstallerDownloaded());
    EXPECT_EQ(mWillUpdate, std::vector<bool>{false});
}

} // namespace
} // namespace tarn::app::test
