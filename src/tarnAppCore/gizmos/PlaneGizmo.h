#pragma once

#include "mesh/Plane3.h"
#include "tarnAppCore/gizmos/TransformGizmo.h"

namespace tarn::_3d {
template <typename T>
class PlaneMesh;
}

namespace tarn::app {

// The transform gizmo that places a cutting plane: a large square (the root, drawn by the
// cut-plane pass) in the gizmo's x-y plane, a blue arrow that moves it along its normal and a red
// and a green arc that tilt it about its x and y axes, with the rotation dial. Presses on the
// square start nothing.
class PlaneGizmo : public TransformGizmo {
public:
    static const glm::vec3 PlaneDir1;
    static const glm::vec3 PlaneDir2;
    static constexpr float PlaneSize = 1000.0f;

    explicit PlaneGizmo(GizmoScene* scene = nullptr);
    ~PlaneGizmo() override = default;

    // The plane of the gizmo transform: its local z axis carried by the inverse transpose of the
    // matrix, normalised, through the translation.
    Plane3T<float> currentPlane() const;
    bool dialer() const override;
    bool partNeedsMouseEvents(const GizmoPart* part) const override;

    GizmoPart* arrowPart() const { return mArrowPart; }
    GizmoPart* xArcPart() const { return mXArcPart; }
    GizmoPart* yArcPart() const { return mYArcPart; }

protected:
    void setGizmoPlane() override;
    void calculateGizmoTransform(const glm::vec3& hit, const glm::vec2& step) override;

private:
    std::shared_ptr<_3d::PlaneMesh<float>> mPlaneMesh;
    GizmoPart* mArrowPart = nullptr;
    GizmoPart* mXArcPart = nullptr;
    GizmoPart* mYArcPart = nullptr;
};

// The plane of a gizmo transform whose local axis `localNormal` is the plane's normal.
Plane3T<float> transformPlane(const _3d::Transform<float>& transform, const glm::vec3& localNormal);

// The signed angle from a to b about the unit normal, in radians.
float signedAngle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& normal);

} // namespace tarn::app
