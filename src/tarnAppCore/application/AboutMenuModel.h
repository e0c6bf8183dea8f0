#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

#include "tarnAppCore/update/UpdateManager.h"

namespace tarn::app {

class TarnApplication;

// Behind the About popup and the update popup: the program's version, the copyright text and the
// state of an update check or download. The update manager answers every check and download;
// each answer ends the running check and shows its text. The model never starts an installer:
// downloadAndInstall asks the manager for the download, which is installed when the program ends,
// only after its signature was checked. GUI thread only.
class AboutMenuModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(QString availableVersion READ availableVersion NOTIFY availableVersionChanged)
    Q_PROPERTY(QString copyright READ copyright NOTIFY copyrightChanged)
    Q_PROPERTY(bool isUpdateCheckRunning READ isUpdateCheckRunning NOTIFY isUpdateCheckRunningChanged)
    Q_PROPERTY(bool isAppUpToDate READ isAppUpToDate NOTIFY isAppUpToDateChanged)
    Q_PROPERTY(bool autoUpdateEnabled READ autoUpdateEnabled NOTIFY autoUpdateEnabledChanged)

public:
    static constexpr const char* CheckingText = "Checking...";
    static constexpr const char* DownloadingText = "Downloading...";
    static constexpr const char* NoServiceText = "No update service is set up for this installation, so updates "
                                                 "cannot be checked.";

    // The application's update manager answers; the application is the parent.
    AboutMenuModel(TarnApplication& app, UpdateManager& updater);
    ~AboutMenuModel() override;

    // Listens to another update manager from now on and asks it for downloads (tests).
    void useUpdateManager(UpdateManager& updater);

    QString appVersion() const;
    const QString& availableVersion() const { return mAvailableVersion; }
    const QString& copyright() const { return mCopyright; }
    bool isUpdateCheckRunning() const { return mIsUpdateCheckRunning; }
    bool isAppUpToDate() const { return mIsAppUpToDate; }
    // The general setting, read afresh.
    bool autoUpdateEnabled() const;

    // Asks the update manager for the latest installer; its report ends the download's state.
    Q_INVOKABLE void downloadAndInstall();
    void onClickedAbout();
    void onClickedCheckForUpdates();
    void onUpdateInfoAvailable(const QString& version, UpdateManager::VersionCheckStatus status);
    void onUpdateDownloaded(UpdateManager::UpdaterDownloadStatus status);

    void setAutoUpdateEnabled(bool enabled);
    void setIsUpdateCheckRunning(bool running);
    void setAvailableVersion(const QString& version);
    void setIsAppUpToDate(bool upToDate);
    void setCopyright(const QString& copyright);

Q_SIGNALS:
    void availableVersionChanged(QString version);
    void copyrightChanged(QString version);
    void isUpdateCheckRunningChanged(bool isRunning);
    void isAppUpToDateChanged(bool uptodate);
    void autoUpdateEnabledChanged(bool enabled);
    void showAboutPopup();
    void showUpdateAppPopup();

private:
    void connectUpdater();

    TarnApplication& mApp;
    UpdateManager* mUpdater;
    QString mAvailableVersion;
    QString mCopyright;
    bool mIsUpdateCheckRunning = false;
    bool mIsAppUpToDate = true;
    bool mAutoUpdateEnabled = false;
    QString mLastVersion;
    QMetaObject::Connection mInfoConnection;
    QMetaObject::Connection mDownloadConnection;
};

} // namespace tarn::app
