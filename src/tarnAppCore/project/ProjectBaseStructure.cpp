/*
 * Copies selected objects, builds and dissolves groups, and computes the bounds of object sets.
 * Each move in a structure change is recorded first and carried out second, because the record
 * needs the parent the object is about to leave. With an undo group the records refer to a
 * dissolved group; without one, ungroup deletes it. The bounds all come from mergedBoundingBox,
 * and the spheres are derived from its box by sphereAround.
 */
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "core/Assert.h"
#include "tarnAppCore/project/MoveUndoOperation.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/TreeThread.h"
#include "tarnAppCore/project/UndoOperation.h"

namespace tarn::app {

namespace {

// Has to run before the move it describes, since callers pass the object's current parent.
// keepPlacement is true for moves made with setParentKeepAbsoluteTransform and false for a plain
// detach.
void record(UndoOperationGroup* group, ProjectObject* object, ProjectObject* oldParent, ProjectObject* newParent,
            bool keepPlacement)
{
    if (group != nullptr)
        group->push_back(new MoveUndoOperation(object, oldParent, newParent, keepPlacement));
}

bool finiteBox(const AABBox3T<float>& box)
{
    return box.isProper();
}

} // namespace

ProjectObjectSet ProjectBase::cloneTopLevelSelection(ProjectObjectType kinds, const std::string& prefix) const
{
    ProjectObjectSet result;
    for (ProjectObject* member : topLevelSelection(kinds)) {
        if (!matchesKinds(member->objectType(), kinds))
            continue;
        ProjectObject* copy = member->clone();
        // The original is asked as well as the copy's kind: a reference to a group has the kind
        // Reference and is group-like only through its referred object.
        const bool groupLike = copy->objectType() == ProjectObjectType::Group
            || copy->objectType() == ProjectObjectType::PhantomGroup || isObjectGroup(member);
        copy->setObjectType(groupLike ? ProjectObjectType::PhantomGroup : ProjectObjectType::PhantomObject);
        copy->setName(prefix + member->name());
        copy->setParent(member->Model::parent());
        // Cleared over the whole copied subtree, so that the next selection() does not collect the
        // preview together with its originals.
        copy->for_self_and_each([](ProjectObject* object) { object->setSelected(false); });
        result.insert(copy);
    }
    return result;
}

ProjectObjectSet ProjectBase::cloneSelectionForClipboard(ProjectObjectSet* sources) const
{
    constexpr ProjectObjectType copied = ProjectObjectType::Printer | ProjectObjectType::Reference
        | ProjectObjectType::Group | ProjectObjectType::Object;
    ProjectObjectSet result;
    for (ProjectObject* member : topLevelSelection(AllKinds)) {
        if (!matchesKinds(member->objectType(), copied))
            continue;
        if (sources != nullptr)
            sources->insert(member);
        ProjectObject* copy = member->clone();
        copy->setSelected(false);
        if (mProjectType == 1) {
            // Beside the member only to take its place on the tray: there it clashes with the
            // member's name, which it keeps for the paste.
            const std::string name = copy->name();
            copy->setParent(member->Model::parent());
            // Moving to the tray with the absolute transform kept makes the copy's own transform
            // relative to the tray. A part at x = 5 inside an unrotated, unscaled group at x = 20
            // on the tray comes to stand at x = 25.
            ProjectObject* up = member->parent();
            if (ProjectObject* tray = up != nullptr ? up->firstParentOfType(ProjectObjectType::Printer) : nullptr)
                copy->setParentKeepAbsoluteTransform(tray);
            copy->setParent(nullptr);
            copy->setName(name);
        }
        copy->setVisible(false);
        copy->setParent(nullptr);
        result.insert(copy);
    }
    return result;
}

// A group with one child or none is thin: a group holding only a cube hands the cube to its own
// parent and goes away. ungroup removes just the group it is given, after moving the children out,
// so the other entries of the list stay usable.
void ProjectBase::removeEmptyGroups(UndoOperationGroup* group)
{
    if (!onTreeThread("ProjectBase::removeEmptyGroups"))
        return;
    // Walked from a list taken first: dissolving a group moves its children to its parent.
    for (ProjectObject* object : flatten())
        if (isObjectGroup(object) && object->numChildren() < 2 && hasObject(object))
            ungroup(object, group);
}

void ProjectBase::ungroup(ProjectObject* groupObject, UndoOperationGroup* group)
{
    if (!onTreeThread("ProjectBase::ungroup") || groupObject == nullptr)
        return;
    ProjectObject* up = groupObject->parent();
    // A group outside every tree has nowhere to leave its members.
    if (!TARN_ASSERT(up != nullptr, "ungrouping a group without a parent"))
        return;
    // Collected first, because reparenting takes each child out of the list that would be walked.
    std::vector<ProjectObject*> members;
    groupObject->for_each_child([&](ProjectObject* child) { members.push_back(child); });
    for (ProjectObject* member : members) {
        record(group, member, groupObject, up, true);
        member->setParentKeepAbsoluteTransform(up);
    }
    // The group leaves last, when its members already stand under the parent, so neither the
    // detach nor the delete takes them along.
    record(group, groupObject, up, nullptr, false);
    groupObject->setParent(nullptr);
    // Without an undo record nothing would hold the detached group.
    if (group == nullptr)
        delete groupObject;
}

ProjectObject* ProjectBase::createGroup(const ProjectObjectSet& objects, ProjectObject* parent, const std::string& name,
                                        UndoOperationGroup* group)
{
    if (!onTreeThread("ProjectBase::createGroup"))
        return nullptr;
    auto* created = new ProjectObject();
    created->setName(name);
    created->setObjectType(ProjectObjectType::Group);
    created->setRole("Contour");
    // The groups these members come from are left as they are, even when thin. The overload with
    // an anchor calls removeEmptyGroups for that.
    for (ProjectObject* member : objects) {
        record(group, member, member->parent(), created, true);
        member->setParentKeepAbsoluteTransform(created);
    }
    // Without a parent the new group is returned detached, already holding its members.
    if (parent != nullptr) {
        record(group, created, nullptr, parent, true);
        created->setParentKeepAbsoluteTransform(parent);
    }
    return created;
}

ProjectObject* ProjectBase::createGroup(const ProjectObjectSet& objects, ProjectObject* anchor, UndoOperationGroup* group)
{
    if (!onTreeThread("ProjectBase::createGroup") || anchor == nullptr)
        return nullptr;
    // Read before the anchor moves, since afterwards the anchor's parent is the new group.
    ProjectObject* up = anchor->parent();
    ProjectObjectSet members = objects;
    // An anchor already in the set is not added twice; otherwise it becomes the last member.
    members.insert(anchor);
    auto* created = new ProjectObject();
    created->setName(anchor->name() + " group");
    created->setObjectType(ProjectObjectType::Group);
    created->setRole("Contour");
    created->setExpanded(true);
    // The group enters the tree before it takes its members, so they move within the tree instead
    // of leaving it and coming back.
    record(group, created, nullptr, up, true);
    created->setParentKeepAbsoluteTransform(up);
    for (ProjectObject* member : members) {
        record(group, member, member->parent(), created, true);
        member->setParentKeepAbsoluteTransform(created);
    }
    removeEmptyGroups(group);
    return created;
}

AABBox3T<float> ProjectBase::mergedBoundingBox(const ProjectObjectSet& objects)
{
    AABBox3T<float> merged;
    for (ProjectObject* object : objects) {
        const AABBox3T<float> box = object->absoluteBoundingBox(UseMeshBox | IncludeChildren);
        // An empty or non-finite box would spoil the merged one. Boxes from (0, 0, 0) to (10, 10,
        // 10) and from (20, 0, 0) to (30, 5, 5) merge into (0, 0, 0) to (30, 10, 10).
        if (!finiteBox(box))
            continue;
        merged.extend(box.min);
        merged.extend(box.max);
    }
    return merged;
}

AABBox3T<float> ProjectBase::selectionBoundingBox()
{
    // This picks the non-const selection(), so a selected project contributes the box of its whole
    // tree.
    return mergedBoundingBox(selection(AllKinds));
}

namespace {

BSphere3T<float> sphereAround(const AABBox3T<float>& box)
{
    BSphere3T<float> sphere;
    if (!box.isProper()) {
        sphere.center = glm::vec3(0.0f);
        sphere.radius = std::numeric_limits<float>::infinity();
        return sphere;
    }
    sphere.center = box.center();
    // The radius is half the box diagonal: a box from (0, 0, 0) to (2, 4, 4) has its centre at (1,
    // 2, 2) and a radius of 3.
    sphere.radius = glm::length(box.max - sphere.center);
    return sphere;
}

} // namespace

BSphere3T<float> ProjectBase::objectsBoundingSphere(const ProjectObjectSet& objects)
{
    return sphereAround(mergedBoundingBox(objects));
}

BSphere3T<float> ProjectBase::selectionBoundingSphere()
{
    return objectsBoundingSphere(selection(AllKinds));
}

BSphere3T<float> ProjectBase::boundingSphere() const
{
    ProjectObjectSet descendants;
    // The project itself is not added, so a page without objects gets the sphere of infinite
    // radius.
    for_each([&](ProjectObject* object) { descendants.insert(object); });
    return objectsBoundingSphere(descendants);
}

} // namespace tarn::app
