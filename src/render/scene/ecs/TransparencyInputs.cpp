#include "render/scene/ecs/TransparencyInputs.h"

#include <cstring>
#include <type_traits>

#include "render/device/RenderPipelineStateDescs.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/ECSEngine.h"
#include "render/scene/ecs/RenderComponents.h"
#include "render/scene/techniques/RenderPass.h"

namespace tarn::_3d {

namespace {

class Record {
public:
    explicit Record(std::vector<std::byte>& bytes) : mBytes(bytes) {}

    template <typename T>
    void add(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* first = reinterpret_cast<const std::byte*>(&value);
        mBytes.insert(mBytes.end(), first, first + sizeof(T));
    }
    void addBytes(const std::vector<std::byte>& bytes)
    {
        add(bytes.size());
        mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
    }

private:
    std::vector<std::byte>& mBytes;
};

bool writesDepth(const RenderPipelineDepthStencilStateDesc& desc)
{
    return desc.depthTestEnable && desc.depthWriteEnable;
}

bool keepsStencil(const RenderStencilOpStateDesc& face)
{
    return face.stencilFailOp == RenderStencilOpEnum::Keep && face.depthFailOp == RenderStencilOpEnum::Keep
           && face.passOp == RenderStencilOpEnum::Keep;
}

std::uint32_t stencilWrites(const RenderPipelineDepthStencilStateDesc& desc)
{
    if (!desc.stencilTestEnable)
        return 0;
    const auto of = [](const RenderStencilOpStateDesc& face) { return keepsStencil(face) ? 0u : face.writeMask; };
    return of(desc.stencilFront) | of(desc.stencilBack);
}

std::uint32_t stencilReads(const RenderPipelineDepthStencilStateDesc& desc)
{
    if (!desc.stencilTestEnable)
        return 0;
    const auto of = [](const RenderStencilOpStateDesc& face) {
        return face.compareOp == RenderCompareOpEnum::Always ? 0u : face.compareMask;
    };
    return of(desc.stencilFront) | of(desc.stencilBack);
}

void addStencilFace(Record& record, const RenderStencilOpStateDesc& face)
{
    record.add(face.stencilFailOp);
    record.add(face.depthFailOp);
    record.add(face.passOp);
    record.add(face.compareOp);
    record.add(face.compareMask);
    record.add(face.reference);
    record.add(face.writeMask);
}

void addCamera(Record& record, const RenderBatchKey& key)
{
    record.add(key.cameraOrder);
    record.add(key.camera);
    record.add(key.hud);
    record.add(key.layerId);
    if (key.camera == nullptr)
        return;
    const CameraComponent& camera = *key.camera;
    record.add(camera.view);
    record.add(camera.projection);
    record.add(camera.viewProjection);
    record.add(camera.position);
    record.add(camera.viewport);
}

void addEntity(Record& record, const Entity& entity)
{
    record.add(&entity);
    const auto* transform = entity.component<TransformComponent>();
    record.add(RenderSystemBase::composeModelMatrix(transform));
    const auto* mesh = entity.component<RenderMeshComponent>();
    record.add(mesh != nullptr);
    if (mesh == nullptr)
        return;
    record.add(mesh->indexBuffer);
    record.add(mesh->vertexBuffer);
    record.add(mesh->normalBuffer);
    record.add(mesh->colourBuffer);
    record.add(mesh->texcrdBuffer);
    record.add(mesh->flatFaces);
    record.add(mesh->indexTotal);
    record.add(mesh->pointTotal);
    record.add(mesh->firstIndex);
    record.add(mesh->vertexOffset);
    record.add(mesh->count);
}

// The bytes of the entity's parameter block bound as the set (none without a set).
void addParameters(Record& record, const Entity& entity, const RenderShaderResourceSet* set)
{
    const auto* params = entity.component<RenderParamsComponent>();
    if (set == nullptr || params == nullptr)
        return;
    for (std::size_t k = 0; k < params->passes.size() && k < params->blocks.size(); ++k)
        if (params->passes[k].second == set)
            record.addBytes(params->blocks[k]);
}

} // namespace

std::optional<std::vector<std::byte>> recordTransparencyInputs(const TransparencyFrame& frame)
{
    if (frame.opaque == nullptr || frame.transparent == nullptr)
        return std::nullopt;
    std::uint32_t transparentReads = 0;
    std::uint32_t transparentWrites = 0;
    for (const auto& [key, entities] : *frame.transparent) {
        if (key.pass == nullptr)
            continue;
        const RenderPipelineDepthStencilStateDesc desc = key.pass->pipelineDepthStencilStateDesc();
        if (!key.pass->drawnFromTheBatchAlone() || writesDepth(desc))
            return std::nullopt;
        transparentReads |= stencilReads(desc);
        transparentWrites |= stencilWrites(desc);
    }
    for (const RenderSystemBase::BatchMap* group : frame.later) {
        if (group == nullptr)
            continue;
        for (const auto& [key, entities] : *group)
            if (key.pass != nullptr && (stencilReads(key.pass->pipelineDepthStencilStateDesc()) & transparentWrites) != 0)
                return std::nullopt;
    }

    std::vector<std::byte> bytes;
    Record record(bytes);
    record.add(frame.targets.size());
    for (const void* target : frame.targets)
        record.add(target);
    record.add(frame.width);
    record.add(frame.height);
    record.add(frame.origin);
    record.add(frame.clip.has_value());
    if (frame.clip)
        record.add(*frame.clip);
    record.add(frame.contentGeneration);

    // What the opaque group leaves for the transparent passes' tests.
    for (const auto& [key, entities] : *frame.opaque) {
        if (key.pass == nullptr)
            continue;
        const RenderPipelineDepthStencilStateDesc desc = key.pass->pipelineDepthStencilStateDesc();
        const bool depth = writesDepth(desc);
        const std::uint32_t stencil = stencilWrites(desc) & transparentReads;
        if (!depth && stencil == 0)
            continue;
        if (!key.pass->drawnFromTheBatchAlone())
            return std::nullopt;
        const void* stage = key.pass->depthStage();
        record.add(stage != nullptr ? stage : static_cast<const void*>(key.pass));
        record.add(key.textureSet);
        if (stage == nullptr)
            record.add(key.paramsSet);
        record.add(depth);
        if (depth) {
            record.add(desc.depthCompareOp);
            record.add(desc.depthBoundsTestEnable);
        }
        record.add(stencil);
        if (stencil != 0) {
            addStencilFace(record, desc.stencilFront);
            addStencilFace(record, desc.stencilBack);
        }
        addCamera(record, key);
        record.add(entities.size());
        for (const Entity* entity : entities) {
            if (entity == nullptr)
                continue;
            addEntity(record, *entity);
            if (stage == nullptr)
                addParameters(record, *entity, key.paramsSet);
        }
    }

    // The transparent batches themselves.
    for (const auto& [key, entities] : *frame.transparent) {
        if (key.pass == nullptr)
            continue;
        record.add(key.pass);
        record.add(key.textureSet);
        record.add(key.paramsSet);
        addCamera(record, key);
        record.add(entities.size());
        for (const Entity* entity : entities) {
            if (entity == nullptr)
                continue;
            addEntity(record, *entity);
            addParameters(record, *entity, key.paramsSet);
        }
    }
    return bytes;
}

} // namespace tarn::_3d
