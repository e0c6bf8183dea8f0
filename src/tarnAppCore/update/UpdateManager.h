#pragma once

#include <memory>
#include <string>

#include <QByteArray>
#include <QObject>
#include <QString>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

namespace tarn::app {

class InstallerSignature;

// Keeps the program up to date from the update service: asks which version is current on the
// release channel, downloads that version's installer with its detached signature into a fresh
// private temporary folder, and after the program's event loop has ended starts the verified
// installer detached. Everything the service sends is checked: the installer's name must be a
// plain file name, the version a plain dotted number, the installer no larger than the limit and
// signed with the configured key. One request runs at a time, on the GUI thread.
class UpdateManager : public QObject {
    Q_OBJECT
public:
    enum VersionCheckStatus {
        VersionAvailable = 0,
        QueryFailed = 1,
        InvalidResponse = 2,
        ChannelNotFound = 3,
        CheckRunning = 4,
    };
    Q_ENUM(VersionCheckStatus)

    enum UpdaterDownloadStatus {
        Downloaded = 0,
        NoUpdateInfo = 1,
        DownloadFailed = 2,
        SaveFailed = 3,
    };
    Q_ENUM(UpdaterDownloadStatus)

    // The default limit of an installer's size: 1 GiB.
    static constexpr qint64 DefaultInstallerSizeLimit = qint64(1) << 30;
    // The largest version document and signature taken from the service.
    static constexpr qint64 VersionDocumentLimit = qint64(1) << 20;
    static constexpr qint64 SignatureLimit = qint64(64) << 10;
    // A request ends after this long without any data moving.
    static constexpr int DefaultTransferTimeoutMs = 30000;

    // The manager is the application's and is not owned.
    explicit UpdateManager(QNetworkAccessManager& networkAccessManager);
    ~UpdateManager() override;

    // Starts a version query of "update.json" below the https service address for the channel.
    void checkForUpdates(const QString& serviceAddress, const QString& channel);
    // Downloads the installer of the latest version with its signature.
    virtual void downloadLatestUpdate();
    // Starts the downloaded installer detached when its signature still matches.
    void installUpdate();
    bool isInstallerDownloaded() const { return mInstallerDownloaded; }
    // True while a version query or an installer download runs.
    bool isDownloading() const { return mBusy; }

    // What the download address tells the service: the program's version and the machine id
    // (empty: "anonymous").
    void setProgramVersion(const QString& version) { mProgramVersion = version; }
    void setMachineId(const QString& id) { mMachineId = id; }
    // The PEM public key installers are verified with (the build setting unless set here).
    void setPublicKey(const QByteArray& pem) { mPublicKey = pem; }
    void setInstallerSizeLimit(qint64 bytes) { mInstallerSizeLimit = bytes; }
    void setTransferTimeout(int milliseconds) { mTransferTimeoutMs = milliseconds; }

    const std::string& latestVersion() const { return mLatestVersion; }
    const std::string& downloadedVersion() const { return mDownloadedVersion; }
    const QString& installerName() const { return mInstallerName; }
    const QString& installerPath() const { return mInstallerPath; }

Q_SIGNALS:
    void updateInfoAvailable(QString latestVersion, tarn::app::UpdateManager::VersionCheckStatus status);
    void updateDownloaded(tarn::app::UpdateManager::UpdaterDownloadStatus status);

private:
    QNetworkReply* get(const QUrl& url, qint64 sizeLimit);
    void onVersionReply(QNetworkReply* reply);
    void readVersionDocument(const QByteArray& body);
    void refuseVersionDocument(const std::string& reason);
    QUrl downloadUrl(const QString& fileName) const;
    void onSignatureReply(QNetworkReply* reply);
    void onInstallerData();
    void onInstallerMetaData();
    void onInstallerReply(QNetworkReply* reply);
    void failDownload(UpdaterDownloadStatus status);
    void cutOversizedInstaller();
    void removeDownloadFolder();

    QNetworkAccessManager& mNetworkAccessManager;
    QString mServiceAddress;
    QString mChannel;
    QString mInstallerPath;
    QString mInstallerName;
    bool mBusy = false;
    bool mInstallerDownloaded = false;
    std::string mLatestVersion;
    std::string mDownloadedVersion;

    QString mProgramVersion = QStringLiteral("0.0");
    QString mMachineId;
    QByteArray mPublicKey;
    qint64 mInstallerSizeLimit = DefaultInstallerSizeLimit;
    int mTransferTimeoutMs = DefaultTransferTimeoutMs;

    // The signature of the downloaded installer, checked again before it starts.
    QByteArray mInstallerSignature;

    // The request in flight and the download in progress.
    QNetworkReply* mReply = nullptr;
    QString mDownloadFolder;
    QString mPendingPath;
    QString mPartialPath;
    QByteArray mSignature;
    std::unique_ptr<InstallerSignature> mCheck;
    std::unique_ptr<QFile> mPartialFile;
    qint64 mReceived = 0;
    bool mWriteFailed = false;
    bool mOversized = false;
};

} // namespace tarn::app
