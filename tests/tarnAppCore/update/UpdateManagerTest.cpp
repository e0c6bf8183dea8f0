#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include "UpdateTestSupport.h"
#include "tarnAppCore/update/UpdateManager.h"

namespace tarn::app::test {
namespace {

using tarn::test::LogCapture;
using Status = UpdateManager::VersionCheckStatus;
using DownloadStatus = UpdateManager::UpdaterDownloadStatus;

constexpr const char* Channel = "linux_channel";
const QByteArray InstallerBody = "#!/bin/sh\necho installing\n";

QByteArray versionDocument(const QByteArray& version, const QByteArray& name)
{
    return "{\"linux_channel\": {\"version\": \"" + version + "\", \"name\": \"" + name + "\"}, \"other\": {}}";
}

// One manager on its own network access manager, with what its signals reported.
struct Updater {
    Updater()
    {
        manager.setProgramVersion(QStringLiteral("1.2.0.125"));
        manager.setPublicKey(testKeys().signingPublicPem);
        QObject::connect(&manager, &UpdateManager::updateInfoAvailable, [this](const QString& version, Status status) {
            infos.emplace_back(version, status);
        });
        QObject::connect(&manager, &UpdateManager::updateDownloaded,
                         [this](DownloadStatus status) { downloads.push_back(status); });
    }

    // Checks and waits for the answer.
    std::pair<QString, Status> check(const QString& address)
    {
        const std::size_t before = infos.size();
        manager.checkForUpdates(address, QLatin1String(Channel));
        EXPECT_TRUE(waitFor([&] { return infos.size() > before; })) << "no answer to the check";
        return infos.size() > before ? infos.back() : std::pair<QString, Status>{};
    }

    std::optional<DownloadStatus> download()
    {
        const std::size_t before = downloads.size();
        manager.downloadLatestUpdate();
        if (!waitFor([&] { return downloads.size() > before || !manager.isDownloading(); }))
            return std::nullopt;
        waitFor([&] { return downloads.size() > before; }, std::chrono::milliseconds(200));
        return downloads.size() > before ? std::optional(downloads.back()) : std::nullopt;
    }

    QNetworkAccessManager network;
    UpdateManager manager{network};
    std::vector<std::pair<QString, Status>> infos;
    std::vector<DownloadStatus> downloads;
};

// A service that offers version 1.3.0.1 as "setup.run" with a good signature.
void offerInstaller(ServiceStub& service, const QByteArray& installer = InstallerBody,
                    const QByteArray& name = "setup.run")
{
    service.answer("/update.json", versionDocument("1.3.0.1", name));
    service.answer("/" + name + "/1.2.0.125/anonymous", installer);
    service.answer("/" + name + ".sig/1.2.0.125/anonymous", sign(installer, testKeys().signingKeyPath));
}

TEST(UpdateCheck, NothingIsSentWithoutAnHttpsAddress)
{
    ServiceStub service;
    service.answer("/update.json", versionDocument("1.3.0.1", "setup.run"));
    LogCapture log;
    Updater updater;
    const QString plain = QString(service.address()).replace(QLatin1String("https:"), QLatin1String("http:"));
    for (const QString& address : {QString(), QStringLiteral("  "), plain, QStringLiteral("ftp://127.0.0.1/x"),
                                   QStringLiteral("https://"), service.address() + QStringLiteral("?a=1")}) {
        const auto [version, status] = updater.check(address);
        EXPECT_EQ(status, UpdateManager::QueryFailed) << address.toStdString();
        EXPECT_TRUE(version.isEmpty());
        EXPECT_FALSE(updater.manager.isDownloading());
    }
    EXPECT_EQ(log.count("Update service not configured"), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(service.connectionCount(), 0);
}

// Each body the service may send, and what the check makes of it.
TEST(UpdateCheck, AnswersOfTheServiceGiveTheirStatus)
{
    const std::string longName(300, 'n');
    const struct {
        QByteArray body;
        int httpStatus;
        Status status;
        QString version;
        const char* logged;
    } cases[] = {
        {"this is not JSON", 200, UpdateManager::InvalidResponse, {}, "Invalid response to latest version query"},
        {"[{\"linux_channel\": {}}]", 200, UpdateManager::ChannelNotFound, {}, "Update channel not found: linux_channel"},
        {"{\"windows_channel\": {\"version\": \"2.0\", \"name\": \"a.exe\"}}", 200, UpdateManager::ChannelNotFound, {},
         "Update channel not found"},
        {versionDocument("1.3.0.1", "setup.run"), 200, UpdateManager::VersionAvailable, "1.3.0.1",
         "Latest version: 1.3.0.1"},
        {"{\"linux_channel\": {\"version\": \"1.4\"}}", 200, UpdateManager::VersionAvailable, "1.4",
         "Latest version: 1.4"},
        {"{}", 404, UpdateManager::QueryFailed, {}, "Could not query latest version"},
        {versionDocument("1.3.0.1", "setup.run"), 500, UpdateManager::QueryFailed, {}, "Could not query latest version"},
        // Wrong kinds and forms are refused, never guessed at.
        {"{\"linux_channel\": \"1.3\"}", 200, UpdateManager::InvalidResponse, {}, "not an object"},
        {"{\"linux_channel\": {\"version\": 13, \"name\": \"a\"}}", 200, UpdateManager::InvalidResponse, {}, "texts"},
        {versionDocument("1.3 beta", "setup.run"), 200, UpdateManager::InvalidResponse, {}, "not a dotted number"},
        {versionDocument("1.3.0.1\\n", "setup.run"), 200, UpdateManager::InvalidResponse, {}, "not a dotted number"},
        {versionDocument("300.1", "setup.run"), 200, UpdateManager::InvalidResponse, {}, "not a dotted number"},
        {versionDocument("1.3.0.1", "../evil"), 200, UpdateManager::InvalidResponse, {}, "../evil"},
        {versionDocument("1.3.0.1", "a/b"), 200, UpdateManager::InvalidResponse, {}, "Invalid installer name"},
        {versionDocument("1.3.0.1", "a\\\\b"), 200, UpdateManager::InvalidResponse, {}, "Invalid installer name"},
        {versionDocument("1.3.0.1", ".hidden"), 200, UpdateManager::InvalidResponse, {}, "Invalid installer name"},
        {versionDocument("1.3.0.1", "tab\\tname"), 200, UpdateManager::InvalidResponse, {}, "tab?name"},
        {versionDocument("1.3.0.1", ""), 200, UpdateManager::InvalidResponse, {}, "Invalid installer name"},
        {versionDocument("1.3.0.1", QByteArray::fromStdString(longName)), 200, UpdateManager::InvalidResponse, {},
         "Invalid installer name"},
    };
    ServiceStub service;
    for (const auto& c : cases) {
        HttpAnswer answer;
        answer.status = c.httpStatus;
        answer.reason = c.httpStatus == 200 ? "OK" : "Failed";
        answer.body = c.body;
        service.answer("/update.json", answer);
        LogCapture log;
        Updater updater;
        const auto [version, status] = updater.check(service.address());
        EXPECT_EQ(status, c.status) << c.body.toStdString();
        EXPECT_EQ(version, c.version) << c.body.toStdString();
        EXPECT_EQ(log.count(c.logged), 1) << c.body.toStdString();
        EXPECT_FALSE(updater.manager.isDownloading());
        if (c.status != UpdateManager::VersionAvailable) {
            EXPECT_TRUE(updater.manager.installerName().isNull());
            EXPECT_EQ(updater.download(), UpdateManager::NoUpdateInfo) << "nothing to download";
        }
    }
    // Only the version document was ever asked for.
    for (const QByteArray& path : service.paths())
        EXPECT_EQ(path, "/update.json");
}

TEST(UpdateCheck, ARefusedAnswerKeepsWhatTheLastGoodOneSaid)
{
    ServiceStub service;
    Updater updater;
    service.answer("/update.json", versionDocument("1.3.0.1", "setup.run"));
    ASSERT_EQ(updater.check(service.address()).second, UpdateManager::VersionAvailable);
    service.answer("/update.json", versionDocument("9.0", "../../bin/sh"));
    EXPECT_EQ(updater.check(service.address()).second, UpdateManager::InvalidResponse);
    EXPECT_EQ(updater.manager.installerName(), QStringLiteral("setup.run"));
    EXPECT_EQ(updater.manager.latestVersion(), "1.3.0.1");
}

TEST(UpdateCheck, AnOversizedVersionDocumentIsRefused)
{
    ServiceStub service;
    service.answer("/update.json", "{\"linux_channel\": {\"version\": \"1.3\", \"name\": \"" +
                                       QByteArray(UpdateManager::VersionDocumentLimit + 10, 'x') + "\"}}");
    Updater updater;
    EXPECT_EQ(updater.check(service.address()).second, UpdateManager::InvalidResponse);
}

TEST(UpdateDownload, AnEntryWithoutNameHasNothingToDownload)
{
    ServiceStub service;
    service.answer("/update.json", "{\"linux_channel\": {\"version\": \"1.3.0.1\"}}");
    Updater updater;
    EXPECT_EQ(updater.check(service.address()), std::make_pair(QStringLiteral("1.3.0.1"), UpdateManager::VersionAvailable));
    EXPECT_EQ(updater.download(), UpdateManager::NoUpdateInfo);
    EXPECT_EQ(service.paths(), std::vector<QByteArray>{"/update.json"});
}

TEST(UpdateDownload, TheSignedInstallerLandsInAPrivateFolderOnce)
{
    ServiceStub service;
    offerInstaller(service);
    LogCapture log;
    Updater updater;
    ASSERT_EQ(updater.check(service.address() + QStringLiteral("/")).second, UpdateManager::VersionAvailable);
    EXPECT_EQ(updater.download(), UpdateManager::Downloaded);
    EXPECT_TRUE(updater.manager.isInstallerDownloaded());
    EXPECT_EQ(updater.manager.downloadedVersion(), "1.3.0.1");

    const QFileInfo installer(updater.manager.installerPath());
    EXPECT_EQ(installer.fileName(), QStringLiteral("setup.run"));
    EXPECT_EQ(readAll(installer.filePath()), InstallerBody);
    const QFileInfo folder(installer.absolutePath());
    EXPECT_EQ(folder.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_EQ(QDir(folder.filePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"setup.run"});
    EXPECT_EQ(log.count("Installer downloaded: " + installer.filePath().toStdString()), 1);
    EXPECT_EQ(service.paths(), (std::vector<QByteArray>{"/update.json", "/setup.run.sig/1.2.0.125/anonymous",
                                                         "/setup.run/1.2.0.125/anonymous"}));

    // The same version again: only a log line.
    EXPECT_EQ(updater.download(), std::nullopt);
    EXPECT_EQ(log.count("Latest version already downloaded. 1.3.0.1"), 1);
    EXPECT_EQ(service.requests().size(), 3u);
    QDir(folder.filePath()).removeRecursively();
}

TEST(UpdateDownload, TheMachineIdAndNamesAreCarriedAsPathSegments)
{
    ServiceStub service;
    const QByteArray name = "Setup 1.3 #1.run";
    service.answer("/update.json", versionDocument("1.3.0.1", name));
    service.answer("/Setup%201.3%20%231.run.sig/1.2.0.125/abc123", sign(InstallerBody, testKeys().signingKeyPath));
    service.answer("/Setup%201.3%20%231.run/1.2.0.125/abc123", InstallerBody);
    Updater updater;
    updater.manager.setMachineId(QStringLiteral("abc123"));
    ASSERT_EQ(updater.check(service.address()).second, UpdateManager::VersionAvailable);
    EXPECT_EQ(updater.download(), UpdateManager::Downloaded);
    EXPECT_EQ(QFileInfo(updater.manager.installerPath()).fileName(), QString::fromUtf8(name));
    QDir(QFileInfo(updater.manager.installerPath()).absolutePath()).removeRecursively();
}

TEST(UpdateDownload, ACheckDuringTheDownloadIsRefusedAndTheDownloadGoesOn)
{
    ServiceStub service;
    offerInstaller(service);
    HttpAnswer slow;
    slow.body = InstallerBody;
    slow.delayMs = 700;
    service.answer("/setup.run/1.2.0.125/anonymous", slow);
    LogCapture log;
    Updater updater;
    ASSERT_EQ(updater.check(service.address()).second, UpdateManager::VersionAvailable);
    updater.manager.downloadLatestUpdate();
    EXPECT_TRUE(updater.manager.isDownloading());
    ASSERT_TRUE(waitFor([&] { return service.requests().size() == 3; }));

    updater.manager.checkForUpdates(service.address(), QLatin1String(Channel));
    ASSERT_EQ(updater.infos.size(), 2u);
    EXPECT_EQ(updater.infos.back(), std::make_pair(QStringLiteral("1.3.0.1"), UpdateManager::CheckRunning));
    updater.manager.downloadLatestUpdate();
    EXPECT_EQ(log.count("Update check/download process already started, not starting another one in parallel."), 2);
    EXPECT_TRUE(updater.downloads.empty());

    ASSERT_TRUE(waitFor([&] { return !updater.downloads.empty(); }));
    EXPECT_EQ(updater.downloads, std::vector<DownloadStatus>{UpdateManager::Downloaded});
    EXPECT_EQ(readAll(updater.manager.installerPath()), InstallerBody);
    EXPECT_EQ(service.requests().size(), 3u);
    QDir(QFileInfo(updater.manager.installerPath()).absolutePath()).removeRecursively();
}

// Temporary folders the downloads made: what a failed download must not leave behind.
QStringList downloadFolders()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("MarlowPro_update-*")}, QDir::Dirs | QDir::Hidden);
}

TEST(UpdateDownload, AFailedDownloadLeavesNoFile)
{
    const QByteArray large(5000, 'x');
    const struct {
        const char* what;
        std::function<void(ServiceStub&)> serve;
        qint64 limit;
        DownloadStatus status;
        const char* logged;
    } cases[] = {
        {"larger than the limit", [&](ServiceStub& s) { offerInstaller(s, large); }, 4999,
         UpdateManager::DownloadFailed, "larger than the limit of 4999 bytes"},
        {"no signature",
         [](ServiceStub& s) {
             offerInstaller(s);
             s.answer("/setup.run.sig/1.2.0.125/anonymous", failing(404, "Not Found"));
         },
         UpdateManager::DefaultInstallerSizeLimit, UpdateManager::DownloadFailed,
         "Could not download the installer's signature"},
        {"signed by a stranger",
         [](ServiceStub& s) {
             offerInstaller(s);
             s.answer("/setup.run.sig/1.2.0.125/anonymous", sign(InstallerBody, testKeys().strangerKeyPath));
         },
         UpdateManager::DefaultInstallerSizeLimit, UpdateManager::DownloadFailed,
         "the signature does not match the installer"},
        {"changed on the way",
         [](ServiceStub& s) {
             offerInstaller(s);
             s.answer("/setup.run/1.2.0.125/anonymous", InstallerBody + "rm -rf ~\n");
         },
         UpdateManager::DefaultInstallerSizeLimit, UpdateManager::DownloadFailed,
         "the signature does not match the installer"},
        {"installer missing",
         [](ServiceStub& s) {
             offerInstaller(s);
             s.answer("/setup.run/1.2.0.125/anonymous", failing(500, "Broken"));
         },
         UpdateManager::DefaultInstallerSizeLimit, UpdateManager::DownloadFailed, "Could not download latest installer"},
    };
    for (const auto& c : cases) {
        const QStringList before = downloadFolders();
        ServiceStub service;
        c.serve(service);
        LogCapture log;
        Updater updater;
        updater.manager.setInstallerSizeLimit(c.limit);
        ASSERT_EQ(updater.check(service.address()).second, UpdateManager::VersionAvailable) << c.what;
        EXPECT_EQ(updater.download(), c.status) << c.what;
        EXPECT_EQ(log.count(c.logged), 1) << c.what;
        EXPECT_FALSE(updater.manager.isInstallerDownloaded()) << c.what;
        EXPECT_FALSE(updater.manager.isDownloading()) << c.what;
        EXPECT_EQ(downloadFolders(), before) << c.what;
        // A later attempt is not taken for done.
        EXPECT_TRUE(updater.manager.downloadedVersion().empty()) << c.what;
    }
}

TEST(UpdateDownload, WithoutAKeyNothingIsDownloaded)
{
    ServiceStub service;
    offerInstaller(service);
    LogCapture log;
    Updater updater;
    updater.manager.setPublicKey({});
    ASSERT_EQ(updater.check(service.address()).second, UpdateManager::VersionAvailable);
    EXPECT_EQ(updater.download(), UpdateManager::DownloadFailed);
    EXPECT_EQ(log.count("No key to verify installers is configured"), 1);
    EXPECT_EQ(service.paths(), std::vector<QByteArray>{"/update.json"});
}

} // namespace
} // namespace tarn::app::test
