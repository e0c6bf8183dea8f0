#include "tarnAppCore/printerInterfaces/GCodeTemporaryFolder.h"

#include <memory>
#include <mutex>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/log.h"
#include "tarnAppCore/printerInterfaces/ShellCommand.h"

namespace tarn::app {

namespace {

struct TemporaryFolderSlot {
    std::mutex mutex;
    // Removed with its content when the program ends (static destruction).
    std::unique_ptr<QTemporaryDir> folder;
};

TemporaryFolderSlot& temporaryFolderSlot()
{
    static TemporaryFolderSlot slot;
    return slot;
}

} // namespace

std::string gcodeTemporaryFolder()
{
    TemporaryFolderSlot& slot = temporaryFolderSlot();
    std::lock_guard lock(slot.mutex);
    if (slot.folder && slot.folder->isValid() && QFileInfo(slot.folder->path()).isDir())
        return slot.folder->path().toStdString();
    // The folder's path goes into commands as it is: a system temporary folder whose path the shell
    // could read differently (a blank, a quote, '$') is passed over for /tmp.
    QString base = QDir::tempPath();
    if (!needsNoShellQuoting(base.toStdString())) {
        log::info("The temporary folder {} is not used for exported G-code: its path needs quoting", base.toStdString());
        base = QStringLiteral("/tmp");
    }
    // QTemporaryDir makes the folder with mkdtemp: a new random name of letters and digits,
    // owner-only access.
    auto made = std::make_unique<QTemporaryDir>(base + QStringLiteral("/MarlowPro-gcode-XXXXXX"));
    if (!made->isValid()) {
        log::error("The temporary folder of exported G-code could not be made: {}", made->errorString().toStdString());
        return {};
    }
    if (!needsNoShellQuoting(made->path().toStdString())) {
        log::error("The temporary folder of exported G-code has a path that needs quoting: {}",
                   made->path().toStdString());
        return {};
    }
    slot.folder = std::move(made);
    return slot.folder->path().toStdString();
}

} // namespace tarn::app
