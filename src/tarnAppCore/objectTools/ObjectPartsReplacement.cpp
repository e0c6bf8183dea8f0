/*
 * Swaps a project object for the mesh parts given for it. A single part overwrites the object's
 * own mesh, while several become pieces under a new group that takes the object's place. The
 * objects that result are appended to the caller's list.
 */
#include "tarnAppCore/objectTools/ObjectPartsReplacement.h"

#include <memory>

#include "tarnAppCore/application/TarnApplication.h"
#include "mesh/MeshOperations.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectOperations.h"

namespace tarn::app {

void replaceObjectByParts(TarnApplication& application, const std::vector<MeshGraph<float>*>& parts,
                          ProjectObject& object, std::vector<ProjectObject*>& created)
{
    if (parts.empty())
        return;
    if (parts.size() == 1) {
        // If the object has no mesh of this type, nothing changes and the list gains no entry.
        auto* mesh = dynamic_cast<_3d::GraphMesh<float>*>(object.mesh().get());
        if (mesh == nullptr || parts.front() == nullptr)
            return;
        MeshGraph<float>* graph = mesh->writableGraph();
        graph->clear();
        *graph = *parts.front();
        mesh->invalidateBounds();
        mesh->changed(mesh);
        created.push_back(&object);
        return;
    }

    ProjectObject* parent = object.parent();
    // Checked before the group is allocated, since the replacement needs a parent to put it under.
    if (parent == nullptr)
        return;
    auto* group = new ProjectObject();
    // Still detached, so its absolute transform is the one it gets: the object's place.
    group->setTransform(object.absoluteTransform());
    group->setName(object.name() + " group");
    group->setObjectType(ProjectObjectType::Group);
    group->setRole("Contour");
    group->setExpanded(true);
    for (MeshGraph<float>* part : parts) {
        if (part == nullptr)
            continue;
        // The normal attributes must exist before updateNormals() can fill them in the mesh built
        // from this part.
        if (!part->has_face_normals())
            part->request_face_normals();
        if (!part->has_vertex_normals())
            part->request_vertex_normals();
        auto mesh = std::make_shared<_3d::GraphMesh<float>>(*part);
        MeshOperations<float>::updateNormals(*mesh->writableGraph());
        mesh->invalidateBounds();
        mesh->changed(mesh.get());
        ProjectObject* piece = object.cloneWithoutChildren();
        // The group already carries the object's absolute placement; keeping the clone's own
        // transform would apply it twice.
        piece->setTransform(_3d::Transform<float>());
        piece->setMesh(mesh);
        piece->setRole("Contour");
        piece->setParent(group);
        created.push_back(piece);
    }
    application.services().projectOperations().replaceObject(object, *group, *parent);
}

} // namespace tarn::app
