#pragma once

#include "tarnAppCore/project/ProjectObjectGuard.h"
#include "tarnAppCore/project/UndoOperation.h"

namespace tarn::app {

class ProjectObjectReference;

// A reference's removed flag before and after a change; the after side also sets the reference
// hidden and collapsed while removed, shown and expanded otherwise. The before side gives back the
// visibility and expanded state the reference had, when the operation is made before the change
// is applied (as the prepare project makes it), so that an undone removal leaves the reference as
// it was, a reference without children collapsed. The tree owns the reference; the
// operation guards it, and once it is destroyed undo and redo log a warning and change nothing.
// Released, it forgets the reference.
class ReferenceRemovedUndoOperation : public UndoOperation {
    Q_OBJECT
public:
    ReferenceRemovedUndoOperation(ProjectObjectReference& reference, bool before, bool after);

    void undo() override;
    void redo() override;
    QString name() const override { return QStringLiteral("ReferenceRemoved"); }
    QString displayName() const override;
    void release(bool onUndoStack) override;
    bool releasable(bool) const override { return true; }
    ProjectObject* targetObject() const override;
    std::string dumpInfo() const override;

    // Sets the flag with the visibility and expanded state that go with it.
    static void apply(ProjectObjectReference& reference, bool removed);

private:
    ObjectGuard<ProjectObjectReference> mReference;
    bool mBefore;
    bool mAfter;
    bool mVisibleBefore;
    bool mExpandedBefore;
};

} // namespace tarn::app
