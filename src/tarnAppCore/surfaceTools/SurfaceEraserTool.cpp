/*
 * Erases the faces under the selected patches in one pass over the project, recording a graph from
 * before and after each erasure in a shared undo group. A first pass only counts, so that no group
 * is requested when nothing is selected.
 */
#include "tarnAppCore/surfaceTools/SurfaceEraserTool.h"

#include <vector>

#include "tarnAppCore/application/TarnApplication.h"
#include "mesh/MeshPatchCache.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/MeshChangedUndoOperation.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectType.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/project/UndoOperation.h"
#include "tarnAppCore/surfaceTools/SurfaceManipulatorTool.h"

namespace tarn::app {

namespace {

bool erasableSelection(const SelectionObject& selection)
{
    // The collecting cast accepts every class derived from SelectionObject; the type check narrows
    // this to plain selections.
    return selection.selected() && selection.objectType() == ProjectObjectType::Selection;
}

} // namespace

void SurfaceEraserTool::onEvent()
{
    ProjectBase* project = mApplication.services().project();
    if (project == nullptr)
        return;
    std::size_t count = 0;
    for (SelectionObject* selection : SurfaceManipulatorTool::collectSelectionObjects(*project, false))
        count += erasableSelection(*selection) ? 1 : 0;
    if (count == 0)
        return;
    UndoOperationGroup* group = mApplication.services().undoEngine().pendingOperationGroup(QString(), QString());
    if (group != nullptr)
        group->setDisplayName(QStringLiteral("Surface erasing"));
    // The list is a separate vector, so deleting selections in the loop does not disturb a walk
    // through the project tree.
    for (SelectionObject* selection : SurfaceManipulatorTool::collectSelectionObjects(*project, false)) {
        if (!erasableSelection(*selection))
            continue;
        ProjectObject* model = selection->parent();
        if (model == nullptr || model->mesh() == nullptr || !model->mesh()->hasGraph())
            continue;
        // Done before the mesh pointer and the graph are fetched, so that both belong to the mesh
        // that is about to be changed.
        model->makeMeshUnique();
        auto* mesh = dynamic_cast<_3d::GraphMesh<float>*>(model->mesh().get());
        MeshChangedUndoOperation::GraphShare before = model->mesh()->shareGraph();
        selection->erase();
        if (mesh != nullptr) {
            mesh->invalidateBounds();
            if (group != nullptr)
                group->push_back(new MeshChangedUndoOperation(model, std::move(before), mesh->shareGraph()));
        }
        model->detectContours();
        // Comes last because erase() needs the selection; a patch skipped above keeps its object.
        delete selection;
    }
}

} // namespace tarn::app
