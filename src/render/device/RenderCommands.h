#pragma once

#include <cstddef>
#include <cstdint>

#include "render/device/RenderValueTypes.h"

// The commands a command list records. Fixed-size records are copied into the stream byte for byte,
// so their layout is part of the stream format: every field is an integer, a float or an object
// address (8 bytes), at the offsets the static_asserts below pin. Variable-length records hold
// counts and pointers to caller-owned arrays; the stream carries the arrays inline instead.
namespace tarn::_3d {

static_assert(sizeof(void*) == 8, "command streams carry 8-byte object addresses");

class RenderBuffer;
class RenderFramebuffer;
class RenderImage;
class RenderPipeline;
class RenderShaderResourceSet;

// One byte in the stream before each record.
enum class RenderCommandEnum : uint8_t {
    BindFramebuffer = 0,
    BindPipeline = 1,
    BindIndexBuffer = 2,
    BindVertexBuffers = 3,
    BindShaderResourceSets = 4,
    DispatchCompute = 5,
    DispatchComputeIndirect = 6,
    Blit = 7,
    Clear = 8,
    Draw = 9,
    DrawIndexed = 10,
    DrawIndirect = 11,
    DrawIndexedIndirect = 12,
    ClearImage = 13,
    CopyBuffer = 14,
    CopyImage = 15,
    CopyBufferToImage = 16,
    CopyImageToBuffer = 17,
    UpdateBuffer = 18,
    UpdateImage = 19,
    SetViewport = 20,
    SetViewports = 21,
    SetScissor = 22,
    SetScissors = 23,
    SetLineWidth = 24,
    SetBlendConstants = 25,
    SetDepthBias = 26,
    SetDepthBounds = 27,
    SetStencilCompareMask = 28,
    SetStencilWriteMask = 29,
    SetStencilReference = 30,
    GenerateMipmap = 31,
};

inline constexpr uint8_t renderCommandCodeLast = 31;

// The entries of direct draws (inline in the stream) and of indirect draws (in a GPU buffer), laid
// out as GL's indirect draw commands.
struct RenderDrawArgs {
    uint32_t vertexCount;
    uint32_t instanceCount;
    uint32_t vertexFirst;
    uint32_t instanceFirst;
};

struct RenderDrawIndexedArgs {
    uint32_t indexCount;
    uint32_t instanceCount;
    // Counted in indices, not bytes.
    uint32_t indexFirst;
    // Added to every index (the base vertex).
    int32_t vertexOffset;
    uint32_t instanceFirst;
};

// Fixed-size records.

// A null framebuffer selects the device's default framebuffer.
struct RenderBindFramebufferCmd {
    RenderFramebuffer* framebuffer;
};

struct RenderBindPipelineCmd {
    RenderPipeline* pipeline;
};

struct RenderBindIndexBufferCmd {
    RenderBuffer* buffer;
    // 0: 16-bit indices, 1: 32-bit indices.
    uint32_t indexType;
    uint32_t padding;
};

struct RenderDispatchComputeCmd {
    uint32_t workGroupsX;
    uint32_t workGroupsY;
    uint32_t workGroupsZ;
};

struct RenderDispatchComputeIndirectCmd {
    RenderBuffer* buffer;
    uint64_t bufferOffset;
};

// A null image stands for the default framebuffer.
struct RenderBlitCmd {
    RenderImage* srcImage;
    uint32_t srcMipLevel;
    RenderOffset srcOffset;
    RenderImage* dstImage;
    uint32_t dstMipLevel;
    RenderOffset dstOffset;
    RenderExtent extent;
    uint32_t filter;
    uint32_t aspectMask;
    uint32_t padding;
};

struct RenderDrawIndirectCmd {
    // Byte offset of the first entry in the buffer.
    uint64_t bufferOffset;
    // 0 means tightly packed entries.
    uint32_t argsStride;
    uint32_t argsCount;
    RenderBuffer* buffer;
};

struct RenderDrawIndexedIndirectCmd {
    uint64_t bufferOffset;
    uint32_t argsStride;
    uint32_t argsCount;
    RenderBuffer* buffer;
};

struct RenderClearImageCmd {
    RenderImage* dst;
    uint32_t dstMipLevelBase;
    uint32_t dstMipLevelCount;
    RenderOffset dstOffset;
    RenderExtent dstExtent;
    RenderClearValue clearValue;
};

struct RenderCopyBufferCmd {
    RenderBuffer* src;
    uint64_t srcOffset;
    RenderBuffer* dst;
    uint64_t dstOffset;
    uint64_t size;
};

struct RenderCopyImageCmd {
    RenderImage* src;
    uint32_t srcMipLevel;
    RenderOffset srcOffset;
    RenderImage* dst;
    uint32_t dstMipLevel;
    RenderOffset dstOffset;
    RenderExtent extent;
    uint32_t padding;
};

struct RenderCopyBufferToImageCmd {
    RenderBuffer* src;
    uint64_t srcOffset;
    uint64_t srcSize;
    uint32_t srcRowStride;
    uint32_t srcColStride;
    RenderImage* dst;
    uint32_t dstMipLevel;
    RenderOffset dstOffset;
    RenderExtent dstExtent;
    uint32_t padding;
};

struct RenderCopyImageToBufferCmd {
    RenderImage* src;
    uint32_t srcMipLevel;
    RenderOffset srcOffset;
    RenderExtent srcExtent;
    uint32_t padding;
    RenderBuffer* dst;
    uint64_t dstOffset;
    uint64_t dstSize;
    uint32_t dstRowStride;
    uint32_t dstColStride;
};

struct RenderSetViewportCmd {
    uint32_t index;
    RenderViewport viewport;
};

struct RenderSetScissorCmd {
    uint32_t index;
    RenderRect scissor;
};

struct RenderSetLineWidthCmd {
    float lineWidth;
};

struct RenderSetBlendConstantsCmd {
    // Red, green, blue, alpha.
    float blendConstants[4];
};

struct RenderSetDepthBiasCmd {
    float constantFactor;
    float slopeFactor;
    float clamp;
};

struct RenderSetDepthBoundsCmd {
    float minDepthBounds;
    float maxDepthBounds;
};

// faceMask: bit value 1 the front face, 2 the back face.
struct RenderSetStencilCompareMaskCmd {
    uint32_t faceMask;
    uint32_t stencilCompareMask;
};

struct RenderSetStencilWriteMaskCmd {
    uint32_t faceMask;
    uint32_t stencilWriteMask;
};

struct RenderSetStencilReferenceCmd {
    uint32_t faceMask;
    uint32_t stencilReference;
};

struct RenderGenerateMipmapCmd {
    RenderImage* dst;
    uint32_t mipFirstLevel;
    uint32_t padding;
};

// Variable-length records: the arrays stay the caller's and are copied when recorded.

struct RenderBindVertexBuffersCmd {
    uint32_t bindingFirst;
    uint32_t bindingCount;
    // bindingCount buffers, null entries allowed.
    RenderBuffer* const* buffers;
    // bindingCount byte offsets.
    const int64_t* offsets;
};

struct RenderBindShaderResourceSetsCmd {
    uint32_t bindingFirst;
    uint32_t bindingCount;
    // bindingCount sets, null entries allowed.
    RenderShaderResourceSet* const* sets;
};

struct RenderClearCmd {
    uint32_t clearsCount;
    const RenderAttachmentClear* clears;
    uint32_t rectsCount;
    // In framebuffer pixels, origin bottom left; every clear applies to every rectangle.
    const RenderRect* rects;
};

// A recorded direct draw carries its entries packed: argsOffset must be 0 and argsStride 0 or the
// entry size.
struct RenderDrawCmd {
    uint64_t argsOffset;
    uint32_t argsStride;
    uint32_t argsCount;
    const RenderDrawArgs* args;
};

struct RenderDrawIndexedCmd {
    uint64_t argsOffset;
    uint32_t argsStride;
    uint32_t argsCount;
    const RenderDrawIndexedArgs* args;
};

struct RenderUpdateBufferCmd {
    RenderBuffer* dst;
    uint64_t dstOffset;
    uint64_t dataSize;
    const void* data;
};

struct RenderUpdateImageCmd {
    RenderImage* dst;
    uint32_t dstMipLevel;
    uint32_t dstArrayLayerBase;
    uint32_t dstArrayLayerCount;
    RenderOffset dstOffset;
    RenderExtent dstExtent;
    uint64_t dataSize;
    const void* data;
    uint32_t dataRowStride;
    uint32_t dataColStride;
};

struct RenderSetViewportsCmd {
    uint32_t indexFirst;
    uint32_t indexCount;
    const RenderViewport* viewports;
};

struct RenderSetScissorsCmd {
    uint32_t indexFirst;
    uint32_t indexCount;
    const RenderRect* scissors;
};

// The stream layout of the fixed-size records and of the inline elements.
static_assert(sizeof(RenderDrawArgs) == 16 && sizeof(RenderDrawIndexedArgs) == 20);
static_assert(sizeof(RenderAttachmentClear) == 24 && sizeof(RenderRect) == 16 && sizeof(RenderViewport) == 24);
static_assert(sizeof(RenderOffset) == 12 && sizeof(RenderExtent) == 12 && sizeof(RenderClearValue) == 16);
static_assert(sizeof(RenderBindFramebufferCmd) == 8 && sizeof(RenderBindPipelineCmd) == 8);
static_assert(sizeof(RenderBindIndexBufferCmd) == 16 && offsetof(RenderBindIndexBufferCmd, indexType) == 8);
static_assert(sizeof(RenderDispatchComputeCmd) == 12 && sizeof(RenderDispatchComputeIndirectCmd) == 16);
static_assert(sizeof(RenderBlitCmd) == 72 && offsetof(RenderBlitCmd, srcOffset) == 12
    && offsetof(RenderBlitCmd, dstImage) == 24 && offsetof(RenderBlitCmd, dstOffset) == 36
    && offsetof(RenderBlitCmd, extent) == 48 && offsetof(RenderBlitCmd, filter) == 60
    && offsetof(RenderBlitCmd, aspectMask) == 64);
static_assert(sizeof(RenderDrawIndirectCmd) == 24 && offsetof(RenderDrawIndirectCmd, buffer) == 16);
static_assert(sizeof(RenderDrawIndexedIndirectCmd) == 24);
static_assert(sizeof(RenderClearImageCmd) == 56 && offsetof(RenderClearImageCmd, dstOffset) == 16
    && offsetof(RenderClearImageCmd, dstExtent) == 28 && offsetof(RenderClearImageCmd, clearValue) == 40);
static_assert(sizeof(RenderCopyBufferCmd) == 40);
static_assert(sizeof(RenderCopyImageCmd) == 64 && offsetof(RenderCopyImageCmd, dst) == 24
    && offsetof(RenderCopyImageCmd, extent) == 48);
static_assert(sizeof(RenderCopyBufferToImageCmd) == 72 && offsetof(RenderCopyBufferToImageCmd, dst) == 32
    && offsetof(RenderCopyBufferToImageCmd, dstOffset) == 44 && offsetof(RenderCopyBufferToImageCmd, dstExtent) == 56);
static_assert(sizeof(RenderCopyImageToBufferCmd) == 72 && offsetof(RenderCopyImageToBufferCmd, srcExtent) == 24
    && offsetof(RenderCopyImageToBufferCmd, dst) == 40 && offsetof(RenderCopyImageToBufferCmd, dstRowStride) == 64);
static_assert(sizeof(RenderSetViewportCmd) == 28 && sizeof(RenderSetScissorCmd) == 20);
static_assert(sizeof(RenderSetLineWidthCmd) == 4 && sizeof(RenderSetBlendConstantsCmd) == 16);
static_assert(sizeof(RenderSetDepthBiasCmd) == 12 && sizeof(RenderSetDepthBoundsCmd) == 8);
static_assert(sizeof(RenderSetStencilCompareMaskCmd) == 8 && sizeof(RenderSetStencilWriteMaskCmd) == 8);
static_assert(sizeof(RenderSetStencilReferenceCmd) == 8 && sizeof(RenderGenerateMipmapCmd) == 16);

} // namespace tarn::_3d
