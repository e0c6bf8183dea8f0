#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "mesh/Plane3.h"
#include "tarnAppCore/gizmos/GizmoBase.h"

namespace tarn::_3d {
template <typename T>
class QuadLineMesh;
template <typename T>
struct PickEvent;
} // namespace tarn::_3d

namespace tarn::app {

// The rubber band of the rectangle selection tools: a rectangle outline in a plane facing the
// camera, its corners where the pick rays of the press and of the current mouse position meet
// that plane, so that on screen it covers the dragged rectangle; drawn over the scene by the HUD
// wide-line pass. The tools compute the selection themselves. One shared instance exists; it is
// registered with the graphics layer once and only shown and hidden. GUI thread.
class RectangleSelectionGizmo : public GizmoBase {
public:
    static const glm::vec4 LineColor;
    static constexpr float LineWidth = 2.0f;
    // How far in front of the camera the band's plane lies, in near-plane distances.
    static constexpr float PlaneDepthInNearPlanes = 4.0f;

    RectangleSelectionGizmo();
    ~RectangleSelectionGizmo() override = default;

    // Starts the rectangle at the event (the first call after reset) or moves its free corner.
    void updateRect(const _3d::PickEvent<float>& event);
    // No rectangle; hidden.
    void reset();
    // A rectangle is being drawn (a start point that missed the plane counts too).
    bool active() const;

    const _3d::QuadLineMesh<float>* rectMesh() const { return mRectMesh.get(); }
    const glm::vec3& startPoint() const { return mStartPoint; }
    const Plane3T<float>& drawingPlane() const { return mDrawingPlane; }

private:
    glm::vec3 meet(const _3d::PickEvent<float>& event) const;
    void setSize(float width, float height);

    std::shared_ptr<_3d::QuadLineMesh<float>> mRectMesh;
    glm::vec3 mStartPoint{-1.0f};
    Plane3T<float> mDrawingPlane{0.0f, glm::vec3(0.0f)};
};

} // namespace tarn::app
