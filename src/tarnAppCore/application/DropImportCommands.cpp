/*
 * Passes the drop handler's requests on to the application, its services and its file operations.
 * Lookups, model imports and blocking run within the call, while opening a project, G-code file or
 * settings pack is posted to the event loop through later(), so those calls return before anything
 * has been opened.
 */
#include "tarnAppCore/application/DropImportCommands.h"

#include <QMetaObject>
#include <QPointer>

#include "tarnAppCore/application/AppFileOperations.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/ProjectHandler.h"

namespace tarn::app {

namespace {

// Runs the command on the application's next event-loop turn, unless the application went.
template <typename F>
void later(TarnApplication& application, F command)
{
    QPointer<TarnApplication> guard(&application);
    // The queued type is needed because the default one would run the command at once when the
    // caller is already in the application's thread. As the context object, the application also
    // takes the pending call with it when it is destroyed.
    QMetaObject::invokeMethod(
        &application,
        [guard, command = std::move(command)]() {
            // The lambda is not mutable, so the command must be callable as const.
            if (guard)
                command(*guard);
        },
        Qt::QueuedConnection);
}

} // namespace

ProjectObject& DropImportCommands::dropRoot()
{
    return mApplication.services().projectHandler();
}

ProjectBase* DropImportCommands::dropActiveProject()
{
    return mApplication.services().project();
}

bool DropImportCommands::dropOnGCodePage()
{
    return mApplication.services().activeProjectType() == PageType::GCode;
}

_3d::GraphicsLayer* DropImportCommands::dropGraphicsLayer()
{
    // Null as long as the application has no view.
    return mApplication.view() != nullptr ? mApplication.view()->sceneLayer() : nullptr;
}

ProjectObject* DropImportCommands::startDroppedModelImport(const std::string& path, ProjectObject& parent)
{
    return mApplication.startModelImport(path, &parent, false);
}

void DropImportCommands::addDroppedModels(DynamicArray<ModelImportData>& imports, ProjectObject& parent)
{
    mApplication.onAllModelsImported(imports, &parent);
}

void DropImportCommands::setDropBlocked(bool blocked)
{
    mApplication.setAppBlocked(blocked);
}

void DropImportCommands::openDroppedProject(const std::string& path)
{
    // As the Open command: the user is asked first when the open project has unsaved changes.
    later(mApplication, [path](TarnApplication& application) {
        application.fileOperations().openFiles({QString::fromStdString(path)}, true);
    });
}

void DropImportCommands::openDroppedGCode(const std::string& path)
{
    // The path is captured by value, since the caller's string may be gone by the time the command
    // runs.
    later(mApplication, [path](TarnApplication& application) {
        application.fileOperations().openFiles({QString::fromStdString(path)}, false);
    });
}

void DropImportCommands::importDroppedSettingsPack(const std::string& path)
{
    // As a pack named on the command line: the same import, confirmation and result message.
    later(mApplication, [path](TarnApplication& application) {
        application.importSettingFiles(DynamicArray<std::string>{path});
    });
}

} // namespace tarn::app
