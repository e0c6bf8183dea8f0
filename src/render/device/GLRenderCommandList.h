#pragma once

#include <cstddef>
#include <thread>
#include <vector>

#include "render/device/RenderCommandList.h"

namespace tarn::_3d {

// The OpenGL device's command list: each recorder appends its command code and its record to one
// byte stream, with no header, no alignment and no terminator (RenderCommandStream.h reads it back).
// Each field and inline array goes in as one block; the storage doubles when it is full and keeps
// its capacity across begin(), so a list re-recorded every frame stops allocating.
//
// Misuse is logged at error level and tolerated: begin() while recording, end() while idle, and
// every write made while idle ("Assertion failed [mRecordEnabled] : ", one line per piece; nothing
// is stored). A command whose arrays are missing, or a direct draw whose entries the stream cannot
// carry (argsOffset other than 0, argsStride other than 0 and the entry size), is refused whole with
// an error.
class GLRenderCommandList : public RenderCommandList {
public:
    // Throws std::invalid_argument "Invalid device pointer." for a null device.
    explicit GLRenderCommandList(RenderDevice* device);

    void begin() override;
    void end() override;
    bool isRecording() const { return mRecordEnabled; }

    void bindFramebuffer(const RenderBindFramebufferCmd& cmd) override;
    void bindPipeline(const RenderBindPipelineCmd& cmd) override;
    void bindIndexBuffer(const RenderBindIndexBufferCmd& cmd) override;
    void bindVertexBuffers(const RenderBindVertexBuffersCmd& cmd) override;
    void bindShaderResourceSets(const RenderBindShaderResourceSetsCmd& cmd) override;

    void setBlendConstants(const RenderSetBlendConstantsCmd& cmd) override;
    void setDepthBias(const RenderSetDepthBiasCmd& cmd) override;
    void setDepthBounds(const RenderSetDepthBoundsCmd& cmd) override;
    void setLineWidth(const RenderSetLineWidthCmd& cmd) override;
    void setStencilCompareMask(const RenderSetStencilCompareMaskCmd& cmd) override;
    void setStencilReference(const RenderSetStencilReferenceCmd& cmd) override;
    void setStencilWriteMask(const RenderSetStencilWriteMaskCmd& cmd) override;
    void setScissor(const RenderSetScissorCmd& cmd) override;
    void setScissors(const RenderSetScissorsCmd& cmd) override;
    void setViewport(const RenderSetViewportCmd& cmd) override;
    void setViewports(const RenderSetViewportsCmd& cmd) override;

    void dispatchCompute(const RenderDispatchComputeCmd& cmd) override;
    void dispatchComputeIndirect(const RenderDispatchComputeIndirectCmd& cmd) override;
    void blit(const RenderBlitCmd& cmd) override;
    void clear(const RenderClearCmd& cmd) override;
    void draw(const RenderDrawCmd& cmd) override;
    void drawIndexed(const RenderDrawIndexedCmd& cmd) override;
    void drawIndirect(const RenderDrawIndirectCmd& cmd) override;
    void drawIndexedIndirect(const RenderDrawIndexedIndirectCmd& cmd) override;
    void clearImage(const RenderClearImageCmd& cmd) override;
    void copyBuffer(const RenderCopyBufferCmd& cmd) override;
    void copyImage(const RenderCopyImageCmd& cmd) override;
    void copyBufferToImage(const RenderCopyBufferToImageCmd& cmd) override;
    void copyImageToBuffer(const RenderCopyImageToBufferCmd& cmd) override;
    void updateBuffer(const RenderUpdateBufferCmd& cmd) override;
    void updateImage(const RenderUpdateImageCmd& cmd) override;
    void generateMipmap(const RenderGenerateMipmapCmd& cmd) override;

    // Appends one command code; logged and dropped while idle.
    void writeCmden(RenderCommandEnum code);
    // Appends the bytes as one block; logged and dropped while idle (also for a count of 0).
    void writeBytes(const void* bytes, std::size_t count);

    // The recorded stream, for the executor.
    const std::byte* dataBegin() const { return mData.data(); }
    const std::byte* dataEnd() const { return mData.data() + mData.size(); }
    std::size_t size() const { return mData.size(); }
    std::size_t capacity() const { return mData.capacity(); }
    // The storage every recording keeps; beyond it, begin gives back what the last one left unused.
    static constexpr std::size_t keptCapacity = std::size_t(1) << 20;

private:
    template <typename Record>
    void writeRecord(RenderCommandEnum code, const Record& record);
    // A command whose array is missing is refused before anything is written.
    bool checkArray(const void* array, uint64_t count, const char* command, const char* field) const;

    bool mRecordEnabled = false;
    std::vector<std::byte> mData;
};

using GLRenderCommandListPtr = GLRenderCommandList*;

} // namespace tarn::_3d
