#pragma once

#include <array>

#include "core/DynamicArray.h"
#include "mesh/Plane3.h"
#include "tarnAppCore/gizmos/TransformGizmo.h"

namespace tarn::_3d {
template <typename T>
class PlaneMesh;
}

namespace tarn::app {

// The transform gizmo of the G-code preview's section plane: a square frame of 40 by 40 units in
// the gizmo's x-z plane (its normal is the gizmo's y axis) with grey sides that move the plane
// along its normal, grey corner beads, and coloured knobs that turn it: red about the x axis,
// green about the z axis, blue (at the corners) about the normal. A ring of the knob's colour
// shows while the mouse rests on a knob.
class SectionGizmo : public TransformGizmo {
public:
    using Parts = DynamicArray<_3d::Model<float>*>;
    static const glm::vec3 PlaneDir1;
    static const glm::vec3 PlaneDir2;
    static constexpr float HalfSide = 20.0f;
    static constexpr float RingScale = 3.875f;

    explicit SectionGizmo(GizmoScene* scene = nullptr);
    ~SectionGizmo() override;

    void show() override;
    void hide() override;
    // The flag is not used: every part but the rings is shown, the rings are hidden.
    void showAllParts(bool visible) override;
    bool partNeedsMouseEvents(const GizmoPart* part) const override;
    // The section plane: the gizmo transform's local y axis as normal, through its translation.
    Plane3T<float> currentPlane() const;
    // Back to the start pose: flat, normal along the world z axis, centred on the origin.
    void resetPivot();

    const Parts& sideParts() const { return mSideParts; }
    const Parts& xKnobs() const { return mXKnobs; }
    const Parts& zKnobs() const { return mZKnobs; }
    const Parts& yKnobs() const { return mYKnobs; }
    _3d::Model<float>* xRing() const { return mXRing; }
    _3d::Model<float>* zRing() const { return mZRing; }
    _3d::Model<float>* yRing() const { return mYRing; }

    void onMouseHoverEnter(_3d::PickEvent<float>& event);
    void onMouseHoverLeave(_3d::PickEvent<float>& event);

protected:
    void setGizmoPlane() override;
    void calculateGizmoTransform(const glm::vec3& hit, const glm::vec2& step) override;

private:
    // The side, corner and knob meshes, made anew under their names.
    static std::array<std::shared_ptr<_3d::Mesh<float>>, 3> generateMeshes();
    _3d::Model<float>* ringFor(const _3d::Model<float>* hovered) const;
    static bool contains(const Parts& parts, const _3d::Model<float>* model);

    std::shared_ptr<_3d::PlaneMesh<float>> mPlaneMesh;
    Parts mSideParts;
    Parts mXKnobs;
    Parts mZKnobs;
    Parts mYKnobs;
    _3d::Model<float>* mXRing = nullptr;
    _3d::Model<float>* mZRing = nullptr;
    _3d::Model<float>* mYRing = nullptr;
};

} // namespace tarn::app
