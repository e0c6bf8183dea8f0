/*
 * Decides which edits the current selection allows and announces changes in these answers as Qt
 * signals. The slots for a changed selection, an activated project and a loaded project all lead
 * to update, which runs the tests on the active project's selection and keeps the results as
 * flags. Whether something can be dragged or pasted is not kept but worked out on each call, from
 * the active page and the clipboard. The static searches look through a whole tree instead of the
 * selection.
 */
#include "tarnAppCore/project/ProjectSelectionHandler.h"

#include "render/scene/meshes/Mesh.h"
#include "tarnAppCore/project/ClipBoard.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

constexpr ProjectObjectType capabilityGroupKinds =
    ProjectObjectType::Reference | ProjectObjectType::Group | ProjectObjectType::Object;
constexpr ProjectObjectType capabilityCopyKinds = capabilityGroupKinds | ProjectObjectType::Printer;
// As numbers: 28 for grouping, 30 with Printer, and 30 + 128 + 1024 = 1182 for deleting.
constexpr ProjectObjectType capabilityDeleteKinds = capabilityCopyKinds | ProjectObjectType::Selection | ProjectObjectType::SupportArea;

bool kindInMask(const ProjectObject* object, ProjectObjectType mask)
{
    // None would pass matchesKinds for any mask, so it is excluded by its own test.
    return object->objectType() != ProjectObjectType::None && matchesKinds(object->objectType(), mask);
}

bool hasKind(const ProjectObject* object, ProjectObjectType kind)
{
    return object != nullptr && object->objectType() == kind;
}

bool isRemovedReference(const ProjectObject* object)
{
    return hasKind(object, ProjectObjectType::Reference) && object->hasRemovedFlag();
}

bool hasGraphMesh(const ProjectObject* object)
{
    return object->mesh() != nullptr && object->mesh()->graph() != nullptr;
}

bool isExportableMesh(const ProjectObject* object)
{
    return kindInMask(object, capabilityGroupKinds) && object->role() == "Contour" && hasGraphMesh(object);
}

bool isGCodeWithMesh(const ProjectObject* object)
{
    return hasKind(object, ProjectObjectType::GCode) && object->mesh() != nullptr;
}

} // namespace

// Keeps references, so the project handler and the clipboard have to outlive this object.
ProjectSelectionHandler::ProjectSelectionHandler(QObject* parent, ProjectHandler& projectHandler, ClipBoard& clipBoard)
    : QObject(parent), mProjectHandler(projectHandler), mClipBoard(clipBoard)
{
}

// Without an active project the selection stays empty and all five answers are false. A forced
// update emits all five signals even when no value changed, for listeners that have to read their
// state anew.
void ProjectSelectionHandler::update(bool force)
{
    ProjectBase* active = mProjectHandler.activeProject();
    ProjectObjectSet selection;
    if (active != nullptr)
        selection = active->selection(AllKinds);
    const bool groupable = active != nullptr && isSelectionGroupable(*active, selection);
    const bool ungroupable = active != nullptr && isSelectionUngroupable(*active, selection);
    const bool deletable = active != nullptr && isSelectionDeletable(*active, selection);
    const bool copyable = active != nullptr && isSelectionCopyable(*active, selection);
    const bool exportable = isSelectionExportable(selection);
    if (force || groupable != mGroupable) {
        // The flag is set before the signal goes out, so a slot that reads it back sees the new
        // value.
        mGroupable = groupable;
        Q_EMIT groupableChanged(groupable);
    }
    if (force || ungroupable != mUngroupable) {
        mUngroupable = ungroupable;
        Q_EMIT ungroupableChanged(ungroupable);
    }
    if (force || deletable != mDeletable) {
        mDeletable = deletable;
        Q_EMIT deletableChanged(deletable);
    }
    if (force || copyable != mCopyable) {
        mCopyable = copyable;
        Q_EMIT copyableChanged(copyable);
    }
    if (force || exportable != mExportable) {
        mExportable = exportable;
        Q_EMIT exportableChanged(exportable);
    }
}

void ProjectSelectionHandler::onSelectionChanged(const ProjectBase&, ProjectObject&)
{
    update(false);
}

void ProjectSelectionHandler::onProjectActivated(ProjectBase*)
{
    // Forced, because another page can give the same flags and would otherwise send no signal.
    update(true);
}

void ProjectSelectionHandler::onProjectLoaded()
{
    update(true);
}

// At least two top-level objects of a groupable kind are needed. An object and a surface
// selection, for instance, are two objects but count as one and are refused.
bool ProjectSelectionHandler::isSelectionGroupable(const ProjectBase& project, const ProjectObjectSet& objects) const
{
    if (objects.size() < 2 || project.projectType() == 2)
        return false;
    const ProjectObjectSet top = ProjectBase::topLevelObjects(objects);
    const bool sameParent = ProjectBase::hasSameParent(top);
    if (sameParent && !top.empty()) {
        const ProjectObject* up = (*top.begin())->parent();
        // If every child of a group is selected, a new group would only wrap the whole content of
        // the old one. With A, B and C in a group, A and B can be grouped, all three cannot.
        // Directly under a project or a tray this limit does not apply.
        if (up != nullptr && !hasKind(up, ProjectObjectType::Project) && !hasKind(up, ProjectObjectType::Printer)) {
            bool allSelected = true;
            up->for_each_child([&](ProjectObject* child) { allSelected = allSelected && objects.contains(child); });
            if (allSelected)
                return false;
        }
    }
    if (project.projectType() == 1) {
        bool inReferenceTree = false;
        for (ProjectObject* member : top)
            inReferenceTree = inReferenceTree || (kindInMask(member, capabilityGroupKinds) && ManuHelper::isInReferenceSubTree(*member));
        // Once one member lies in a reference's tree, all of them have to share a parent, and each
        // groupable one has to be a plain group or object in such a tree. A reference among them
        // refuses the grouping.
        if (inReferenceTree) {
            if (!sameParent)
                return false;
            for (ProjectObject* member : top) {
                if (!kindInMask(member, capabilityGroupKinds))
                    continue;
                const bool plain = hasKind(member, ProjectObjectType::Group) || hasKind(member, ProjectObjectType::Object);
                if (!plain || !ManuHelper::isInReferenceSubTree(*member))
                    return false;
            }
        }
    }
    std::size_t count = 0;
    for (ProjectObject* member : top)
        if (kindInMask(member, capabilityGroupKinds))
            ++count;
    return count >= 2;
}

// One group in the selection is enough. On the prepare page, though, a single member inside a
// reference's tree or a removed reference refuses the whole selection.
bool ProjectSelectionHandler::isSelectionUngroupable(const ProjectBase& project, const ProjectObjectSet& objects) const
{
    if (objects.empty() || project.projectType() == 2)
        return false;
    if (project.projectType() == 1)
        for (ProjectObject* member : objects)
            if (ManuHelper::isInReferenceSubTree(*member) || isRemovedReference(member))
                return false;
    for (ProjectObject* member : objects)
        if (ProjectBase::isObjectGroup(member))
            return true;
    return false;
}

// One deletable member is enough, but on the prepare page the default tray in the selection blocks
// deleting altogether.
bool ProjectSelectionHandler::isSelectionDeletable(const ProjectBase& project, const ProjectObjectSet& objects) const
{
    if (objects.empty() || project.projectType() == 2)
        return false;
    if (project.projectType() == 1) {
        // Type 1 is the prepare page's project, which is what makes this cast valid.
        const auto& prepare = static_cast<const PrepareProject&>(project);
        if (prepare.defaultPrinter() != nullptr && objects.contains(prepare.defaultPrinter()))
            return false;
    }
    for (ProjectObject* member : objects)
        if (kindInMask(member, capabilityDeleteKinds) && !isRemovedReference(member))
            return true;
    return false;
}

bool ProjectSelectionHandler::isSelectionCopyable(const ProjectBase& project, const ProjectObjectSet& objects) const
{
    if (objects.empty() || project.projectType() == 2)
        return false;
    bool anyTray = false;
    for (ProjectObject* member : objects)
        anyTray = anyTray || hasKind(member, ProjectObjectType::Printer);
    // Trays are copied only with trays. A tray selected together with a model on it passes,
    // because the model is not top-level; a tray with a model of another tray does not.
    if (anyTray) {
        for (ProjectObject* member : ProjectBase::topLevelObjects(objects))
            if (!hasKind(member, ProjectObjectType::Printer))
                return false;
        return true;
    }
    for (ProjectObject* member : objects)
        if (kindInMask(member, capabilityCopyKinds))
            return true;
    return false;
}

bool ProjectSelectionHandler::isSelectionExportable(const ProjectObjectSet& objects) const
{
    for (ProjectObject* member : objects)
        if (isGCodeWithMesh(member) || isExportableMesh(member))
            return true;
    return false;
}

// Unlike most tests here, every object has to pass. The kinds allowed depend on the page; without
// an active page the G-code mask applies. A member whose parent is selected moves with that
// parent, so its own kind need not be in the mask.
bool ProjectSelectionHandler::isSelectionDraggable(const ProjectObjectSet& objects) const
{
    if (objects.empty())
        return false;
    const ProjectBase* active = mProjectHandler.activeProject();
    const int page = active != nullptr ? active->projectType() : -1;
    const std::uint64_t draggable = page == 0 ? mDesignDraggableKinds
        : page == 1                           ? mPrepareDraggableKinds
                                              : mGCodeDraggableKinds;
    const auto mask = ProjectObjectType(draggable);
    for (ProjectObject* member : objects) {
        if (hasKind(member, ProjectObjectType::Project))
            return false;
        const bool parentSelected = active != nullptr && active->isAnyParentSelected(member);
        if (hasKind(member, ProjectObjectType::Reference)) {
            // A reference inside another reference's tree goes with that tree; the reference that
            // stands on the tray (the tree's own root) is dragged like any object.
            const ProjectObject* parent = member->parent();
            const bool standsOnTray = parent != nullptr && parent->objectType() == ProjectObjectType::Printer;
            if (member->hasRemovedFlag() || (ManuHelper::isInReferenceSubTree(*member) && !standsOnTray))
                return false;
            if (!touchesKinds(ProjectObjectType::Reference, mask) && !parentSelected)
                return false;
            continue;
        }
        if (!touchesKinds(member->objectType(), mask) && !parentSelected)
            return false;
    }
    return true;
}

// Asks the clipboard first, then applies the prepare page's limits, then a general limit on the
// target's kind. On the prepare page a reference is decided completely inside its own branch.
bool ProjectSelectionHandler::canObjectReceivePaste(const ProjectBase& project, const ProjectObject* target) const
{
    if (target == nullptr || !mClipBoard.canPaste(project))
        return false;
    if (project.projectType() == 1) {
        bool holdsReference = false;
        bool onlyTrays = true;
        for (ProjectObject* held : mClipBoard.container()) {
            holdsReference = holdsReference || hasKind(held, ProjectObjectType::Reference);
            onlyTrays = onlyTrays && hasKind(held, ProjectObjectType::Printer);
        }
        if (const ProjectObjectReference* reference = ManuHelper::asReference(target)) {
            if (reference->hasRemovedFlag())
                return false;
            // A reference to a group takes plain objects but no other references.
            if (reference->referredObject() != nullptr
                && reference->referredObject()->objectType() == ProjectObjectType::Group)
                return !holdsReference;
            if (ManuHelper::isInReferenceSubTree(*reference))
                return false;
            // A reference to a single model takes a paste only when it is a manual copy.
            return reference->isManualCopy();
        }
        // The project itself holds trays, so it takes a paste only when the clipboard holds
        // nothing else.
        if (hasKind(target, ProjectObjectType::Project) && !onlyTrays)
            return false;
        if (holdsReference && ManuHelper::isInReferenceSubTree(*target))
            return false;
    }
    // Below 32 lie Project (1) to Object (16), and None; PhantomObject (32) and every kind above
    // it, such as Contour (512), cannot receive a paste.
    return std::uint64_t(target->objectType()) < 32;
}

// Climbs from the object towards the root and returns the first one that can receive the paste; a
// null object gives null at once.
ProjectObject* ProjectSelectionHandler::pasteTargetFor(const ProjectBase& project, ProjectObject* object) const
{
    for (ProjectObject* at = object; at != nullptr; at = at->parent()) {
        if (canObjectReceivePaste(project, at))
            return at;
        // The page's own project is the last place a paste of the page goes.
        if (at == &project)
            break;
    }
    return nullptr;
}

bool ProjectSelectionHandler::hasAnyExportableMeshes(const ProjectObject& root)
{
    // The walk goes on while the callback returns true, so a stop means a match and the result is
    // negated. A removed reference returns true and is thus passed over, even if it has an
    // exportable mesh.
    return !root.for_each_while([](ProjectObject* object) {
        if (isRemovedReference(object) || hasKind(object, ProjectObjectType::GCode))
            return true;
        return !isExportableMesh(object);
    });
}

bool ProjectSelectionHandler::hasAnyExportableGCodes(const ProjectObject& root)
{
    return !root.for_each_while([](ProjectObject* object) { return !isGCodeWithMesh(object); });
}

} // namespace tarn::app
