#pragma once

#include "core/DynamicArray.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

class ApplicationServices;
class PrinterObject;
class UndoEngine;
struct ModelImportData;

// The user's structural edits of the active page project, each one undoable step: grouping,
// ungrouping, moving, adding, deleting, the clipboard, replacing and placing imported models.
// Changes of the design page are passed on to the prepare project so that the references on every
// tray follow in the same step. GUI thread only.
class ProjectOperations {
public:
    explicit ProjectOperations(UndoEngine& undoEngine);
    ProjectOperations(const ProjectOperations&) = delete;
    ProjectOperations& operator=(const ProjectOperations&) = delete;
    ~ProjectOperations() = default;

    void groupSelected();
    // The new group, or null when fewer than two members can be grouped.
    ProjectObject* groupObjects(const ProjectObjectSet& objects, ProjectObject* anchor);
    void ungroupSelected();
    void ungroupObjects(const ProjectObjectSet& objects);
    void moveSelected(ProjectObject& target);
    void moveObjects(const ProjectObjectSet& objects, ProjectObject& target);
    void moveOrCopyObjects(const ProjectObjectSet& objects, ProjectObject& target);
    void addObjects(const ProjectObjectSet& objects, ProjectObject* parent, bool arrange);
    void removeSelected();
    void removeObjects(const ProjectObjectSet& objects);
    void copySelectedToClipBoard();
    void cutSelectedToClipBoard();
    // Pastes onto the first selected top-level object (nothing selected: the default tray on the
    // prepare page, the project on the design page), or onto the nearest of its ancestors that
    // can take the clipboard's objects where it cannot (a model's tray): a copy beside the model.
    void pasteSelectedFromClipboard();
    // The copies land together on free floor beside what they were copied from. On the prepare
    // page a paste onto a model goes beside it (onto its tray, or into its group), and on a tray
    // they land inside its bed, apart from its models; where a tray that does not pack has no room
    // left, they lie beside its bed and the user is told so.
    void pasteFromClipboard(ProjectObject* target);
    // Places imported models as one step "Imported model", asking whether several become a group.
    void addImportedObjects(const DynamicArray<ModelImportData*>& imports, ProjectObject& target);
    void replaceObject(ProjectObject& oldObject, ProjectObject& newObject, ProjectObject& parent);

private:
    void autoPack();
    // What the operation brought onto trays that do not pack gets free room there now.
    void placeArrivals();
    // A model of a tray: an object, or a reference to anything but a group.
    static bool isModel(const ProjectObject& object);

    ApplicationServices& mApplication;
    UndoEngine& mUndoEngine;
};

} // namespace tarn::app
