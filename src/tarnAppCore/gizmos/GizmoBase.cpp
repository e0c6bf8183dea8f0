/*
 * Gives a gizmo access to the scene's camera and graphics layer and works out how large to draw it
 * so that it keeps its size on screen. The scene is asked for both at each call; neither is stored
 * here.
 */
#include "tarnAppCore/gizmos/GizmoBase.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/Assert.h"
#include "render/scene/cameras/Camera.h"
#include "tarnAppCore/gizmos/GizmoScene.h"

namespace tarn::app {

GizmoBase::GizmoBase()
{
    setVisible(false);
}

void GizmoBase::setApplication(GizmoScene* scene)
{
    TARN_ASSERT_TEXT(mApplication == nullptr, "mApplication == nullptr && \"setApplication is meant to be called once!\"",
                     "");
    TARN_ASSERT_TEXT(scene != nullptr, "mApplication && \"setApplication called with nullptr!\"", "");
    mApplication = scene;
}

_3d::Camera<float>* GizmoBase::camera() const
{
    if (!TARN_ASSERT(mApplication, ""))
        return nullptr;
    return mApplication->gizmoCamera();
}

_3d::GraphicsLayer* GizmoBase::graphicsLayer() const
{
    if (!TARN_ASSERT(mApplication, ""))
        return nullptr;
    return mApplication->gizmoGraphicsLayer();
}

float GizmoBase::getUIScaleFactorFor(const glm::vec3& point) const
{
    const _3d::Camera<float>* view = camera();
    if (view == nullptr)
        return 1.0f;
    const glm::mat3 axes = glm::mat3_cast(view->rotation());
    const glm::vec3 x = axes[0];
    const glm::vec3 z = axes[2];
    const glm::vec3 c = view->position();
    // Only the depth along the viewing axis counts, so points side by side at one depth get the
    // same factor.
    const float depth = glm::dot(point - c, z);
    const glm::vec3 onAxis = c + depth * z;
    const glm::vec3 aside = onAxis + x;
    const glm::vec4 viewport = view->viewportRect().vector();
    const float length = glm::length(view->project(aside, viewport) - view->project(onAxis, viewport));
    // A NaN length stays NaN: std::max would hide it.
    if (length != length)
        return length;
    // With 80 pixels to the world unit this gives 20 / 80 = 0.25; the floor keeps a zero length
    // from dividing by zero.
    return UnitPixels / std::max(0.0001f, length);
}

} // namespace tarn::app
