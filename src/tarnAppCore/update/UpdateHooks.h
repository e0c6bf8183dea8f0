#pragma once

#include <functional>
#include <string>

#include <QObject>
#include <QString>

#include "tarnAppCore/update/UpdateManager.h"

namespace tarn::app {

// What the user allowed and configured for update checks, read afresh at every step.
struct UpdatePreferences {
    // Automatic updates are on and the user answered the consent question.
    bool autoUpdate = false;
    // The user allowed usage statistics: only then does the machine id reach the service.
    bool statistics = false;
    // The update service's base address ("https://host[:port]"); empty: not configured.
    QString serviceAddress;
    QString machineId;
    // The largest installer downloaded.
    qint64 installerSizeLimit = UpdateManager::DefaultInstallerSizeLimit;
};

// The application's side of the update check: asks the update manager for the current version when
// the user allowed it, downloads a newer one, and installs it after the event loop has ended.
class UpdateHooks : public QObject {
    Q_OBJECT
public:
    // The release channel this program follows and the service path below the base address.
    static constexpr const char* Channel = "linux_channel";
    static constexpr const char* ServicePath = "/marlow-pro-remote-update";

    using PreferencesSource = std::function<UpdatePreferences()>;

    // Connects to the manager's signals; neither is owned.
    UpdateHooks(UpdateManager& updater, std::string programVersion, PreferencesSource preferences);

    // Checks when automatic updates are allowed.
    void checkAutoUpdates();
    // Asks the service, only when automatic updates are allowed; without a configured address the
    // manager reports the query as failed without sending anything.
    void checkForUpdates();
    // Asks the service because the user asked, also while automatic updates are off.
    void checkForUpdatesOnRequest();
    void onUpdateInfoAvailable(const QString& latestVersion, UpdateManager::VersionCheckStatus status);
    void onUpdateDownloaded(UpdateManager::UpdaterDownloadStatus status);
    // The automatic-update switch of the general settings changed.
    void onEnableAutoUpdateChanged(bool value);
    // After the event loop: starts the downloaded installer when automatic updates are still on.
    void installAnyUpdates();

Q_SIGNALS:
    void willUpdateOnClose(bool willUpdate);

private:
    UpdateManager& mUpdater;
    std::string mProgramVersion;
    PreferencesSource mPreferences;
};

} // namespace tarn::app
