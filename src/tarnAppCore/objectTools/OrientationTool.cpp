/*
 * Turns objects so that they stand well on the bed, either by a calculated search or by a click on
 * the face that is to lie down. For the search, onCalculate collects the objects on the GUI
 * thread, copies their meshes and starts a task that measures each candidate direction;
 * applyResults, back on the GUI thread, checks that an object is unchanged, picks the lowest
 * weight and turns it. For the click, the pick handler's signals are connected while the tool is
 * active. Both ways build their turn with rotationBetween and enter it in the undo history through
 * recordChange.
 */
#include "tarnAppCore/objectTools/OrientationTool.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QCoreApplication>
#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "tarnAppCore/application/TarnApplication.h"
#include "core/Any.h"
#include "core/log.h"
#include "render/scene/AssetManager.h"
#include "render/scene/PickHandler.h"
#include "render/scene/PickResult.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/RenderTechnique.h"
#include "render/view/GraphicsLayer.h"
#include "slicer/parameters/SlicerParameterType.h"
#include "slicer/parameters/SlicerParameterUnit.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/handlers/SelectionHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/TransformUndoOperation.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"
#include "tarnAppCore/qmlModels/MarkupText.h"
#include "tarnAppCore/tasks/AsyncTask.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

// What a run's task works on: per object the copies of its meshes, and what the worker made of
// them. Written by the worker before it posts the results, read on the GUI thread after.
struct OrientationTool::Work {
    // Parallel to mPending and to `results`: index o means the same object in all three.
    std::vector<OrientationScoring> scorings;
    // A copy of the tool's candidates, so that the worker does not reach into the tool.
    std::vector<glm::vec3> directions;
    float angle = 0.0f;
    std::vector<DynamicArray<ResultData>> results;
    // Every candidate of every object was measured; false when the task was cancelled or failed.
    bool complete = false;
    // Text of the exception that ended the worker. applyResults looks at it before `complete`,
    // because a failed run is incomplete as well and would otherwise pass for a cancelled one.
    std::string error;
};

namespace {

constexpr double HalfPi = 1.5707963267948966;
// The kinds that can be turned as a whole, as a bit mask over the type flags.
constexpr std::uint64_t PlacedKinds = std::uint64_t(ProjectObjectType::Reference) | std::uint64_t(ProjectObjectType::Group)
                                      | std::uint64_t(ProjectObjectType::Object);
const char* const Dashes = "---------------------------------------";
const char* const RunningRefusal = "The orientation is being calculated already: wait until it has ended.";

bool placedKind(const ProjectObject* object)
{
    return object != nullptr && (std::uint64_t(object->objectType()) & ~PlacedKinds) == 0;
}

// Compares exactly, without a tolerance: the smallest edit of a transform counts as a change, for
// unchangedSince as well as for recordChange.
bool sameNumbers(const _3d::Transform<float>& a, const _3d::Transform<float>& b)
{
    return a.rotationAndScale() == b.rotationAndScale() && a.translation() == b.translation();
}

// Null when the object has no mesh or one of another mesh class; graphOf passes this on, and
// forEachMeasuredMesh then skips the model.
const _3d::GraphMesh<float>* graphMeshOf(const ProjectObject& object)
{
    return dynamic_cast<const _3d::GraphMesh<float>*>(object.mesh().get());
}

const MeshGraph<float>* graphOf(const ProjectObject& object)
{
    const auto* mesh = graphMeshOf(object);
    return mesh != nullptr ? mesh->graph() : nullptr;
}

// The models an object is measured by: its descendants, each after its own, then itself; those
// that are objects (or references to one) with a mesh graph.
template <typename F>
void forEachMeasuredMesh(ProjectObject* object, F&& f)
{
    object->for_self_and_each([&](ProjectObject* model) {
        if (!ProjectBase::isObject(model))
            return;
        if (const MeshGraph<float>* graph = graphOf(*model))
            f(*model, *graph);
    });
}

// The direction is padded and cut to 36 characters to keep the log columns aligned. The longest
// candidate, with three minus signs, takes 33, so nothing is cut.
std::string describe(std::uint64_t index, const glm::vec3& d, const OrientationTool::ResultData& r)
{
    const std::string direction = fmt::format("[{:.6f}, {:.6f}, {:.6f}]", d.x, d.y, d.z);
    return fmt::format("{:<2}: {:<36.36} Area: {:.4g}, BedArea: {:.4g}, MinimaArea: {:.4g}, Weight: {:.4g}",
                       std::to_string(index), direction, r.area, r.bedArea, r.minimaArea, r.weight);
}

} // namespace

OrientationTool::OrientationTool(TarnApplication& application, const std::string& id, QObject* parent)
    : TarnTool(application, id, parent), mSelf(std::make_shared<OrientationTool*>(this))
{
    // The 26 directions from the centre of a cube to its 6 faces, 12 edges and 8 corners; the
    // centre itself has no direction and is left out. The loop order fixes the indices seen in the
    // log and used to break ties: (-1, -1, -1) is 0 and straight up, (0, 1, 0), is 15.
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z)
                if (x != 0 || y != 0 || z != 0)
                    mDirections.push_back(glm::normalize(glm::vec3(float(x), float(y), float(z))));

    auto* slope = new DecimalPropertyItem(nullptr);
    slope->setName(QStringLiteral("MinSlope"));
    slope->setViewName(QStringLiteral("Minimum slope"));
    slope->setToolTip(QStringLiteral("Minimum slope for generating supports"));
    slope->setParameterType(slicer::SlicerParameterType::Angle);
    slope->setParameterUnit(slicer::SlicerParameterUnit::degree);
    // The value is held in radians, from 0 to a right angle, with 60 degrees as the default;
    // onCalculate relies on this when it adds HalfPi.
    slope->setMinValue(QVariant(0.0));
    slope->setMaxValue(QVariant(HalfPi));
    slope->setDefaultValue(QVariant(1.0471976));
    slope->setValue(QVariant(1.0471976));
    addProperty(slope);
    addProperty(new VerticalSpacerPropertyItem(nullptr, false, 24));
    auto* calculate = new ActionPropertyItem(nullptr);
    calculate->setName(QStringLiteral("Calculate"));
    calculate->setViewName(QStringLiteral("Calculate"));
    addProperty(calculate);
    connect(calculate, this, &OrientationTool::onCalculate);
}

// The layer is disconnected first, as its signals hold this tool's address and its scene holds the
// indicator. If the tool was deactivated before, connectLayer finds no layer and does nothing.
OrientationTool::~OrientationTool()
{
    connectLayer(false);
    delete mIndicator;
}

// Builds a quaternion from w = |d| + d . target and the cross product as axis, which after
// normalising is the turn by the angle between them; `target` must have unit length, `d` need not.
// Example: from (1, 0, 0) to (0, 1, 0) gives w = 1 and axis (0, 0, 1), normalised 0.7071 each, a
// quarter turn about z.
glm::mat3 OrientationTool::rotationBetween(const glm::vec3& d, const glm::vec3& target)
{
    const float length = glm::length(d);
    float w = length + glm::dot(d, target);
    glm::vec3 axis = glm::cross(d, target);
    // Nearly opposite vectors make both w and the cross product vanish, which leaves no axis. A
    // half turn about an axis perpendicular to `d` does the job; for d = (0, -1, 0) that is the z
    // axis. Comparing x with z avoids picking an axis of length zero.
    if (length * 1e-6f > w) {
        w = 0.0f;
        axis = std::abs(d.x) > std::abs(d.z) ? glm::vec3(-d.y, d.x, 0.0f) : glm::vec3(0.0f, -d.z, d.y);
    }
    const float norm = std::sqrt(w * w + glm::dot(axis, axis));
    // The negated comparison also catches a norm that is not a number. A zero vector ends here too
    // and gives no turn.
    if (!(norm > 0.0f) || !std::isfinite(norm))
        return glm::mat3(1.0f);
    return glm::mat3_cast(glm::quat(w / norm, axis.x / norm, axis.y / norm, axis.z / norm));
}

// Builds and prepares the whole scoring anew on each call and reads the live graphs, so it belongs
// on the thread that owns them. A caller measuring many directions should keep the result, as a
// run does with its own scorings.
OrientationScoring OrientationTool::scoringOf(ProjectObject* object)
{
    OrientationScoring scoring;
    forEachMeasuredMesh(object, [&](ProjectObject& model, const MeshGraph<float>& graph) {
        const _3d::Transform<float> absolute = model.absoluteTransform();
        scoring.addMesh(graph, absolute.rotationAndScale(), absolute.translation());
    });
    scoring.prepare();
    return scoring;
}

glm::vec3 OrientationTool::minimaPoint(ProjectObject* object, const glm::vec3& d) const
{
    return scoringOf(object).minimaPoint(d);
}

OrientationTool::ResultData OrientationTool::measureDir(ProjectObject* object, const glm::vec3& d, float angle) const
{
    return scoringOf(object).measure(d, angle);
}

void OrientationTool::calculateResultWeights(DynamicArray<ResultData>& results)
{
    OrientationScoring::calculateResultWeights(results);
}

// The map answers what the transform was before the run, the list keeps the order in which objects
// were found. An object reached twice is entered once.
void OrientationTool::addObject(ProjectObject* object)
{
    if (mTransformsBefore.find(object) != mTransformsBefore.end())
        return;
    mTransformsBefore.emplace(object, _3d::Transform<float>(object->transform()));
    mRunOrder.push_back(object);
}

void OrientationTool::collectObjects()
{
    mTransformsBefore.clear();
    mRunOrder.clear();
    ProjectBase* project = mApplication.services().project();
    if (project == nullptr)
        return;
    const ProjectObjectType kinds =
        ProjectObjectType::Printer | ProjectObjectType::Reference | ProjectObjectType::Group | ProjectObjectType::Object;
    for (ProjectObject* object : project->selection(kinds)) {
        ProjectObject* parent = object->parent();
        // A selected parent takes its children along when it turns, so turning the child as well
        // would rotate it twice. A child of a selected printer is skipped here too, but comes in
        // through the printer's own branch.
        if (parent != nullptr && parent->selected())
            continue;
        if (object->objectType() == ProjectObjectType::Printer) {
            object->for_each_child([this](ProjectObject* child) {
                if (placedKind(child))
                    addObject(child);
            });
        } else {
            addObject(object);
        }
    }
    // Reached when nothing is selected, and also when the selection yields nothing to turn, such
    // as a printer without placed children. The run then takes the objects standing directly on
    // the project's printers.
    if (!mRunOrder.empty())
        return;
    project->for_each([this](ProjectObject* object) {
        ProjectObject* parent = object->parent();
        if (placedKind(object) && parent != nullptr && parent->objectType() == ProjectObjectType::Printer)
            addObject(object);
    });
}

// Records what the measuring depends on, in the order of forEachMeasuredMesh. unchangedSince calls
// it again and compares entry by entry, so that order must be the same on each call.
std::vector<OrientationTool::MeasuredModel> OrientationTool::measuredModels(ProjectObject* object)
{
    std::vector<MeasuredModel> models;
    forEachMeasuredMesh(object, [&](ProjectObject& model, const MeshGraph<float>& graph) {
        MeasuredModel& measured = models.emplace_back();
        measured.model.reset(&model);
        measured.graph = &graph;
        measured.absolute = model.absoluteTransform();
    });
    return models;
}

// Checks the object's own transform first and then each measured model: the same model, the same
// graph and the same absolute transform, in the same order. The last of these also notices that a
// parent was moved. Graphs are compared by address, which is meaningful because onCalculate holds
// a share of each one meanwhile. A deleted object gives null and counts as changed.
bool OrientationTool::unchangedSince(const PendingObject& pending)
{
    ProjectObject* object = pending.object.get();
    if (object == nullptr || !sameNumbers(object->transform(), pending.before))
        return false;
    const std::vector<MeasuredModel> now = measuredModels(object);
    if (now.size() != pending.models.size())
        return false;
    for (std::size_t i = 0; i < now.size(); ++i) {
        const MeasuredModel& then = pending.models[i];
        if (now[i].model.get() != then.model.get() || now[i].graph != then.graph
            || !sameNumbers(now[i].absolute, then.absolute))
            return false;
    }
    return true;
}

void OrientationTool::refuse(const QString& reason)
{
    log::info("OrientationTool: {}", reason.toStdString());
    mApplication.showGeneralMessagePopup(QStringLiteral("ORIENTATION"), reason, {QStringLiteral("OK")});
}

void OrientationTool::onCalculate(const QVariant&)
{
    if (mCalculating) {
        refuse(QString::fromLatin1(RunningRefusal));
        return;
    }
    collectObjects();
    if (mRunOrder.empty())
        return;
    // Copies of what the score needs, taken here; the meshes are held so that a change of one
    // meanwhile can be told.
    auto work = std::make_shared<Work>();
    work->directions.assign(mDirections.begin(), mDirections.end());
    // Turns the slope into the angle between face normal and up-direction that measure() expects.
    // 60 degrees becomes 150, with a cosine of about -0.866, so faces whose normal lies within 30
    // degrees of straight down count as overhang.
    work->angle = float(propertyValue(QStringLiteral("MinSlope")).toDouble() + HalfPi);
    mPending.clear();
    for (ProjectObject* object : mRunOrder) {
        PendingObject& pending = mPending.emplace_back();
        pending.object.reset(object);
        pending.before = mTransformsBefore.at(object);
        pending.models = measuredModels(object);
        OrientationScoring& scoring = work->scorings.emplace_back();
        for (MeasuredModel& measured : pending.models) {
            if (const _3d::GraphMesh<float>* mesh = graphMeshOf(*measured.model.get()))
                measured.share = mesh->shareGraph();
            scoring.addMesh(*measured.graph, measured.absolute.rotationAndScale(), measured.absolute.translation());
        }
    }
    // Sized before the task starts, so that the worker only appends to the slot of its object.
    work->results.resize(work->scorings.size());
    AsyncTaskManager& tasks = mApplication.asyncTaskManager();
    // A null task is treated as a run still going on. The pending records are dropped again, which
    // also releases the held graphs.
    AsyncTask<void>* task = tasks.createTask(TaskName);
    if (task == nullptr) {
        mPending.clear();
        refuse(QString::fromLatin1(RunningRefusal));
        return;
    }
    // Set before the popup opens, because its event loop can deliver another click on Calculate.
    mCalculating = true;
    // One step per object and direction: three objects with 26 candidates make 78.
    task->setProgressWhole(double(work->scorings.size() * work->directions.size()));

    // The popup waits in an event loop until it shows: nothing of this tool is used after it, as
    // the tool may have gone by then.
    AsyncTaskProgressBar& popup = tasks.progressBar();
    popup.show(true, false, false, false, QStringLiteral("ORIENTING..."),
               QStringLiteral("Finding the best orientation"));
    popup.connectToTask(task);
    const std::weak_ptr<OrientationTool*> self = mSelf;
    task->start([work, self](AsyncTask<void>& running) {
        try {
            double done = 0.0;
            bool cancelled = false;
            for (std::size_t o = 0; o < work->scorings.size() && !cancelled; ++o) {
                OrientationScoring& scoring = work->scorings[o];
                scoring.prepare();
                for (std::size_t i = 0; i < work->directions.size(); ++i) {
                    // Asked before each measurement, so a cancel takes effect after at most one
                    // direction.
                    if (running.isCancelled()) {
                        cancelled = true;
                        break;
                    }
                    ResultData record = scoring.measure(work->directions[i], work->angle);
                    // measure() leaves the index at 0. It has to be stored here, since sorting
                    // later separates a record from its position.
                    record.directionIndex = i;
                    work->results[o].push_back(record);
                    running.onReportProgress(done += 1.0);
                }
            }
            work->complete = !cancelled;
        } catch (const std::exception& e) {
            work->error = e.what();
        }
        // The turns are made on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [work, self] {
                // Posted after success, failure and cancelling alike, since applyResults is what
                // clears mCalculating; without it later runs would be refused. If the tool is gone
                // by then, the lock fails and the results are dropped.
                if (const std::shared_ptr<OrientationTool*> tool = self.lock())
                    (*tool)->applyResults(*work);
            },
            Qt::QueuedConnection);
        running.finish();
    });
}

void OrientationTool::applyResults(const Work& work)
{
    // Taken out of the member, so that the held graphs are released when this function returns,
    // whichever way it does.
    std::vector<PendingObject> pending = std::move(mPending);
    mPending.clear();
    if (!work.error.empty()) {
        mCalculating = false;
        log::error("The orientation could not be calculated: {}", work.error);
        refuse(QStringLiteral("The orientation could not be calculated: %1")
                   .arg(markupEscaped(QString::fromStdString(work.error))));
        return;
    }
    // Partial results are not used, even for objects that were measured completely before the
    // cancel.
    if (!work.complete) {
        mCalculating = false;
        log::info("The orientation was cancelled: no object was turned.");
        return;
    }
    std::vector<const PendingObject*> turned;
    for (std::size_t o = 0; o < pending.size() && o < work.results.size(); ++o) {
        ProjectObject* object = pending[o].object.get();
        if (!unchangedSince(pending[o])) {
            log::error("The orientation of '{}' was left alone: the object was deleted or changed meanwhile.",
                      pending[o].object.name());
            continue;
        }
        // A copy, as `work` is const and the records are weighted and sorted here.
        DynamicArray<ResultData> results = work.results[o];
        if (results.empty())
            continue;
        log::info("orienting object: {}", object->name());
        log::info("{}", Dashes);
        calculateResultWeights(results);
        // Logged before sorting, so the candidates appear in index order.
        for (const ResultData& r : results)
            log::info("{}", describe(r.directionIndex, mDirections[r.directionIndex], r));
        // Stable, so that of several candidates with equal weight the one with the lowest index
        // wins, and the same input gives the same turn.
        std::stable_sort(results.begin(), results.end(),
                         [](const ResultData& a, const ResultData& b) { return a.weight < b.weight; });
        const ResultData& winner = results[0];
        log::info("Result index: {}", winner.directionIndex);
        log::info("{}", describe(winner.directionIndex, mDirections[winner.directionIndex], winner));
        log::info("{}", Dashes);

        const glm::mat3 turn = rotationBetween(mDirections[winner.directionIndex], glm::vec3(0.0f, 1.0f, 0.0f));
        // Multiplied from the left, so the turn acts after the rotation and scale the object
        // already has. Turning moves the lowest point, which is why the drop to the bed comes
        // after it.
        object->transform().setRotationAndScale(turn * object->transform().rotationAndScale());
        object->dropToBed(nullptr, 0.0f);
        turned.push_back(&pending[o]);
    }
    // One step for the run.
    for (const PendingObject* object : turned)
        recordChange(*object->object.get(), object->before);
    mCalculating = false;
}

// Expects the object to have its new transform already and gets the old one passed in. Without a
// difference it returns early, so a turn that changes nothing leaves no undo entry and does not
// touch automatic packing.
void OrientationTool::recordChange(ProjectObject& object, const _3d::Transform<float>& before) const
{
    if (sameNumbers(object.transform(), before))
        return;
    ApplicationServices& services = mApplication.services();
    const QString name = QString::fromLatin1(UndoName);
    // The group's name is its entry in the undo history.
    UndoOperationGroup* group = services.undoEngine().pendingOperationGroup(name, name);
    group->push_back(new TransformUndoOperation(&object, before, _3d::Transform<float>(object.transform())));
    // An object that stands under no printer gives null here, and the cast passes that on.
    if (auto* tray = dynamic_cast<PrinterObject*>(object.firstParentOfType(ProjectObjectType::Printer)))
        services.prepareProject().enableAutoPacking(*tray, false);
}

// Turns the clicked face to the bottom. The position and normal of the pick event are only the
// starting point: where the mesh graph knows the face, they are replaced by its stored normal and
// by the point where the view ray meets the face's plane.
void OrientationTool::onMouseClicked(_3d::PickEvent<float>& event)
{
    ProjectObject* picked = ProjectObject::asProjectObject(event.result.model);
    if (!placedKind(picked))
        return;
    // A click on a part turns the outermost group or object that holds it, just below the printer
    // or project, so the parts keep their places relative to each other.
    ProjectObject* target = picked->topParentNotOfType(ProjectObjectType::Project | ProjectObjectType::Printer);
    if (target == nullptr)
        target = picked;
    const _3d::Transform<float> before(target->transform());

    glm::vec3 p = event.result.position;
    glm::vec3 n = glm::normalize(event.result.normal);
    if (const MeshGraph<float>* graph = graphOf(*picked)) {
        // The index comes from the pick result and is checked against the graph before a handle is
        // made from it.
        if (event.result.face < graph->n_faces()) {
            const auto face = graph->face_handle(int(event.result.face));
            const bool deleted = graph->has_face_status() && graph->status(face).deleted();
            if (face.is_valid() && !deleted && graph->has_face_normals()) {
                const _3d::Transform<float> absolute = picked->absoluteTransform();
                // The inverse transpose keeps the normal perpendicular under uneven scaling: with
                // x doubled, (0.707, 0.707, 0) becomes (0.447, 0.894, 0) after normalising.
                const glm::mat3 normalMatrix = glm::transpose(glm::inverse(absolute.rotationAndScale()));
                const auto stored = graph->normal(face);
                const glm::vec3 refined = glm::normalize(normalMatrix * glm::vec3(stored[0], stored[1], stored[2]));
                // A zero normal or a matrix that cannot be inverted gives values that are not
                // finite; the normal of the pick event then stays in use.
                if (std::isfinite(refined.x) && std::isfinite(refined.y) && std::isfinite(refined.z))
                    n = refined;
                auto corner = graph->cfv_begin(face);
                if (corner.is_valid()) {
                    const auto q = graph->point(*corner);
                    const glm::vec3 v = absolute.apply(glm::vec3(q[0], q[1], q[2]));
                    const glm::vec3& o = event.result.rayOrigin;
                    const glm::vec3& r = event.result.rayDirection;
                    const float den = glm::dot(r, n);
                    if (den != 0.0f) {
                        // Solves dot(o + s * r - v, n) = 0 for s. Example: from o = (0, 10, 0)
                        // along r = (0, -1, 0) to a plane at y = 2 with n = (0, 1, 0), den is -1
                        // and s is (2 - 10) / -1 = 8, so the hit is (0, 2, 0). A negative s would
                        // lie behind the ray's origin and is not used.
                        const float s = (glm::dot(v, n) - glm::dot(o, n)) / den;
                        const glm::vec3 hit = o + s * r;
                        if (s >= 0.0f && std::isfinite(hit.x) && std::isfinite(hit.y) && std::isfinite(hit.z))
                            p = hit;
                    }
                }
            }
        }
    }
    // Nothing has been changed up to here, so the event can be left unaccepted.
    if (!(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)))
        return;
    // The outward normal is turned to point straight down, which lays the face flat.
    const glm::mat3 turn = rotationBetween(n, glm::vec3(0.0f, -1.0f, 0.0f));
    // The turn about the clicked point, in the world; the target's own transform follows.
    const glm::mat4 about = glm::translate(glm::mat4(1.0f), p) * glm::mat4(turn) * glm::translate(glm::mat4(1.0f), -p);
    const _3d::Transform<float> world(about * target->absoluteTransform().matrix());
    target->setAbsoluteTransform(world);
    event.accepted = true;
    recordChange(*target, before);
}

// Sets the indicator upright on the surface under the cursor, or hides it where a click would not
// turn anything.
void OrientationTool::onMouseMove(_3d::PickEvent<float>& event)
{
    if (mIndicator == nullptr)
        return;
    ProjectObject* hovered = ProjectObject::asProjectObject(event.result.model);
    const glm::vec3 n = glm::normalize(event.result.normal);
    glm::vec3 side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), n);
    // For a face pointing nearly straight up or down, the cross product with the y axis vanishes,
    // so the z axis is used instead. A normal of (0, 1, 0) then gives the side (1, 0, 0).
    side = glm::length(side) < 1e-4f ? glm::normalize(glm::cross(n, glm::vec3(0.0f, 0.0f, 1.0f))) : glm::normalize(side);
    const bool finite = std::isfinite(side.x) && std::isfinite(side.y) && std::isfinite(side.z) && std::isfinite(n.x)
                        && std::isfinite(n.y) && std::isfinite(n.z);
    if (hovered == nullptr || !placedKind(hovered) || !finite) {
        mIndicator->setVisible(false);
        return;
    }
    mIndicator->transform().setTranslation(event.result.position);
    // The columns form a right-handed frame that takes the indicator's own z axis onto the normal.
    mIndicator->transform().setRotation(glm::mat3(side, glm::cross(n, side), n));
    mIndicator->setVisible(true);
}

// mLayer remembers where the tool is connected and doubles as the connected flag. Disconnecting
// uses this stored layer and not the scene's present one, and does nothing when there is none, so
// it may be called twice. The indicator must still exist when it is removed, so callers disconnect
// before deleting it.
void OrientationTool::connectLayer(bool connect)
{
    if (connect) {
        mLayer = mApplication.sceneHandler().graphicsLayer();
        if (mLayer == nullptr)
            return;
        if (mIndicator != nullptr)
            mLayer->add(mIndicator, 0);
        mLayer->pickHandler().mouseClick.connect<&OrientationTool::onMouseClicked>(this);
        mLayer->pickHandler().mouseHoverMove.connect<&OrientationTool::onMouseMove>(this);
        return;
    }
    if (mLayer == nullptr)
        return;
    if (mIndicator != nullptr)
        mLayer->remove(mIndicator, 0);
    mLayer->pickHandler().mouseClick.disconnect<&OrientationTool::onMouseClicked>(this);
    mLayer->pickHandler().mouseHoverMove.disconnect<&OrientationTool::onMouseMove>(this);
    mLayer = nullptr;
}

void OrientationTool::onActivated()
{
    TarnTool::onActivated();
    mApplication.selectionHandler().setPaused(this, true);
    delete mIndicator;
    mIndicator = new _3d::Model<float>();
    mIndicator->setMesh(AssetManager::get<_3d::GraphMesh<float>>("GizmoHandler_arrowMesh"));
    mIndicator->setTexture(AssetManager::get<_3d::Image>("MatCap"), 0);
    if (const std::shared_ptr<_3d::RenderTechnique>& technique = mIndicator->technique()) {
        technique->params().offer("Color", Any(glm::vec4(1.0f)));
        // Without its pick pass the indicator cannot be hit itself; otherwise it would cover the
        // object under the cursor it is meant to mark.
        for (auto& [pass, enabled] : technique->passes())
            if (pass->hasType(_3d::PassType::Pick))
                enabled = false;
        technique->changed(technique.get());
    }
    mIndicator->transform().setScaling({3.0f, 3.0f, 3.0f});
    // Shown only over an object.
    mIndicator->setVisible(false);
    // Last, since connectLayer adds the indicator to the layer only if it exists already.
    connectLayer(true);
}

void OrientationTool::onDeactivated(ToolApplyMode mode)
{
    connectLayer(false);
    delete mIndicator;
    // Cleared because connectLayer, onMouseMove and the destructor go by this pointer.
    mIndicator = nullptr;
    mApplication.selectionHandler().setPaused(this, false);
    TarnTool::onDeactivated(mode);
}

} // namespace tarn::app
