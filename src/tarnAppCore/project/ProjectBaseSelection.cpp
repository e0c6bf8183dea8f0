/*
 * Finds which objects of a page are selected, changes that selection, and tests sets of objects by
 * kind and parent. The selection is not kept as a list: it is a flag on each object, and
 * selection() walks the tree to collect the flagged ones. setSelectedObject and addSelectedObject
 * write the flags silently and emit mSelectionChanged once, while selectAll, deselectAll and
 * applySelection call setSelected object by object. These changing methods return early when
 * onTreeThread refuses the call; the queries make no such check.
 */
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/TreeThread.h"

namespace tarn::app {

namespace {

// A selected flag on an object that is not selectable has no effect on the sets selection()
// builds.
bool counts(const ProjectObject* object, ProjectObjectType kinds)
{
    return object->selectable() && object->selected() && matchesKinds(object->objectType(), kinds);
}

// A group, a group reference, a tray or a support area brings its whole subtree into a selection.
bool selectsSubtree(const ProjectObject* object)
{
    switch (object->objectType()) {
    case ProjectObjectType::PhantomGroup:
    case ProjectObjectType::Group:
    case ProjectObjectType::Printer:
    case ProjectObjectType::SupportArea:
        return true;
    case ProjectObjectType::Reference:
        return ProjectBase::isObjectGroup(object);
    default:
        return false;
    }
}

} // namespace

// The overload follows the constness of the caller. setSelectedObject gets this one and can
// therefore deselect the project, while topLevelSelection and isAnyParentSelected get the const
// one and never see the project as selected.
ProjectObjectSet ProjectBase::selection(ProjectObjectType kinds)
{
    ProjectObjectSet result;
    for_self_and_each([&](ProjectObject* object) {
        if (counts(object, kinds))
            result.insert(object);
    });
    return result;
}

ProjectObjectSet ProjectBase::selection(ProjectObjectType kinds) const
{
    ProjectObjectSet result;
    for_each([&](ProjectObject* object) {
        if (counts(object, kinds))
            result.insert(object);
    });
    return result;
}

void ProjectBase::setSelectedObject(ProjectObject* object)
{
    if (!onTreeThread("ProjectBase::setSelectedObject") || object == nullptr || !object->selectable())
        return;
    if (selectsSubtree(object)) {
        // The set is complete before the first flag changes, so clearing flags does not disturb
        // the walk. Members inside the new subtree are left alone, since they belong to the new
        // selection.
        for (ProjectObject* member : selection(AllKinds))
            if (!object->hasInSubTree(member))
                member->setSelectedSilent(false);
        object->for_each([](ProjectObject* descendant) {
            if (descendant->selectable())
                descendant->setSelectedSilent(true);
        });
    } else {
        for (ProjectObject* member : selection(AllKinds))
            if (member != object)
                member->setSelectedSilent(false);
    }
    // The flags were written silently up to here, so a subtree of any size is announced by the
    // single signal below.
    object->setSelectedSilent(true);
    mSelectionChanged(*this, *object);
}

void ProjectBase::addSelectedObject(ProjectObject* object, bool selected)
{
    // Asking for the state the object already has ends here without a signal. The project is
    // refused as well; it can be selected through setSelectedObject.
    if (!onTreeThread("ProjectBase::addSelectedObject") || object == nullptr || !object->selectable()
        || object->selected() == selected || object->objectType() == ProjectObjectType::Project)
        return;
    // A selected project does not stay selected beside other objects, so it is dropped first. This
    // also happens when the call removes an object from the selection.
    for (ProjectObject* member : selection(AllKinds))
        if (member->objectType() == ProjectObjectType::Project)
            member->setSelectedSilent(false);
    if (selectsSubtree(object)) {
        object->for_each([&](ProjectObject* descendant) {
            if (descendant->selectable())
                descendant->setSelectedSilent(selected);
        });
    }
    object->setSelectedSilent(selected);
    mSelectionChanged(*this, *object);
}

void ProjectBase::selectAll()
{
    if (!onTreeThread("ProjectBase::selectAll"))
        return;
    for_each([](ProjectObject* object) { object->setSelected(true); });
}

void ProjectBase::deselectAll()
{
    if (!onTreeThread("ProjectBase::deselectAll"))
        return;
    for (ProjectObject* member : selection(AllKinds))
        member->setSelected(false);
}

void ProjectBase::applySelection()
{
    // selection() leaves out objects that are flagged but not selectable, so reapplying its result
    // clears the flag on such descendants.
    applySelection(selection(AllKinds));
}

void ProjectBase::applySelection(const ProjectObjectSet& wanted)
{
    if (!onTreeThread("ProjectBase::applySelection"))
        return;
    // Only descendants are walked: the project's own flag stays as it is, even when the project is
    // in the wanted set.
    for_each([&](ProjectObject* object) { object->setSelected(wanted.contains(object)); });
}

ProjectObjectSet ProjectBase::flattenSelection(ProjectObjectType kinds) const
{
    ProjectObjectSet result;
    for_each([&](ProjectObject* object) {
        if (!object->selectable() || !object->selected())
            return;
        // Members need not be selected themselves: a selected object brings its whole subtree,
        // filtered by kind alone. A member reached through two selected ancestors is still in the
        // set once.
        object->for_self_and_each([&](ProjectObject* member) {
            if (touchesKinds(member->objectType(), kinds))
                result.insert(member);
        });
    });
    return result;
}

ProjectObjectSet ProjectBase::flattenObjects(const ProjectObjectSet& objects)
{
    ProjectObjectSet result;
    for (ProjectObject* object : objects) {
        result.insert(object);
        object->for_each_child([&](ProjectObject* child) { result.insert(child); });
    }
    return result;
}

ProjectObjectSet ProjectBase::topLevelSelection(ProjectObjectType kinds) const
{
    const ProjectObjectSet selected = selection(kinds);
    ProjectObjectSet result = selected;
    // The loop walks the untouched copy while result shrinks. A member already erased by a fully
    // selected ancestor is skipped.
    for (ProjectObject* member : selected) {
        if (!result.contains(member))
            continue;
        // With a group and its children A and B all selected, the group alone remains. If B is not
        // selected, the group counts as partly selected and both the group and A remain. A
        // descendant that is not selectable does not make its ancestor partly selected.
        const bool partly = member->hasChildren()
            && !member->for_each_while([](ProjectObject* descendant) {
                   return !descendant->selectable() || descendant->selected();
               });
        if (partly)
            continue;
        member->for_each([&](ProjectObject* descendant) { result.erase(descendant); });
    }
    return result;
}

ProjectObjectSet ProjectBase::topLevelObjects(const ProjectObjectSet& objects)
{
    ProjectObjectSet result;
    // Only the direct parent is looked up. If a set holds a group and its grandchild but not the
    // child between them, both are kept.
    for (ProjectObject* object : objects)
        if (!objects.contains(object->parent()))
            result.insert(object);
    return result;
}

std::size_t ProjectBase::numSelectionContains(const ProjectObjectSet& objects, ProjectObjectType kinds)
{
    std::size_t count = 0;
    for (ProjectObject* object : objects)
        count += matchesKinds(object->objectType(), kinds) ? 1 : 0;
    return count;
}

bool ProjectBase::isAnyParentSelected(const ProjectObject* object) const
{
    if (object == nullptr)
        return false;
    const ProjectObjectSet selected = selection(AllKinds);
    // The climb starts at the parent, so the object's own selection does not count.
    for (ProjectObject* up = object->parent(); up != nullptr; up = up->parent())
        if (selected.contains(up))
            return true;
    return false;
}

bool ProjectBase::isObjectGroup(const ProjectObject* object)
{
    if (object == nullptr)
        return false;
    switch (object->objectType()) {
    case ProjectObjectType::Group:
    case ProjectObjectType::PhantomGroup:
        return true;
    case ProjectObjectType::Reference: {
        const ProjectObject* referred = object->referredObject();
        return referred != nullptr && referred->objectType() == ProjectObjectType::Group;
    }
    default:
        return false;
    }
}

bool ProjectBase::isObject(const ProjectObject* object)
{
    if (object == nullptr)
        return false;
    if (object->objectType() == ProjectObjectType::Object)
        return true;
    if (object->objectType() != ProjectObjectType::Reference)
        return false;
    const ProjectObject* referred = object->referredObject();
    return referred != nullptr && referred->objectType() == ProjectObjectType::Object;
}

bool ProjectBase::isObjectInGroup(const ProjectObject* object, bool includeSelf)
{
    if (object == nullptr)
        return false;
    // With includeSelf a group counts as being in a group; without it, only its ancestors can make
    // it so.
    for (const ProjectObject* node = includeSelf ? object : object->parent(); node != nullptr; node = node->parent())
        if (isObjectGroup(node))
            return true;
    return false;
}

bool ProjectBase::hasSameParent(const ProjectObjectSet& objects)
{
    // An empty set has no first member to take a parent from, and counts as sharing one.
    if (objects.empty())
        return true;
    return hasSameParent(objects, objects.front()->parent());
}

bool ProjectBase::hasSameParent(const ProjectObjectSet& objects, const ProjectObject* parent)
{
    // A null parent is a valid question here: it asks whether all members are detached.
    for (ProjectObject* object : objects)
        if (object->parent() != parent)
            return false;
    return true;
}

bool ProjectBase::containsOnly(const ProjectObjectSet& objects, ProjectObjectType kinds)
{
    // An empty set passes this test, while containsAny rejects it.
    for (ProjectObject* object : objects)
        if (!matchesKinds(object->objectType(), kinds))
            return false;
    return true;
}

bool ProjectBase::containsAny(const ProjectObjectSet& objects, ProjectObjectType kinds)
{
    for (ProjectObject* object : objects)
        if (matchesKinds(object->objectType(), kinds))
            return true;
    return false;
}

bool ProjectBase::containsOnlyForEach(const ProjectObjectSet& objects, ProjectObjectType kinds)
{
    // The whole subtree of every member has to fit, whereas containsOnly looks at the members
    // alone.
    for (ProjectObject* object : objects) {
        const bool all =
            object->for_self_and_each_while([&](ProjectObject* member) { return touchesKinds(member->objectType(), kinds); });
        if (!all)
            return false;
    }
    return true;
}

bool ProjectBase::containsObject(const ProjectObjectSet& objects, const ProjectObject* object)
{
    // The set holds non-const pointers, so the cast serves the lookup only; the object is not
    // changed through it.
    return objects.contains(const_cast<ProjectObject*>(object));
}

} // namespace tarn::app
