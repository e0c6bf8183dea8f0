#pragma once

#include <cstdint>
#include <string_view>

#include "render/device/GLRenderPixelLayout.h"
#include "render/device/GLTypes.h"
#include "render/device/RenderCommandStream.h"

namespace tarn::_3d {

class GLRenderCommandList;
class GLRenderDevice;
class GLRenderFramebuffer;
class GLRenderPipeline;
class GLRenderShaderResourceSet;
class GLRenderPipelineColorBlendState;
class GLRenderPipelineDepthStencilState;
struct GLRenderStencilOpStateDesc;

// Replays command lists on the device's GL context, one per device. Binding commands only store
// what they name in the device's binding cache (framebuffer, pipeline, index and vertex buffers);
// the next draw applies it, the next clear binds the framebuffer. Shader resource sets are bound at
// once, so that dispatches find their storage buffers and images, and bound again by every draw.
// The cache lives in the device and persists from list to list and frame to frame.
//
// A malformed stream ends the replay of that list with an error naming the byte offset and the
// code; nothing after it runs. Failed checks of single commands are logged ("Assertion failed
// [...] : ") and the command goes on or is skipped as each handler says; GL errors never stop a
// replay.
class GLRenderCommandListExecutor final : public RenderCommandHandler {
public:
    // A null device is logged and kept.
    explicit GLRenderCommandListExecutor(GLRenderDevice* device);

    void execute(GLRenderCommandList* list);

private:
    void __bindFramebuffer(const RenderBindFramebufferCmd& cmd) override;
    void __bindPipeline(const RenderBindPipelineCmd& cmd) override;
    void __bindIndexBuffer(const RenderBindIndexBufferCmd& cmd) override;
    void __bindVertexBuffers(const RenderBindVertexBuffersCmdView& cmd) override;
    void __bindShaderResourceSets(const RenderBindShaderResourceSetsCmdView& cmd) override;
    void __dispatchCompute(const RenderDispatchComputeCmd& cmd) override;
    void __dispatchComputeIndirect(const RenderDispatchComputeIndirectCmd& cmd) override;
    void __blit(const RenderBlitCmd& cmd) override;
    void __clear(const RenderClearCmdView& cmd) override;
    void __draw(const RenderDrawCmdView& cmd) override;
    void __drawIndexed(const RenderDrawIndexedCmdView& cmd) override;
    void __drawIndirect(const RenderDrawIndirectCmd& cmd) override;
    void __drawIndexedIndirect(const RenderDrawIndexedIndirectCmd& cmd) override;
    void __clearImage(const RenderClearImageCmd& cmd) override;
    void __copyBuffer(const RenderCopyBufferCmd& cmd) override;
    void __copyImage(const RenderCopyImageCmd& cmd) override;
    void __copyBufferToImage(const RenderCopyBufferToImageCmd& cmd) override;
    void __copyImageToBuffer(const RenderCopyImageToBufferCmd& cmd) override;
    void __updateBuffer(const RenderUpdateBufferCmdView& cmd) override;
    void __updateImage(const RenderUpdateImageCmdView& cmd) override;
    void __setViewport(const RenderSetViewportCmd& cmd) override;
    void __setViewports(const RenderSetViewportsCmdView& cmd) override;
    void __setScissor(const RenderSetScissorCmd& cmd) override;
    void __setScissors(const RenderSetScissorsCmdView& cmd) override;
    void __setLineWidth(const RenderSetLineWidthCmd& cmd) override;
    void __setBlendConstants(const RenderSetBlendConstantsCmd& cmd) override;
    void __setDepthBias(const RenderSetDepthBiasCmd& cmd) override;
    void __setDepthBounds(const RenderSetDepthBoundsCmd& cmd) override;
    void __setStencilCompareMask(const RenderSetStencilCompareMaskCmd& cmd) override;
    void __setStencilWriteMask(const RenderSetStencilWriteMaskCmd& cmd) override;
    void __setStencilReference(const RenderSetStencilReferenceCmd& cmd) override;
    void __generateMipmap(const RenderGenerateMipmapCmd& cmd) override;

    // Applies the binding cache before a draw.
    void prepareForDraw();
    void prepareForClear();
    void updateFramebuffer(GLRenderFramebuffer* fbo);
    void updateFramebufferAndPipeline(GLRenderFramebuffer* fbo, GLRenderPipeline* pipeline);
    // Makes the program of the pipeline current unless it already is.
    void useProgramOf(const GLRenderPipeline* pipeline);
    void bindSetForDraw(const GLRenderShaderResourceSet* set, bool separateShaderObjects);
    void bindSetBuffersAndImages(const GLRenderShaderResourceSet* set, bool withStorage);

    void _glBindBuffer(GLenum bufferType, GLuint binding, GLuint buffer, int64_t offset, int64_t size);
    void _glBindSampler(GLuint binding, GLuint sampler);
    void _glBindSampledImage(GLuint binding, GLuint image, GLenum imageType);
    void _glBindStorageImage(GLuint binding, GLuint image, GLenum format);
    void _glBindIndexBuffer(GLuint buffer);
    void _glBindVertexBuffer(GLuint bindingIndex, GLuint bufferId, int64_t bufferOffset);
    void _glBindVertexBuffers(GLuint bindingFirst, GLsizei bindingCount, const GLuint* buffers, const int64_t* offsets);

    // Moves the instance-rate vertex bindings to the first instance, where GL cannot start there.
    void emulateBaseInstance(uint32_t instanceFirst);
    void drawIndirect(const RenderBuffer* buffer, uint64_t bufferOffset, uint32_t argsStride, uint32_t argsCount,
        bool indexed);
    // Draws the entries of an indirect buffer one by one, read back, where GL has indirect draws but
    // no first instance in them.
    void drawIndirectReadBack(const RenderBuffer* buffer, uint64_t bufferOffset, uint32_t argsStride,
        uint32_t argsCount, bool indexed);
    // A draw of one instance, in parts where the device asks for them (setDrawPartPrimitives).
    void drawArraysInParts(GLenum topology, uint32_t first, uint32_t count);
    void drawElementsInParts(GLenum topology, GLenum indexType, uint32_t indexFirst, uint32_t indexCount, int32_t vertexOffset);
    // The index buffer's byte offset of the first index.
    uintptr_t indexByteOffset(uint32_t indexFirst) const;

    // The state a clear restores from: the applied pipeline's, or the device's default.
    const GLRenderPipelineColorBlendState* appliedColorBlendState() const;
    const GLRenderPipelineDepthStencilState* appliedDepthStencilState() const;
    // Whether the pipeline application left a colour mask of its own on the attachment, and which.
    const GLboolean* appliedColorWriteMask(uint32_t attachmentIndex) const;
    void clearRectangles(const RenderClearCmdView& cmd, const RenderAttachmentClear& clear, bool named,
        bool& depthForced, bool& stencilForced);
    void clearImageByUpload(
        const RenderClearImageCmd& cmd, const RenderClearValue& value, GLenum dataType, uint32_t texelSize);

    // Where the dynamic-state record lacks a face's stencil function, the applied pipeline's.
    GLRenderStencilOpStateDesc stencilFunctionOf(uint32_t face) const;
    void setStencilFunctionValue(uint32_t faceMask, uint32_t value, bool reference);

    // Transfers bind what they need directly and unbind it; they neither read nor change the
    // binding cache. A command they cannot carry out safely is skipped with an error naming it.
    static void reportSkipped(const char* command, std::string_view reason);
    // How many of the count layers from first the image has (a null image, the default
    // framebuffer, has one); logs the layers past its end.
    static uint32_t layersWithin(const char* command, const RenderImage* image, int32_t first, uint32_t count);
    static bool checkUploadSize(const char* command, const GLRenderImageFormatInfo& format,
        const GLRenderPixelRegion& region, uint32_t rowStride, uint32_t colStride, uint64_t statedSize,
        bool checkUncompressed);
    struct ImageUpload;
    void uploadImage(const ImageUpload& upload);
    void setUnpackState(uint32_t rowStride, uint32_t colStride);
    void resetUnpackState(uint32_t rowStride, uint32_t colStride);
    void readImageFramebuffer(const RenderCopyImageToBufferCmd& cmd);
    void readImageDirect(const RenderCopyImageToBufferCmd& cmd);
    void readImageByTemporaryCopy(const RenderCopyImageToBufferCmd& cmd);
    void readImageLayers(const RenderCopyImageToBufferCmd& cmd);
    void copyImageThroughFramebuffers(const RenderCopyImageCmd& cmd);

    GLRenderDevice* mDevice;
};

} // namespace tarn::_3d
