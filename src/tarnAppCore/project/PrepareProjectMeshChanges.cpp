// The references follow a change of their design object's mesh within the step that made it: a
// cut, a surface tool or a filled hole changes where the object's lowest point lies, and a tray that
// drops its objects has them rest on the bed again, as reopening the project would.
#include <unordered_set>

#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/DeformUndoOperation.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/MeshChangedUndoOperation.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

void PrepareProject::followMeshChanges(UndoOperationGroup& step)
{
    std::unordered_set<const ProjectObject*> changedObjects;
    std::unordered_set<const _3d::Mesh<float>*> changedMeshes;
    for (UndoOperation* operation : step.flattenOperations(false, true)) {
        if (const auto* whole = dynamic_cast<const MeshChangedUndoOperation*>(operation)) {
            if (const ProjectObject* object = whole->object()) {
                changedObjects.insert(object);
                if (object->mesh())
                    changedMeshes.insert(object->mesh().get());
            }
        } else if (const auto* deformation = dynamic_cast<const DeformUndoOperation*>(operation)) {
            if (const auto mesh = deformation->mesh())
                changedMeshes.insert(mesh.get());
        }
    }
    if (changedMeshes.empty())
        return;

    DynamicArray<ProjectObject*> dropped;
    std::unordered_set<const ProjectObject*> taken;
    for_each([&](ProjectObject* object) {
        ProjectObjectReference* reference = ManuHelper::asReference(object);
        if (reference == nullptr)
            return;
        const ProjectObject* referred = reference->referredObject();
        const bool referredChanged = referred != nullptr && referred->mesh()
            && (changedObjects.count(referred) != 0 || changedMeshes.count(referred->mesh().get()) != 0);
        // A tool that gave its object a mesh of its own left the references on the shared one.
        if (referredChanged && reference->mesh() != referred->mesh())
            reference->setMesh(referred->mesh());
        if (!referredChanged && changedMeshes.count(reference->mesh().get()) == 0)
            return;
        const PrinterObject* tray = ManuHelper::trayOf(reference);
        ProjectObject* top = ManuHelper::topBelowTray(reference);
        if (tray != nullptr && tray->autoDrop() && top != nullptr && taken.insert(top).second)
            dropped.push_back(top);
    });
    if (!dropped.empty())
        dropObjects(dropped);
}

} // namespace tarn::app
