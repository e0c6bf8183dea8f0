#include "tarnAppCore/project/MeshChangedUndoOperation.h"

#include <utility>
#include <vector>

#include "core/Assert.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/AttachedProjectObject.h"

namespace tarn::app {

namespace {

// The children drawn on the object's graph, which name its elements: they cannot outlive it.
bool boundToMesh(ProjectObject* child)
{
    return dynamic_cast<AttachedProjectObject*>(child) != nullptr
        || child->objectType() == ProjectObjectType::ContourContainer;
}

} // namespace

MeshChangedUndoOperation::MeshChangedUndoOperation(ProjectObject* object, GraphShare before, GraphShare after)
    : mObject(object), mBefore(std::move(before)), mAfter(std::move(after))
{
}

QString MeshChangedUndoOperation::displayName() const
{
    return QStringLiteral("Mesh changed of ") + QString::fromStdString(mObject.name()) + QStringLiteral(" object");
}

void MeshChangedUndoOperation::undo()
{
    swapIn(mBefore, mAfter);
}

void MeshChangedUndoOperation::redo()
{
    swapIn(mAfter, mBefore);
}

void MeshChangedUndoOperation::swapIn(GraphShare& restored, GraphShare& kept)
{
    ProjectObject* object = mObject.get();
    if (!targetsPresent({&mObject}) || object == nullptr)
        return;
    auto* mesh = dynamic_cast<_3d::GraphMesh<float>*>(object->mesh().get());
    if (!TARN_ASSERT_TEXT(mesh != nullptr, "mesh != nullptr", ""))
        return;
    // Undone twice (or redone without an undo): the state to restore is the live one already.
    if (!TARN_ASSERT_TEXT(restored != nullptr, "restored != nullptr", ""))
        return;

    std::vector<ProjectObject*> bound;
    object->for_each_child([&](ProjectObject* child) {
        if (boundToMesh(child))
            bound.push_back(child);
    });
    for (ProjectObject* child : bound)
        delete child;

    // The kept share may be the live graph itself; letting it go first spares the copy a write
    // makes while a share lives.
    kept.reset();
    Graph* live = mesh->writableGraph();
    auto replaced = std::make_shared<Graph>(*live);
    // Cleared first, so that the restored graph does not inherit the room of the larger one.
    live->clear();
    *live = *restored;
    restored.reset();
    kept = std::move(replaced);
    mesh->invalidateBounds();
    mesh->changed(mesh);
    // The contours come back with the graph; the row keeps its expanded state, which is no part of
    // the change.
    const bool expanded = object->expanded();
    object->detectContours();
    object->setExpanded(expanded);
}

void MeshChangedUndoOperation::release(bool onUndoStack)
{
    if (onUndoStack)
        mBefore.reset();
    else
        mAfter.reset();
}

} // namespace tarn::app
