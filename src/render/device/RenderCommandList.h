#pragma once

#include "render/device/RenderCommands.h"
#include "render/device/RenderDeviceResource.h"

namespace tarn::_3d {

// Work for the GPU, recorded between begin() and end() and replayed by every submission of the list.
// Recording touches no GL state. The list keeps the addresses of the framebuffers, pipelines,
// buffers, images and sets its commands name: they must outlive every submission. Arrays the
// commands point to are copied, so the caller may free them once the recorder returns.
class RenderCommandList : public RenderDeviceResourceImpl<RenderCommandList> {
public:
    using RenderDeviceResourceImpl::RenderDeviceResourceImpl;

    // Starts a new recording from an empty list.
    virtual void begin() = 0;
    virtual void end() = 0;

    virtual void bindFramebuffer(const RenderBindFramebufferCmd& cmd) = 0;
    virtual void bindPipeline(const RenderBindPipelineCmd& cmd) = 0;
    virtual void bindIndexBuffer(const RenderBindIndexBufferCmd& cmd) = 0;
    virtual void bindVertexBuffers(const RenderBindVertexBuffersCmd& cmd) = 0;
    virtual void bindShaderResourceSets(const RenderBindShaderResourceSetsCmd& cmd) = 0;

    virtual void setBlendConstants(const RenderSetBlendConstantsCmd& cmd) = 0;
    virtual void setDepthBias(const RenderSetDepthBiasCmd& cmd) = 0;
    virtual void setDepthBounds(const RenderSetDepthBoundsCmd& cmd) = 0;
    virtual void setLineWidth(const RenderSetLineWidthCmd& cmd) = 0;
    virtual void setStencilCompareMask(const RenderSetStencilCompareMaskCmd& cmd) = 0;
    virtual void setStencilReference(const RenderSetStencilReferenceCmd& cmd) = 0;
    virtual void setStencilWriteMask(const RenderSetStencilWriteMaskCmd& cmd) = 0;
    virtual void setScissor(const RenderSetScissorCmd& cmd) = 0;
    virtual void setScissors(const RenderSetScissorsCmd& cmd) = 0;
    virtual void setViewport(const RenderSetViewportCmd& cmd) = 0;
    virtual void setViewports(const RenderSetViewportsCmd& cmd) = 0;

    virtual void dispatchCompute(const RenderDispatchComputeCmd& cmd) = 0;
    virtual void dispatchComputeIndirect(const RenderDispatchComputeIndirectCmd& cmd) = 0;
    virtual void blit(const RenderBlitCmd& cmd) = 0;
    virtual void clear(const RenderClearCmd& cmd) = 0;
    virtual void draw(const RenderDrawCmd& cmd) = 0;
    virtual void drawIndexed(const RenderDrawIndexedCmd& cmd) = 0;
    virtual void drawIndirect(const RenderDrawIndirectCmd& cmd) = 0;
    virtual void drawIndexedIndirect(const RenderDrawIndexedIndirectCmd& cmd) = 0;
    virtual void clearImage(const RenderClearImageCmd& cmd) = 0;
    virtual void copyBuffer(const RenderCopyBufferCmd& cmd) = 0;
    virtual void copyImage(const RenderCopyImageCmd& cmd) = 0;
    virtual void copyBufferToImage(const RenderCopyBufferToImageCmd& cmd) = 0;
    virtual void copyImageToBuffer(const RenderCopyImageToBufferCmd& cmd) = 0;
    virtual void updateBuffer(const RenderUpdateBufferCmd& cmd) = 0;
    virtual void updateImage(const RenderUpdateImageCmd& cmd) = 0;
    virtual void generateMipmap(const RenderGenerateMipmapCmd& cmd) = 0;
};

} // namespace tarn::_3d
