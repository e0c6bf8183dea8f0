#pragma once

#include "render/scene/Transform.h"
#include "tarnAppCore/project/ProjectObjectGuard.h"
#include "tarnAppCore/project/RecordedPlacement.h"
#include "tarnAppCore/project/UndoOperation.h"

namespace tarn::app {

// An object's own transform before and after a change (the values only, not the observers); for a
// reference also what it had taken over from its design object on each side. The object is
// guarded: once it is destroyed, undo and redo log a warning and change nothing.
class TransformUndoOperation : public UndoOperation {
    Q_OBJECT
public:
    // A change that left what a reference follows as it is now.
    TransformUndoOperation(ProjectObject* object, const _3d::Transform<float>& oldTransform,
                           const _3d::Transform<float>& newTransform);
    // A change that may also have made a reference follow its design object anew.
    static TransformUndoOperation* between(ProjectObject* object, const RecordedPlacement& before,
                                           const RecordedPlacement& after);

    void undo() override;
    void redo() override;
    QString name() const override { return QStringLiteral("Transformation"); }
    QString displayName() const override;
    void release(bool) override {}
    bool releasable(bool) const override { return true; }

private:
    ProjectObjectGuard mObject;
    RecordedPlacement mBefore;
    RecordedPlacement mAfter;
};

} // namespace tarn::app
