/*
 * Applies the camera and model commands that processCommands hands over, one uid at a time, to the
 * entities that the drawing and picking systems read. A handler for an unknown uid, or for a
 * command without its camera or model, returns without changing anything. Adding a model runs the
 * same per-aspect handlers as updating one, so both paths fill the components alike. Meshes,
 * techniques and images also enter the shared maps, which keep them alive after their model is
 * removed, until manageSharedResources finds no other owner. Parameter blocks and image sets are
 * tracked per model instead and are given back when they are replaced or the model goes.
 */
#include <glm/gtc/quaternion.hpp>

#include "render/scene/Model.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/ECSEngine.h"
#include "render/scene/ecs/ResourceSystem.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/Mesh.h"
#include "render/scene/techniques/RenderPass.h"
#include "render/scene/techniques/RenderTechnique.h"
#include "render/view/GraphicsRenderer.h"

// The renderer's entities: one per camera and per model, with the components the render, camera
// and picking systems read, and the renderer's shared hold on what is on the GPU.

namespace tarn::_3d {

namespace {

// Refreshes the rectangle with the full 0 to 1 depth range. A camera without a viewport object
// keeps the order already in the component.
void fillCameraViewport(const Camera<float>& camera, CameraComponent& component)
{
    const ViewportRect& rect = camera.viewportRect();
    component.viewport = RenderViewport{rect.x, rect.y, rect.width, rect.height, 0.0f, 1.0f};
    if (const Viewport<float>* viewport = camera.viewport())
        component.order = viewport->order();
}

// The entity must already have its transform and projection components: both are written through
// without a null check. The rotation quaternion is stored as a 3x3 matrix, and the transform's
// scale is not touched.
void fillCameraPlacement(const Camera<float>& camera, Entity& entity)
{
    auto* transform = entity.component<TransformComponent>();
    transform->rotation = glm::mat3_cast(camera.rotation());
    transform->translation = camera.position();
    auto* projection = entity.component<ProjectionComponent>();
    projection->fieldOfView = camera.fieldOfView();
    projection->nearPlane = camera.nearPlane();
    projection->farPlane = camera.farPlane();
    projection->orthographic = camera.orthographic();
}

} // namespace

// A uid that already has an entity is left as it is, so replacing a camera takes Remove and Add
// together, which processCommands runs in that order. The world and the empty-space picking flag
// are set here and are not part of handleCameraUpdate.
void GraphicsRenderer::handleCameraAdd(std::uint32_t uid, const CameraCommand& command)
{
    if (hasCameraEntity(uid) || !command.camera)
        return;
    Entity* entity = mEngine->createEntity();
    mCameraEntities[uid] = entity;
    auto* camera = entity->add<CameraComponent>();
    fillCameraViewport(*command.camera, *camera);
    if (const Viewport<float>* viewport = command.camera->viewport())
        camera->pickEmptySpace = viewport->pickEmptySpace() ? 1 : 0;
    entity->add<ProjectionComponent>();
    entity->add<TransformComponent>();
    // Comes after the two adds above, because it writes into those components.
    fillCameraPlacement(*command.camera, *entity);
    entity->add<ViewportComponent>();
    entity->add<WorldComponent>()->world = command.world;
}

void GraphicsRenderer::handleCameraUpdate(std::uint32_t uid, const CameraCommand& command)
{
    Entity* entity = getCameraEntity(uid);
    if (!entity || !command.camera)
        return;
    fillCameraViewport(*command.camera, *entity->component<CameraComponent>());
    fillCameraPlacement(*command.camera, *entity);
}

void GraphicsRenderer::handleCameraRemove(std::uint32_t uid)
{
    Entity* entity = getCameraEntity(uid);
    if (!entity)
        return;
    mEngine->destroyEntity(entity);
    mCameraEntities.erase(uid);
}

// The order of the steps matters: the entity is entered in the map first, since every handler
// called below looks it up by uid and would otherwise do nothing.
void GraphicsRenderer::handleModelAdd(std::uint32_t uid, const ModelCommand& command)
{
    if (hasModelEntity(uid) || !command.model)
        return;
    Entity* entity = mEngine->createEntity();
    mModelEntities[uid] = entity;
    handleModelMeshUpdate(uid, command);
    handleModelTextureUpdate(uid, command);
    // Must exist before the next call, which writes to the component without checking for it.
    entity->add<TransformComponent>();
    handleModelAbsoluteTransformUpdate(uid, command);
    handleModelTechniqueUpdate(uid, command);
    if (const auto& technique = command.model->technique()) {
        bool picking = false;
        // One pick pass is enough to make the model pickable, whether or not that pass is switched
        // on now. Empty pass entries are skipped.
        for (const auto& entry : technique->passes())
            picking = picking || (entry.first && entry.first->hasType(PassType::Pick));
        if (picking) {
            command.model->validateMeshTechniqueCompatibility();
            entity->add<PickingComponent>()->model = command.model;
        }
    }
    auto* view = entity->add<ViewComponent>();
    view->cameras.clear();
    view->cameras.shrink_to_fit();
    entity->add<WorldComponent>()->world = command.world;
    handleModelTechniqueParamsUpdate(uid, command);
    offerWarmUp(uid);
}

// Gives back what is held per model. The mesh, technique and images stay in the shared maps, as
// other models may use them; the sweep at the end of the same processing decides about those.
void GraphicsRenderer::handleModelRemove(std::uint32_t uid)
{
    Entity* entity = getModelEntity(uid);
    if (!entity)
        return;
    if (const auto params = mModelParams.find(uid); params != mModelParams.end()) {
        mResourceSystem->releaseParams(params->second);
        mModelParams.erase(params);
    }
    if (const auto set = mModelImageSets.find(uid); set != mModelImageSets.end()) {
        // The set is registered under the address of its vector, so it is released before the
        // erase destroys that vector.
        mResourceSystem->releaseImageShaderResourceSet(set->second.get());
        mModelImageSets.erase(set);
    }
    mEngine->destroyEntity(entity);
    mModelEntities.erase(uid);
    mModelMeshes.erase(uid);
}

// A hidden model is treated like one without a mesh: it loses its mesh component and its entry in
// mModelMeshes, but keeps its entity and its other components. Showing it again goes through the
// first branch.
void GraphicsRenderer::handleModelMeshUpdate(std::uint32_t uid, const ModelCommand& command)
{
    Entity* entity = getModelEntity(uid);
    if (!entity || !command.model)
        return;
    const auto& mesh = command.model->mesh();
    if (mesh && command.model->absoluteVisible()) {
        entity->add(mResourceSystem->createMesh(mesh.get()));
        // The bounds handler returns early when this component is missing, so it has to be there
        // before the call.
        if (!entity->has<BoundingSphereComponent>())
            entity->add<BoundingSphereComponent>();
        handleModelBoundsUpdate(uid, command);
        // Two models with the same mesh share one entry, so the renderer adds exactly one owner,
        // which the sweep's test relies on.
        mSharedMeshes.try_emplace(mesh.get(), mesh);
        mModelMeshes[uid] = mesh.get();
    } else {
        entity->remove<RenderMeshComponent>();
        mModelMeshes.erase(uid);
    }
}

// Also called alone for a plain move. A model whose mesh has not been shown yet has no sphere
// component, and nothing happens until handleModelMeshUpdate adds one.
void GraphicsRenderer::handleModelBoundsUpdate(std::uint32_t uid, const ModelCommand& command)
{
    Entity* entity = getModelEntity(uid);
    if (!entity || !command.model || !command.model->mesh())
        return;
    // The world sphere: the mesh's own (computed once per mesh) placed by the absolute transform.
    auto* bounds = entity->component<BoundingSphereComponent>();
    if (!bounds)
        return;
    const auto sphere = command.model->boundingSphere();
    bounds->center = sphere.center;
    bounds->radius = sphere.radius;
    // The mesh's own box (computed once per mesh): the transform places it.
    const AABBox3T<float>& box = command.model->mesh()->aabb();
    auto* meshBox = entity->add<MeshBoxComponent>();
    meshBox->min = box.min;
    meshBox->max = box.max;
}

// Builds the model's new image set, then drops, keeps or replaces the registered one.
void GraphicsRenderer::handleModelTextureUpdate(std::uint32_t uid, const ModelCommand& command)
{
    Entity* entity = getModelEntity(uid);
    if (!entity || !command.model)
        return;
    auto set = std::make_unique<std::vector<RenderCachedImage>>();
    set->reserve(4);
    for (const auto& image : command.model->textures()) {
        // Missing textures close up rather than leave a gap: with textures A, none, B the set
        // holds A at 0 and B at 1.
        if (!image)
            continue;
        set->push_back(mResourceSystem->createImage(image.get()));
        mSharedImages.try_emplace(image.get(), image);
    }
    // Inserts an empty pointer for a model that had no set, which is why the branch below erases
    // the entry even when there was nothing to release.
    auto& registered = mModelImageSets[uid];
    if (set->empty()) {
        entity->remove<RenderTextureComponent>();
        if (registered)
            mResourceSystem->releaseImageShaderResourceSet(registered.get());
        mModelImageSets.erase(uid);
        return;
    }
    // The same images as the set the model has: it stays (a change of anything else than the
    // textures reaches here too).
    if (registered && *registered == *set && entity->has<RenderTextureComponent>())
        return;
    entity->add(mResourceSystem->createImageShaderResourceSet(set.get()));
    if (registered)
        mResourceSystem->releaseImageShaderResourceSet(registered.get());
    // Moving the pointer leaves the vector at the same address, so the set registered above stays
    // valid under its key.
    registered = std::move(set);
}

// Splits the matrix into scale, rotation and translation, column by column.
void GraphicsRenderer::handleModelAbsoluteTransformUpdate(std::uint32_t uid, const ModelCommand& command)
{
    Entity* entity = getModelEntity(uid);
    if (!entity || !command.model)
        return;
    const glm::mat4 matrix = command.model->absoluteTransform().matrix();
    auto* transform = entity->component<TransformComponent>();
    for (int c = 0; c < 3; ++c) {
        const glm::vec3 column(matrix[c]);
        // A column (0, 2, 0) gives scale 2 and direction (0, 1, 0). Lengths are never negative, so
        // a mirroring column (-3, 0, 0) gives scale 3 and keeps its sign in the rotation, as (-1,
        // 0, 0). A zero column is stored unchanged, which avoids a division by zero.
        const float length = glm::length(column);
        transform->scale[c] = length;
        transform->rotation[c] = length > 0.0f ? column / length : column;
    }
    transform->translation = glm::vec3(matrix[3]);
}

void GraphicsRenderer::handleModelTechniqueUpdate(std::uint32_t uid, const ModelCommand& command)
{
    Entity* entity = getModelEntity(uid);
    if (!entity || !command.model)
        return;
    const auto& technique = command.model->technique();
    if (!technique) {
        entity->remove<RenderTechniqueComponent>();
        return;
    }
    // Compared before the component is added below, which would make the old and new technique
    // look the same.
    const bool another = entity->component<RenderTechniqueComponent>() == nullptr
                         || entity->component<RenderTechniqueComponent>()->technique != technique.get();
    entity->add(mResourceSystem->createTechnique(technique.get()));
    mSharedTechniques.try_emplace(technique.get(), technique);
    // A model that takes another technique may soon draw passes no frame has drawn yet.
    if (another && mInitialized)
        offerWarmUp(uid);
}

// Keeps one counted use of a parameter block per model, recorded in mModelParams.
void GraphicsRenderer::handleModelTechniqueParamsUpdate(std::uint32_t uid, const ModelCommand& command)
{
    Entity* entity = getModelEntity(uid);
    if (!entity || !command.model)
        return;
    const auto& technique = command.model->technique();
    if (!technique) {
        entity->remove<RenderParamsComponent>();
        return;
    }
    const TechniqueParams* params = &technique->params();
    const auto found = mModelParams.find(uid);
    if (found != mModelParams.end() && found->second == params) {
        // Taking before giving back matters: a block with one user goes to two and back to one,
        // and does not pass through zero.
        entity->add(mResourceSystem->createParams(params));
        // createParams counted one more user of the same block: give it back.
        mResourceSystem->releaseParams(params);
        return;
    }
    entity->add(mResourceSystem->createParams(params));
    if (found != mModelParams.end()) {
        mResourceSystem->releaseParams(found->second);
        found->second = params;
    } else {
        mModelParams.emplace(uid, params);
    }
}

// An owner count of 1 means that only the map itself still holds the object. A mesh held by the
// map and one model counts 2 and stays; once that model lets go it counts 1 and is released.
void GraphicsRenderer::manageSharedResources()
{
    for (auto it = mSharedMeshes.begin(); it != mSharedMeshes.end();) {
        if (it->second.use_count() == 1) {
            // The device copy goes first, while the map's reference still keeps the mesh alive:
            // the erase destroys it.
            mResourceSystem->releaseMesh(it->first);
            it = mSharedMeshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = mSharedTechniques.begin(); it != mSharedTechniques.end();) {
        if (it->second.use_count() == 1) {
            mResourceSystem->releaseTechnique(it->second.get());
            it = mSharedTechniques.erase(it);
        } else {
            ++it;
        }
    }
    // An image used by several models has one entry here, so it goes only after the last of them
    // has dropped it.
    for (auto it = mSharedImages.begin(); it != mSharedImages.end();) {
        if (it->second.use_count() == 1) {
            mResourceSystem->releaseImage(it->first);
            it = mSharedImages.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace tarn::_3d
