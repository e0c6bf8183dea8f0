#include <vector>

#include "core/Assert.h"
#include "core/log.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/MoveUndoOperation.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/project/ReferenceRemovedUndoOperation.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

void recordMove(UndoOperationGroup* group, ProjectObject* object, ProjectObject* from, ProjectObject* to, bool keepAbsolute)
{
    if (group != nullptr)
        group->push_back(new MoveUndoOperation(object, from, to, keepAbsolute));
}

void moveKeepingPlace(UndoOperationGroup* group, ProjectObject* object, ProjectObject* to)
{
    recordMove(group, object, object->parent(), to, true);
    object->setParentKeepAbsoluteTransform(to);
}

// The subtree, children before their parent, the object last.
std::vector<ProjectObject*> subtreePostOrder(ProjectObject& object)
{
    std::vector<ProjectObject*> result;
    object.for_self_and_each([&](ProjectObject* below) { result.push_back(below); });
    return result;
}

} // namespace

void PrepareProject::moveObjectsToPrinter(const ProjectObjectSet& objects, ProjectObject& target)
{
    PrinterObject* destination = ManuHelper::trayOf(&target);
    if (destination == nullptr)
        return;
    UndoOperationGroup* group = pendingGroup();
    for (ProjectObject* object : objects) {
        PrinterObject* own = ManuHelper::trayOf(object);
        if (own == destination)
            continue;
        if (own != nullptr && object->parent() != own) {
            moveKeepingPlace(group, object, own);
            removeEmptyGroups(group);
        }
        // The object keeps its place relative to the tray where that place is free.
        recordMove(group, object, object->parent(), destination, false);
        object->setParent(destination);
        if (&target != destination)
            moveKeepingPlace(group, object, &target);
        noteArrival(*object);
    }
}

void PrepareProject::moveObjects(const ProjectObjectSet& objects, ProjectObject& target)
{
    moveObjectsToPrinter(objects, target);
    UndoOperationGroup* group = pendingGroup();
    if (target.objectType() == ProjectObjectType::Reference) {
        TARN_ASSERT_TEXT(!target.hasRemovedFlag(), "!newParentRef->hasRemovedFlag()",
                         "Moving objects onto a 'removed' object not allowed");
        ProjectObject* referred = target.referredObject();
        if (referred != nullptr && referred->objectType() == ProjectObjectType::Group) {
            for (ProjectObject* object : objects)
                if (object->parent() != &target)
                    moveKeepingPlace(group, object, &target);
        } else {
            createGroup(objects, &target, group);
        }
    } else if (target.objectType() == ProjectObjectType::Object) {
        createGroup(objects, &target, group);
    } else {
        for (ProjectObject* object : objects)
            if (object->parent() != &target)
                moveKeepingPlace(group, object, &target);
    }
    removeEmptyGroups(group);
}

void PrepareProject::addObjects(const ProjectObjectSet& objects, ProjectObject* target)
{
    if (target == nullptr)
        return;
    SequenceIdHandler& strategies = mApplication.sequenceIdHandler();
    for (ProjectObject* object : flattenObjects(objects))
        strategies.applyStrategy(*object, object->strategy().empty() ? strategies.currentStrategy() : object->strategy());
    moveObjectsToPrinter(objects, *target);
    UndoOperationGroup* group = pendingGroup();
    if (target->objectType() == ProjectObjectType::Reference) {
        ProjectObject* referred = target->referredObject();
        if (referred != nullptr && referred->objectType() == ProjectObjectType::Group) {
            for (ProjectObject* object : objects)
                if (object->parent() != target)
                    moveKeepingPlace(group, object, target);
        } else {
            mApplication.projectOperations().groupObjects(objects, target);
        }
        return;
    }
    if (target->objectType() == ProjectObjectType::Object) {
        createGroup(objects, target, group);
        return;
    }
    const bool onlyTrays = containsOnly(objects, ProjectObjectType::Printer);
    if (onlyTrays)
        target = this;
    else if (target->objectType() != ProjectObjectType::Printer && target->objectType() != ProjectObjectType::Group)
        target = mDefaultPrinter;
    if (target == nullptr)
        return;
    for (ProjectObject* object : objects)
        if (object->parent() != target)
            moveKeepingPlace(group, object, target);
    if (onlyTrays)
        autoPlacePrinters(group);
}

void PrepareProject::removeObjects(const ProjectObjectSet& objects)
{
    if (objects.empty())
        return;
    UndoOperationGroup* group = pendingGroup();
    bool referencesChanged = false;
    for (ProjectObject* object : objects) {
        if (object->parent() == nullptr || !hasInSubTree(object))
            continue;
        if (object->objectType() == ProjectObjectType::Printer) {
            // The default tray stays, and so does the last one.
            if (object == mDefaultPrinter || printers().size() < 2)
                continue;
            recordMove(group, object, object->parent(), nullptr, true);
            object->setParentKeepAbsoluteTransform(nullptr);
            autoPlacePrinters(group);
            continue;
        }
        if (object->objectType() == ProjectObjectType::Reference) {
            for (ProjectObject* below : subtreePostOrder(*object)) {
                ProjectObjectReference* reference = ManuHelper::asReference(below);
                if (reference == nullptr || reference->isManualCopy()) {
                    recordMove(group, below, below->parent(), nullptr, true);
                    below->setParentKeepAbsoluteTransform(nullptr);
                    continue;
                }
                if (!reference->hasRemovedFlag()) {
                    group->push_back(new ReferenceRemovedUndoOperation(*reference, false, true));
                    reference->setRemovedFlag(true);
                    reference->setVisible(false);
                }
                reference->setExpanded(false);
            }
            referencesChanged = true;
            continue;
        }
        recordMove(group, object, object->parent(), nullptr, true);
        object->setParentKeepAbsoluteTransform(nullptr);
    }
    if (referencesChanged)
        updateRemovedFlagOnGroups(group);
    removeEmptyGroups(group);
}

void PrepareProject::updateRemovedFlagOnGroups(UndoOperationGroup* group)
{
    std::vector<ProjectObjectReference*> groupReferences;
    for_each([&](ProjectObject* object) {
        ProjectObjectReference* reference = ManuHelper::asReference(object);
        if (reference != nullptr && !reference->hasRemovedFlag() && reference->referredObject() != nullptr
            && reference->referredObject()->objectType() == ProjectObjectType::Group)
            groupReferences.push_back(reference);
    });
    for (ProjectObjectReference* reference : groupReferences) {
        const bool allRemoved = reference->for_each_while([](ProjectObject* below) {
            const ProjectObjectReference* member = ManuHelper::asReference(below);
            return member == nullptr || member->hasRemovedFlag();
        });
        if (allRemoved && group != nullptr)
            group->push_back(new ReferenceRemovedUndoOperation(*reference, false, true));
        ReferenceRemovedUndoOperation::apply(*reference, allRemoved);
        if (allRemoved && reference->isManualCopy() && reference->parent() != nullptr) {
            recordMove(group, reference, reference->parent(), nullptr, true);
            reference->setParentKeepAbsoluteTransform(nullptr);
        }
    }
}

void PrepareProject::applyRemovedFlagTo(ProjectObjectReference& reference, bool removed)
{
    UndoOperationGroup* group = pendingGroup();
    if (!removed) {
        if (ProjectObjectReference* top = reference.topParentWithRemovedFlag()) {
            group->push_back(new ReferenceRemovedUndoOperation(*top, true, false));
            ReferenceRemovedUndoOperation::apply(*top, false);
            removedFlagChanged(top);
        }
    }
    for (ProjectObject* below : subtreePostOrder(reference)) {
        ProjectObjectReference* member = ManuHelper::asReference(below);
        if (member == nullptr || member->hasRemovedFlag() == removed)
            continue;
        group->push_back(new ReferenceRemovedUndoOperation(*member, !removed, removed));
        ReferenceRemovedUndoOperation::apply(*member, removed);
        removedFlagChanged(member);
    }
    autoPackPrinters({});
}

void PrepareProject::updateRemovedFlagFromParent(ProjectObjectReference& reference, const ProjectObject& parent)
{
    const ProjectObjectReference* up = ManuHelper::asReference(&parent);
    if (up == nullptr || up->hasRemovedFlag() == reference.hasRemovedFlag())
        return;
    const bool removed = up->hasRemovedFlag();
    for (ProjectObject* below : subtreePostOrder(reference))
        if (ProjectObjectReference* member = ManuHelper::asReference(below))
            ReferenceRemovedUndoOperation::apply(*member, removed);
}

} // namespace tarn::app
