#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <unordered_set>

#include "render/device/RenderValueTypes.h"
#include "render/scene/ecs/ECSEngine.h"

namespace tarn::_3d {

struct BoundingSphereComponent;
struct CameraComponent;
struct ProjectionComponent;
struct TransformComponent;

// Turns every camera entity's transform and projection into its matrices and frustum planes and
// lists, for every drawable entity, the cameras of its world that see it. Render thread; does its
// work only in the frame after the renderer marked the frustums dirty.
class CameraSystem : public System {
public:
    CameraSystem() = default;

    void setup(EventManager&) override {}
    void update(double time) override;
    void terminate() override {}

    void setFrustumsDirty(bool dirty) { mFrustumsDirty = dirty; }
    bool frustumsDirty() const { return mFrustumsDirty; }
    // The 3D view's size in pixels (GUI thread); update does not read it.
    void resize(unsigned width, unsigned height);
    float width() const { return mWidth; }
    float height() const { return mHeight; }

    // The inverse of the rigid transform [rotation | translation]; the scale is ignored.
    static glm::mat4 composeViewMatrix(const TransformComponent* transform);
    // Perspective or orthographic projection with the aspect width / height of the viewport.
    // Degenerate values (near at or beyond far, a field of view or a viewport side that is not
    // positive, anything non-finite) have no projection: the result is the zero matrix, which
    // isDegenerate recognises.
    static glm::mat4 composeProjectionMatrix(const ProjectionComponent* projection, const RenderViewport& viewport);
    static bool isDegenerate(const glm::mat4& projection);
    // Left, right, bottom, top, near and far planes of the matrix, normalised, positive inside.
    static void composeFrustumPlanes(const glm::mat4& viewProjection, CameraComponent* camera);
    // Whether the sphere is not wholly outside any plane of the camera's frustum.
    static bool isVisible(const CameraComponent* camera, const BoundingSphereComponent* sphere);
    static glm::vec4 normalizePlane(const glm::vec4& plane);

private:
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    bool mFrustumsDirty = false;
    // Cameras whose degenerate projection was logged; logged again after a valid one.
    std::unordered_set<const CameraComponent*> mDegenerateLogged;
};

} // namespace tarn::_3d
