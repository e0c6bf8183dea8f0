// The copy of the settings archive that an older program version wrote, kept before the first
// write of the running version.

#include "tarnAppCore/settings/SettingsLoader.h"

#include <QDir>
#include <QFileInfo>

#include <fmt/format.h>

#include "core/Version.h"
#include "core/log.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/settings/SettingsLoaderSupport.h"

namespace tarn::app {

namespace {

// Written beside and renamed into place, then read back.
bool writeCopy(const std::string& path, const std::string& bytes)
{
    if (!AppFileUtils::createFilePath(path) || !loader::writeFileAtomically(path, bytes))
        return false;
    std::string back;
    return loader::readWholeFile(path, back) && back == bytes;
}

std::string canonical(const std::string& path)
{
    return QDir::cleanPath(QFileInfo(QString::fromStdString(path)).absoluteFilePath()).toStdString();
}

} // namespace

void SettingsLoader::keepPreUpgradeCopy(const std::string& settingsFolder, const Version& stored)
{
    // Named by the version's numbers: the stored text comes from the file.
    const std::string target =
        fmt::format("{}pre-upgrade/mlpro-{}.{}.{}.{}.{}", settingsFolder, stored.getMajor(), stored.getMinor(),
                    stored.getPatch(), stored.getBuild(), AppFileUtils::SettingsFileFormat);
    const QFileInfo existing(QString::fromStdString(target));
    if (existing.isFile()) {
        log::info("The settings archive of version {} was copied before: {}", stored.toString(), target);
        return;
    }
    PendingUpgradeCopy copy{mArchivePath, target, {}};
    if (!loader::readWholeFile(mArchivePath, copy.bytes)) {
        log::error("Cannot read the settings archive to keep its copy of version {}: {}", stored.toString(),
                   mArchivePath);
        mPendingUpgradeCopy = std::move(copy);
        return;
    }
    if (existing.exists() || !writeCopy(target, copy.bytes)) {
        log::error("Cannot keep the copy of the settings archive of version {} at {}; the settings are not saved "
                   "until it is written",
                   stored.toString(), target);
        mPendingUpgradeCopy = std::move(copy);
        return;
    }
    log::info("The settings archive of version {} was copied to {} before its upgrade", stored.toString(), target);
}

bool SettingsLoader::writePendingUpgradeCopy(const std::string& path)
{
    if (!mPendingUpgradeCopy || canonical(path) != canonical(mPendingUpgradeCopy->archive))
        return true;
    PendingUpgradeCopy& copy = *mPendingUpgradeCopy;
    const QFileInfo existing(QString::fromStdString(copy.target));
    // A copy of that version made meanwhile is kept as it is.
    if (existing.isFile()) {
        mPendingUpgradeCopy.reset();
        return true;
    }
    // The archive could not be read at the start: what is on disk now is the best copy left.
    if (copy.bytes.empty() && !loader::readWholeFile(copy.archive, copy.bytes))
        copy.bytes.clear();
    if (copy.bytes.empty() || existing.exists() || !writeCopy(copy.target, copy.bytes)) {
        log::error("The settings archive is not written: its copy of the older version could not be written to {}",
                   copy.target);
        return false;
    }
    log::info("The settings archive of the older version was copied to {} before its upgrade", copy.target);
    mPendingUpgradeCopy.reset();
    return true;
}

} // namespace tarn::app
