#include "tarnAppCore/project/TransformUndoOperation.h"

#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

TransformUndoOperation::TransformUndoOperation(ProjectObject* object, const _3d::Transform<float>& oldTransform,
                                               const _3d::Transform<float>& newTransform)
    : mObject(object), mOldTransform(oldTransform), mNewTransform(newTransform)
{
}

void TransformUndoOperation::undo()
{
    if (targetsPresent({&mObject}) && mObject.get() != nullptr)
        mObject.get()->setTransform(mOldTransform);
}

void TransformUndoOperation::redo()
{
    if (targetsPresent({&mObject}) && mObject.get() != nullptr)
        mObject.get()->setTransform(mNewTransform);
}

QString TransformUndoOperation::displayName() const
{
    return QStringLiteral("Transformation of object ") + QString::fromStdString(mObject.name());
}

} // namespace tarn::app
