#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "render/device/RenderBuffer.h"
#include "render/device/RenderCommandList.h"
#include "render/device/RenderFence.h"
#include "render/device/RenderFormats.h"
#include "render/device/RenderFramebuffer.h"
#include "render/device/RenderImage.h"
#include "render/device/RenderLimits.h"
#include "render/device/RenderPipeline.h"
#include "render/device/RenderSampler.h"
#include "render/device/RenderShader.h"
#include "render/device/RenderValueTypes.h"

namespace spdlog {
class logger;
}

namespace tarn::_3d {

// What endFrame leaves in GL for the host renderer that shares the context. Tested as bits: bit 0
// resets what the host expects; any value but Nothing hands the context over.
enum class RenderCompromise : uint32_t {
    Nothing = 0,
    SharedContext = 1,
};

// The render engine's door to the GPU, shaped after explicit graphics interfaces: resources are
// created from plain descriptors, and a create operation returns a new object that the caller owns.
// The device's release frees what it allocated for a resource (its GL objects); the object itself
// is deleted by its owner, except a shader resource set, which release destroys. RenderHandle does
// both in the right order. Created, used and destroyed on one thread, with the context current;
// every resource is released before the device is destroyed.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Initialises the device for the given context version; throws std::runtime_error below 3.3,
    // also after an earlier successful init, which a later call otherwise leaves as it is.
    virtual void init(const RenderVersion& version, std::shared_ptr<spdlog::logger> logger) = 0;
    // The same for the version the current context reports.
    virtual void init(std::shared_ptr<spdlog::logger> logger) = 0;

    virtual std::string getDeviceName() const = 0;
    virtual std::string getVendorName() const = 0;
    virtual std::string getVersionName() const = 0;
    virtual std::string getShadingLanguageVersionName() const = 0;
    virtual RenderVersion getVersion() const = 0;
    virtual bool hasVersion(uint32_t major, uint32_t minor) const = 0;
    virtual bool isSupportedFormat(RenderImageFormatEnum format) const = 0;
    virtual bool isSupportedFormat(RenderVertexFormatEnum format) const = 0;
    virtual const RenderFeatures& features() const = 0;
    virtual const RenderLimits& limits() const = 0;
    // The GL name of the framebuffer that stands for "no image" in framebuffer binds, clears and
    // blits: the host's window or item framebuffer (0 by default).
    virtual void setDefaultFramebuffer(unsigned int name) = 0;

    virtual RenderBuffer* createBuffer(const RenderBufferDesc& desc) = 0;
    // A new, idle and empty list.
    virtual RenderCommandList* createCommandList() = 0;
    virtual RenderFramebuffer* createFramebuffer(const RenderFramebufferDesc& desc) = 0;
    virtual RenderFence* createFence(const RenderFenceDesc& desc) = 0;
    virtual RenderImage* createImage(const RenderImageDesc& desc) = 0;
    virtual RenderPipeline* createPipeline(const RenderPipelineDesc& desc) = 0;
    virtual RenderPipelineVertexInputState* createPipelineVertexInputState(
        const RenderPipelineVertexInputStateDesc& desc)
        = 0;
    virtual RenderPipelineVertexInputAssemblyState* createPipelineVertexInputAssemblyState(
        const RenderPipelineVertexInputAssemblyStateDesc& desc)
        = 0;
    virtual RenderPipelineTessellationState* createPipelineTessellationState(
        const RenderPipelineTessellationStateDesc& desc)
        = 0;
    virtual RenderPipelineViewportState* createPipelineViewportState(const RenderPipelineViewportStateDesc& desc) = 0;
    virtual RenderPipelineRasterizationState* createPipelineRasterizationState(
        const RenderPipelineRasterizationStateDesc& desc)
        = 0;
    virtual RenderPipelineMultisampleState* createPipelineMultisampleState(
        const RenderPipelineMultisampleStateDesc& desc)
        = 0;
    virtual RenderPipelineDepthStencilState* createPipelineDepthStencilState(
        const RenderPipelineDepthStencilStateDesc& desc)
        = 0;
    virtual RenderPipelineColorBlendState* createPipelineColorBlendState(
        const RenderPipelineColorBlendStateDesc& desc)
        = 0;
    virtual RenderSampler* createSampler(const RenderSamplerDesc& desc) = 0;
    virtual RenderShaderModule* createShaderModule(const RenderShaderModuleDesc& desc) = 0;
    virtual RenderShaderResourceSet* createShaderResourceSet(const RenderShaderResourceSetDesc& desc) = 0;

    // A null pointer is ignored.
    virtual void release(RenderBuffer* buffer) = 0;
    // Frees nothing: a list holds CPU memory only, which its owner frees by deleting it.
    virtual void release(RenderCommandList* list) = 0;
    virtual void release(RenderFence* fence) = 0;
    virtual void release(RenderFramebuffer* framebuffer) = 0;
    virtual void release(RenderImage* image) = 0;
    virtual void release(RenderPipeline* pipeline) = 0;
    virtual void release(RenderPipelineVertexInputState* state) = 0;
    virtual void release(RenderPipelineVertexInputAssemblyState* state) = 0;
    virtual void release(RenderPipelineTessellationState* state) = 0;
    virtual void release(RenderPipelineViewportState* state) = 0;
    virtual void release(RenderPipelineRasterizationState* state) = 0;
    virtual void release(RenderPipelineMultisampleState* state) = 0;
    virtual void release(RenderPipelineDepthStencilState* state) = 0;
    virtual void release(RenderPipelineColorBlendState* state) = 0;
    virtual void release(RenderSampler* sampler) = 0;
    virtual void release(RenderShaderModule* module) = 0;
    // Destroys the set.
    virtual void release(RenderShaderResourceSet* set) = 0;

    // The mapped bytes, or null when the mapping fails.
    virtual void* mapBufferMemory(
        RenderBuffer* buffer, uint64_t offset, uint64_t size, RenderMapMemoryFlagsEnum flags)
        = 0;
    virtual void* mapImageMemory(RenderImage* image, uint64_t offset, uint64_t size, RenderMapMemoryFlagsEnum flags)
        = 0;
    virtual void flushMappedBufferMemory(RenderBuffer* buffer, uint64_t offset, uint64_t size) = 0;
    virtual void flushMappedImageMemory(RenderImage* image, uint64_t offset, uint64_t size) = 0;
    virtual void unmapBufferMemory(RenderBuffer* buffer) = 0;
    virtual void unmapImageMemory(RenderImage* image) = 0;

    // Replays the list's commands on the GL context, whether or not end() was called, and flushes.
    virtual void submit(RenderCommandList* list) = 0;
    // Replays the list's commands without the flush, where more commands follow at once (on
    // the software rasteriser each flush begins a new scene of binned primitives).
    virtual void execute(RenderCommandList* list) = 0;
    // The same, then arms the fence with the submission; a fence still armed is re-armed.
    virtual void submit(RenderCommandList* list, RenderFence* fence) = 0;

    // Takes the context back from the host renderer and restores the device's GL state.
    virtual void beginFrame() = 0;
    // Hands the context to the host renderer, with the window size in pixels.
    virtual void endFrame(RenderCompromise compromise, int width, int height) = 0;
    // Forgets the pipeline, program and shader resource sets it remembers as bound: for objects
    // shared with another device of the same context that the other device released. The next
    // frame applies the pipeline state in full and the next commands bind anew.
    virtual void forgetSharedBindings() = 0;

    // True when the fence has signalled or holds nothing.
    virtual bool queryFence(RenderFence* fence) = 0;
    virtual void resetFence(RenderFence* fence) = 0;
    // Waits without a time limit.
    virtual bool waitFence(RenderFence* fence) = 0;
    // Waits at most the timeout; the fence holds nothing afterwards, whatever the outcome.
    virtual bool waitFence(RenderFence* fence, uint64_t timeoutNanoseconds) = 0;
    virtual void waitIdle() = 0;
};

} // namespace tarn::_3d
