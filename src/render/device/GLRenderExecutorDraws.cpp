/*
 * Turns draw and dispatch commands into GL calls and picks the call by what the GL version and
 * extensions offer. Draws start with prepareForDraw and take their topology from the device's
 * current pipeline. A direct draw of one instance may be cut into parts, which DrawPartPacing
 * spaces out with fences; instanced draws go out whole. Where GL has no first instance,
 * emulateBaseInstance moves the instance-rate vertex bindings and notes the shift on the device,
 * so that a later single-instance draw can move them back. Dispatches skip the draw preparation
 * and put only a pending pipeline's program to use.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderCommandListExecutor.h"

#include <utility>
#include <vector>

#include "core/Assert.h"
#include "core/log.h"
#include "render/device/GLCallCheck.h"
#include "render/device/GLRenderDevice.h"
#include "render/device/DrawParts.h"

// Draws and dispatches. Indexed entries count their first index in indices and add their vertex
// offset to every index (the base-vertex draws), as GL's indirect entries do.
namespace tarn::_3d {

namespace {

// Falls back to GL_TRIANGLES without a pipeline or without an input assembly state, so callers
// need no null check of their own.
GLenum topologyOf(const GLRenderPipeline* pipeline)
{
    const auto* assembly = pipeline != nullptr
        ? resource_cast<const GLRenderPipelineVertexInputAssemblyState*>(pipeline->vertexInputAssemblyState())
        : nullptr;
    return assembly != nullptr ? assembly->topology : GL_TRIANGLES;
}

// A missing pipeline or assembly state counts as no restart, which leaves the draw open to being
// cut into parts.
bool restartsPrimitives(const GLRenderPipeline* pipeline)
{
    const auto* assembly = pipeline != nullptr
        ? resource_cast<const GLRenderPipelineVertexInputAssemblyState*>(pipeline->vertexInputAssemblyState())
        : nullptr;
    return assembly != nullptr && assembly->primitiveRestartEnable;
}

bool numbersPrimitives(const GLRenderPipeline* pipeline)
{
    return pipeline != nullptr && pipeline->numbersPrimitives;
}

// Paces the parts of one draw (GLRenderDevice::setDrawPartPrimitives): after each part but the
// last a fence and a flush, then a wait for the part before that one, so that the rasteriser holds
// at most two parts while the next one is sent.
class DrawPartPacing {
public:
    explicit DrawPartPacing(GLRenderDevice& device) : mDevice(device) {}
    DrawPartPacing(const DrawPartPacing&) = delete;
    DrawPartPacing& operator=(const DrawPartPacing&) = delete;
    ~DrawPartPacing()
    {
        // The fence from the last partSent call is still held here. It is deleted without a wait,
        // so the end of a draw does not block.
        if (mPrevious != nullptr)
            glDeleteSync(mPrevious);
    }

    // Called between two parts, never after the last. With parts A, B and C, the call after A sets
    // fence A and waits for nothing; the call after B sets fence B, waits for A and deletes it,
    // and then C is sent while B may still be running.
    void partSent()
    {
        // A wait that ends without the part (a lost context) holds the frame for a second at most.
        constexpr GLuint64 waitNanoseconds = 1000000000;
        GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        mDevice.checkGlError("GL::glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)");
        // The wait below passes no flush flag, so the fence has to be sent to the GPU here. An
        // unflushed fence might never be signalled, and the wait would run to its time limit.
        TARN_GL_ON(&mDevice, glFlush());
        if (mPrevious != nullptr) {
            TARN_GL_ON(&mDevice, glClientWaitSync(mPrevious, 0, waitNanoseconds));
            TARN_GL_ON(&mDevice, glDeleteSync(mPrevious));
        }
        // The new fence takes the place of the one just deleted, so mPrevious holds one live fence
        // at most and the destructor has one to free.
        mPrevious = fence;
    }

private:
    GLRenderDevice& mDevice;
    GLsync mPrevious = nullptr;
};

// Draws `count` vertices (or indices) whole, or in parts of at most `limit` primitives paced so.
template <typename DrawPartFn>
void drawInParts(GLRenderDevice& device, GLenum topology, uint32_t count, uint32_t limit, DrawPartFn&& drawPart)
{
    // No topology makes more primitives than vertices: a draw of at most the limit goes whole.
    if (limit == 0 || count <= limit) {
        // A limit of 0 means no splitting. This path makes no fence and no flush, so small draws
        // pay nothing for the pacing.
        drawPart(0u, count);
        return;
    }
    // The pacing lives for this one draw: its first part does not wait for the parts of an earlier
    // draw.
    DrawPartPacing pacing(device);
    bool sent = false;
    for (const DrawPart& part : drawParts(topology, count, limit)) {
        // The exchange yields false for the first part and true from then on, so the fence is set
        // before the second and later parts. Three parts make two partSent calls, and the last
        // part has no fence after it.
        if (std::exchange(sent, true))
            pacing.partSent();
        drawPart(part.first, part.count);
    }
}

// False covers two cases, a null buffer and a buffer without the indirect usage flag. Callers test
// for null again to tell them apart.
bool checkIndirectBuffer(const RenderBuffer* buffer)
{
    return TARN_ASSERT_TEXT(buffer != nullptr && hasFlag(buffer->usage(), RenderBufferUsageFlagsEnum::IndirectBufferBit),
        "hasFlag(cmd.buffer->usage(), RenderBufferUsageFlagsEnum::IndirectBufferBit)", "");
}

} // namespace

uintptr_t GLRenderCommandListExecutor::indexByteOffset(uint32_t indexFirst) const
{
    const uintptr_t indexSize = mDevice->mIndexType == GL_UNSIGNED_SHORT ? 2 : 4;
    // Widened before the multiplication, as a large first index times 4 can exceed 32 bits. First
    // index 300 lies at byte 600 with 16-bit indices and at byte 1200 with 32-bit ones.
    return static_cast<uintptr_t>(indexFirst) * indexSize;
}

// Makes instance 0 of the next draw read the attributes of instance instanceFirst, by binding the
// instance-rate buffers further in. Passing 0 puts the bindings back at their own offsets.
void GLRenderCommandListExecutor::emulateBaseInstance(uint32_t instanceFirst)
{
    const auto* glVao = mDevice->mPipeline != nullptr
        ? resource_cast<const GLRenderPipelineVertexInputState*>(mDevice->mPipeline->vertexInputState())
        : nullptr;
    if (glVao == nullptr)
        return;
    for (const auto& binding : mDevice->mInstanceBindings) {
        // The index is used on the pipeline's stride table below, so a binding past the vertex
        // binding limit is passed over.
        if (binding.bindingIndex >= TARN_MAX_VERTEX_BINDINGS)
            continue;
        // The shift is counted from the binding's recorded offset and not from the last shift, so
        // calls in a row do not add up. With an offset of 256, a stride of 64 and first instance
        // 3, the buffer is bound at 256 + 192 = 448.
        const uint64_t shift = static_cast<uint64_t>(instanceFirst) * glVao->mBindingStrides[binding.bindingIndex];
        _glBindVertexBuffer(binding.bindingIndex, binding.bufferId,
            static_cast<int64_t>(static_cast<uint64_t>(binding.bufferOffset) + shift));
    }
    // __draw and __drawIndexed read this value to see whether the bindings must be moved back. It
    // is set only once the bindings were gone through; the early return above leaves it alone.
    mDevice->mInstanceBindingsShift = instanceFirst;
}

void GLRenderCommandListExecutor::drawArraysInParts(GLenum topology, uint32_t first, uint32_t count)
{
    // GL counts primitives from zero in each draw call, so parts would start the numbering over. A
    // pipeline that numbers its primitives is therefore drawn whole.
    const uint32_t limit = numbersPrimitives(mDevice->mPipeline) ? 0 : mDevice->mDrawPartPrimitives;
    drawInParts(*mDevice, topology, count, limit, [&](uint32_t partFirst, uint32_t partCount) {
        // Part positions are relative to the draw, so the draw's own first vertex is added. A draw
        // from vertex 100 sends its part at 3000 from vertex 3100.
        TARN_GL_ON(mDevice, glDrawArrays( topology, static_cast<GLint>(first + partFirst), static_cast<GLsizei>(partCount) ));
    });
}

void GLRenderCommandListExecutor::drawElementsInParts(
    GLenum topology, GLenum indexType, uint32_t indexFirst, uint32_t indexCount, int32_t vertexOffset)
{
    // A restart index would begin a primitive where the parts do not expect one.
    const uint32_t limit = restartsPrimitives(mDevice->mPipeline) || numbersPrimitives(mDevice->mPipeline)
        ? 0 : mDevice->mDrawPartPrimitives;
    drawInParts(*mDevice, topology, indexCount, limit, [&](uint32_t partFirst, uint32_t partCount) {
        // Parts are cut in the index list, so a part moves the first index while the vertex offset
        // stays the same for the whole draw.
        const auto* indices = reinterpret_cast<const GLvoid*>(indexByteOffset(indexFirst + partFirst));
        TARN_GL_ON(mDevice, glDrawElementsBaseVertex( topology, static_cast<GLsizei>(partCount), indexType, indices, static_cast<GLint>(vertexOffset) ));
    });
}

void GLRenderCommandListExecutor::__draw(const RenderDrawCmdView& cmd)
{
    prepareForDraw();
    const GLenum topology = topologyOf(mDevice->mPipeline);
    // A first instance in direct draws is core from GL 4.2 and an extension before that.
    const bool baseInstance = mDevice->hasVersion(4, 2) || mDevice->hasExtension("GL_ARB_base_instance");
    for (uint32_t i = 0; i < cmd.argsCount; ++i) {
        const RenderDrawArgs args = cmd.args[i];
        if (args.instanceCount == 1) {
            // One instance is drawn from the instance-rate bindings' own offsets.
            if (mDevice->mInstanceBindingsShift != 0)
                emulateBaseInstance(0);
            drawArraysInParts(topology, args.vertexFirst, args.vertexCount);
        } else if (baseInstance) {
            TARN_GL_ON(mDevice, glDrawArraysInstancedBaseInstance( topology, static_cast<GLint>(args.vertexFirst), static_cast<GLsizei>(args.vertexCount), static_cast<GLsizei>(args.instanceCount), static_cast<GLuint>(args.instanceFirst) ));
        } else {
            // The plain instanced call has no first-instance parameter, so the bindings are moved
            // before it. This runs for a first instance of 0 too, which clears a shift left by the
            // entry before.
            emulateBaseInstance(args.instanceFirst);
            TARN_GL_ON(mDevice, glDrawArraysInstanced( topology, static_cast<GLint>(args.vertexFirst), static_cast<GLsizei>(args.vertexCount), static_cast<GLsizei>(args.instanceCount) ));
        }
    }
}

void GLRenderCommandListExecutor::__drawIndexed(const RenderDrawIndexedCmdView& cmd)
{
    prepareForDraw();
    const GLenum topology = topologyOf(mDevice->mPipeline);
    const GLenum indexType = mDevice->mIndexType;
    const bool baseInstance = mDevice->hasVersion(4, 2) || mDevice->hasExtension("GL_ARB_base_instance");
    for (uint32_t i = 0; i < cmd.argsCount; ++i) {
        const RenderDrawIndexedArgs args = cmd.args[i];
        // With an index buffer bound, GL takes this pointer as a byte offset into that buffer and
        // not as an address.
        const auto* indices = reinterpret_cast<const GLvoid*>(indexByteOffset(args.indexFirst));
        if (args.instanceCount == 1) {
            if (mDevice->mInstanceBindingsShift != 0)
                emulateBaseInstance(0);
            drawElementsInParts(topology, indexType, args.indexFirst, args.indexCount, args.vertexOffset);
        } else if (baseInstance) {
            TARN_GL_ON(mDevice, glDrawElementsInstancedBaseVertexBaseInstance( topology, static_cast<GLsizei>(args.indexCount), indexType, indices, static_cast<GLsizei>(args.instanceCount), static_cast<GLint>(args.vertexOffset), static_cast<GLuint>(args.instanceFirst) ));
        } else {
            emulateBaseInstance(args.instanceFirst);
            TARN_GL_ON(mDevice, glDrawElementsInstancedBaseVertex( topology, static_cast<GLsizei>(args.indexCount), indexType, indices, static_cast<GLsizei>(args.instanceCount), static_cast<GLint>(args.vertexOffset) ));
        }
    }
}

// GL's indirect draws without base instance read a reserved zero where the first instance lies, so
// the entries are read back and drawn directly, moving the instance-rate bindings.
void GLRenderCommandListExecutor::drawIndirectReadBack(
    const RenderBuffer* buffer, uint64_t bufferOffset, uint32_t argsStride, uint32_t argsCount, bool indexed)
{
    const uint64_t entrySize = indexed ? sizeof(RenderDrawIndexedArgs) : sizeof(RenderDrawArgs);
    const uint64_t stride = argsStride != 0 ? argsStride : entrySize;
    // Must come before the span: argsCount - 1 would wrap to 4294967295 for a count of zero.
    if (argsCount == 0)
        return;
    const uint64_t size = buffer->size();
    const uint64_t span = static_cast<uint64_t>(argsCount - 1) * stride;
    // The tests run in this order so that neither subtraction wraps: the offset lies in the
    // buffer, then one entry fits behind it, then the distance to the last entry does. Say entries
    // take 16 bytes with a stride of 32: three of them have a span of 64 and need 80 bytes from
    // the offset.
    if (bufferOffset > size || entrySize > size - bufferOffset || span > size - bufferOffset - entrySize) {
        log::error("The indirect draw of {} entries every {} bytes from byte {} is skipped: the buffer holds {} bytes.",
            argsCount, stride, bufferOffset, size);
        return;
    }
    std::vector<std::byte> entries(static_cast<std::size_t>(span + entrySize));
    const GLuint glId = resource_cast<const GLRenderBuffer*>(buffer)->glId;
    TARN_GL_ON(mDevice, glBindBuffer(GL_COPY_READ_BUFFER, glId));
    // Reads the whole range at once. GL has to finish earlier commands that write this buffer
    // before it can answer, so this path can stall the CPU.
    TARN_GL_ON(mDevice, glGetBufferSubData(GL_COPY_READ_BUFFER, static_cast<GLintptr>(bufferOffset), static_cast<GLsizeiptr>(entries.size()), entries.data()));
    TARN_GL_ON(mDevice, glBindBuffer(GL_COPY_READ_BUFFER, 0));
    const GLenum topology = topologyOf(mDevice->mPipeline);
    for (uint32_t i = 0; i < argsCount; ++i) {
        const std::byte* entry = entries.data() + static_cast<std::size_t>(i * stride);
        if (indexed) {
            RenderDrawIndexedArgs args;
            // Copied out because the entry lies in a byte array at a stride the caller chose,
            // which need not suit the alignment of the struct.
            std::memcpy(&args, entry, sizeof(args));
            emulateBaseInstance(args.instanceFirst);
            TARN_GL_ON(mDevice, glDrawElementsInstancedBaseVertex( topology, static_cast<GLsizei>(args.indexCount), mDevice->mIndexType, reinterpret_cast<const GLvoid*>(indexByteOffset(args.indexFirst)), static_cast<GLsizei>(args.instanceCount), static_cast<GLint>(args.vertexOffset) ));
        } else {
            RenderDrawArgs args;
            std::memcpy(&args, entry, sizeof(args));
            // The bindings are moved anew for each entry. The last entry's shift stays in place
            // after the loop, and mInstanceBindingsShift tells the next single-instance draw to
            // undo it.
            emulateBaseInstance(args.instanceFirst);
            TARN_GL_ON(mDevice, glDrawArraysInstanced( topology, static_cast<GLint>(args.vertexFirst), static_cast<GLsizei>(args.vertexCount), static_cast<GLsizei>(args.instanceCount) ));
        }
    }
}

// One call for all entries where GL has multi-draw, one per entry where it has a first instance in
// its indirect entries, the read-back entries where it has neither.
void GLRenderCommandListExecutor::drawIndirect(
    const RenderBuffer* buffer, uint64_t bufferOffset, uint32_t argsStride, uint32_t argsCount, bool indexed)
{
    // Only a null buffer ends the draw here. One that lacks the usage flag is reported by the
    // check and still drawn from.
    if (!checkIndirectBuffer(buffer) && buffer == nullptr)
        return;
    prepareForDraw();
    const GLenum topology = topologyOf(mDevice->mPipeline);
    const GLenum indexType = mDevice->mIndexType;
    const GLuint glId = resource_cast<const GLRenderBuffer*>(buffer)->glId;
    // Asked of the extension alone, since the branches below pair it with other extensions. Their
    // version tests cover the releases that have the first instance in core.
    const bool baseInstance = mDevice->hasExtension("GL_ARB_base_instance");
    if (mDevice->hasVersion(4, 3) || (mDevice->hasExtension("GL_ARB_multi_draw_indirect") && baseInstance)) {
        // While a buffer is bound to GL_DRAW_INDIRECT_BUFFER, this pointer is a byte offset into
        // it. A stride of 0 is passed on unchanged, as GL reads it as tightly packed entries.
        const auto* indirect = reinterpret_cast<const GLvoid*>(bufferOffset);
        TARN_GL_ON(mDevice, glBindBuffer(GL_DRAW_INDIRECT_BUFFER, glId));
        if (indexed)
            TARN_GL_ON(mDevice, glMultiDrawElementsIndirect( topology, indexType, indirect, static_cast<GLsizei>(argsCount), static_cast<GLsizei>(argsStride) ));
        else
            TARN_GL_ON(mDevice, glMultiDrawArraysIndirect( topology, indirect, static_cast<GLsizei>(argsCount), static_cast<GLsizei>(argsStride) ));
        TARN_GL_ON(mDevice, glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0));
    } else if (mDevice->hasVersion(4, 2) || (mDevice->hasExtension("GL_ARB_draw_indirect") && baseInstance)) {
        const uint64_t entrySize = indexed ? sizeof(RenderDrawIndexedArgs) : sizeof(RenderDrawArgs);
        const uint64_t stride = argsStride != 0 ? argsStride : entrySize;
        TARN_GL_ON(mDevice, glBindBuffer(GL_DRAW_INDIRECT_BUFFER, glId));
        for (uint32_t i = 0; i < argsCount; ++i) {
            // The single indirect calls take no stride, so the step is made here, with 0 already
            // replaced by the entry size. From offset 64 with a stride of 32, entry 2 is read at
            // byte 128.
            const auto* argsPtr = reinterpret_cast<const GLvoid*>(bufferOffset + i * stride);
            if (indexed)
                TARN_GL_ON(mDevice, glDrawElementsIndirect( topology, indexType, argsPtr ));
            else
                TARN_GL_ON(mDevice, glDrawArraysIndirect( topology, argsPtr ));
        }
        TARN_GL_ON(mDevice, glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0));
    } else if (mDevice->hasVersion(4, 0) || mDevice->hasExtension("GL_ARB_draw_indirect")) {
        drawIndirectReadBack(buffer, bufferOffset, argsStride, argsCount, indexed);
    } else {
        // Below GL 4.0 and without the extension there is no indirect draw at all: the command is
        // reported and draws nothing.
        reportAssertion("false");
    }
}

void GLRenderCommandListExecutor::__drawIndirect(const RenderDrawIndirectCmd& cmd)
{
    drawIndirect(cmd.buffer, cmd.bufferOffset, cmd.argsStride, cmd.argsCount, false);
}

void GLRenderCommandListExecutor::__drawIndexedIndirect(const RenderDrawIndexedIndirectCmd& cmd)
{
    drawIndirect(cmd.buffer, cmd.bufferOffset, cmd.argsStride, cmd.argsCount, true);
}

void GLRenderCommandListExecutor::__dispatchCompute(const RenderDispatchComputeCmd& cmd)
{
    if (!(mDevice->hasVersion(4, 3) || mDevice->hasExtension("GL_ARB_compute_shader"))) {
        reportAssertion("false", "Compute shader not supported");
        return;
    }
    // A dispatch needs the program but no vertex or raster state, so the pending pipeline's
    // program is put to use without prepareForDraw. This method itself does not clear
    // mPendingPipeline.
    if (mDevice->mPendingPipeline != nullptr)
        useProgramOf(mDevice->mPendingPipeline);
    TARN_GL_ON(mDevice, glDispatchCompute(cmd.workGroupsX, cmd.workGroupsY, cmd.workGroupsZ));
}

void GLRenderCommandListExecutor::__dispatchComputeIndirect(const RenderDispatchComputeIndirectCmd& cmd)
{
    // As in drawIndirect, a null buffer stops the command, while a missing usage flag is only
    // reported.
    if (!checkIndirectBuffer(cmd.buffer) && cmd.buffer == nullptr)
        return;
    if (!(mDevice->hasVersion(4, 3) || mDevice->hasExtension("GL_ARB_compute_shader"))) {
        reportAssertion("false", "Compute shader not supported");
        return;
    }
    if (mDevice->mPendingPipeline != nullptr)
        useProgramOf(mDevice->mPendingPipeline);
    const GLuint glId = resource_cast<const GLRenderBuffer*>(cmd.buffer)->glId;
    TARN_GL_ON(mDevice, glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, glId));
    // The group counts are read from the bound buffer, starting at this byte offset, when the GPU
    // gets to the dispatch.
    TARN_GL_ON(mDevice, glDispatchComputeIndirect(static_cast<GLintptr>(cmd.bufferOffset)));
    TARN_GL_ON(mDevice, glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0));
}

} // namespace tarn::_3d
