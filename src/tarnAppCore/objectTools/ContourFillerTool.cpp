/*
 * Closing contours takes three stages. Apply gathers the chosen contours by owning object and
 * shares each owner's graph, a worker closes the loops on copies, and a queued call swaps the
 * results into the live meshes. The stages meet in one Work record, whose entries match the owner
 * list by index. The filling flag spans all three, going up once a task exists and down when the
 * results are installed, so a second Apply in between does nothing.
 */
#include "tarnAppCore/objectTools/ContourFillerTool.h"

#include <algorithm>
#include <unordered_set>

#include <QCoreApplication>

#include "tarnAppCore/application/TarnApplication.h"
#include "core/log.h"
#include "mesh/IterativeFiller.h"
#include "mesh/MeshEdgePaths.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ContourMesh.h"
#include "tarnAppCore/project/ContourObject.h"
#include "tarnAppCore/project/MeshChangedUndoOperation.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/project/UndoOperation.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"
#include "tarnAppCore/tasks/AsyncTask.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"

namespace tarn::app {

// What a fill task works on: per object the graph as it was and the loops to close, and what the
// worker made of them. Written by the worker before it reports, read on the GUI thread after.
struct ContourFillerTool::Work {
    // The three vectors run in parallel, and entry i also belongs to mOwners[i]. Whoever skips an
    // owner must skip it in all of them.
    std::vector<std::shared_ptr<const Graph>> before;
    std::vector<std::vector<Loop>> loops;
    std::vector<std::unique_ptr<Graph>> filled;
};

namespace {

const QString FillApplyName = QStringLiteral("Apply");

// Gives null both for a null object and for a mesh of another type, so callers have a single test
// for "cannot be filled".
_3d::GraphMesh<float>* fillableMesh(ProjectObject* object)
{
    return object != nullptr ? dynamic_cast<_3d::GraphMesh<float>*>(object->mesh().get()) : nullptr;
}

} // namespace

ContourFillerTool::ContourFillerTool(TarnApplication& application, ProjectHandler& projectHandler,
                                     const std::string& id, QObject* parent)
    : ContourManipulatorTool(application, projectHandler, id, parent), mSelf(std::make_shared<ContourFillerTool*>(this))
{
    addProperty(new VerticalSpacerPropertyItem(nullptr, false, 24));
    auto* apply = new ActionPropertyItem(nullptr);
    apply->setCategory(QString());
    apply->setName(FillApplyName);
    apply->setViewName(QStringLiteral("Close selected contours"));
    addProperty(apply);
    connect(apply, this, &ContourFillerTool::onApply);
}

ContourFillerTool::~ContourFillerTool() = default;

void ContourFillerTool::onActivated()
{
    mActive = true;
    ContourManipulatorTool::onActivated();
}

void ContourFillerTool::onDeactivated(ToolApplyMode mode)
{
    // The base class deactivates first, while mActive is still true.
    ContourManipulatorTool::onDeactivated(mode);
    mActive = false;
}

void ContourFillerTool::updateApply()
{
    if (PropertyItem* apply = propertyItem(FillApplyName))
        apply->setEnabled(!mContourObjects.empty() && !mFilling);
}

void ContourFillerTool::contourObjectAdded(ContourObject*)
{
    updateApply();
}

void ContourFillerTool::contourObjectRemoved(ContourObject*)
{
    updateApply();
}

// The loops hold half-edges of the source graph and are used on the copy unchanged, which relies
// on the copy keeping the same numbering. The source is only read, so it can serve as the undo
// state later.
std::unique_ptr<ContourFillerTool::Graph> ContourFillerTool::fillCopy(const Graph& graph, const std::vector<Loop>& loops)
{
    auto filled = std::make_unique<Graph>(graph);
    MeshEdgePaths<float> paths(filled.get());
    for (const Loop& loop : loops)
        paths.container().emplace_back(filled.get()).container() = loop;
    IterativeFiller<float>::earClipFill(paths);
    // Normals are recomputed only where the graph carries them, since the new triangles need
    // values too.
    if (filled->has_face_normals() || filled->has_vertex_normals())
        filled->update_normals();
    return filled;
}

void ContourFillerTool::refuse(const QString& reason)
{
    log::info("ContourFillerTool: {}", reason.toStdString());
    mApplication.showGeneralMessagePopup(QStringLiteral("CLOSE CONTOURS"), reason, {QStringLiteral("OK")});
}

void ContourFillerTool::onApply(const QVariant&)
{
    if (mFilling)
        return;
    ProjectBase* project = mProjectHandler->activeProject();
    // A set, because several selected objects can designate the same contour.
    std::unordered_set<ContourObject*> contours;
    if (project != nullptr)
        for (ProjectObject* object : project->selection(AllKinds))
            for (ContourObject* contour : designatedContours(*object))
                contours.insert(contour);
    // The owners in the order their contours come, each once.
    std::vector<ProjectObject*> owners;
    // Walking the flattened project gives the owners a repeatable order, which the unordered set
    // cannot.
    for (ProjectObject* object : project != nullptr ? project->flatten() : std::vector<ProjectObject*>{}) {
        auto* contour = dynamic_cast<ContourObject*>(object);
        if (contour == nullptr || contours.count(contour) == 0)
            continue;
        ProjectObject* owner = contour->firstParentOfType(ProjectObjectType::Object);
        if (owner != nullptr && fillableMesh(owner) != nullptr
            && std::find(owners.begin(), owners.end(), owner) == owners.end())
            owners.push_back(owner);
    }
    auto work = std::make_shared<Work>();
    mOwners.clear();
    for (ProjectObject* owner : owners) {
        std::vector<Loop> loops;
        // The contours anywhere below the owner: under the "Open Contours" container as well.
        owner->for_each([&](ProjectObject* object) {
            auto* contour = dynamic_cast<ContourObject*>(object);
            // The nearest Object parent must be this owner: a contour of an object nested below it
            // holds half-edges of a different graph and would index the wrong mesh here.
            if (contour != nullptr && contours.count(contour) != 0
                && contour->firstParentOfType(ProjectObjectType::Object) == owner)
                loops.push_back(contour->contourMesh()->contourEdges().container());
        });
        if (loops.empty())
            continue;
        // Holding this share keeps the graph's address from being reused, so install can detect a
        // replaced mesh by comparing pointers.
        work->before.push_back(fillableMesh(owner)->shareGraph());
        work->loops.push_back(std::move(loops));
        mOwners.emplace_back(owner);
    }
    if (work->before.empty()) {
        if (PropertyItem* apply = propertyItem(FillApplyName))
            apply->setEnabled(false);
        refuse(QStringLiteral("No open contour is selected: there is nothing to fill."));
        if (mActive)
            ContourFillerTool::onActivated();
        return;
    }
    AsyncTaskManager& tasks = mApplication.asyncTaskManager();
    AsyncTask<void>* task = tasks.createTask(TaskName);
    if (task == nullptr) {
        refuse(QStringLiteral("The contours are being filled already."));
        return;
    }
    // Set only after the last early return, so that a refused Apply does not leave the button
    // locked.
    mFilling = true;
    updateApply();
    // Progress counts objects: with three owners the whole is 3 and the worker reports 1, 2 and 3.
    task->setProgressWhole(double(work->before.size()));
    // Sized before the start, so the worker only assigns to existing slots.
    work->filled.resize(work->before.size());
    AsyncTaskProgressBar& popup = tasks.progressBar();
    popup.show(true, false, false, false, QStringLiteral("FILLING..."), QStringLiteral("Closing open contours"));
    popup.connectToTask(task);
    const std::weak_ptr<ContourFillerTool*> self = mSelf;
    task->start([work, self](AsyncTask<void>& running) {
        for (std::size_t i = 0; i < work->before.size(); ++i) {
            work->filled[i] = fillCopy(*work->before[i], work->loops[i]);
            running.onReportProgress(double(i + 1));
        }
        // Put in place on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [work, self] {
                if (const std::shared_ptr<ContourFillerTool*> tool = self.lock())
                    (*tool)->install(work);
            },
            Qt::QueuedConnection);
        running.finish();
    });
}

void ContourFillerTool::install(const std::shared_ptr<Work>& work)
{
    mFilling = false;
    UndoEngine& undo = mApplication.services().undoEngine();
    std::size_t changed = 0;
    for (std::size_t i = 0; i < work->before.size() && i < mOwners.size(); ++i) {
        ProjectObject* owner = mOwners[i].get();
        _3d::GraphMesh<float>* mesh = fillableMesh(owner);
        const std::unique_ptr<Graph>& filled = work->filled[i];
        // Checked per object, so one that was deleted or edited during the fill is skipped while
        // the others still get their result.
        if (mesh == nullptr || filled == nullptr || mesh->graph() != work->before[i].get()) {
            log::error("The contours of '{}' were not filled: the object or its mesh changed meanwhile.",
                       mOwners[i].name());
            continue;
        }
        // An equal face count means nothing was closed. Ear clipping a hole of 5 edges adds 3
        // triangles, so a mesh of 100 faces would come back with 103.
        if (filled->n_faces() == work->before[i]->n_faces())
            continue;
        const QString name = QString::fromLatin1(UndoName);
        // Requested only once a real change is certain, so a run without one opens no group. Later
        // objects ask under the same name and join the same step.
        UndoOperationGroup* group = undo.pendingOperationGroup(name, name);
        Graph& live = *mesh->writableGraph();
        live.clear();
        // The move empties the worker's result, so the face count comparison has to come before
        // it.
        live = std::move(*work->filled[i]);
        // Contours and bounds are brought up to date before the change is announced, so listeners
        // do not meet values from the old graph.
        owner->detectContours();
        mesh->invalidateBounds();
        mesh->changed(mesh);
        group->push_back(new MeshChangedUndoOperation(owner, work->before[i], mesh->shareGraph()));
        ++changed;
    }
    mOwners.clear();
    if (PropertyItem* apply = propertyItem(FillApplyName))
        apply->setEnabled(false);
    if (changed == 0)
        refuse(QStringLiteral("The selected contours could not be closed: no triangle was added."));
    // Activating again refreshes the tool for the contours that are left. It is skipped for an
    // inactive tool, because onActivated would set mActive and switch on a tool the user has left.
    if (mActive)
        ContourFillerTool::onActivated();
}

} // namespace tarn::app
