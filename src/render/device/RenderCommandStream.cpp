/*
 * Turns the recorded bytes of a command list back into typed calls on a handler.
 * walkRenderCommandStream reads one code byte at a time and passes it to handleOne, which pulls
 * that command's fields through a shared StreamCursor in exactly the order they lie in the stream
 * and then calls the matching handler operation. Reading moves the cursor, so the next command
 * starts where the last one stopped. A record that does not fit raises Malformed before its
 * handler call, and the walk turns that into a status and stops.
 */
#include "render/device/RenderCommandStream.h"

#include "core/log.h"

namespace tarn::_3d {

namespace {

// A cursor that never reads outside [begin, end): each take first checks that the bytes are there.
class StreamCursor {
public:
    StreamCursor(const std::byte* begin, const std::byte* end) : mBegin(begin), mPosition(begin), mEnd(end) {}

    // Holds as long as mPosition stays at or below mEnd, which each take keeps by checking before
    // it moves. remaining() relies on the same rule: a position past the end would wrap to a huge
    // unsigned number.
    bool atEnd() const { return mPosition >= mEnd; }
    std::size_t offset() const { return static_cast<std::size_t>(mPosition - mBegin); }
    uint64_t remaining() const { return static_cast<uint64_t>(mEnd - mPosition); }

    // On failure neither the target nor the position changes. The size is compared with what is
    // left, so no pointer beyond the end is formed even for a huge size.
    bool take(void* target, std::size_t size)
    {
        if (size > remaining())
            return false;
        std::memcpy(target, mPosition, size);
        mPosition += size;
        return true;
    }

    // Consumes sizeof(T) bytes, so the declared type of the field passed in decides how far the
    // cursor moves. Changing a view field's type changes the format that is read.
    template <typename T>
    bool take(T& value)
    {
        return take(&value, sizeof(T));
    }

    // count elements of elementSize bytes, the size computed in 64 bits.
    bool takeBlock(const std::byte*& block, uint64_t count, uint64_t elementSize)
    {
        // Dividing instead of multiplying keeps a huge count from wrapping around and passing.
        // With 100 bytes left and 24-byte elements, 100 / 24 gives 4: a count of 4 takes 96 bytes,
        // a count of 5 is refused. A count of 0 passes even at the end of the stream.
        if (elementSize != 0 && count > remaining() / elementSize)
            return false;
        block = mPosition;
        mPosition += count * elementSize;
        return true;
    }

    // Copies no elements: the array refers to the stream's own bytes, and only the cursor moves
    // past them.
    template <typename T>
    bool takeArray(RenderStreamArray<T>& array, uint32_t count)
    {
        const std::byte* block = nullptr;
        if (!takeBlock(block, count, sizeof(T)))
            return false;
        array = RenderStreamArray<T>(block, count);
        return true;
    }

private:
    // Kept only so that offset() can report positions relative to the start.
    const std::byte* mBegin;
    const std::byte* mPosition;
    const std::byte* mEnd;
};

// Thrown by the readers and caught in the walk. It holds a bare pointer, so the problem must be a
// string literal or something else that outlives the throw.
struct Malformed {
    const char* problem;
};

constexpr Malformed truncated{"the record runs past the end of the list"};

// Suits only records whose stream form equals their memory form, padding included. It runs while
// the handler's argument is being built, so a short record throws before the handler is called.
template <typename Record>
Record takeRecord(StreamCursor& cursor)
{
    Record record;
    if (!cursor.take(record))
        throw truncated;
    return record;
}

template <typename View>
void readBindingHeader(StreamCursor& cursor, View& view)
{
    if (!cursor.take(view.bindingFirst) || !cursor.take(view.bindingCount))
        throw truncated;
}

// Reads a 16-byte header and then the packed entries: three RenderDrawArgs make 16 + 3 * 16 = 64
// bytes.
template <typename View, typename Entry>
View readDraw(StreamCursor& cursor)
{
    View view;
    if (!cursor.take(view.argsOffset) || !cursor.take(view.argsStride) || !cursor.take(view.argsCount))
        throw truncated;
    if (!cursor.takeArray(view.args, view.argsCount))
        throw Malformed{"its draw entries run past the end of the list"};
    // A stride of 0 is passed on as 0, not replaced by the entry size. Otherwise only 16 is
    // accepted for Draw and 20 for DrawIndexed.
    if (view.argsOffset != 0 || (view.argsStride != 0 && view.argsStride != sizeof(Entry)))
        throw Malformed{"its draw entries do not lie packed inside the command"};
    return view;
}

// Expects the cursor just past the code byte. For DispatchCompute at offset 0, the code 5 takes
// byte 0, the record bytes 1 to 12, and the next command begins at 13.
void handleOne(uint8_t code, StreamCursor& cursor, RenderCommandHandler& handler)
{
    switch (static_cast<RenderCommandEnum>(code)) {
    case RenderCommandEnum::BindFramebuffer:
        handler.__bindFramebuffer(takeRecord<RenderBindFramebufferCmd>(cursor));
        return;
    case RenderCommandEnum::BindPipeline: handler.__bindPipeline(takeRecord<RenderBindPipelineCmd>(cursor)); return;
    case RenderCommandEnum::BindIndexBuffer:
        handler.__bindIndexBuffer(takeRecord<RenderBindIndexBufferCmd>(cursor));
        return;
    case RenderCommandEnum::BindVertexBuffers: {
        RenderBindVertexBuffersCmdView view;
        readBindingHeader(cursor, view);
        // All buffers come first, then all offsets, not in pairs. Two bindings take 8 + 16 + 16 =
        // 40 bytes.
        if (!cursor.takeArray(view.buffers, view.bindingCount) || !cursor.takeArray(view.offsets, view.bindingCount))
            throw Malformed{"its vertex buffers run past the end of the list"};
        handler.__bindVertexBuffers(view);
        return;
    }
    case RenderCommandEnum::BindShaderResourceSets: {
        RenderBindShaderResourceSetsCmdView view;
        readBindingHeader(cursor, view);
        if (!cursor.takeArray(view.sets, view.bindingCount))
            throw Malformed{"its shader resource sets run past the end of the list"};
        handler.__bindShaderResourceSets(view);
        return;
    }
    case RenderCommandEnum::DispatchCompute:
        handler.__dispatchCompute(takeRecord<RenderDispatchComputeCmd>(cursor));
        return;
    case RenderCommandEnum::DispatchComputeIndirect:
        handler.__dispatchComputeIndirect(takeRecord<RenderDispatchComputeIndirectCmd>(cursor));
        return;
    case RenderCommandEnum::Blit: handler.__blit(takeRecord<RenderBlitCmd>(cursor)); return;
    case RenderCommandEnum::Clear: {
        RenderClearCmdView view;
        if (!cursor.take(view.clearsCount))
            throw truncated;
        if (!cursor.takeArray(view.clears, view.clearsCount))
            throw Malformed{"its attachment clears run past the end of the list"};
        // The rectangle count lies behind the inline clears, so it can only be found once they
        // have been passed.
        if (!cursor.take(view.rectsCount))
            throw truncated;
        if (!cursor.takeArray(view.rects, view.rectsCount))
            throw Malformed{"its rectangles run past the end of the list"};
        handler.__clear(view);
        return;
    }
    case RenderCommandEnum::Draw: handler.__draw(readDraw<RenderDrawCmdView, RenderDrawArgs>(cursor)); return;
    case RenderCommandEnum::DrawIndexed:
        handler.__drawIndexed(readDraw<RenderDrawIndexedCmdView, RenderDrawIndexedArgs>(cursor));
        return;
    case RenderCommandEnum::DrawIndirect: handler.__drawIndirect(takeRecord<RenderDrawIndirectCmd>(cursor)); return;
    case RenderCommandEnum::DrawIndexedIndirect:
        handler.__drawIndexedIndirect(takeRecord<RenderDrawIndexedIndirectCmd>(cursor));
        return;
    case RenderCommandEnum::ClearImage: handler.__clearImage(takeRecord<RenderClearImageCmd>(cursor)); return;
    case RenderCommandEnum::CopyBuffer: handler.__copyBuffer(takeRecord<RenderCopyBufferCmd>(cursor)); return;
    case RenderCommandEnum::CopyImage: handler.__copyImage(takeRecord<RenderCopyImageCmd>(cursor)); return;
    case RenderCommandEnum::CopyBufferToImage:
        handler.__copyBufferToImage(takeRecord<RenderCopyBufferToImageCmd>(cursor));
        return;
    case RenderCommandEnum::CopyImageToBuffer:
        handler.__copyImageToBuffer(takeRecord<RenderCopyImageToBufferCmd>(cursor));
        return;
    case RenderCommandEnum::UpdateBuffer: {
        RenderUpdateBufferCmdView view;
        if (!cursor.take(view.dst) || !cursor.take(view.dstOffset) || !cursor.take(view.dataSize))
            throw truncated;
        if (!cursor.takeBlock(view.data, view.dataSize, 1))
            throw Malformed{"its data runs past the end of the list"};
        handler.__updateBuffer(view);
        return;
    }
    case RenderCommandEnum::UpdateImage: {
        RenderUpdateImageCmdView view;
        if (!cursor.take(view.dst) || !cursor.take(view.dstMipLevel) || !cursor.take(view.dstArrayLayerBase)
            || !cursor.take(view.dstArrayLayerCount) || !cursor.take(view.dstOffset) || !cursor.take(view.dstExtent)
            || !cursor.take(view.dataSize))
            throw truncated;
        if (!cursor.takeBlock(view.data, view.dataSize, 1))
            throw Malformed{"its data runs past the end of the list"};
        // The strides follow the data block, so a wrong dataSize would misplace them and every
        // later command.
        if (!cursor.take(view.dataRowStride) || !cursor.take(view.dataColStride))
            throw truncated;
        handler.__updateImage(view);
        return;
    }
    case RenderCommandEnum::SetViewport: handler.__setViewport(takeRecord<RenderSetViewportCmd>(cursor)); return;
    case RenderCommandEnum::SetViewports: {
        RenderSetViewportsCmdView view;
        if (!cursor.take(view.indexFirst) || !cursor.take(view.indexCount))
            throw truncated;
        if (!cursor.takeArray(view.viewports, view.indexCount))
            throw Malformed{"its viewports run past the end of the list"};
        handler.__setViewports(view);
        return;
    }
    case RenderCommandEnum::SetScissor: handler.__setScissor(takeRecord<RenderSetScissorCmd>(cursor)); return;
    case RenderCommandEnum::SetScissors: {
        RenderSetScissorsCmdView view;
        if (!cursor.take(view.indexFirst) || !cursor.take(view.indexCount))
            throw truncated;
        if (!cursor.takeArray(view.scissors, view.indexCount))
            throw Malformed{"its scissors run past the end of the list"};
        handler.__setScissors(view);
        return;
    }
    case RenderCommandEnum::SetLineWidth: handler.__setLineWidth(takeRecord<RenderSetLineWidthCmd>(cursor)); return;
    case RenderCommandEnum::SetBlendConstants:
        handler.__setBlendConstants(takeRecord<RenderSetBlendConstantsCmd>(cursor));
        return;
    case RenderCommandEnum::SetDepthBias: handler.__setDepthBias(takeRecord<RenderSetDepthBiasCmd>(cursor)); return;
    case RenderCommandEnum::SetDepthBounds:
        handler.__setDepthBounds(takeRecord<RenderSetDepthBoundsCmd>(cursor));
        return;
    case RenderCommandEnum::SetStencilCompareMask:
        handler.__setStencilCompareMask(takeRecord<RenderSetStencilCompareMaskCmd>(cursor));
        return;
    case RenderCommandEnum::SetStencilWriteMask:
        handler.__setStencilWriteMask(takeRecord<RenderSetStencilWriteMaskCmd>(cursor));
        return;
    case RenderCommandEnum::SetStencilReference:
        handler.__setStencilReference(takeRecord<RenderSetStencilReferenceCmd>(cursor));
        return;
    case RenderCommandEnum::GenerateMipmap:
        handler.__generateMipmap(takeRecord<RenderGenerateMipmapCmd>(cursor));
        return;
    }
    // Every case returns, so this is reached only by a code without a case, for instance if
    // renderCommandCodeLast is raised before a new command gets its case here.
    throw Malformed{"no command has this code"};
}

} // namespace

RenderCommandStreamStatus walkRenderCommandStream(
    const std::byte* begin, const std::byte* end, RenderCommandHandler& handler)
{
    RenderCommandStreamStatus status;
    // Null or reversed bounds give the default status: complete, with no commands.
    if (begin == nullptr || end == nullptr || end < begin)
        return status;
    StreamCursor cursor(begin, end);
    while (!cursor.atEnd()) {
        // Taken before the code byte is read, so a reported offset points at the start of the
        // command.
        const std::size_t offset = cursor.offset();
        uint8_t code = 0;
        // The result needs no check, as the loop condition guarantees at least one byte.
        cursor.take(code);
        try {
            if (code > renderCommandCodeLast)
                throw Malformed{"no command has this code"};
            handleOne(code, cursor, handler);
        } catch (const Malformed& malformed) {
            // Commands handled earlier stay handled. Exceptions thrown by the handler itself are
            // not caught here and leave the walk without a status.
            status.complete = false;
            status.offset = offset;
            status.code = code;
            status.problem = malformed.problem;
            log::error("The command list is malformed at byte {} (command code {}): {}. The rest of the list is not "
                       "replayed.",
                offset, code, malformed.problem);
            return status;
        }
        // Reached only after the handler has returned, so a malformed command is not counted.
        ++status.commands;
    }
    return status;
}

} // namespace tarn::_3d
