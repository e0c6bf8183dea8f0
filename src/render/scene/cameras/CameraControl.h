#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "render/scene/animations/CameraAnimations.h"
#include "render/scene/cameras/CameraControlMode.h"

namespace tarn::_3d {

template <typename T>
class ZoomableCamera;

// The interactive navigation of the 3D view over one zoomable camera: orbit about the orbit
// target (or the camera itself), pan, zoom towards a point, dolly zoom, switching between
// perspective and orthographic projection without a jump, fitting a sphere and the home view.
//
// Orbit and pan are not applied at once: input adds to pending amounts that the control's own
// animation consumes every frame, all at the next step (Direct) or through velocities that ease
// out (Smooth); both add up to the same motion for the same input. The owner registers animation() with the graphics layer; the animation runs from
// construction until the motion settles and again from the next input. Zoom, dolly zoom,
// projection switching, fit and reset act at once. The camera must outlive the control.
template <typename T>
class CameraControl {
public:
    using Vec2 = glm::vec<2, T>;
    using Vec3 = glm::vec<3, T>;

    // The field-of-view range of the dolly zoom: narrower continues into orthographic projection.
    static constexpr T minimumFieldOfView = T(0.175);
    static constexpr T maximumFieldOfView = T(2.5);
    // The smallest view height the home view keeps in orthographic projection.
    static constexpr T minimumHomeViewHeight = T(10);
    // The longest time one step catches up with, in steps of stepSeconds.
    static constexpr double stepSeconds = 0.02;
    static constexpr double longestCatchUpSeconds = 1.0;

    // Smooth, with the camera's present near and far as the minimum distance and the saved clip
    // range; starts the animation and goes to the home view.
    explicit CameraControl(ZoomableCamera<T>* camera);
    CameraControl(const CameraControl&) = delete;
    CameraControl& operator=(const CameraControl&) = delete;
    ~CameraControl() = default;

    ZoomableCamera<T>* camera() const { return mCamera; }
    DemoAnimation& animation() { return mAnimation; }
    const DemoAnimation& animation() const { return mAnimation; }

    CameraControlMode mode() const { return mMode; }
    // Only Direct and Smooth are taken: any other value keeps the present mode, with an error
    // naming it. A new mode starts without pending motion or velocity.
    void setMode(CameraControlMode mode);

    bool pivotIsCamera() const { return mPivotIsCamera; }
    // Orbit about the camera's own position instead of the orbit target.
    void setPivotIsCamera(bool pivotIsCamera) { mPivotIsCamera = pivotIsCamera; }

    // Adds an orbit of the given mouse movement in pixels: half the rotation gain per pixel to the
    // pending yaw and pitch (Direct), or the raw movement to the rotation input (Smooth), which
    // turns by the same half gain per pixel in all; starts the animation when it was stopped.
    void orbit(const Vec2& delta);
    // Adds a pan of the given mouse movement in pixels, scaled by the distance to the orbit
    // target (the view height when orthographic); starts the animation when it was stopped.
    void translate(const Vec2& delta);
    // Divides the distance to the orbit target by factor, never closer than the minimum distance.
    // A factor of 0, below or not finite is ignored.
    void zoom(T factor);
    // The orbit target and the zoom pivot become point; zoom moves towards it from now on.
    void setZoomPivot(const Vec3& point);
    // Changes the field of view by delta keeping the zoom pivot's apparent size; below the
    // narrowest field of view it continues into orthographic projection, and a widening from
    // orthographic comes back at the narrowest. True when the projection switched.
    bool dollyZoomFOV(T delta);
    // Switches projection keeping the framing at the zoom pivot.
    void setProjection(bool orthographic);
    // Moves the camera (and, orthographic, the view height) so that a sphere of diameter size at
    // centre fills a view of width x height pixels. A size of 0 or below, or a centre or size that
    // is not finite (an empty scene), keeps the camera with one warning.
    void fit(const Vec3& centre, T size, T width, T height);
    // The part of a view that a framed fit keeps the sphere in, in pixels from the view's top left.
    struct Frame {
        T left = T(0);
        T top = T(0);
        T width = T(0);
        T height = T(0);
    };
    // As fit, but the sphere stands whole inside the frame of the view, centred in it, with a
    // margin of frameMargin; a frame of no size, not finite or not inside the view is the whole view.
    void fitIntoFrame(const Vec3& centre, T size, T width, T height, const Frame& frame);
    // How much more than the sphere's diameter a framed fit keeps room for: its nearer half shows
    // larger in perspective, and the framed things keep a margin to the frame's edges.
    static constexpr T frameMargin = T(1.1);
    // The home view: from (0, 125, 250) towards the origin.
    void reset();
    // The animation step: consumes the pending motion in 20 ms steps, at most one second of them.
    void onUpdate(double seconds);

    T rotationGain() const { return mRotationGain; }
    T minimumDistance() const { return mMinimumDistance; }
    T savedFieldOfView() const { return mSavedFieldOfView; }
    const Vec3& pendingTranslation() const { return mPendingTranslation; }
    Vec2 pendingRotation() const { return {mPendingYaw, mPendingPitch}; }
    const Vec3& translationVelocity() const { return mTranslationVelocity; }
    const Vec2& rotationVelocity() const { return mRotationVelocity; }

private:
    // Distance of a point along the view axis.
    T depthOf(const Vec3& point) const;
    // Moves the camera so that the orbit target ends targetDepth ahead, along the zoom direction.
    T moveTowardsTarget(T depth, T targetDepth);
    void turn(T yaw, T pitch, const Vec3& pivot);
    void shift(const Vec3& offset);
    void startWhenStopped();
    void clearMotion();
    // One step with the weight a (0.5 for a full step); true once the motion has settled.
    bool smoothStep(double a);
    bool directStep(double a);

    CameraControlMode mMode = CameraControlMode::Smooth;
    ZoomableCamera<T>* mCamera;
    T mRotationGain = T(0.01);
    T mTranslationSpeed = T(0.1);
    T mReferenceDistance = T(100);
    T mSavedFieldOfView = T(1.5707964);
    T mMinimumDistance;
    T mSavedFar;
    DemoAnimation mAnimation;
    bool mPivotIsCamera = false;
    Vec3 mPendingTranslation{T(0)};
    T mPendingYaw = T(0);
    T mPendingPitch = T(0);
    Vec3 mTranslationInput{T(0)};
    Vec3 mTranslationVelocity{T(0)};
    Vec2 mRotationInput{T(0)};
    Vec2 mRotationVelocity{T(0)};
};

extern template class CameraControl<float>;

} // namespace tarn::_3d
