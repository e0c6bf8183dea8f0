/*
 * Sets up a scene for the engine tests, draws it off screen and hands back its pixels. Set-up
 * joins the camera system and the renderer to the engine and points the renderer at an owned
 * render target. Tests then add cameras and models as entities whose mesh, technique, parameters
 * and textures come from the shared resource system. Drawing a frame uploads parameters, updates
 * the cameras, runs the renderer and reads the target.
 */
#include "render/engine/SceneTestSupport.h"

#include <cstdlib>
#include <thread>

#include "render/device/GLRenderResources.h"

namespace tarn::_3d::test {

bool near(const Rgba8& a, const Rgba8& b, int tolerance)
{
    // Alpha is not compared, and the limit is inclusive: with a tolerance of 2, red 128 matches
    // 130 but not 131.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

void SceneTest::SetUp()
{
    EngineTest::SetUp();
    engine.addSystem(&cameras);
    renderer.emplace();
    engine.addSystem(&*renderer);
    renderer->init(&device(), mList, viewSize, viewSize);
    renderer->resize(viewSize, viewSize);
    view = std::make_unique<RenderTarget>(device(), viewSize, viewSize);
    // The renderer's output lands in the target that frame() reads back.
    renderer->setDefaultFramebuffer(resource_cast<GLRenderFramebufferPtr>(view->framebuffer())->glId);
    whiteMatcap = std::make_unique<BitmapImage>(
        DynamicArray<glm::vec4>{glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f)}, 2, 2, 1);
}

void SceneTest::TearDown()
{
    // The device objects go before the device: targets, then the resource copies, then passes.
    renderer.reset();
    // Walks a copy, so destroying entities cannot disturb the list being looped over.
    for (Entity* entity : std::vector<Entity*>(engine.entities()))
        engine.destroyEntity(entity);
    mResources.reset();
    techniques.clear();
    view.reset();
    RenderSystem::forceSampleCount(0);
    EngineTest::TearDown();
}

Entity* SceneTest::addCamera(glm::vec3 eye, glm::vec3 target, RenderViewport viewport, bool orthographic,
                             float fieldOfView, std::uint8_t world, float nearPlane, float farPlane)
{
    Entity* entity = engine.createEntity();
    auto* camera = entity->add<CameraComponent>();
    camera->viewport = viewport;
    auto* transform = entity->add<TransformComponent>();
    // The camera looks along its own negative z axis. An eye at (0, 0, 5) with its target at the
    // origin gives back (0, 0, 1), right (1, 0, 0) and up (0, 1, 0), so no rotation. The eye must
    // differ from the target and not look straight up or down, or a zero vector is normalized.
    const glm::vec3 back = glm::normalize(eye - target);
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), back));
    const glm::vec3 up = glm::cross(back, right);
    transform->rotation = glm::mat3(right, up, back);
    transform->translation = eye;
    transform->scale = glm::vec3(1.0f);
    auto* projection = entity->add<ProjectionComponent>();
    projection->fieldOfView = fieldOfView;
    projection->nearPlane = nearPlane;
    projection->farPlane = farPlane;
    projection->orthographic = orthographic;
    entity->add<WorldComponent>()->world = world;
    return entity;
}

Entity* SceneTest::addModel(const Mesh<float>& mesh, TestTechnique& technique, glm::vec3 translation,
                            std::uint8_t world, float radius)
{
    Entity* entity = engine.createEntity();
    auto* transform = entity->add<TransformComponent>();
    transform->scale = glm::vec3(1.0f);
    transform->translation = translation;
    entity->add(resources().createMesh(&mesh));
    entity->add(resources().createTechnique(&technique));
    entity->add(resources().createParams(&technique.params()));
    auto* sphere = entity->add<BoundingSphereComponent>();
    sphere->center = translation;
    sphere->radius = radius;
    entity->add<ViewComponent>();
    entity->add<WorldComponent>()->world = world;
    useTexture(entity, *whiteMatcap);
    return entity;
}

void SceneTest::useTexture(Entity* entity, const Image& image)
{
    // The resource system is given the list's address, which the unique_ptr keeps fixed while
    // textureLists grows.
    textureLists.push_back(std::make_unique<std::vector<RenderCachedImage>>());
    textureLists.back()->push_back(resources().createImage(&image));
    entity->add(resources().createImageShaderResourceSet(textureLists.back().get()));
}

// Uploads before it looks at the clock, so even a zero limit makes one attempt, and a mesh with no
// pending build returns true at once.
bool SceneTest::finishMeshBuild(const Mesh<float>& mesh, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        resources().finishMeshBuilds();
        if (!resources().meshBuildPending(&mesh))
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // The build runs on a thread of its own: a short rest between looks at it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

Picture SceneTest::frame()
{
    // Carries parameter changes made since the last frame to the device, skipping techniques
    // without a device copy.
    for (const auto& technique : techniques)
        if (resources().hasParams(&technique->params()))
            resources().updateParams(&technique->params());
    cameras.setFrustumsDirty(true);
    cameras.update(0.0);
    renderer->update(0.0);
    return view->readColor();
}

} // namespace tarn::_3d::test
