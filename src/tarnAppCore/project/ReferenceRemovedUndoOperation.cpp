/*
 * Undoes and redoes a change of a reference's removed flag. The constructor captures the look to
 * return to, undo writes that captured look, and redo goes through the static apply, which derives
 * the look from the flag.
 */
#include "tarnAppCore/project/ReferenceRemovedUndoOperation.h"

#include "tarnAppCore/project/ProjectObjectReference.h"

namespace tarn::app {

// The look defaults to what apply would set for the before flag and is replaced by the real one if
// the flag still has that value. For a removal (false to true) of a visible, collapsed reference,
// the defaults are shown and expanded, but collapsed is what gets stored.
ReferenceRemovedUndoOperation::ReferenceRemovedUndoOperation(ProjectObjectReference& reference, bool before, bool after)
    : mReference(&reference), mBefore(before), mAfter(after), mVisibleBefore(!before), mExpandedBefore(!before)
{
    // Made before the change: the reference still shows the look of the before-state.
    if (reference.hasRemovedFlag() == before) {
        mVisibleBefore = reference.visible();
        mExpandedBefore = reference.expanded();
    }
}

void ReferenceRemovedUndoOperation::apply(ProjectObjectReference& reference, bool removed)
{
    reference.setRemovedFlag(removed);
    reference.setVisible(!removed);
    reference.setExpanded(!removed);
}

// Does not use apply, which would expand a reference that had been collapsed before.
void ReferenceRemovedUndoOperation::undo()
{
    if (!targetsPresent({&mReference}) || mReference.get() == nullptr)
        return;
    ProjectObjectReference& reference = *mReference.get();
    reference.setRemovedFlag(mBefore);
    reference.setVisible(mVisibleBefore);
    reference.setExpanded(mExpandedBefore);
}

void ReferenceRemovedUndoOperation::redo()
{
    if (targetsPresent({&mReference}) && mReference.get() != nullptr)
        apply(*mReference.get(), mAfter);
}

// The guard is dropped whichever stack the operation is on.
void ReferenceRemovedUndoOperation::release(bool)
{
    mReference.reset();
}

QString ReferenceRemovedUndoOperation::displayName() const
{
    return QStringLiteral("Reference (") + QString::fromStdString(mReference.name()) + QStringLiteral(") removed.");
}

ProjectObject* ReferenceRemovedUndoOperation::targetObject() const
{
    return mReference.get();
}

std::string ReferenceRemovedUndoOperation::dumpInfo() const
{
    if (mReference.get() == nullptr)
        return "|ReferenceRemoved| nullptr\n";
    return "|ReferenceRemoved| [" + mReference.get()->name() + "] " + (mBefore ? "true" : "false") + " -> "
        + (mAfter ? "true" : "false") + "\n";
}

} // namespace tarn::app
