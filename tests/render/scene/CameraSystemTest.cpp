/*
 * Checks the camera system's matrices and its culling of bounding spheres, then the render
 * system's static helpers for the camera block, clear lists, screen projection and normal
 * matrices. The fixture builds entities with components; frame() marks the frustums dirty and
 * updates the system, which writes the matrices into the CameraComponent and the list of cameras
 * that see a sphere into its ViewComponent. Changes to a component take effect at the next dirty
 * update, so tests change first, call frame() and then read. The helper tests need no engine and
 * pass their values in directly.
 */
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "core/LogCapture.h"
#include "render/device/RenderImage.h"
#include "render/scene/ecs/CameraSystem.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/RenderSystem.h"

namespace tarn::_3d::test {
namespace {

// An engine with the camera system, a camera at the origin looking along -z (60 degrees, square
// 100 x 100 viewport, near 1, far 100) and spheres to test against it.
class CameraSystemFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.addSystem(&system);
        camera = addCamera(0);
    }

    Entity* addCamera(std::uint8_t world)
    {
        Entity* entity = engine.createEntity();
        auto* component = entity->add<CameraComponent>();
        // Position, width and height, then the depth range. Width over height is the aspect, 1
        // here.
        component->viewport = {0.0f, 0.0f, 100.0f, 100.0f, 0.0f, 1.0f};
        entity->add<TransformComponent>()->scale = glm::vec3(1.0f);
        auto* projection = entity->add<ProjectionComponent>();
        // 60 degrees in radians. Half of it has a cotangent of 1.7320508, the focal factor the
        // projection test expects.
        projection->fieldOfView = 1.0471976f;
        projection->nearPlane = 1.0f;
        projection->farPlane = 100.0f;
        // Spheres are tested only against cameras with the same world number.
        entity->add<WorldComponent>()->world = world;
        return entity;
    }

    Entity* addSphere(glm::vec3 centre, float radius, std::uint8_t world = 0)
    {
        Entity* entity = engine.createEntity();
        auto* sphere = entity->add<BoundingSphereComponent>();
        sphere->center = centre;
        sphere->radius = radius;
        entity->add<ViewComponent>();
        entity->add<WorldComponent>()->world = world;
        return entity;
    }

    // Counts the cameras whose frustum holds the sphere as of the last dirty update.
    std::size_t seenBy(Entity* entity) { return entity->component<ViewComponent>()->cameras.size(); }

    void frame()
    {
        // Needed before each update that should recompute, because the update clears the flag.
        system.setFrustumsDirty(true);
        system.update(0.0);
    }

    ECSEngine engine;
    CameraSystem system;
    Entity* camera = nullptr;
};

TEST_F(CameraSystemFixture, PerspectiveOfSixtyDegreesOnASquareViewport)
{
    frame();
    const auto* component = camera->component<CameraComponent>();
    EXPECT_NEAR(component->projection[0][0], 1.7320508f, 1e-6f);
    EXPECT_NEAR(component->projection[1][1], 1.7320508f, 1e-6f);
    // Matrices are indexed by column, then row. This -1 puts the negated view depth into w, which
    // makes the later division a perspective one; the orthographic matrix has 1 at [3][3] instead.
    EXPECT_FLOAT_EQ(component->projection[2][3], -1.0f);
    // The same matrix glm gives, and view-projection is projection x view.
    const glm::mat4 expected = glm::perspective(1.0471976f, 1.0f, 1.0f, 100.0f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(component->projection[c][r], expected[c][r], 1e-5f);

    // Orthographic: the field of view is the view height, the aspect widens it.
    auto* projection = camera->component<ProjectionComponent>();
    projection->orthographic = true;
    projection->fieldOfView = 20.0f;
    camera->component<CameraComponent>()->viewport.width = 200.0f;
    frame();
    // The viewport is now 200 x 100, so a height of 20 becomes a width of 40. The component
    // pointer still refers to the same camera, so it shows the new matrix.
    EXPECT_FLOAT_EQ(component->projection[0][0], 2.0f / 40.0f);
    EXPECT_FLOAT_EQ(component->projection[1][1], 2.0f / 20.0f);
    EXPECT_FLOAT_EQ(component->projection[3][3], 1.0f);
}

TEST_F(CameraSystemFixture, ViewMatrixInvertsTheCameraPlacement)
{
    auto* transform = camera->component<TransformComponent>();
    // Both a turn and an offset, so a view matrix that applies them in the wrong order does not
    // pass.
    transform->rotation = glm::mat3(glm::rotate(glm::mat4(1.0f), 0.7f, glm::vec3(0.0f, 1.0f, 0.0f)));
    transform->translation = {3.0f, -2.0f, 5.0f};
    frame();
    const auto* component = camera->component<CameraComponent>();
    // The camera's own position must land on the origin of view space.
    const glm::vec4 eye = component->view * glm::vec4(transform->translation, 1.0f);
    EXPECT_NEAR(glm::length(glm::vec3(eye)), 0.0f, 1e-5f);
    const glm::mat4 identity = component->view * component->inverseView;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(identity[c][r], c == r ? 1.0f : 0.0f, 1e-5f);
    EXPECT_EQ(component->position, transform->translation);
    // The same as the render side's helper.
    const glm::mat4 helper = RenderSystemBase::composeViewMatrix(transform);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(component->view[c][r], helper[c][r], 1e-5f);
}

TEST_F(CameraSystemFixture, SpheresAreMatchedAgainstTheCamerasOfTheirWorld)
{
    // The near plane is at z = -1: a sphere of radius 0.5 centred 0.3 in front of the camera is
    // partly beyond it, one 0.6 behind the near plane (at z = -0.4 + 0.5 ...) wholly before it.
    struct Case {
        const char* what;
        glm::vec3 centre;
        float radius;
        std::uint8_t world;
        bool seen;
    };
    // The near plane at z = -1 lets in a sphere that reaches -1.2 but not one that reaches -0.9.
    // At z = -50 the left plane is at x = -28.87. Measured square to that plane, x = -29.5 lies
    // 0.55 outside, more than the radius of 0.5, and x = -28 lies 0.75 inside.
    const Case cases[] = {
        {"in the middle", {0.0f, 0.0f, -50.0f}, 1.0f, 0, true},
        {"across the near plane by less than its radius", {0.0f, 0.0f, -0.7f}, 0.5f, 0, true},
        {"before the near plane by more than its radius", {0.0f, 0.0f, -0.4f}, 0.5f, 0, false},
        {"behind the camera", {0.0f, 0.0f, 10.0f}, 1.0f, 0, false},
        {"beyond the far plane", {0.0f, 0.0f, -102.0f}, 1.0f, 0, false},
        {"just outside the left plane", {-29.5f, 0.0f, -50.0f}, 0.5f, 0, false},
        {"just inside the left plane", {-28.0f, 0.0f, -50.0f}, 0.5f, 0, true},
        {"in another world", {0.0f, 0.0f, -50.0f}, 1.0f, 1, false},
    };
    std::vector<Entity*> spheres;
    // Spheres are added in table order, which lets the results be matched by index. It also makes
    // the last one the sphere of world 1, used again below.
    for (const Case& c : cases)
        spheres.push_back(addSphere(c.centre, c.radius, c.world));
    frame();
    for (std::size_t i = 0; i < spheres.size(); ++i)
        EXPECT_EQ(seenBy(spheres[i]), cases[i].seen ? 1u : 0u) << cases[i].what;

    // A camera of world 1 sees the sphere of world 1 and none of world 0.
    addCamera(1);
    frame();
    EXPECT_EQ(seenBy(spheres.back()), 1u);
    // Still 1 after a second frame: the list is rebuilt on each dirty update, not appended to, and
    // the new camera does not count for world 0.
    EXPECT_EQ(seenBy(spheres.front()), 1u);
}

TEST_F(CameraSystemFixture, OnlyADirtyFrameRecomputes)
{
    Entity* sphere = addSphere({0.0f, 0.0f, -50.0f}, 1.0f);
    frame();
    ASSERT_EQ(seenBy(sphere), 1u);
    const glm::mat4 before = camera->component<CameraComponent>()->viewProjection;
    // From z = -200 and still looking along -z, the camera has the sphere at -50 behind it.
    camera->component<TransformComponent>()->translation = {0.0f, 0.0f, -200.0f};
    // Updated without the dirty flag, so the old matrices and the old visibility must stay
    // although the camera has moved.
    system.update(0.0);
    EXPECT_EQ(seenBy(sphere), 1u);
    EXPECT_EQ(camera->component<CameraComponent>()->viewProjection, before);
    frame();
    EXPECT_EQ(seenBy(sphere), 0u);
    EXPECT_FALSE(system.frustumsDirty());
}

TEST_F(CameraSystemFixture, ADegenerateProjectionKeepsThePreviousMatricesWithOneError)
{
    tarn::test::LogCapture logs;
    // A good frame has to come first, as it supplies the matrix that the degenerate ones must
    // keep.
    frame();
    const glm::mat4 good = camera->component<CameraComponent>()->projection;
    struct Case {
        float nearPlane;
        float farPlane;
        float fieldOfView;
        float width;
    };
    // Equal planes, planes in reverse order, a zero angle, a zero width and a far plane that is
    // not a number. Each case sets all four values, so nothing carries over from the one before.
    for (const Case c : {Case{5.0f, 5.0f, 1.0f, 100.0f}, Case{10.0f, 5.0f, 1.0f, 100.0f},
                         Case{1.0f, 100.0f, 0.0f, 100.0f}, Case{1.0f, 100.0f, 1.0f, 0.0f},
                         Case{1.0f, std::nanf(""), 1.0f, 100.0f}}) {
        auto* projection = camera->component<ProjectionComponent>();
        projection->nearPlane = c.nearPlane;
        projection->farPlane = c.farPlane;
        projection->fieldOfView = c.fieldOfView;
        camera->component<CameraComponent>()->viewport.width = c.width;
        // Two frames per case make ten degenerate frames in all, and together they may log one
        // error.
        frame();
        frame();
        EXPECT_EQ(camera->component<CameraComponent>()->projection, good);
    }
    EXPECT_EQ(logs.count("degenerate"), 1);
}

TEST(RenderSystemBaseTest, CameraBlockLayout)
{
    CameraComponent camera;
    // A different factor for each matrix, so two swapped blocks are noticed from their first float
    // alone.
    camera.view = glm::mat4(2.0f);
    camera.projection = glm::mat4(3.0f);
    camera.viewProjection = glm::mat4(6.0f);
    camera.viewport = {10.0f, 20.0f, 300.0f, 400.0f, 0.0f, 1.0f};
    camera.position = {7.0f, 8.0f, 9.0f};
    std::byte block[RenderSystemBase::cameraBlockSize];
    // Three matrices of 64 bytes, then 16 for the viewport rectangle, 12 for the position and 4
    // for the time: 192 + 16 + 12 + 4 = 224.
    static_assert(sizeof(block) == 224);
    RenderSystemBase::writeCameraBlock(camera, 12'345'678'901ull, block);
    const auto floatAt = [&](std::size_t offset) {
        float value;
        // Copies the bytes out, since a byte buffer must not be read through a float pointer.
        std::memcpy(&value, block + offset, 4);
        return value;
    };
    EXPECT_EQ(floatAt(0), 2.0f);
    EXPECT_EQ(floatAt(64), 3.0f);
    EXPECT_EQ(floatAt(128), 6.0f);
    EXPECT_EQ(floatAt(192), 10.0f);
    EXPECT_EQ(floatAt(204), 400.0f);
    // The position follows the viewport's height directly; the viewport's depth range is not part
    // of the block.
    EXPECT_EQ(floatAt(208), 7.0f);
    EXPECT_EQ(floatAt(216), 9.0f);
    // 12,345,678.901 s wraps at 10,000 s.
    EXPECT_NEAR(floatAt(220), 5678.901f, 1e-3f);
}

TEST(RenderSystemBaseTest, ClearListsOfTheFrame)
{
    const auto colour = static_cast<std::uint32_t>(RenderImageAspectFlagsEnum::ColorBit);
    const std::vector<RenderAttachmentClear> main = RenderSystemBase::defaultClear();
    ASSERT_EQ(main.size(), 2u);
    EXPECT_EQ(main[0].aspectMask, colour);
    EXPECT_EQ(main[0].attachmentIndex, 0u);
    EXPECT_EQ(main[0].clearValue.float32[0], 0.98f);
    EXPECT_EQ(main[0].clearValue.float32[3], 1.0f);
    // Depth and stencil together: the depth-only list below has mask 2, so the stencil bit adds 4.
    EXPECT_EQ(main[1].aspectMask, 6u);
    EXPECT_EQ(main[1].clearValue.float32[0], 1.0f);
    // The depth is read from the first float of the clear value and the stencil from its second
    // unsigned word.
    EXPECT_EQ(main[1].clearValue.uint32[1], 0u);
    ASSERT_EQ(RenderSystemBase::depthClear().size(), 1u);
    EXPECT_EQ(RenderSystemBase::depthClear()[0].aspectMask, 2u);
    EXPECT_EQ(RenderSystemBase::depthStencilClear()[0].aspectMask, 6u);

    // Accumulation (0, 0, 0, 1) in attachment 1, revealage 0 in attachment 2.
    const std::vector<RenderAttachmentClear> transparency = RenderSystem::transparencyClear();
    ASSERT_EQ(transparency.size(), 2u);
    EXPECT_EQ(transparency[0].attachmentIndex, 1u);
    EXPECT_EQ(transparency[0].aspectMask, colour);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(transparency[0].clearValue.float32[i], 0.0f);
    EXPECT_EQ(transparency[0].clearValue.float32[3], 1.0f);
    EXPECT_EQ(transparency[1].attachmentIndex, 2u);
    EXPECT_EQ(transparency[1].clearValue.float32[0], 0.0f);
}

TEST(RenderSystemBaseTest, ScreenPositionAndWorldRayAreInverse)
{
    // The offset of (100, 50) makes a conversion that forgets the viewport's origin fail.
    const RenderViewport viewport{100.0f, 50.0f, 400.0f, 300.0f, 0.0f, 1.0f};
    const glm::mat4 viewProjection = glm::perspective(0.9f, 400.0f / 300.0f, 1.0f, 500.0f)
                                     * glm::lookAt(glm::vec3(10, 20, 30), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::vec3 world(3.0f, -2.0f, 4.0f);
    const glm::vec3 screen = RenderSystemBase::computeScreenPosition(viewProjection, viewport, world);
    // The screen position carries the depth in z, which is what allows the way back to a single
    // world point.
    const glm::vec3 back = RenderSystemBase::computeWorldPosition(viewProjection, viewport, screen);
    EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-2f);
    // Takes x and y only; without a depth the answer is a ray and not a point.
    const WorldRay ray = RenderSystemBase::computeWorldRay(viewProjection, viewport, glm::vec2(screen));
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The world point lies on the ray.
    const glm::vec3 towards = world - ray.origin;
    // The cross product with a unit direction, divided by the distance, is the sine of the angle
    // between the two: zero when the point is on the line.
    EXPECT_NEAR(glm::length(glm::cross(towards, ray.direction)) / glm::length(towards), 0.0f, 1e-3f);

    // Normal matrix: the rotation itself for a uniform scale, the inverse transpose otherwise.
    TransformComponent transform;
    transform.rotation = glm::mat3(1.0f);
    transform.scale = {2.0f, 1.0f, 1.0f};
    const glm::mat3 normal = RenderSystemBase::composeNormalMatrix(&transform);
    // Scaling x by 2 calls for 1 / 2 in the normal matrix, which keeps normals perpendicular to
    // the stretched surface.
    EXPECT_FLOAT_EQ(normal[0][0], 0.5f);
    transform.scale = glm::vec3(3.0f);
    // A uniform scale of 3 does not appear as 1 / 3: the rotation is returned exactly as it is.
    EXPECT_EQ(RenderSystemBase::composeNormalMatrix(&transform), glm::mat3(1.0f));
}

} // namespace
} // namespace tarn::_3d::test
