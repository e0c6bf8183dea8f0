/*
 * Re-parents one object between two recorded parents: undo() and redo() both go through moveTo()
 * with the two stored placements swapped. The constructor only records, and making the move is
 * left to the caller. With the absolute transform kept, both placements are filled after the first
 * undo, and later cycles put them back instead of computing them anew. The two parent flags taken
 * at construction decide which side of the history owns the object.
 */
#include "tarnAppCore/project/MoveUndoOperation.h"

#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

MoveUndoOperation::MoveUndoOperation(ProjectObject* object, ProjectObject* oldParent, ProjectObject* newParent,
                                     bool keepAbsoluteTransform)
    : mObject(object), mOldParent(oldParent), mNewParent(newParent), mHadOldParent(oldParent != nullptr),
      mHasNewParent(newParent != nullptr), mKeepAbsoluteTransform(keepAbsoluteTransform), mOldIndex(0),
      mHasOldIndex(false)
{
    // The index can be read only while the object still hangs under its old parent. When the move
    // was made before recording, no index is stored and undo() skips the reordering.
    if (object != nullptr && oldParent != nullptr && object->Model::parent() == oldParent) {
        mOldIndex = object->indexInParent();
        mHasOldIndex = true;
    }
    // Most callers record the move before making it; some record it after.
    if (object != nullptr && keepAbsoluteTransform && object->Model::parent() == oldParent)
        mOldTransform = RecordedPlacement::of(*object);
}

void MoveUndoOperation::moveTo(ProjectObject* parent, std::optional<RecordedPlacement>& arriving,
                               std::optional<RecordedPlacement>& leaving)
{
    ProjectObject* object = mObject.get();
    if (!mKeepAbsoluteTransform) {
        object->setParent(parent);
        return;
    }
    // Taken before the re-parenting, which changes the object's own transform.
    leaving = RecordedPlacement::of(*object);
    object->setParentKeepAbsoluteTransform(parent);
    if (arriving)
        arriving->applyTo(*object);
    else
        arriving = RecordedPlacement::of(*object);
}

void MoveUndoOperation::undo()
{
    if (!targetsPresent({&mObject, &mOldParent, &mNewParent}) || mObject.get() == nullptr)
        return;
    moveTo(mOldParent.get(), mOldTransform, mNewTransform);
    // Re-parenting alone does not bring back the order among the siblings, so an object that was
    // child 2 is put back at 2.
    if (mHasOldIndex && mObject.get()->Model::parent() == mOldParent.get())
        mObject.get()->setIndexInParent(mOldIndex);
}

void MoveUndoOperation::redo()
{
    if (!targetsPresent({&mObject, &mOldParent, &mNewParent}) || mObject.get() == nullptr)
        return;
    moveTo(mNewParent.get(), mNewTransform, mOldTransform);
}

QString MoveUndoOperation::displayName() const
{
    const QString objectName = QString::fromStdString(mObject.name());
    if (!mHasNewParent)
        return QStringLiteral("Remove object ") + objectName;
    if (mHadOldParent)
        return QStringLiteral("Move in hierarchy ") + objectName;
    return QStringLiteral("Add object ") + objectName;
}

bool MoveUndoOperation::releasable(bool onUndoStack) const
{
    // On the undo stack the change is in effect, so a null new parent means the object is outside
    // the tree; on the redo stack it is undone, so the old parent counts.
    return onUndoStack ? !mHasNewParent : !mHadOldParent;
}

void MoveUndoOperation::release(bool onUndoStack)
{
    if (!releasable(onUndoStack))
        return;
    // The pointer is kept aside so that the guard is already cleared when the destructor runs;
    // deleting null does nothing.
    ProjectObject* object = mObject.get();
    mObject.reset();
    delete object;
}

std::string MoveUndoOperation::dumpInfo() const
{
    if (mObject.get() == nullptr)
        return "|MOVE| nullptr\n";
    auto nameOf = [](const ProjectObjectGuard& parent) {
        return parent.get() != nullptr ? parent.get()->name() : std::string("nullptr");
    };
    return "|MOVE| " + std::string(ProjectObjectTypeToString(mObject.get()->objectType())) + " ["
        + mObject.get()->name() + "] " + nameOf(mOldParent) + " -> " + nameOf(mNewParent) + "\n";
}

} // namespace tarn::app
