#pragma once

#include <functional>

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

#include "render/scene/animations/Animation.h"

namespace tarn::_3d {

template <typename T>
class Camera;

// The easing of the camera animations: a quartic ease-out of the progress t in 0..1, fast at
// first and settling at the end (0.9375 halfway).
double cameraAnimationEase(double t);

// Turns a camera to a target orientation along the shorter arc, swinging it about the world
// origin so that it keeps its distance from there. The camera must outlive the animation.
template <typename T>
class CameraRotationAnimation : public Animation {
public:
    using Vec3 = glm::vec<3, T>;
    using Quat = glm::qua<T>;

    explicit CameraRotationAnimation(Camera<T>* camera = nullptr) : mCamera(camera) {}
    CameraRotationAnimation(const CameraRotationAnimation& other) = default;

    CameraRotationAnimation* clone() const override { return new CameraRotationAnimation(*this); }

    Camera<T>* camera() const { return mCamera; }
    void setCamera(Camera<T>* camera) { mCamera = camera; }
    const Quat& startRotation() const { return mStart; }
    const Quat& targetRotation() const { return mTarget; }
    void setTargetRotation(const Quat& target) { mTarget = target; }

    // Sets the target to the orientation that looks along direction (up +Y; +Z when looking
    // straight up, -Z straight down) and starts the animation. A direction of no length or not
    // finite has no orientation and is ignored.
    void look(const Vec3& direction);

protected:
    // Records the camera's present rotation as the start.
    void onStart() override;
    // Eased spherical interpolation from the start to the target at progress t.
    void onAnimation(double t) override;
    void onStop() override {}

private:
    Camera<T>* mCamera = nullptr;
    Quat mStart{T(1), T(0), T(0), T(0)};
    Quat mTarget{T(1), T(0), T(0), T(0)};
};

// Moves a camera to a target position with the same easing. The owner writes the target before
// starting it; the camera must outlive the animation.
template <typename T>
class CameraTranslationAnimation : public Animation {
public:
    using Vec3 = glm::vec<3, T>;

    explicit CameraTranslationAnimation(Camera<T>* camera = nullptr) : mCamera(camera) {}
    CameraTranslationAnimation(const CameraTranslationAnimation& other) = default;

    CameraTranslationAnimation* clone() const override { return new CameraTranslationAnimation(*this); }

    Camera<T>* camera() const { return mCamera; }
    void setCamera(Camera<T>* camera) { mCamera = camera; }
    const Vec3& startPosition() const { return mStart; }
    const Vec3& targetPosition() const { return mTarget; }
    void setTargetPosition(const Vec3& target) { mTarget = target; }

protected:
    void onStart() override;
    void onAnimation(double t) override;
    void onStop() override {}

private:
    Camera<T>* mCamera = nullptr;
    Vec3 mStart{T(0)};
    Vec3 mTarget{T(0)};
};

// An animation whose start, step and stop are callbacks of its owner; each is optional.
class DemoAnimation : public Animation {
public:
    using StartCallback = std::function<void()>;
    using StepCallback = std::function<void(double)>;
    using StopCallback = std::function<void()>;

    DemoAnimation() = default;
    DemoAnimation(const DemoAnimation& other) = default;

    DemoAnimation* clone() const override { return new DemoAnimation(*this); }

    void setStartCallback(StartCallback callback) { mStartCallback = std::move(callback); }
    void setStepCallback(StepCallback callback) { mStepCallback = std::move(callback); }
    void setStopCallback(StopCallback callback) { mStopCallback = std::move(callback); }

protected:
    void onStart() override;
    void onAnimation(double t) override;
    void onStop() override;

private:
    StartCallback mStartCallback;
    StepCallback mStepCallback;
    StopCallback mStopCallback;
};

extern template class CameraRotationAnimation<float>;
extern template class CameraTranslationAnimation<float>;

} // namespace tarn::_3d
