/*
 * Turns API-neutral pipeline descriptions into objects holding OpenGL enums and ids, and builds
 * the program or program pipeline that joins the shader modules. The overloads that take a
 * description translate what the caller asks for, while those without arguments produce the
 * fallback states that createDefaultPipeline gathers into one pipeline. createPipeline fills
 * missing states from that fallback, then takes either the separable-program path or the classic
 * link path, and both hand back the finished object or delete it and return null. Pipelines may
 * therefore share state pointers with mDefaultPipeline, so it has to outlive their use. These
 * calls talk to GL directly and need a current context.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderDevice.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/Assert.h"
#include "core/log.h"
#include "render/device/GLCallCheck.h"
#include "render/device/GLInfoLog.h"
#include "render/device/GLRenderConversions.h"

namespace tarn::_3d {

namespace {

// Gives the size of a single component. Packed formats and unknown types fall to the default and
// yield 0, so elementBytes has to deal with the packed ones before it calls this.
uint32_t componentBytes(GLenum type)
{
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE: return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT: return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT: return 4;
    case GL_DOUBLE: return 8;
    default: return 0;
    }
}

// The bytes of one tightly packed element: packed types are one 32-bit word, and GL_BGRA stands for
// four components.
uint32_t elementBytes(const GLRenderVertexFormatInfo& format)
{
    // Packed types leave here, before any multiplication, because their size does not depend on
    // the component count: three components in 10F_11F_11F still take 4 bytes.
    switch (format.externalType) {
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_10F_11F_11F_REV: return 4;
    default: break;
    }
    // In GL, GL_BGRA can stand where a component count is expected, so the raw enum value must not
    // be multiplied. GL_BGRA with GL_UNSIGNED_BYTE gives 1 * 4 = 4 bytes, and three GL_FLOAT
    // components give 4 * 3 = 12.
    const uint32_t components = format.formatSize == GL_BGRA ? 4 : static_cast<uint32_t>(format.formatSize);
    return componentBytes(format.externalType) * components;
}

// Translates one stencil face; createPipelineDepthStencilState calls it once for the front and
// once for the back. The result is filled by position, so the order of the values must match the
// field order of GLRenderStencilOpStateDesc: three operations, comparison, compare mask,
// reference, write mask.
GLRenderStencilOpStateDesc convertStencilFace(const RenderStencilOpStateDesc& face)
{
    return {getGlStencilOp(face.stencilFailOp), getGlStencilOp(face.depthFailOp), getGlStencilOp(face.passOp),
        getGlCompareOpEnum(face.compareOp), face.compareMask, face.reference, face.writeMask};
}

// Translates the blend settings of one colour attachment. Factors and operations are converted
// even when blendEnable is false, so the result is complete either way.
GLRenderColorBlendAttachmentStateDesc convertBlendAttachment(const RenderColorBlendAttachmentStateDesc& state)
{
    GLRenderColorBlendAttachmentStateDesc result;
    result.blendEnable = state.blendEnable;
    result.colorBlendOp = getGlBlendOp(state.colorBlendOp);
    result.srcColorBlendFactor = getGlBlendFactor(state.srcColorBlendFactor);
    result.dstColorBlendFactor = getGlBlendFactor(state.dstColorBlendFactor);
    result.alphaBlendOp = getGlBlendOp(state.alphaBlendOp);
    result.srcAlphaBlendFactor = getGlBlendFactor(state.srcAlphaBlendFactor);
    result.dstAlphaBlendFactor = getGlBlendFactor(state.dstAlphaBlendFactor);
    // Spreads the bit mask over four GL booleans, with bit 0 going to entry 0. A mask of 5 (binary
    // 0101) becomes true, false, true, false. The order matters because glColorMask takes red,
    // green, blue and alpha in that sequence.
    const auto mask = static_cast<uint32_t>(state.colorWriteMask);
    for (uint32_t i = 0; i < 4; ++i)
        result.colorWriteMask[i] = (mask & (1u << i)) != 0 ? GL_TRUE : GL_FALSE;
    return result;
}

} // namespace

// Builds a vertex array object by one of three routes, depending on what the context offers. The
// first two record the attribute formats in the vertex array right away; the last one stores them
// in the result, to be applied once a vertex buffer is known.
RenderPipelineVertexInputState* GLRenderDevice::createPipelineVertexInputState(
    const RenderPipelineVertexInputStateDesc& desc)
{
    checkThread("createPipelineVertexInputState");
    TARN_ASSERT(desc.inputs.size() <= mLimits.maxVertexInputAttributes, "");
    auto* result = new GLRenderPipelineVertexInputState(this, desc);
    enum class Route { DirectStateAccess, AttributeBinding, AttributePointer };
    // Tries the most capable route first. A 4.3 context without direct state access takes
    // AttributeBinding, and a 3.3 context with neither feature falls through to AttributePointer.
    // The choice holds for the whole call, so creation, format setup and the final unbind agree
    // with each other.
    const Route route = hasDirectStateAccess()                                              ? Route::DirectStateAccess
        : (hasVersion(4, 3) || hasExtension("GL_ARB_vertex_attrib_binding")) ? Route::AttributeBinding
                                                                                            : Route::AttributePointer;
    if (route == Route::DirectStateAccess) {
        // glCreateVertexArrays makes a complete object that can be edited by id. glGenVertexArrays
        // only reserves a name, and the object comes into being when it is bound, which is why the
        // other routes bind it before they touch an attribute.
        TARN_GL(glCreateVertexArrays(1, &result->glId));
    } else {
        TARN_GL(glGenVertexArrays(1, &result->glId));
        TARN_GL(glBindVertexArray(result->glId));
    }
    const bool doubles = hasVersion(4, 1) || hasExtension("GL_ARB_vertex_attrib_64bit");

    for (const auto& input : desc.inputs) {
        TARN_ASSERT(input.locationIndex < mLimits.maxVertexInputAttributes, "");
        TARN_ASSERT(input.bindingIndex < mLimits.maxVertexInputBindings, "");
        TARN_ASSERT(input.relativeOffset <= mLimits.maxVertexInputAttributeOffset, "");
        TARN_ASSERT(input.stride <= mLimits.maxVertexInputAttributeStride, "");
        // The binding index is used below as an index into mBindingStrides and mBindingAttributes,
        // so an input beyond the fixed number of bindings must be skipped before that. The skip
        // also comes before the attribute is enabled, so that location stays disabled while the
        // remaining inputs are still processed.
        if (input.bindingIndex >= TARN_MAX_VERTEX_BINDINGS) {
            log::error("The vertex input at location {} names binding {}; only {} bindings exist, the input is left "
                       "out.",
                input.locationIndex, input.bindingIndex, TARN_MAX_VERTEX_BINDINGS);
            continue;
        }
        const GLRenderVertexFormatInfo glFormat = getGlFormatInfo(input.format);
        const bool instanced = input.inputRate == RenderVertexInputRateEnum::Instance;
        // Without separate bindings, GL ties format, stride and buffer together in one pointer
        // call. The location, format and offset are therefore collected per binding, so that they
        // can be issued for each attribute fed by that buffer.
        if (route == Route::AttributePointer) {
            result->mBindingStrides[input.bindingIndex] = input.stride;
            result->mBindingAttributes[input.bindingIndex].push_back({input.locationIndex, glFormat, input.relativeOffset});
            // Records each instanced binding once, even if several attributes read from it: two
            // instanced inputs on binding 1 leave a single entry.
            auto& bindings = result->mInstanceRateBindings;
            if (instanced && std::find(bindings.begin(), bindings.end(), input.bindingIndex) == bindings.end())
                bindings.push_back(input.bindingIndex);
        } else {
            // A stride of 0 means tightly packed to glVertexAttribPointer, but to
            // glBindVertexBuffer it means that the offset never advances. The binding routes
            // therefore replace 0 with the element size, for example 12 for three floats, whereas
            // the pointer route above keeps the 0. Inputs that share a binding write the same
            // slot, so the last one decides.
            result->mBindingStrides[input.bindingIndex] = input.stride != 0 ? input.stride : elementBytes(glFormat);
        }

        if (route == Route::DirectStateAccess)
            TARN_GL(glEnableVertexArrayAttrib( result->glId, static_cast<GLuint>(input.locationIndex) ));
        else
            TARN_GL(glEnableVertexAttribArray(static_cast<GLuint>(input.locationIndex)));

        uint32_t kind = glFormat.attributeKind;
        if (kind == GLRenderVertexFormatInfo::Double && route == Route::AttributePointer && !doubles) {
            reportAssertion("false", "Warning: 64 bit float vertex attribute is not supported, converting to 32 bit float");
            kind = GLRenderVertexFormatInfo::Float;
        } else if (kind == GLRenderVertexFormatInfo::Integer64) {
            reportAssertion("false", "64 bit integer vertex attribute is not supported, trying to use as 32 bit integer");
            kind = GLRenderVertexFormatInfo::Integer;
        }
        // On the attribute-pointer route the format reaches GL with the vertex buffer: a pointer call
        // here, with no buffer bound, is refused by core contexts for any non-zero offset.
        if (route == Route::DirectStateAccess) {
            if (kind == GLRenderVertexFormatInfo::Float)
                TARN_GL(glVertexArrayAttribFormat( result->glId, static_cast<GLuint>(input.locationIndex), static_cast<GLint>(glFormat.formatSize), static_cast<GLenum>(glFormat.externalType), static_cast<GLboolean>(glFormat.normalized), static_cast<GLuint>(input.relativeOffset) ));
            else if (kind == GLRenderVertexFormatInfo::Integer)
                TARN_GL(glVertexArrayAttribIFormat( result->glId, static_cast<GLuint>(input.locationIndex), static_cast<GLint>(glFormat.formatSize), static_cast<GLenum>(glFormat.externalType), static_cast<GLuint>(input.relativeOffset) ));
            else if (kind == GLRenderVertexFormatInfo::Double)
                TARN_GL(glVertexArrayAttribLFormat( result->glId, static_cast<GLuint>(input.locationIndex), static_cast<GLint>(glFormat.formatSize), static_cast<GLenum>(glFormat.externalType), static_cast<GLuint>(input.relativeOffset) ));
            // Connects the attribute to its buffer slot. By default attribute n reads from binding
            // n, so without this call two attributes interleaved in one buffer would look at
            // different slots.
            TARN_GL(glVertexArrayAttribBinding( result->glId, static_cast<GLuint>(input.locationIndex), static_cast<GLuint>(input.bindingIndex) ));
            // With separate bindings the divisor belongs to the binding, not to the attribute, so
            // one instanced input makes every attribute on that binding advance per instance. The
            // numeric value of the input rate is itself the divisor, which ties the enumerator's
            // value to GL's meaning. Bindings without an instanced input keep GL's initial divisor
            // of 0, which means per vertex.
            if (instanced)
                TARN_GL(glVertexArrayBindingDivisor( result->glId, static_cast<GLuint>(input.bindingIndex), static_cast<GLuint>(input.inputRate) ));
        } else if (route == Route::AttributeBinding) {
            if (kind == GLRenderVertexFormatInfo::Float)
                TARN_GL(glVertexAttribFormat( static_cast<GLuint>(input.locationIndex), static_cast<GLint>(glFormat.formatSize), static_cast<GLenum>(glFormat.externalType), static_cast<GLboolean>(glFormat.normalized), static_cast<GLuint>(input.relativeOffset) ));
            else if (kind == GLRenderVertexFormatInfo::Integer)
                TARN_GL(glVertexAttribIFormat( static_cast<GLuint>(input.locationIndex), static_cast<GLint>(glFormat.formatSize), static_cast<GLenum>(glFormat.externalType), static_cast<GLuint>(input.relativeOffset) ));
            else if (kind == GLRenderVertexFormatInfo::Double)
                TARN_GL(glVertexAttribLFormat( static_cast<GLuint>(input.locationIndex), static_cast<GLint>(glFormat.formatSize), static_cast<GLenum>(glFormat.externalType), static_cast<GLuint>(input.relativeOffset) ));
            TARN_GL(glVertexAttribBinding( static_cast<GLuint>(input.locationIndex), static_cast<GLuint>(input.bindingIndex) ));
            if (instanced)
                TARN_GL(glVertexBindingDivisor( static_cast<GLuint>(input.bindingIndex), static_cast<GLuint>(input.inputRate) ));
        } else if (instanced) {
            // Here the divisor is set on the attribute itself, by location, since this route has
            // no separate binding state. It is stored in the vertex array and does not need a
            // buffer to be bound.
            TARN_GL(glVertexAttribDivisor( static_cast<GLuint>(input.locationIndex), static_cast<GLuint>(input.inputRate) ));
        }
    }
    // Unbinds the array so that later attribute calls cannot alter it by accident. The
    // direct-state-access route never bound it and leaves the current binding untouched.
    if (route != Route::DirectStateAccess)
        TARN_GL(glBindVertexArray(0));
    return result;
}

RenderPipelineVertexInputAssemblyState* GLRenderDevice::createPipelineVertexInputAssemblyState(
    const RenderPipelineVertexInputAssemblyStateDesc& desc)
{
    checkThread("createPipelineVertexInputAssemblyState");
    auto* result = new GLRenderPipelineVertexInputAssemblyState(this);
    result->primitiveRestartEnable = desc.primitiveRestartEnable;
    result->topology = getGlPrimitiveTopology(desc.topology);
    return result;
}

RenderPipelineTessellationState* GLRenderDevice::createPipelineTessellationState(
    const RenderPipelineTessellationStateDesc& desc)
{
    checkThread("createPipelineTessellationState");
    auto* result = new GLRenderPipelineTessellationState(this);
    result->patchControlPoints = desc.patchControlPoints;
    return result;
}

// Checks the requested rectangles against the device limits, then flattens them into the packed
// arrays that GL's array-style viewport, scissor and depth-range calls expect.
RenderPipelineViewportState* GLRenderDevice::createPipelineViewportState(const RenderPipelineViewportStateDesc& desc)
{
    checkThread("createPipelineViewportState");
    const auto maxWidth = static_cast<float>(mLimits.maxViewportDimensions[0]);
    const auto maxHeight = static_cast<float>(mLimits.maxViewportDimensions[1]);
    for (const auto& viewport : desc.viewports) {
        TARN_ASSERT_TEXT(viewport.width >= 0.0f, "viewport.width >= 0.0f", "");
        TARN_ASSERT_TEXT(viewport.width <= maxWidth, "viewport.width <= mLimits.maxViewportDimensions[0]", "");
        TARN_ASSERT_TEXT(viewport.height >= 0.0f, "viewport.height >= 0.0f", "");
        TARN_ASSERT_TEXT(viewport.height <= maxHeight, "viewport.height <= mLimits.maxViewportDimensions[1]", "");
    }
    for (const auto& scissor : desc.scissors) {
        TARN_ASSERT(scissor.width <= mLimits.maxViewportDimensions[0], "");
        TARN_ASSERT(scissor.height <= mLimits.maxViewportDimensions[1], "");
    }
    auto* result = new GLRenderPipelineViewportState(this);
    // The NV and OES viewport-array extensions take depth ranges as floats, while desktop
    // glDepthRangeArrayv takes doubles. Only the matching array is filled, so code that applies
    // this state has to make the same choice when it reads one.
    const bool floatRanges = hasExtension("GL_NV_viewport_array") || hasExtension("GL_OES_viewport_array");
    // Fills every slot up to TARN_MAX_VIEWPORTS, with four values per rectangle and two per depth
    // range. For viewport 2 the width lands at index 2 * 4 + 2 = 10 and the maximum depth at 2 * 2
    // + 1 = 5.
    for (uint32_t i = 0; i < TARN_MAX_VIEWPORTS; ++i) {
        const auto& viewport = desc.viewports[i];
        result->viewportArray[i * 4 + 0] = viewport.x;
        result->viewportArray[i * 4 + 1] = viewport.y;
        result->viewportArray[i * 4 + 2] = viewport.width;
        result->viewportArray[i * 4 + 3] = viewport.height;
        if (floatRanges) {
            result->depthRangeArrayFloat[i * 2 + 0] = viewport.minDepth;
            result->depthRangeArrayFloat[i * 2 + 1] = viewport.maxDepth;
        } else {
            result->depthRangeArray[i * 2 + 0] = viewport.minDepth;
            result->depthRangeArray[i * 2 + 1] = viewport.maxDepth;
        }
        const auto& scissor = desc.scissors[i];
        result->scissorArray[i * 4 + 0] = scissor.x;
        result->scissorArray[i * 4 + 1] = scissor.y;
        // GL takes scissor sizes as signed integers, hence the conversion; the extents were
        // compared with the viewport limits above.
        result->scissorArray[i * 4 + 2] = static_cast<int32_t>(scissor.width);
        result->scissorArray[i * 4 + 3] = static_cast<int32_t>(scissor.height);
    }
    return result;
}

// Converts the enums to GL values and copies the remaining settings as they are. Nothing is sent
// to GL here. The line width is checked against the range the device reports.
RenderPipelineRasterizationState* GLRenderDevice::createPipelineRasterizationState(
    const RenderPipelineRasterizationStateDesc& desc)
{
    checkThread("createPipelineRasterizationState");
    TARN_ASSERT(desc.lineWidth >= mLimits.lineWidthRange[0], "");
    TARN_ASSERT(desc.lineWidth <= mLimits.lineWidthRange[1], "");
    auto* result = new GLRenderPipelineRasterizationState(this);
    result->polygonMode = getGlPolygonMode(desc.polygonMode);
    result->cullMode = getGlCullMode(desc.cullMode);
    result->frontFace = getGlFrontFace(desc.frontFace);
    result->depthClampEnable = desc.depthClampEnable;
    result->rasterizerDiscardEnable = desc.rasterizerDiscardEnable;
    result->depthBiasEnable = desc.depthBiasEnable;
    result->depthBiasConstantFactor = desc.depthBiasConstantFactor;
    result->depthBiasSlopeFactor = desc.depthBiasSlopeFactor;
    result->depthBiasClamp = desc.depthBiasClamp;
    result->lineWidth = desc.lineWidth;
    return result;
}

RenderPipelineMultisampleState* GLRenderDevice::createPipelineMultisampleState(
    const RenderPipelineMultisampleStateDesc& desc)
{
    checkThread("createPipelineMultisampleState");
    // Minimum sample shading is a fraction of the samples, so it has to lie between 0 and 1: with
    // 8 samples, 0.5 asks for at least 4 shaded separately. The mask holds 32 samples per word,
    // and its word count is checked against the device limit.
    TARN_ASSERT(desc.minSampleShading >= 0.0f, "");
    TARN_ASSERT(desc.minSampleShading <= 1.0f, "");
    TARN_ASSERT(desc.sampleMask.size() <= mLimits.maxSampleMaskWords, "");
    auto* result = new GLRenderPipelineMultisampleState(this);
    result->rasterizationSamples = desc.rasterizationSamples;
    result->sampleShadingEnable = desc.sampleShadingEnable;
    result->sampleAlphaToCoverageEnable = desc.sampleAlphaToCoverageEnable;
    result->sampleAlphaToOneEnable = desc.sampleAlphaToOneEnable;
    result->minSampleShading = desc.minSampleShading;
    result->sampleMask = desc.sampleMask;
    return result;
}

// Stores the depth and stencil settings with their comparisons and operations already converted to
// GL enums. Front and back faces are kept apart, so they may use different operations, masks and
// references.
RenderPipelineDepthStencilState* GLRenderDevice::createPipelineDepthStencilState(
    const RenderPipelineDepthStencilStateDesc& desc)
{
    checkThread("createPipelineDepthStencilState");
    auto* result = new GLRenderPipelineDepthStencilState(this);
    result->depthWriteEnable = desc.depthWriteEnable;
    result->depthTestEnable = desc.depthTestEnable;
    result->depthCompareOp = getGlCompareOpEnum(desc.depthCompareOp);
    result->depthBoundsTestEnable = desc.depthBoundsTestEnable;
    result->minDepthBounds = desc.minDepthBounds;
    result->maxDepthBounds = desc.maxDepthBounds;
    result->stencilTestEnable = desc.stencilTestEnable;
    result->stencilFront = convertStencilFace(desc.stencilFront);
    result->stencilBack = convertStencilFace(desc.stencilBack);
    return result;
}

RenderPipelineColorBlendState* GLRenderDevice::createPipelineColorBlendState(
    const RenderPipelineColorBlendStateDesc& desc)
{
    checkThread("createPipelineColorBlendState");
    // Unlike the other checks in this function, this one has its result tested: an empty
    // attachment list ends in a logged error and a null return before anything is allocated.
    // Callers must be ready for null.
    if (!TARN_ASSERT(desc.blendStates.size() >= 1, "")) {
        log::error("A colour-blend state without attachment entries is refused.");
        return nullptr;
    }
    TARN_ASSERT(desc.blendStates.size() <= mLimits.maxFramebufferColorAttachments, "");
    auto* result = new GLRenderPipelineColorBlendState(this);
    result->logicOpEnable = desc.logicOpEnable;
    result->logicOp = getGlLogicOp(desc.logicOp);
    result->blendConstants = {desc.blendConstants.r, desc.blendConstants.g, desc.blendConstants.b, desc.blendConstants.a};
    // Order is preserved, so entry i of the result describes the same colour attachment as entry i
    // of the description.
    for (const auto& state : desc.blendStates)
        result->blendStates.push_back(convertBlendAttachment(state));
    return result;
}

// Fallback vertex input without attributes. The name is only reserved here; the vertex array
// itself comes into existence when it is first bound. destroyDefaultPipeline deletes it.
GLRenderPipelineVertexInputState* GLRenderDevice::createPipelineVertexInputState()
{
    auto* result = new GLRenderPipelineVertexInputState(this, RenderPipelineVertexInputStateDesc::makeDefault());
    TARN_GL(glGenVertexArrays(1, &result->glId));
    return result;
}

GLRenderPipelineVertexInputAssemblyState* GLRenderDevice::createPipelineVertexInputAssemblyState()
{
    auto* result = new GLRenderPipelineVertexInputAssemblyState(this);
    result->primitiveRestartEnable = false;
    result->topology = GL_TRIANGLES;
    return result;
}

GLRenderPipelineTessellationState* GLRenderDevice::createPipelineTessellationState()
{
    auto* result = new GLRenderPipelineTessellationState(this);
    // Three control points make one triangle per patch, which is also GL's initial value for the
    // patch size.
    result->patchControlPoints = 3;
    return result;
}

// Takes the fallback viewport and scissor from the state the context has at this moment, so the
// time of the call matters: a viewport changed beforehand becomes the default.
GLRenderPipelineViewportState* GLRenderDevice::createPipelineViewportState()
{
    auto* result = new GLRenderPipelineViewportState(this);
    GLint scissor[4] = {0, 0, 0, 0};
    GLfloat viewport[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    TARN_GL(glGetIntegerv(GL_SCISSOR_BOX, scissor));
    TARN_GL(glGetFloatv(GL_VIEWPORT, viewport));
    const bool floatRanges = hasExtension("GL_NV_viewport_array") || hasExtension("GL_OES_viewport_array");
    // The queries return the first viewport's rectangles, and these are copied to each slot. The
    // depth range is not queried but set to 0 through 1, in whichever array the extension test
    // selects, as in the overload that takes a description.
    for (uint32_t i = 0; i < TARN_MAX_VIEWPORTS; ++i) {
        for (uint32_t k = 0; k < 4; ++k) {
            result->viewportArray[i * 4 + k] = viewport[k];
            result->scissorArray[i * 4 + k] = scissor[k];
        }
        if (floatRanges) {
            result->depthRangeArrayFloat[i * 2 + 0] = 0.0f;
            result->depthRangeArrayFloat[i * 2 + 1] = 1.0f;
        } else {
            result->depthRangeArray[i * 2 + 0] = 0.0;
            result->depthRangeArray[i * 2 + 1] = 1.0;
        }
    }
    return result;
}

// Filled polygons, back-face culling mode and counter-clockwise front faces are GL's own initial
// values. The fields not assigned here keep what construction gives them.
GLRenderPipelineRasterizationState* GLRenderDevice::createPipelineRasterizationState()
{
    auto* result = new GLRenderPipelineRasterizationState(this);
    result->polygonMode = GL_FILL;
    result->cullMode = GL_BACK;
    result->frontFace = GL_CCW;
    return result;
}

GLRenderPipelineMultisampleState* GLRenderDevice::createPipelineMultisampleState()
{
    auto* result = new GLRenderPipelineMultisampleState(this);
    result->rasterizationSamples = 1;
    // One word with its 32 bits set covers samples 0 to 31, so the mask removes no sample in that
    // range.
    result->sampleMask = {0xFFFFFFFFu};
    return result;
}

GLRenderPipelineDepthStencilState* GLRenderDevice::createPipelineDepthStencilState()
{
    auto* result = new GLRenderPipelineDepthStencilState(this);
    result->depthWriteEnable = true;
    result->depthTestEnable = false;
    result->depthCompareOp = GL_LESS;
    result->depthBoundsTestEnable = false;
    result->minDepthBounds = 0.0f;
    result->maxDepthBounds = 1.0f;
    result->stencilTestEnable = false;
    // Values follow the order used in convertStencilFace. The comparison passes regardless of the
    // reference, and the three operations keep the stored value, so the stencil buffer would stay
    // unchanged even with the test enabled.
    const GLRenderStencilOpStateDesc face{GL_KEEP, GL_KEEP, GL_KEEP, GL_ALWAYS, 0xFFFFFFFFu, 0, 0xFFFFFFFFu};
    result->stencilFront = face;
    result->stencilBack = face;
    return result;
}

GLRenderPipelineColorBlendState* GLRenderDevice::createPipelineColorBlendState()
{
    auto* result = new GLRenderPipelineColorBlendState(this);
    result->logicOpEnable = false;
    result->logicOp = GL_COPY;
    GLRenderColorBlendAttachmentStateDesc attachment;
    // Blending is on, yet the factors make it a plain overwrite: source * 1 + destination * 0. A
    // source of 0.25 over a destination of 0.75 gives 0.25. Turning blendEnable off would show the
    // same colours.
    attachment.blendEnable = true;
    attachment.colorBlendOp = GL_FUNC_ADD;
    attachment.srcColorBlendFactor = GL_ONE;
    attachment.dstColorBlendFactor = GL_ZERO;
    attachment.alphaBlendOp = GL_FUNC_ADD;
    attachment.srcAlphaBlendFactor = GL_ONE;
    attachment.dstAlphaBlendFactor = GL_ZERO;
    attachment.colorWriteMask = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    // Provides one entry for each colour attachment the device supports, so a pipeline that
    // borrows this state finds an entry whichever attachments its framebuffer uses.
    result->blendStates.assign(mLimits.maxFramebufferColorAttachments, attachment);
    return result;
}

// Assembles the fallback pipeline from the overloads without arguments. It has no shader modules
// and no GL program, so it bypasses createPipeline, which would check the stages and try to link
// them. The type stays Undefined, and the caller receives ownership of the pipeline and its eight
// states.
GLRenderPipeline* GLRenderDevice::createDefaultPipeline()
{
    RenderPipelineDesc desc;
    desc.vertexInputState = createPipelineVertexInputState();
    desc.vertexInputAssemblyState = createPipelineVertexInputAssemblyState();
    desc.tessellationState = createPipelineTessellationState();
    desc.viewportState = createPipelineViewportState();
    desc.rasterizationState = createPipelineRasterizationState();
    desc.multisampleState = createPipelineMultisampleState();
    desc.depthStencilState = createPipelineDepthStencilState();
    desc.colorBlendState = createPipelineColorBlendState();
    auto* result = new GLRenderPipeline(this, desc);
    result->glProgramId = 0;
    result->pipelineType = GLRenderPipeline::Undefined;
    return result;
}

// Frees the fallback pipeline together with the states made for it, and does nothing if there is
// none. Pipelines completed by completePipelineDesc may still point to these states, so they must
// no longer be used afterwards.
void GLRenderDevice::destroyDefaultPipeline()
{
    if (mDefaultPipeline == nullptr)
        return;
    // This reference points into the pipeline object, so the states have to be deleted through it
    // before the pipeline itself goes.
    const RenderPipelineDesc& desc = mDefaultPipeline->desc();
    auto* vertexInput = resource_cast<GLRenderPipelineVertexInputStatePtr>(desc.vertexInputState);
    glDeleteVertexArrays(1, &vertexInput->glId);
    delete desc.vertexInputState;
    delete desc.vertexInputAssemblyState;
    delete desc.tessellationState;
    delete desc.viewportState;
    delete desc.rasterizationState;
    delete desc.multisampleState;
    delete desc.depthStencilState;
    delete desc.colorBlendState;
    delete mDefaultPipeline;
    // Both pointers are cleared: a repeated call then returns at once, and mPipeline cannot keep
    // pointing at the pipeline just deleted.
    mDefaultPipeline = nullptr;
    mPipeline = nullptr;
}

// Returns a copy in which null states are replaced by those of the default pipeline; states the
// caller supplied are kept. The pointers are borrowed, not cloned. Before the default pipeline
// exists, the description comes back unchanged and may still contain nulls.
RenderPipelineDesc GLRenderDevice::completePipelineDesc(const RenderPipelineDesc& desc) const
{
    RenderPipelineDesc result = desc;
    if (mDefaultPipeline == nullptr)
        return result;
    const RenderPipelineDesc& defaults = mDefaultPipeline->desc();
    // Takes the pointer by reference so that the assignment reaches the field in result. The
    // generic parameters let one lambda serve the eight different state types.
    const auto fill = [](auto*& state, auto* fallback) {
        if (state == nullptr)
            state = fallback;
    };
    fill(result.vertexInputState, defaults.vertexInputState);
    fill(result.vertexInputAssemblyState, defaults.vertexInputAssemblyState);
    fill(result.tessellationState, defaults.tessellationState);
    fill(result.viewportState, defaults.viewportState);
    fill(result.rasterizationState, defaults.rasterizationState);
    fill(result.multisampleState, defaults.multisampleState);
    fill(result.depthStencilState, defaults.depthStencilState);
    fill(result.colorBlendState, defaults.colorBlendState);
    return result;
}

RenderPipeline* GLRenderDevice::createPipeline(const RenderPipelineDesc& desc)
{
    checkThread("createPipeline");
    TARN_ASSERT(desc.shaderStages.size() >= 2, "");
    TARN_ASSERT(desc.shaderStages.size() <= 6, "");
    // Refuses null modules and unknown stages before anything is allocated. The code below
    // dereferences each module and uses the stage slot as an array index, where a negative slot
    // cast to an unsigned type would become a huge number.
    for (std::size_t i = 0; i < desc.shaderStages.size(); ++i) {
        const RenderShaderModule* module = desc.shaderStages[i];
        if (module == nullptr || getShaderStageSlot(module->stage()) < 0) {
            log::error("A pipeline whose module {} is {} is refused.", i, module == nullptr ? "missing" : "of no known stage");
            return nullptr;
        }
    }
    auto* result = new GLRenderPipeline(this, completePipelineDesc(desc));
    result->glProgramId = 0;
    result->pipelineType = GLRenderPipeline::Undefined;
    // A plain text search through the shader sources, so the flag is also set when the name
    // appears merely in a comment.
    result->numbersPrimitives = std::any_of(
        result->desc().shaderStages.begin(), result->desc().shaderStages.end(), [](const RenderShaderModule* module) {
            return resource_cast<const GLRenderShaderModule*>(module)->source.find("gl_PrimitiveID") != std::string::npos;
        });
    // Decides what the modules' glId must be: a separable program for the first path, a shader
    // object for the second. Both paths take over result and either return it or delete it.
    if (hasSeparateShaderObjects())
        return createProgramPipeline(result);
    return createLinkedProgram(result);
}

// Combines the modules' separable programs. A pipeline that does not validate is refused with the
// driver's log.
RenderPipeline* GLRenderDevice::createProgramPipeline(GLRenderPipeline* result)
{
    result->pipelineType = GLRenderPipeline::ProgramPipeline;
    // glCreateProgramPipelines creates the object at once. A name from glGenProgramPipelines gets
    // its object at first use, which here is the glUseProgramStages call below.
    if (hasDirectStateAccess())
        TARN_GL(glCreateProgramPipelines(1, &result->glProgramId));
    else
        TARN_GL(glGenProgramPipelines(1, &result->glProgramId));
    for (RenderShaderModule* module : result->desc().shaderStages) {
        auto* glPtr = resource_cast<GLRenderShaderModulePtr>(module);
        // Remembers each program by stage slot beside attaching it to the pipeline. The slot is a
        // valid index because createPipeline has already rejected modules with a negative one.
        result->stagePrograms[static_cast<std::size_t>(getShaderStageSlot(module->stage()))] = glPtr->glId;
        TARN_GL(glUseProgramStages(result->glProgramId, getGlShaderStageBits(module->stage()), glPtr->glId));
    }
    TARN_GL(glValidateProgramPipeline(result->glProgramId));
    GLint valid = GL_FALSE;
    TARN_GL(glGetProgramPipelineiv(result->glProgramId, GL_VALIDATE_STATUS, &valid));
    if (valid == GL_TRUE)
        return result;
    // The log belongs to the pipeline object, so it must be read before that object is deleted. An
    // empty log is replaced by a fixed message, so the report still says what failed.
    const std::string log
        = readGlInfoLog(result->glProgramId, GL_INFO_LOG_LENGTH, glGetProgramPipelineiv, glGetProgramPipelineInfoLog);
    reportDriverLog("The program pipeline does not validate:\n"
        + (log.empty() ? std::string("Program pipeline validation error, no info log available") : log));
    TARN_GL(glDeleteProgramPipelines(1, &result->glProgramId));
    delete result;
    return nullptr;
}

// The path for contexts without separable programs: the modules are shader objects, linked into
// one program. If linking fails, the log is reported, the program and the wrapper are deleted, and
// null is returned.
RenderPipeline* GLRenderDevice::createLinkedProgram(GLRenderPipeline* result)
{
    result->pipelineType = GLRenderPipeline::Program;
    result->glProgramId = glCreateProgram();
    checkGlError("result->glProgramId = GL::glCreateProgram()");
    for (RenderShaderModule* module : result->desc().shaderStages)
        TARN_GL(glAttachShader(result->glProgramId, resource_cast<GLRenderShaderModulePtr>(module)->glId));
    TARN_GL(glLinkProgram(result->glProgramId));
    // Detaches the shaders whether or not linking worked. A linked program keeps its own
    // executable, whereas an attached shader that is deleted lives on until it is detached, so
    // this frees the modules to be released independently of the pipeline.
    for (RenderShaderModule* module : result->desc().shaderStages)
        TARN_GL(glDetachShader(result->glProgramId, resource_cast<GLRenderShaderModulePtr>(module)->glId));
    GLint status = 0;
    TARN_GL(glGetProgramiv(result->glProgramId, GL_LINK_STATUS, &status));
    if (status == GL_TRUE)
        return result;
    const std::string infoLog
        = readGlInfoLog(result->glProgramId, GL_INFO_LOG_LENGTH, glGetProgramiv, glGetProgramInfoLog);
    reportDriverLog("Program linking failed:\n"
        + (infoLog.empty() ? std::string("Program linking error, no info log available") : infoLog));
    TARN_GL(glDeleteProgram(result->glProgramId));
    delete result;
    return nullptr;
}

// Deletes the GL object behind a pipeline and accepts null. The wrapper is not deleted here, and
// neither are its states, which other pipelines may share.
void GLRenderDevice::release(RenderPipeline* pipeline)
{
    if (pipeline == nullptr)
        return;
    checkThread("release(RenderPipeline*)");
    auto* glPtr = resource_cast<GLRenderPipelinePtr>(pipeline);
    // Runs first, while the wrapper still carries its id and type, so the device can drop its
    // record of a bound pipeline before the GL object disappears.
    forgetBoundPipeline(glPtr);
    switch (glPtr->pipelineType) {
    case GLRenderPipeline::Program: TARN_GL(glDeleteProgram(glPtr->glProgramId)); break;
    case GLRenderPipeline::ProgramPipeline: TARN_GL(glDeleteProgramPipelines(1, &glPtr->glProgramId)); break;
    // An Undefined pipeline has no GL object to delete, so the function reports it and leaves
    // early. The default pipeline is of this type and is torn down by destroyDefaultPipeline
    // instead.
    default: reportAssertion("false", "Cannot release unknown pipeline type!"); return;
    }
    // Zeroing the id stops a later use from reaching a name GL may have handed out again. GL
    // ignores deletion of 0, so a second release does nothing on the GPU.
    glPtr->glProgramId = 0;
}

void GLRenderDevice::release(RenderPipelineVertexInputState* state)
{
    if (state == nullptr)
        return;
    checkThread("release(RenderPipelineVertexInputState*)");
    auto* glPtr = resource_cast<GLRenderPipelineVertexInputStatePtr>(state);
    TARN_GL(glDeleteVertexArrays(1, &glPtr->glId));
    // As with pipelines, the cleared id makes a repeated release harmless, because
    // glDeleteVertexArrays skips zeros.
    glPtr->glId = 0;
}

// The other seven states hold plain values: releasing them frees nothing on the GPU.
void GLRenderDevice::release(RenderPipelineVertexInputAssemblyState*) {}
void GLRenderDevice::release(RenderPipelineTessellationState*) {}
void GLRenderDevice::release(RenderPipelineViewportState*) {}
void GLRenderDevice::release(RenderPipelineRasterizationState*) {}
void GLRenderDevice::release(RenderPipelineMultisampleState*) {}
void GLRenderDevice::release(RenderPipelineDepthStencilState*) {}
void GLRenderDevice::release(RenderPipelineColorBlendState*) {}

} // namespace tarn::_3d
