#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "render/device/RenderBuffer.h"
#include "render/scene/techniques/RenderPass.h"

namespace tarn::_3d {

class Image;
class RenderPipeline;

// The base of every concrete pass: owns the pass's pipeline (with its shader modules and state
// objects), its resource set of the per-entity uniform block (set 1) and the per-entity buffer,
// builds them once and records the draws of a batch. The device must outlive the objects: the
// renderer calls releaseDeviceObjects() before it destroys the device.
class DefaultRenderPass : public RenderPass {
public:
    // The std140 size of the ModelUniforms block, which every program reports for it: the data
    // ends at byte 248 and the block is rounded to a vec4.
    static constexpr std::uint64_t modelUniformsBlockSize = 256;

    DefaultRenderPass();
    // The image is not used.
    explicit DefaultRenderPass(const std::shared_ptr<Image>& image);
    ~DefaultRenderPass() override;

    // Builds the device objects; later calls do nothing, also after a stage failed to compile
    // (the stage texts are constant, so a second try would fail the same way). A failure logs
    // the pass class, the stage and its text and throws RenderError; the pass is left without a
    // pipeline and draws nothing.
    void init(RenderDevice* device) override;
    // Binds the pipeline and sets 1 to 3, then updates the per-entity block and draws each entity.
    void render(RenderCommandList* list, const RenderBatchKey& key, const std::vector<Entity*>& entities) override;
    RenderPipeline* pipeline() const override { return mPipeline; }
    RenderShaderResourceSet* shaderResourceSet() const override { return mShaderResourceSet; }
    // Yes unless one of its stages reads the clock (TimeInSeconds).
    bool drawnFromTheBatchAlone() const override;

    // The per-entity buffer as the block's image is laid out: 240 bytes (up to ModelID).
    virtual RenderBufferDesc getRenderBufferDecriptor() const;
    // Records the updates of the per-entity block for the entity.
    virtual void updateEntity(RenderCommandList* list, const RenderBatchKey& key, Entity* entity);

    // Whether init gave up because a stage did not compile.
    bool failed() const { return mFailed; }
    // The per-entity buffer (null before init).
    RenderBuffer* entityBuffer() const { return mEntityBuffer; }
    // Releases every device object; init may build them again.
    void releaseDeviceObjects();
    // Releases the device objects of every pass object that exists, the program-wide ones of the
    // techniques included. The renderer calls it while its context is still current, before the
    // device goes: the passes outlive it, and at exit they then only free memory. Render thread.
    static void releaseEveryPassDeviceObjects();
    // The same for the passes whose device objects the device made, and only those: what a
    // renderer that goes while others draw on must release, since its device goes with it. The
    // number of passes released; init on another device builds them again. Render thread.
    static std::size_t releaseEveryPassDeviceObjectsOf(const RenderDevice* device);
    // Whether any of the pass's device objects was made by the device.
    bool usesDevice(const RenderDevice* device) const;

    DefaultRenderPass(const DefaultRenderPass&) = delete;
    DefaultRenderPass& operator=(const DefaultRenderPass&) = delete;

protected:
    // Binds the pipeline and sets 1 to 3 for the batch; false without a pipeline.
    bool bindBatch(RenderCommandList* list, const RenderBatchKey& key);
    // The same with one of the pass's pipelines (its own or a variant).
    bool bindBatchWith(RenderCommandList* list, const RenderBatchKey& key, RenderPipeline* pipeline);
    // After init: a pipeline of the pass's own modules and states but for the faces it culls, kept
    // and released with the pass's own. The shaders are the same programs, so the driver's variants
    // of them serve both. Null without a pipeline of the pass's own or when the device refuses it.
    RenderPipeline* createCullingVariant(RenderDevice* device, RenderCullModeFlagsEnum cull);
    // init, and where it made the pipeline, the variant that culls those faces as variant 0.
    void initWithCullingVariant(RenderDevice* device, RenderCullModeFlagsEnum cull);
    // The variants in the order made; null past the last (and before init, after a release).
    RenderPipeline* variant(std::size_t index) const;
    // As render, but the entities the test picks are drawn with the variant (all of them with the
    // pass's own pipeline without one), in a batch of their own before the others.
    using EntityTest = bool (*)(const RenderBatchKey& key, const Entity& entity);
    void renderWithVariant(RenderCommandList* list, const RenderBatchKey& key, const std::vector<Entity*>& entities,
                           RenderPipeline* variant, EntityTest picks);

    // Owned; released (device first, then the object) by releaseDeviceObjects.
    RenderShaderResourceSet* mShaderResourceSet = nullptr;
    RenderBuffer* mEntityBuffer = nullptr;
    RenderPipeline* mPipeline = nullptr;

private:
    // The modules and state objects the pipeline refers to, kept as long as it.
    struct PipelineParts;
    std::unique_ptr<PipelineParts> mParts;
    bool mFailed = false;
};

// The base of the transparent passes: pass type 2, the weighted transparency outputs and their
// additive blending. A fragment body ends with writeTransparentOutput(colour).
class DefaultTransparentPass : public DefaultRenderPass {
public:
    using DefaultRenderPass::DefaultRenderPass;

    PassType passType() const override { return PassType::Transparent; }
    ShaderSource fragmentOutputs() const override;
    RenderPipelineColorBlendStateDesc pipelineColorBlendStateDesc() const override;
};

// Rounds a uniform block's byte size up to a whole number of vec4s (16 bytes), as std140 blocks
// are sized; at least 16.
constexpr std::uint64_t uniformBufferSize(std::uint64_t bytes)
{
    return bytes == 0 ? 16 : (bytes + 15) / 16 * 16;
}

} // namespace tarn::_3d
