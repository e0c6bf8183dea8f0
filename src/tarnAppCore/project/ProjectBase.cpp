/*
 * Builds and copies the root object of a page, tears down its tree, and attaches or detaches
 * objects in it. A tree change is settled in onProjectChanged, which first gives entering objects
 * names that do not clash and then emits the signals, so listeners see the final names. clear and
 * deleteObjects do nothing when onTreeThread refuses the call. Deleted objects go into undo
 * records when a group is given and are destroyed otherwise.
 */
#include "tarnAppCore/project/ProjectBase.h"

#include <string>

#include "tarnAppCore/project/MoveUndoOperation.h"
#include "tarnAppCore/project/NameClashIndex.h"
#include "tarnAppCore/project/ProjectSerialization.h"
#include "tarnAppCore/project/TreeThread.h"
#include "tarnAppCore/project/UndoOperation.h"

namespace tarn::app {

ProjectBase::ProjectBase(ProjectType type) : mProjectType(type)
{
    setName("New Project");
    setObjectType(ProjectObjectType::Project);
    setStrategy("");
}

ProjectBase::ProjectBase(const ProjectBase& other)
    : ProjectObject(other), mProjectType(other.mProjectType), mPath(other.mPath), mNameResolvingEnabled(true)
{
}

ProjectBase::~ProjectBase() = default;

ProjectBase* ProjectBase::clone() const
{
    return new ProjectBase(*this);
}

void ProjectBase::serializeTo(SerializerBase& serializer) const
{
    serializer.serialize(static_cast<const ProjectObject&>(*this));
}

void ProjectBase::deserializeFrom(DeserializerBase& deserializer)
{
    deserializer.deserialize(static_cast<ProjectObject&>(*this));
}

void ProjectBase::onSelectedChanged(ProjectObject* object)
{
    if (object != nullptr)
        mSelectionChanged(*this, *object);
}

void ProjectBase::onProjectChanged(ProjectObject& object, ProjectObject* oldParent, ProjectObject* newParent)
{
    // Names are resolved only when the object gets a different, non-null parent; leaving the tree
    // or moving within one parent keeps them.
    if (mNameResolvingEnabled && newParent != nullptr && newParent != oldParent) {
        // The members are named in walk order, each as the name generator resolves it then.
        NameClashIndex index(trayPage());
        object.for_self_and_each([&](ProjectObject* member) {
            if (index.keepsItsName(*member) || !index.clashes(*member))
                return;
            const std::string resolved = index.resolvedName(*member);
            if (resolved == member->name())
                return;
            // The old name is copied before setName overwrites it, because the index needs both.
            // The next members are then tested against the name just given.
            const std::string oldName = member->name();
            member->setName(resolved);
            index.renamed(*member, oldName);
        });
    }
    mProjectChanged(*this, object, oldParent, newParent);
    if (object.selected())
        mSelectionChanged(*this, object);
}

void ProjectBase::clear()
{
    if (!onTreeThread("ProjectBase::clear"))
        return;
    std::vector<ProjectObject*> tops;
    for_each_child([&](ProjectObject* child) { tops.push_back(child); });
    for (ProjectObject* top : tops) {
        for (ProjectObject* below : top->flatten())
            delete below;
        delete top;
    }
    mPath.clear();
    mNameResolvingEnabled = true;
    // With both parents null the naming step is skipped, and the reset is announced with the
    // project as the changed object.
    onProjectChanged(*this, nullptr, nullptr);
}

ProjectObject* ProjectBase::findSuitableParentInTree(const ProjectObjectSet&, ProjectObject* target)
{
    // The target is tested before its ancestors, so dropping on a group returns that group itself.
    for (ProjectObject* node = target; node != nullptr; node = node->parent())
        if (static_cast<std::uint64_t>(node->objectType()) < 32)
            return node;
    return this;
}

ProjectObject* ProjectBase::findSuitableParentInTree(ProjectObject* object, ProjectObject* target)
{
    ProjectObjectSet objects;
    if (object != nullptr)
        objects.insert(object);
    return findSuitableParentInTree(objects, target);
}

void ProjectBase::addObjects(const ProjectObjectSet& objects, ProjectObject* parent)
{
    for (ProjectObject* object : objects)
        object->setParent(parent);
}

void ProjectBase::deleteObjects(const ProjectObjectSet& objects, UndoOperationGroup* group)
{
    if (!onTreeThread("ProjectBase::deleteObjects"))
        return;
    // The old parent is read for the record before setParent clears it. Each member is detached on
    // its own, so a set holding both a group and its child ends as two separate objects, which the
    // loop below can delete one by one.
    for (ProjectObject* object : objects) {
        if (group != nullptr)
            group->push_back(new MoveUndoOperation(object, object->parent(), nullptr, false));
        object->setParent(nullptr);
    }
    removeEmptyGroups(group);
    if (group == nullptr) {
        for (ProjectObject* object : objects)
            delete object;
    }
}

} // namespace tarn::app
