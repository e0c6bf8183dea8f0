#include <cmath>
#include <map>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "core/Assert.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/MoveUndoOperation.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/RecordedPlacement.h"
#include "tarnAppCore/project/TransformUndoOperation.h"
#include "tarnAppCore/project/UndoOperation.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

void PrepareProject::onDesignAddObject(ProjectObject& object, ProjectObject& designParent)
{
    UndoOperationGroup* group = pendingGroup();
    if (&designParent == static_cast<ProjectObject*>(&mDesignProject)) {
        PrinterObject* tray = arrivalTray();
        if (tray == nullptr)
            return;
        if (ProjectObject* reference = createReferenceTo(object, tray)) {
            group->push_back(new MoveUndoOperation(reference, nullptr, tray, false));
            // A dropped model starts where it was let go; its free room is found from there.
            if (const auto letGo = mLetGo.find(&object); letGo != mLetGo.end()) {
                const glm::vec3 origin = tray->absoluteTransform().translation();
                glm::vec3 translation = reference->transform().translation();
                translation.x = letGo->second.x - origin.x;
                translation.z = letGo->second.z - origin.z;
                if (std::isfinite(translation.x) && std::isfinite(translation.z))
                    reference->transform().setTranslation(translation);
            }
            noteArrival(*reference);
        }
        return;
    }
    const DynamicArray<ProjectObjectReference*> parentReferences = ManuHelper::findAllReferencesTo(*this, designParent);
    if (!TARN_ASSERT_TEXT(!parentReferences.empty(), "!parentRefs.empty()",
                          fmt::format(fmt::runtime("No Reference to Group found: {}"), object.name())))
        return;
    for (ProjectObjectReference* groupReference : parentReferences) {
        ProjectObject* reference = createReferenceTo(object, groupReference);
        if (reference == nullptr)
            continue;
        group->push_back(new MoveUndoOperation(reference, nullptr, groupReference, false));
        if (ProjectObjectReference* asReference = ManuHelper::asReference(reference))
            updateRemovedFlagFromParent(*asReference, *groupReference);
        // The group grew where the design page grew it: the whole group finds room on its tray.
        if (ProjectObject* top = ManuHelper::topBelowTray(groupReference))
            noteArrival(*top);
    }
}

void PrepareProject::onDesignRemoveObjects(const ProjectObjectSet& objects)
{
    if (objects.empty())
        return;
    // The references of everything that left with the removed objects, children before their
    // parent: a member's reference may lie on another tray than its group's, or outside the
    // group's reference.
    std::unordered_set<const ProjectObject*> removed;
    for (ProjectObject* object : objects)
        object->for_self_and_each([&](ProjectObject* designObject) { removed.insert(designObject); });
    std::vector<ProjectObjectReference*> collected;
    for_each([&](ProjectObject* object) {
        ProjectObjectReference* reference = ManuHelper::asReference(object);
        if (reference != nullptr && removed.count(reference->referredObject()) != 0)
            collected.push_back(reference);
    });
    UndoOperationGroup* group = pendingGroup();
    for (ProjectObjectReference* reference : collected)
        detachReference(*reference, group);
    // Design groups that the removal dissolved leave references to them behind.
    removeStaleReferences(group);
}

void PrepareProject::removeStaleReferences(UndoOperationGroup* group)
{
    std::vector<ProjectObjectReference*> stale;
    for_each([&](ProjectObject* object) {
        ProjectObjectReference* reference = ManuHelper::asReference(object);
        if (reference != nullptr && !mDesignProject.hasObject(reference->referredObject()))
            stale.push_back(reference);
    });
    // Children come before their parent: what is left under a stale group reference is still
    // referred to and goes up into the group reference's place.
    for (ProjectObjectReference* reference : stale) {
        if (reference->parent() == nullptr)
            continue;
        if (reference->numChildren() > 0)
            ungroupReference(*reference, group);
        else
            detachReference(*reference, group);
    }
}

void PrepareProject::detachReference(ProjectObjectReference& reference, UndoOperationGroup* group)
{
    ProjectObject* former = reference.parent();
    if (former == nullptr)
        return;
    group->push_back(new MoveUndoOperation(&reference, former, nullptr, false));
    reference.setParent(nullptr);
    // A group reference left with one member stands for no group any more.
    if (isObjectGroup(former) && former->numChildren() < 2 && former->parent() != nullptr)
        ungroupReference(*former, group);
}

void PrepareProject::ungroupReference(ProjectObject& groupReference, UndoOperationGroup* group)
{
    std::vector<ProjectObjectReference*> members;
    groupReference.for_each_child([&](ProjectObject* child) {
        if (ProjectObjectReference* member = ManuHelper::asReference(child))
            members.push_back(member);
    });
    const ProjectObject* designGroup = groupReference.referredObject();
    ungroup(&groupReference, group);
    if (designGroup == nullptr)
        return;
    // The design object's own transform took in its group's when it left the group; the scale the
    // member followed is compared with that one from now on.
    for (ProjectObjectReference* member : members) {
        const ProjectObject* designObject = member->referredObject();
        if (designObject != nullptr && designObject->parent() != designGroup)
            member->followReferredOutOf(designGroup->transform());
    }
}

void PrepareProject::onDesignMoveObjects(const ProjectObjectSet& objects, ProjectObject& newDesignParent)
{
    UndoOperationGroup* group = pendingGroup();
    std::map<const ProjectObject*, glm::vec3> scales;
    ProjectObjectSet trays;
    for (ProjectObject* designObject : objects) {
        for (ProjectObjectReference* reference : ManuHelper::findAllReferencesTo(*this, *designObject)) {
            if (reference->isManualCopy() || reference->parent() == nullptr)
                continue;
            if (PrinterObject* tray = ManuHelper::trayOf(reference))
                trays.insert(tray);
            // The new reference keeps the tray edits of this one at the design object's scale in
            // its new place.
            const glm::vec3 designScale = ProjectObjectReference::columnLengths(designObject->transform());
            scales[designObject] = reference->ownScaleFor(designScale);
            group->push_back(new MoveUndoOperation(reference, reference->parent(), nullptr, true));
            reference->setParentKeepAbsoluteTransform(nullptr);
        }
    }
    const bool toTopLevel = &newDesignParent == static_cast<ProjectObject*>(&mDesignProject);
    for (ProjectObject* designObject : objects) {
        const auto remembered = scales.find(designObject);
        if (toTopLevel) {
            for (ProjectObject* tray : trays) {
                ProjectObject* reference = createReferenceTo(*designObject, nullptr);
                if (reference == nullptr)
                    continue;
                if (remembered != scales.end())
                    reference->transform().setScaling(remembered->second);
                group->push_back(new MoveUndoOperation(reference, nullptr, tray, true));
                reference->setParent(tray);
                noteArrival(*reference);
            }
            continue;
        }
        for (ProjectObjectReference* groupReference : ManuHelper::findAllReferencesTo(*this, newDesignParent)) {
            ProjectObject* reference = createReferenceTo(*designObject, nullptr);
            if (reference == nullptr)
                continue;
            if (remembered != scales.end())
                reference->transform().setScaling(remembered->second);
            group->push_back(new MoveUndoOperation(reference, nullptr, groupReference, false));
            reference->setParent(groupReference);
            // In the group it takes the place its design object has in the design group, as a save
            // and an open give it; the undo gives back what it followed with its transform.
            const RecordedPlacement before = RecordedPlacement::of(*reference);
            if (ProjectObjectReference* asReference = ManuHelper::asReference(reference)) {
                asReference->updateTransformToReferred();
                updateRemovedFlagFromParent(*asReference, *groupReference);
            }
            const RecordedPlacement after = RecordedPlacement::of(*reference);
            if (!before.sameAs(after))
                group->push_back(TransformUndoOperation::between(reference, before, after));
            if (ProjectObject* top = ManuHelper::topBelowTray(groupReference))
                noteArrival(*top);
        }
    }
}

void PrepareProject::onDesignGroupObjects(ProjectObject& newGroup, const ProjectObjectSet& objects)
{
    // An empty set would match every candidate for ever.
    if (objects.empty())
        return;
    UndoOperationGroup* group = pendingGroup();
    std::vector<ProjectObject*> candidates;
    for_self_and_each([&](ProjectObject* candidate) {
        if (ManuHelper::hasChildReferenceToAllOf(*candidate, objects, true))
            candidates.push_back(candidate);
    });
    for (ProjectObject* candidate : candidates) {
        while (ManuHelper::hasChildReferenceToAllOf(*candidate, objects, true)) {
            ProjectObjectReference* groupReference = createReferenceToObject(newGroup, candidate);
            if (groupReference == nullptr)
                return;
            groupReference->setExpanded(true);
            group->push_back(new MoveUndoOperation(groupReference, nullptr, candidate, false));
            updateRemovedFlagFromParent(*groupReference, *candidate);
            for (ProjectObject* member : objects) {
                ProjectObject* chosen = nullptr;
                ProjectObject* lastCopy = nullptr;
                candidate->for_each_child([&](ProjectObject* child) {
                    const ProjectObjectReference* reference = ManuHelper::asReference(child);
                    if (reference == nullptr || reference->referredObject() != member)
                        return;
                    if (!reference->isManualCopy()) {
                        if (chosen == nullptr)
                            chosen = child;
                    } else {
                        lastCopy = child;
                    }
                });
                if (chosen == nullptr)
                    chosen = lastCopy;
                if (chosen == nullptr)
                    chosen = createReferenceTo(*member, nullptr);
                if (chosen == nullptr)
                    continue;
                // The undo gives the reference back its transform together with the scale it had
                // followed then: the size on the tray stays what the design object gives it.
                const RecordedPlacement before = RecordedPlacement::of(*chosen);
                group->push_back(new MoveUndoOperation(chosen, chosen->parent(), groupReference, false));
                chosen->setParent(groupReference);
                if (ProjectObjectReference* reference = ManuHelper::asReference(chosen))
                    reference->updateTransformToReferred();
                const RecordedPlacement after = RecordedPlacement::of(*chosen);
                if (!before.sameAs(after))
                    group->push_back(TransformUndoOperation::between(chosen, before, after));
            }
            // The members took their design-page places in the new group: it finds room as a whole.
            if (ProjectObject* top = ManuHelper::topBelowTray(groupReference))
                noteArrival(*top);
        }
    }
    removeEmptyGroups(group);
}

void PrepareProject::onDesignUngroup(ProjectObject& designGroup)
{
    UndoOperationGroup* group = pendingGroup();
    for (ProjectObjectReference* reference : ManuHelper::findAllReferencesTo(*this, designGroup))
        if (reference->parent() != nullptr)
            ungroupReference(*reference, group);
    removeStaleReferences(group);
}

void PrepareProject::replaceObject(ProjectObject& oldObject, ProjectObject& newObject)
{
    const DynamicArray<ProjectObjectReference*> references = ManuHelper::findAllReferencesTo(*this, oldObject);
    if (references.empty())
        return;
    UndoOperationGroup* group = pendingGroup();
    for (ProjectObjectReference* old : references) {
        ProjectObject* up = old->parent();
        if (up == nullptr)
            continue;
        ProjectObject* created = createReferenceTo(newObject, up);
        if (created == nullptr)
            continue;
        created->setTransform(old->transform());
        created->for_self_and_each([&](ProjectObject* below) {
            if (ProjectObjectReference* reference = ManuHelper::asReference(below)) {
                reference->setRemovedFlag(old->hasRemovedFlag());
                reference->setVisible(!old->hasRemovedFlag());
                reference->setManualCopy(old->isManualCopy());
            }
        });
        group->push_back(new MoveUndoOperation(created, nullptr, up, false));
        group->push_back(new MoveUndoOperation(old, up, nullptr, false));
        old->setParent(nullptr);
    }
    updateRemovedFlagOnGroups(group);
}

} // namespace tarn::app
