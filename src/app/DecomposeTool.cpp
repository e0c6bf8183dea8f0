#include "app/DecomposeTool.h"

#include <memory>

#include "app/TarnApplication.h"
#include "mesh/MeshDecomposer.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/MeshChangedUndoOperation.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/project/UndoOperation.h"

namespace tarn::app {

namespace {

_3d::GraphMesh<float>* decomposableMesh(const ProjectObject& object)
{
    return dynamic_cast<_3d::GraphMesh<float>*>(object.mesh().get());
}

} // namespace

void DecomposeTool::onEvent()
{
    ApplicationServices& services = mApplication.services();
    ProjectBase* project = services.project();
    if (project == nullptr)
        return;
    const ProjectObjectSet selected = project->selection(AllKinds);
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
    if (parts.empty())
        return;
    ApplicationServices& services = application.services();
    if (parts.size() == 1) {
        if (decomposableMesh(object) == nullptr)
            return;
        // The same mesh keeps its place, so that earlier steps that watch it still reach it.
        _3d::GraphMesh<float>* mesh = decomposableMesh(object);
        MeshChangedUndoOperation::GraphShare before = mesh->shareGraph();
        MeshGraph<float>& graph = *mesh->writableGraph();
        graph.clear();
        graph = *parts.front();
        mesh->invalidateBounds();
        mesh->changed(mesh);
        UndoOperationGroup* group = services.undoEngine().pendingOperationGroup(QString(), QString());
        group->push_back(new MeshChangedUndoOperation(&object, std::move(before), mesh->shareGraph()));
        created.push_back(&object);
        return;
    }
    ProjectObject* parent = object.parent();
    if (parent == nullptr)
        return;
    auto* group = new ProjectObject();
    group->transform() = object.transform();
    group->setName(object.name() + " group");
    group->setObjectType(ProjectObjectType::Group);
    group->setRole("Contour");
    group->setExpanded(true);
    for (MeshGraph<float>* part : parts) {
        if (!part->has_face_normals())
            part->request_face_normals();
        if (!part->has_vertex_normals())
            part->request_vertex_normals();
        auto mesh = std::make_shared<_3d::GraphMesh<float>>(*part);
        mesh->updateNormals();
        mesh->changed(mesh.get());
        mesh->invalidateBounds();
        mesh->changed(mesh.get());
        ProjectObject* piece = object.cloneWithoutChildren();
        piece->transform() = _3d::Transform<float>();
        piece->setMesh(mesh);
        piece->setParent(group);
        piece->setRole("Contour");
        created.push_back(piece);
    }
    services.projectOperations().replaceObject(object, *group, *parent);
}

} // namespace tarn::app
