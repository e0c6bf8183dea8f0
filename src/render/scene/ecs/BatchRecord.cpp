/*
 * Flattens batches into one run of bytes, so that two states can be compared by their bytes alone.
 * addBatches walks the map in its own order and hands each key to addCamera and each entity to
 * addEntity and addParameters. Everything is appended to the vector the caller passed in, which
 * must outlive the record. Pointers go in as addresses, while matrices and parameter blocks go in
 * by value, since these can change behind an unchanged address.
 */
#include "render/scene/ecs/BatchRecord.h"

#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/ECSEngine.h"
#include "render/scene/ecs/RenderComponents.h"

namespace tarn::_3d {

// The length goes first so that neighbouring blocks cannot run together: {1},{2,3} and {1,2},{3}
// would otherwise leave the same bytes.
void BatchRecord::addBytes(const std::vector<std::byte>& bytes)
{
    add(bytes.size());
    mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
}

void BatchRecord::addCamera(const RenderBatchKey& key)
{
    add(key.cameraOrder);
    add(key.camera);
    add(key.hud);
    add(key.layerId);
    if (key.camera == nullptr)
        return;
    // The component is updated in place, so its address stays the same when the camera moves; only
    // these values reveal the movement.
    const CameraComponent& camera = *key.camera;
    add(camera.view);
    add(camera.projection);
    add(camera.viewProjection);
    add(camera.position);
    add(camera.viewport);
}

void BatchRecord::addEntity(const Entity& entity)
{
    add(&entity);
    add(RenderSystemBase::composeModelMatrix(entity.component<TransformComponent>()));
    const auto* picking = entity.component<PickingComponent>();
    add(picking != nullptr ? static_cast<const void*>(picking->model) : nullptr);
    const auto* mesh = entity.component<RenderMeshComponent>();
    add(mesh != nullptr);
    if (mesh == nullptr)
        return;
    add(mesh->indexBuffer);
    add(mesh->vertexBuffer);
    add(mesh->normalBuffer);
    add(mesh->colourBuffer);
    add(mesh->texcrdBuffer);
    add(mesh->flatFaces);
    add(mesh->indexTotal);
    add(mesh->pointTotal);
    add(mesh->firstIndex);
    add(mesh->vertexOffset);
    add(mesh->count);
    // Which faces the passes may leave out (the shadow's depends on nothing else of the mesh).
    add(mesh->closedOutwards);
}

void BatchRecord::addParameters(const Entity& entity, const RenderShaderResourceSet* set)
{
    const auto* params = entity.component<RenderParamsComponent>();
    if (set == nullptr || params == nullptr)
        return;
    // passes and blocks are parallel by index; the loop ends with the shorter one, so a pass
    // without a block adds nothing.
    for (std::size_t k = 0; k < params->passes.size() && k < params->blocks.size(); ++k)
        if (params->passes[k].second == set)
            addBytes(params->blocks[k]);
}

void BatchRecord::addBatches(const RenderSystemBase::BatchMap& batches)
{
    add(batches.size());
    for (const auto& [key, entities] : batches) {
        add(key.pass);
        add(key.textureSet);
        add(key.paramsSet);
        addCamera(key);
        add(entities.size());
        for (const Entity* entity : entities) {
            if (entity == nullptr)
                continue;
            addEntity(*entity);
            addParameters(*entity, key.paramsSet);
        }
    }
}

} // namespace tarn::_3d
