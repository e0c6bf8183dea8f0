#pragma once

#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "core/DynamicArray.h"
#include "core/Signal.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObjectGuard.h"

namespace tarn::slicer {
template <typename T>
class FdmPrinter;
} // namespace tarn::slicer

namespace tarn::app {

class ApplicationServices;
class SequenceIdHandler;
class DesignProject;
class PrinterObject;
class ProjectObjectReference;
class TrayRoomNotice;

// The prepare page's project: the printer trays with the references to the design objects they
// print, groups of such references and objects made on the prepare page. Named "Prepare Project".
// The design project stays the single owner of meshes; the prepare project arranges references to
// them, follows the changes of the design page (the onDesign handlers) and carries out the edits
// made on the prepare page. Every change is recorded into the undo engine's pending group, so it
// joins the user action that caused it.
class PrepareProject : public ProjectBase {
public:
    static constexpr const char* defaultName = "Prepare Project";

    PrepareProject(ApplicationServices& application, DesignProject& designProject);
    ~PrepareProject() override;

    // Empties the tree, restores the name and forgets the default tray.
    void clear() override;
    // A default tray when there is none.
    void createDefaultObjects();
    // A new tray "Tray #<n>" showing the active printer.
    PrinterObject* createNewTray(bool autoPlace, bool makeDefault, bool undoable);
    // Every tray at any depth, in walk order.
    DynamicArray<PrinterObject*> printers() const;
    PrinterObject* defaultPrinter() const { return mDefaultPrinter; }
    // Makes the tray (or none) the default tray; the project reader sets the stored one.
    void setDefaultPrinter(PrinterObject* tray);

    // References; null for a design object that cannot be referred to.
    ProjectObject* createReferenceTo(ProjectObject& designObject, ProjectObject* parent);
    ProjectObjectReference* createReferenceToObject(ProjectObject& designObject, ProjectObject* parent);
    ProjectObject* createReferenceToGroup(ProjectObject& group, ProjectObject* parent);

    // Activation, loading and refreshing.
    void onProjectActivated(ProjectBase* project);
    void updateProject();
    void onProjectLoaded();
    void updateReferences();

    void onProjectChanged(ProjectObject& object, ProjectObject* oldParent, ProjectObject* newParent) override;
    // This page: its trays show the project's models.
    const ProjectBase* trayPage() const override { return this; }
    void extendSelectionToTransformables() const override;
    ProjectObject* findSuitableParentInTree(const ProjectObjectSet& objects, ProjectObject* target) override;

    // Prepare-page edits.
    void addObjects(const ProjectObjectSet& objects, ProjectObject* target) override;
    void moveObjects(const ProjectObjectSet& objects, ProjectObject& target);
    void moveObjectsToPrinter(const ProjectObjectSet& objects, ProjectObject& target);
    void removeObjects(const ProjectObjectSet& objects);

    // Removed flags.
    void applyRemovedFlagTo(ProjectObjectReference& reference, bool removed);
    void updateRemovedFlagOnGroups(UndoOperationGroup* group);
    static void updateRemovedFlagFromParent(ProjectObjectReference& reference, const ProjectObject& parent);

    // Sliceable objects: references and objects that are not groups.
    DynamicArray<ProjectObject*> sliceableObjectsFromSelection() const;
    static DynamicArray<ProjectObject*> sliceableObjects(const ProjectObjectSet& objects);
    static DynamicArray<ProjectObject*> sliceableObjectsOf(const ProjectObject& object);
    // The trays of the selected objects; with nothing found and the fallback, the default tray.
    std::unordered_set<PrinterObject*> printersFromSelection(bool fallBackToDefault);

    // Tray placement, packing and dropping.
    // Lines the trays up along X in the byte order of their names, each tray i at
    // i * (its width + 50); the width is that of the printer body when it is shown, else of the
    // build volume. Records into the group when one is given.
    void autoPlacePrinters(UndoOperationGroup* group);
    // Drops (auto drop on) and packs (auto packing on) one tray's objects; undoable: the changed
    // transforms go into the pending group.
    void autoPackPrinter(PrinterObject& tray, bool undoable);
    // Packs the trays (all of them for an empty list) while the prepare page is active.
    void autoPackPrinters(const DynamicArray<PrinterObject*>& trays);
    // Switches auto drop and auto packing of the tray together, undoably.
    void enableAutoPacking(PrinterObject& tray, bool enable);
    // A transform tool placed something by hand: on the prepare page every tray stops packing.
    void onChildTransformApplied(ProjectObject& object);
    void onShowPrinterModelChanged(bool show);
    // The trays already show the new printer: they are lined up and packed again.
    void onSettingsActivePrinterChanged(const slicer::FdmPrinter<float>& printer);
    // Drops the objects (every reference, group and object of the project for an empty list) onto
    // the bed, recording the changed transforms in the pending group.
    void dropObjects(const DynamicArray<ProjectObject*>& objects);

    // Pillars: every tray's pillars made by this tool are replaced by one new pillar as high as the
    // tallest object of the tray, standing 10 beyond the objects on the side of smaller Z. One
    // run is one undo step.
    void generatePillars(SequenceIdHandler& handler);

    // Arrivals: a model, a group or a copy that an edit put on a tray (an import, a drop, a paste,
    // a design-page addition or grouping, a move from another tray). When the edit's step closes,
    // each lies on free room of its tray's bed (TrayFreeRoom) unless the tray packs, which places
    // it itself; the moves join the step, and what finds no room is told once for the step.
    void noteArrival(ProjectObject& object);
    // Gives the arrivals noted so far free room now, in the pending step: an operation calls it
    // when it is done, before the selection changes (a tool that is on keeps the places of what it
    // selects).
    void placeNotedArrivals();
    // The tray that models added at the top of the design page go to: the chosen one while one is
    // set (an import names it), else the default tray.
    PrinterObject* arrivalTray() const;
    void setArrivalTray(PrinterObject* tray);
    // Where dropped design objects were let go, in the world: their models on the arrival tray start
    // from there (in x and z) while set.
    void setLetGoPlaces(std::map<const ProjectObject*, glm::vec3> places) { mLetGo = std::move(places); }
    // Tells the person of models that lie beside a bed.
    TrayRoomNotice& roomNotice() const { return *mRoomNotice; }

    // Propagation of design-page changes.
    void onDesignAddObject(ProjectObject& object, ProjectObject& designParent);
    void onDesignRemoveObjects(const ProjectObjectSet& objects);
    void onDesignMoveObjects(const ProjectObjectSet& objects, ProjectObject& newDesignParent);
    void onDesignGroupObjects(ProjectObject& newGroup, const ProjectObjectSet& objects);
    void onDesignUngroup(ProjectObject& group);
    void replaceObject(ProjectObject& oldObject, ProjectObject& newObject);

    ApplicationServices& application() const { return mApplication; }
    DesignProject& designProject() const { return mDesignProject; }

    // Raised with every reference whose removed flag applyRemovedFlagTo changes.
    Signal<void(ProjectObjectReference*)> removedFlagChanged;

private:
    UndoOperationGroup* pendingGroup() const;
    // Takes the reference off its parent, dissolving a group reference left with one member.
    void detachReference(ProjectObjectReference& reference, UndoOperationGroup* group);
    // Dissolves a group reference on the tray, each member keeping its place there; a member whose
    // design object left the design group follows that object into the frame it entered.
    void ungroupReference(ProjectObject& groupReference, UndoOperationGroup* group);
    // Takes every reference whose design object is no longer in the design project off the trays;
    // what a stale group reference still holds goes up into its place.
    void removeStaleReferences(UndoOperationGroup* group);
    void onDefaultPrinterDeleted(ProjectObject* tray);
    // A step is closing: what arrived on the trays gets free room, and the references follow the
    // meshes it changed, all in that step.
    void onStepClosing(UndoOperationGroup& step);
    // Gives the arrivals noted in the step free room on their trays.
    void placeArrivals(UndoOperationGroup& step);
    // The references showing meshes the step changed take over their design object's mesh, and
    // those on trays that drop their objects are dropped again.
    void followMeshChanges(UndoOperationGroup& step);

    ApplicationServices& mApplication;
    DesignProject& mDesignProject;
    PrinterObject* mDefaultPrinter = nullptr;
    std::vector<ProjectObjectGuard> mArrivals;
    ProjectObjectGuard mArrivalTray;
    std::map<const ProjectObject*, glm::vec3> mLetGo;
    std::unique_ptr<TrayRoomNotice> mRoomNotice;
};

} // namespace tarn::app
