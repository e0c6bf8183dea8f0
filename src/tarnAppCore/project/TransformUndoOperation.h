#pragma once

#include "render/scene/Transform.h"
#include "tarnAppCore/project/ProjectObjectGuard.h"
#include "tarnAppCore/project/UndoOperation.h"

namespace tarn::app {

// An object's own transform before and after a change (the values only, not the observers). The
// object is guarded: once it is destroyed, undo and redo log a warning and change nothing.
class TransformUndoOperation : public UndoOperation {
    Q_OBJECT
public:
    TransformUndoOperation(ProjectObject* object, const _3d::Transform<float>& oldTransform,
                           const _3d::Transform<float>& newTransform);

    void undo() override;
    void redo() override;
    QString name() const override { return QStringLiteral("Transformation"); }
    QString displayName() const override;
    void release(bool) override {}
    bool releasable(bool) const override { return true; }

private:
    ProjectObjectGuard mObject;
    _3d::Transform<float> mOldTransform;
    _3d::Transform<float> mNewTransform;
};

} // namespace tarn::app
