#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "render/device/RenderCommands.h"

// Reading a recorded command stream back. The walk is kept apart from what the commands do, so
// that it can be fed any bytes at all without a GL context: it checks that every record, inline
// array and data block lies inside the stream before it reads it, and it ends the walk at the first
// byte that does not continue a well-formed stream.
namespace tarn::_3d {

// An array carried inline in the stream. The stream has no alignment, so elements are copied out
// byte-wise rather than read through a typed pointer.
template <typename T>
class RenderStreamArray {
public:
    RenderStreamArray() = default;
    RenderStreamArray(const std::byte* data, uint32_t count) : mData(data), mCount(count) {}

    uint32_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    // The index must be below size().
    T operator[](uint32_t index) const
    {
        T value;
        std::memcpy(&value, mData + static_cast<std::size_t>(index) * sizeof(T), sizeof(T));
        return value;
    }
    const std::byte* data() const { return mData; }

private:
    const std::byte* mData = nullptr;
    uint32_t mCount = 0;
};

// The variable-length records as read from a stream: the counts, and views of the inline arrays.

struct RenderBindVertexBuffersCmdView {
    uint32_t bindingFirst = 0;
    uint32_t bindingCount = 0;
    RenderStreamArray<RenderBuffer*> buffers;
    RenderStreamArray<int64_t> offsets;
};

struct RenderBindShaderResourceSetsCmdView {
    uint32_t bindingFirst = 0;
    uint32_t bindingCount = 0;
    RenderStreamArray<RenderShaderResourceSet*> sets;
};

struct RenderClearCmdView {
    uint32_t clearsCount = 0;
    RenderStreamArray<RenderAttachmentClear> clears;
    uint32_t rectsCount = 0;
    RenderStreamArray<RenderRect> rects;
};

// The walk only passes on draws whose entries are the packed ones the recorder writes.
struct RenderDrawCmdView {
    uint64_t argsOffset = 0;
    uint32_t argsStride = 0;
    uint32_t argsCount = 0;
    RenderStreamArray<RenderDrawArgs> args;
};

struct RenderDrawIndexedCmdView {
    uint64_t argsOffset = 0;
    uint32_t argsStride = 0;
    uint32_t argsCount = 0;
    RenderStreamArray<RenderDrawIndexedArgs> args;
};

struct RenderUpdateBufferCmdView {
    RenderBuffer* dst = nullptr;
    uint64_t dstOffset = 0;
    uint64_t dataSize = 0;
    // dataSize bytes.
    const std::byte* data = nullptr;
};

struct RenderUpdateImageCmdView {
    RenderImage* dst = nullptr;
    uint32_t dstMipLevel = 0;
    uint32_t dstArrayLayerBase = 0;
    uint32_t dstArrayLayerCount = 0;
    RenderOffset dstOffset = RenderOffset::makeDefault();
    RenderExtent dstExtent = RenderExtent::makeDefault();
    uint64_t dataSize = 0;
    const std::byte* data = nullptr;
    uint32_t dataRowStride = 0;
    uint32_t dataColStride = 0;
};

struct RenderSetViewportsCmdView {
    uint32_t indexFirst = 0;
    uint32_t indexCount = 0;
    RenderStreamArray<RenderViewport> viewports;
};

struct RenderSetScissorsCmdView {
    uint32_t indexFirst = 0;
    uint32_t indexCount = 0;
    RenderStreamArray<RenderRect> scissors;
};

// What a walk calls, one operation per command code. The views point into the stream and are valid
// during the call only.
class RenderCommandHandler {
public:
    virtual ~RenderCommandHandler() = default;

    virtual void __bindFramebuffer(const RenderBindFramebufferCmd& cmd) = 0;
    virtual void __bindPipeline(const RenderBindPipelineCmd& cmd) = 0;
    virtual void __bindIndexBuffer(const RenderBindIndexBufferCmd& cmd) = 0;
    virtual void __bindVertexBuffers(const RenderBindVertexBuffersCmdView& cmd) = 0;
    virtual void __bindShaderResourceSets(const RenderBindShaderResourceSetsCmdView& cmd) = 0;
    virtual void __dispatchCompute(const RenderDispatchComputeCmd& cmd) = 0;
    virtual void __dispatchComputeIndirect(const RenderDispatchComputeIndirectCmd& cmd) = 0;
    virtual void __blit(const RenderBlitCmd& cmd) = 0;
    virtual void __clear(const RenderClearCmdView& cmd) = 0;
    virtual void __draw(const RenderDrawCmdView& cmd) = 0;
    virtual void __drawIndexed(const RenderDrawIndexedCmdView& cmd) = 0;
    virtual void __drawIndirect(const RenderDrawIndirectCmd& cmd) = 0;
    virtual void __drawIndexedIndirect(const RenderDrawIndexedIndirectCmd& cmd) = 0;
    virtual void __clearImage(const RenderClearImageCmd& cmd) = 0;
    virtual void __copyBuffer(const RenderCopyBufferCmd& cmd) = 0;
    virtual void __copyImage(const RenderCopyImageCmd& cmd) = 0;
    virtual void __copyBufferToImage(const RenderCopyBufferToImageCmd& cmd) = 0;
    virtual void __copyImageToBuffer(const RenderCopyImageToBufferCmd& cmd) = 0;
    virtual void __updateBuffer(const RenderUpdateBufferCmdView& cmd) = 0;
    virtual void __updateImage(const RenderUpdateImageCmdView& cmd) = 0;
    virtual void __setViewport(const RenderSetViewportCmd& cmd) = 0;
    virtual void __setViewports(const RenderSetViewportsCmdView& cmd) = 0;
    virtual void __setScissor(const RenderSetScissorCmd& cmd) = 0;
    virtual void __setScissors(const RenderSetScissorsCmdView& cmd) = 0;
    virtual void __setLineWidth(const RenderSetLineWidthCmd& cmd) = 0;
    virtual void __setBlendConstants(const RenderSetBlendConstantsCmd& cmd) = 0;
    virtual void __setDepthBias(const RenderSetDepthBiasCmd& cmd) = 0;
    virtual void __setDepthBounds(const RenderSetDepthBoundsCmd& cmd) = 0;
    virtual void __setStencilCompareMask(const RenderSetStencilCompareMaskCmd& cmd) = 0;
    virtual void __setStencilWriteMask(const RenderSetStencilWriteMaskCmd& cmd) = 0;
    virtual void __setStencilReference(const RenderSetStencilReferenceCmd& cmd) = 0;
    virtual void __generateMipmap(const RenderGenerateMipmapCmd& cmd) = 0;
};

// How a walk ended. A malformed stream names the byte offset of the command that could not be
// read, its code byte and what was wrong; nothing from that command on was handled.
struct RenderCommandStreamStatus {
    bool complete = true;
    std::size_t offset = 0;
    uint8_t code = 0;
    std::string problem;
    // Commands handed to the handler.
    std::size_t commands = 0;
};

// Walks the stream from begin to end, calling the handler once per command in order. A malformed
// stream is logged at error level on the default logger, with the offset and code, and ends the
// walk.
RenderCommandStreamStatus walkRenderCommandStream(
    const std::byte* begin, const std::byte* end, RenderCommandHandler& handler);

} // namespace tarn::_3d
