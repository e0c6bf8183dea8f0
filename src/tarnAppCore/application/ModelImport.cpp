// The model import of the application: one task per file reads the triangles on a worker, the
// records come back to the GUI thread and, once every file of the batch has answered, the batch is
// repaired, checked for its units, placed and added to the project as one undo step.

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <QFileInfo>
#include <QPointer>

#include "tarnAppCore/application/AppFileOperations.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/FirstModelFrame.h"
#include "tarnAppCore/application/FirstViewFraming.h"
#include "tarnAppCore/application/RecentFilesModel.h"
#include "tarnAppCore/handlers/DropHandler.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "core/log.h"
#include "mesh/io/MeshGraphAhead.h"
#include "mesh/io/ModelFileImport.h"
#include "mesh/io/TopologyRepair.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/ecs/ResourceSystem.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/tasks/AsyncTask.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"

namespace tarn::app {

namespace {


// What the general settings say of the repair of non-manifold vertices when the import starts.
struct ImportRepairRule {
    // The user is asked when a model of the batch has such vertices.
    bool ask = true;
    // The answer when nobody is asked.
    bool split = false;
};

// The worker of one model import. Whatever happens, exactly one record leaves it, so that the
// batch it belongs to completes: a loaded one, or one marked not loaded that frees its object.
// When the repair needs no question (no non-manifold vertex, or the settings answer it) the
// worker repairs the triangles and makes the mesh itself; otherwise the triangles go to the GUI
// thread, which asks first.
class ModelImportRun {
public:
    ModelImportRun(TarnApplication& application, ModelImportData record, AsyncTaskProgressBar& popup,
                   QString baseMessage, bool showProgress, ImportRepairRule rule)
        : mApplication(application), mRecord(std::move(record)), mPopup(popup), mBaseMessage(std::move(baseMessage)),
          mShowProgress(showProgress), mRule(rule)
    {
    }

    void operator()(AsyncTask<void>& task)
    {
        bool handedOver = false;
        try {
            run(task, handedOver);
        } catch (...) {
            if (!handedOver)
                handOver(false);
            throw;
        }
    }

private:
    void run(AsyncTask<void>& task, bool& handedOver)
    {
        mPopup.setMessage(mBaseMessage + QStringLiteral("<br>Loading.."));
        auto soup = std::make_shared<TopologyRepair>();
        // The mesh's graph is built on a second thread while the soup's tables are made and its
        // repair is decided; it is kept when the repair changes nothing, as for most files.
        auto mesh = std::make_shared<_3d::GraphMesh<float>>();
        MeshGraph<float>& graph = *mesh->writableGraph();
        MeshGraphAhead ahead(graph);
        if (!ModelFileImport::read(*soup, mRecord.filePath, &ahead)) {
            handedOver = true;
            handOver(false);
            task.fail("Import model failed");
            return;
        }
        task.onReportProgress(1.0, "Graph Load");
        const auto going = [&task] { return !task.isCancelled() && !task.isStopped(); };
        if (going() && mShowProgress)
            mPopup.setMessage(mBaseMessage + QStringLiteral("<br>Transforming.."));
        if (!going()) {
            // Cancelled after the load: the record goes back unloaded so that its object is
            // freed and its batch completes.
            ahead.cancel();
            handedOver = true;
            handOver(false);
            task.finish();
            return;
        }
        const TopologyRepair::BoundingBox& box = soup->boundingBox();
        mRecord.sourceMin = box.min;
        mRecord.sourceMax = box.max;
        if (!mRule.ask || !ModelFileImport::hasNonManifoldVertex(*soup)) {
            ModelFileImport::repair(*soup, mRule.split, &ahead);
            ModelFileImport::convert(*soup, graph, &ahead);
            mRecord.mesh = std::move(mesh);
        } else {
            // The GUI thread asks first and may change the soup: the graph is made there. The
            // tables a repair reads are filled here.
            ahead.cancel();
            soup->ensureIncidenceTables();
            mRecord.repair = std::move(soup);
        }
        if (mShowProgress)
            mPopup.setMessage(mBaseMessage + QStringLiteral("<br>Detecting contours.."));
        task.onReportProgress(2.0, "Contour Detection");
        handedOver = true;
        handOver(true);
        // The soup's tables are freed once the mesh is on its way (the GUI thread places it
        // meanwhile); a soup handed over is the GUI thread's alone.
        soup.reset();
        if (mShowProgress)
            mPopup.setMessage(mBaseMessage + QStringLiteral("<br>Done."));
        task.finish();
    }

    void handOver(bool loaded)
    {
        mRecord.loaded = loaded;
        if (!loaded) {
            mRecord.repair.reset();
            mRecord.mesh.reset();
        }
        mRecord.scale = 1.0f;
        Q_EMIT mApplication.modelImported(mRecord);
        // The GUI thread's copy is the only one left: the mesh never ends on this thread.
        mRecord.repair.reset();
        mRecord.mesh.reset();
    }

    TarnApplication& mApplication;
    ModelImportData mRecord;
    AsyncTaskProgressBar& mPopup;
    QString mBaseMessage;
    bool mShowProgress;
    ImportRepairRule mRule;
};

// Whether the view shows the imported meshes (the design object itself or a reference on the
// prepare page draws each). Asked while the window synchronises, when the GUI thread waits; a
// window synchronises without the view when only other items changed, and the view's recorded
// changes then wait for a synchronisation of the view itself.
std::function<bool()> importedModelsShown(QQuickItem* viewLayer, const DynamicArray<ModelImportData*>& imported)
{
    QPointer<_3d::GraphicsLayer> layer = qobject_cast<_3d::GraphicsLayer*>(viewLayer);
    if (layer.isNull())
        return {};
    std::vector<std::weak_ptr<_3d::Mesh<float>>> meshes;
    for (const ModelImportData* entry : imported)
        if (entry->object != nullptr && entry->object->mesh())
            meshes.push_back(entry->object->mesh());
    return [layer, meshes = std::move(meshes)] { return !layer.isNull() && layer->drawsAsTheyAre(meshes); };
}

bool finiteBox(const glm::vec3& min, const glm::vec3& max)
{
    for (int axis = 0; axis < 3; ++axis)
        if (!std::isfinite(min[axis]) || !std::isfinite(max[axis]))
            return false;
    return true;
}

} // namespace

std::string TarnApplication::uniqueTaskName(const std::string& name) const
{
    if (mTaskManager->findTask(name) == nullptr)
        return name;
    for (int number = 2;; ++number) {
        std::string numbered = name + " (" + std::to_string(number) + ")";
        if (mTaskManager->findTask(numbered) == nullptr)
            return numbered;
    }
}

bool TarnApplication::importModelAsync(const std::string& path, ProjectObject* parent, bool showProgress)
{
    startModelImport(path, parent, showProgress);
    return true;
}

ProjectObject* TarnApplication::startModelImport(const std::string& path, ProjectObject* parent, bool showProgress)
{
    if (parent == nullptr) {
        parent = mServices->project();
        if (mServices->activeProjectType() == PageType::GCode)
            parent = &mServices->prepareProject();
    }
    const QString baseName = QFileInfo(QString::fromStdString(path)).completeBaseName();
    auto* object = new ProjectObject();
    object->setName(baseName.toStdString());
    object->setColors(mSettings->generalSettings.defaultProjectObjectColors());

    // Task names are unique: a second file of the same base name gets a numbered task, so that
    // every file of a batch answers.
    AsyncTask<void>* task = mTaskManager->createTask(uniqueTaskName("Import model " + baseName.toStdString()));
    ModelImportData record;
    record.filePath = path;
    record.object = object;
    record.parent = parent;
    record.showProgress = showProgress;
    if (task == nullptr) {
        // Cannot happen with a unique name; the batch must still complete.
        log::error("No task for the model import of {}", path);
        // On the next turn, as a worker's record would come: the caller knows the object by then.
        QMetaObject::invokeMethod(
            this, [this, record] { Q_EMIT modelImported(record); }, Qt::QueuedConnection);
        return object;
    }
    task->setProgressWhole(3.0);
    const QString baseMessage = QStringLiteral("Importing model (") + baseName.toHtmlEscaped() + QLatin1Char(')');
    AsyncTaskProgressBar& popup = mTaskManager->progressBar();
    if (showProgress) {
        popup.show(true, true, false, false, QStringLiteral("IMPORTING..."), baseMessage + QStringLiteral("<br>"));
        popup.connectToTask(task);
    }
    const GeneralSettings& general = mSettings->generalSettings;
    const ImportRepairRule rule{general.askModelImportRepairNonManifoldSurfaces(),
                                general.enableAutoRepairNonManifoldSurfaces()};
    task->start(ModelImportRun(*this, std::move(record), popup, baseMessage, showProgress, rule));
    return object;
}

void TarnApplication::onModelImported(const ModelImportData& record)
{
    Q_EMIT treeViewRequestPause(true, true);
    if (record.object != nullptr)
        record.object->setRole("Contour");
    // Dropped files (the phantom as parent) belong to the drop handler, every other record to a
    // batch of the file commands.
    if (mDropHandler != nullptr && record.parent != nullptr && record.parent == mDropHandler->phantom())
        mDropHandler->onModelImported(record);
    else
        mFileOperations->onModelImported(record);
    if (mBlocked)
        setAppBlocked(false);
    Q_EMIT treeViewRequestPause(false, true);
}

void TarnApplication::onAllModelsImported(DynamicArray<ModelImportData>& batch, ProjectObject* parent)
{
    repairImportedModels(batch);
    DynamicArray<ModelImportData*> imported;
    for (ModelImportData& entry : batch) {
        if (entry.loaded && entry.object != nullptr) {
            imported.push_back(&entry);
            mRecentFiles->addFilePath(entry.filePath);
        } else {
            delete entry.object;
            entry.object = nullptr;
        }
    }
    if (imported.empty())
        return;
    checkImportedModelsScale(imported);

    // Common placement: the union of the boxes (in millimetres) is centred on X and Z and stands
    // on Y = 0; the models keep their places relative to each other. Dropped models are centred on
    // the one that keeps its place (the first) instead, so that it lies at the drop point; placing
    // them moves the others beside it where they would lie on it.
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(-std::numeric_limits<float>::max());
    glm::vec3 keptLow(std::numeric_limits<float>::max());
    glm::vec3 keptHigh(-std::numeric_limits<float>::max());
    for (const ModelImportData* entry : imported) {
        const glm::vec3 a = entry->sourceMin * entry->scale;
        const glm::vec3 b = entry->sourceMax * entry->scale;
        const glm::vec3 min = glm::min(a, b);
        const glm::vec3 max = glm::max(a, b);
        if (!finiteBox(min, max))
            continue;
        low = glm::min(low, min);
        high = glm::max(high, max);
        if (entry->keepsPlace) {
            keptLow = glm::min(keptLow, min);
            keptHigh = glm::max(keptHigh, max);
        }
    }
    const bool valid = high.x >= low.x && high.y >= low.y && high.z >= low.z && finiteBox(low, high);
    if (valid) {
        const bool kept = keptHigh.x >= keptLow.x && keptHigh.z >= keptLow.z;
        const glm::vec3 centre = (kept ? keptLow + keptHigh : low + high) / 2.0f;
        const glm::vec3 translation(-centre.x, -low.y, -centre.z);
        for (ModelImportData* entry : imported)
            if (entry->object->transform().translation() != translation)
                entry->object->transform().setTranslation(translation);
    }

    if (parent == nullptr)
        parent = mServices->project();
    if (parent != nullptr)
        mServices->projectOperations().addImportedObjects(imported, *parent);
    // Objects that found no place were freed by the operation; forget them here.
    ProjectBase* active = mServices->project();
    if (active == nullptr)
        return;
    active->deselectAll();
    if (mServices->activeProjectType() == PageType::Design) {
        for (ModelImportData* entry : imported)
            if (entry->object != nullptr && entry->object->parent() != nullptr)
                entry->object->setSelected(true);
    } else {
        PrepareProject& prepare = mServices->prepareProject();
        for (ModelImportData* entry : imported) {
            if (entry->object == nullptr || entry->object->parent() == nullptr)
                continue;
            for (ProjectObjectReference* reference : ManuHelper::findAllReferencesTo(prepare, *entry->object))
                reference->setSelected(true);
        }
        if (mServices->activeProjectType() == PageType::GCode)
            setActivePage(PageType::Prepare);
    }
    if (imported.empty())
        return;
    // The new objects are selected; they are placed with the page's transformation tool.
    const int page = mServices->activeProjectType();
    if (mQmlModels != nullptr && (page == PageType::Design || page == PageType::Prepare))
        if (RibbonModel* ribbon = mQmlModels->pageNavModel().ribbon(PageType::Type(page)))
            ribbon->setToolItemActive(QStringLiteral("Transformation"), true);
    mFirstModelFrame->arm(mView, importedModelsShown(mView != nullptr ? mView->graphicsLayer() : nullptr, imported));
    // The design page's first view after the import shows what it brought, framed as "Fit
    // selection" frames it, beside the panels (the tool panel among them).
    DynamicArray<ProjectObject*> brought;
    for (ModelImportData* entry : imported)
        if (entry->object != nullptr && entry->object->parent() != nullptr)
            brought.push_back(entry->object);
    if (!brought.empty())
        mFirstViews->frameFirstView(PageType::Design, PageType::Type(page),
                                    [this, brought] { frameFirstDesignView(brought); });
}

} // namespace tarn::app
