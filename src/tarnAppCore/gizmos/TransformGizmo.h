#pragma once

#include <memory>

#include <QPointer>
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/Signal.h"
#include "mesh/Plane3.h"
#include "render/scene/Transform.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/gizmos/GizmoBase.h"

namespace tarn::_3d {
class Image;
template <typename T>
class Mesh;
template <typename T>
class QuadMesh;
template <typename T>
struct PickEvent;
} // namespace tarn::_3d

namespace tarn::app {

class PivotBox;

// The base of the gizmos that the user drags to move, turn or scale something. It keeps its parts
// at a constant size on screen and turns its billboard parts to the camera whenever the camera
// moves; while idle it listens to its own parts, and a press on a part captures the mouse through
// the graphics layer until the release (or until the mouse leaves the view). Each move becomes a
// point on the pressed part's drag plane and a step in that plane's coordinates, which the
// concrete gizmo turns into a new gizmo transform. Tools follow a drag through mActivated, one
// mTransformChanged per step and mDeactivated, reading gizmoTransform(). GUI thread.
class TransformGizmo : public GizmoBase {
public:
    using GizmoSignal = Signal<void(TransformGizmo*)>;
    // The dial's quad: 11 by 11 gizmo units.
    static constexpr float DialerSize = 11.0f;

    TransformGizmo();
    // Ends a drag and leaves every signal it listens to.
    ~TransformGizmo() override;

    // The base's, then the screen scale is brought up to date.
    void setApplication(GizmoScene* scene) override;
    // Follows the camera and the own parts' pick events, joins the graphics layer on layer 0 and
    // becomes visible with all parts; nothing when shown already.
    virtual void show();
    // Leaves the signals and the layer and hides; an ongoing drag goes on. Nothing when hidden.
    virtual void hide();
    void showHide(bool show);
    bool shown() const { return mShown; }

    // Places the gizmo (ignored during a drag): the root takes the transform at its screen scale,
    // the gizmo transform takes its matrix and translation.
    void updatePivot(const _3d::Transform<float>& pivot);
    void updateTransformFromPivot(const PivotBox& pivotBox);
    const _3d::Transform<float>& gizmoTransform() const { return mGizmoTransform; }
    bool active() const { return mActive; }
    virtual bool snapping() const { return true; }
    // The dial's snap step in degrees (0: none).
    virtual void setSnapValue(float degrees) { mSnapValue = degrees; }
    float snapValue() const { return mSnapValue; }
    virtual void reset() { mSnapValue = 0.0f; }
    virtual bool partNeedsMouseEvents(const GizmoPart* part) const;
    // Every child of the root visible or hidden; the dial parts hidden.
    virtual void showAllParts(bool visible);
    virtual bool dialer() const { return false; }

    // The turned fraction of a full turn, 0..1.
    float dialerValue() const { return mDialerValue; }
    GizmoPart* activeObject() const { return mActiveObject; }
    const Plane3T<float>& gizmoPlane() const { return mGizmoPlane; }
    const glm::mat3& planeBasis() const { return mPlaneBasis; }
    const glm::vec3& lastHit() const { return mLastHit; }
    GizmoPart* dialerBase() const { return mDialerBase; }
    GizmoPart* dialerFill() const { return mDialerFill; }

    // A part drawn and picked with the mesh, parented to the root.
    GizmoPart* addGizmoPart(const std::shared_ptr<_3d::Mesh<float>>& mesh, const std::shared_ptr<_3d::Image>& image,
                            const glm::vec4& color);
    // A pick proxy with the pick mesh (not drawn) and, as its child, the visible part (not
    // picked); the proxy is returned.
    GizmoPart* addGizmoPart(const std::shared_ptr<_3d::Mesh<float>>& mesh,
                            const std::shared_ptr<_3d::Mesh<float>>& pickMesh,
                            const std::shared_ptr<_3d::Image>& image, const glm::vec4& color);
    // A dial part drawn by the dialer pass alone, full ("Percentage" 1); the colour is not used.
    GizmoPart* addGizmoDialer(const std::shared_ptr<_3d::Mesh<float>>& quad, const std::shared_ptr<_3d::Image>& image,
                              const glm::vec4& color);
    // Screen-constant scale and billboard orientation; nothing while the root is hidden.
    void updateUIScale();

    GizmoSignal mTransformChanged;
    GizmoSignal mActivated;
    GizmoSignal mDeactivated;

protected:
    // For mActiveObject: fill mGizmoPlane and mPlaneBasis, or clear mActiveObject.
    virtual void setGizmoPlane() = 0;
    // Updates mGizmoTransform (and mDialerValue for turns) from the plane point and the step.
    virtual void calculateGizmoTransform(const glm::vec3& hit, const glm::vec2& step) = 0;

    // The point where the ray meets the drag plane; false when it misses (parallel, behind, or not
    // a number).
    bool intersectDragPlane(const glm::vec3& origin, const glm::vec3& direction, glm::vec3& hit) const;
    // Writes a translation through the transform's rule (its signal fires only on a change).
    static void moveTranslation(_3d::Transform<float>& transform, const glm::vec3& translation);
    // Keeps the dial value within 0..1 after adding the turn.
    void addDialerTurn(float angle);

    void onMousePress(_3d::PickEvent<float>& event);
    void onMouseRelease(_3d::PickEvent<float>& event);
    void onMouseMove(_3d::PickEvent<float>& event);
    void onGlobalMouseLeave();
    void onMouseHoverEnter(_3d::PickEvent<float>& event);
    void onMouseHoverLeave(_3d::PickEvent<float>& event);
    void onUpdateCamera(_3d::Camera<float>* camera);
    void activate();
    void deactivate();
    // One step to the event's plane point (none when its ray misses the plane or stands still).
    void dragStep(const _3d::PickEvent<float>& event);
    void endDrag();

    _3d::Transform<float> mGizmoTransform;
    bool mActive = false;
    bool mShown = false;
    float mSnapValue = 0.0f;
    glm::vec3 mLastHit{0.0f};
    Plane3T<float> mGizmoPlane{0.0f, glm::vec3(0.0f)};
    glm::mat3 mPlaneBasis{1.0f};
    GizmoPart* mActiveObject = nullptr;
    float mDialerValue = 0.0f;
    _3d::Transform<float> mDialerTransform;
    std::shared_ptr<_3d::QuadMesh<float>> mDialerBaseMesh;
    std::shared_ptr<_3d::QuadMesh<float>> mDialerFillMesh;
    GizmoPart* mDialerBase = nullptr;
    GizmoPart* mDialerFill = nullptr;

private:
    void connectIdle();
    void disconnectIdle();
    void connectCamera(bool connect);
    // The camera and layer the gizmo listens to while shown (kept, so that leaving them does not
    // depend on the scene still answering).
    _3d::Camera<float>* mShownCamera = nullptr;
    QPointer<_3d::GraphicsLayer> mShownLayer;
    QPointer<_3d::GraphicsLayer> mCaptureLayer;
};

} // namespace tarn::app
