#pragma once

#include <cstddef>
#include <optional>

#include "tarnAppCore/project/ProjectObjectGuard.h"
#include "tarnAppCore/project/RecordedPlacement.h"
#include "tarnAppCore/project/UndoOperation.h"

namespace tarn::app {

// An object added to (old parent null), removed from (new parent null) or moved within the tree.
// While its state leaves the object outside the tree (a removal in effect, an addition undone)
// the operation owns the object, and releasing it destroys the object with its subtree. Undoing
// puts the object back at the position it had among the old parent's children when the
// operation was made (before the move), so that undone changes restore the tree exactly. The
// object and both parents are guarded: when one of them was destroyed behind the history's back,
// undo and redo log a warning and change nothing.
//
// A move that keeps the absolute transform recomputes the object's own transform from its parents'
// ones, which rounds differently each time. Undo and redo therefore put back the own transform the
// object had in the state they return to, as it was stored, so that any number of cycles gives the
// same numbers: the one before the move is taken when the operation is made (or at the first undo
// when the object already had its new parent then), the one after it at the first undo. A reference
// gets back with it what it had taken over from its design object then.
class MoveUndoOperation : public UndoOperation {
    Q_OBJECT
public:
    MoveUndoOperation(ProjectObject* object, ProjectObject* oldParent, ProjectObject* newParent,
                      bool keepAbsoluteTransform);

    void undo() override;
    void redo() override;
    QString name() const override { return QStringLiteral("Move"); }
    QString displayName() const override;
    void release(bool onUndoStack) override;
    bool releasable(bool onUndoStack) const override;
    int weight() const override { return mHasNewParent ? 1 : 100; }
    ProjectObject* targetObject() const override { return mObject.get(); }
    std::string dumpInfo() const override;

    ProjectObject* oldParent() const { return mOldParent.get(); }
    ProjectObject* newParent() const { return mNewParent.get(); }

private:
    // Re-parents the object and gives it the own transform stored for that side, or stores the
    // one the move produced. The transform of the side left is stored first.
    void moveTo(ProjectObject* parent, std::optional<RecordedPlacement>& arriving,
                std::optional<RecordedPlacement>& leaving);

    ProjectObjectGuard mObject;
    ProjectObjectGuard mOldParent;
    ProjectObjectGuard mNewParent;
    // Whether the change leaves or enters the tree; kept apart from the guards, which a lost
    // parent clears.
    bool mHadOldParent;
    bool mHasNewParent;
    bool mKeepAbsoluteTransform;
    std::size_t mOldIndex;
    bool mHasOldIndex;
    std::optional<RecordedPlacement> mOldTransform;
    std::optional<RecordedPlacement> mNewTransform;
};

} // namespace tarn::app
