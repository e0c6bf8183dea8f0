#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/Delegate.h"
#include "render/device/RenderValueTypes.h"

// The scene components of the 3D view's entities: plain records allocated from their type's pool.
namespace tarn::_3d {

template <typename T>
class Model;

// A running animation, on the GUI thread's animation entities.
struct AnimationComponent {
    double duration = 0.0; // seconds
    double elapsed = -0.0;
    std::uint8_t state = 0;
    Delegate<void()> onStart;
    Delegate<void(double)> onAnimation;
    Delegate<void()> onStop;
    Delegate<void()> onFinish;
};

// World-space bounds of a model, for culling.
struct BoundingSphereComponent {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
};

struct CameraComponent {
    glm::mat4 view{1.0f};
    glm::mat4 inverseView{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};
    // Main view 0, the view cube 255: the cameras' batches are drawn in this order.
    std::uint8_t order = 0;
    RenderViewport viewport{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    std::uint8_t pickEmptySpace = 0;
    std::array<glm::vec4, 6> frustumPlanes{};
};

// The box of the model's mesh in its own coordinates (the model matrix places it), for the passes
// that can tell from it that they draw nothing of the model.
struct MeshBoxComponent {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// The model a pick on this entity reports.
struct PickingComponent {
    Model<float>* model = nullptr;
};

struct ProjectionComponent {
    float fieldOfView = 0.0f; // radians; the view height when orthographic
    float nearPlane = 0.01f;
    float farPlane = 1000.0f;
    bool orthographic = false;
};

// Rotation (column-major) and scale apart; the model matrix is translation x rotation x scale.
struct TransformComponent {
    glm::mat3 rotation{1.0f};
    glm::vec3 scale{0.0f};
    glm::vec3 translation{0.0f};
};

// The cameras of the entity's world whose frustum holds its bounding sphere.
struct ViewComponent {
    std::vector<CameraComponent*> cameras;
};

// A normalised rectangle.
struct ViewportComponent {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
};

struct WorldComponent {
    std::uint8_t world = 0;
};

// The model matrix of a transform: the rotation's columns times the scale, then the translation.
inline glm::mat4 composeModelMatrix(const TransformComponent& transform)
{
    glm::mat4 m(1.0f);
    for (int c = 0; c < 3; ++c)
        m[c] = glm::vec4(transform.rotation[c] * transform.scale[c], 0.0f);
    m[3] = glm::vec4(transform.translation, 1.0f);
    return m;
}

} // namespace tarn::_3d
