/*
 * Creates, maps and frees GL buffers and handles the fences that order CPU and GPU work. Buffer
 * calls take the object by name where direct state access exists; otherwise they bind it to
 * GL_ARRAY_BUFFER, act on it and bind 0 again. A buffer is mapped, written, flushed if its mapping
 * asks for explicit flushes, and unmapped. A fence holds a GL sync object while there is something
 * to wait for; resetting it or waiting on it deletes the sync and leaves null, which later calls
 * read as already done.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderDevice.h"

#include <limits>

#include "core/Assert.h"
#include "render/device/GLCallCheck.h"
#include "render/device/GLRenderConversions.h"

namespace tarn::_3d {

namespace {

// Decides between immutable and mutable storage in createBuffer and whether mapBufferMemory may
// map persistently, so both must get the same answer for a buffer. It reads the version stored by
// init, hence is meaningful only after it.
bool hasBufferStorage(const GLRenderDevice& device)
{
    return device.hasVersion(4, 4) || device.hasExtension("GL_ARB_buffer_storage");
}

} // namespace

RenderBuffer* GLRenderDevice::createBuffer(const RenderBufferDesc& desc)
{
    checkThread("createBuffer");
    // The assertion logs and carries on, so a size of 0 still reaches GL, where immutable storage
    // refuses it with GL_INVALID_VALUE.
    TARN_ASSERT(desc.size >= 1, "");
    auto* result = new GLRenderBuffer(this, desc);
    if (hasBufferStorage(*this)) {
        // Immutable storage fixes size and access flags for the buffer's lifetime, so a later
        // mapping can use only the kinds of access that the usage asked for here. The null data
        // pointer leaves the contents undefined until something writes them.
        const GLbitfield flags = getGlBufferStorageFlags(desc.usage);
        if (hasDirectStateAccess()) {
            TARN_GL(glCreateBuffers(1, &result->glId));
            TARN_GL(glNamedBufferStorage(result->glId, desc.size, reinterpret_cast<const GLvoid*>(0), static_cast<GLbitfield>(flags)));
        } else {
            TARN_GL(glGenBuffers(1, &result->glId));
            // GL_ARRAY_BUFFER is not part of vertex array state, so binding here leaves the
            // attributes and index buffer of the current vertex array alone.
            TARN_GL(glBindBuffer(GL_ARRAY_BUFFER, result->glId));
            TARN_GL(glBufferStorage(GL_ARRAY_BUFFER, desc.size, reinterpret_cast<const GLvoid*>(0), static_cast<GLbitfield>(flags)));
            TARN_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
        }
    } else {
        // Coherent mappings must be persistent, and GL allows those only on immutable storage,
        // which this branch lacks.
        TARN_ASSERT(!hasAny(desc.usage, RenderBufferUsageFlagsEnum::HostCoherentAccessBit), "");
        const GLenum usage = getGlBufferUsageHint(desc.usage);
        TARN_GL(glGenBuffers(1, &result->glId));
        TARN_GL(glBindBuffer(GL_ARRAY_BUFFER, result->glId));
        TARN_GL(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(desc.size), reinterpret_cast<const GLvoid*>(0), static_cast<GLenum>(usage)));
        TARN_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
    }
    return result;
}

void GLRenderDevice::release(RenderBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    checkThread("release(RenderBuffer*)");
    auto* glPtr = resource_cast<GLRenderBufferPtr>(buffer);
    // Comes before the name is cleared below, because the binding cache records vertex buffers by
    // GL name.
    forgetBoundBuffer(glPtr);
    TARN_GL(glDeleteBuffers(1, &glPtr->glId));
    glPtr->glId = 0;
}

void* GLRenderDevice::mapBufferMemory(RenderBuffer* buffer, uint64_t offset, uint64_t size, RenderMapMemoryFlagsEnum flags)
{
    if (buffer == nullptr)
        return nullptr;
    checkThread("mapBufferMemory");
    // Each check is an implication: a map without ReadBit passes this one whatever the usage,
    // while ReadBit on a buffer lacking HostVisibleSrcBit logs. Neither stops the mapping; if GL
    // refuses it, the caller gets null.
    TARN_ASSERT(!hasFlag(flags, RenderMapMemoryFlagsEnum::ReadBit) || hasFlag(buffer->usage(), RenderBufferUsageFlagsEnum::HostVisibleSrcBit), "");
    TARN_ASSERT(!hasFlag(flags, RenderMapMemoryFlagsEnum::WriteBit) || hasFlag(buffer->usage(), RenderBufferUsageFlagsEnum::HostVisibleDstBit), "");
    auto* glBuffer = resource_cast<GLRenderBufferPtr>(buffer);
    // Mutable storage cannot be mapped persistently, also where direct state access comes without
    // buffer storage.
    const bool supportsPersistent = hasBufferStorage(*this);
    if (hasDirectStateAccess()) {
        void* ptr = glMapNamedBufferRange(glBuffer->glId, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size),
            getGlMapMemoryFlagsBits(flags, supportsPersistent, hasFlag(buffer->usage(), RenderBufferUsageFlagsEnum::HostCoherentAccessBit)));
        checkGlError("void* ptr = GL::glMapNamedBufferRange( glBuffer->glId, static_cast<GLintptr>(offset), "
                     "static_cast<GLsizeiptr>(size), getGlMapMemoryFlagsBits(flags, supportsPersistent, "
                     "hasFlag(buffer->usage(), RenderBufferUsageFlagsEnum::HostCoherentAccessBit)) )");
        return ptr;
    }
    TARN_GL(glBindBuffer(GL_ARRAY_BUFFER, glBuffer->glId));
    void* ptr = glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size),
        getGlMapMemoryFlagsBits(flags, supportsPersistent, hasFlag(buffer->usage(), RenderBufferUsageFlagsEnum::HostCoherentAccessBit)));
    checkGlError("void* ptr = GL::glMapBufferRange( GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), "
                 "static_cast<GLsizeiptr>(size), getGlMapMemoryFlagsBits(flags, supportsPersistent, "
                 "hasFlag(buffer->usage(), RenderBufferUsageFlagsEnum::HostCoherentAccessBit)) )");
    TARN_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
    return ptr;
}

// The offset counts from the start of the mapped range, not of the buffer: with a mapping made at
// offset 256, a change to buffer byte 300 is flushed with offset 44. GL accepts the call only for
// a mapping made with explicit flushing.
void GLRenderDevice::flushMappedBufferMemory(RenderBuffer* buffer, uint64_t offset, uint64_t size)
{
    if (buffer == nullptr)
        return;
    checkThread("flushMappedBufferMemory");
    auto* glBuffer = resource_cast<GLRenderBufferPtr>(buffer);
    if (hasDirectStateAccess()) {
        TARN_GL(glFlushMappedNamedBufferRange(glBuffer->glId, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size)));
        return;
    }
    TARN_GL(glBindBuffer(GL_ARRAY_BUFFER, glBuffer->glId));
    TARN_GL(glFlushMappedBufferRange( GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size) ));
    TARN_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
}

// The pointer from mapBufferMemory is invalid from here on.
void GLRenderDevice::unmapBufferMemory(RenderBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    checkThread("unmapBufferMemory");
    auto* glBuffer = resource_cast<GLRenderBufferPtr>(buffer);
    if (hasDirectStateAccess()) {
        TARN_GL(glUnmapNamedBuffer(glBuffer->glId));
        return;
    }
    TARN_GL(glBindBuffer(GL_ARRAY_BUFFER, glBuffer->glId));
    TARN_GL(glUnmapBuffer(GL_ARRAY_BUFFER));
    TARN_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
}

void* GLRenderDevice::mapImageMemory(RenderImage*, uint64_t, uint64_t, RenderMapMemoryFlagsEnum)
{
    return nullptr;
}

void GLRenderDevice::flushMappedImageMemory(RenderImage*, uint64_t, uint64_t)
{
    // No image ever has a mapping, so reaching this is a caller's mistake and is logged, even for
    // a null image.
    reportAssertion("false");
}

void GLRenderDevice::unmapImageMemory(RenderImage*)
{
    reportAssertion("false");
}

RenderFence* GLRenderDevice::createFence(const RenderFenceDesc& desc)
{
    checkThread("createFence");
    return new GLRenderFence(this, desc);
}

void GLRenderDevice::release(RenderFence* fence)
{
    if (fence == nullptr)
        return;
    checkThread("release(RenderFence*)");
    auto* glPtr = resource_cast<GLRenderFencePtr>(fence);
    // Needs no test for an emptied fence, since GL ignores a null sync here.
    TARN_GL(glDeleteSync(glPtr->glId));
    glPtr->glId = nullptr;
}

bool GLRenderDevice::queryFence(RenderFence* fence)
{
    auto* glFence = resource_cast<GLRenderFencePtr>(fence);
    if (glFence == nullptr || glFence->glId == nullptr)
        return true;
    checkThread("queryFence");
    GLint result = 0;
    // Asks without blocking and without flushing: a sync still sitting in unsent commands stays
    // unsignalled until something flushes them, so a polling loop needs a flush first.
    TARN_GL(glGetSynciv(glFence->glId, GL_SYNC_STATUS, sizeof(GLint), static_cast<GLsizei*>(nullptr), &result));
    return result == GL_SIGNALED;
}

void GLRenderDevice::resetFence(RenderFence* fence)
{
    auto* glFence = resource_cast<GLRenderFencePtr>(fence);
    if (glFence == nullptr || glFence->glId == nullptr)
        return;
    checkThread("resetFence");
    TARN_GL(glDeleteSync(glFence->glId));
    glFence->glId = nullptr;
}

bool GLRenderDevice::waitFence(RenderFence* fence, uint64_t timeout)
{
    auto* glFence = resource_cast<GLRenderFencePtr>(fence);
    if (glFence == nullptr || glFence->glId == nullptr)
        return true;
    checkThread("waitFence");
    // The flush bit sends pending commands first; otherwise the sync itself might never reach the
    // GPU and the wait could not end. The timeout is in nanoseconds, and 0 only tests the state.
    const GLenum result = glClientWaitSync(glFence->glId, GL_SYNC_FLUSH_COMMANDS_BIT, static_cast<GLuint64>(timeout));
    checkGlError("const GLenum result = GL::glClientWaitSync(glFence->glId, GL_SYNC_FLUSH_COMMANDS_BIT, "
                 "static_cast<GLuint64>(timeout))");
    // Dropped whatever the result, a timeout included: false is reported once, after which
    // queryFence and further waits return true.
    TARN_GL(glDeleteSync(glFence->glId));
    glFence->glId = nullptr;
    return result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED;
}

bool GLRenderDevice::waitFence(RenderFence* fence)
{
    // Every wait empties the fence, so the second call at the latest returns true.
    while (!waitFence(fence, std::numeric_limits<uint64_t>::max())) {
    }
    return true;
}

void GLRenderDevice::waitFenceOnDevice(RenderFence* fence)
{
    auto* glFence = resource_cast<GLRenderFencePtr>(fence);
    if (glFence == nullptr || glFence->glId == nullptr)
        return;
    checkThread("waitFenceOnDevice");
    // GL demands exactly these arguments, flags 0 and GL_TIMEOUT_IGNORED. Deleting the sync
    // straight afterwards is allowed, as GL keeps it alive until the queued wait has passed.
    TARN_GL(glWaitSync(glFence->glId, static_cast<GLbitfield>(0), GL_TIMEOUT_IGNORED));
    TARN_GL(glDeleteSync(glFence->glId));
    glFence->glId = nullptr;
}

void GLRenderDevice::flush()
{
    checkThread("flush");
    // Only sends the queued commands and returns without waiting for them, unlike waitIdle.
    TARN_GL(glFlush());
}

void GLRenderDevice::waitIdle()
{
    checkThread("waitIdle");
    // Blocks until the GPU has finished all earlier commands. Fences keep their syncs, which then
    // query as signalled.
    TARN_GL(glFinish());
}

} // namespace tarn::_3d
