#include "tarnAppCore/project/MoveUndoOperation.h"

#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

MoveUndoOperation::MoveUndoOperation(ProjectObject* object, ProjectObject* oldParent, ProjectObject* newParent,
                                     bool keepAbsoluteTransform)
    : mObject(object), mOldParent(oldParent), mNewParent(newParent), mKeepAbsoluteTransform(keepAbsoluteTransform),
      mOldIndex(0), mHasOldIndex(false)
{
    if (object != nullptr && oldParent != nullptr && object->Model::parent() == oldParent) {
        mOldIndex = object->indexInParent();
        mHasOldIndex = true;
    }
}

void MoveUndoOperation::moveTo(ProjectObject* parent)
{
    if (mObject == nullptr)
        return;
    if (mKeepAbsoluteTransform)
        mObject->setParentKeepAbsoluteTransform(parent);
    else
        mObject->setParent(parent);
}

void MoveUndoOperation::undo()
{
    moveTo(mOldParent);
    if (mObject != nullptr && mHasOldIndex && mObject->Model::parent() == mOldParent)
        mObject->setIndexInParent(mOldIndex);
}

void MoveUndoOperation::redo()
{
    moveTo(mNewParent);
}

QString MoveUndoOperation::displayName() const
{
    const QString objectName = mObject != nullptr ? QString::fromStdString(mObject->name()) : QString();
    if (mNewParent == nullptr)
        return QStringLiteral("Remove object ") + objectName;
    if (mOldParent != nullptr)
        return QStringLiteral("Move in hierarchy ") + objectName;
    return QStringLiteral("Add object ") + objectName;
}

bool MoveUndoOperation::releasable(bool onUndoStack) const
{
    return onUndoStack ? mNewParent == nullptr : mOldParent == nullptr;
}

void MoveUndoOperation::release(bool onUndoStack)
{
    if (!releasable(onUndoStack))
        return;
    delete mObject;
    mObject = nullptr;
}

std::string MoveUndoOperation::dumpInfo() const
{
    if (mObject == nullptr)
        return "|MOVE| nullptr\n";
    auto nameOf = [](const ProjectObject* object) { return object != nullptr ? object->name() : std::string("nullptr"); };
    return "|MOVE| " + std::string(ProjectObjectTypeToString(mObject->objectType())) + " [" + mObject->name() + "] "
        + nameOf(mOldParent) + " -> " + nameOf(mNewParent) + "\n";
}

} // namespace tarn::app
