#include "tarnAppCore/update/UpdateManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QUrl>

#include "core/log.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/update/InstallerSignature.h"
#include "tarnAppCore/update/ServiceInput.h"
#include "tarnAppCore/update/UpdateBuildSettings.h"

namespace tarn::app {

namespace {

constexpr const char* AlreadyRunningText =
    "Update check/download process already started, not starting another one in parallel.";
// Set on a reply that was cut because its body grew beyond the limit.
constexpr const char* OversizedProperty = "tarnOversized";

void flushLog()
{
    if (auto* logger = spdlog::default_logger_raw())
        logger->flush();
}

void warnAndFlush(const std::string& text)
{
    if (auto* logger = spdlog::default_logger_raw()) {
        logger->warn(text);
        logger->flush();
    }
}

// Why the reply is not a complete 2xx answer; empty when it is one.
QString replyFailure(const QNetworkReply& reply)
{
    if (reply.property(OversizedProperty).toBool())
        return QStringLiteral("the answer is larger than allowed");
    if (reply.error() != QNetworkReply::NoError)
        return reply.errorString();
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return QStringLiteral("unexpected HTTP status %1").arg(status);
    return QString();
}

std::string urlText(const QNetworkReply& reply)
{
    return reply.request().url().toString().toStdString();
}

} // namespace

UpdateManager::UpdateManager(QNetworkAccessManager& networkAccessManager)
    : mNetworkAccessManager(networkAccessManager), mPublicKey(build::updatePublicKey())
{
}

UpdateManager::~UpdateManager()
{
    if (mReply != nullptr) {
        disconnect(mReply, nullptr, this, nullptr);
        mReply->abort();
        delete mReply;
        mReply = nullptr;
    }
    // An unfinished download's folder holds nothing worth keeping.
    mPartialFile.reset();
    removeDownloadFolder();
}

void UpdateManager::removeDownloadFolder()
{
    if (!mDownloadFolder.isEmpty())
        QDir(mDownloadFolder).removeRecursively();
    mDownloadFolder.clear();
}

QNetworkReply* UpdateManager::get(const QUrl& url, qint64 sizeLimit)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(QSslConfiguration::defaultConfiguration());
    // Redirects are followed only to https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(mTransferTimeoutMs);
    QNetworkReply* reply = mNetworkAccessManager.get(request);
    if (sizeLimit > 0)
        connect(reply, &QNetworkReply::downloadProgress, this, [reply, sizeLimit](qint64 received, qint64 total) {
            if (received > sizeLimit || total > sizeLimit) {
                reply->setProperty(OversizedProperty, true);
                reply->abort();
            }
        });
    mReply = reply;
    return reply;
}

// Version query ---------------------------------------------------------------------------------

void UpdateManager::checkForUpdates(const QString& serviceAddress, const QString& channel)
{
    if (mBusy) {
        warnAndFlush(AlreadyRunningText);
        Q_EMIT updateInfoAvailable(QString::fromStdString(mLatestVersion), CheckRunning);
        return;
    }
    if (serviceAddress.trimmed().isEmpty()) {
        log::info("Update service not configured");
        Q_EMIT updateInfoAvailable(QString(), QueryFailed);
        return;
    }
    const QUrl url = service::httpsUrl(serviceAddress, QStringLiteral("/update.json"));
    if (!url.isValid()) {
        log::error("Update service address is not an https address: {}", service::loggable(serviceAddress));
        flushLog();
        Q_EMIT updateInfoAvailable(QString(), QueryFailed);
        return;
    }
    mServiceAddress = serviceAddress;
    mChannel = channel;
    log::info("requesting updater status from URL: " + url.toString().toStdString());
    mBusy = true;
    QNetworkReply* reply = get(url, VersionDocumentLimit);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onVersionReply(reply); });
}

void UpdateManager::onVersionReply(QNetworkReply* reply)
{
    disconnect(reply, nullptr, this, nullptr);
    mReply = nullptr;
    reply->deleteLater();
    log::info("versionReply: reply received for: " + urlText(*reply));
    mBusy = false;
    if (reply->property(OversizedProperty).toBool()) {
        refuseVersionDocument("the answer is larger than " + std::to_string(VersionDocumentLimit) + " bytes");
        return;
    }
    const QString failure = replyFailure(*reply);
    if (!failure.isEmpty()) {
        warnAndFlush("Could not query latest version: " + failure.toStdString());
        Q_EMIT updateInfoAvailable(QString(), QueryFailed);
        return;
    }
    readVersionDocument(reply->readAll());
}

void UpdateManager::refuseVersionDocument(const std::string& reason)
{
    log::error("Invalid response to latest version query: {}", reason);
    flushLog();
    Q_EMIT updateInfoAvailable(QString(), InvalidResponse);
}

void UpdateManager::readVersionDocument(const QByteArray& body)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        refuseVersionDocument(parseError.errorString().toStdString());
        return;
    }
    // A valid document of another kind than an object has no channels.
    const QJsonObject root = document.isObject() ? document.object() : QJsonObject();
    const auto member = root.constFind(mChannel);
    if (member == root.constEnd()) {
        log::error("Update channel not found: {}", service::loggable(mChannel));
        Q_EMIT updateInfoAvailable(QString(), ChannelNotFound);
        return;
    }
    if (!member->isObject()) {
        refuseVersionDocument("the channel entry is not an object");
        return;
    }
    const QJsonObject entry = member->toObject();
    const QJsonValue version = entry.value(QLatin1String("version"));
    const QJsonValue name = entry.value(QLatin1String("name"));
    const auto absentOrText = [](const QJsonValue& value) {
        return value.isUndefined() || value.isNull() || value.isString();
    };
    if (!absentOrText(version) || !absentOrText(name)) {
        refuseVersionDocument("\"version\" and \"name\" must be texts");
        return;
    }
    const QString versionText = version.toString();
    if (!versionText.isEmpty() && !service::isStrictVersion(versionText)) {
        refuseVersionDocument("the version is not a dotted number: " + service::loggable(versionText));
        return;
    }
    const QString installerName = name.isString() ? name.toString() : QString();
    if (!installerName.isNull() && !service::isPlainFileName(installerName)) {
        log::error("Invalid installer name in the answer to the latest version query: {}",
                   service::loggable(installerName));
        flushLog();
        Q_EMIT updateInfoAvailable(QString(), InvalidResponse);
        return;
    }
    mInstallerName = installerName;
    log::info("Latest version: {}", versionText.toStdString());
    flushLog();
    mLatestVersion = versionText.toStdString();
    Q_EMIT updateInfoAvailable(versionText, VersionAvailable);
}

// Download --------------------------------------------------------------------------------------

QUrl UpdateManager::downloadUrl(const QString& fileName) const
{
    const QString machine = mMachineId.isEmpty() ? QStringLiteral("anonymous") : mMachineId;
    return service::httpsUrl(mServiceAddress, QLatin1Char('/') + fileName + QLatin1Char('/') + mProgramVersion +
                                                  QLatin1Char('/') + machine);
}

void UpdateManager::downloadLatestUpdate()
{
    if (mInstallerName.isNull()) {
        Q_EMIT updateDownloaded(NoUpdateInfo);
        return;
    }
    if (mLatestVersion == mDownloadedVersion) {
        log::info("Latest version already downloaded. {}", mDownloadedVersion);
        return;
    }
    if (mBusy) {
        warnAndFlush(AlreadyRunningText);
        return;
    }
    if (mPublicKey.trimmed().isEmpty()) {
        log::error("No key to verify installers is configured; the installer of version {} is not downloaded",
                   mLatestVersion);
        flushLog();
        Q_EMIT updateDownloaded(DownloadFailed);
        return;
    }
    // A private folder (mode 0700) of its own for every download.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/MarlowPro_update-XXXXXX"));
    if (!folder.isValid()) {
        log::error("Could not find temporary directory to download the installer: {}",
                   folder.errorString().toStdString());
        flushLog();
        Q_EMIT updateDownloaded(SaveFailed);
        return;
    }
    folder.setAutoRemove(false);
    mDownloadFolder = folder.path();
    QFile::setPermissions(mDownloadFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    mPendingPath = QDir(mDownloadFolder).filePath(mInstallerName);
    // Plain names never start with a dot: the partial file cannot meet the installer's name.
    mPartialPath = QDir(mDownloadFolder).filePath(QStringLiteral(".installer.part"));
    mReceived = 0;
    mOversized = false;
    mWriteFailed = false;
    mSignature.clear();

    mBusy = true;
    QNetworkReply* reply = get(downloadUrl(mInstallerName + QStringLiteral(".sig")), SignatureLimit);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onSignatureReply(reply); });
}

void UpdateManager::onSignatureReply(QNetworkReply* reply)
{
    disconnect(reply, nullptr, this, nullptr);
    mReply = nullptr;
    reply->deleteLater();
    log::info("signatureReply: reply received for: " + urlText(*reply));
    const QString failure = replyFailure(*reply);
    if (!failure.isEmpty()) {
        log::error("Could not download the installer's signature: {}", failure.toStdString());
        failDownload(DownloadFailed);
        return;
    }
    mSignature = reply->readAll();
    QString reason;
    mCheck = std::make_unique<InstallerSignature>();
    if (!mCheck->start(mPublicKey, mSignature, &reason)) {
        log::error("Could not check the installer: {}", reason.toStdString());
        failDownload(DownloadFailed);
        return;
    }
    mPartialFile = std::make_unique<QFile>(mPartialPath);
    if (!mPartialFile->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        log::error("Could not save installer to temporary directory: {}", mPendingPath.toStdString());
        failDownload(SaveFailed);
        return;
    }
    QNetworkReply* installer = get(downloadUrl(mInstallerName), 0);
    connect(installer, &QNetworkReply::metaDataChanged, this, &UpdateManager::onInstallerMetaData);
    connect(installer, &QNetworkReply::readyRead, this, &UpdateManager::onInstallerData);
    connect(installer, &QNetworkReply::finished, this, [this, installer] { onInstallerReply(installer); });
}

void UpdateManager::cutOversizedInstaller()
{
    mOversized = true;
    // Aborting finishes the reply at once; its handler cleans up.
    mReply->abort();
}

void UpdateManager::onInstallerMetaData()
{
    const QVariant length = mReply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > mInstallerSizeLimit)
        cutOversizedInstaller();
}

void UpdateManager::onInstallerData()
{
    if (mOversized || mWriteFailed || !mPartialFile)
        return;
    const QByteArray data = mReply->readAll();
    mReceived += data.size();
    if (mReceived > mInstallerSizeLimit) {
        cutOversizedInstaller();
        return;
    }
    if (mPartialFile->write(data) != data.size()) {
        mWriteFailed = true;
        mReply->abort();
        return;
    }
    mCheck->add(data.constData(), data.size());
}

void UpdateManager::onInstallerReply(QNetworkReply* reply)
{
    if (reply->error() == QNetworkReply::NoError)
        onInstallerData();
    disconnect(reply, nullptr, this, nullptr);
    mReply = nullptr;
    reply->deleteLater();
    log::info("installerReply: reply received for: " + urlText(*reply));
    flushLog();
    mBusy = false;
    if (mOversized) {
        log::error("Could not download latest installer: {}",
                   "it is larger than the limit of " + std::to_string(mInstallerSizeLimit) + " bytes");
        failDownload(DownloadFailed);
        return;
    }
    if (mWriteFailed) {
        log::error("Could not save installer to temporary directory: {}", mPendingPath.toStdString());
        failDownload(SaveFailed);
        return;
    }
    const QString failure = replyFailure(*reply);
    if (!failure.isEmpty()) {
        log::error("Could not download latest installer: {}", failure.toStdString());
        failDownload(DownloadFailed);
        return;
    }
    if (!mPartialFile->flush()) {
        log::error("Could not save installer to temporary directory: {}", mPendingPath.toStdString());
        failDownload(SaveFailed);
        return;
    }
    mPartialFile->close();
    QString reason;
    if (!mCheck->finish(&reason)) {
        log::error("The downloaded installer is not kept: {}", reason.toStdString());
        failDownload(DownloadFailed);
        return;
    }
    if (!QFile::rename(mPartialPath, mPendingPath)) {
        log::error("Could not save installer to temporary directory: {}", mPendingPath.toStdString());
        failDownload(SaveFailed);
        return;
    }
    mPartialFile.reset();
    mCheck.reset();
    // The folder stays with the installer until it has run.
    mDownloadFolder.clear();
    mInstallerPath = mPendingPath;
    mInstallerSignature = mSignature;
    log::info("Installer downloaded: {}", mInstallerPath.toStdString());
    mInstallerDownloaded = true;
    mDownloadedVersion = mLatestVersion;
    Q_EMIT updateDownloaded(Downloaded);
}

void UpdateManager::failDownload(UpdaterDownloadStatus status)
{
    if (mPartialFile) {
        mPartialFile->close();
        mPartialFile.reset();
    }
    mCheck.reset();
    // The failed download's folder holds nothing worth keeping.
    removeDownloadFolder();
    mBusy = false;
    flushLog();
    Q_EMIT updateDownloaded(status);
}

// Installation ----------------------------------------------------------------------------------

void UpdateManager::installUpdate()
{
    if (!mInstallerDownloaded)
        return;
    const QString appImage = QString::fromStdString(EnvVarValue("APPIMAGE"));
    QString reason;
    if (!InstallerSignature::verifyFile(mInstallerPath, mInstallerSignature, mPublicKey, &reason)) {
        log::error("The update is not installed: {}", reason.toStdString());
        flushLog();
        return;
    }
    QFile::setPermissions(mInstallerPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString target =
        appImage.isEmpty() ? AppFileUtils::folderPath(QDir::currentPath()) : QFileInfo(appImage).absoluteDir().absolutePath();
    const QStringList arguments{QStringLiteral("autoUpdate=1"), QStringLiteral("silent=1"),
                                QStringLiteral("showProgress=1"),
                                QStringLiteral("success=The application was updated successfully."),
                                QStringLiteral("TargetDir=") + target};
    log::info("TargetDir: {}", target.toStdString());
    if (QProcess::startDetached(mInstallerPath, arguments, QFileInfo(mInstallerPath).absolutePath())) {
        log::info("Update step 2 started successfully");
    } else {
        log::error("Could not start update step: {}", mInstallerPath.toStdString());
        flushLog();
    }
}

} // namespace tarn::app
