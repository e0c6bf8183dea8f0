#include "render/scene/cameras/CameraControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/log.h"
#include "render/scene/cameras/Camera.h"

namespace tarn::_3d {

namespace {

// A zoom direction this close to perpendicular to the view axis would move the camera without end.
constexpr float controlSmallestAxisCosine = 1e-3f;
// The share of the rotation gain one pixel of orbit turns by, the same in both modes.
constexpr float orbitShareOfGain = 0.5f;

template <typename V>
bool controlFiniteVector(const V& v)
{
    for (int i = 0; i < V::length(); ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

template <typename V>
typename V::value_type controlLengthSquared(const V& v)
{
    return glm::dot(v, v);
}

} // namespace

template <typename T>
CameraControl<T>::CameraControl(ZoomableCamera<T>* camera)
    : mCamera(camera), mMinimumDistance(camera->nearPlane()), mSavedFar(camera->farPlane())
{
    mAnimation.setDuration(std::numeric_limits<double>::infinity());
    mAnimation.setRequestedFps(1000.0);
    mAnimation.setStepCallback([this](double seconds) { onUpdate(seconds); });
    mAnimation.start();
    reset();
}

template <typename T>
void CameraControl<T>::setMode(CameraControlMode mode)
{
    if (mode != CameraControlMode::Direct && mode != CameraControlMode::Smooth) {
        log::error("The camera control mode {} is neither Direct (0) nor Smooth (1); the camera control stays {}",
                   static_cast<long long>(mode), mMode == CameraControlMode::Direct ? "Direct" : "Smooth");
        return;
    }
    mMode = mode;
    clearMotion();
}

template <typename T>
void CameraControl<T>::clearMotion()
{
    mPendingTranslation = Vec3(T(0));
    mPendingYaw = T(0);
    mPendingPitch = T(0);
    mTranslationInput = Vec3(T(0));
    mTranslationVelocity = Vec3(T(0));
    mRotationInput = Vec2(T(0));
    mRotationVelocity = Vec2(T(0));
}

template <typename T>
void CameraControl<T>::startWhenStopped()
{
    if (mAnimation.isStopped() || mAnimation.isIdle())
        mAnimation.start();
}

template <typename T>
T CameraControl<T>::depthOf(const Vec3& point) const
{
    return glm::dot(point - mCamera->position(), mCamera->forward());
}

template <typename T>
void CameraControl<T>::orbit(const Vec2& delta)
{
    if (!controlFiniteVector(delta))
        return;
    if (mMode == CameraControlMode::Direct) {
        mPendingYaw -= delta.x * mRotationGain * T(orbitShareOfGain);
        mPendingPitch -= delta.y * mRotationGain * T(orbitShareOfGain);
    } else {
        mRotationInput -= delta;
    }
    startWhenStopped();
}

template <typename T>
void CameraControl<T>::translate(const Vec2& delta)
{
    if (!controlFiniteVector(delta))
        return;
    const T reach = mCamera->orthographic() ? mCamera->fieldOfView()
                                            : glm::length(mCamera->orbitTarget() - mCamera->position());
    T scale = std::max(T(1), std::abs(reach) / mReferenceDistance) * mTranslationSpeed;
    if (!std::isfinite(scale))
        scale = mTranslationSpeed;
    const Vec3 pan = mCamera->right() * (-delta.x * scale) + mCamera->up() * (-delta.y * scale);
    if (mMode == CameraControlMode::Direct)
        mPendingTranslation += pan;
    else
        mTranslationInput += pan;
    startWhenStopped();
}

template <typename T>
T CameraControl<T>::moveTowardsTarget(T depth, T targetDepth)
{
    const Vec3 forward = mCamera->forward();
    Vec3 direction = mCamera->zoomDirection();
    T axisCosine = glm::dot(direction, forward);
    if (!controlFiniteVector(direction) || !(std::abs(axisCosine) >= T(controlSmallestAxisCosine))) {
        direction = forward;
        axisCosine = T(1);
    }
    const Vec3 step = direction * ((depth - targetDepth) / axisCosine);
    mCamera->setPosition(mCamera->position() + step);
    return glm::dot(step, forward);
}

template <typename T>
void CameraControl<T>::zoom(T factor)
{
    if (!(factor > T(0)) || !std::isfinite(factor))
        return;
    const T depth = depthOf(mCamera->orbitTarget());
    const T targetDepth = std::max(depth / factor, mMinimumDistance);
    if (depth == targetDepth || !std::isfinite(targetDepth))
        return;
    if (!mCamera->orthographic()) {
        moveTowardsTarget(depth, targetDepth);
        return;
    }
    mCamera->setFieldOfView(mCamera->fieldOfView() / factor);
    const T moved = moveTowardsTarget(depth, targetDepth);
    mCamera->setNearPlane(mCamera->nearPlane() - moved);
    mCamera->setFarPlane(mCamera->farPlane() - moved);
}

template <typename T>
void CameraControl<T>::setZoomPivot(const Vec3& point)
{
    if (!controlFiniteVector(point))
        return;
    mCamera->setOrbitTarget(point);
    mCamera->setZoomPivot(point);
    const Vec3 offset = point - mCamera->position();
    mCamera->setZoomDirection(offset == Vec3(T(0)) ? mCamera->forward() : glm::normalize(offset));
}

template <typename T>
bool CameraControl<T>::dollyZoomFOV(T delta)
{
    if (!std::isfinite(delta))
        return false;
    if (mCamera->orthographic()) {
        if (!(delta > T(0)))
            return false;
        mSavedFieldOfView = minimumFieldOfView;
        setProjection(false);
        return true;
    }
    const T depth = depthOf(mCamera->zoomPivot());
    const T fieldOfView = mCamera->fieldOfView();
    const T wanted = fieldOfView + delta;
    const T next = std::clamp(wanted, minimumFieldOfView, maximumFieldOfView);
    mCamera->setFieldOfView(next);
    const T move = depth * (T(1) - std::tan(fieldOfView / T(2)) / std::tan(next / T(2)));
    if (std::isfinite(move))
        mCamera->setPosition(mCamera->position() + mCamera->forward() * move);
    if (wanted < minimumFieldOfView) {
        setProjection(true);
        return true;
    }
    return false;
}

template <typename T>
void CameraControl<T>::setProjection(bool orthographic)
{
    if (orthographic == mCamera->orthographic())
        return;
    // A pivot behind the camera or closer than the minimum distance frames as if at that distance.
    const T depth = std::max(depthOf(mCamera->zoomPivot()), mMinimumDistance);
    if (orthographic) {
        const T fieldOfView = mCamera->fieldOfView();
        const T nearPlane = mCamera->nearPlane();
        const T farPlane = mCamera->farPlane();
        mSavedFieldOfView = fieldOfView;
        mMinimumDistance = nearPlane;
        mSavedFar = farPlane;
        const T shift = glm::length(mCamera->position()) - (nearPlane + farPlane) / T(2);
        mCamera->setFieldOfView(T(2) * depth * std::tan(fieldOfView / T(2)));
        mCamera->setNearPlane(nearPlane + shift);
        mCamera->setFarPlane(farPlane + shift);
    } else {
        const T height = mCamera->fieldOfView();
        mCamera->setFieldOfView(mSavedFieldOfView);
        const T move = depth - (height / T(2)) / std::tan(mSavedFieldOfView / T(2));
        if (std::isfinite(move))
            mCamera->setPosition(mCamera->position() + mCamera->forward() * move);
        mCamera->setNearPlane(mMinimumDistance);
        mCamera->setFarPlane(mSavedFar);
    }
    mCamera->setOrthographic(orthographic);
}

template <typename T>
void CameraControl<T>::fit(const Vec3& centre, T size, T width, T height)
{
    if (!controlFiniteVector(centre) || !std::isfinite(size) || !(size > T(0))) {
        // After the log's shutdown there is no default logger to warn on.
        if (auto* logger = spdlog::default_logger_raw())
            logger->warn("The view cannot be fitted to a sphere of size {} at ({}, {}, {}); the camera stays", size,
                         centre.x, centre.y, centre.z);
        return;
    }
    // A narrow view fits the sphere across its width too.
    if (width > T(0) && height > T(0) && width < height && std::isfinite(height / width))
        size = size * height / width;
    const Vec3 forward = mCamera->forward();
    const Vec3 offset = centre - mCamera->position();
    const T along = glm::dot(offset, forward);
    const T depth = std::max(along, mMinimumDistance);
    const Vec3 across = offset - forward * along;
    if (!mCamera->orthographic()) {
        const T need = std::max((size / T(2)) / std::tan(mCamera->fieldOfView() / T(2)), mMinimumDistance);
        if (std::isfinite(need))
            mCamera->setPosition(mCamera->position() + across + forward * (depth - need));
        return;
    }
    const T viewHeight = mCamera->fieldOfView();
    const T distance = std::max(size / viewHeight * depth, mMinimumDistance);
    if (!std::isfinite(distance) || !(viewHeight > T(0)))
        return;
    mCamera->setFieldOfView(distance / depth * viewHeight);
    mCamera->setPosition(mCamera->position() + across + forward * (depth - distance));
    mCamera->setNearPlane(mCamera->nearPlane() - (depth - distance));
    mCamera->setFarPlane(mCamera->farPlane() - (depth - distance));
}

template <typename T>
void CameraControl<T>::fitIntoFrame(const Vec3& centre, T size, T width, T height, const Frame& frame)
{
    const T slack = T(0.5);
    const bool framed = width > T(0) && height > T(0) && std::isfinite(width) && std::isfinite(height) &&
                        std::isfinite(frame.left) && std::isfinite(frame.top) && frame.width > T(0) &&
                        frame.height > T(0) && std::isfinite(frame.width) && std::isfinite(frame.height) &&
                        frame.left >= -slack && frame.top >= -slack && frame.left + frame.width <= width + slack &&
                        frame.top + frame.height <= height + slack;
    // An empty scene is refused by fit itself, with its warning.
    if (!framed || !controlFiniteVector(centre) || !std::isfinite(size) || !(size > T(0))) {
        fit(centre, size, width, height);
        return;
    }
    const T aspect = width / height;
    const T frameX = (frame.left + frame.width / T(2)) / width * T(2) - T(1);
    const T frameY = T(1) - (frame.top + frame.height / T(2)) / height * T(2);
    // The view's height holds the fitted size: the frame's shorter side holds the sphere.
    const T shorter = std::min(frame.width, frame.height);
    T framedSize = size * frameMargin * height / shorter;
    if (!mCamera->orthographic()) {
        // In perspective the sphere's outline is wider than its middle section, and wider still
        // off the view axis, where the frame's centre lies.
        const T viewTangent = std::tan(mCamera->fieldOfView() / T(2));
        const T frameTangent = viewTangent * size / framedSize;
        const T offAxis = std::hypot(frameX * viewTangent * aspect, frameY * viewTangent);
        framedSize *= std::sqrt(T(1) + frameTangent * frameTangent) * std::sqrt(T(1) + offAxis * offAxis);
    }
    if (!std::isfinite(framedSize)) {
        fit(centre, size, width, height);
        return;
    }
    fit(centre, framedSize, height, height);
    // The centre stands on the view axis now; the camera moves across so that it shows at the
    // frame's centre instead.
    T halfHeight = mCamera->fieldOfView() / T(2);
    if (!mCamera->orthographic())
        halfHeight = depthOf(centre) * std::tan(mCamera->fieldOfView() / T(2));
    const Vec3 across = mCamera->right() * (frameX * halfHeight * aspect) + mCamera->up() * (frameY * halfHeight);
    if (controlFiniteVector(across))
        mCamera->setPosition(mCamera->position() - across);
}

template <typename T>
void CameraControl<T>::reset()
{
    const Vec3 home(T(0), T(125), T(250));
    mCamera->setPosition(home);
    mCamera->look(-home, Vec3(T(0), T(1), T(0)));
    if (mCamera->orthographic())
        mCamera->setFieldOfView(std::max(mCamera->fieldOfView(), minimumHomeViewHeight));
    else
        mCamera->setFieldOfView(std::max(mCamera->fieldOfView(), minimumFieldOfView));
    mCamera->setOrbitTarget(Vec3(T(0)));
    mCamera->setZoomPivot(Vec3(T(0)));
    const Vec3 position = mCamera->position();
    mCamera->setZoomDirection(position == Vec3(T(0)) ? mCamera->forward() : glm::normalize(-position));
}

template <typename T>
void CameraControl<T>::turn(T yaw, T pitch, const Vec3& pivot)
{
    if (yaw != T(0))
        mCamera->rotate(glm::angleAxis(yaw, Vec3(T(0), T(1), T(0))), pivot);
    if (pitch != T(0))
        mCamera->rotate(glm::angleAxis(-pitch, glm::normalize(mCamera->right())), pivot);
}

template <typename T>
void CameraControl<T>::shift(const Vec3& offset)
{
    mCamera->setOrbitTarget(mCamera->orbitTarget() + offset);
    const Vec3 towards = mCamera->orbitTarget() - mCamera->position();
    mCamera->setZoomDirection(towards == Vec3(T(0)) ? mCamera->forward() : glm::normalize(towards));
    mCamera->setZoomPivot(mCamera->zoomPivot() + offset);
    mCamera->setPosition(mCamera->position() + offset);
}

template <typename T>
bool CameraControl<T>::smoothStep(double a)
{
    const Vec3 pivot = mPivotIsCamera ? mCamera->position() : mCamera->orbitTarget();
    // The inputs hold what is left of the motion asked for (the rotation's pixels turn at half the
    // gain, as in Direct), and each step moves by a share of it: the easing only spreads the motion
    // over a few steps, it never turns or pans further than the mouse moved, whatever the steps'
    // lengths. Half of what is left goes in each full step, so a drag is followed closely and its
    // end settles within about a fifth of a second. The velocities are the last step's motion; a
    // rest smaller than the thresholds (as a full step's motion) is dropped.
    const T share = T(1) - T(std::pow(0.5, 2.0 * a));
    const Vec2 leftToTurn = T(orbitShareOfGain) * mRotationGain * mRotationInput;
    if (controlLengthSquared(T(0.5) * leftToTurn) > T(1e-7)) {
        mRotationVelocity = share * leftToTurn;
        turn(mRotationVelocity.x, mRotationVelocity.y, pivot);
        mRotationInput -= share * mRotationInput;
    } else {
        mRotationVelocity = Vec2(T(0));
        mRotationInput = Vec2(T(0));
    }
    if (controlLengthSquared(T(0.5) * mTranslationInput) >= T(1e-5)) {
        mTranslationVelocity = share * mTranslationInput;
        shift(mTranslationVelocity);
        mTranslationInput -= mTranslationVelocity;
    } else {
        mTranslationVelocity = Vec3(T(0));
        mTranslationInput = Vec3(T(0));
    }
    return mRotationVelocity == Vec2(T(0)) && mTranslationVelocity == Vec3(T(0));
}

template <typename T>
bool CameraControl<T>::directStep(double a)
{
    const Vec3 pivot = mPivotIsCamera ? mCamera->position() : mCamera->orbitTarget();
    const T k = T(std::min(2.0 * a, 1.0));
    const T yaw = k * mPendingYaw;
    const T pitch = k * mPendingPitch;
    turn(yaw, pitch, pivot);
    mPendingYaw -= yaw;
    mPendingPitch -= pitch;
    const Vec3 step = k * mPendingTranslation;
    shift(step);
    mPendingTranslation -= step;
    return controlLengthSquared(mPendingTranslation) < T(1e-5)
           && mPendingYaw * mPendingYaw + mPendingPitch * mPendingPitch < T(1e-5);
}

template <typename T>
void CameraControl<T>::onUpdate(double seconds)
{
    // A long pause (or a step of no number) catches up at most one second.
    if (!(seconds > 0.0))
        return;
    seconds = std::min(seconds, longestCatchUpSeconds);
    while (seconds > 0.0) {
        const double a = 25.0 * std::min(seconds, stepSeconds);
        seconds -= stepSeconds;
        const bool settled = mMode == CameraControlMode::Direct ? directStep(a) : smoothStep(a);
        // Settled motion stops the animation, and with it the rest of this catch-up.
        if (settled) {
            mAnimation.stop();
            return;
        }
    }
}

template class CameraControl<float>;

} // namespace tarn::_3d
