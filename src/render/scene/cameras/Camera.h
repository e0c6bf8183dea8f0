#pragma once

#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/Signal.h"
#include "render/scene/Node.h"
#include "render/scene/cameras/Viewport.h"

namespace tarn::_3d {

// The viewpoint of a render layer: eye position, orientation (the camera looks along its local -Z
// with local +Y up), a perspective or orthographic projection and the viewport it draws into.
// Angles are radians; the field of view is the vertical angle of a perspective camera and the view
// height (world units) of an orthographic one. Every signal fires only on a real change (exact
// per-component comparison, NaN counting as changed), except orbitChanged, which follows every
// rotation about a point.
template <typename T>
class Camera : public Node {
public:
    using Vec3 = glm::vec<3, T>;
    using Vec4 = glm::vec<4, T>;
    using Quat = glm::qua<T>;
    using CameraSignal = Signal<void(Camera*)>;

    // The projection the application gives its cameras.
    static constexpr T defaultFieldOfView = T(1.0471976);
    static constexpr T defaultNearPlane = T(2);
    static constexpr T defaultFarPlane = T(8192);

    Camera() = default;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;
    // Leaves its viewport's signal.
    ~Camera() override;

    // Rotation looking along forward with the given up; an up parallel to forward (or a zero
    // vector) has no answer and leaves the rotation as it is.
    void look(const Vec3& forward, const Vec3& up);
    // Turns the camera by q about the pivot.
    void rotate(const Quat& q, const Vec3& pivot);
    // Sets the rotation to q, swinging the position about the pivot as the rotation turns.
    void setRotation(const Quat& q, const Vec3& pivot);
    // Sets the rotation to q at the same distance from target, then looks at target.
    void setRotationAndLookAt(const Quat& q, const Vec3& target);

    // Window coordinates of a world point in the viewport (x, y, width, height): x and y in pixels
    // from the viewport's lower-left corner plus its offset, z the depth from 0 to 1. The aspect is
    // width / height, as the render side takes it. A degenerate projection or a point in the eye's
    // plane gives the viewport's centre at depth 0.
    Vec3 project(const Vec3& point, const Vec4& viewport) const;
    // The projection x view matrix (world to clip space, column-major) that project applies for a
    // viewport of that size; all zero where project gives the viewport's centre for every point
    // (a viewport or projection without size).
    glm::mat<4, 4, T> viewProjection(const Vec4& viewport) const;

    // Copies the viewport's rectangle and emits viewportChanged.
    void onViewportChanged(Viewport<T>* viewport);

    Viewport<T>* viewport() const { return mViewport; }
    // Follows the viewport (null detaches) and takes its rectangle over.
    void setViewport(Viewport<T>* viewport);
    const ViewportRect& viewportRect() const { return mViewportRect; }

    const Vec3& position() const { return mPosition; }
    void setPosition(const Vec3& position);
    const Quat& rotation() const { return mRotation; }
    void setRotation(const Quat& rotation);
    T fieldOfView() const { return mFieldOfView; }
    void setFieldOfView(T fieldOfView);
    T nearPlane() const { return mNear; }
    void setNearPlane(T nearPlane);
    T farPlane() const { return mFar; }
    void setFarPlane(T farPlane);
    bool orthographic() const { return mOrthographic; }
    void setOrthographic(bool orthographic);

    // Directions of the rotation in world space.
    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;

    CameraSignal rotationChanged;
    CameraSignal orbitChanged;
    CameraSignal translationChanged;
    CameraSignal projectionChanged;
    CameraSignal viewportChanged;

protected:
    // Stores and emits when it differs; what changed is returned.
    bool storePosition(const Vec3& position);
    bool storeRotation(const Quat& rotation);

private:
    Viewport<T>* mViewport = nullptr;
    ViewportRect mViewportRect;
    Vec3 mPosition{T(0)};
    Quat mRotation{T(1), T(0), T(0), T(0)};
    T mFieldOfView = defaultFieldOfView;
    T mNear = defaultNearPlane;
    T mFar = defaultFarPlane;
    bool mOrthographic = false;
};

// A camera that the camera control zooms and orbits: the point it orbits about, the point whose
// apparent size the dolly zoom keeps, and the unit direction zoom moves along.
template <typename T>
class ZoomableCamera : public Camera<T> {
public:
    using Vec3 = typename Camera<T>::Vec3;

    const Vec3& orbitTarget() const { return mOrbitTarget; }
    void setOrbitTarget(const Vec3& target) { mOrbitTarget = target; }
    const Vec3& zoomPivot() const { return mZoomPivot; }
    void setZoomPivot(const Vec3& pivot) { mZoomPivot = pivot; }
    const Vec3& zoomDirection() const { return mZoomDirection; }
    void setZoomDirection(const Vec3& direction) { mZoomDirection = direction; }

private:
    Vec3 mOrbitTarget{T(0)};
    Vec3 mZoomPivot{T(0)};
    Vec3 mZoomDirection{T(0), T(0), T(-1)};
};

// A camera that turns exactly like an observed camera while it orbits a fixed centre at its own
// distance, and follows the observed camera's projection kind with a framing of its own (the view
// cube's camera). The observed camera must outlive it.
template <typename T>
class OrbitingCamera : public Camera<T> {
public:
    using Vec3 = typename Camera<T>::Vec3;

    // The framing it keeps: 40 degrees in perspective, a view height of 18 when orthographic.
    static constexpr T perspectiveFieldOfView = T(0.6981317);
    static constexpr T orthographicViewHeight = T(18);

    OrbitingCamera() = default;
    // Detaches from the observed camera.
    ~OrbitingCamera() override;

    Camera<T>* observedCamera() const { return mObserved; }
    // Detaches from the camera observed before; connect() attaches to the new one.
    void setObservedCamera(Camera<T>* camera);
    const Vec3& orbitCenter() const { return mOrbitCenter; }
    void setOrbitCenter(const Vec3& center) { mOrbitCenter = center; }

    // Follows the observed camera's rotation and projection; nothing without one.
    void connect();

    void onObservedCameraRotationChanged(Camera<T>* observed);
    void onObservedCameraProjectionChanged(Camera<T>* observed);

private:
    void disconnect();

    Camera<T>* mObserved = nullptr;
    Vec3 mOrbitCenter{T(0)};
    bool mConnected = false;
};

extern template class Camera<float>;
extern template class ZoomableCamera<float>;
extern template class OrbitingCamera<float>;

} // namespace tarn::_3d
