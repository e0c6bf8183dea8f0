#pragma once

#include <cstdint>

#include <QObject>

#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

class ClipBoard;
class ProjectBase;
class ProjectHandler;

// What the selection of the active page allows: grouping, ungrouping, deleting, copying and
// exporting (kept and announced on change, for the ribbon's buttons), dragging in the project tree
// and receiving a paste (asked on demand), and whether a project holds exportable meshes or
// G-code. Page types: 0 design, 1 prepare, 2 G-code.
class ProjectSelectionHandler : public QObject {
    Q_OBJECT
public:
    ProjectSelectionHandler(QObject* parent, ProjectHandler& projectHandler, ClipBoard& clipBoard);
    ~ProjectSelectionHandler() override = default;

    // Recomputes the five answers and announces the changed ones (all of them when forced).
    void update(bool force);
    void onSelectionChanged(const ProjectBase& project, ProjectObject& object);
    void onProjectActivated(ProjectBase* project);
    void onProjectLoaded();

    bool isSelectionGroupable(const ProjectBase& project, const ProjectObjectSet& objects) const;
    bool isSelectionUngroupable(const ProjectBase& project, const ProjectObjectSet& objects) const;
    bool isSelectionDeletable(const ProjectBase& project, const ProjectObjectSet& objects) const;
    bool isSelectionCopyable(const ProjectBase& project, const ProjectObjectSet& objects) const;
    bool isSelectionExportable(const ProjectObjectSet& objects) const;
    bool isSelectionDraggable(const ProjectObjectSet& objects) const;
    bool canObjectReceivePaste(const ProjectBase& project, const ProjectObject* target) const;
    // Where a paste meant for the object goes: the object itself when it can receive the
    // clipboard's objects, else the nearest of its ancestors that can (a model's tray, a member's
    // group), so that a paste with a model selected puts the copy beside it; null when none can.
    ProjectObject* pasteTargetFor(const ProjectBase& project, ProjectObject* object) const;
    static bool hasAnyExportableMeshes(const ProjectObject& root);
    static bool hasAnyExportableGCodes(const ProjectObject& root);

    bool groupable() const { return mGroupable; }
    bool ungroupable() const { return mUngroupable; }
    bool deletable() const { return mDeletable; }
    bool copyable() const { return mCopyable; }
    bool exportable() const { return mExportable; }

Q_SIGNALS:
    void groupableChanged(bool groupable);
    void ungroupableChanged(bool ungroupable);
    void deletableChanged(bool deletable);
    void copyableChanged(bool copyable);
    void exportableChanged(bool exportable);

private:
    ProjectHandler& mProjectHandler;
    ClipBoard& mClipBoard;
    std::uint64_t mDesignDraggableKinds = 30;
    std::uint64_t mPrepareDraggableKinds = 30;
    std::uint64_t mGCodeDraggableKinds = 0;
    bool mGroupable = false;
    bool mUngroupable = false;
    bool mDeletable = false;
    bool mCopyable = false;
    bool mExportable = false;
};

} // namespace tarn::app
