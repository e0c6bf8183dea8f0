/*
 * Receives the commands that a walk over a render command stream decodes and folds what they carry
 * into one running checksum. Records of fixed size go through fixed as a block, while views with
 * arrays or raw data are read element by element through foldArray and foldBytes. Both paths raise
 * the command count, so a caller can see how far the walk got and still have a result that depends
 * on the bytes read. The probe keeps no reference to the stream after a callback returns.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "render/device/RenderCommandStream.h"

namespace tarn::test {

// A handler that reads every field, array element and data byte a walk hands it and does nothing
// else: fed any bytes, it lets AddressSanitizer see whether the walk reads outside the stream.
class CommandStreamProbe final : public tarn::_3d::RenderCommandHandler {
public:
    // Folds everything read, so that nothing is optimised away.
    uint64_t checksum = 0;
    // Raised once per callback, before its payload is read, and never reset, so it adds up over
    // several walks with the same probe.
    std::size_t commands = 0;

private:
    // Reads the bytes of the object as they lie in memory, padding included, which requires a
    // trivially copyable type. The sum is order-dependent and wraps modulo 2^64: from 0, the bytes
    // 1 and 2 give 1 * 131 + 2 = 133, and 2 and 1 give 263.
    template <typename T>
    void fold(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char byte : bytes)
            checksum = checksum * 131 + byte;
    }
    // Goes through the array's own size and index operator, the same access a real handler would
    // use. An empty array adds nothing.
    template <typename T>
    void foldArray(const tarn::_3d::RenderStreamArray<T>& array)
    {
        for (uint32_t i = 0; i < array.size(); ++i)
            fold(array[i]);
    }
    // Touches each of the size bytes, so a length that runs beyond the stream leads to an actual
    // read there. With size 0 the pointer is not used at all.
    void foldBytes(const std::byte* data, uint64_t size)
    {
        for (uint64_t i = 0; i < size; ++i)
            checksum = checksum * 131 + static_cast<uint8_t>(data[i]);
    }
    // Serves commands without a variable part: the whole record is copied and folded in one go.
    template <typename Record>
    void fixed(const Record& record)
    {
        ++commands;
        fold(record);
    }

    void __bindFramebuffer(const tarn::_3d::RenderBindFramebufferCmd& cmd) override { fixed(cmd); }
    void __bindPipeline(const tarn::_3d::RenderBindPipelineCmd& cmd) override { fixed(cmd); }
    void __bindIndexBuffer(const tarn::_3d::RenderBindIndexBufferCmd& cmd) override { fixed(cmd); }
    // The arrays are walked one element at a time, because folding the view itself would copy just
    // its own bytes and leave the elements unread. Buffers and offsets have separate sizes, and
    // each is trusted to its own.
    void __bindVertexBuffers(const tarn::_3d::RenderBindVertexBuffersCmdView& cmd) override
    {
        ++commands;
        fold(cmd.bindingFirst);
        foldArray(cmd.buffers);
        foldArray(cmd.offsets);
    }
    // Like the vertex buffers, a first binding followed by one array of sets.
    void __bindShaderResourceSets(const tarn::_3d::RenderBindShaderResourceSetsCmdView& cmd) override
    {
        ++commands;
        fold(cmd.bindingFirst);
        foldArray(cmd.sets);
    }
    void __dispatchCompute(const tarn::_3d::RenderDispatchComputeCmd& cmd) override { fixed(cmd); }
    void __dispatchComputeIndirect(const tarn::_3d::RenderDispatchComputeIndirectCmd& cmd) override { fixed(cmd); }
    void __blit(const tarn::_3d::RenderBlitCmd& cmd) override { fixed(cmd); }
    // The clears and the rectangles are independent arrays, so either may be empty without
    // affecting the other.
    void __clear(const tarn::_3d::RenderClearCmdView& cmd) override
    {
        ++commands;
        foldArray(cmd.clears);
        foldArray(cmd.rects);
    }
    // The draw arguments are an array, so one command can carry several draws and still counts
    // once.
    void __draw(const tarn::_3d::RenderDrawCmdView& cmd) override
    {
        ++commands;
        foldArray(cmd.args);
    }
    void __drawIndexed(const tarn::_3d::RenderDrawIndexedCmdView& cmd) override
    {
        ++commands;
        foldArray(cmd.args);
    }
    // Just the record is read here; draw arguments held in a buffer are not followed.
    void __drawIndirect(const tarn::_3d::RenderDrawIndirectCmd& cmd) override { fixed(cmd); }
    void __drawIndexedIndirect(const tarn::_3d::RenderDrawIndexedIndirectCmd& cmd) override { fixed(cmd); }
    void __clearImage(const tarn::_3d::RenderClearImageCmd& cmd) override { fixed(cmd); }
    void __copyBuffer(const tarn::_3d::RenderCopyBufferCmd& cmd) override { fixed(cmd); }
    void __copyImage(const tarn::_3d::RenderCopyImageCmd& cmd) override { fixed(cmd); }
    void __copyBufferToImage(const tarn::_3d::RenderCopyBufferToImageCmd& cmd) override { fixed(cmd); }
    void __copyImageToBuffer(const tarn::_3d::RenderCopyImageToBufferCmd& cmd) override { fixed(cmd); }
    // The data length comes from the view as a byte count, with no element type, hence foldBytes
    // instead of foldArray.
    void __updateBuffer(const tarn::_3d::RenderUpdateBufferCmdView& cmd) override
    {
        ++commands;
        foldBytes(cmd.data, cmd.dataSize);
    }
    // The column stride is folded after the pixels and does not influence how many bytes are read;
    // dataSize alone decides that.
    void __updateImage(const tarn::_3d::RenderUpdateImageCmdView& cmd) override
    {
        ++commands;
        foldBytes(cmd.data, cmd.dataSize);
        fold(cmd.dataColStride);
    }
    void __setViewport(const tarn::_3d::RenderSetViewportCmd& cmd) override { fixed(cmd); }
    // The plural form carries an array, unlike the single viewport above, which is a fixed record.
    void __setViewports(const tarn::_3d::RenderSetViewportsCmdView& cmd) override
    {
        ++commands;
        foldArray(cmd.viewports);
    }
    void __setScissor(const tarn::_3d::RenderSetScissorCmd& cmd) override { fixed(cmd); }
    void __setScissors(const tarn::_3d::RenderSetScissorsCmdView& cmd) override
    {
        ++commands;
        foldArray(cmd.scissors);
    }
    void __setLineWidth(const tarn::_3d::RenderSetLineWidthCmd& cmd) override { fixed(cmd); }
    void __setBlendConstants(const tarn::_3d::RenderSetBlendConstantsCmd& cmd) override { fixed(cmd); }
    void __setDepthBias(const tarn::_3d::RenderSetDepthBiasCmd& cmd) override { fixed(cmd); }
    void __setDepthBounds(const tarn::_3d::RenderSetDepthBoundsCmd& cmd) override { fixed(cmd); }
    void __setStencilCompareMask(const tarn::_3d::RenderSetStencilCompareMaskCmd& cmd) override { fixed(cmd); }
    void __setStencilWriteMask(const tarn::_3d::RenderSetStencilWriteMaskCmd& cmd) override { fixed(cmd); }
    void __setStencilReference(const tarn::_3d::RenderSetStencilReferenceCmd& cmd) override { fixed(cmd); }
    void __generateMipmap(const tarn::_3d::RenderGenerateMipmapCmd& cmd) override { fixed(cmd); }
};

} // namespace tarn::test
