/*
 * Holds the common life of a render pass: building its pipeline from the descriptions that
 * subclasses override, drawing batches of entities with it, and giving its device objects back.
 * init() has to succeed before render() draws anything; each draw then binds the batch once and
 * rewrites one shared uniform buffer per entity. Every pass also enters a mutex-guarded registry
 * on construction, through which device objects can be released for all passes or for one device
 * while the pass objects live on. Transparent passes replace the fragment outputs and blending
 * with weighted sums.
 */
#include "render/scene/techniques/DefaultRenderPass.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>
#include <typeinfo>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "core/log.h"
#include "reflection/TypeName.h"
#include "render/device/RenderCommandList.h"
#include "render/device/RenderDevice.h"
#include "render/device/RenderHandle.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/ECSEngine.h"
#include "render/scene/ecs/RenderComponents.h"
#include "render/scene/techniques/SharedShaderModules.h"

namespace tarn::_3d {

namespace {

// Used only to name the stage in the log when a shader does not compile.
const char* stageName(RenderShaderStageFlagsEnum stage)
{
    switch (stage) {
    case RenderShaderStageFlagsEnum::VertexBit:
        return "vertex";
    case RenderShaderStageFlagsEnum::GeometryBit:
        return "geometry";
    case RenderShaderStageFlagsEnum::FragmentBit:
        return "fragment";
    default:
        return "other";
    }
}

// Every pass object that exists, so that their device objects can go before the device does.
// Never destroyed: passes held until exit unregister themselves after every other static is gone.
struct LivePasses {
    // Held for every access to passes, including the whole of a registry-wide release.
    std::mutex mutex;
    // Plain pointers that own nothing; the destructor of a pass takes its entry out.
    std::vector<DefaultRenderPass*> passes;
};

LivePasses& livePasses()
{
    // The language makes the first call safe against concurrent ones, so passes may be constructed
    // on several threads.
    static LivePasses* const registry = new LivePasses();
    return *registry;
}

void registerLivePass(DefaultRenderPass* pass)
{
    LivePasses& registry = livePasses();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    registry.passes.push_back(pass);
}

// The last entry takes the place of the removed one, so the order of the registry is not kept. A
// pass that is not listed is ignored.
void unregisterLivePass(DefaultRenderPass* pass)
{
    LivePasses& registry = livePasses();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = std::find(registry.passes.begin(), registry.passes.end(), pass);
    if (found != registry.passes.end()) {
        *found = registry.passes.back();
        registry.passes.pop_back();
    }
}

} // namespace

// Owns what the pipelines refer to by plain pointer: the shader modules and the state objects. It
// must therefore outlive mPipeline and every variant, which is why it is reset only after they are
// released.
struct DefaultRenderPass::PipelineParts {
    // Shared with the passes whose stages have the same texts.
    std::vector<std::shared_ptr<RenderShaderModule>> modules;
    RenderHandle<RenderPipelineVertexInputState> vertexInput;
    RenderHandle<RenderPipelineVertexInputAssemblyState> assembly;
    RenderHandle<RenderPipelineTessellationState> tessellation;
    RenderHandle<RenderPipelineViewportState> viewport;
    RenderHandle<RenderPipelineRasterizationState> rasterization;
    RenderHandle<RenderPipelineMultisampleState> multisample;
    RenderHandle<RenderPipelineDepthStencilState> depthStencil;
    RenderHandle<RenderPipelineColorBlendState> colorBlend;
    // Variants of the pipeline, each with its own rasterization state.
    std::vector<RenderHandle<RenderPipelineRasterizationState>> variantRasterizations;
    // Released by hand in releaseDeviceObjects(), unlike the handles around it. The position in
    // this list is the index that variant() takes.
    std::vector<RenderPipeline*> variants;
};

// Gives back everything the pass holds on the device. Clearing mFailed at the end also lifts the
// block that a failed init() leaves, so building can be tried again, for example on a new device.
void DefaultRenderPass::releaseDeviceObjects()
{
    // The pipelines before what they refer to.
    if (mParts)
        for (RenderPipeline*& variant : mParts->variants)
            releaseRenderResource(variant);
    releaseRenderResource(mPipeline);
    // The resource set goes before the buffer it describes.
    releaseRenderResource(mShaderResourceSet);
    releaseRenderResource(mEntityBuffer);
    mParts.reset();
    mFailed = false;
}

// The registry stays locked throughout, and the mutex is not recursive: constructing or destroying
// a pass from within a release would deadlock.
void DefaultRenderPass::releaseEveryPassDeviceObjects()
{
    LivePasses& registry = livePasses();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    for (DefaultRenderPass* pass : registry.passes)
        pass->releaseDeviceObjects();
}

// Looks at the objects one by one instead of at the pipeline alone, because an init() that threw
// can leave the entity buffer and resource set behind without a pipeline. A null device matches
// nothing.
bool DefaultRenderPass::usesDevice(const RenderDevice* device) const
{
    if (device == nullptr)
        return false;
    const auto on = [device](const RenderDeviceResource* resource) {
        return resource != nullptr && resource->device() == device;
    };
    if (on(mPipeline) || on(mShaderResourceSet) || on(mEntityBuffer))
        return true;
    if (!mParts)
        return false;
    for (const auto& module : mParts->modules)
        if (on(module.get()))
            return true;
    for (const RenderPipeline* variant : mParts->variants)
        if (on(variant))
            return true;
    return on(mParts->vertexInput.get()) || on(mParts->assembly.get()) || on(mParts->tessellation.get())
           || on(mParts->viewport.get()) || on(mParts->rasterization.get()) || on(mParts->multisample.get())
           || on(mParts->depthStencil.get()) || on(mParts->colorBlend.get());
}

// Returns the number of passes that were released, not the number of objects. Passes on other
// devices keep theirs.
std::size_t DefaultRenderPass::releaseEveryPassDeviceObjectsOf(const RenderDevice* device)
{
    LivePasses& registry = livePasses();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    std::size_t released = 0;
    for (DefaultRenderPass* pass : registry.passes) {
        if (!pass->usesDevice(device))
            continue;
        pass->releaseDeviceObjects();
        ++released;
    }
    return released;
}

DefaultRenderPass::DefaultRenderPass()
{
    registerLivePass(this);
}

// The image is not used here; the pass is registered just as by the default constructor.
DefaultRenderPass::DefaultRenderPass(const std::shared_ptr<Image>&)
{
    registerLivePass(this);
}

// Unregistering comes first, so that a registry-wide release no longer finds the pass while it
// gives up its objects.
DefaultRenderPass::~DefaultRenderPass()
{
    unregisterLivePass(this);
    releaseDeviceObjects();
}

// The size is three 4x4 matrices of 64 bytes and a padded 3x3 matrix of 48: 3 * 64 + 48 = 240.
// updateEntity() fills exactly this range. The transfer usage is there because the contents are
// rewritten for each entity.
RenderBufferDesc DefaultRenderPass::getRenderBufferDecriptor() const
{
    return {240, RenderBufferUsageFlagsEnum::UniformBufferBit | RenderBufferUsageFlagsEnum::HostTransferDstBit};
}

// Can be called repeatedly: it returns at once when the pipeline exists or an earlier attempt
// failed, so a broken shader is compiled and logged once rather than on every call. A failure
// throws RenderError and stays recorded until releaseDeviceObjects().
void DefaultRenderPass::init(RenderDevice* device)
{
    if (device == nullptr || mPipeline != nullptr || mFailed)
        return;

    // The buffer is bound whole; GL wants at least the block's own size behind a binding, and the
    // per-entity image stops short of the block's end.
    RenderBufferDesc bufferDesc = getRenderBufferDecriptor();
    bufferDesc.size = std::max(uniformBufferSize(bufferDesc.size), modelUniformsBlockSize);
    if (mEntityBuffer == nullptr)
        mEntityBuffer = device->createBuffer(bufferDesc);
    if (mShaderResourceSet == nullptr) {
        RenderShaderResourceSetDesc setDesc;
        // Binding 1 of this set holds the per-entity block. bindBatchWith() puts the set itself
        // into slot 1.
        setDesc.layoutItems.push_back({"ModelUniforms", 1, RenderShaderResourceTypeEnum::UniformBuffer, allGraphicsStages});
        setDesc.bufferDescriptors.push_back({mEntityBuffer, 0, mEntityBuffer != nullptr ? mEntityBuffer->size() : 0});
        mShaderResourceSet = device->createShaderResourceSet(setDesc);
    }

    // Kept local while the stages compile: if one fails, the throw frees the modules gathered so
    // far and mParts stays untouched.
    auto parts = std::make_unique<PipelineParts>();
    for (const PassShaderStage& stage : pipelineStageDescriptors()) {
        std::shared_ptr<RenderShaderModule> module = sharedShaderModule(*device, stage);
        if (module == nullptr) {
            // Recorded before the throw, so that a caller who catches the error and calls again
            // does not repeat the attempt.
            mFailed = true;
            log::error("The {} stage of the render pass {} does not compile; the pass draws nothing.",
                       stageName(stage.stage), demangle(typeid(*this).name()));
            log::error("### shader code start ###");
            log::error("{}", stage.text);
            log::error("### end of shader code ###");
            throw RenderError("Fatal! Error compiling shader");
        }
        parts->modules.push_back(std::move(module));
    }

    // The descriptions come from overridable methods; this is where a subclass's states enter the
    // pipeline.
    parts->vertexInput.reset(device->createPipelineVertexInputState(pipelineVertexInputStateDesc()));
    parts->assembly.reset(device->createPipelineVertexInputAssemblyState(pipelineVertexInputAssemblyStateDesc()));
    parts->tessellation.reset(device->createPipelineTessellationState(pipelineTessellationStateDesc()));
    parts->viewport.reset(device->createPipelineViewportState(pipelineViewportStateDesc()));
    parts->rasterization.reset(device->createPipelineRasterizationState(pipelineRasterizationStateDesc()));
    parts->multisample.reset(device->createPipelineMultisampleState(pipelineMultisampleStateDesc()));
    parts->depthStencil.reset(device->createPipelineDepthStencilState(pipelineDepthStencilStateDesc()));
    parts->colorBlend.reset(device->createPipelineColorBlendState(pipelineColorBlendStateDesc()));

    RenderPipelineDesc pipelineDesc;
    for (const auto& module : parts->modules)
        pipelineDesc.shaderStages.push_back(module.get());
    pipelineDesc.vertexInputState = parts->vertexInput.get();
    pipelineDesc.vertexInputAssemblyState = parts->assembly.get();
    pipelineDesc.tessellationState = parts->tessellation.get();
    pipelineDesc.viewportState = parts->viewport.get();
    pipelineDesc.rasterizationState = parts->rasterization.get();
    pipelineDesc.multisampleState = parts->multisample.get();
    pipelineDesc.depthStencilState = parts->depthStencil.get();
    pipelineDesc.colorBlendState = parts->colorBlend.get();
    // Moving the owner does not move the objects, so the pointers collected in pipelineDesc stay
    // valid. With the parts stored first, they are held for as long as the pipeline is.
    mParts = std::move(parts);
    mPipeline = device->createPipeline(pipelineDesc);
    if (mPipeline == nullptr) {
        mFailed = true;
        log::error("The pipeline of the render pass {} could not be made; the pass draws nothing.",
                   demangle(typeid(*this).name()));
        throw RenderError("Fatal! Error creating pipeline");
    }
}

// Tells whether the picture of a batch depends on nothing but the batch, by searching the shader
// texts for the clock's name. It is a plain text search: a mention in a shader comment also counts
// and gives false.
bool DefaultRenderPass::drawnFromTheBatchAlone() const
{
    // The pass's own stage bodies: the shared declarations name the clock for every pass.
    constexpr std::string_view clock = "TimeInSeconds";
    for (const ShaderSource& body : {vertexShader(), geometryShader(), fragmentShader()})
        if (body.text.find(clock) != std::string::npos)
            return false;
    return true;
}

// Draws the entities accepted by picks with the variant and the others with the pass's own
// pipeline. Of A, B and C with only B picked, B is drawn first, then A and C: the order of the
// batch is not kept, so use this only where the order does not matter.
void DefaultRenderPass::renderWithVariant(RenderCommandList* list, const RenderBatchKey& key,
                                          const std::vector<Entity*>& entities, RenderPipeline* variant, EntityTest picks)
{
    if (variant == nullptr || picks == nullptr) {
        // The qualified call bypasses overrides: a subclass whose render() calls this method would
        // otherwise recurse without end.
        DefaultRenderPass::render(list, key, entities);
        return;
    }
    std::vector<Entity*> others;
    bool variantBound = false;
    for (Entity* entity : entities) {
        if (entity == nullptr)
            continue;
        if (!picks(key, *entity)) {
            others.push_back(entity);
            continue;
        }
        // Bound at the first picked entity, so a batch without any costs no extra pipeline change.
        if (!variantBound && !bindBatchWith(list, key, variant))
            return;
        variantBound = true;
        updateEntity(list, key, entity);
        draw(list, entity->component<RenderMeshComponent>());
    }
    // render() binds the batch anew, which puts the pass's own pipeline back in place of the
    // variant.
    if (!others.empty())
        DefaultRenderPass::render(list, key, others);
}

void DefaultRenderPass::render(RenderCommandList* list, const RenderBatchKey& key, const std::vector<Entity*>& entities)
{
    if (!bindBatch(list, key))
        return;
    for (Entity* entity : entities) {
        if (entity == nullptr)
            continue;
        // The buffer is shared by all entities, so each update has to be recorded right before its
        // own draw.
        updateEntity(list, key, entity);
        draw(list, entity->component<RenderMeshComponent>());
    }
}

// Builds a second pipeline that differs from the first only in its cull mode and appends it to the
// variants. It needs a finished init() and returns null if that is missing or the device refuses.
// The pass keeps ownership of the result.
RenderPipeline* DefaultRenderPass::createCullingVariant(RenderDevice* device, RenderCullModeFlagsEnum cull)
{
    if (device == nullptr || mPipeline == nullptr || !mParts)
        return nullptr;
    RenderPipelineRasterizationStateDesc rasterization = pipelineRasterizationStateDesc();
    rasterization.cullMode = cull;
    RenderHandle<RenderPipelineRasterizationState> state(device->createPipelineRasterizationState(rasterization));
    if (!state)
        return nullptr;
    // The copied description points at the states held in mParts; only the rasterization state is
    // exchanged.
    RenderPipelineDesc desc = mPipeline->desc();
    desc.rasterizationState = state.get();
    RenderPipeline* variant = device->createPipeline(desc);
    if (variant == nullptr)
        return nullptr;
    // Stored only once the pipeline exists; on the failure paths above, the handle frees the state
    // on return.
    mParts->variantRasterizations.push_back(std::move(state));
    mParts->variants.push_back(variant);
    return variant;
}

// Adds the variant only in the call that builds the pipeline. A second call finds mPipeline set
// and adds nothing, so the variant keeps index 0. If it could not be made, variant(0) is null and
// renderWithVariant() draws everything the normal way.
void DefaultRenderPass::initWithCullingVariant(RenderDevice* device, RenderCullModeFlagsEnum cull)
{
    const bool fresh = mPipeline == nullptr;
    DefaultRenderPass::init(device);
    if (fresh && mPipeline != nullptr)
        createCullingVariant(device, cull);
}

RenderPipeline* DefaultRenderPass::variant(std::size_t index) const
{
    return mParts && index < mParts->variants.size() ? mParts->variants[index] : nullptr;
}

bool DefaultRenderPass::bindBatch(RenderCommandList* list, const RenderBatchKey& key)
{
    return bindBatchWith(list, key, mPipeline);
}

// Slot 1 takes the pass's own set, slot 2 the batch's parameters and slot 3 its textures; slot 0
// is left as it was. False means nothing was bound, and the callers then stop drawing.
bool DefaultRenderPass::bindBatchWith(RenderCommandList* list, const RenderBatchKey& key, RenderPipeline* pipeline)
{
    if (list == nullptr || pipeline == nullptr)
        return false;
    list->bindPipeline({pipeline});
    RenderShaderResourceSet* const own = mShaderResourceSet;
    list->bindShaderResourceSets({1, 1, &own});
    RenderShaderResourceSet* const params = key.paramsSet;
    list->bindShaderResourceSets({2, 1, &params});
    RenderShaderResourceSet* const textures = key.textureSet;
    list->bindShaderResourceSets({3, 1, &textures});
    return true;
}

// Computes the entity's matrices and records their upload. A missing transform or camera counts as
// the identity.
void DefaultRenderPass::updateEntity(RenderCommandList* list, const RenderBatchKey& key, Entity* entity)
{
    if (list == nullptr || entity == nullptr || mEntityBuffer == nullptr)
        return;
    const auto* transform = entity->component<TransformComponent>();
    const glm::mat4 model = transform != nullptr ? composeModelMatrix(*transform) : glm::mat4(1.0f);
    const glm::mat4 view = key.camera != nullptr ? key.camera->view : glm::mat4(1.0f);
    const glm::mat4 viewProjection = key.camera != nullptr ? key.camera->viewProjection : glm::mat4(1.0f);
    const glm::mat4 modelView = view * model;
    const glm::mat4 modelViewProjection = viewProjection * model;
    // The inverse transpose keeps normals perpendicular under uneven scaling: a model stretched by
    // 2 along x needs its normals' x halved. The model view matrix has to be invertible for this.
    const glm::mat3 normal = glm::transpose(glm::mat3(glm::inverse(modelView)));
    // A uniform block pads each column of a 3x3 matrix to four floats, so column 1 starts at
    // element 4 and the whole takes 12 floats, or 48 bytes.
    float normalColumns[12] = {};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            normalColumns[c * 4 + r] = normal[c][r];

    RenderBuffer* buffer = mEntityBuffer;
    // The offsets follow the order of the block: 64 bytes per matrix, with the normal matrix
    // ending at 192 + 48 = 240.
    list->updateBuffer({buffer, 0, 64, &model});
    list->updateBuffer({buffer, 64, 64, &modelView});
    list->updateBuffer({buffer, 128, 64, &modelViewProjection});
    list->updateBuffer({buffer, 192, 48, normalColumns});
}

// Near fragments weigh more: at depth 0 the factor is 3000, at 0.9 it is 3000 * 0.001 = 3, and at
// 0.99 the product 0.003 is raised to the floor of 0.01, so distant surfaces still count. Colour
// and weight are both multiplied by alpha, so that TransparencyCombinePass can divide one by the
// other.
ShaderSource DefaultTransparentPass::fragmentOutputs() const
{
    return "layout(location = 0) out vec4 FragColor; layout(location = 1) out vec4 TransparencyBufferA; "
           "layout(location = 2) out float TransparencyBufferB; void writeTransparentOutput(vec4 outColor) { "
           "float weight = outColor.a * max(1e-2, 3e3 * (1 - gl_FragCoord.z) * (1 - gl_FragCoord.z) * "
           "(1 - gl_FragCoord.z)); TransparencyBufferA = vec4(outColor.rgb * outColor.a * weight, outColor.a); "
           "TransparencyBufferB = outColor.a * weight; FragColor = vec4(0.0, 0.0, 0.0, 0.0); }";
}

// Colours are added up, while alpha is multiplied by 1 - alpha of each fragment: starting from 1,
// two fragments of alpha 0.5 leave 0.5 and then 0.25. Sums and products do not depend on order, so
// transparent surfaces need no sorting. The alpha in TransparencyBufferA is what the combine pass
// reads as r.
RenderPipelineColorBlendStateDesc DefaultTransparentPass::pipelineColorBlendStateDesc() const
{
    RenderPipelineColorBlendStateDesc desc;
    desc.logicOpEnable = false;
    desc.logicOp = RenderLogicOpEnum::Copy;
    RenderColorBlendAttachmentStateDesc blend;
    blend.blendEnable = true;
    blend.colorBlendOp = RenderBlendOpEnum::Add;
    blend.srcColorBlendFactor = RenderBlendFactorEnum::One;
    blend.dstColorBlendFactor = RenderBlendFactorEnum::One;
    blend.alphaBlendOp = RenderBlendOpEnum::Add;
    blend.srcAlphaBlendFactor = RenderBlendFactorEnum::Zero;
    blend.dstAlphaBlendFactor = RenderBlendFactorEnum::OneMinusSrcAlpha;
    blend.colorWriteMask = RenderColorComponentFlagsEnum::All;
    desc.blendStates = {blend};
    return desc;
}

} // namespace tarn::_3d
