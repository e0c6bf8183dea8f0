/*
 * Runs the smoothing of all tracked patches as one operation when the button is pressed. The base
 * class keeps the set of selections; this code resolves each to its model, mesh and patch, moves
 * the vertices and reports the model back through mChangedModels. The work takes two passes over
 * the set, because meshes are made private before any graph is written.
 */
#include "tarnAppCore/surfaceTools/SurfaceSmootherTool.h"

#include <memory>
#include <vector>

#include "tarnAppCore/application/TarnApplication.h"
#include "mesh/MeshGraph.h"
#include "mesh/ops/Smoother.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DeformUndoOperation.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/project/SurfaceSelectionMesh.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/project/UndoOperation.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/surfaceTools/SurfaceToolItems.h"

namespace tarn::app {

SurfaceSmootherTool::SurfaceSmootherTool(TarnApplication& application, const std::string& id, QObject* parent)
    : SurfaceManipulatorTool(application, id, parent)
{
    namespace items = surfacetoolitems;
    // The names given here are the keys by which onSmoothClicked reads the values back, so both
    // places must change together.
    addProperty(items::boolean(QStringLiteral("PreserveBoundary"), QStringLiteral("Preserve Boundary"),
                               QStringLiteral("If checked, boundaries will not be changed"), QString(), true, true));
    DecimalPropertyItem* steps = items::decimal(QStringLiteral("Steps"), QStringLiteral("Steps"),
                                                QStringLiteral("Count of iterations"), QString(), 3.0, 3.0);
    steps->setMinValue(QVariant(0.0));
    steps->setMaxValue(QVariant(100.0));
    addProperty(steps);
    addProperty(items::spacer());
    ActionPropertyItem* smooth = items::action(QStringLiteral("SmoothSurface"), QStringLiteral("Smooth Surface"),
                                               QStringLiteral("Smooth all surface selections"));
    addProperty(smooth);
    connect(smooth, this, &SurfaceSmootherTool::onSmoothClicked);
}

// The step count is rounded from a decimal item: 2.5 gives 3 iterations, while 0.4 gives 0 and
// ends the call before an undo group is requested.
void SurfaceSmootherTool::onSmoothClicked(const QVariant&)
{
    // No patch, or no iteration: nothing moves and no step is recorded.
    const int steps = surfacetoolitems::whole(*this, QStringLiteral("Steps"), 0);
    if (mSelectionObjects.empty() || steps <= 0)
        return;
    UndoOperationGroup* group = mApplication.services().undoEngine().pendingOperationGroup(QString(), QString());
    // Private meshes first, for every patch, before anything moves.
    for (SelectionObject* selection : mSelectionObjects) {
        // Only meshes with a graph are worth separating, as the second pass skips the others. That
        // pass asks the model for its mesh again, since a pointer taken before this call could
        // name the mesh shared until then.
        if (ProjectObject* model = selection->parent(); model != nullptr && model->mesh() != nullptr
                                                        && model->mesh()->hasGraph())
            model->makeMeshUnique();
    }
    const bool keep = surfacetoolitems::flag(*this, QStringLiteral("PreserveBoundary"), true);
    for (SelectionObject* selection : mSelectionObjects) {
        ProjectObject* model = selection->parent();
        const std::shared_ptr<_3d::SurfaceSelectionMesh<float>>& selectionMesh = selection->selectionMesh();
        if (model == nullptr || selectionMesh == nullptr)
            continue;
        auto mesh = std::dynamic_pointer_cast<_3d::GraphMesh<float>>(model->mesh());
        // The patch indexes the graph of the mesh it was selected on, so it is applied only if
        // that is still the model's current mesh.
        if (mesh == nullptr || selectionMesh->graphMesh() != mesh.get())
            continue;
        MeshGraph<float>* graph = mesh->writableGraph();
        if (graph == nullptr)
            continue;
        // Asked after the write access, so that the patch names the graph that is written.
        const MeshPatch<float>& patch = selectionMesh->patch();
        // Pushed before the smoother writes, while the graph still holds the old shape. Without a
        // group the smoothing goes ahead but is not recorded.
        if (group != nullptr)
            group->push_back(new DeformUndoOperation(mesh, patch));
        Smoother<float>::jacobiLaplaceSmooth(*graph, patch, steps, keep);
        // The vertices have moved, so the old bounds are dropped first; whoever reacts to the
        // change notice then does not read stale ones.
        mesh->invalidateBounds();
        mesh->changed(mesh.get());
        // Hands the model to the base class, which recomputes the normals at deactivation rather
        // than after every press. The set keeps a model with several patches only once.
        mChangedModels.insert(model);
    }
    if (group != nullptr)
        group->setDisplayName(QStringLiteral("Smooth Selected Surfaces(s)"));
}

} // namespace tarn::app
