/*
 * Turns a pipeline's vertex input and fixed-function state into GL calls. updatePipelineStates
 * looks up the state objects, falling back to the default pipeline, and hands them to the
 * updatePipelineState overloads: one argument sends a state in full, two send what differs between
 * them. The comparison holds only while mPipeline names the pipeline whose state GL really has.
 * Where a value can also be set dynamically, sending it clears the matching known flag in
 * mDynamicState. Viewports, depth ranges and scissors are read from mDynamicState instead of from
 * a pipeline.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderDevice.h"

#include <algorithm>

#include "core/Assert.h"
#include "core/log.h"
#include "render/device/GLCallCheck.h"

// enableGlCapability with the GL call check, logged with the call as written.
#define TARN_GL_CAPABILITY(...)                                                                                      \
    do {                                                                                                             \
        enableGlCapability(__VA_ARGS__);                                                                             \
        checkGlError("enableGlCapability(" #__VA_ARGS__ ")");                                                        \
    } while (false)

namespace tarn::_3d {

namespace {

// A pipeline's state of one kind; a pipeline without one uses the default pipeline's.
template <typename GLState, typename Getter>
GLState* pipelineState(const GLRenderPipeline* pipeline, const GLRenderPipeline* fallback, Getter getter)
{
    // The pipeline's own state wins over the fallback. The getter is a member pointer, so one
    // template serves every kind, but GLState has to be the type that belongs to the getter for
    // the cast to hold.
    if (pipeline != nullptr && (pipeline->*getter)() != nullptr)
        return resource_cast<GLState*>((pipeline->*getter)());
    if (fallback != nullptr && (fallback->*getter)() != nullptr)
        return resource_cast<GLState*>((fallback->*getter)());
    // Null for the next state makes the callers skip the kind and leave GL as it was; null for the
    // applied state makes them send the next one in full.
    return nullptr;
}

bool sameMask(const std::array<GLboolean, 4>& a, const std::array<GLboolean, 4>& b)
{
    return a == b;
}

} // namespace

// Sets a capability for the whole context. For GL_BLEND this reaches every draw buffer at once,
// unlike the indexed overload below.
void GLRenderDevice::enableGlCapability(GLenum cap, uint8_t enable)
{
    if (enable != 0)
        glEnable(cap);
    else
        glDisable(cap);
}

void GLRenderDevice::enableGlCapability(GLenum cap, uint8_t enable, uint32_t index)
{
    // glEnablei and glDisablei came with GL 3.0. Below that the request is reported and dropped,
    // so the capability keeps its value. The color blend updates take this overload only from GL
    // 4.0 on.
    if (!hasVersion(3, 0)) {
        reportAssertion("false", "Invalid call to glEnablei()");
        return;
    }
    if (enable != 0)
        glEnablei(cap, index);
    else
        glDisablei(cap, index);
}

// Sends the state of the current pipeline without comparing it with anything. This is the form to
// use when GL may no longer match mPipeline, because the comparing overloads would then leave
// stale values in place. The order of the kinds is free, as each sets separate GL state. Viewport
// state is not sent from here.
void GLRenderDevice::updatePipelineStates()
{
    GLRenderPipeline* p = mPipeline;
    const GLRenderPipeline* d = mDefaultPipeline;
    if (auto* b = pipelineState<GLRenderPipelineVertexInputState>(p, d, &RenderPipeline::vertexInputState))
        updatePipelineState(b);
    if (auto* b = pipelineState<GLRenderPipelineVertexInputAssemblyState>(p, d, &RenderPipeline::vertexInputAssemblyState))
        updatePipelineState(b);
    if (auto* b = pipelineState<GLRenderPipelineTessellationState>(p, d, &RenderPipeline::tessellationState))
        updatePipelineState(b);
    if (auto* b = pipelineState<GLRenderPipelineRasterizationState>(p, d, &RenderPipeline::rasterizationState))
        updatePipelineState(b);
    if (auto* b = pipelineState<GLRenderPipelineMultisampleState>(p, d, &RenderPipeline::multisampleState))
        updatePipelineState(b);
    if (auto* b = pipelineState<GLRenderPipelineDepthStencilState>(p, d, &RenderPipeline::depthStencilState))
        updatePipelineState(b);
    if (auto* b = pipelineState<GLRenderPipelineColorBlendState>(p, d, &RenderPipeline::colorBlendState))
        updatePipelineState(b);
}

// Moves GL from mPipeline to the given pipeline. mPipeline is read as the applied side and is not
// assigned here, so the caller has to store the new pipeline after this call. Storing it first
// would compare the pipeline with itself and send nothing.
void GLRenderDevice::updatePipelineStates(GLRenderPipeline* pipeline)
{
    GLRenderPipeline* p = mPipeline;
    const GLRenderPipeline* d = mDefaultPipeline;
    // Each kind: from the applied pipeline's state to the next one's; in full where no pipeline is
    // known to be applied.
    const bool full = p == nullptr;
    // The test of full matters although the default pipeline can supply a non-null a for a null p:
    // nothing shows that GL holds that default state, and comparing with it could skip needed
    // calls. When both pipelines lack a kind, a and b are the same default object and the
    // comparing overload sends nothing.
    const auto apply = [&](auto* a, auto* b) {
        if (b == nullptr)
            return;
        if (full || a == nullptr)
            updatePipelineState(b);
        else
            updatePipelineState(a, b);
    };
    apply(pipelineState<GLRenderPipelineVertexInputState>(p, d, &RenderPipeline::vertexInputState),
        pipelineState<GLRenderPipelineVertexInputState>(pipeline, d, &RenderPipeline::vertexInputState));
    apply(pipelineState<GLRenderPipelineVertexInputAssemblyState>(p, d, &RenderPipeline::vertexInputAssemblyState),
        pipelineState<GLRenderPipelineVertexInputAssemblyState>(pipeline, d, &RenderPipeline::vertexInputAssemblyState));
    apply(pipelineState<GLRenderPipelineTessellationState>(p, d, &RenderPipeline::tessellationState),
        pipelineState<GLRenderPipelineTessellationState>(pipeline, d, &RenderPipeline::tessellationState));
    apply(pipelineState<GLRenderPipelineRasterizationState>(p, d, &RenderPipeline::rasterizationState),
        pipelineState<GLRenderPipelineRasterizationState>(pipeline, d, &RenderPipeline::rasterizationState));
    apply(pipelineState<GLRenderPipelineMultisampleState>(p, d, &RenderPipeline::multisampleState),
        pipelineState<GLRenderPipelineMultisampleState>(pipeline, d, &RenderPipeline::multisampleState));
    apply(pipelineState<GLRenderPipelineDepthStencilState>(p, d, &RenderPipeline::depthStencilState),
        pipelineState<GLRenderPipelineDepthStencilState>(pipeline, d, &RenderPipeline::depthStencilState));
    apply(pipelineState<GLRenderPipelineColorBlendState>(p, d, &RenderPipeline::colorBlendState),
        pipelineState<GLRenderPipelineColorBlendState>(pipeline, d, &RenderPipeline::colorBlendState));
}

// Vertex input: the vertex array, and the instance-rate bindings where GL has no base instance.
// Binding a vertex array also makes the next draw attach the bound vertex and index buffers to it,
// since each vertex array holds its own.
void GLRenderDevice::updatePipelineState(GLRenderPipelineVertexInputState* b)
{
    if (!(hasVersion(3, 0) || hasExtension("GL_ARB_vertex_array_object"))) {
        reportAssertion("false", "TODO: Implement this");
        return;
    }
    TARN_GL(glBindVertexArray(b->glId));
    if (!hasVersion(4, 2)) {
        // The list is rebuilt from empty, since entries left over from the previous vertex array
        // would name bindings of another layout. The shift returns to 0 together with them.
        mInstanceBindings.clear();
        for (const uint32_t binding : b->mInstanceRateBindings)
            mInstanceBindings.push_back({binding, 0, 0});
        mInstanceBindingsShift = 0;
    }
    mVertexBuffersDirty = true;
    mIndexBufferDirty = true;
}

void GLRenderDevice::updatePipelineState(GLRenderPipelineVertexInputState* a, GLRenderPipelineVertexInputState* b)
{
    if (!(hasVersion(3, 0) || hasExtension("GL_ARB_vertex_array_object"))) {
        reportAssertion("false", "TODO: Implement this");
        return;
    }
    // Identity is the test, not content: the same object means the same vertex array, while two
    // objects with equal layouts still cause a bind and mark the buffers dirty.
    if (a != b)
        updatePipelineState(b);
}

void GLRenderDevice::updatePipelineState(GLRenderPipelineVertexInputAssemblyState* b)
{
    // With both capabilities on, GL takes the fixed restart index, which is the largest value of
    // the index type: 0xFFFF for 16-bit indices and 0xFFFFFFFF for 32-bit ones.
    if (hasVersion(4, 3) || hasExtension("GL_ARB_ES3_compatibility")) {
        TARN_GL_CAPABILITY(GL_PRIMITIVE_RESTART, b->primitiveRestartEnable);
        TARN_GL_CAPABILITY(GL_PRIMITIVE_RESTART_FIXED_INDEX, b->primitiveRestartEnable);
    } else if (hasVersion(3, 1)) {
        TARN_GL_CAPABILITY(GL_PRIMITIVE_RESTART, b->primitiveRestartEnable);
    }
}

void GLRenderDevice::updatePipelineState(
    GLRenderPipelineVertexInputAssemblyState* a, GLRenderPipelineVertexInputAssemblyState* b)
{
    // The flag is the one field that the full update sends, so two objects with equal flags need
    // no call.
    if (a != b && a->primitiveRestartEnable != b->primitiveRestartEnable)
        updatePipelineState(b);
}

void GLRenderDevice::updatePipelineState(GLRenderPipelineTessellationState* b)
{
    // Contexts without tessellation have no patch size to set. patchControlPoints has to be at
    // least 1, as GL answers 0 with GL_INVALID_VALUE and keeps the old size.
    if (hasVersion(4, 0) || hasExtension("GL_ARB_tessellation_shader"))
        TARN_GL(glPatchParameteri(GL_PATCH_VERTICES, static_cast<GLint>(b->patchControlPoints)));
}

// The patch size follows the applied state whatever stages the pipelines have, so that GL holds it
// whenever a tessellating pipeline draws.
void GLRenderDevice::updatePipelineState(GLRenderPipelineTessellationState* a, GLRenderPipelineTessellationState* b)
{
    if (a != b && a->patchControlPoints != b->patchControlPoints)
        updatePipelineState(b);
}

// The state argument is not read; the values come from mDynamicState. Its arrays are packed, with
// four numbers for each viewport or scissor and two for each depth range, so the counts are sizes
// divided by 4 or 2. An array of 64 viewport values, for example, sets 64 / 4 = 16 viewports,
// starting at viewport 0.
void GLRenderDevice::updatePipelineState(GLRenderPipelineViewportState*)
{
    if (hasViewportArrays()) {
        TARN_GL(glViewportArrayv( static_cast<GLuint>(0), static_cast<GLsizei>(mDynamicState.viewportArray.size() / 4), mDynamicState.viewportArray.data() ));
        TARN_GL(glDepthRangeArrayv( static_cast<GLuint>(0), static_cast<GLsizei>(mDynamicState.depthRangeArray.size() / 2), mDynamicState.depthRangeArray.data() ));
        TARN_GL(glScissorArrayv( static_cast<GLuint>(0), static_cast<GLsizei>(mDynamicState.scissorArray.size() / 4), mDynamicState.scissorArray.data() ));
    } else if (hasExtension("GL_NV_viewport_array") || hasExtension("GL_OES_viewport_array")) {
        // The NV and OES functions take depth ranges as floats, where glDepthRangeArrayv takes
        // doubles, so the values are narrowed into a local array first. The loop relies on
        // depthRangeArray holding at least TARN_MAX_VIEWPORTS * 2 values. A context that lists
        // both extensions goes through NV.
        std::array<float, TARN_MAX_VIEWPORTS * 2> depthRangeArrayFloat{};
        for (std::size_t i = 0; i < depthRangeArrayFloat.size(); ++i)
            depthRangeArrayFloat[i] = static_cast<float>(mDynamicState.depthRangeArray[i]);
        if (hasExtension("GL_NV_viewport_array")) {
            TARN_GL(glViewportArrayvNV( static_cast<GLuint>(0), static_cast<GLsizei>(mDynamicState.viewportArray.size() / 4), mDynamicState.viewportArray.data() ));
            TARN_GL(glDepthRangeArrayfvNV( static_cast<GLuint>(0), static_cast<GLsizei>(depthRangeArrayFloat.size() / 2), depthRangeArrayFloat.data() ));
            TARN_GL(glScissorArrayvNV( static_cast<GLuint>(0), static_cast<GLsizei>(mDynamicState.scissorArray.size() / 4), mDynamicState.scissorArray.data() ));
        } else {
            TARN_GL(glViewportArrayvOES( static_cast<GLuint>(0), static_cast<GLsizei>(mDynamicState.viewportArray.size() / 4), mDynamicState.viewportArray.data() ));
            TARN_GL(glDepthRangeArrayfvOES( static_cast<GLuint>(0), static_cast<GLsizei>(depthRangeArrayFloat.size() / 2), depthRangeArrayFloat.data() ));
            TARN_GL(glScissorArrayvOES( static_cast<GLuint>(0), static_cast<GLsizei>(mDynamicState.scissorArray.size() / 4), mDynamicState.scissorArray.data() ));
        }
    } else {
        // Without viewport arrays only the first entry of each array is applied. glViewport takes
        // integers, so fractions are cut off: a width of 1279.5 becomes 1279.
        TARN_GL(glViewport( static_cast<GLint>(mDynamicState.viewportArray[0]), static_cast<GLint>(mDynamicState.viewportArray[1]), static_cast<GLsizei>(mDynamicState.viewportArray[2]), static_cast<GLsizei>(mDynamicState.viewportArray[3]) ));
        TARN_GL(glDepthRange( mDynamicState.depthRangeArray[0], mDynamicState.depthRangeArray[1] ));
        TARN_GL(glScissor( mDynamicState.scissorArray[0], mDynamicState.scissorArray[1], static_cast<GLsizei>(mDynamicState.scissorArray[2]), static_cast<GLsizei>(mDynamicState.scissorArray[3]) ));
    }
}

void GLRenderDevice::updatePipelineState(GLRenderPipelineViewportState*, GLRenderPipelineViewportState*) {}

void GLRenderDevice::updatePipelineState(GLRenderPipelineRasterizationState* b)
{
    TARN_GL(glPolygonMode( GL_FRONT_AND_BACK, b->polygonMode ));
    // A cullMode of 0 means no culling. It must not reach glCullFace, which would raise
    // GL_INVALID_ENUM for it.
    const bool cullFaceEnable = b->cullMode != 0;
    TARN_GL_CAPABILITY(GL_CULL_FACE, cullFaceEnable);
    if (cullFaceEnable)
        TARN_GL(glCullFace( b->cullMode ));
    TARN_GL(glFrontFace( b->frontFace ));
    TARN_GL_CAPABILITY(GL_DEPTH_CLAMP, b->depthClampEnable);
    TARN_GL_CAPABILITY(GL_RASTERIZER_DISCARD, b->rasterizerDiscardEnable);
    // GL has one offset switch for each polygon mode. All three follow the same flag, so the bias
    // takes effect whichever polygonMode is set.
    TARN_GL_CAPABILITY(GL_POLYGON_OFFSET_FILL, b->depthBiasEnable);
    TARN_GL_CAPABILITY(GL_POLYGON_OFFSET_LINE, b->depthBiasEnable);
    TARN_GL_CAPABILITY(GL_POLYGON_OFFSET_POINT, b->depthBiasEnable);
    // While the offset is off its values have no effect, so they are not sent. The comparing
    // overload has to allow for this, since GL then still holds the values of some earlier state.
    if (b->depthBiasEnable) {
        if (hasVersion(4, 6) || hasExtension("GL_ARB_polygon_offset_clamp"))
            TARN_GL(glPolygonOffsetClamp( b->depthBiasConstantFactor, b->depthBiasSlopeFactor, b->depthBiasClamp ));
        else
            TARN_GL(glPolygonOffset( b->depthBiasConstantFactor, b->depthBiasSlopeFactor ));
        // GL now holds the pipeline's values, so the record of dynamically set ones must not count
        // as current any more. The same rule explains the other known flags cleared in these
        // overloads.
        mDynamicState.knownDepthBias = false;
    }
    TARN_GL(glLineWidth( b->lineWidth ));
    mDynamicState.knownLineWidth = false;
}

void GLRenderDevice::updatePipelineState(GLRenderPipelineRasterizationState* a, GLRenderPipelineRasterizationState* b)
{
    if (a == b)
        return;
    if (a->polygonMode != b->polygonMode)
        TARN_GL(glPolygonMode( GL_FRONT_AND_BACK, b->polygonMode ));
    // A change to 0 disables culling and leaves the old face in GL. That is harmless, because a
    // later mode differs from 0 and so sends its face again.
    if (a->cullMode != b->cullMode) {
        const bool cullFaceEnable = b->cullMode != 0;
        TARN_GL_CAPABILITY(GL_CULL_FACE, cullFaceEnable);
        if (cullFaceEnable)
            TARN_GL(glCullFace( b->cullMode ));
    }
    if (a->frontFace != b->frontFace)
        TARN_GL(glFrontFace( b->frontFace ));
    if (a->depthClampEnable != b->depthClampEnable)
        TARN_GL_CAPABILITY(GL_DEPTH_CLAMP, b->depthClampEnable);
    if (a->rasterizerDiscardEnable != b->rasterizerDiscardEnable)
        TARN_GL_CAPABILITY(GL_RASTERIZER_DISCARD, b->rasterizerDiscardEnable);
    if (a->depthBiasEnable != b->depthBiasEnable) {
        TARN_GL_CAPABILITY(GL_POLYGON_OFFSET_FILL, b->depthBiasEnable);
        TARN_GL_CAPABILITY(GL_POLYGON_OFFSET_LINE, b->depthBiasEnable);
        TARN_GL_CAPABILITY(GL_POLYGON_OFFSET_POINT, b->depthBiasEnable);
    }
    // The values are needed when the bias is on and either was off before or has changed. Equal
    // numbers alone prove nothing if the bias was off in a, because a then never sent them. With a
    // slope factor of 2 in both but the bias off in a, GL may still hold the factor of an earlier
    // pipeline.
    if (b->depthBiasEnable
        && (!a->depthBiasEnable || a->depthBiasConstantFactor != b->depthBiasConstantFactor
            || a->depthBiasSlopeFactor != b->depthBiasSlopeFactor || a->depthBiasClamp != b->depthBiasClamp)) {
        if (hasVersion(4, 6) || hasExtension("GL_ARB_polygon_offset_clamp"))
            TARN_GL(glPolygonOffsetClamp( b->depthBiasConstantFactor, b->depthBiasSlopeFactor, b->depthBiasClamp ));
        else
            TARN_GL(glPolygonOffset( b->depthBiasConstantFactor, b->depthBiasSlopeFactor ));
        mDynamicState.knownDepthBias = false;
    }
    // The full update sends the width in every case, so comparing the two fields is enough. An
    // equal width leaves both GL and the known flag untouched.
    if (a->lineWidth != b->lineWidth) {
        TARN_GL(glLineWidth( b->lineWidth ));
        mDynamicState.knownLineWidth = false;
    }
}

void GLRenderDevice::updatePipelineState(GLRenderPipelineMultisampleState* b)
{
    // queryFeatures sets sampleRateShading from GL 4.0 on, the version in which glMinSampleShading
    // became core, so it has to run before this.
    if (!mFeatures.sampleRateShading)
        return;
    TARN_GL_CAPABILITY(GL_SAMPLE_SHADING, b->sampleShadingEnable);
    TARN_GL_CAPABILITY(GL_SAMPLE_ALPHA_TO_COVERAGE, b->sampleAlphaToCoverageEnable);
    TARN_GL_CAPABILITY(GL_SAMPLE_ALPHA_TO_ONE, b->sampleAlphaToOneEnable);
    // An empty mask switches the sample mask off instead of sending words with all bits set. Word
    // i covers samples 32 * i to 32 * i + 31, so a single word is enough for up to 32 samples.
    TARN_GL_CAPABILITY(GL_SAMPLE_MASK, (b->sampleMask.empty()) ? GL_FALSE : GL_TRUE);
    for (std::size_t i = 0; i < b->sampleMask.size(); ++i)
        TARN_GL(glSampleMaski(static_cast<GLuint>(i), b->sampleMask[i]));
    TARN_GL(glMinSampleShading( b->minSampleShading ));
}

void GLRenderDevice::updatePipelineState(GLRenderPipelineMultisampleState* a, GLRenderPipelineMultisampleState* b)
{
    if (!mFeatures.sampleRateShading || a == b)
        return;
    if (a->sampleShadingEnable != b->sampleShadingEnable)
        TARN_GL_CAPABILITY(GL_SAMPLE_SHADING, b->sampleShadingEnable);
    if (a->sampleAlphaToCoverageEnable != b->sampleAlphaToCoverageEnable)
        TARN_GL_CAPABILITY(GL_SAMPLE_ALPHA_TO_COVERAGE, b->sampleAlphaToCoverageEnable);
    if (a->sampleAlphaToOneEnable != b->sampleAlphaToOneEnable)
        TARN_GL_CAPABILITY(GL_SAMPLE_ALPHA_TO_ONE, b->sampleAlphaToOneEnable);
    if (a->sampleMask != b->sampleMask) {
        // The capability depends only on whether the mask is empty, so it changes only when one
        // mask is empty and the other is not.
        if (a->sampleMask.empty() != b->sampleMask.empty())
            TARN_GL_CAPABILITY(GL_SAMPLE_MASK, (b->sampleMask.empty()) ? GL_FALSE : GL_TRUE);
        const std::size_t shorter = std::min(a->sampleMask.size(), b->sampleMask.size());
        for (std::size_t i = 0; i < shorter; ++i) {
            if (a->sampleMask[i] != b->sampleMask[i])
                TARN_GL(glSampleMaski(static_cast<GLuint>(i), b->sampleMask[i]));
        }
        // Words that a did not have are sent without a comparison, because GL may hold anything
        // there. From an empty mask to one word, shorter is 0, the loop above does nothing and
        // this one sends word 0.
        for (std::size_t i = a->sampleMask.size(); i < b->sampleMask.size(); ++i)
            TARN_GL(glSampleMaski(static_cast<GLuint>(i), b->sampleMask[i]));
    }
    // This is compared without regard to sampleShadingEnable, which works because the full update
    // sends the value even when sample shading is off.
    if (a->minSampleShading != b->minSampleShading)
        TARN_GL(glMinSampleShading( b->minSampleShading ));
}

void GLRenderDevice::updatePipelineState(GLRenderPipelineDepthStencilState* b)
{
    // GL writes no depth while GL_DEPTH_TEST is off, whatever the depth mask says, so
    // depthWriteEnable takes effect only together with depthTestEnable.
    TARN_GL(glDepthMask( b->depthWriteEnable ));
    TARN_GL_CAPABILITY(GL_DEPTH_TEST, b->depthTestEnable);
    if (b->depthTestEnable)
        TARN_GL(glDepthFunc( b->depthCompareOp ));
    // GL knows this capability only through the extension, and without it glEnable would raise
    // GL_INVALID_ENUM. minDepthBounds must not exceed maxDepthBounds, or GL rejects the pair and
    // keeps the old bounds.
    if (hasExtension("GL_EXT_depth_bounds_test")) {
        TARN_GL_CAPABILITY(GL_DEPTH_BOUNDS_TEST_EXT, b->depthBoundsTestEnable);
        if (b->depthBoundsTestEnable) {
            TARN_GL(glDepthBoundsEXT( static_cast<GLclampd>(b->minDepthBounds), static_cast<GLclampd>(b->maxDepthBounds) ));
            mDynamicState.knownDepthBounds = false;
        }
    }
    TARN_GL_CAPABILITY(GL_STENCIL_TEST, b->stencilTestEnable);
    if (b->stencilTestEnable) {
        TARN_GL(glStencilFuncSeparate( GL_FRONT, b->stencilFront.compareOp, static_cast<GLint>(b->stencilFront.reference), b->stencilFront.compareMask ));
        TARN_GL(glStencilFuncSeparate( GL_BACK, b->stencilBack.compareOp, static_cast<GLint>(b->stencilBack.reference), b->stencilBack.compareMask ));
        TARN_GL(glStencilOpSeparate( GL_FRONT, b->stencilFront.stencilFailOp, b->stencilFront.depthFailOp, b->stencilFront.passOp ));
        TARN_GL(glStencilOpSeparate( GL_BACK, b->stencilBack.stencilFailOp, b->stencilBack.depthFailOp, b->stencilBack.passOp ));
        // Clears the flags of both faces, of which index 0 is the front and index 1 the back. The
        // reference value and compare mask in GL now come from the pipeline.
        mDynamicState.knownStencilFunction = {};
    }
    // glClear obeys the stencil write masks too, so they matter even while the stencil test is off
    // and are sent outside the block above.
    TARN_GL(glStencilMaskSeparate( GL_FRONT, b->stencilFront.writeMask ));
    TARN_GL(glStencilMaskSeparate( GL_BACK, b->stencilBack.writeMask ));
    mDynamicState.knownStencilWriteMask = {};
}

void GLRenderDevice::updatePipelineState(GLRenderPipelineDepthStencilState* a, GLRenderPipelineDepthStencilState* b)
{
    if (a == b)
        return;
    if (a->depthWriteEnable != b->depthWriteEnable)
        TARN_GL(glDepthMask( b->depthWriteEnable ));
    if (a->depthTestEnable != b->depthTestEnable)
        TARN_GL_CAPABILITY(GL_DEPTH_TEST, b->depthTestEnable);
    // Say one state tests with GL_LESS, the next has the test off but names GL_GEQUAL, and a third
    // tests with GL_GEQUAL. The second never sent its function, so GL still holds GL_LESS when the
    // third arrives. Checking that the test was off in a makes the third send its own.
    if (b->depthTestEnable && (!a->depthTestEnable || a->depthCompareOp != b->depthCompareOp))
        TARN_GL(glDepthFunc( b->depthCompareOp ));
    if (hasExtension("GL_EXT_depth_bounds_test")) {
        if (b->depthBoundsTestEnable || a->depthBoundsTestEnable)
            TARN_GL_CAPABILITY(GL_DEPTH_BOUNDS_TEST_EXT, b->depthBoundsTestEnable);
        if (b->depthBoundsTestEnable
            && (!a->depthBoundsTestEnable || a->minDepthBounds != b->minDepthBounds
                || a->maxDepthBounds != b->maxDepthBounds)) {
            TARN_GL(glDepthBoundsEXT( static_cast<GLclampd>(b->minDepthBounds), static_cast<GLclampd>(b->maxDepthBounds) ));
            mDynamicState.knownDepthBounds = false;
        }
    }
    if (a->stencilTestEnable != b->stencilTestEnable)
        TARN_GL_CAPABILITY(GL_STENCIL_TEST, b->stencilTestEnable);
    if (b->stencilTestEnable) {
        // Both lambdas report a difference whenever the stencil test was off in a, since neither
        // functions nor operations are sent in that case. They are kept apart because only the
        // function call touches values with a known flag; changed operations alone leave the
        // dynamic record valid.
        const auto functionDiffers = [&](const GLRenderStencilOpStateDesc& x, const GLRenderStencilOpStateDesc& y) {
            return !a->stencilTestEnable || x.compareOp != y.compareOp || x.reference != y.reference
                || x.compareMask != y.compareMask;
        };
        const auto operationsDiffer = [&](const GLRenderStencilOpStateDesc& x, const GLRenderStencilOpStateDesc& y) {
            return !a->stencilTestEnable || x.stencilFailOp != y.stencilFailOp || x.depthFailOp != y.depthFailOp
                || x.passOp != y.passOp;
        };
        if (functionDiffers(a->stencilFront, b->stencilFront)) {
            TARN_GL(glStencilFuncSeparate( GL_FRONT, b->stencilFront.compareOp, static_cast<GLint>(b->stencilFront.reference), b->stencilFront.compareMask ));
            // The faces are tracked separately, so a change to the front keeps the record for the
            // back.
            mDynamicState.knownStencilFunction[0] = false;
        }
        if (functionDiffers(a->stencilBack, b->stencilBack)) {
            TARN_GL(glStencilFuncSeparate( GL_BACK, b->stencilBack.compareOp, static_cast<GLint>(b->stencilBack.reference), b->stencilBack.compareMask ));
            mDynamicState.knownStencilFunction[1] = false;
        }
        if (operationsDiffer(a->stencilFront, b->stencilFront))
            TARN_GL(glStencilOpSeparate( GL_FRONT, b->stencilFront.stencilFailOp, b->stencilFront.depthFailOp, b->stencilFront.passOp ));
        if (operationsDiffer(a->stencilBack, b->stencilBack))
            TARN_GL(glStencilOpSeparate( GL_BACK, b->stencilBack.stencilFailOp, b->stencilBack.depthFailOp, b->stencilBack.passOp ));
    }
    // The full update sends the write masks whether or not the stencil test is on, so here a plain
    // comparison is enough and stencilTestEnable plays no part.
    if (a->stencilFront.writeMask != b->stencilFront.writeMask) {
        TARN_GL(glStencilMaskSeparate( GL_FRONT, b->stencilFront.writeMask ));
        mDynamicState.knownStencilWriteMask[0] = false;
    }
    if (a->stencilBack.writeMask != b->stencilBack.writeMask) {
        TARN_GL(glStencilMaskSeparate( GL_BACK, b->stencilBack.writeMask ));
        mDynamicState.knownStencilWriteMask[1] = false;
    }
}

void GLRenderDevice::updatePipelineState(GLRenderPipelineColorBlendState* b)
{
    // While the logic operation is enabled GL bypasses blending, so the equations and factors
    // below take effect only when it is off.
    TARN_GL_CAPABILITY(GL_COLOR_LOGIC_OP, b->logicOpEnable);
    if (b->logicOpEnable)
        TARN_GL(glLogicOp( b->logicOp ));
    // The constants are sent whether or not a blend factor uses them, which lets the comparing
    // overload judge them by their values alone.
    TARN_GL(glBlendColor( b->blendConstants[0], b->blendConstants[1], b->blendConstants[2], b->blendConstants[3] ));
    mDynamicState.knownBlendConstants = false;

    // Blend states beyond the supported color attachments are reported and dropped. With a limit
    // of 8 and 10 states, n is 8 and entries 8 and 9 do not reach GL.
    const std::size_t n = std::min<std::size_t>(mLimits.maxFramebufferColorAttachments, b->blendStates.size());
    if (n < b->blendStates.size())
        log::error("Assertion failed [n == b->blendStates.size()] : Error: Not enough FBO color attachments for blend "
                   "states: {} / {}",
            b->blendStates.size(), mLimits.maxFramebufferColorAttachments);
    // Separate blend functions for each attachment are core from GL 4.0. With a single state, or
    // on older GL, entry 0 goes through the plain functions, which act on every draw buffer. An
    // empty list changes nothing.
    if (n > 1 && hasVersion(4, 0)) {
        for (std::size_t i = 0; i < n; ++i) {
            const auto& bBlendState = b->blendStates[i];
            // The write mask applies with blending off as well, so it is sent before blendEnable
            // is looked at.
            TARN_GL(glColorMaski( static_cast<GLuint>(i), bBlendState.colorWriteMask[0], bBlendState.colorWriteMask[1], bBlendState.colorWriteMask[2], bBlendState.colorWriteMask[3] ));
            TARN_GL_CAPABILITY(GL_BLEND, bBlendState.blendEnable, static_cast<uint32_t>(i));
            if (bBlendState.blendEnable) {
                TARN_GL(glBlendEquationSeparatei( static_cast<GLuint>(i), bBlendState.colorBlendOp, bBlendState.alphaBlendOp ));
                TARN_GL(glBlendFuncSeparatei( static_cast<GLuint>(i), bBlendState.srcColorBlendFactor, bBlendState.dstColorBlendFactor, bBlendState.srcAlphaBlendFactor, bBlendState.dstAlphaBlendFactor ));
            }
        }
    } else if (n >= 1) {
        const auto& bBlendState = b->blendStates[0];
        TARN_GL(glColorMask( bBlendState.colorWriteMask[0], bBlendState.colorWriteMask[1], bBlendState.colorWriteMask[2], bBlendState.colorWriteMask[3] ));
        TARN_GL_CAPABILITY(GL_BLEND, bBlendState.blendEnable);
        if (bBlendState.blendEnable) {
            TARN_GL(glBlendEquationSeparate( bBlendState.colorBlendOp, bBlendState.alphaBlendOp ));
            TARN_GL(glBlendFuncSeparate( bBlendState.srcColorBlendFactor, bBlendState.dstColorBlendFactor, bBlendState.srcAlphaBlendFactor, bBlendState.dstAlphaBlendFactor ));
        }
    }
}

void GLRenderDevice::updatePipelineState(GLRenderPipelineColorBlendState* a, GLRenderPipelineColorBlendState* b)
{
    if (a == b)
        return;
    if (a->logicOpEnable != b->logicOpEnable)
        TARN_GL_CAPABILITY(GL_COLOR_LOGIC_OP, b->logicOpEnable);
    if (b->logicOpEnable && (!a->logicOpEnable || a->logicOp != b->logicOp))
        TARN_GL(glLogicOp( b->logicOp ));
    if (a->blendConstants != b->blendConstants) {
        TARN_GL(glBlendColor( b->blendConstants[0], b->blendConstants[1], b->blendConstants[2], b->blendConstants[3] ));
        mDynamicState.knownBlendConstants = false;
    }

    // Only the next state is clamped. The loop below stays under nb, so entries of a beyond the
    // limit, which were not sent, are not compared either.
    const std::size_t nb = std::min<std::size_t>(mLimits.maxFramebufferColorAttachments, b->blendStates.size());
    if (nb < b->blendStates.size())
        log::error("Assertion failed [nb == b->blendStates.size()] : Error: Not enough FBO color attachments for "
                   "requested blend states: {} / {}",
            b->blendStates.size(), mLimits.maxFramebufferColorAttachments);
    // One attachment: sent from the applied entry where there is one, in full otherwise.
    const auto apply = [&](const GLRenderColorBlendAttachmentStateDesc* aBlendState,
                           const GLRenderColorBlendAttachmentStateDesc& bBlendState, std::size_t i, bool indexed) {
        // A null aBlendState makes all four tests true, so the entry is sent whole. Equation and
        // factors also count as changed when blending was off in a, because a disabled entry does
        // not send them. The mask needs no such rule, as it is sent for disabled entries too.
        const bool blendChanged = aBlendState == nullptr || aBlendState->blendEnable != bBlendState.blendEnable;
        const bool equationChanged = aBlendState == nullptr || !aBlendState->blendEnable
            || aBlendState->colorBlendOp != bBlendState.colorBlendOp
            || aBlendState->alphaBlendOp != bBlendState.alphaBlendOp;
        const bool factorsChanged = aBlendState == nullptr || !aBlendState->blendEnable
            || aBlendState->srcColorBlendFactor != bBlendState.srcColorBlendFactor
            || aBlendState->dstColorBlendFactor != bBlendState.dstColorBlendFactor
            || aBlendState->srcAlphaBlendFactor != bBlendState.srcAlphaBlendFactor
            || aBlendState->dstAlphaBlendFactor != bBlendState.dstAlphaBlendFactor;
        const bool maskChanged = aBlendState == nullptr || !sameMask(aBlendState->colorWriteMask, bBlendState.colorWriteMask);
        // Both branches act on the same four results and differ only in whether a call names
        // attachment i or covers all draw buffers.
        if (indexed) {
            if (maskChanged)
                TARN_GL(glColorMaski( static_cast<GLuint>(i), bBlendState.colorWriteMask[0], bBlendState.colorWriteMask[1], bBlendState.colorWriteMask[2], bBlendState.colorWriteMask[3] ));
            if (blendChanged)
                TARN_GL_CAPABILITY(GL_BLEND, bBlendState.blendEnable, static_cast<uint32_t>(i));
            if (bBlendState.blendEnable && equationChanged)
                TARN_GL(glBlendEquationSeparatei( static_cast<GLuint>(i), bBlendState.colorBlendOp, bBlendState.alphaBlendOp ));
            if (bBlendState.blendEnable && factorsChanged)
                TARN_GL(glBlendFuncSeparatei( static_cast<GLuint>(i), bBlendState.srcColorBlendFactor, bBlendState.dstColorBlendFactor, bBlendState.srcAlphaBlendFactor, bBlendState.dstAlphaBlendFactor ));
        } else {
            if (maskChanged)
                TARN_GL(glColorMask( bBlendState.colorWriteMask[0], bBlendState.colorWriteMask[1], bBlendState.colorWriteMask[2], bBlendState.colorWriteMask[3] ));
            if (blendChanged)
                TARN_GL_CAPABILITY(GL_BLEND, bBlendState.blendEnable);
            if (bBlendState.blendEnable && equationChanged)
                TARN_GL(glBlendEquationSeparate( bBlendState.colorBlendOp, bBlendState.alphaBlendOp ));
            if (bBlendState.blendEnable && factorsChanged)
                TARN_GL(glBlendFuncSeparate( bBlendState.srcColorBlendFactor, bBlendState.dstColorBlendFactor, bBlendState.srcAlphaBlendFactor, bBlendState.dstAlphaBlendFactor ));
        }
    };
    if (nb > 1 && hasVersion(4, 0)) {
        // Entries are paired by index. Going from one blend state to three, attachment 0 sends
        // only its differences, while 1 and 2 have no counterpart and are sent in full.
        for (std::size_t i = 0; i < nb; ++i)
            apply(i < a->blendStates.size() ? &a->blendStates[i] : nullptr, b->blendStates[i], i, true);
    } else if (nb >= 1) {
        // nb of at least 1 guarantees an entry 0 in b but says nothing about a, whose list may be
        // empty.
        apply(a->blendStates.empty() ? nullptr : &a->blendStates[0], b->blendStates[0], 0, false);
    }
}

} // namespace tarn::_3d
