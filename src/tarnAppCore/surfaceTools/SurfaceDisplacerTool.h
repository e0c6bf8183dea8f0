#pragma once

#include <QVariant>

#include "render/scene/Transform.h"
#include "tarnAppCore/gizmos/GeneralTransformGizmo.h"
#include "tarnAppCore/surfaceTools/SurfaceManipulatorTool.h"

namespace tarn::app {

class TransformGizmo;

// Moves, turns and scales the tracked surface patches. The panel's values (or a drag of the
// tool's own general transform gizmo) describe a transform T about the pivot B, the centre of the
// patches' box; every change previews at once through the selection objects' transforms, with a
// side-wall preview per patch. "Apply Transform" bakes T into the meshes "Repeat" times as one
// undo step and resets the values. Axes in the panel are the printer's (Z up). GUI thread.
class SurfaceDisplacerTool : public SurfaceManipulatorTool {
public:
    SurfaceDisplacerTool(TarnApplication& application, const std::string& id, QObject* parent);
    ~SurfaceDisplacerTool() override;

    void onActivated() override;
    // Apply bakes the displacement first; cancel discards the preview.
    void onDeactivated(ToolApplyMode mode) override;
    void selectionObjectAdded(SelectionObject* selection) override;
    void selectionObjectRemoved(SelectionObject* selection) override;

    void onValueChanged(const QVariant& value);
    void onSnapValueChanged(const QVariant& value);
    void onScaleChanged(const QVariant& value);
    void onUniformChanged(const QVariant& value);
    void onReset(const QVariant& value);
    void onApply(const QVariant& value);

    // Previews T about B on every tracked patch and moves the gizmo.
    void transform();
    void onGizmoTransformChanged(TransformGizmo* gizmo);
    void onGizmoDeactivated(TransformGizmo* gizmo);
    // Writes the displacement B⁻¹ A B into the items, snapped.
    void updateUIFromTransform();
    // Every decimal item back to its default, the pivot to the centre of the patches.
    void reset();

    // T, from the item values.
    _3d::Transform<float> itemTransform() const;
    const _3d::Transform<float>& deltaTransform() const { return mDeltaTransform; }
    const _3d::Transform<float>& pivotTransform() const { return mPivotTransform; }
    GeneralTransformGizmo& gizmo() { return mTransformGizmo; }

private:
    void centrePivot();

    _3d::Transform<float> mDeltaTransform;
    _3d::Transform<float> mPivotTransform;
    GeneralTransformGizmo mTransformGizmo;
    bool mResetting = false;
};

} // namespace tarn::app
