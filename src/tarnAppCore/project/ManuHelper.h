#pragma once

#include "core/DynamicArray.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

class PrinterObject;
class ProjectObjectReference;

// The rules that tie the design tree to the prepare tree: which design objects may be referred to,
// which references stand for a design object, how a selection inside a referenced group widens,
// and where pasted or dropped objects may go on the prepare page.
class ManuHelper {
public:
    // An Object or Group whose ancestors are Objects and Groups up to a project.
    static bool isDesignObjectReferrable(const ProjectObject& object);
    // The object's top-level ancestor on its tray is a reference that is not a manual copy.
    static bool isInReferenceSubTree(const ProjectObject& object);
    // Every reference below root to the design object, in walk order (descendants first).
    static DynamicArray<ProjectObjectReference*> findAllReferencesTo(const ProjectObject& root,
                                                                    const ProjectObject& designObject);
    // For every member a direct child of object refers to it (and is not a manual copy unless
    // they count). True for an empty set.
    static bool hasChildReferenceToAllOf(const ProjectObject& object, const ProjectObjectSet& objects,
                                         bool includeManualCopies);
    // Selects whole referenced groups of which the set holds mirrored members.
    static void extendSelectionToTransformables(const ProjectObjectSet& objects);
    // Where pasted or dropped objects go in the prepare tree; null when they may not go there.
    static ProjectObject* findSuitableParentInTree(const ProjectObjectSet& objects, ProjectObject& target,
                                                   ProjectObject* defaultParent);

    // Helpers of these rules.
    // The object as a reference, or null.
    static ProjectObjectReference* asReference(const ProjectObject* object);
    // The nearest tray from the object (itself included) up, or null.
    static PrinterObject* trayOf(const ProjectObject* object);
    // The ancestor (or the object itself) whose parent is a tray; null when no tray is above.
    static ProjectObject* topBelowTray(const ProjectObject* object);
    // A reference that is not a manual copy.
    static bool isDesignReference(const ProjectObject* object);
};

} // namespace tarn::app
