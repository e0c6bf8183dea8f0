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
    if (targetsPresent({&mReference}) && mReference.get() != nullptr)
        apply(*mReference.get(), mBefore);
}

void ReferenceRemovedUndoOperation::redo()
{
    if (targetsPresent({&mReference}) && mReference.get() != nullptr)
        apply(*mReference.get(), mAfter);
}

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
