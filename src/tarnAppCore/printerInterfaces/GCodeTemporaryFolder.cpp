#include "tarnAppCore/printerInterfaces/GCodeTemporaryFolder.h"

#include <memory>
#include <mutex>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/log.h"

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
    // QTemporaryDir makes the folder with mkdtemp: a new random name, owner-only access.
    auto made = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/MarlowPro-gcode-XXXXXX"));
    if (!made->isValid()) {
        log::error("The temporary folder of exported G-code could not be made: {}", made->errorString().toStdString());
        return {};
    }
    slot.folder = std::move(made);
    return slot.folder->path().toStdString();
}

} // namespace tarn::app
