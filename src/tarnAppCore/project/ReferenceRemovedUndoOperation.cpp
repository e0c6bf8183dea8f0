#include "tarnAppCore/project/ReferenceRemovedUndoOperation.h"

#include "tarnAppCore/project/ProjectObjectReference.h"

namespace tarn::app {

ReferenceRemovedUndoOperation::ReferenceRemovedUndoOperation(ProjectObjectReference& reference, bool before, bool after)
    : mReference(&reference), mBefore(before), mAfter(after)
{
}

void ReferenceRemovedUndoOperation::apply(ProjectObjectReference& reference, bool removed)
{
    reference.setRemovedFlag(removed);
    reference.setVisible(!removed);
    reference.setExpanded(!removed);
}

void ReferenceRemovedUndoOperation::undo()
{
    apply(*mReference, mBefore);
}

void ReferenceRemovedUndoOperation::redo()
{
    apply(*mReference, mAfter);
}

QString ReferenceRemovedUndoOperation::displayName() const
{
    return (mAfter ? QStringLiteral("Remove ") : QStringLiteral("Restore ")) + QString::fromStdString(mReference->name());
}

ProjectObject* ReferenceRemovedUndoOperation::targetObject() const
{
    return mReference;
}

std::string ReferenceRemovedUndoOperation::dumpInfo() const
{
    return "|REMOVED| [" + mReference->name() + "] " + (mBefore ? "true" : "false") + " -> "
        + (mAfter ? "true" : "false") + "\n";
}

} // namespace tarn::app
