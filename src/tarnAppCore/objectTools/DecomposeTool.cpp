/*
 * Splits each selected object into its disconnected parts under one undo group. onEvent copies an
 * object's graph, decomposes the copy and passes the parts to decomposeObject, which leaves the
 * replacement to replaceObjectByParts and records a graph change itself when there is a single
 * part. Contours are then detected on the resulting objects.
 */
#include "tarnAppCore/objectTools/DecomposeTool.h"

#include <memory>

#include "tarnAppCore/objectTools/ObjectPartsReplacement.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "mesh/MeshDecomposer.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/MeshChangedUndoOperation.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/project/UndoOperation.h"

namespace tarn::app {

namespace {

_3d::GraphMesh<float>* decomposableMesh(const ProjectObject& object)
{
    // Null both for an object without a mesh and for one whose mesh is of another type.
    return dynamic_cast<_3d::GraphMesh<float>*>(object.mesh().get());
}

} // namespace

void DecomposeTool::onEvent()
{
    ApplicationServices& services = mApplication.services();
    ProjectBase* project = services.project();
    if (project == nullptr)
        return;
    // A copy, so that replacing objects inside the loop cannot disturb the iteration.
    const ProjectObjectSet selected = project->selection(AllKinds);
    // Requested before any object is touched, under the name of the step; decomposeObject later
    // asks for the pending group with empty names.
    services.undoEngine().pendingOperationGroup(QStringLiteral("Decompose"), QStringLiteral("Decompose object(s)"));
    for (ProjectObject* object : selected) {
        if (object->objectType() != ProjectObjectType::Object)
            continue;
        const _3d::GraphMesh<float>* mesh = decomposableMesh(*object);
        if (mesh == nullptr)
            continue;
        // The decomposer empties its source: it works on a copy.
        MeshGraph<float> copy(*mesh->graph());
        MeshDecomposer<float> decomposer(&copy);
        decomposer.decompose();
        // The decomposer keeps ownership, so these pointers are valid only while it lives, within
        // this iteration.
        std::vector<MeshGraph<float>*> parts;
        for (const std::unique_ptr<MeshGraph<float>>& part : decomposer.container())
            parts.push_back(part.get());
        std::vector<ProjectObject*> created;
        decomposeObject(mApplication, parts, *object, created);
        for (ProjectObject* result : created)
            if (decomposableMesh(*result) != nullptr)
                result->detectContours();
    }
}

void DecomposeTool::decomposeObject(TarnApplication& application, const std::vector<MeshGraph<float>*>& parts,
                                    ProjectObject& object, std::vector<ProjectObject*>& created)
{
    // Without parts there is nothing to put in the object's place, so it stays as it is.
    if (parts.empty())
        return;
    _3d::GraphMesh<float>* mesh = decomposableMesh(object);
    if (parts.size() != 1 || mesh == nullptr) {
        replaceObjectByParts(application, parts, object, created);
        return;
    }
    // One part: the same mesh keeps its place, so that earlier steps that watch it still reach it,
    // and the change of its graph is recorded.
    MeshChangedUndoOperation::GraphShare before = mesh->shareGraph();
    // The caller's list may already hold entries, so growth, not emptiness, shows that the
    // replacement happened: if it held 2 and still holds 2, no graph change is recorded.
    const std::size_t known = created.size();
    replaceObjectByParts(application, parts, object, created);
    if (created.size() == known)
        return;
    UndoOperationGroup* group = application.services().undoEngine().pendingOperationGroup(QString(), QString());
    // The second share is taken after the replacement and gives redo its state, while the first
    // one is moved in for undo.
    group->push_back(new MeshChangedUndoOperation(&object, std::move(before), mesh->shareGraph()));
}

} // namespace tarn::app
