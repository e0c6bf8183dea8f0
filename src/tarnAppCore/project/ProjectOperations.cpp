/*
 * Turns the user's edits of the active page into tree changes recorded as undo operations. Methods
 * such as groupSelected and removeSelected take the top-level selection, name the undo group
 * through openGroup and call a worker such as groupObjects or removeObjects, which asks the
 * UndoEngine for the pending group with empty names and adds its operations there. Design page
 * changes are then passed to the PrepareProject through its onDesign calls. Packing the trays
 * comes after the tree change, followed by placeArrivals where the edit may have brought something
 * onto a tray.
 */
#include "tarnAppCore/project/ProjectOperations.h"

#include <map>
#include <optional>
#include <vector>

#include <QStringList>

#include "core/log.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ClipBoard.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/FreeFloorRoom.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/ImportArrival.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/ModelImportData.h"
#include "tarnAppCore/project/MoveUndoOperation.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/ProjectSelectionHandler.h"
#include "tarnAppCore/project/ReferenceRemovedUndoOperation.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/TransformUndoOperation.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

// As numbers this is 4 + 8 + 16 = 28; with Printer (2) added, copyableKinds is 30.
constexpr ProjectObjectType groupableKinds =
    ProjectObjectType::Reference | ProjectObjectType::Group | ProjectObjectType::Object;
constexpr ProjectObjectType copyableKinds = groupableKinds | ProjectObjectType::Printer;

// The object's kind is one of the mask's kinds (an object of kind None is in none).
bool inMask(const ProjectObject* object, ProjectObjectType mask)
{
    // None has no bits, so matchesKinds alone would accept it for any mask; hence the separate
    // test. With groupableKinds (28), an Object (16) has no bit outside the mask and passes, while
    // a Printer (2) has one and fails.
    return object->objectType() != ProjectObjectType::None && matchesKinds(object->objectType(), mask);
}

// The project tree view stops updating while the tree changes, also when the change throws.
class TreePause {
public:
    explicit TreePause(ApplicationServices& application) : mApplication(application)
    {
        mApplication.emitTreeViewRequestPause(true);
    }
    ~TreePause() { mApplication.emitTreeViewRequestPause(false); }
    // A copy would send the end of the pause a second time.
    TreePause(const TreePause&) = delete;
    TreePause& operator=(const TreePause&) = delete;

private:
    ApplicationServices& mApplication;
};

// Called by the entry points before their workers, which ask for the pending group with empty
// names and so leave the naming to this call. The text is read as Latin-1.
UndoOperationGroup* openGroup(UndoEngine& engine, const char* text)
{
    const QString name = QString::fromLatin1(text);
    return engine.pendingOperationGroup(name, name);
}

// Reached for a page type other than 0 (design) and 1 (prepare); the callers log and change no
// object.
void logUnsupported(int type)
{
    spdlog::error(fmt::runtime("Unsupported project type: {} "), type);
}

} // namespace

// The services instance is dereferenced here, so it has to exist before this object is built. Both
// members are references, so the services and the engine have to outlive it.
ProjectOperations::ProjectOperations(UndoEngine& undoEngine)
    : mApplication(*ApplicationServices::instance()), mUndoEngine(undoEngine)
{
}

// Called once the tree has its final shape, so that a step packs the trays after its changes and
// not between them.
void ProjectOperations::autoPack()
{
    mApplication.prepareProject().autoPackPrinters({});
}

// Runs after autoPack wherever both are called. Ungrouping, deleting and cutting end with autoPack
// alone.
void ProjectOperations::placeArrivals()
{
    mApplication.prepareProject().placeNotedArrivals();
}

void ProjectOperations::groupSelected()
{
    ProjectBase* active = mApplication.project();
    if (active == nullptr)
        return;
    const ProjectObjectSet top = active->topLevelSelection(AllKinds);
    if (top.empty())
        return;
    TreePause pause(mApplication);
    ProjectObject* anchor = nullptr;
    // The first groupable object in the set's order becomes the anchor, and the new group is made
    // where it stands. If there is none, the anchor stays null and groupObjects returns null, so
    // nothing is packed or selected.
    for (ProjectObject* member : top)
        if (anchor == nullptr && inMask(member, groupableKinds))
            anchor = member;
    openGroup(mUndoEngine, "Group objects");
    if (ProjectObject* created = groupObjects(top, anchor)) {
        autoPack();
        placeArrivals();
        active->setSelectedObject(created);
    }
}

// Brings all objects under the anchor's parent first and then has the page create the group from
// them. Kinds outside groupableKinds do not count as members, and the anchor itself is added even
// when the caller's set lacks it, as when moveObjects drops objects onto a target object.
ProjectObject* ProjectOperations::groupObjects(const ProjectObjectSet& objects, ProjectObject* anchor)
{
    if (anchor == nullptr)
        return nullptr;
    ProjectObjectSet members;
    if (inMask(anchor, groupableKinds))
        members.insert(anchor);
    for (ProjectObject* member : objects)
        if (inMask(member, groupableKinds))
            members.insert(member);
    ProjectObject* up = anchor->parent();
    ProjectBase* page = anchor->parentProject();
    // Checked before anything moves, so a refused grouping leaves the tree as it was. For example,
    // one object dropped onto itself gives a set of one member and returns null.
    if (members.size() < 2 || up == nullptr || page == nullptr)
        return nullptr;
    UndoOperationGroup* group = mUndoEngine.pendingOperationGroup(QString(), QString());
    for (ProjectObject* member : objects) {
        if (member == anchor || member->parent() == up)
            continue;
        if (up->objectType() == ProjectObjectType::Object) {
            // An object holding objects is no drop target here: the member goes beside it as is.
            group->push_back(new MoveUndoOperation(member, member->parent(), up, true));
            member->setParentKeepAbsoluteTransform(up);
        } else {
            // Here the parent is not an Object, so moveObjects does not take its branch that calls
            // groupObjects, and the two methods cannot call each other without end.
            moveObjects(ProjectObjectSet{member}, *up);
        }
    }
    // Moving may have dissolved the anchor's former group: the group goes where the anchor is now.
    ProjectObject* created = page->createGroup(members, anchor, group);
    if (created == nullptr)
        return nullptr;
    // The references on the trays are regrouped only after a group made on the design page; a
    // group made on the prepare page is built from that page's own objects.
    if (page == &mApplication.designProject())
        mApplication.prepareProject().onDesignGroupObjects(*created, members);
    created->setExpanded(true);
    return created;
}

void ProjectOperations::ungroupSelected()
{
    ProjectBase* active = mApplication.project();
    if (active == nullptr)
        return;
    const ProjectObjectSet top = active->topLevelSelection(AllKinds);
    if (top.empty())
        return;
    TreePause pause(mApplication);
    openGroup(mUndoEngine, "Ungroup objects");
    ungroupObjects(top);
    autoPack();
}

// Dissolves the groups among the objects and skips the others, so a mixed selection is fine. A
// reference counts as a group when the object it refers to is one.
void ProjectOperations::ungroupObjects(const ProjectObjectSet& objects)
{
    ProjectBase* active = mApplication.project();
    if (active == nullptr)
        return;
    // Without a groupable object the method returns before it asks for an undo group.
    bool any = false;
    for (ProjectObject* member : objects)
        any = any || inMask(member, groupableKinds);
    if (!any)
        return;
    UndoOperationGroup* group = mUndoEngine.pendingOperationGroup(QString(), QString());
    const bool design = active == &mApplication.designProject();
    for (ProjectObject* member : objects) {
        // A member without a parent stands in no tree, so there is no place its children could go
        // to.
        if (!inMask(member, groupableKinds) || member->parent() == nullptr)
            continue;
        const ProjectObject* referred = member->referredObject();
        const bool groupLike = member->objectType() == ProjectObjectType::Group
            || (member->objectType() == ProjectObjectType::Reference && referred != nullptr
                && referred->objectType() == ProjectObjectType::Group);
        if (!groupLike)
            continue;
        // The member is still used after this call, to tell the prepare project which group was
        // dissolved, so ungroup has to leave it alive.
        active->ungroup(member, group);
        if (design)
            mApplication.prepareProject().onDesignUngroup(*member);
    }
}

void ProjectOperations::moveSelected(ProjectObject& target)
{
    ProjectBase* active = mApplication.project();
    if (active == nullptr)
        return;
    const ProjectObjectSet top = active->topLevelSelection(AllKinds);
    // Objects that already lie directly under the target need no move, and returning here keeps an
    // empty step out of the undo engine.
    if (top.empty() || ProjectBase::hasSameParent(top, &target))
        return;
    openGroup(mUndoEngine, "Move object(s)");
    moveObjects(top, target);
    autoPack();
    placeArrivals();
}

// The prepare page does its own moving; the rest of this method is for the design page. There, a
// drop onto an Object means grouping with it, and a drop onto anything else means a new parent
// with the position in the world unchanged.
void ProjectOperations::moveObjects(const ProjectObjectSet& objects, ProjectObject& target)
{
    if (objects.empty())
        return;
    const int type = mApplication.activeProjectType();
    if (type == 1) {
        mApplication.prepareProject().moveObjects(objects, target);
        return;
    }
    if (type != 0) {
        logUnsupported(type);
        return;
    }
    if (target.objectType() == ProjectObjectType::Object) {
        groupObjects(objects, &target);
        return;
    }
    UndoOperationGroup* group = mUndoEngine.pendingOperationGroup(QString(), QString());
    bool moved = false;
    for (ProjectObject* member : objects) {
        ProjectObject* up = member->parent();
        // A group of two would be left with one child, so it is dissolved before the member
        // leaves. Moving A out of a group of A and B dissolves the group first; with a third child
        // C the group stays. The target itself is never dissolved, since it is about to receive
        // the member.
        if (up != nullptr && ProjectBase::isObjectGroup(up) && up->numChildren() <= 2 && up != &target)
            ungroupObjects(ProjectObjectSet{up});
        // The parent is read again because ungrouping may just have changed it. A member that is
        // the target, or holds it somewhere below, is skipped, as the move would make the tree a
        // cycle.
        if (member->parent() == &target || member == &target || member->hasInSubTree(&target))
            continue;
        // Built before the parent changes, because it takes the member's present parent as the
        // place undo goes back to.
        group->push_back(new MoveUndoOperation(member, member->parent(), &target, true));
        member->setParentKeepAbsoluteTransform(&target);
        moved = true;
    }
    // The references follow once every member is in its new place.
    if (moved)
        mApplication.prepareProject().onDesignMoveObjects(objects, target);
}

// On the design page this is a plain move. On the prepare page each object is decided by itself: a
// draggable one is moved, and one that cannot be dragged, such as a reference inside another
// reference's tree, is copied to the target while its original is flagged as removed.
void ProjectOperations::moveOrCopyObjects(const ProjectObjectSet& objects, ProjectObject& target)
{
    if (objects.empty() || ProjectBase::hasSameParent(objects, &target))
        return;
    openGroup(mUndoEngine, "Move/Copy object(s)");
    const int type = mApplication.activeProjectType();
    if (type == 0) {
        moveObjects(objects, target);
    } else if (type == 1) {
        PrepareProject& prepare = mApplication.prepareProject();
        for (ProjectObject* member : objects) {
            if (target.hasChild(member))
                continue;
            // Asked with a set of one, so one object that cannot be dragged does not turn the
            // whole selection into copies.
            if (mApplication.selectionHandler().isSelectionDraggable(ProjectObjectSet{member})) {
                moveObjects(ProjectObjectSet{member}, target);
                continue;
            }
            if (!inMask(member, copyableKinds))
                continue;
            member->setSelectedSilent(false);
            // The original reference stays in its tree and is marked as removed instead of being
            // taken out, so for the user the copy replaces it.
            if (ProjectObjectReference* reference = ManuHelper::asReference(member))
                prepare.applyRemovedFlagTo(*reference, true);
            ProjectObject* copy = member->clone();
            copy->setSelected(false);
            // The clone is taken after the original was flagged, so the flag is cleared and the
            // visibility set on every reference in the copy, whatever the clone carried over.
            copy->for_self_and_each([](ProjectObject* below) {
                if (ProjectObjectReference* reference = ManuHelper::asReference(below)) {
                    reference->setRemovedFlag(false);
                    reference->setVisible(true);
                    reference->setExpanded(true);
                }
                below->setSelected(true);
            });
            // No arranging per copy: packing and placing run once after the loop, for all objects
            // together.
            addObjects(ProjectObjectSet{copy}, &target, false);
        }
    }
    autoPack();
    placeArrivals();
}

// Adds the objects on the parent's page and, for the design page, has the prepare project add its
// references. With arrange set it also packs, drops the new references to their beds and places
// arrivals; callers that pass false do the packing themselves. A null parent, an empty set or a
// parent outside a page does nothing.
void ProjectOperations::addObjects(const ProjectObjectSet& objects, ProjectObject* parent, bool arrange)
{
    if (parent == nullptr || objects.empty())
        return;
    ProjectBase* page = parent->parentProject();
    if (page == nullptr)
        return;
    if (page == &mApplication.gcodeProject()) {
        // Nothing is placed on the G-code page: the objects enter the design project.
        page = &mApplication.designProject();
        parent = page;
    }
    page->addObjects(objects, parent);
    // Only objects placed directly in a group or in the project are announced here; those added
    // below an Object, for instance, are not.
    if (page == &mApplication.designProject()
        && (parent->objectType() == ProjectObjectType::Group || parent->objectType() == ProjectObjectType::Project))
        for (ProjectObject* member : objects)
            mApplication.prepareProject().onDesignAddObject(*member, *parent);
    if (arrange) {
        autoPack();
        UndoOperationGroup* group = mUndoEngine.pendingOperationGroup(QString(), QString());
        for (PrinterObject* tray : mApplication.prepareProject().printers()) {
            // Trays with auto drop on are left out; on the others the new references are set down
            // here, once, as part of this step.
            if (tray->autoDrop())
                continue;
            for (ProjectObject* member : objects)
                for (ProjectObjectReference* reference : ManuHelper::findAllReferencesTo(*tray, *member)) {
                    // A copy taken before the drop, since the undo operation needs both the old
                    // and the new transform.
                    const _3d::Transform<float> before = reference->transform();
                    reference->dropToBed(nullptr, 0.0f);
                    // A reference that already lay on the bed has the same translation afterwards
                    // and gets no undo entry.
                    if (!(before.translation() == reference->transform().translation()))
                        group->push_back(new TransformUndoOperation(reference, before, reference->transform()));
                }
        }
        placeArrivals();
    }
    parent->setExpanded(true);
}

void ProjectOperations::removeSelected()
{
    ProjectBase* active = mApplication.project();
    if (active == nullptr)
        return;
    const ProjectObjectSet top = active->topLevelSelection(AllKinds);
    if (top.empty())
        return;
    openGroup(mUndoEngine, "Delete object(s)");
    removeObjects(top);
    autoPack();
}

// Detaches the objects from the tree without deleting them; the undo operations keep what is
// needed to put them back. Like the other workers it does not pack, so the callers that want that
// call autoPack afterwards.
void ProjectOperations::removeObjects(const ProjectObjectSet& objects)
{
    if (objects.empty())
        return;
    ProjectBase* active = mApplication.project();
    if (active == nullptr)
        return;
    TreePause pause(mApplication);
    // Done first, so that no object leaves the tree while it is still part of the selection.
    active->deselectAll();
    const int type = active->projectType();
    if (type == 1) {
        mApplication.prepareProject().removeObjects(objects);
    } else if (type == 0) {
        UndoOperationGroup* group = mUndoEngine.pendingOperationGroup(QString(), QString());
        for (ProjectObject* member : objects) {
            if (member->parent() == nullptr)
                continue;
            // A null new parent records a removal, and the old parent is read before setParent
            // clears it.
            group->push_back(new MoveUndoOperation(member, member->parent(), nullptr, false));
            member->setParent(nullptr);
        }
        // Groups emptied by the loop go in the same undo group, and the references follow after
        // that, when the design tree is final.
        mApplication.designProject().removeEmptyGroups(group);
        mApplication.prepareProject().onDesignRemoveObjects(objects);
    } else {
        logUnsupported(type);
    }
}

void ProjectOperations::copySelectedToClipBoard()
{
    ProjectBase* active = mApplication.project();
    if (active == nullptr)
        return;
    mApplication.clipBoard().addObjects(active->cloneSelectionForClipboard(nullptr), *active);
    // The selection itself has not changed, so the update is forced to make the signals go out.
    mApplication.selectionHandler().update(true);
}

void ProjectOperations::cutSelectedToClipBoard()
{
    ProjectBase* active = mApplication.project();
    if (active == nullptr)
        return;
    TreePause pause(mApplication);
    // Filled by the cloning call with the objects the copies were made from. They are removed only
    // after the clipboard has its copies.
    ProjectObjectSet sources;
    const ProjectObjectSet copies = active->cloneSelectionForClipboard(&sources);
    openGroup(mUndoEngine, "Cut object(s)");
    mApplication.clipBoard().addObjects(copies, *active);
    removeObjects(sources);
    autoPack();
    mApplication.selectionHandler().update(true);
}

void ProjectOperations::pasteSelectedFromClipboard()
{
    ProjectBase* active = mApplication.project();
    if (active == nullptr)
        return;
    const ProjectObjectSet top = active->topLevelSelection(AllKinds);
    // With nothing selected, the G-code page leaves this null, and pasteTargetFor then returns
    // null, so nothing is pasted.
    ProjectObject* target = nullptr;
    if (!top.empty())
        target = *top.begin();
    else if (active->projectType() == 1)
        target = mApplication.prepareProject().defaultPrinter();
    else if (active->projectType() == 0)
        target = active;
    if (ProjectObject* receiver = mApplication.selectionHandler().pasteTargetFor(*active, target))
        pasteFromClipboard(receiver);
}

// Clones what the clipboard holds, so the same content can be pasted again, then adds the clones
// to the target as one step and makes them the selection.
void ProjectOperations::pasteFromClipboard(ProjectObject* target)
{
    ProjectBase* active = mApplication.project();
    ClipBoard& clipBoard = mApplication.clipBoard();
    if (target == nullptr || active == nullptr || !clipBoard.canPaste(*active))
        return;
    PrepareProject& prepare = mApplication.prepareProject();
    // On the prepare page a copy pasted onto a model goes beside it, onto its tray or into its
    // group: grouping the two would nest one group deeper with every paste onto the last copy.
    if (active == &prepare && isModel(*target) && target->parent() != nullptr)
        target = target->parent();
    ProjectObjectSet pasted;
    auto take = [&](const ProjectObject& source) {
        ProjectObject* copy = source.clone();
        copy->setVisible(true);
        copy->setSelected(true);
        pasted.insert(copy);
    };
    for (ProjectObject* held : clipBoard.container()) {
        // A tray is pasted whole only into a project. Onto any other target its children are taken
        // one by one: a copied tray with three models, pasted onto another tray, gives three
        // copies and no new tray.
        if (held->objectType() != ProjectObjectType::Printer || target->objectType() == ProjectObjectType::Project)
            take(*held);
        else
            held->for_each_child([&](ProjectObject* child) { take(*child); });
    }
    // The copies land together on free floor beside what they were copied from, so that each
    // paste can be seen and prints apart: on the design page here; on a tray the copies arrive
    // where the originals lie and find room of its bed when the step closes, unless it packs.
    if (active == &mApplication.designProject())
        FreeFloorRoom::moveToFreeRoom(pasted, FreeFloorRoom::obstaclesIn(*active, pasted));
    openGroup(mUndoEngine, "Ungroup objects");
    addObjects(pasted, target, true);
    active->deselectAll();
    for (ProjectObject* copy : pasted)
        if (copy->parent() != nullptr)
            copy->for_self_and_each([](ProjectObject* below) { below->setSelected(true); });
}

bool ProjectOperations::isModel(const ProjectObject& object)
{
    if (object.objectType() == ProjectObjectType::Object)
        return true;
    // A reference whose referred object is null counts as a model too.
    const ProjectObject* referred = object.referredObject();
    return object.objectType() == ProjectObjectType::Reference
        && (referred == nullptr || referred->objectType() != ProjectObjectType::Group);
}

// Runs in a fixed order: ask about grouping, detach the models, note where they were let go, find
// free floor, then add them to the design tree. The positions have to be noted before the search
// for free floor, because that search moves the models.
void ProjectOperations::addImportedObjects(const DynamicArray<ModelImportData*>& imports, ProjectObject& target)
{
    // Null entries are dropped here, and as a set it holds an object once even if two entries name
    // it.
    ProjectObjectSet imported;
    for (ModelImportData* data : imports)
        if (data != nullptr && data->object != nullptr)
            imported.insert(data->object);
    if (imported.empty())
        return;
    TreePause pause(mApplication);
    AppSettings* settings = mApplication.settings();
    // Without settings no group is made by default, but the question is still asked for two or
    // more models.
    bool makeGroup = settings != nullptr && settings->generalSettings.enableAutoMultiOpenGrouping();
    const bool ask = settings == nullptr || settings->generalSettings.askMultiModelImportGroup();
    if (imported.size() >= 2 && ask) {
        MessagePopupParams params;
        params.setButtonTexts({QStringLiteral("Yes"), QStringLiteral("No")});
        params.setIcon(QStringLiteral("qrc:/svg/help-circle-outline.svg"));
        params.setCheckBoxText(QStringLiteral("Don't ask again"));
        params.setCheckBoxChecked(false);
        const int answer = mApplication.showGeneralMessagePopup(
            QStringLiteral("MULTI-MODEL IMPORT"), QStringLiteral("Do you want the models to be created in a group?"),
            &params);
        // Button 0 is Yes and 1 is No. Any other answer leaves the choice from the settings in
        // place.
        if (answer == 0)
            makeGroup = true;
        else if (answer == 1)
            makeGroup = false;
        MessagePopupModel* popup = mApplication.messagePopup();
        const bool dontAskAgain = popup != nullptr && popup->params().checkBoxChecked();
        // The choice is stored only with a real answer: closing the popup with the box ticked (-1)
        // changes no setting.
        if (answer != -1 && dontAskAgain && settings != nullptr) {
            settings->generalSettings.setAskMultiModelImportGroup(false);
            settings->generalSettings.setEnableAutoMultiOpenGrouping(makeGroup);
            mApplication.saveSettings();
        }
    }
    // Without a parent the object's own transform is its absolute one, so the translations read
    // below are places in the world.
    for (ProjectObject* object : imported)
        object->setParentKeepAbsoluteTransform(nullptr);
    // Models dropped into the prepare page's view arrive on the tray they were let go over, each
    // where it was let go (the first at the pointer, the others beside it as the drop showed them).
    PrepareProject& prepare = mApplication.prepareProject();
    std::map<const ProjectObject*, glm::vec3> letGo;
    std::optional<glm::vec3> letGoInView;
    if (&target == static_cast<ProjectObject*>(&prepare))
        for (ModelImportData* data : imports) {
            if (data == nullptr || data->object == nullptr || !data->keepsPlace)
                continue;
            // The first entry that keeps its place gives the point that picks the tray. The inner
            // loop then notes the places of all models of the drop, and the break ends the search.
            letGoInView = data->object->transform().translation();
            for (ModelImportData* each : imports)
                if (each != nullptr && each->object != nullptr)
                    letGo.emplace(each->object, each->object->transform().translation());
            break;
        }
    PrinterObject* arrival = ImportArrival::trayFor(prepare, target, letGoInView);
    // Each model keeps the place the batch gave it while that place is free; one that would lie
    // on a model of the design page, or on one placed before it, moves to free floor beside them.
    // A model that keeps its place (the first of a drop) stays where the user let it go, and is
    // placed first.
    std::vector<FreeFloorRoom::Rect> taken = FreeFloorRoom::obstaclesIn(mApplication.designProject(), imported);
    // Two passes put the keeping models first. With A, B and C where only B keeps its place, B is
    // tested against an empty list and stays; A then avoids the design page's models and B; C
    // avoids those and A.
    for (const bool keeping : {true, false})
        for (ModelImportData* data : imports)
            if (data != nullptr && data->object != nullptr && data->keepsPlace == keeping)
                taken.push_back(FreeFloorRoom::moveToFreeRoom(
                    ProjectObjectSet{data->object}, keeping ? std::vector<FreeFloorRoom::Rect>() : taken));
    openGroup(mUndoEngine, "Imported model");
    ProjectObjectSet toAdd = imported;
    // The set then holds just the group, so everything below treats the batch as one object.
    if (imported.size() >= 2 && makeGroup)
        toAdd = ProjectObjectSet{ProjectBase::createGroup(imported, nullptr, "Imported models", nullptr)};

    // The models themselves always enter the design project or an object in it. A drop onto a
    // reference goes into the object it refers to, which can be null; a drop elsewhere on the
    // prepare page goes to the project.
    ProjectObject* place = nullptr;
    ProjectBase* page = target.parentProject();
    if (page == &mApplication.designProject())
        place = &target;
    else if (page == &mApplication.prepareProject())
        place = target.objectType() == ProjectObjectType::Reference ? target.referredObject()
                                                                     : &mApplication.designProject();
    else if (page == &mApplication.gcodeProject())
        // Models imported from the G-code page enter the design project like any other import.
        place = &mApplication.designProject();
    if (place == nullptr) {
        // Nowhere to go: nothing holds the objects, so they are not kept.
        for (ProjectObject* object : toAdd)
            delete object;
        return;
    }
    const std::string& strategy = mApplication.sequenceIdHandler().currentStrategy();
    // With a grouped import the strategy is set on the group here, not on each model.
    for (ProjectObject* object : toAdd)
        object->setStrategy(strategy);
    place->setExpanded(true);
    {
        // The scope covers just this call, because addObjects does the packing and placing that
        // has to know the arrival tray. The braces end it before the rest runs.
        const ArrivalTrayScope scope(prepare, arrival, std::move(letGo));
        addObjects(toAdd, place, true);
    }
    ProjectHandler& handler = mApplication.projectHandler();
    // The first import names a project that still has its default name. The set is not empty, as
    // an empty import returned early.
    if (handler.isProjectNameDefault())
        mApplication.setProjectName((*toAdd.begin())->name());
}

// The new object is added first, then the references are handed over, and the old object leaves
// last. Removing the old one earlier would tell the prepare project of its removal before it knew
// the replacement.
void ProjectOperations::replaceObject(ProjectObject& oldObject, ProjectObject& newObject, ProjectObject& parent)
{
    ProjectBase* page = parent.parentProject();
    if (page == nullptr)
        return;
    page->addObjects(ProjectObjectSet{&newObject}, &parent);
    mApplication.prepareProject().replaceObject(oldObject, newObject);
    removeObjects(ProjectObjectSet{&oldObject});
}

} // namespace tarn::app
