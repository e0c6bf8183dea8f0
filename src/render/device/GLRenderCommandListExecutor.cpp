/*
 * Replays a recorded command stream as OpenGL calls. execute() walks the bytes and hands the
 * commands to the handlers here. Those for the framebuffer, pipeline, index buffer and vertex
 * buffers merely note the new state in the device, while resource sets are bound at once.
 * prepareForDraw() later applies what was noted: framebuffer, program and pipeline states first,
 * then the sets, the index buffer and the vertex buffers, as these depend on the current pipeline.
 * The state lives in GLRenderDevice and not in the executor, so the order of the steps and the
 * dirty flags there matter to all of them.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderCommandListExecutor.h"

#include <cstdint>

#include "core/Assert.h"
#include "render/device/GLCallCheck.h"
#include "render/device/GLRenderCommandList.h"
#include "render/device/GLRenderDevice.h"

namespace tarn::_3d {

namespace {

// Gives null without a pipeline, which the callers take as having no vertex array to work on.
const GLRenderPipelineVertexInputState* vertexInputOf(const GLRenderPipeline* pipeline)
{
    return pipeline != nullptr ? resource_cast<const GLRenderPipelineVertexInputState*>(pipeline->vertexInputState())
                               : nullptr;
}

} // namespace

// A null device is reported and still stored; execute() then returns without reading the list.
GLRenderCommandListExecutor::GLRenderCommandListExecutor(GLRenderDevice* device) : mDevice(device)
{
    TARN_ASSERT(device, "");
}

// The bytes are read and not consumed, so the same recording can be executed again as long as the
// objects it points to exist.
void GLRenderCommandListExecutor::execute(GLRenderCommandList* list)
{
    if (list == nullptr || mDevice == nullptr)
        return;
    walkRenderCommandStream(list->dataBegin(), list->dataEnd(), *this);
}

void GLRenderCommandListExecutor::__bindFramebuffer(const RenderBindFramebufferCmd& cmd)
{
    // Nothing is bound yet. Of several binds in a row, the last one counts when the next draw or
    // clear is prepared, and null stands for the device's default framebuffer.
    mDevice->mPendingFbo = resource_cast<GLRenderFramebufferPtr>(cmd.framebuffer);
}

void GLRenderCommandListExecutor::__bindPipeline(const RenderBindPipelineCmd& cmd)
{
    // mPipeline keeps naming the pipeline whose states are applied until prepareForDraw() compares
    // the two and switches.
    mDevice->mPendingPipeline = resource_cast<GLRenderPipelinePtr>(cmd.pipeline);
}

void GLRenderCommandListExecutor::__bindIndexBuffer(const RenderBindIndexBufferCmd& cmd)
{
    // The null test comes first so that usage() is not called on a missing buffer. A failed check
    // is reported and the buffer is stored all the same.
    TARN_ASSERT_TEXT(cmd.buffer != nullptr && hasFlag(cmd.buffer->usage(), RenderBufferUsageFlagsEnum::IndexBufferBit),
        "hasFlag(cmd.buffer->usage(), RenderBufferUsageFlagsEnum::IndexBufferBit)", "");
    mDevice->mIndexBuffer = cmd.buffer;
    // Type 0 gives 16-bit and type 1 gives 32-bit indices; another value gives 0, which is no GL
    // index type.
    mDevice->mIndexType = cmd.indexType == 0 ? GL_UNSIGNED_SHORT : cmd.indexType == 1 ? GL_UNSIGNED_INT : 0;
    // The GL bind waits for prepareForDraw(), because the element buffer is part of a vertex array
    // and the pipeline that brings it may still change.
    mDevice->mIndexBufferDirty = true;
}

void GLRenderCommandListExecutor::__bindVertexBuffers(const RenderBindVertexBuffersCmdView& cmd)
{
    // The sum is taken in 64 bits so that a large first binding cannot wrap round to a small slot.
    // With first 14 and count 4 it is 18: the check reports it, slots 14 and 15 are stored and the
    // loop stops at 16.
    const uint64_t last = static_cast<uint64_t>(cmd.bindingFirst) + cmd.bindingCount;
    TARN_ASSERT_TEXT(last <= TARN_MAX_VERTEX_BINDINGS, "cmd.bindingFirst + cmd.bindingCount <= 16",
        "the bindings past slot 15 are dropped");
    for (uint32_t i = 0; i < cmd.bindingCount; ++i) {
        const uint64_t slot = static_cast<uint64_t>(cmd.bindingFirst) + i;
        if (slot >= TARN_MAX_VERTEX_BINDINGS)
            break;
        RenderBuffer* buffer = cmd.buffers[i];
        // A null buffer is stored as id 0, so it replaces what the slot held before.
        mDevice->mVertexBufferIds[slot] = buffer != nullptr ? resource_cast<GLRenderBufferPtr>(buffer)->glId : 0;
        mDevice->mVertexBufferOffsets[slot] = cmd.offsets[i];
    }
    mDevice->mVertexBuffersDirty = true;
}

void GLRenderCommandListExecutor::__bindShaderResourceSets(const RenderBindShaderResourceSetsCmdView& cmd)
{
    for (uint32_t i = 0; i < cmd.bindingCount; ++i) {
        const uint64_t slot = static_cast<uint64_t>(cmd.bindingFirst) + i;
        // A slot out of range is reported and skipped, one message for each.
        if (!TARN_ASSERT_TEXT(slot < TARN_MAX_RESOURCE_BINDINGS, "cmd.bindingFirst + i < TARN_MAX_RESOURCE_BINDINGS", ""))
            continue;
        auto* set = resource_cast<GLRenderShaderResourceSetPtr>(cmd.sets[i]);
        // The set is kept as well as bound, because prepareForDraw() has to match its names with
        // the program of the pipeline in use by then. A null set empties the slot and makes no GL
        // call.
        mDevice->mShaderResourceSets[slot] = set;
        if (set != nullptr)
            bindSetBuffersAndImages(set, true);
    }
}

// Uniform buffers, then (with storage) storage buffers, sampled images and storage images.
void GLRenderCommandListExecutor::bindSetBuffersAndImages(const GLRenderShaderResourceSet* set, bool withStorage)
{
    const RenderLimits& limits = mDevice->limits();
    for (const auto& dsc : set->uniformBuffers) {
        // An alignment of 0 counts as no demand and also keeps the remainder from dividing by
        // zero. With an alignment of 256, offset 512 passes and 300 is reported, but the bind is
        // tried either way.
        TARN_ASSERT_TEXT(limits.uniformBufferOffsetAlignment == 0 || (dsc.offset % limits.uniformBufferOffsetAlignment) == 0,
            "(dsc.offset % mDevice->limits().uniformBufferOffsetAlignment) == 0", "");
        _glBindBuffer(GL_UNIFORM_BUFFER, dsc.binding, dsc.buffer, static_cast<int64_t>(dsc.offset),
            static_cast<int64_t>(dsc.size));
    }
    // Without the storage buffer feature these entries are passed over silently.
    if (withStorage && mDevice->features().storageBuffers) {
        for (const auto& dsc : set->storageBuffers) {
            TARN_ASSERT_TEXT(limits.storageBufferOffsetAlignment == 0 || (dsc.offset % limits.storageBufferOffsetAlignment) == 0,
                "(dsc.offset % mDevice->limits().storageBufferOffsetAlignment) == 0", "");
            _glBindBuffer(GL_SHADER_STORAGE_BUFFER, dsc.binding, dsc.buffer, static_cast<int64_t>(dsc.offset),
                static_cast<int64_t>(dsc.size));
        }
    }
    // Sampler and texture go to the same unit number, which is how GL pairs them.
    for (const auto& dsc : set->sampledImages) {
        _glBindSampler(dsc.binding, dsc.sampler);
        _glBindSampledImage(dsc.binding, dsc.image, dsc.imageValue);
    }
    if (withStorage) {
        // imageValue is used as the format here, whereas for the sampled images above it is the
        // texture target.
        for (const auto& dsc : set->storageImages)
            _glBindStorageImage(dsc.binding, dsc.image, dsc.imageValue);
    }
}

// Points the pipeline's uniform blocks and sampler uniforms at the set's binding points, then binds
// the set's uniform buffers, samplers and textures.
void GLRenderCommandListExecutor::bindSetForDraw(const GLRenderShaderResourceSet* set, bool separateShaderObjects)
{
    // This is the pipeline made current by updateFramebufferAndPipeline(), which prepareForDraw()
    // calls first.
    const GLRenderPipeline* pipeline = mDevice->mPipeline;
    if (pipeline != nullptr && separateShaderObjects) {
        for (uint32_t s = 0; s < GLRenderPipeline::stageSlotCount; ++s) {
            const GLuint glShaderProgramId = pipeline->stagePrograms[s];
            if (glShaderProgramId == 0)
                continue;
            for (const auto& desc : set->uniformBuffers) {
                // Bit s of the mask stands for stage slot s: a mask of 5 touches the programs in
                // slots 0 and 2.
                if ((desc.stages & (1u << s)) == 0)
                    continue;
                const GLuint locationIndex = glGetUniformBlockIndex(glShaderProgramId, desc.name.c_str());
                mDevice->checkGlError("GL::glGetUniformBlockIndex(glShaderProgramId, desc.name.c_str())");
                // A name that the program does not have, for example because the linker dropped an
                // unused block, is no error and is left out.
                if (locationIndex != GL_INVALID_INDEX)
                    TARN_GL_ON(mDevice, glUniformBlockBinding(glShaderProgramId, locationIndex, desc.binding));
            }
            for (const auto& desc : set->sampledImages) {
                if ((desc.stages & (1u << s)) == 0)
                    continue;
                const GLint locationIndex = glGetUniformLocation(glShaderProgramId, desc.name.c_str());
                mDevice->checkGlError("GL::glGetUniformLocation(glShaderProgramId, desc.name.c_str())");
                // Sets the uniform on the named program directly. With a program pipeline bound
                // there need be no current program for glUniform1i to write to.
                if (locationIndex != -1)
                    TARN_GL_ON(mDevice, glProgramUniform1i(glShaderProgramId, locationIndex, static_cast<GLint>(desc.binding)));
            }
        }
    } else if (pipeline != nullptr && pipeline->glProgramId != 0) {
        const GLuint glShaderProgramId = pipeline->glProgramId;
        for (const auto& desc : set->uniformBuffers) {
            const GLuint locationIndex = glGetUniformBlockIndex(glShaderProgramId, desc.name.c_str());
            mDevice->checkGlError("GL::glGetUniformBlockIndex(glShaderProgramId, desc.name.c_str())");
            if (locationIndex != GL_INVALID_INDEX)
                TARN_GL_ON(mDevice, glUniformBlockBinding(glShaderProgramId, locationIndex, desc.binding));
        }
        for (const auto& desc : set->sampledImages) {
            const GLint locationIndex = glGetUniformLocation(glShaderProgramId, desc.name.c_str());
            mDevice->checkGlError("GL::glGetUniformLocation(glShaderProgramId, desc.name.c_str())");
            // glUniform1i writes to the current program, so useProgramOf() must have run for this
            // pipeline before.
            if (locationIndex != -1)
                TARN_GL_ON(mDevice, glUniform1i(locationIndex, static_cast<GLint>(desc.binding)));
        }
    }
    // Storage buffers and images are left out: __bindShaderResourceSets() bound them when the
    // command was executed.
    bindSetBuffersAndImages(set, false);
}

void GLRenderCommandListExecutor::prepareForDraw()
{
    // Has to come first: the steps below read mPipeline for its programs, its vertex array and its
    // strides.
    updateFramebufferAndPipeline(mDevice->mPendingFbo, mDevice->mPendingPipeline);
    const bool separateShaderObjects = mDevice->hasSeparateShaderObjects();
    // The sets have no dirty flag and are bound again for each draw, so a change of pipeline needs
    // no extra tracking here.
    for (const GLRenderShaderResourceSet* set : mDevice->mShaderResourceSets) {
        if (set != nullptr)
            bindSetForDraw(set, separateShaderObjects);
    }
    if (mDevice->mIndexBufferDirty) {
        const RenderBuffer* buffer = mDevice->mIndexBuffer;
        _glBindIndexBuffer(buffer != nullptr ? resource_cast<const GLRenderBuffer*>(buffer)->glId : 0);
        mDevice->mIndexBufferDirty = false;
    }
    if (mDevice->mVertexBuffersDirty) {
        // The instance bindings take over the plain ids and offsets of their slots, so the shift
        // kept for them returns to 0 together with them.
        for (auto& binding : mDevice->mInstanceBindings) {
            binding.bufferId = mDevice->mVertexBufferIds[binding.bindingIndex];
            binding.bufferOffset = mDevice->mVertexBufferOffsets[binding.bindingIndex];
        }
        mDevice->mInstanceBindingsShift = 0;
        // Passes all slots and not just the changed ones; a slot with id 0 goes along as having no
        // buffer.
        _glBindVertexBuffers(0, TARN_MAX_VERTEX_BINDINGS, mDevice->mVertexBufferIds.data(),
            mDevice->mVertexBufferOffsets.data());
        mDevice->mVertexBuffersDirty = false;
    }
}

// A clear needs the framebuffer but no pipeline, so the pending pipeline stays pending.
void GLRenderCommandListExecutor::prepareForClear()
{
    updateFramebuffer(mDevice->mPendingFbo);
}

// Binds without comparing with mFbo, so a binding changed elsewhere is put right. The default
// framebuffer is asked from the device, as its id need not be 0, and the read framebuffer is not
// touched.
void GLRenderCommandListExecutor::updateFramebuffer(GLRenderFramebuffer* fbo)
{
    const GLuint def = mDevice->defaultFramebuffer();
    TARN_GL_ON(mDevice, glBindFramebuffer(GL_DRAW_FRAMEBUFFER, (fbo) ? fbo->glId : def));
    mDevice->mFbo = fbo;
}

void GLRenderCommandListExecutor::useProgramOf(const GLRenderPipeline* pipeline)
{
    // The shortcut holds as long as mProgramId matches what GL has bound, so code that binds
    // another program has to update it. The pipeline must not be null.
    if (mDevice->mProgramId == pipeline->glProgramId)
        return;
    // With separate shader objects glProgramId names a program pipeline, otherwise a linked
    // program, and the two need different bind calls.
    if (mDevice->hasSeparateShaderObjects())
        TARN_GL_ON(mDevice, glBindProgramPipeline(pipeline->glProgramId));
    else
        TARN_GL_ON(mDevice, glUseProgram(pipeline->glProgramId));
    mDevice->mProgramId = pipeline->glProgramId;
}

void GLRenderCommandListExecutor::updateFramebufferAndPipeline(GLRenderFramebuffer* fbo, GLRenderPipeline* pipeline)
{
    // A missing pipeline is reported, yet the framebuffer is still bound before the function
    // returns.
    const bool havePipeline = TARN_ASSERT(pipeline != nullptr, "");
    updateFramebuffer(fbo);
    if (!havePipeline)
        return;
    useProgramOf(pipeline);
    if (pipeline != mDevice->mPipeline) {
        // mPipeline changes after this call, so the previous pipeline can still be seen while the
        // states are updated.
        mDevice->updatePipelineStates(pipeline);
        mDevice->mPipeline = pipeline;
    }
    // A framebuffer without attachments has no images to take a sample count from, so it comes
    // from the pipeline, or is 1 without a multisample state. glFramebufferParameteri acts on the
    // bound framebuffer, hence after updateFramebuffer(). It is repeated even for an unchanged
    // pipeline, since the framebuffer may be new.
    if (fbo != nullptr && fbo->empty()
        && (mDevice->hasVersion(4, 3) || mDevice->hasExtension("GL_ARB_framebuffer_no_attachments"))) {
        const auto* multisample = resource_cast<GLRenderPipelineMultisampleStatePtr>(pipeline->multisampleState());
        const GLint samples = multisample != nullptr ? static_cast<GLint>(multisample->rasterizationSamples) : 1;
        TARN_GL_ON(mDevice, glFramebufferParameteri(GL_DRAW_FRAMEBUFFER, GL_FRAMEBUFFER_DEFAULT_SAMPLES, samples));
    }
}

void GLRenderCommandListExecutor::_glBindBuffer(
    GLenum bufferType, GLuint binding, GLuint buffer, int64_t offset, int64_t size)
{
    TARN_GL_ON(mDevice, glBindBufferRange(bufferType, binding, buffer, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size)));
}

void GLRenderCommandListExecutor::_glBindSampler(GLuint binding, GLuint sampler)
{
    TARN_ASSERT_TEXT(binding <= mDevice->limits().maxCombinedImageUnits,
        "binding <= mDevice->limits().maxCombinedImageUnits", "");
    // Sampler 0 removes the sampler object from the unit, and the texture's own parameters apply
    // again.
    TARN_GL_ON(mDevice, glBindSampler(binding, sampler));
}

void GLRenderCommandListExecutor::_glBindSampledImage(GLuint binding, GLuint image, GLenum imageType)
{
    TARN_ASSERT_TEXT(binding <= mDevice->limits().maxCombinedImageUnits,
        "binding <= mDevice->limits().maxCombinedImageUnits", "");
    // The first two routes take the target from the texture itself, so imageType matters in the
    // last one alone. That one also leaves the active texture unit changed.
    if (mDevice->hasDirectStateAccess()) {
        TARN_GL_ON(mDevice, glBindTextureUnit(binding, image));
    } else if (mDevice->hasVersion(4, 4) || mDevice->hasExtension("GL_ARB_multi_bind")) {
        TARN_GL_ON(mDevice, glBindTextures(binding, 1, &image));
    } else {
        TARN_GL_ON(mDevice, glActiveTexture(GL_TEXTURE0 + binding));
        TARN_GL_ON(mDevice, glBindTexture(imageType, image));
    }
}

void GLRenderCommandListExecutor::_glBindStorageImage(GLuint binding, GLuint image, GLenum format)
{
    TARN_ASSERT_TEXT(binding <= mDevice->limits().maxImageUnits, "binding <= mDevice->limits().maxImageUnits", "");
    // Binds level 0 with all its layers, so the layer argument of 0 has no effect, for both
    // reading and writing. Without support the call is replaced by a report.
    if (mDevice->hasVersion(4, 2) || mDevice->hasExtension("GL_ARB_shader_image_load_store"))
        TARN_GL_ON(mDevice, glBindImageTexture(binding, image, static_cast<GLint>(0), GL_TRUE, static_cast<GLint>(0), GL_READ_WRITE, format));
    else
        reportAssertion("false", "Storage Images are not supported by this version of OpenGL!");
}

void GLRenderCommandListExecutor::_glBindIndexBuffer(GLuint buffer)
{
    const auto* glVao = vertexInputOf(mDevice->mPipeline);
    // With direct state access the buffer is written into the pipeline's own vertex array,
    // whichever one is bound.
    if (mDevice->hasDirectStateAccess()) {
        if (glVao != nullptr)
            TARN_GL_ON(mDevice, glVertexArrayElementBuffer(glVao->glId, buffer));
        return;
    }
    if (!(mDevice->hasVersion(4, 3) || mDevice->hasExtension("GL_ARB_ES3_compatibility"))) {
        const auto* assembly = mDevice->mPipeline != nullptr
            ? resource_cast<const GLRenderPipelineVertexInputAssemblyState*>(mDevice->mPipeline->vertexInputAssemblyState())
            : nullptr;
        if (assembly != nullptr && assembly->primitiveRestartEnable) {
            // The restart index is the largest value of the index type: 0xFFFF for 16-bit indices,
            // otherwise 0xFFFFFFFF. It therefore depends on mIndexType, which has to be set before
            // this runs, and the cached value saves repeated GL calls.
            const uint32_t primitiveRestartIndex = mDevice->mIndexType == GL_UNSIGNED_SHORT ? 0xFFFFu : 0xFFFFFFFFu;
            if (mDevice->mPrimitiveRestartIndex != primitiveRestartIndex) {
                TARN_GL_ON(mDevice, glPrimitiveRestartIndex( static_cast<GLuint>(primitiveRestartIndex) ));
                mDevice->mPrimitiveRestartIndex = primitiveRestartIndex;
            }
        }
    }
    // Goes into the vertex array bound at this moment, since GL keeps the element buffer there.
    TARN_GL_ON(mDevice, glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer));
}

void GLRenderCommandListExecutor::_glBindVertexBuffer(GLuint bindingIndex, GLuint bufferId, int64_t bufferOffset)
{
    const auto* glVao = vertexInputOf(mDevice->mPipeline);
    if (glVao == nullptr || bindingIndex >= TARN_MAX_VERTEX_BINDINGS)
        return;
    // The stride belongs to the pipeline's vertex input state and not to the buffer, so the range
    // test above also guards this lookup.
    const auto bindingStride = static_cast<GLsizei>(glVao->mBindingStrides[bindingIndex]);
    if (mDevice->hasDirectStateAccess()) {
        TARN_GL_ON(mDevice, glVertexArrayVertexBuffer( glVao->glId, bindingIndex, bufferId, static_cast<GLintptr>(bufferOffset), (bufferId) ? bindingStride : 0 ));
    } else if (mDevice->hasVersion(4, 3) || mDevice->hasExtension("GL_ARB_vertex_attrib_binding")) {
        if (bufferId != 0)
            TARN_GL_ON(mDevice, glBindVertexBuffer( bindingIndex, bufferId, static_cast<GLintptr>(bufferOffset), (bufferId) ? bindingStride : 0 ));
    } else {
        // The attributes of the binding are pointed at the buffer. A binding without a buffer keeps
        // what it had, as on the other routes: core contexts refuse pointers into no buffer.
        if (bufferId == 0)
            return;
        // The pointer calls below take their buffer from GL_ARRAY_BUFFER at the moment of the
        // call, so it must be bound first.
        TARN_GL_ON(mDevice, glBindBuffer(GL_ARRAY_BUFFER, bufferId));
        const bool doubles = mDevice->hasVersion(4, 1) || mDevice->hasExtension("GL_ARB_vertex_attrib_64bit");
        for (const auto& attrib : glVao->mBindingAttributes[bindingIndex]) {
            // GL takes a byte offset into the bound buffer in the form of a pointer: a buffer
            // offset of 256 and a relative offset of 12 give 268.
            const auto* pointer = reinterpret_cast<const GLvoid*>(static_cast<uintptr_t>(bufferOffset + attrib.relativeOffset));
            uint32_t kind = attrib.vertexFormat.attributeKind;
            if (kind == GLRenderVertexFormatInfo::Double && !doubles) {
                reportAssertion("false", "Warning: 64 bit float vertex attribute is not supported, converting to 32 bit float");
                kind = GLRenderVertexFormatInfo::Float;
            } else if (kind == GLRenderVertexFormatInfo::Integer64) {
                reportAssertion("false", "64 bit integer vertex attribute is not supported, trying to use as 32 bit integer");
                kind = GLRenderVertexFormatInfo::Integer;
            }
            switch (kind) {
            case GLRenderVertexFormatInfo::Float:
                TARN_GL_ON(mDevice, glVertexAttribPointer( attrib.index, attrib.vertexFormat.formatSize, attrib.vertexFormat.externalType, attrib.vertexFormat.normalized, bindingStride, pointer ));
                break;
            case GLRenderVertexFormatInfo::Integer:
                TARN_GL_ON(mDevice, glVertexAttribIPointer( attrib.index, attrib.vertexFormat.formatSize, attrib.vertexFormat.externalType, bindingStride, pointer ));
                break;
            case GLRenderVertexFormatInfo::Double:
                TARN_GL_ON(mDevice, glVertexAttribLPointer( attrib.index, attrib.vertexFormat.formatSize, attrib.vertexFormat.externalType, bindingStride, pointer ));
                break;
            default: break;
            }
        }
        // The attributes remember their buffer, so clearing this binding does not detach them.
        TARN_GL_ON(mDevice, glBindBuffer(GL_ARRAY_BUFFER, 0));
    }
}

void GLRenderCommandListExecutor::_glBindVertexBuffers(
    GLuint bindingFirst, GLsizei bindingCount, const GLuint* buffers, const int64_t* offsets)
{
    const auto* glVao = vertexInputOf(mDevice->mPipeline);
    if (glVao == nullptr)
        return;
    // The offsets are handed to GL in place and not converted one by one, which needs both types
    // to have the same size; a 32-bit build stops here.
    static_assert(sizeof(GLintptr) == sizeof(int64_t));
    const auto* glOffsets = reinterpret_cast<const GLintptr*>(offsets);
    if (mDevice->hasDirectStateAccess()) {
        // buffers and offsets start at the entry for bindingFirst, while the strides are indexed
        // by slot and so have to be advanced by bindingFirst.
        TARN_GL_ON(mDevice, glVertexArrayVertexBuffers( glVao->glId, bindingFirst, bindingCount, buffers, glOffsets, reinterpret_cast<const GLsizei*>(glVao->mBindingStrides.data() + bindingFirst) ));
    } else if (mDevice->hasVersion(4, 4) || mDevice->hasExtension("GL_ARB_multi_bind")) {
        // Without direct state access the calls change the bound vertex array, so the pipeline's
        // own has to be bound first.
        TARN_GL_ON(mDevice, glBindVertexArray(glVao->glId));
        TARN_GL_ON(mDevice, glBindVertexBuffers( bindingFirst, bindingCount, buffers, glOffsets, reinterpret_cast<const GLsizei*>(glVao->mBindingStrides.data() + bindingFirst) ));
    } else {
        TARN_GL_ON(mDevice, glBindVertexArray(glVao->glId));
        for (GLsizei i = 0; i < bindingCount; ++i)
            _glBindVertexBuffer(bindingFirst + static_cast<GLuint>(i), buffers[i], offsets[i]);
    }
}

} // namespace tarn::_3d
