/*
 * Computes camera matrices and culls entities against them, in two sweeps over the engine's
 * entities. The first sweep composes each camera's projection, view and frustum planes and
 * collects the cameras with their world number; the second refills each drawable entity's camera
 * list from that collection. Both run only when the dirty flag is set, and update clears it, so
 * whoever changes a transform, projection, viewport or bounding sphere must set it again. The
 * static helpers keep no state and can be used on their own.
 */
#include "render/scene/ecs/CameraSystem.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "core/log.h"
#include "render/scene/ecs/Components.h"

namespace tarn::_3d {

namespace {

bool finite(const glm::mat4& m)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

} // namespace

void CameraSystem::resize(unsigned width, unsigned height)
{
    mWidth = static_cast<float>(width);
    mHeight = static_cast<float>(height);
}

// The inverse of a rotation is its transpose, so no general inversion is needed. With no rotation
// and the camera at (0, 0, 5), the last column is (0, 0, -5, 1) and the world origin lands 5 units
// ahead, on the negative z axis.
glm::mat4 CameraSystem::composeViewMatrix(const TransformComponent* transform)
{
    glm::mat4 view(1.0f);
    if (transform == nullptr)
        return view;
    const glm::mat3& r = transform->rotation;
    const glm::vec3& p = transform->translation;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            view[column][row] = r[row][column];
    view[3] = glm::vec4(-glm::dot(r[0], p), -glm::dot(r[1], p), -glm::dot(r[2], p), 1.0f);
    return view;
}

glm::mat4 CameraSystem::composeProjectionMatrix(const ProjectionComponent* projection, const RenderViewport& viewport)
{
    glm::mat4 m(0.0f);
    if (projection == nullptr)
        return m;
    // The comparisons here and below are negated so that NaN, which fails every comparison, is
    // turned away too.
    if (!(viewport.width > 0.0f) || !(viewport.height > 0.0f))
        return m;
    const float aspect = viewport.width / viewport.height;
    const float n = projection->nearPlane;
    const float f = projection->farPlane;
    const float fov = projection->fieldOfView;
    if (!std::isfinite(aspect) || !(f - n > 0.0f)
        || !std::isfinite(n) || !std::isfinite(f) || !(fov > 0.0f) || !std::isfinite(fov))
        return m;
    if (projection->orthographic) {
        // The field of view holds the view height here: a height of 10 at aspect 2 gives a width
        // of 20, hence scales of 0.1 and 0.2.
        const float h = fov;
        const float w = aspect * h;
        m[0][0] = 2.0f / w;
        m[1][1] = 2.0f / h;
        m[2][2] = -2.0f / (f - n);
        m[3][2] = -(f + n) / (f - n);
        m[3][3] = 1.0f;
    } else {
        // Depth maps to -1 at the near plane and 1 at the far one. With n = 1 and f = 3 the
        // entries are -2 and -3: a point at z = -1 gets -1 over w = 1, one at z = -3 gets 3 over w
        // = 3.
        const float t = std::tan(fov * 0.5f);
        m[0][0] = 1.0f / (t * aspect);
        m[1][1] = 1.0f / t;
        m[2][2] = -(f + n) / (f - n);
        m[3][2] = -2.0f * f * n / (f - n);
        m[2][3] = -1.0f;
    }
    // Valid inputs can still overflow: an orthographic height of 1e-39 makes 2 / h infinite.
    if (!finite(m))
        return glm::mat4(0.0f);
    return m;
}

bool CameraSystem::isDegenerate(const glm::mat4& projection)
{
    return projection[0][0] == 0.0f || projection[1][1] == 0.0f || !finite(projection);
}

// Dividing all four components by the normal's length turns the plane equation into a true
// distance, which isVisible needs to compare it with a radius. A plane without a normal is
// returned as it is, to avoid dividing by zero.
glm::vec4 CameraSystem::normalizePlane(const glm::vec4& plane)
{
    const float length = glm::length(glm::vec3(plane));
    return length > 0.0f ? plane / length : plane;
}

void CameraSystem::composeFrustumPlanes(const glm::mat4& viewProjection, CameraComponent* camera)
{
    if (camera == nullptr)
        return;
    // glm indexes by column first, so a row has to be gathered across the four columns. A point is
    // inside when -w <= x, y, z <= w in clip space; each of these bounds is a sum or difference of
    // the last row and another one.
    const auto row = [&](int i) {
        return glm::vec4(viewProjection[0][i], viewProjection[1][i], viewProjection[2][i], viewProjection[3][i]);
    };
    const glm::vec4 r0 = row(0);
    const glm::vec4 r1 = row(1);
    const glm::vec4 r2 = row(2);
    const glm::vec4 r3 = row(3);
    camera->frustumPlanes = {normalizePlane(r3 + r0), normalizePlane(r3 - r0), normalizePlane(r3 + r1),
                             normalizePlane(r3 - r1), normalizePlane(r3 + r2), normalizePlane(r3 - r2)};
}

bool CameraSystem::isVisible(const CameraComponent* camera, const BoundingSphereComponent* sphere)
{
    if (camera == nullptr || sphere == nullptr)
        return false;
    for (const glm::vec4& plane : camera->frustumPlanes) {
        // With radius 2, a centre 1.5 outside the plane still counts as visible and one 2.5
        // outside does not. A sphere beyond a frustum corner can pass all six tests, so the answer
        // errs towards drawing.
        const float distance = glm::dot(glm::vec3(plane), sphere->center) + plane.w;
        if (distance < -sphere->radius)
            return false;
    }
    return true;
}

void CameraSystem::update(double)
{
    if (!mFrustumsDirty || engine() == nullptr)
        return;
    mFrustumsDirty = false;

    std::vector<std::pair<CameraComponent*, std::uint8_t>> cameras;
    for (Entity* entity : engine()->entities()) {
        if (!entity->has<CameraComponent, TransformComponent, ProjectionComponent, WorldComponent>())
            continue;
        auto* camera = entity->component<CameraComponent>();
        const auto* transform = entity->component<TransformComponent>();
        const glm::mat4 projection = composeProjectionMatrix(entity->component<ProjectionComponent>(), camera->viewport);
        if (isDegenerate(projection)) {
            // The previous matrices stay, so nothing undefined reaches a uniform.
            if (mDegenerateLogged.insert(camera).second)
                log::error("The projection of a camera is degenerate (near {}, far {}, field of view {}, viewport "
                           "{} x {}); its previous matrices stay.",
                           entity->component<ProjectionComponent>()->nearPlane,
                           entity->component<ProjectionComponent>()->farPlane,
                           entity->component<ProjectionComponent>()->fieldOfView, camera->viewport.width,
                           camera->viewport.height);
        } else {
            // Forgetting the camera here lets a later degenerate projection be logged once more.
            mDegenerateLogged.erase(camera);
            camera->view = composeViewMatrix(transform);
            camera->inverseView = glm::inverse(camera->view);
            camera->projection = projection;
            camera->viewProjection = projection * camera->view;
            camera->position = transform->translation;
            composeFrustumPlanes(camera->viewProjection, camera);
        }
        // A degenerate camera is listed too, and culls with the planes it had before.
        cameras.emplace_back(camera, entity->component<WorldComponent>()->world);
    }

    for (Entity* entity : engine()->entities()) {
        if (!entity->has<BoundingSphereComponent, ViewComponent, WorldComponent>())
            continue;
        auto* view = entity->component<ViewComponent>();
        const auto* sphere = entity->component<BoundingSphereComponent>();
        const std::uint8_t world = entity->component<WorldComponent>()->world;
        view->cameras.clear();
        for (const auto& [camera, cameraWorld] : cameras)
            if (cameraWorld == world && isVisible(camera, sphere))
                view->cameras.push_back(camera);
    }
}

} // namespace tarn::_3d
