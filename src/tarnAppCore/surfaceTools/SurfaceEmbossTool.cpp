/*
 * Raises or sinks the selected surface patches while the distance is being edited and turns the
 * result into undoable mesh changes. Each edit goes through transform(), which moves the patches
 * only by the difference between the typed distance and mAppliedDistance, so the meshes carry the
 * embossment all along and these two values must stay in step. track() stores one graph per model
 * before the tool changes it; cancelling copies that graph back, applying pairs it with the
 * current one in an undo operation. mProjection decides whether a patch is split off when it is
 * tracked or when it is applied.
 */
#include "tarnAppCore/surfaceTools/SurfaceEmbossTool.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

#include "tarnAppCore/application/TarnApplication.h"
#include "core/log.h"
#include "mesh/ops/MeshEmbosser.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/LateralMesh.h"
#include "tarnAppCore/project/LateralObject.h"
#include "tarnAppCore/project/MeshChangedUndoOperation.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/project/SurfaceSelectionMesh.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/project/UndoOperation.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemType.h"
#include "tarnAppCore/surfaceTools/SurfaceToolItems.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app {

namespace {

// One null check at the caller covers a null model, an empty mesh pointer and a mesh of another
// kind, since the result is null for each.
_3d::GraphMesh<float>* embossGraphMesh(const ProjectObject* model)
{
    return model != nullptr ? dynamic_cast<_3d::GraphMesh<float>*>(model->mesh().get()) : nullptr;
}

void embossNotify(_3d::Mesh<float>& mesh)
{
    // The bounds are dropped before the signal goes out, so that a listener asking for the box
    // does not get the one from before the vertices moved.
    mesh.invalidateBounds();
    mesh.changed(&mesh);
}

} // namespace

SurfaceEmbossTool::SurfaceEmbossTool(TarnApplication& application, const std::string& id, QObject* parent)
    : SurfaceEmbossTool(application, id, parent, false)
{
}

SurfaceEmbossTool::SurfaceEmbossTool(TarnApplication& application, const std::string& id, QObject* parent,
                                     bool projection)
    : SurfaceManipulatorTool(application, id, parent), mProjection(projection)
{
    // Has to run after the initializer list, because it reads mProjection to choose the items and
    // their texts.
    addItems();
}

SurfaceEmbossTool::~SurfaceEmbossTool() = default;

SurfaceProjectionTool::SurfaceProjectionTool(TarnApplication& application, const std::string& id, QObject* parent)
    : SurfaceEmbossTool(application, id, parent, true)
{
}

void SurfaceEmbossTool::addItems()
{
    auto* distance = surfacetoolitems::decimal(QStringLiteral("Distance"), QStringLiteral("Distance"), QString(),
                                               QStringLiteral("Distance"), 0.0, 0.0, slicer::SlicerParameterType::Distance,
                                               slicer::SlicerParameterUnit::mm);
    addProperty(distance);
    if (!mProjection)
        addProperty(surfacetoolitems::spacer());
    auto* reset = surfacetoolitems::action(QStringLiteral("Reset"), QStringLiteral("Reset Emboss"),
                                           mProjection ? QString() : QStringLiteral("Reset current embossment"));
    addProperty(reset);
    auto* apply = surfacetoolitems::action(QStringLiteral("Apply"), QStringLiteral("Apply Emboss"),
                                           mProjection ? QString() : QStringLiteral("Apply the current embossment"));
    addProperty(apply);
    connect(distance, this, &SurfaceEmbossTool::onValueChanged);
    connect(reset, this, &SurfaceEmbossTool::onReset);
    connect(apply, this, &SurfaceEmbossTool::onApply);
}

void SurfaceEmbossTool::onActivated()
{
    // The base class calls selectionObjectAdded() for each selected patch. With the flag off, that
    // call creates the side-wall preview but does not track the patch; tracking waits for the loop
    // below, after the snapshots of the previous run are cleared.
    mActive = false;
    SurfaceManipulatorTool::onActivated();
    mMeshSnapshots.clear();
    mDroppedModels.clear();
    for (SelectionObject* selection : mSelectionObjects)
        track(selection);
    mActive = true;
    transform();
}

void SurfaceEmbossTool::track(SelectionObject* selection)
{
    ProjectObject* model = selection->parent();
    if (model == nullptr)
        return;
    // Only the first patch of a model takes the snapshot. When a second one arrives, the mesh may
    // already be split or embossed, and a new snapshot would lose the state that Cancel has to
    // bring back.
    if (mMeshSnapshots.count(model) == 0) {
        model->makeMeshUnique();
        if (_3d::GraphMesh<float>* mesh = embossGraphMesh(model))
            mMeshSnapshots.emplace(model, mesh->shareGraph());
    }
    // Comes after the snapshot, so that Cancel takes back the split together with the embossment.
    if (!mProjection)
        selection->apply();
}

void SurfaceEmbossTool::onDeactivated(ToolApplyMode mode)
{
    // Both branches need the tracked patches and their previews, so they run before the base
    // class's onDeactivated(), which reports every patch as removed and empties the set.
    if (mode == ToolApplyMode::Apply) {
        onApply();
    } else {
        restoreSnapshots();
        resetUI();
        mAppliedDistance = 0.0f;
    }
    mMeshSnapshots.clear();
    mDroppedModels.clear();
    mActive = false;
    SurfaceManipulatorTool::onDeactivated(mode);
}

void SurfaceEmbossTool::restoreSnapshots()
{
    for (auto& [model, snapshot] : mMeshSnapshots) {
        _3d::GraphMesh<float>* mesh = embossGraphMesh(model);
        if (mesh == nullptr || !snapshot)
            continue;
        // The snapshot's content is copied into the mesh's own graph instead of handing over the
        // pointer, so the snapshot itself stays untouched.
        MeshGraph<float>* graph = mesh->writableGraph();
        if (graph == nullptr)
            continue;
        *graph = *snapshot;
        embossNotify(*mesh);
    }
    for (auto& [selection, lateral] : mLateralObjects) {
        if (lateral == nullptr || !lateral->lateralMesh())
            continue;
        lateral->lateralMesh()->mNormalOffset = 0.0f;
        embossNotify(*lateral->lateralMesh());
    }
}

void SurfaceEmbossTool::selectionObjectAdded(SelectionObject* selection)
{
    mLateralObjects.emplace(selection, new LateralObject(selection));
    // A patch tracked while the tool runs gets its snapshot and its split as those at activation.
    if (mActive)
        track(selection);
    transform();
}

void SurfaceEmbossTool::selectionObjectRemoved(SelectionObject* selection)
{
    ProjectObject* model = selection->parent();
    // A patch that leaves while the tool runs keeps its embossment in the mesh: Apply records it
    // with the rest, Cancel puts the snapshot back.
    if (mActive && mAppliedDistance != 0.0f && model != nullptr && mMeshSnapshots.count(model) != 0)
        mDroppedModels.emplace(model, selection->name());
    // The patch's own preview goes; another patch of the model keeps its own.
    LateralObject* lateral = nullptr;
    if (model != nullptr) {
        for (_3d::Model<float>* child : model->children()) {
            auto* found = dynamic_cast<LateralObject*>(child);
            if (found != nullptr && found->selectionObject() == selection)
                lateral = found;
        }
    }
    // Deleted only after the loop, since removing a child could change the list being walked. The
    // link to the selection is cut first.
    if (lateral != nullptr) {
        lateral->setSelectionObject(nullptr);
        delete lateral;
    } else {
        spdlog::warn("CylindricObject not found ");
    }
    selection->setTransform(_3d::Transform<float>());
    // The entry must go along with the deleted preview, or transform() and restoreSnapshots()
    // would follow a dangling pointer.
    mLateralObjects.erase(selection);
}

void SurfaceEmbossTool::onValueChanged(const QVariant&)
{
    if (!mResetting)
        transform();
}

void SurfaceEmbossTool::onReset(const QVariant&)
{
    resetUI();
    // resetUI() does not emboss, so this call does: with 2 applied and the item back at 0, the
    // delta is -2 and the patches sink back to where they started.
    transform();
}

void SurfaceEmbossTool::resetUI()
{
    // While the flag is set, onValueChanged() ignores the items. Otherwise a reset from onApply()
    // with 2 applied could emboss by 0 - 2 = -2 and take back what was just recorded.
    mResetting = true;
    for (PropertyItem* item : flattenPropertyItems())
        if (item->type() == PropertyItemType::Decimal)
            item->resetValue();
    mResetting = false;
}

void SurfaceEmbossTool::transform()
{
    const float distance = float(surfacetoolitems::number(*this, QStringLiteral("Distance"), 0.0));
    // The mesh already holds the earlier steps, so only the rest is added: going from 1.5 to 2.0
    // embosses by 0.5, and going on to 0 embosses by -2.0.
    const float delta = distance - mAppliedDistance;
    if (delta != 0.0f && !mSelectionObjects.empty()) {
        for (SelectionObject* selection : mSelectionObjects) {
            const _3d::Transform<float> world = selection->absoluteTransform();
            if (const auto& selectionMesh = selection->selectionMesh()) {
                _3d::GraphMesh<float>* mesh = embossGraphMesh(selection->parent());
                // The graph is written in place: a share held elsewhere (the snapshot, a save)
                // keeps its own copy.
                if (mesh != nullptr && mesh->writableGraph() != nullptr) {
                    MeshEmbosser<float>::emboss(&selectionMesh->patch(), delta, world);
                    embossNotify(*mesh);
                }
                embossNotify(*selectionMesh);
            }
            auto found = mLateralObjects.find(selection);
            if (found != mLateralObjects.end() && found->second != nullptr && found->second->lateralMesh()) {
                _3d::LateralMesh<float>& lateral = *found->second->lateralMesh();
                // Unlike the mesh, the preview takes the whole distance, with its sign reversed:
                // after the step from 1.5 to 2.0 it holds -2.0, not -0.5.
                lateral.mNormalOffset = -distance;
                lateral.mWorldTransform.setRotationAndScale(world.rotationAndScale());
                if (lateral.mWorldTransform.translation() != world.translation())
                    lateral.mWorldTransform.setTranslation(world.translation());
                embossNotify(lateral);
            }
        }
    }
    mAppliedDistance = distance;
}

void SurfaceEmbossTool::onApply(const QVariant&)
{
    std::vector<ProjectObject*> models;
    std::string firstName;
    // At distance 0 the tracked patches have nothing to record. Models left behind by deselected
    // patches are still handled below.
    if (mAppliedDistance != 0.0f && !mSelectionObjects.empty()) {
        firstName = (*mSelectionObjects.begin())->name();
        for (SelectionObject* selection : mSelectionObjects) {
            ProjectObject* model = selection->parent();
            if (model == nullptr)
                continue;
            if (!mProjection)
                model->makeMeshUnique();
            _3d::GraphMesh<float>* mesh = embossGraphMesh(model);
            if (mesh == nullptr) {
                if (!mProjection)
                    log::error("Assertion failed [mesh] : No mesh present after applying surface embossing!");
                continue;
            }
            if (mProjection) {
                // The projection splits the patch here, after it was lifted, and then grows it by
                // one ring; the emboss tool did its split in track().
                selection->apply();
                if (const auto& selectionMesh = selection->selectionMesh())
                    selectionMesh->patch().advance(1);
            }
            if (std::find(models.begin(), models.end(), model) == models.end())
                models.push_back(model);
        }
    }
    // The meshes of patches that left the tool embossed are recorded too.
    for (const auto& [model, name] : mDroppedModels) {
        if (embossGraphMesh(model) == nullptr)
            continue;
        if (firstName.empty())
            firstName = name;
        if (std::find(models.begin(), models.end(), model) == models.end())
            models.push_back(model);
    }
    mDroppedModels.clear();
    if (!models.empty()) {
        UndoOperationGroup* group = mApplication.services().undoEngine().pendingOperationGroup(QString(), QString());
        group->setDisplayName(QString::fromLatin1(UndoDisplayPrefix) + QString::fromStdString(firstName));
        // One mesh change per mesh, however many of its patches were embossed.
        for (ProjectObject* model : models) {
            _3d::GraphMesh<float>* mesh = embossGraphMesh(model);
            // The mesh cannot be null here, because both loops above enter a model only after the
            // same cast succeeded.
            embossNotify(*mesh);
            // Marks the model for the base class, which recomputes its normals when the tool ends.
            mChangedModels.insert(model);
            auto snapshot = mMeshSnapshots.find(model);
            if (snapshot == mMeshSnapshots.end())
                continue;
            group->push_back(new MeshChangedUndoOperation(model, snapshot->second, mesh->shareGraph()));
            // The applied state becomes the new starting point: a later Apply records only what
            // came after it, and a later Cancel returns to it.
            snapshot->second = mesh->shareGraph();
        }
        if (!mProjection) {
            for (auto& [selection, lateral] : mLateralObjects) {
                if (lateral == nullptr || !lateral->lateralMesh())
                    continue;
                lateral->lateralMesh()->mNormalOffset = 0.0f;
                lateral->lateralMesh()->mWorldTransform.setRotationAndScale(glm::mat3(1.0f));
                lateral->lateralMesh()->mWorldTransform.setTranslation(glm::vec3(0.0f));
                embossNotify(*lateral->lateralMesh());
            }
        }
    }
    // The items are reset first and mAppliedDistance follows, without touching the meshes. After
    // applying 2, typing 1 therefore gives a delta of 1 on top of the applied surface.
    resetUI();
    mAppliedDistance = 0.0f;
}

} // namespace tarn::app
