/*
 * Decides, per entity and camera, whether the faces of a mesh turned away from the view can be
 * left out. An entity is first filtered by its components, draw range and model matrix; the
 * PlacedMesh that results is then tested against a camera. It only points at the entity's
 * components, so use it while they stay in place.
 */
#include "render/scene/techniques/ClosedMeshViews.h"

#include <cmath>
#include <cstdint>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <glm/vec4.hpp>

#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/ECSEngine.h"
#include "render/scene/ecs/RenderComponents.h"

namespace tarn::_3d {

std::optional<PlacedMesh> closedOutwardsMesh(const Entity& entity)
{
    const auto* mesh = entity.component<RenderMeshComponent>();
    const auto* transform = entity.component<TransformComponent>();
    if (mesh == nullptr || transform == nullptr || !mesh->closedOutwards)
        return std::nullopt;
    // Without indices the draw counts points, so the total to compare with is chosen accordingly.
    // A partial range could leave the shells open.
    const std::uint32_t whole = mesh->indexTotal != 0 ? mesh->indexTotal : mesh->pointTotal;
    if (mesh->count != whole || mesh->firstIndex != 0 || mesh->vertexOffset != 0)
        return std::nullopt;
    const glm::mat4 model = composeModelMatrix(*transform);
    // A negative determinant mirrors and zero flattens; the negated comparison also turns away
    // NaN.
    if (!(glm::determinant(glm::mat3(model)) > 0.0f))
        return std::nullopt;
    return PlacedMesh{mesh, entity.component<MeshBoxComponent>(), model};
}

bool wholeBeyondTheNearPlane(const CameraComponent& camera, const PlacedMesh& placed)
{
    if (placed.mesh == nullptr || placed.box == nullptr)
        return false;
    const glm::vec3& low = placed.box->min;
    const glm::vec3& high = placed.box->max;
    // Refuses a box that is inverted or holds NaN.
    if (!(low.x <= high.x && low.y <= high.y && low.z <= high.z))
        return false;
    // The near plane is z = -w in clip space; the box's corners span the mesh.
    const glm::mat4 toClip = camera.viewProjection * placed.model;
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of corner picks one axis: 5 (binary 101) gives high x, low y, high z.
        const glm::vec4 point((corner & 1) != 0 ? high.x : low.x, (corner & 2) != 0 ? high.y : low.y,
                              (corner & 4) != 0 ? high.z : low.z, 1.0f);
        const glm::vec4 clip = toClip * point;
        // The margin grows with w: at w = 10, z + w must exceed 1e-5.
        if (!(clip.z + clip.w > 1e-6f * std::abs(clip.w)))
            return false;
    }
    return true;
}

bool looksDownOn(const CameraComponent& camera, float height)
{
    // An orthographic projection keeps w: its direction decides; for a perspective one, the eye.
    const bool orthographic = camera.projection[3][3] != 0.0f;
    // The third column is the camera's backward axis in world space; pointing up, it means looking
    // down.
    if (orthographic)
        return camera.inverseView[2].y > 0.0f;
    return camera.position.y > height;
}

} // namespace tarn::_3d
