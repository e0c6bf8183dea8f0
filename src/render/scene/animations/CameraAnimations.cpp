#include "render/scene/animations/CameraAnimations.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "render/scene/cameras/Camera.h"

namespace tarn::_3d {

double cameraAnimationEase(double t)
{
    const double rest = 1.0 - t;
    return 1.0 - rest * rest * rest * rest;
}

template <typename T>
void CameraRotationAnimation<T>::look(const Vec3& direction)
{
    const T length = glm::length(direction);
    if (!(length > T(0)) || !std::isfinite(length))
        return;
    // Straight up or down (of any length) the usual up is parallel: +Z or -Z takes its place.
    const Vec3 forward = direction / length;
    Vec3 up(T(0), T(1), T(0));
    if (forward == Vec3(T(0), T(1), T(0)))
        up = Vec3(T(0), T(0), T(1));
    else if (forward == Vec3(T(0), T(-1), T(0)))
        up = Vec3(T(0), T(0), T(-1));
    const Vec3 side = glm::cross(forward, up);
    const T sideLength = glm::length(side);
    Quat target(T(1), T(0), T(0), T(0));
    if (sideLength > T(0)) {
        const Vec3 right = side / sideLength;
        const Vec3 trueUp = glm::normalize(glm::cross(right, forward));
        // glm::quat_cast picks the largest of w², x², y², z² as its pivot.
        const Quat q = glm::quat_cast(glm::mat<3, 3, T>(right, trueUp, -forward));
        const T qLength = glm::length(q);
        if (qLength > T(0) && std::isfinite(qLength))
            target = q / qLength;
    }
    mTarget = target;
    start();
}

template <typename T>
void CameraRotationAnimation<T>::onStart()
{
    if (mCamera != nullptr)
        mStart = mCamera->rotation();
}

template <typename T>
void CameraRotationAnimation<T>::onAnimation(double t)
{
    if (mCamera == nullptr)
        return;
    // The library's spherical interpolation takes the short way round and falls back to a linear
    // blend between nearly equal rotations.
    const Quat q = glm::slerp(mStart, mTarget, T(cameraAnimationEase(t)));
    mCamera->setRotation(q, Vec3(T(0)));
}

template <typename T>
void CameraTranslationAnimation<T>::onStart()
{
    if (mCamera != nullptr)
        mStart = mCamera->position();
}

template <typename T>
void CameraTranslationAnimation<T>::onAnimation(double t)
{
    if (mCamera == nullptr)
        return;
    const T e = T(cameraAnimationEase(t));
    // start + (target - start) e: a target at the start gives the start exactly, with no signal.
    mCamera->setPosition(mStart + (mTarget - mStart) * e);
}

void DemoAnimation::onStart()
{
    if (mStartCallback)
        mStartCallback();
}

void DemoAnimation::onAnimation(double t)
{
    if (mStepCallback)
        mStepCallback(t);
}

void DemoAnimation::onStop()
{
    if (mStopCallback)
        mStopCallback();
}

template class CameraRotationAnimation<float>;
template class CameraTranslationAnimation<float>;

} // namespace tarn::_3d
