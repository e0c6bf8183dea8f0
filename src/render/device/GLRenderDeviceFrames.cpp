#include <epoxy/gl.h>

#include "render/device/GLRenderDevice.h"

#include "core/Assert.h"
#include "render/device/GLCallCheck.h"
#include "render/device/GLRenderCommandList.h"

namespace tarn::_3d {

void GLRenderDynamicState::forget()
{
    knownViewports.reset();
    knownDepthRanges.reset();
    knownScissors.reset();
    knownLineWidth = false;
    knownBlendConstants = false;
    knownDepthBias = false;
    knownDepthBounds = false;
    knownStencilFunction = {};
    knownStencilWriteMask = {};
}

void GLRenderDevice::forgetBoundPipeline(const GLRenderPipeline* pipeline)
{
    if (mPendingPipeline == pipeline)
        mPendingPipeline = nullptr;
    // GL holds the pipeline's states and program until the next pipeline is applied in full.
    if (mPipeline == pipeline)
        mPipeline = nullptr;
    if (mProgramId == pipeline->glProgramId && pipeline->glProgramId != 0)
        mProgramId.reset();
}

void GLRenderDevice::forgetSharedBindings()
{
    mPendingPipeline = nullptr;
    // Without an applied pipeline the next frame applies the defaults in full.
    mPipeline = nullptr;
    mProgramId.reset();
    mShaderResourceSets.fill(nullptr);
}

void GLRenderDevice::forgetBoundFramebuffer(const GLRenderFramebuffer* framebuffer)
{
    if (mPendingFbo == framebuffer)
        mPendingFbo = nullptr;
    if (mFbo == framebuffer)
        mFbo = nullptr;
}

void GLRenderDevice::forgetBoundShaderResourceSet(const GLRenderShaderResourceSet* set)
{
    for (auto& bound : mShaderResourceSets) {
        if (bound == set)
            bound = nullptr;
    }
}

void GLRenderDevice::forgetBoundBuffer(const GLRenderBuffer* buffer)
{
    if (mIndexBuffer == buffer) {
        mIndexBuffer = nullptr;
        mIndexBufferDirty = true;
    }
    for (std::size_t slot = 0; slot < mVertexBufferIds.size(); ++slot) {
        if (buffer->glId != 0 && mVertexBufferIds[slot] == buffer->glId) {
            mVertexBufferIds[slot] = 0;
            mVertexBufferOffsets[slot] = 0;
            mVertexBuffersDirty = true;
        }
    }
    for (auto& binding : mInstanceBindings) {
        if (buffer->glId != 0 && binding.bufferId == buffer->glId)
            binding = {binding.bindingIndex, 0, 0};
    }
}

RenderCommandList* GLRenderDevice::createCommandList()
{
    checkThread("createCommandList");
    return new GLRenderCommandList(this);
}

void GLRenderDevice::release(RenderCommandList*) {}

void GLRenderDevice::submit(RenderCommandList* list)
{
    checkThread("submit");
    if (!TARN_ASSERT(list != nullptr, ""))
        return;
    mExecutor.execute(resource_cast<GLRenderCommandListPtr>(list));
    TARN_GL(glFlush());
}

void GLRenderDevice::execute(RenderCommandList* list)
{
    checkThread("execute");
    if (!TARN_ASSERT(list != nullptr, ""))
        return;
    mExecutor.execute(resource_cast<GLRenderCommandListPtr>(list));
}

void GLRenderDevice::submit(RenderCommandList* list, RenderFence* fence)
{
    checkThread("submit");
    if (!TARN_ASSERT(list != nullptr, ""))
        return;
    mExecutor.execute(resource_cast<GLRenderCommandListPtr>(list));
    auto* glFence = resource_cast<GLRenderFencePtr>(fence);
    if (TARN_ASSERT(glFence != nullptr, "")) {
        // The fence tracks the new submission; its old sync object is deleted, not lost.
        if (!TARN_ASSERT_TEXT(glFence->glId == nullptr, "glFence->glId == GL_ZERO", ""))
            TARN_GL(glDeleteSync(glFence->glId));
        glFence->glId = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        checkGlError("glFence->glId = GL::glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, static_cast<GLbitfield>(0))");
    }
    TARN_GL(glFlush());
}

void GLRenderDevice::endFrame(RenderCompromise compromise, int width, int height)
{
    checkThread("endFrame");
    const auto bits = static_cast<uint32_t>(compromise);
    if (bits == 0)
        return;
    if ((bits & static_cast<uint32_t>(RenderCompromise::SharedContext)) != 0) {
        TARN_GL(glScissor(0, 0, width, height));
        TARN_GL(glViewport(0, 0, width, height));
        TARN_GL(glDisable(GL_SCISSOR_TEST));
        for (uint32_t unit = 0; unit < mLimits.maxCombinedImageUnits; ++unit)
            glBindSampler(unit, 0);
        TARN_GL(glActiveTexture(GL_TEXTURE0));
    }
    // The host owns GL until beginFrame: the dynamic-state record no longer says what GL holds.
    mDynamicState.forget();
    mFrameStateHandedBack = true;
}

void GLRenderDevice::beginFrame()
{
    checkThread("beginFrame");
    if (!mFrameStateHandedBack)
        return;
    // The host leaves program 0 current: program pipelines take effect again, and the program the
    // device ran is made current again, so that the next draw with the same pipeline runs it.
    const GLuint program = mProgramId.value_or(0);
    if (hasSeparateShaderObjects()) {
        TARN_GL(glUseProgram(0));
        TARN_GL(glBindProgramPipeline(program));
    } else {
        TARN_GL(glUseProgram(program));
    }
    mProgramId = program;
    if (hasDebugOutput()) {
        enableDebugOutput();
        if (glGetError() != GL_NO_ERROR)
            mDebugLogger->warn("The OpenGL debug output cannot be re-enabled!");
    }
    applyFixedState();
    // Without an applied pipeline (it was released) the defaults are applied in full.
    if (mPipeline == nullptr)
        mPipeline = mDefaultPipeline;
    updatePipelineStates();
    mFrameStateHandedBack = false;
}

} // namespace tarn::_3d
