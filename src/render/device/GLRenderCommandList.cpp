/*
 * Packs render commands into one growing byte vector for later execution. begin() and end() switch
 * mRecordEnabled, the flag that every write tests. Commands without inline arrays go through
 * writeRecord(), which adds the code and the whole struct, while commands with arrays check them
 * first and then write counts and contents piece by piece. No lengths or tags are added beyond
 * these pieces, so the order of the writes is the format, and the reader has to follow it exactly.
 */
#include "render/device/GLRenderCommandList.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "core/Assert.h"
#include "core/log.h"

namespace tarn::_3d {

GLRenderCommandList::GLRenderCommandList(RenderDevice* device) : RenderCommandList(device) {}

// The test on the storage needs the size of the last recording, so it comes before the stream is
// emptied. With 4 MiB of capacity, a last recording of 1 MiB frees the storage and one of 2 MiB
// keeps it. The swap with a temporary is needed because clear() leaves the capacity as it is.
void GLRenderCommandList::begin()
{
    // A begin() without an end() before it is reported but still starts over, so the commands
    // recorded up to then are lost.
    TARN_ASSERT(!mRecordEnabled, "");
    // The storage of a large upload goes back once a recording after it used a quarter of it at
    // most; the small lists of every frame keep theirs.
    if (mData.capacity() > keptCapacity && mData.size() <= mData.capacity() / 4)
        std::vector<std::byte>().swap(mData);
    else
        mData.clear();
    mRecordEnabled = true;
}

// Leaves the bytes in place: the stream stays readable until the next begin() empties it.
void GLRenderCommandList::end()
{
    TARN_ASSERT(mRecordEnabled, "");
    mRecordEnabled = false;
}

void GLRenderCommandList::writeCmden(RenderCommandEnum code)
{
    // A code takes one byte in the stream, so the values of RenderCommandEnum have to fit in 0 to
    // 255.
    const auto byte = static_cast<uint8_t>(code);
    writeBytes(&byte, 1);
}

void GLRenderCommandList::writeBytes(const void* bytes, std::size_t count)
{
    if (!TARN_ASSERT(mRecordEnabled, ""))
        return;
    if (count == 0)
        return;
    const std::size_t size = mData.size();
    // Comparing with the room that is left, instead of adding first, keeps the sum below from
    // wrapping for a huge count.
    if (count > mData.max_size() - size)
        throw std::length_error("The command list cannot grow any further.");
    const std::size_t needed = size + count;
    if (needed > mData.capacity()) {
        // Starts from at least 1, since doubling a capacity of 0 would loop forever. From 64 bytes
        // with 200 needed it goes 128, 256. Close to max_size() the next doubling would overshoot,
        // so exactly the needed size is taken.
        std::size_t capacity = std::max<std::size_t>(mData.capacity(), 1);
        while (capacity < needed)
            capacity = capacity > mData.max_size() / 2 ? needed : capacity * 2;
        mData.reserve(capacity);
    }
    // The source must not lie inside mData, because the reserve above may have moved the storage.
    const auto* first = static_cast<const std::byte*>(bytes);
    mData.insert(mData.end(), first, first + count);
}

// Copies the struct byte for byte, padding included, so Record has to be trivially copyable. A
// pointer inside it goes in as a pointer: what it points to is not copied and must live until the
// stream is executed.
template <typename Record>
void GLRenderCommandList::writeRecord(RenderCommandEnum code, const Record& record)
{
    writeCmden(code);
    writeBytes(&record, sizeof(Record));
}

// A null array with a count of 0 passes, because writeBytes() returns on an empty block before it
// touches the pointer.
bool GLRenderCommandList::checkArray(const void* array, uint64_t count, const char* command, const char* field) const
{
    if (count == 0 || array != nullptr)
        return true;
    log::error("The {} command is not recorded: it counts {} entries in {} but gives none.", command, count, field);
    return false;
}

// The record refers to the framebuffer without copying it, so the object has to outlive the
// execution of the list.
void GLRenderCommandList::bindFramebuffer(const RenderBindFramebufferCmd& cmd)
{
    writeRecord(RenderCommandEnum::BindFramebuffer, cmd);
}

void GLRenderCommandList::bindPipeline(const RenderBindPipelineCmd& cmd)
{
    writeRecord(RenderCommandEnum::BindPipeline, cmd);
}

void GLRenderCommandList::bindIndexBuffer(const RenderBindIndexBufferCmd& cmd)
{
    writeRecord(RenderCommandEnum::BindIndexBuffer, cmd);
}

void GLRenderCommandList::bindVertexBuffers(const RenderBindVertexBuffersCmd& cmd)
{
    // Both arrays are checked before the code is written. A refusal after that point would leave
    // half a command in the stream, and the reader would take the following bytes for its missing
    // part.
    if (!checkArray(cmd.buffers, cmd.bindingCount, "bind-vertex-buffers", "buffers")
        || !checkArray(cmd.offsets, cmd.bindingCount, "bind-vertex-buffers", "offsets"))
        return;
    writeCmden(RenderCommandEnum::BindVertexBuffers);
    writeBytes(&cmd.bindingFirst, sizeof(cmd.bindingFirst));
    writeBytes(&cmd.bindingCount, sizeof(cmd.bindingCount));
    // The arrays follow each other whole, not as pairs: two bindings give two buffer pointers and
    // then 16 bytes of offsets. The caller may reuse its arrays after the call, but the buffers
    // themselves are stored by pointer.
    writeBytes(cmd.buffers, sizeof(RenderBuffer*) * cmd.bindingCount);
    writeBytes(cmd.offsets, sizeof(int64_t) * cmd.bindingCount);
}

void GLRenderCommandList::bindShaderResourceSets(const RenderBindShaderResourceSetsCmd& cmd)
{
    if (!checkArray(cmd.sets, cmd.bindingCount, "bind-shader-resource-sets", "sets"))
        return;
    writeCmden(RenderCommandEnum::BindShaderResourceSets);
    writeBytes(&cmd.bindingFirst, sizeof(cmd.bindingFirst));
    writeBytes(&cmd.bindingCount, sizeof(cmd.bindingCount));
    // Copies the pointers and not the sets, so a set must still exist when the list is executed.
    writeBytes(cmd.sets, sizeof(RenderShaderResourceSet*) * cmd.bindingCount);
}

void GLRenderCommandList::setBlendConstants(const RenderSetBlendConstantsCmd& cmd)
{
    writeRecord(RenderCommandEnum::SetBlendConstants, cmd);
}

void GLRenderCommandList::setDepthBias(const RenderSetDepthBiasCmd& cmd)
{
    writeRecord(RenderCommandEnum::SetDepthBias, cmd);
}

void GLRenderCommandList::setDepthBounds(const RenderSetDepthBoundsCmd& cmd)
{
    writeRecord(RenderCommandEnum::SetDepthBounds, cmd);
}

void GLRenderCommandList::setLineWidth(const RenderSetLineWidthCmd& cmd)
{
    writeRecord(RenderCommandEnum::SetLineWidth, cmd);
}

void GLRenderCommandList::setStencilCompareMask(const RenderSetStencilCompareMaskCmd& cmd)
{
    writeRecord(RenderCommandEnum::SetStencilCompareMask, cmd);
}

void GLRenderCommandList::setStencilReference(const RenderSetStencilReferenceCmd& cmd)
{
    writeRecord(RenderCommandEnum::SetStencilReference, cmd);
}

void GLRenderCommandList::setStencilWriteMask(const RenderSetStencilWriteMaskCmd& cmd)
{
    writeRecord(RenderCommandEnum::SetStencilWriteMask, cmd);
}

void GLRenderCommandList::setScissor(const RenderSetScissorCmd& cmd)
{
    writeRecord(RenderCommandEnum::SetScissor, cmd);
}

void GLRenderCommandList::setScissors(const RenderSetScissorsCmd& cmd)
{
    if (!checkArray(cmd.scissors, cmd.indexCount, "set-scissors", "scissors"))
        return;
    writeCmden(RenderCommandEnum::SetScissors);
    writeBytes(&cmd.indexFirst, sizeof(cmd.indexFirst));
    writeBytes(&cmd.indexCount, sizeof(cmd.indexCount));
    // The rectangles are copied into the stream, so the caller's array is free again after the
    // call. A count of 0 leaves just the code and the two index fields.
    writeBytes(cmd.scissors, sizeof(RenderRect) * cmd.indexCount);
}

void GLRenderCommandList::setViewport(const RenderSetViewportCmd& cmd)
{
    writeRecord(RenderCommandEnum::SetViewport, cmd);
}

void GLRenderCommandList::setViewports(const RenderSetViewportsCmd& cmd)
{
    if (!checkArray(cmd.viewports, cmd.indexCount, "set-viewports", "viewports"))
        return;
    writeCmden(RenderCommandEnum::SetViewports);
    writeBytes(&cmd.indexFirst, sizeof(cmd.indexFirst));
    writeBytes(&cmd.indexCount, sizeof(cmd.indexCount));
    writeBytes(cmd.viewports, sizeof(RenderViewport) * cmd.indexCount);
}

void GLRenderCommandList::dispatchCompute(const RenderDispatchComputeCmd& cmd)
{
    writeRecord(RenderCommandEnum::DispatchCompute, cmd);
}

void GLRenderCommandList::dispatchComputeIndirect(const RenderDispatchComputeIndirectCmd& cmd)
{
    writeRecord(RenderCommandEnum::DispatchComputeIndirect, cmd);
}

void GLRenderCommandList::blit(const RenderBlitCmd& cmd)
{
    writeRecord(RenderCommandEnum::Blit, cmd);
}

void GLRenderCommandList::clear(const RenderClearCmd& cmd)
{
    if (!checkArray(cmd.clears, cmd.clearsCount, "clear", "clears")
        || !checkArray(cmd.rects, cmd.rectsCount, "clear", "rects"))
        return;
    writeCmden(RenderCommandEnum::Clear);
    writeBytes(&cmd.clearsCount, sizeof(cmd.clearsCount));
    writeBytes(cmd.clears, sizeof(RenderAttachmentClear) * cmd.clearsCount);
    // The second count stands behind the first array, so its position depends on clearsCount: the
    // reader has to step over the clears to find it. Either array may be empty on its own.
    writeBytes(&cmd.rectsCount, sizeof(cmd.rectsCount));
    writeBytes(cmd.rects, sizeof(RenderRect) * cmd.rectsCount);
}

namespace {

// The stream carries the entries packed from the first one on.
bool recordableDraw(uint64_t argsOffset, uint32_t argsStride, uint32_t entrySize, const char* command)
{
    // A stride of 0 means packed entries. With entries of 16 bytes, strides 0 and 16 pass and 32
    // is refused. The entry count plays no part, so a draw of no entries is refused too when its
    // offset is not 0.
    if (argsOffset == 0 && (argsStride == 0 || argsStride == entrySize))
        return true;
    log::error("The {} command is not recorded: its entries must start at offset 0 and follow each other every {} "
               "bytes (stride 0 or {}), not at offset {} with stride {}.",
        command, entrySize, entrySize, argsOffset, argsStride);
    return false;
}

} // namespace

void GLRenderCommandList::draw(const RenderDrawCmd& cmd)
{
    if (!recordableDraw(cmd.argsOffset, cmd.argsStride, sizeof(RenderDrawArgs), "draw")
        || !checkArray(cmd.args, cmd.argsCount, "draw", "args"))
        return;
    writeCmden(RenderCommandEnum::Draw);
    // Offset and stride are written although just the accepted values get this far, and so keep
    // their place ahead of the count.
    writeBytes(&cmd.argsOffset, sizeof(cmd.argsOffset));
    writeBytes(&cmd.argsStride, sizeof(cmd.argsStride));
    writeBytes(&cmd.argsCount, sizeof(cmd.argsCount));
    writeBytes(cmd.args, sizeof(RenderDrawArgs) * cmd.argsCount);
}

void GLRenderCommandList::drawIndexed(const RenderDrawIndexedCmd& cmd)
{
    if (!recordableDraw(cmd.argsOffset, cmd.argsStride, sizeof(RenderDrawIndexedArgs), "indexed draw")
        || !checkArray(cmd.args, cmd.argsCount, "indexed draw", "args"))
        return;
    writeCmden(RenderCommandEnum::DrawIndexed);
    writeBytes(&cmd.argsOffset, sizeof(cmd.argsOffset));
    writeBytes(&cmd.argsStride, sizeof(cmd.argsStride));
    writeBytes(&cmd.argsCount, sizeof(cmd.argsCount));
    writeBytes(cmd.args, sizeof(RenderDrawIndexedArgs) * cmd.argsCount);
}

// The arguments are not inlined here, so the offset and stride check of draw() does not apply and
// the struct goes in as given.
void GLRenderCommandList::drawIndirect(const RenderDrawIndirectCmd& cmd)
{
    writeRecord(RenderCommandEnum::DrawIndirect, cmd);
}

void GLRenderCommandList::drawIndexedIndirect(const RenderDrawIndexedIndirectCmd& cmd)
{
    writeRecord(RenderCommandEnum::DrawIndexedIndirect, cmd);
}

void GLRenderCommandList::clearImage(const RenderClearImageCmd& cmd)
{
    writeRecord(RenderCommandEnum::ClearImage, cmd);
}

void GLRenderCommandList::copyBuffer(const RenderCopyBufferCmd& cmd)
{
    writeRecord(RenderCommandEnum::CopyBuffer, cmd);
}

void GLRenderCommandList::copyImage(const RenderCopyImageCmd& cmd)
{
    writeRecord(RenderCommandEnum::CopyImage, cmd);
}

void GLRenderCommandList::copyBufferToImage(const RenderCopyBufferToImageCmd& cmd)
{
    writeRecord(RenderCommandEnum::CopyBufferToImage, cmd);
}

void GLRenderCommandList::copyImageToBuffer(const RenderCopyImageToBufferCmd& cmd)
{
    writeRecord(RenderCommandEnum::CopyImageToBuffer, cmd);
}

void GLRenderCommandList::updateBuffer(const RenderUpdateBufferCmd& cmd)
{
    if (!checkArray(cmd.data, cmd.dataSize, "update-buffer", "data"))
        return;
    writeCmden(RenderCommandEnum::UpdateBuffer);
    writeBytes(&cmd.dst, sizeof(cmd.dst));
    writeBytes(&cmd.dstOffset, sizeof(cmd.dstOffset));
    writeBytes(&cmd.dataSize, sizeof(cmd.dataSize));
    // The contents are copied at recording time: later changes to the caller's memory do not reach
    // the buffer. dataSize goes first because it tells where this block ends.
    writeBytes(cmd.data, static_cast<std::size_t>(cmd.dataSize));
}

void GLRenderCommandList::updateImage(const RenderUpdateImageCmd& cmd)
{
    if (!checkArray(cmd.data, cmd.dataSize, "update-image", "data"))
        return;
    writeCmden(RenderCommandEnum::UpdateImage);
    writeBytes(&cmd.dst, sizeof(cmd.dst));
    writeBytes(&cmd.dstMipLevel, sizeof(cmd.dstMipLevel));
    writeBytes(&cmd.dstArrayLayerBase, sizeof(cmd.dstArrayLayerBase));
    writeBytes(&cmd.dstArrayLayerCount, sizeof(cmd.dstArrayLayerCount));
    writeBytes(&cmd.dstOffset, sizeof(cmd.dstOffset));
    writeBytes(&cmd.dstExtent, sizeof(cmd.dstExtent));
    writeBytes(&cmd.dataSize, sizeof(cmd.dataSize));
    writeBytes(cmd.data, static_cast<std::size_t>(cmd.dataSize));
    // The two strides come after the pixel data, so the reader reaches them by skipping dataSize
    // bytes, and they can start at any alignment.
    writeBytes(&cmd.dataRowStride, sizeof(cmd.dataRowStride));
    writeBytes(&cmd.dataColStride, sizeof(cmd.dataColStride));
}

void GLRenderCommandList::generateMipmap(const RenderGenerateMipmapCmd& cmd)
{
    writeRecord(RenderCommandEnum::GenerateMipmap, cmd);
}

} // namespace tarn::_3d
