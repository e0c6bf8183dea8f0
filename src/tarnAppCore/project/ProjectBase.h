#pragma once

#include <cstddef>
#include <string>

#include "core/Signal.h"
#include "mesh/AABBox3.h"
#include "mesh/BSphere3.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

class UndoOperationGroup;

// The page of a project: 0 design, 1 prepare, 2 G-code; the root project handler is -1.
using ProjectType = int;

// The root of one page's object tree, itself a project object of kind Project. It owns the rules
// by which the objects of its tree are selected, the kind tests on sets of objects, grouping and
// ungrouping with their undo records, the bounds of the selection and of the page, the renaming
// of objects that enter the tree, and two change signals that the application turns into Qt
// signals.
//
// A group-like object is a Group, a PhantomGroup or a reference to a Group; an object-like one is
// an Object or a reference to an Object. A reference that lost its referred object is a plain
// Reference in these tests. Sets come and go in insertion order; selections are built in walk
// order.
class ProjectBase : public ProjectObject {
public:
    using SelectionSignal = Signal<void(const ProjectBase&, ProjectObject&)>;
    using ProjectChangeSignal = Signal<void(ProjectBase&, ProjectObject&, ProjectObject*, ProjectObject*)>;

    // Named "New Project", of kind Project.
    explicit ProjectBase(ProjectType type);
    // A copy as a project object, with unconnected signals, the same type and path, and name
    // resolving on.
    ProjectBase(const ProjectBase& other);
    ~ProjectBase() override;

    // The sphere around the merged box of every descendant.
    BSphere3T<float> boundingSphere() const override;
    ProjectBase* clone() const override;
    void serializeTo(SerializerBase& serializer) const override;
    void deserializeFrom(DeserializerBase& deserializer) override;

    // Destroys the tree below the project and resets path and name resolving.
    virtual void clear();
    // Emits mSelectionChanged with the object.
    virtual void onSelectedChanged(ProjectObject* object);
    // An object entered, moved in or left the tree (either parent may be null).
    virtual void onProjectChanged(ProjectObject& object, ProjectObject* oldParent, ProjectObject* newParent);
    virtual void extendSelectionToTransformables() const {}
    // Where objects dropped on the target are attached: the nearest node from the target up whose
    // kind is Project, Printer, Reference, Group, Object or None; the project when none is.
    virtual ProjectObject* findSuitableParentInTree(const ProjectObjectSet& objects, ProjectObject* target);
    ProjectObject* findSuitableParentInTree(ProjectObject* object, ProjectObject* target);
    // Attaches every member under the parent.
    virtual void addObjects(const ProjectObjectSet& objects, ProjectObject* parent);
    // Detaches every member (recording it into the undo group) and then dissolves thin groups.
    // Without an undo group nothing holds the detached objects, so they are destroyed.
    virtual void deleteObjects(const ProjectObjectSet& objects, UndoOperationGroup* group);

    // Selection.
    // Makes the object the selection; a group, group reference, tray or support area brings its
    // whole subtree. Announces only the object.
    void setSelectedObject(ProjectObject* object);
    void addSelectedObject(ProjectObject* object, bool selected);
    void selectAll();
    void deselectAll();
    // Keeps what counts as selected and deselects any other selected descendant.
    void applySelection();
    void applySelection(const ProjectObjectSet& wanted);
    // The selected, selectable objects of the kinds over the subtree, the project itself included.
    ProjectObjectSet selection(ProjectObjectType kinds);
    // The same over the descendants only.
    ProjectObjectSet selection(ProjectObjectType kinds) const;
    // Every member of the subtree of every selected object whose kind touches the mask.
    ProjectObjectSet flattenSelection(ProjectObjectType kinds) const;
    // The members and their direct children.
    static ProjectObjectSet flattenObjects(const ProjectObjectSet& objects);
    // A fully selected subtree by its top; a partly selected one by its top and its selected
    // members.
    ProjectObjectSet topLevelSelection(ProjectObjectType kinds) const;
    // The members whose parent is not a member.
    static ProjectObjectSet topLevelObjects(const ProjectObjectSet& objects);
    static std::size_t numSelectionContains(const ProjectObjectSet& objects, ProjectObjectType kinds);
    bool isAnyParentSelected(const ProjectObject* object) const;

    // Kind tests.
    static bool isObjectGroup(const ProjectObject* object);
    static bool isObject(const ProjectObject* object);
    static bool isObjectInGroup(const ProjectObject* object, bool includeSelf);
    static bool hasSameParent(const ProjectObjectSet& objects);
    static bool hasSameParent(const ProjectObjectSet& objects, const ProjectObject* parent);
    static bool containsOnly(const ProjectObjectSet& objects, ProjectObjectType kinds);
    static bool containsAny(const ProjectObjectSet& objects, ProjectObjectType kinds);
    static bool containsOnlyForEach(const ProjectObjectSet& objects, ProjectObjectType kinds);
    static bool containsObject(const ProjectObjectSet& objects, const ProjectObject* object);

    // Phantom copies of the reduced selection, attached beside their originals and named with the
    // prefix (the multiplication preview).
    ProjectObjectSet cloneTopLevelSelection(ProjectObjectType kinds, const std::string& prefix) const;
    // Hidden, detached copies of the reduced selection's trays, references, groups and objects;
    // the copied originals are added to sources when given.
    ProjectObjectSet cloneSelectionForClipboard(ProjectObjectSet* sources) const;

    // Structure changes; with an undo group each move is recorded into it.
    // Dissolves every group-like descendant with fewer than two children, inner ones first.
    void removeEmptyGroups(UndoOperationGroup* group);
    // Moves the group's children to its parent, keeping their placement, and detaches the group.
    void ungroup(ProjectObject* groupObject, UndoOperationGroup* group);
    // A new group (role "Contour") holding the members, attached under the parent when one is
    // given.
    static ProjectObject* createGroup(const ProjectObjectSet& objects, ProjectObject* parent, const std::string& name,
                                      UndoOperationGroup* group);
    // A new expanded group named after the anchor, beside it, holding the set and the anchor.
    ProjectObject* createGroup(const ProjectObjectSet& objects, ProjectObject* anchor, UndoOperationGroup* group);

    // Bounds: boxes of the members with their descendants, skipping boxes that are empty or not
    // finite; an empty set gives the empty box and a sphere at the origin with infinite radius.
    static AABBox3T<float> mergedBoundingBox(const ProjectObjectSet& objects);
    AABBox3T<float> selectionBoundingBox();
    static BSphere3T<float> objectsBoundingSphere(const ProjectObjectSet& objects);
    BSphere3T<float> selectionBoundingSphere();

    ProjectType projectType() const { return mProjectType; }
    // The page whose printer trays show the project's models, whose names the objects entering
    // this page are named apart from (see NameClashIndex); none for a page on its own.
    virtual const ProjectBase* trayPage() const { return nullptr; }
    bool nameResolvingEnabled() const { return mNameResolvingEnabled; }
    void setNameResolvingEnabled(bool enabled) { mNameResolvingEnabled = enabled; }
    const std::string& path() const { return mPath; }
    void setPath(const std::string& path) { mPath = path; }

    SelectionSignal mSelectionChanged;
    ProjectChangeSignal mProjectChanged;

protected:
    ProjectType mProjectType;
    std::string mPath;
    bool mNameResolvingEnabled = true;
};

} // namespace tarn::app
