/*
 * Keeps an object's placement from before and after a transform change and applies the first on
 * undo, the second on redo, provided the guarded object still exists.
 */
#include "tarnAppCore/project/TransformUndoOperation.h"

#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

TransformUndoOperation::TransformUndoOperation(ProjectObject* object, const _3d::Transform<float>& oldTransform,
                                               const _3d::Transform<float>& newTransform)
    : mObject(object)
{
    if (object == nullptr)
        return;
    mBefore = RecordedPlacement::of(*object, oldTransform);
    mAfter = RecordedPlacement::of(*object, newTransform);
}

TransformUndoOperation* TransformUndoOperation::between(ProjectObject* object, const RecordedPlacement& before,
                                                        const RecordedPlacement& after)
{
    // The constructor fills both placements from the object's present state; the next two lines
    // replace them with the recorded ones. The caller receives the new operation and has to hand
    // it on or delete it.
    auto* operation = new TransformUndoOperation(object, before.transform(), after.transform());
    operation->mBefore = before;
    operation->mAfter = after;
    return operation;
}

void TransformUndoOperation::undo()
{
    // A guard that was given no object passes targetsPresent(), so the null test is still needed.
    if (targetsPresent({&mObject}) && mObject.get() != nullptr)
        mBefore.applyTo(*mObject.get());
}

void TransformUndoOperation::redo()
{
    if (targetsPresent({&mObject}) && mObject.get() != nullptr)
        mAfter.applyTo(*mObject.get());
}

QString TransformUndoOperation::displayName() const
{
    return QStringLiteral("Transformation of object ") + QString::fromStdString(mObject.name());
}

} // namespace tarn::app
