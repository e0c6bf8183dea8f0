#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <QObject>
#include <QVariant>
#include <glm/mat4x4.hpp>

#include "core/DynamicArray.h"
#include "core/Signal.h"
#include "mesh/AABBox3.h"
#include "render/scene/Transform.h"
#include "tarnAppCore/gizmos/TransformationAxes.h"
#include "tarnAppCore/tools/SnapData.h"
#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::app {

class PivotBox;
class ProjectBase;
class ProjectObject;
class TransformGizmo;
class TransformationToolPart;

// Moves, turns and scales the selected objects of the active project, by typed values or by
// drags of the gizmo, about one of the 27 points of a pivot box around the selection. The change
// is applied live; a commit (Apply; with auto apply a value the panel took, the end of a drag and
// a pivot change; a new selection; the tool ending with Apply, or however it ends while auto
// apply has a value to commit) records one "Object Transformation" step holding one transform
// operation per changed object. Reset, Escape and unchecking the button give the objects back
// their transforms of the last commit. It can drop the selection onto the bed (auto drop) and
// mirror it, the reflection baked into the meshes. One class serves the Move, Rotation, Scale and
// General Transformation buttons of both pages. GUI thread.
class GeneralTransformTool : public TarnTool {
public:
    using TransformMap = std::unordered_map<ProjectObject*, _3d::Transform<float>>;
    static constexpr float Epsilon = 1e-5f;

    GeneralTransformTool(TarnApplication& application, const std::string& id, QObject* parent, bool autoDropOffered,
                         bool mirrorOffered, bool trayDragging, TransformationAxes axes,
                         GizmoCenterBehavior centerBehavior, snap::SnappableType snapType);
    ~GeneralTransformTool() override;

    void onActivated() override;
    void onDeactivated(ToolApplyMode mode) override;
    // The value that auto apply has still to commit, committed now.
    void commitQueuedWork() override;
    // Apply, as its button does; not while the gizmo is dragged (that drag commits at its end).
    bool applyInPlace() override;
    // A value that auto apply has still to commit, or an object away from its last commit.
    bool holdsUncommittedWork() const override;

    void onApply(const QVariant& = {});
    void onReset(const QVariant& = {});
    void onAutoApplyChanged(const QVariant& value);
    void onDoAutoDropChanged(const QVariant& = {});
    void onApplyAutoDrop(const QVariant& = {});
    void onMirrorX(const QVariant& = {});
    void onMirrorY(const QVariant& = {});
    void onMirrorZ(const QVariant& = {});
    void onTransformChanged(const _3d::Transform<float>& transform);
    void onSelectionChanged(const ProjectBase& project, ProjectObject& object);
    void onPivotSelectionChanged(const PivotBox& pivotBox);
    void onGizmoActivated(TransformGizmo* gizmo);
    void onGizmoDeactivated(TransformGizmo* gizmo);

    // The live transformation of the selection and the pivot box.
    void transform();
    // Records what changed since the last commit.
    void applyTransformToSelected();
    void resetSelectedToOriginal();
    void resetProperties();
    // Lays the lowest point of the selection on the bed; a selection without faces stays.
    void applyAutoDrop();
    // Bakes the reflection into the selected meshes about the selection's box centre.
    void freezeReflection(const glm::mat4& reflection);
    void updatePivotBox(const DynamicArray<ProjectObject*>& objects);
    void updateGizmo();
    void updatePivotBoxAndGizmo();

    TransformationToolPart& transformationPart() const { return *mTransformationPart; }
    const TransformMap& originalTransforms() const { return mOriginalTransforms; }
    const _3d::Transform<float>& toolTransform() const { return mToolTransform; }
    PivotBox* pivotBox() const { return mPivotBox; }
    bool autoDrop() const { return mAutoDrop; }
    bool autoApply() const { return mAutoApply; }
    bool gizmoDragging() const { return mGizmoDragging; }

    // Once for every object whose committed transform changed.
    Signal<void(ProjectObject&)> transformApplied;

private:
    void addMiscellaneousProperties();
    void addActionProperties();
    void addPivotBox();
    void removePivotBox();
    void connectProject(ProjectBase* project);
    void onSelectionChangedIn(ProjectBase& project);
    static bool sameNumbers(const _3d::Transform<float>& a, const _3d::Transform<float>& b);
    // With auto apply, a change of the panel's values is committed once the event that made it
    // has been handled (the field that sent the value is done with it), all changes of that
    // event in one commit.
    void scheduleAutoCommit();
    void commitAutoApplied();

    bool mSuspendTransform = false;
    bool mApplyToObjects = true;
    bool mGizmoDragging = false;
    bool mAutoDropOffered;
    bool mAutoDrop;
    bool mMirrorOffered;
    bool mAutoApply = true;
    TransformationAxes mAxes;
    std::unique_ptr<TransformationToolPart> mTransformationPart;
    PivotBox* mPivotBox = nullptr;
    std::shared_ptr<PivotBox> mSharedPivotBox;
    TransformMap mOriginalTransforms;
    _3d::Transform<float> mPivotBoxBase;
    _3d::Transform<float> mToolTransform;
    ProjectBase* mProject = nullptr;
    bool mAutoCommitPending = false;
    // The context of the queued auto commit: it goes with the tool, and the call with it.
    std::unique_ptr<QObject> mAutoCommitReceiver;
};

} // namespace tarn::app
