#include <algorithm>

#include "mesh/MeshGraph.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/ECSEngine.h"
#include "render/scene/ecs/RenderSystem.h"
#include "render/scene/ecs/ResourceSystem.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/RenderPass.h"
#include "render/scene/techniques/RenderTechnique.h"
#include "render/view/GraphicsRenderer.h"
#include "render/view/PickingSystem.h"

// The renderer's passes prepared ahead: the driver makes a pass's shader variants at its first
// draw with each state and target format, which on the software rasteriser takes a good part of a
// frame. A model's passes that will soon be drawn are drawn once before, off screen, with a small
// stand-in placed as the model is and the model's own parameter and texture sets.

namespace tarn::_3d {

namespace {

// A tetrahedron: every pass a model's technique lists can draw it, the outline with its edges.
std::shared_ptr<Mesh<float>> warmUpMesh()
{
    MeshGraph<float> graph;
    const VertexHandle a = graph.add_vertex({0.0f, 0.0f, 0.0f});
    const VertexHandle b = graph.add_vertex({1.0f, 0.0f, 0.0f});
    const VertexHandle c = graph.add_vertex({0.0f, 1.0f, 0.0f});
    const VertexHandle d = graph.add_vertex({0.0f, 0.0f, 1.0f});
    graph.add_face(a, c, b);
    graph.add_face(a, b, d);
    graph.add_face(a, d, c);
    graph.add_face(b, c, d);
    return std::make_shared<GraphMesh<float>>(std::move(graph));
}

} // namespace

void GraphicsRenderer::offerWarmUp(std::uint32_t uid)
{
    if (std::find(mWarmUps.begin(), mWarmUps.end(), uid) == mWarmUps.end())
        mWarmUps.push_back(uid);
    mResourceSystem->countPassWarmUps(mWarmUps.size());
}

bool GraphicsRenderer::warmUpNextPass()
{
    bool drawn = false;
    while (!mWarmUps.empty() && !drawn) {
        Entity* entity = getModelEntity(mWarmUps.front());
        const auto* technique = entity != nullptr ? entity->component<RenderTechniqueComponent>() : nullptr;
        if (technique == nullptr || technique->technique == nullptr) {
            mWarmUps.pop_front();
            continue;
        }
        const auto mesh = mModelMeshes.find(mWarmUps.front());
        const bool building = mesh != mModelMeshes.end() && mResourceSystem->meshBuildPending(mesh->second);
        const auto* params = entity->component<RenderParamsComponent>();
        const auto& passes = technique->technique->passes();
        for (std::size_t k = 0; k < passes.size() && !drawn; ++k) {
            RenderPass* pass = passes[k].first.get();
            if (pass == nullptr)
                continue;
            const bool wanted = technique->technique->preparedAhead(k) || (building && technique->passEnabled(k));
            const RenderSystemBase& system = pass->hasType(PassType::Pick) ? static_cast<RenderSystemBase&>(*mPickingSystem)
                                                                            : static_cast<RenderSystemBase&>(*mRenderSystem);
            if (!wanted || system.prepared(*pass))
                continue;
            // A pass the frame leaves out for the model is not prepared for it either.
            if (params != nullptr && k < params->blocks.size() && pass->drawsNothingFor(*entity, params->blocks[k]))
                continue;
            drawn = warmUpPass(*entity, k);
        }
        if (!drawn)
            mWarmUps.pop_front();
    }
    mResourceSystem->countPassWarmUps(mWarmUps.size());
    if (mWarmUps.empty()) {
        mRenderSystem->releaseWarmUpTargets();
        mPickingSystem->releaseWarmUpImages();
    }
    return drawn;
}

bool GraphicsRenderer::warmUpPass(Entity& entity, std::size_t passIndex)
{
    const CameraComponent* camera = nullptr;
    if (const auto* view = entity.component<ViewComponent>(); view != nullptr && !view->cameras.empty())
        camera = view->cameras.front();
    for (auto it = mCameraEntities.begin(); camera == nullptr && it != mCameraEntities.end(); ++it)
        camera = it->second->component<CameraComponent>();
    const auto* transform = entity.component<TransformComponent>();
    if (camera == nullptr || transform == nullptr)
        return false;
    if (mWarmUpEntity == nullptr) {
        mWarmUpMesh = warmUpMesh();
        RenderMeshComponent* mesh = mResourceSystem->createMesh(mWarmUpMesh.get());
        mResourceSystem->prepareOutlineEdges(mWarmUpMesh.get());
        // Neither seen by a camera nor picked: the systems' frames never gather it.
        mWarmUpEntity = mEngine->createEntity();
        mWarmUpEntity->add<TransformComponent>();
        mWarmUpEntity->add(mesh);
    }
    *mWarmUpEntity->component<TransformComponent>() = *transform;

    const RenderTechnique& technique = *entity.component<RenderTechniqueComponent>()->technique;
    RenderPass* pass = technique.passes()[passIndex].first.get();
    const auto* params = entity.component<RenderParamsComponent>();
    RenderShaderResourceSet* paramsSet
        = params != nullptr && passIndex < params->passes.size() ? params->passes[passIndex].second : nullptr;
    const bool pick = pass->hasType(PassType::Pick);
    const auto* textures = entity.component<RenderTextureComponent>();
    RenderShaderResourceSet* textureSet = !pick && textures != nullptr ? textures->set : nullptr;
    const RenderBatchKey key{camera->order, camera, false, pass->layerId(), pass, textureSet, paramsSet};
    if (pick)
        mPickingSystem->warmUp(key, mWarmUpEntity);
    else
        mRenderSystem->warmUp(key, mWarmUpEntity);
    return true;
}

void GraphicsRenderer::releaseWarmUp()
{
    mWarmUps.clear();
    if (mWarmUpEntity != nullptr)
        mEngine->destroyEntity(mWarmUpEntity);
    mWarmUpEntity = nullptr;
    if (mWarmUpMesh)
        mResourceSystem->releaseMesh(mWarmUpMesh.get());
    mWarmUpMesh.reset();
}

} // namespace tarn::_3d
