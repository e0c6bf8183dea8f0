/*
 * Fills mLimits and mFeatures from the current GL context. Queries that not every context can
 * answer stand behind a version or extension test, with a constant in the other branch.
 * largePoints and wideLines are derived from queried ranges, while queryFeatures relies on
 * version, extension and framebuffer tests. The pipeline state updates read the results, clamping
 * blend states to maxFramebufferColorAttachments and skipping multisample state without
 * sampleRateShading, so both functions have to run before them.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderDevice.h"
#include "render/device/GLCallCheck.h"

namespace tarn::_3d {

// Each limit is asked of GL only where the context offers the query; otherwise it takes its
// fallback without a query.
void GLRenderDevice::queryLimits()
{
    TARN_GL_STATEMENT(mLimits.maxVertexInputAttributes = glGetInt(GL_MAX_VERTEX_ATTRIBS, 0));
    // GL_MAX_VERTEX_ATTRIB_STRIDE came with GL 4.4; an older context would answer the query with
    // GL_INVALID_ENUM.
    if (hasVersion(4, 4))
        TARN_GL_STATEMENT(mLimits.maxVertexInputAttributeStride = glGetInt(GL_MAX_VERTEX_ATTRIB_STRIDE, 2048));
    else
        mLimits.maxVertexInputAttributeStride = 2048;
    if (hasVersion(4, 3) || hasExtension("GL_ARB_vertex_attrib_binding")) {
        TARN_GL_STATEMENT(mLimits.maxVertexInputBindings = glGetInt(GL_MAX_VERTEX_ATTRIB_BINDINGS, 16));
        TARN_GL_STATEMENT(
            mLimits.maxVertexInputAttributeOffset = glGetInt(GL_MAX_VERTEX_ATTRIB_RELATIVE_OFFSET, 2047));
    } else {
        mLimits.maxVertexInputBindings = 16;
        mLimits.maxVertexInputAttributeOffset = 2047;
    }
    // These four limits belong to framebuffers without attachments, whose size, layers and samples
    // are set as parameters.
    if (hasVersion(4, 3) || hasExtension("GL_ARB_framebuffer_no_attachments")) {
        TARN_GL_STATEMENT(mLimits.maxFramebufferWidth = glGetInt(GL_MAX_FRAMEBUFFER_WIDTH, 16384));
        TARN_GL_STATEMENT(mLimits.maxFramebufferHeight = glGetInt(GL_MAX_FRAMEBUFFER_HEIGHT, 16384));
        TARN_GL_STATEMENT(mLimits.maxFramebufferLayers = glGetInt(GL_MAX_FRAMEBUFFER_LAYERS, 2048));
        TARN_GL_STATEMENT(mLimits.maxFramebufferSamples = glGetInt(GL_MAX_FRAMEBUFFER_SAMPLES, 4));
    } else {
        mLimits.maxFramebufferWidth = 16384;
        mLimits.maxFramebufferHeight = 16384;
        mLimits.maxFramebufferLayers = 2048;
        mLimits.maxFramebufferSamples = 4;
    }
    if (hasViewportArrays())
        TARN_GL_STATEMENT(mLimits.maxViewports = glGetInt(GL_MAX_VIEWPORTS, 1));
    else
        mLimits.maxViewports = 1;
    // GL_MAX_VIEWPORT_DIMS yields two values, the largest width and the largest height, hence the
    // range query.
    TARN_GL_STATEMENT(mLimits.maxViewportDimensions = glGetUintRange(GL_MAX_VIEWPORT_DIMS, { 0, 0 }));
    TARN_GL_STATEMENT(mLimits.maxFramebufferColorAttachments = glGetInt(GL_MAX_COLOR_ATTACHMENTS, 8));
    TARN_GL_STATEMENT(mLimits.maxFramebufferDrawBuffers = glGetInt(GL_MAX_DRAW_BUFFERS, 8));
    if (hasExtension("GL_ARB_texture_filter_anisotropic"))
        TARN_GL_STATEMENT(mLimits.maxSamplerMaxAnisotropy = glGetFloat(GL_MAX_TEXTURE_MAX_ANISOTROPY, 2.0f));
    else
        mLimits.maxSamplerMaxAnisotropy = 1.0f;
    TARN_GL_STATEMENT(mLimits.maxSamplerMipLodBias = glGetFloat(GL_MAX_TEXTURE_LOD_BIAS, 2.0f));
    TARN_GL_STATEMENT(mLimits.maxImageArrayLayers = glGetInt(GL_MAX_ARRAY_TEXTURE_LAYERS, 2048));
    // Set without a query and independent of the extents below. A chain for 16384 texels runs
    // 16384, 8192 and so on down to 1, which is 15 levels, so an image's size limits its levels
    // well before this number does.
    mLimits.maxImageMipLevels = 1000;
    TARN_GL_STATEMENT(mLimits.maxImageExtent1d = mLimits.maxImageExtent2d = glGetInt(GL_MAX_TEXTURE_SIZE, 16384));
    TARN_GL_STATEMENT(mLimits.maxImageExtent3d = glGetInt(GL_MAX_3D_TEXTURE_SIZE, 2048));
    TARN_GL_STATEMENT(mLimits.maxImageExtentCube = glGetInt(GL_MAX_CUBE_MAP_TEXTURE_SIZE, 16384));
    TARN_GL_STATEMENT(mLimits.maxImageExtentRenderbuffer = glGetInt(GL_MAX_RENDERBUFFER_SIZE, 16384));
    // Renderbuffers, integer formats, color textures and depth textures have separate sample
    // limits, so a count that fits one kind may be too high for another.
    TARN_GL_STATEMENT(mLimits.maxImageSamples = glGetInt(GL_MAX_SAMPLES, 1));
    TARN_GL_STATEMENT(mLimits.maxImageIntegerSamples = glGetInt(GL_MAX_INTEGER_SAMPLES, 1));
    TARN_GL_STATEMENT(mLimits.maxImageColorSamples = glGetInt(GL_MAX_COLOR_TEXTURE_SAMPLES, 1));
    TARN_GL_STATEMENT(mLimits.maxImageDepthSamples = glGetInt(GL_MAX_DEPTH_TEXTURE_SAMPLES, 1));
    // maxImageUnits counts texture units over all shader stages together, while
    // maxCombinedImageUnits below counts the units for image load and store. The two are not
    // interchangeable.
    TARN_GL_STATEMENT(mLimits.maxImageUnits = glGetInt(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 96));
    if (hasVersion(4, 2) || hasExtension("GL_ARB_shader_image_load_store"))
        TARN_GL_STATEMENT(mLimits.maxCombinedImageUnits = glGetInt(GL_MAX_IMAGE_UNITS, 8));
    else
        mLimits.maxCombinedImageUnits = 8;
    TARN_GL_STATEMENT(mLimits.maxSampleMaskWords = glGetInt(GL_MAX_SAMPLE_MASK_WORDS, 1));
    // Holds the number of uniform buffer binding points, not of individual uniforms.
    TARN_GL_STATEMENT(mLimits.maxUniformInputs = glGetInt(GL_MAX_UNIFORM_BUFFER_BINDINGS, 0));
    TARN_GL_STATEMENT(mLimits.pointSizeRange = glGetFloatRange(GL_POINT_SIZE_RANGE, { 1.0f, 1.0f }));
    // Element 1 is the upper end of the range. A range of 1 to 64 sets the flag, and 1 to 1 leaves
    // it false.
    mFeatures.largePoints = mLimits.pointSizeRange[1] > 1.0f;
    TARN_GL_STATEMENT(mLimits.lineWidthRange = glGetFloatRange(GL_ALIASED_LINE_WIDTH_RANGE, { 1.0f, 1.0f }));
    mFeatures.wideLines = mLimits.lineWidthRange[1] > 1.0f;
    if (hasVersion(4, 2) || hasExtension("GL_ARB_map_buffer_alignment"))
        TARN_GL_STATEMENT(mLimits.minBufferMapAlignment = glGetInt(GL_MIN_MAP_BUFFER_ALIGNMENT, 64));
    else
        mLimits.minBufferMapAlignment = 64;
    // Offsets of bound buffer ranges must be multiples of this value. With 256, a block that
    // follows 300 bytes of data starts at 512; the fallback of 1 accepts any offset.
    if (hasVersion(4, 3) || hasExtension("GL_ARB_shader_storage_buffer_object"))
        TARN_GL_STATEMENT(
            mLimits.storageBufferOffsetAlignment = glGetInt(GL_SHADER_STORAGE_BUFFER_OFFSET_ALIGNMENT, 1));
    else
        mLimits.storageBufferOffsetAlignment = 1;
    TARN_GL_STATEMENT(mLimits.uniformBufferOffsetAlignment = glGetInt(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, 1));
}

void GLRenderDevice::queryFeatures()
{
    const auto either = [this](uint32_t major, uint32_t minor, const char* extension) {
        return hasVersion(major, minor) || hasExtension(extension);
    };
    mFeatures.independentBlend
        = either(4, 0, "GL_ARB_draw_buffers_blend") || hasExtension("GL_EXT_draw_buffers_indexed");
    mFeatures.vertexAttribBinding = either(4, 3, "GL_ARB_vertex_attrib_binding");
    // The NV and OES variants have entry points of their own, which the viewport update chooses
    // between.
    mFeatures.multiViewport = either(4, 1, "GL_ARB_viewport_array") || hasExtension("GL_OES_viewport_array")
        || hasExtension("GL_NV_viewport_array");
    mFeatures.depthBiasClamp
        = either(4, 6, "GL_ARB_polygon_offset_clamp") || hasExtension("GL_EXT_polygon_offset_clamp");
    mFeatures.depthBounds = hasExtension("GL_EXT_depth_bounds_test");
    mFeatures.samplerAnisotropy
        = either(4, 6, "GL_ARB_texture_filter_anisotropic") || hasExtension("GL_EXT_texture_filter_anisotropic");
    mFeatures.samplerMirrorClampToEdge = either(4, 4, "GL_ARB_texture_mirror_clamp_to_edge");
    mFeatures.imageSubReadback = either(4, 5, "GL_ARB_get_texture_sub_image");
    // This reports on whatever framebuffer is bound at the moment of the call, so the default one
    // has to be bound for the flag to describe it. A context made without a surface gives
    // GL_FRAMEBUFFER_UNDEFINED, hence false.
    mFeatures.defaultFramebuffer = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    checkGlError("mFeatures.defaultFramebuffer = GL::glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE");
    mFeatures.imageCubeArray = either(4, 0, "GL_ARB_texture_cube_map_array");
    mFeatures.storageBuffers = either(4, 3, "GL_ARB_shader_storage_buffer_object");
    mFeatures.imageViews = either(4, 3, "GL_ARB_texture_view");
    mFeatures.drawIndirect = either(4, 0, "GL_ARB_draw_indirect");
    mFeatures.bufferStorage = either(4, 4, "GL_ARB_buffer_storage");
    mFeatures.stencilTexturing = either(4, 3, "GL_ARB_stencil_texturing");
    mFeatures.imageMultisample = hasVersion(3, 2);
    mFeatures.sampleRateShading = hasVersion(4, 0);
}

} // namespace tarn::_3d
