/*
 * Keeps the connection to the parent's meshChanged signal in step with the parent itself.
 * setParent disconnects, re-parents, connects again and then runs the handler once by hand, so the
 * attachment is right without waiting for a signal.
 */
#include "tarnAppCore/project/AttachedProjectObject.h"

#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/AttachedMesh.h"

namespace tarn::app {

AttachedProjectObject::~AttachedProjectObject()
{
    follow(Model::parent(), false);
}

void AttachedProjectObject::follow(Model* parent, bool on)
{
    if (parent == nullptr)
        return;
    if (on)
        parent->meshChanged.connect<&AttachedProjectObject::onParentMeshChanged>(this);
    else
        parent->meshChanged.disconnect<&AttachedProjectObject::onParentMeshChanged>(this);
}

void AttachedProjectObject::setParent(Model* parent)
{
    // Must come before the re-parenting, while Model::parent() still returns the old parent.
    follow(Model::parent(), false);
    ProjectObject::setParent(parent);
    // A project object under a plain model may stay where it is: follow whatever the parent is now.
    Model* now = Model::parent();
    if (now != nullptr) {
        follow(now, true);
        onParentMeshChanged(now);
    } else if (_3d::AttachedMesh<float>* mesh = attachedMesh()) {
        mesh->setGraphMesh(nullptr);
    }
}

void AttachedProjectObject::onParentMeshChanged(Model* parent)
{
    _3d::AttachedMesh<float>* mesh = attachedMesh();
    if (mesh == nullptr)
        return;
    _3d::GraphMesh<float>* graphMesh = nullptr;
    if (parent != nullptr && parent->mesh() && parent->mesh()->graph() != nullptr)
        graphMesh = dynamic_cast<_3d::GraphMesh<float>*>(parent->mesh().get());
    // setGraphMesh does not announce a graph mesh that is already attached, so an edit within the
    // same one is passed on through parentMeshChanged.
    if (graphMesh != nullptr && graphMesh == mesh->graphMesh())
        mesh->parentMeshChanged();
    else
        mesh->setGraphMesh(graphMesh);
}

} // namespace tarn::app
