#include "render/scene/cameras/CameraBounds.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "render/scene/cameras/Camera.h"

namespace tarn::_3d {

bool CameraBounds::isInBounds(const glm::vec3& position) const
{
    const float distance = glm::length(position - mCenter);
    return static_cast<double>(mRadius) + 1.0 > static_cast<double>(distance);
}

glm::vec3 CameraBounds::nearestAcceptablePosition(const glm::vec3& position) const
{
    if (isInBounds(position))
        return position;
    const glm::vec3 offset = position - mCenter;
    const float length = glm::length(offset);
    // A non-finite position has no ray; the centre is the one sure place inside.
    if (!(length > 0.0f) || !std::isfinite(length))
        return mCenter;
    return mCenter + mRadius * offset / length;
}

void CameraBounds::keepInBounds(ZoomableCamera<float>& camera) const
{
    const glm::vec3 position = camera.position();
    if (isInBounds(position))
        return;
    const glm::vec3 target = nearestAcceptablePosition(position);
    const glm::vec3 delta = target - position;
    const glm::vec3 forward = camera.forward();
    if (camera.orthographic()) {
        const float s = glm::dot(forward, delta);
        camera.setNearPlane(camera.nearPlane() - s);
        camera.setFarPlane(camera.farPlane() - s);
        const float from = glm::length(position);
        if (from > 0.0f && std::isfinite(from))
            camera.setFieldOfView(camera.fieldOfView() * (glm::length(target) / from));
    }
    camera.setPosition(target);
    const glm::vec3 pivot = camera.zoomPivot() + delta;
    camera.setZoomPivot(pivot);
    const glm::vec3 towards = pivot - camera.position();
    const float length = glm::length(towards);
    camera.setZoomDirection(length > 0.0f ? towards / length : forward);
    camera.setOrbitTarget(camera.orbitTarget() + delta);
}

void CameraBounds::onCameraTranslationChanged(Camera<float>* camera) const
{
    if (auto* zoomable = dynamic_cast<ZoomableCamera<float>*>(camera))
        keepInBounds(*zoomable);
}

} // namespace tarn::_3d
