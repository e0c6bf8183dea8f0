#pragma once

#include <array>
#include <initializer_list>

#include "tarnAppCore/gizmos/TransformGizmo.h"
#include "tarnAppCore/gizmos/TransformationAxes.h"

namespace tarn::app {

// The move, rotate and scale handle set of the 3D view: three axis arrows, three axis scale
// handles, three rotation arcs, three plane move handles, three plane scale handles and a centre
// handle, each shown for the axes its kind enables. Axes are the render engine's, in the gizmo's
// own frame: X red, Y blue, Z green; a plane handle has its normal's colour. The gizmo reports
// the raw drag result; tools snap what they derive from it.
class GeneralTransformGizmo : public TransformGizmo {
public:
    // How far out an arrow sits when the scale handle of its axis takes the centre.
    static constexpr float ArrowOffset = 3.1f;
    // The dial's radius in gizmo units: turns grabbed within it snap.
    static constexpr float SnapRadius = 5.5f;
    // A scale drag toward the centre shrinks smoothly and stays positive: one step at most halves a
    // column, and no drag takes a column below this share of its length at the press. A step that
    // reached or passed the centre would otherwise give a zero or negative factor.
    static constexpr float SmallestStepFactor = 0.5f;
    static constexpr float SmallestDragScale = 0.01f;
    static const glm::vec4 CenterColor;

    // All axes, centre translates; no scene yet.
    GeneralTransformGizmo();
    GeneralTransformGizmo(GizmoScene* scene, TransformationAxes axes, GizmoCenterBehavior behavior);
    ~GeneralTransformGizmo() override = default;

    void setAxisSettings(TransformationAxes axes);
    void setTranslationAxes(Axes axes);
    void setRotationAxes(Axes axes);
    void setScalingAxes(Axes axes);
    TransformationAxes axisSettings() const { return mAxes; }
    void setCenterBehavior(GizmoCenterBehavior behavior);
    GizmoCenterBehavior centerBehavior() const { return mCenterBehavior; }
    // While on, every scale handle scales the three axes alike: an axis handle by its drag along
    // its axis, a plane handle by the drag's distance from the centre. Off at construction.
    void setUniformScaling(bool uniform) { mUniformScaling = uniform; }
    bool uniformScaling() const { return mUniformScaling; }

    bool dialer() const override { return mDialer; }
    bool snapping() const override;
    void reset() override;
    void showAllParts(bool visible) override;

    // The placement of a handle along the direction: translated by direction * distance, its local
    // Z along the direction, its local X along normalise(direction x up); scale 1.
    static _3d::Transform<float> look(const glm::vec3& direction, const glm::vec3& up, float distance);

    using TransformGizmo::addGizmoPart;
    GizmoPart* addGizmoPart(const std::shared_ptr<_3d::Mesh<float>>& mesh, const std::shared_ptr<_3d::Image>& image,
                            const glm::vec4& color, const _3d::Transform<float>& placement);
    GizmoPart* addGizmoPart(const std::shared_ptr<_3d::Mesh<float>>& mesh,
                            const std::shared_ptr<_3d::Mesh<float>>& pickMesh, const std::shared_ptr<_3d::Image>& image,
                            const glm::vec4& color, const _3d::Transform<float>& placement);

    // The handles, by axis 0 (X), 1 (Y), 2 (Z); planes by their normal's axis (0: YZ, 1: XZ, 2: XY).
    GizmoPart* center() const { return mCenter; }
    GizmoPart* moveHandle(int axis) const { return mMove[axis]; }
    GizmoPart* scaleHandle(int axis) const { return mScale[axis]; }
    GizmoPart* rotateHandle(int axis) const { return mRotate[axis]; }
    GizmoPart* movePlaneHandle(int normalAxis) const { return mMovePlane[normalAxis]; }
    GizmoPart* scalePlaneHandle(int normalAxis) const { return mScalePlane[normalAxis]; }

protected:
    void setGizmoPlane() override;
    void calculateGizmoTransform(const glm::vec3& hit, const glm::vec2& step) override;

private:
    void createAxisModels();
    void updateAxisModels();
    // The axis index of a handle in the array, or -1.
    static int indexIn(const std::array<GizmoPart*, 3>& handles, const GizmoPart* part);
    glm::vec3 rootAxis(int axis) const;
    void rotateStep(const glm::vec3& hit);
    // The factor that scales the columns by the drag's factor, or as little less as keeps each of
    // them positive and at or above its floor; 1 for a factor that is no number.
    float boundedScaleFactor(float factor, std::initializer_list<int> columns) const;

    bool mDialer = false;
    GizmoPart* mCenter = nullptr;
    std::array<GizmoPart*, 3> mMove{};
    std::array<GizmoPart*, 3> mScale{};
    std::array<GizmoPart*, 3> mRotate{};
    std::array<GizmoPart*, 3> mMovePlane{};
    std::array<GizmoPart*, 3> mScalePlane{};
    TransformationAxes mAxes;
    GizmoCenterBehavior mCenterBehavior = GizmoCenterBehavior::Translate;
    bool mUniformScaling = false;
    // The column lengths of the gizmo transform at the press of the drag.
    glm::vec3 mDragStartScale{1.0f};
};

} // namespace tarn::app
