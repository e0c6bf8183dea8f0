#pragma once

#include <glm/vec3.hpp>

namespace tarn::_3d {

template <typename T>
class Camera;
template <typename T>
class ZoomableCamera;

// A sphere that keeps the 3D view's camera inside a region: connected to the camera's translation
// signal, it moves a camera that left the sphere back onto it along the ray from the centre, with
// its zoom and orbit pivots. GUI thread.
class CameraBounds {
public:
    CameraBounds(glm::vec3 center, float radius) : mCenter(center), mRadius(radius) {}

    // On the sphere or less than one unit outside it counts as inside.
    bool isInBounds(const glm::vec3& position) const;
    // The position itself when in bounds, else the sphere's point on the ray through it.
    glm::vec3 nearestAcceptablePosition(const glm::vec3& position) const;
    void keepInBounds(ZoomableCamera<float>& camera) const;
    // The delegate of the camera's translation signal; the camera must be a ZoomableCamera<float>.
    void onCameraTranslationChanged(Camera<float>* camera) const;

    const glm::vec3& center() const { return mCenter; }
    float radius() const { return mRadius; }

private:
    glm::vec3 mCenter;
    float mRadius;
};

} // namespace tarn::_3d
