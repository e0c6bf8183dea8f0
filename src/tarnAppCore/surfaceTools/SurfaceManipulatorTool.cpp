/*
 * Maintains the set of selected patches that a surface tool works on. Activation fills the set
 * from the project, selection changes then add or remove patches, and deactivation empties it; the
 * subclass follows through selectionObjectAdded() and selectionObjectRemoved(). Models that a
 * subclass puts into mChangedModels get their normals recomputed once, at the end of the run.
 */
#include "tarnAppCore/surfaceTools/SurfaceManipulatorTool.h"

#include <spdlog/spdlog.h>

#include "tarnAppCore/application/TarnApplication.h"
#include "core/Assert.h"
#include "mesh/MeshOperations.h"
#include "render/scene/meshes/Mesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SelectionObject.h"

namespace tarn::app {

namespace {

// Both flags of Model::absoluteBoundingBox: the descendants, each mesh with its cached box.
constexpr unsigned ManipulatorBoxFlags = 3;

} // namespace

SurfaceManipulatorTool::SurfaceManipulatorTool(TarnApplication& application, const std::string& id, QObject* parent)
    : TarnTool(application, id, parent)
{
}

SurfaceManipulatorTool::~SurfaceManipulatorTool()
{
    if (mSubscribedProject != nullptr)
        mSubscribedProject->mSelectionChanged.disconnect<&SurfaceManipulatorTool::handleSelectionChanged>(this);
}

void SurfaceManipulatorTool::subscribeMouseEventHandlers()
{
    ProjectBase* project = mApplication.services().project();
    // Returning early for the same project keeps the handler from being connected twice; for
    // another project the old connection is cut before the new one is made.
    if (mSubscribedProject == project)
        return;
    if (mSubscribedProject != nullptr)
        mSubscribedProject->mSelectionChanged.disconnect<&SurfaceManipulatorTool::handleSelectionChanged>(this);
    mSubscribedProject = project;
    if (project != nullptr)
        project->mSelectionChanged.connect<&SurfaceManipulatorTool::handleSelectionChanged>(this);
}

void SurfaceManipulatorTool::unsubscribeMouseEventHandlers()
{
    if (mSubscribedProject != nullptr)
        mSubscribedProject->mSelectionChanged.disconnect<&SurfaceManipulatorTool::handleSelectionChanged>(this);
    // With the pointer cleared, the destructor does not disconnect again and a later subscription
    // to the same project connects anew.
    mSubscribedProject = nullptr;
}

std::vector<SelectionObject*> SurfaceManipulatorTool::collectSelectionObjects(const ProjectObject& object,
                                                                              bool withSelf)
{
    std::vector<SelectionObject*> result;
    auto visit = [&result](ProjectObject* node) {
        if (auto* selection = dynamic_cast<SelectionObject*>(node))
            result.push_back(selection);
    };
    if (withSelf)
        object.for_self_and_each(visit);
    else
        object.for_each(visit);
    return result;
}

void SurfaceManipulatorTool::handleSelectionChanged(const ProjectBase&, ProjectObject& object)
{
    // The changed object may be a patch or a parent of patches, so it is searched together with
    // its descendants: selecting a model brings in all the patches below it.
    const std::vector<SelectionObject*> collected = collectSelectionObjects(object, true);
    if (object.selected()) {
        for (SelectionObject* selection : collected) {
            if (mSelectionObjects.count(selection) != 0) {
                spdlog::warn("SelectionObject already Added to Manipulator {}", selection->name());
                continue;
            }
            spdlog::info("SelectionObject Added to Manipulator {}", selection->name());
            // Inserted before the hook runs, so that a subclass that walks the set there, as the
            // emboss tool's transform() does, already finds the new patch.
            mSelectionObjects.insert(selection);
            selectionObjectAdded(selection);
        }
        return;
    }
    for (SelectionObject* selection : collected) {
        // The patch leaves the set before the hook is called, and the hook runs only for patches
        // that were tracked. Deselecting an unknown one just logs a warning.
        if (mSelectionObjects.erase(selection) != 0) {
            selectionObjectRemoved(selection);
            spdlog::info("SelectionObject removed from manipulator {}", selection->name());
        } else {
            spdlog::warn("SelectionObject was not active thus can not be removed from manipulator {}",
                         selection->name());
        }
    }
}

void SurfaceManipulatorTool::onActivated()
{
    TarnTool::onActivated();
    mSelectionObjects.clear();
    if (ProjectBase* project = mApplication.services().project()) {
        for (SelectionObject* selection : collectSelectionObjects(*project, false)) {
            if (!selection->selected())
                continue;
            mSelectionObjects.insert(selection);
            selectionObjectAdded(selection);
        }
    }
    // Cleared after the hooks, so each run starts with no changed models, even if a hook entered
    // one.
    mChangedModels.clear();
}

void SurfaceManipulatorTool::onDeactivated(ToolApplyMode mode)
{
    TarnTool::onDeactivated(mode);
    // The subclass is told while the set still holds every object; it may not change the set.
    const std::vector<SelectionObject*> tracked(mSelectionObjects.begin(), mSelectionObjects.end());
    for (SelectionObject* selection : tracked)
        selectionObjectRemoved(selection);
    mSelectionObjects.clear();
    for (ProjectObject* model : mChangedModels) {
        // Models without a mesh or graph have no normals to update and are passed over; the others
        // signal the change after the update.
        const std::shared_ptr<_3d::Mesh<float>>& mesh = model->mesh();
        if (mesh == nullptr || mesh->graph() == nullptr)
            continue;
        if (auto* graph = mesh->writableGraph())
            MeshOperations<float>::updateNormals(*graph);
        else
            reportAssertion("false", "Trying to call updateNormals() on nullptr!");
        mesh->changed(mesh.get());
    }
    mChangedModels.clear();
}

AABBox3T<float> SurfaceManipulatorTool::selectionBoundingBox() const
{
    // Merges the patches' boxes axis by axis: spans of 0 to 4 and 3 to 9 in x join to 0 to 9. With
    // no patch tracked, the default-constructed box is returned unchanged.
    AABBox3T<float> box;
    for (const SelectionObject* selection : mSelectionObjects) {
        const AABBox3T<float> own = selection->absoluteBoundingBox(ManipulatorBoxFlags);
        box.min = glm::min(box.min, own.min);
        box.max = glm::max(box.max, own.max);
    }
    return box;
}

} // namespace tarn::app
