/*
 * Answers questions about the design and prepare trees by walking parent links and comparing
 * object kinds. The small lookups, asReference() and topBelowTray(), carry the larger rules:
 * whether an object lies in a design reference's subtree, how a selection widens and where a drop
 * may land. No state is kept between calls. Only extendSelectionToTransformables() changes
 * objects, by setting their selected flag; findSuitableParentInTree() just names a parent and
 * leaves the insertion to its caller.
 */
#include "tarnAppCore/project/ManuHelper.h"

#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

bool isKind(const ProjectObject* object, ProjectObjectType kind)
{
    // Null matches no kind, which lets callers pass a parent without testing for the root first.
    return object != nullptr && object->objectType() == kind;
}

bool carriesReferences(const ProjectObjectSet& objects)
{
    for (ProjectObject* object : objects) {
        if (isKind(object, ProjectObjectType::Reference))
            return true;
        // References can be nested inside a group, so groups are searched below as well. The
        // callback returns false at the first reference, which ends the walk, and the negation
        // turns that into a hit.
        if (isKind(object, ProjectObjectType::Group)
            && !object->for_each_while([](ProjectObject* below) { return !isKind(below, ProjectObjectType::Reference); }))
            return true;
    }
    return false;
}

} // namespace

ProjectObjectReference* ManuHelper::asReference(const ProjectObject* object)
{
    if (!isKind(object, ProjectObjectType::Reference))
        return nullptr;
    // The const is cast away, so a caller holding a const object gets a reference it can modify.
    // Null also results when the kind says reference but the class does not match.
    return dynamic_cast<ProjectObjectReference*>(const_cast<ProjectObject*>(object));
}

PrinterObject* ManuHelper::trayOf(const ProjectObject* object)
{
    for (const ProjectObject* at = object; at != nullptr; at = at->parent())
        if (isKind(at, ProjectObjectType::Printer))
            return dynamic_cast<PrinterObject*>(const_cast<ProjectObject*>(at));
    return nullptr;
}

ProjectObject* ManuHelper::topBelowTray(const ProjectObject* object)
{
    // A tray passed in is not its own top: the test looks at the parent, so the walk goes on above
    // the tray.
    for (const ProjectObject* at = object; at != nullptr; at = at->parent())
        if (isKind(at->parent(), ProjectObjectType::Printer))
            return const_cast<ProjectObject*>(at);
    return nullptr;
}

bool ManuHelper::isDesignReference(const ProjectObject* object)
{
    const ProjectObjectReference* reference = asReference(object);
    return reference != nullptr && !reference->isManualCopy();
}

bool ManuHelper::isDesignObjectReferrable(const ProjectObject& object)
{
    auto groupOrObject = [](const ProjectObject* at) {
        return isKind(at, ProjectObjectType::Group) || isKind(at, ProjectObjectType::Object);
    };
    if (!groupOrObject(&object))
        return false;
    // The object's own kind is not enough. Reaching a project through groups and objects gives
    // true; any other kind on the way, or a root that is not a project, gives false.
    for (const ProjectObject* up = object.parent(); up != nullptr; up = up->parent()) {
        if (isKind(up, ProjectObjectType::Project))
            return true;
        if (!groupOrObject(up))
            return false;
    }
    return false;
}

bool ManuHelper::isInReferenceSubTree(const ProjectObject& object)
{
    // Only the topmost object below the tray decides. A null from an object outside the trays
    // passes through as false.
    return isDesignReference(topBelowTray(&object));
}

DynamicArray<ProjectObjectReference*> ManuHelper::findAllReferencesTo(const ProjectObject& root,
                                                                     const ProjectObject& designObject)
{
    DynamicArray<ProjectObjectReference*> result;
    root.for_each([&](ProjectObject* object) {
        // Compares by address, and manual copies count too.
        if (ProjectObjectReference* reference = asReference(object); reference && reference->referredObject() == &designObject)
            result.push_back(reference);
    });
    return result;
}

bool ManuHelper::hasChildReferenceToAllOf(const ProjectObject& object, const ProjectObjectSet& objects,
                                          bool includeManualCopies)
{
    for (ProjectObject* wanted : objects) {
        bool found = false;
        object.for_each_child([&](ProjectObject* child) {
            const ProjectObjectReference* reference = asReference(child);
            // Only direct children are looked at; a matching reference deeper in the tree does not
            // count.
            if (!found && reference != nullptr && reference->referredObject() == wanted
                && (includeManualCopies || !reference->isManualCopy()))
                found = true;
        });
        if (!found)
            return false;
    }
    return true;
}

void ManuHelper::extendSelectionToTransformables(const ProjectObjectSet& objects)
{
    for (ProjectObject* object : objects) {
        const ProjectObjectReference* reference = asReference(object);
        // Only a reference whose direct parent is also a reference can be a mirrored member of a
        // group.
        const ProjectObjectReference* group = reference != nullptr ? asReference(reference->parent()) : nullptr;
        if (group == nullptr || reference->referredObject() == nullptr || group->referredObject() == nullptr)
            continue;
        // The nesting must match the design tree. If design group G holds A, the reference to A
        // under the reference to G selects that whole subtree; if A has since moved out of G, the
        // pair is skipped.
        if (reference->referredObject()->parent() != group->referredObject())
            continue;
        const_cast<ProjectObjectReference*>(group)->for_self_and_each(
            [](ProjectObject* member) { member->setSelected(true); });
    }
}

ProjectObject* ManuHelper::findSuitableParentInTree(const ProjectObjectSet& objects, ProjectObject& target,
                                                    ProjectObject* defaultParent)
{
    // One tray among the objects refuses the whole set, as a tray is not placed under another
    // object.
    for (ProjectObject* object : objects)
        if (isKind(object, ProjectObjectType::Printer))
            return nullptr;
    const bool withReferences = carriesReferences(objects);
    ProjectObject* top = topBelowTray(&target);
    // A design reference mirrors the design tree, so references cannot be put into it; other
    // objects may go to a suitable place found upwards from the target.
    if (isDesignReference(top)) {
        if (withReferences)
            return nullptr;
        for (ProjectObject* at = &target; at != nullptr; at = at->parent()) {
            // A reference flagged as removed cannot take children, so the search moves on to its
            // parent. If it was the top one, that parent is the tray itself.
            if (isKind(at, ProjectObjectType::Reference) && at->hasRemovedFlag())
                continue;
            const bool onTray = isKind(at->parent(), ProjectObjectType::Printer);
            const bool group = ProjectBase::isObjectGroup(at);
            // Reaching the top without an object group means there is no place in this subtree,
            // and the drop is refused instead of falling through to the tray.
            if (onTray && !group)
                return nullptr;
            if (group || isKind(at, ProjectObjectType::Printer) || isKind(at, ProjectObjectType::Object))
                return at;
        }
        return defaultParent;
    }
    // Outside design references, which includes manual copies and the tray itself, the target is
    // taken as it is. Only projects and removed references are passed over, and the default parent
    // serves when nothing else is left.
    for (ProjectObject* at = &target; at != nullptr; at = at->parent()) {
        if (isKind(at, ProjectObjectType::Project))
            continue;
        if (isKind(at, ProjectObjectType::Reference) && at->hasRemovedFlag())
            continue;
        return at;
    }
    return defaultParent;
}

} // namespace tarn::app
