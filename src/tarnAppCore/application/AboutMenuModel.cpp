/*
 * Turns the signals of the update manager into the text and flags that the popups show. A request
 * from the user first sets the running flag and an interim text, then calls on the application or
 * the manager; the answering slot clears the flag and replaces the text. The setters emit their
 * signal only when the value really changes. Both connections are kept as handles so that the
 * manager can be exchanged.
 */
#include "tarnAppCore/application/AboutMenuModel.h"

#include "tarnAppCore/application/TarnApplication.h"
#include "core/Version.h"
#include "core/log.h"
#include "tarnAppCore/settings/GeneralSettings.h"

namespace tarn::app {

namespace {

// The status number goes in brackets at the end: 3 gives "Please try again later. (3)".
QString retryText(int status)
{
    return QStringLiteral("Please try again later.") + QStringLiteral(" (%1)").arg(status);
}

} // namespace

AboutMenuModel::AboutMenuModel(TarnApplication& app, UpdateManager& updater)
    : QObject(&app), mApp(app), mUpdater(&updater)
{
    connectUpdater();
}

void AboutMenuModel::connectUpdater()
{
    mInfoConnection =
        connect(mUpdater, &UpdateManager::updateInfoAvailable, this, &AboutMenuModel::onUpdateInfoAvailable);
    mDownloadConnection =
        connect(mUpdater, &UpdateManager::updateDownloaded, this, &AboutMenuModel::onUpdateDownloaded);
}

// The old connections must be cut before connectUpdater overwrites their handles; otherwise the
// former manager would go on reporting to this model.
void AboutMenuModel::useUpdateManager(UpdateManager& updater)
{
    disconnect(mInfoConnection);
    disconnect(mDownloadConnection);
    mUpdater = &updater;
    connectUpdater();
}

// QObject's own destructor would cut the connections too, but only after the members of this class
// are gone. Here they end while the slots can still use them.
AboutMenuModel::~AboutMenuModel()
{
    disconnect(mInfoConnection);
    disconnect(mDownloadConnection);
}

QString AboutMenuModel::appVersion() const
{
    return QString::fromStdString(mApp.appVersion());
}

bool AboutMenuModel::autoUpdateEnabled() const
{
    return mApp.generalSettings().enableAutoUpdate();
}

void AboutMenuModel::downloadAndInstall()
{
    // Flag and text are set before the manager is asked: an answer that arrives during the call
    // would otherwise be overwritten and the flag would stay on.
    setIsUpdateCheckRunning(true);
    setAvailableVersion(QString::fromLatin1(DownloadingText));
    mUpdater->downloadLatestUpdate();
}

void AboutMenuModel::onClickedAbout()
{
    Q_EMIT showAboutPopup();
}

void AboutMenuModel::onClickedCheckForUpdates()
{
    // The member only remembers the last announced value, while the property reads the setting
    // itself. This call compares the two and signals a change made since.
    setAutoUpdateEnabled(autoUpdateEnabled());
    setIsUpdateCheckRunning(true);
    setAvailableVersion(QString::fromLatin1(CheckingText));
    mApp.checkForUpdatesOnRequest();
    Q_EMIT showUpdateAppPopup();
}

// The order of the cases matters: a running check that already knows a version falls through to
// the last branch and is treated like an available one. The branches for failures leave the
// up-to-date flag and the last version as they were.
void AboutMenuModel::onUpdateInfoAvailable(const QString& version, UpdateManager::VersionCheckStatus status)
{
    const int code = static_cast<int>(status);
    QString text;
    if (status == UpdateManager::CheckRunning && version.isEmpty()) {
        // A download or check of its own runs and no version is known yet.
        text = retryText(code);
    } else if (status == UpdateManager::QueryFailed && QString::fromStdString(mApp.updateServiceAddress()).trimmed().isEmpty()) {
        // Trying again would not help: this installation names no update service.
        text = QString::fromLatin1(NoServiceText);
        log::info("onUpdateInfoAvailable: no update service is set");
    } else if (status != UpdateManager::VersionAvailable && status != UpdateManager::CheckRunning) {
        text = retryText(code);
        log::info("onUpdateInfoAvailable: version check failed with status: {}", code);
    } else {
        Version available(version.toStdString());
        const Version own(mApp.appVersion());
        // With own version 2.1.0, an answer of 2.3.0 is shown as it is and clears the up-to-date
        // flag; an answer of 2.1.0 gives "Application is up-to-date (2.1.0)".
        if (available.isValid() && available > own) {
            text = version;
            setIsAppUpToDate(false);
        } else {
            text = QStringLiteral("Application is up-to-date (") + version + QLatin1Char(')');
            setIsAppUpToDate(true);
        }
        // Kept because the download report carries only a status, and its text has to name the
        // version.
        mLastVersion = version;
    }
    setIsUpdateCheckRunning(false);
    setAvailableVersion(text);
}

// The check and the download share one running flag, so this report ends it just as a version
// answer does. Statuses without a case of their own count as a failed download.
void AboutMenuModel::onUpdateDownloaded(UpdateManager::UpdaterDownloadStatus status)
{
    setIsUpdateCheckRunning(false);
    switch (status) {
    case UpdateManager::Downloaded:
        setAvailableVersion(
            QStringLiteral("%1 downloaded, it will be installed when you close the application").arg(mLastVersion));
        break;
    case UpdateManager::NoUpdateInfo:
        setAvailableVersion(QStringLiteral("No update is known yet. ") + retryText(status));
        break;
    default:
        setAvailableVersion(QStringLiteral("The download failed. ") + retryText(status));
        break;
    }
}

void AboutMenuModel::setAutoUpdateEnabled(bool enabled)
{
    if (enabled == mAutoUpdateEnabled)
        return;
    mAutoUpdateEnabled = enabled;
    Q_EMIT autoUpdateEnabledChanged(enabled);
}

void AboutMenuModel::setIsUpdateCheckRunning(bool running)
{
    if (running == mIsUpdateCheckRunning)
        return;
    mIsUpdateCheckRunning = running;
    Q_EMIT isUpdateCheckRunningChanged(running);
}

void AboutMenuModel::setAvailableVersion(const QString& version)
{
    if (version == mAvailableVersion)
        return;
    mAvailableVersion = version;
    Q_EMIT availableVersionChanged(version);
}

void AboutMenuModel::setIsAppUpToDate(bool upToDate)
{
    if (upToDate == mIsAppUpToDate)
        return;
    mIsAppUpToDate = upToDate;
    Q_EMIT isAppUpToDateChanged(upToDate);
}

void AboutMenuModel::setCopyright(const QString& copyright)
{
    if (copyright == mCopyright)
        return;
    mCopyright = copyright;
    Q_EMIT copyrightChanged(copyright);
}

} // namespace tarn::app
