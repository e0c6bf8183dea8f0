// The model export of the application: copies of the chosen meshes are joined on a task, turned
// back to the files' z-up axes and written beside the target, which the finished file replaces.

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QFileInfo>

#include "tarnAppCore/application/RecentFilesModel.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/StatusNote.h"
#include "core/log.h"
#include "render/scene/meshes/GraphMesh.h"
#include "slicer/gcode/SafeFileWrite.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/tasks/AsyncTask.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"

namespace tarn::app {

namespace {

constexpr std::chrono::milliseconds ExportStepPause{100};

// One object's share of an export: its mesh as it was when the export began and where it stood.
struct ExportPart {
    std::string name;
    std::shared_ptr<const MeshGraph<float>> graph;
    _3d::Transform<float> placement;
};

} // namespace

bool TarnApplication::exportModelAsync(const DynamicArray<ProjectObject*>& objects, const std::string& path, bool)
{
    const QString baseName = QFileInfo(QString::fromStdString(path)).completeBaseName();
    AsyncTask<void>* task = mTaskManager->createTask("Export model " + baseName.toStdString());
    if (task == nullptr)
        return false;
    task->setProgressWhole(1.0);
    // The worker reads shares of the graphs as they are now: the user may edit or delete the
    // objects meanwhile.
    std::vector<ExportPart> parts;
    for (const ProjectObject* object : objects) {
        const auto& mesh = object->mesh();
        if (mesh == nullptr || mesh->graph() == nullptr)
            continue;
        parts.push_back({object->name(), mesh->shareGraph(), object->absoluteTransform()});
    }
    AsyncTaskProgressBar& popup = mTaskManager->progressBar();
    popup.show(true, true, false, false, QStringLiteral("EXPORTING..."),
               QStringLiteral("Exporting model (") + baseName.toHtmlEscaped() + QLatin1Char(')'));
    popup.connectToTask(task);
    const std::string extension = QFileInfo(QString::fromStdString(path)).suffix().toLower().toStdString();
    task->start([this, parts = std::move(parts), path, extension](AsyncTask<void>& running) {
        _3d::GraphMesh<float> joined;
        for (const ExportPart& part : parts) {
            log::info("Joining mesh from object '{}'", part.name);
            joined.merge(*part.graph, part.placement);
        }
        running.onReportProgress(0.4);
        std::this_thread::sleep_for(ExportStepPause);
        joined.flipInverseZToY();
        running.onReportProgress(0.5);
        std::this_thread::sleep_for(ExportStepPause);
        std::ostringstream bytes(std::ios::binary);
        bool success = !extension.empty() && _3d::GraphMesh<float>::save(*joined.graph(), bytes, extension);
        // Written beside the target and renamed over it only when every byte reached the disk.
        std::string reason;
        success = success && slicer::writeFileReplacing(path, std::move(bytes).str(), reason);
        if (!reason.empty())
            log::error("{}", reason);
        running.onReportProgress(1.0);
        if (!success) {
            running.fail("Error exporting model.");
            log::error("Assertion failed [success && \"Exporting model failed.\"] : ");
            return;
        }
        Q_EMIT modelExported(QString::fromStdString(path));
        std::this_thread::sleep_for(ExportStepPause);
        running.finish();
    });
    return true;
}

void TarnApplication::onModelExported(const QString& path)
{
    mRecentFiles->addFilePath(path.toStdString());
    if (mQmlModels != nullptr)
        mQmlModels->statusNote().fileWritten(QStringLiteral("Model"), path);
}

} // namespace tarn::app
