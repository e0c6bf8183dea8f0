#include "tarnAppCore/update/UpdateHooks.h"

#include "core/Version.h"
#include "core/log.h"
#include "tarnAppCore/update/ServiceInput.h"

namespace tarn::app {

UpdateHooks::UpdateHooks(UpdateManager& updater, std::string programVersion, PreferencesSource preferences)
    : mUpdater(updater), mProgramVersion(std::move(programVersion)), mPreferences(std::move(preferences))
{
    mUpdater.setProgramVersion(QString::fromStdString(mProgramVersion));
    connect(&mUpdater, &UpdateManager::updateInfoAvailable, this, &UpdateHooks::onUpdateInfoAvailable,
            Qt::DirectConnection);
    connect(&mUpdater, &UpdateManager::updateDownloaded, this, &UpdateHooks::onUpdateDownloaded,
            Qt::DirectConnection);
}

void UpdateHooks::checkAutoUpdates()
{
    if (!mPreferences().autoUpdate) {
        log::info("Automatic update checks are off");
        return;
    }
    checkForUpdates();
}

void UpdateHooks::checkForUpdates()
{
    const UpdatePreferences preferences = mPreferences();
    if (!preferences.autoUpdate) {
        log::info("Automatic update checks are off");
        return;
    }
    mUpdater.setMachineId(preferences.statistics ? preferences.machineId : QString());
    const QString address = preferences.serviceAddress.trimmed();
    mUpdater.checkForUpdates(address.isEmpty() ? QString() : address + QLatin1String(ServicePath),
                             QLatin1String(Channel));
}

void UpdateHooks::checkForUpdatesOnRequest()
{
    const UpdatePreferences preferences = mPreferences();
    mUpdater.setMachineId(preferences.statistics ? preferences.machineId : QString());
    const QString address = preferences.serviceAddress.trimmed();
    mUpdater.checkForUpdates(address.isEmpty() ? QString() : address + QLatin1String(ServicePath),
                             QLatin1String(Channel));
}

void UpdateHooks::onUpdateInfoAvailable(const QString& latestVersion, UpdateManager::VersionCheckStatus status)
{
    log::info("Update Info Received: status={}", static_cast<int>(status));
    if (status != UpdateManager::VersionAvailable || !service::isStrictVersion(latestVersion))
        return;
    const UpdatePreferences preferences = mPreferences();
    if (!preferences.autoUpdate)
        return;
    if (Version(mProgramVersion) < Version(latestVersion.toStdString())) {
        // The consent may have changed since the check.
        mUpdater.setMachineId(preferences.statistics ? preferences.machineId : QString());
        mUpdater.setInstallerSizeLimit(preferences.installerSizeLimit);
        mUpdater.downloadLatestUpdate();
    }
}

void UpdateHooks::onUpdateDownloaded(UpdateManager::UpdaterDownloadStatus status)
{
    log::info("Update Downloaded: status={}", static_cast<int>(status));
    // A failed download promises nothing, unless an earlier installer is still waiting.
    if (mPreferences().autoUpdate)
        Q_EMIT willUpdateOnClose(mUpdater.isInstallerDownloaded());
}

void UpdateHooks::onEnableAutoUpdateChanged(bool value)
{
    Q_EMIT willUpdateOnClose(value && mUpdater.isInstallerDownloaded());
}

void UpdateHooks::installAnyUpdates()
{
    if (!mPreferences().autoUpdate || !mUpdater.isInstallerDownloaded())
        return;
    log::info("Installing update...");
    mUpdater.installUpdate();
}

} // namespace tarn::app
