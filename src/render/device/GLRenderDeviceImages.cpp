#include <epoxy/gl.h>

#include "render/device/GLRenderDevice.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/Assert.h"
#include "render/device/GLCallCheck.h"

namespace tarn::_3d {

namespace {

struct ImageCheck {
    bool ok;
    const char* text;
};

// The consistency checks of one creator, in order; each failure is logged and creation goes on.
void runImageChecks(std::initializer_list<ImageCheck> checks)
{
    for (const auto& check : checks)
        TARN_ASSERT_TEXT(check.ok, check.text, "");
}

bool wantsTexture(const RenderImageDesc& desc)
{
    using Usage = RenderImageUsageFlagsEnum;
    return hasAny(desc.usage, Usage::TransferDstBit | Usage::SampledBit | Usage::StorageBit);
}

// The extent whose largest word bounds the mip chain: array layers and cube faces take no part.
RenderExtent chainExtent(const RenderImageDesc& desc, bool layered)
{
    if (layered)
        return {desc.extent.width, desc.extent.height, {1}};
    return desc.extent;
}

uint32_t levelSize(uint32_t size, uint32_t level)
{
    return std::max<uint32_t>(1, level < 32 ? size >> level : 0);
}

} // namespace

uint32_t maxMipLevel(const RenderExtent& extent, uint32_t limit)
{
    const uint32_t largest = std::max({extent.width, extent.height, extent.depth});
    if (largest == 0)
        return 0;
    const auto level = static_cast<uint32_t>(std::log2(static_cast<double>(largest)));
    return std::min(level, limit);
}

uint32_t maxMipLevels(const RenderExtent& extent, uint32_t levels)
{
    return std::min(levels - 1, maxMipLevel(extent, ~0u)) + 1;
}

bool GLRenderImage::isRenderbuffer() const
{
    return glImageType == GL_RENDERBUFFER;
}

RenderImage* GLRenderDevice::createImage(const RenderImageDesc& desc)
{
    checkThread("createImage");
    switch (desc.imageType) {
    case RenderImageTypeEnum::Image1d: return createImage1D(desc);
    case RenderImageTypeEnum::Image2d: return createImage2D(desc);
    case RenderImageTypeEnum::Image3d: return createImage3D(desc);
    case RenderImageTypeEnum::ImageCube: return createImageCube(desc);
    case RenderImageTypeEnum::Image1dArray: return createImage1DArray(desc);
    case RenderImageTypeEnum::Image2dArray: return createImage2DArray(desc);
    case RenderImageTypeEnum::ImageCubeArray: return createImageCubeArray(desc);
    default: return nullptr;
    }
}

void GLRenderDevice::release(RenderImage* image)
{
    if (image == nullptr)
        return;
    checkThread("release(RenderImage*)");
    auto* glPtr = resource_cast<GLRenderImagePtr>(image);
    if (glPtr->isRenderbuffer()) {
        releaseImageLayerFbos(ImageObjectKind::Renderbuffer, glPtr->glId);
        TARN_GL(glDeleteRenderbuffers(1, &glPtr->glId));
    } else {
        releaseImageLayerFbos(ImageObjectKind::Texture, glPtr->glId);
        TARN_GL(glDeleteTextures(1, &glPtr->glId));
    }
    glPtr->glId = 0;
}

void GLRenderDevice::applyStencilTextureMode(GLRenderImage* image, bool directStateAccess)
{
    const bool stencilTexturing = hasVersion(4, 3) || hasExtension("GL_ARB_stencil_texturing");
    if (!stencilTexturing || image->defaultAspectMask() != RenderImageAspectFlagsEnum::StencilBit)
        return;
    const GLenum glImageType = image->glImageType;
    if (directStateAccess)
        TARN_GL(glTextureParameteri(image->glId, GL_DEPTH_STENCIL_TEXTURE_MODE, GL_STENCIL_INDEX));
    else
        TARN_GL(glTexParameteri(glImageType, GL_DEPTH_STENCIL_TEXTURE_MODE, GL_STENCIL_INDEX));
}

// The route without texture storage: every level of the chain is allocated one by one (so that no
// mipmap generation is asked of formats GL cannot filter, such as integer and depth formats), on the
// bound texture. Compressed formats are allocated with their block sizes.
void GLRenderDevice::allocateLegacyLevels(GLRenderImage* image, GLenum glImageType, uint32_t dimensions)
{
    const RenderImageDesc& desc = image->desc();
    const GLRenderImageFormatInfo& glFormat = image->glFormat;
    const bool cube = glImageType == GL_TEXTURE_CUBE_MAP;
    const bool layered = cube || glImageType == GL_TEXTURE_1D_ARRAY || glImageType == GL_TEXTURE_2D_ARRAY
        || glImageType == GL_TEXTURE_CUBE_MAP_ARRAY;
    const uint32_t levels = maxMipLevels(chainExtent(desc, layered), desc.mipLevels);
    const bool compressed = glFormat.isCompressed();
    for (uint32_t level = 0; level < levels; ++level) {
        const auto width = static_cast<GLsizei>(levelSize(desc.extent.width, level));
        // A 1D array keeps its layers in place of the height.
        const auto height = static_cast<GLsizei>(
            glImageType == GL_TEXTURE_1D_ARRAY ? desc.extent.layers : levelSize(desc.extent.height, level));
        const auto depth = static_cast<GLsizei>(
            glImageType == GL_TEXTURE_3D ? levelSize(desc.extent.depth, level) : desc.extent.layers);
        const auto blocks = static_cast<GLsizei>(((width + 3) / 4) * ((height + 3) / 4) * glFormat.compressedBlockSize());
        const auto glLevel = static_cast<GLint>(level);
        if (dimensions == 1) {
            TARN_GL(glTexImage1D(glImageType, glLevel, static_cast<GLint>(glFormat.internalFormat), width, 0, glFormat.externalFormat, glFormat.externalType, nullptr));
        } else if (dimensions == 2) {
            const int faces = cube ? 6 : 1;
            for (int face = 0; face < faces; ++face) {
                const GLenum target = cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : glImageType;
                if (compressed)
                    TARN_GL(glCompressedTexImage2D(target, glLevel, glFormat.internalFormat, width, height, 0, blocks, nullptr));
                else
                    TARN_GL(glTexImage2D(target, glLevel, static_cast<GLint>(glFormat.internalFormat), width, height, 0, glFormat.externalFormat, glFormat.externalType, nullptr));
            }
        } else if (compressed) {
            TARN_GL(glCompressedTexImage3D(glImageType, glLevel, glFormat.internalFormat, width, height, depth, 0, blocks * depth, nullptr));
        } else {
            TARN_GL(glTexImage3D(glImageType, glLevel, static_cast<GLint>(glFormat.internalFormat), width, height, depth, 0, glFormat.externalFormat, glFormat.externalType, nullptr));
        }
    }
    if (desc.mipLevels != mLimits.maxImageMipLevels)
        TARN_GL(glTexParameteri(glImageType, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(desc.mipLevels) - 1));
}

GLRenderImage* GLRenderDevice::createImage1D(const RenderImageDesc& desc)
{
    auto* result = new GLRenderImage(this, desc);
    result->glFormat = getGlFormatInfo(desc.format);
    const GLRenderImageFormatInfo& glFormat = result->glFormat;
    runImageChecks({
        {desc.extent.width >= 1, "desc.extent.width >= 1"},
        {desc.extent.width <= mLimits.maxImageExtent1d, "desc.extent.width <= mLimits.maxImageExtent1d"},
        {desc.extent.height >= 1, "desc.extent.height >= 1"},
        {desc.extent.height <= 1, "desc.extent.height <= 1"},
        {desc.extent.layers >= 1, "desc.extent.layers >= 1"},
        {desc.extent.layers <= 1, "desc.extent.layers <= 1"},
        {desc.mipLevels >= 1, "desc.mipLevels >= 1"},
        {desc.mipLevels <= mLimits.maxImageMipLevels, "desc.mipLevels <= mLimits.maxImageMipLevels"},
        {desc.samples >= 1, "desc.samples >= 1"},
        {desc.samples <= 1, "desc.samples <= 1"},
    });
    const GLenum glImageType = GL_TEXTURE_1D;
    result->glImageType = glImageType;
    const auto mipLevels = maxMipLevels(desc.extent, desc.mipLevels);
    if (hasDirectStateAccess()) {
        TARN_GL(glCreateTextures(glImageType, 1, &result->glId));
        TARN_GL(glTextureStorage1D(result->glId, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width)));
        applyStencilTextureMode(result, true);
        return result;
    }
    TARN_GL(glGenTextures(1, &result->glId));
    TARN_GL(glBindTexture(glImageType, result->glId));
    if (hasVersion(4, 2) || hasExtension("GL_ARB_texture_storage")) {
        TARN_GL(glTexStorage1D(glImageType, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width)));
        applyStencilTextureMode(result, false);
    } else {
        allocateLegacyLevels(result, glImageType, 1);
    }
    TARN_GL(glBindTexture(glImageType, 0));
    return result;
}

GLRenderImage* GLRenderDevice::createImage2D(const RenderImageDesc& desc)
{
    auto* result = new GLRenderImage(this, desc);
    result->glFormat = getGlFormatInfo(desc.format);
    const GLRenderImageFormatInfo& glFormat = result->glFormat;
    const bool directStateAccess = hasDirectStateAccess();

    if (!wantsTexture(desc)) {
        runImageChecks({
            {desc.extent.width >= 1, "desc.extent.width >= 1"},
            {desc.extent.width <= mLimits.maxImageExtentRenderbuffer, "desc.extent.width <= mLimits.maxImageExtentRenderbuffer"},
            {desc.extent.height >= 1, "desc.extent.height >= 1"},
            {desc.extent.height <= mLimits.maxImageExtentRenderbuffer, "desc.extent.height <= mLimits.maxImageExtentRenderbuffer"},
            {desc.extent.layers >= 1, "desc.extent.layers >= 1"},
            {desc.extent.layers <= 1, "desc.extent.layers <= 1"},
            {desc.mipLevels >= 1, "desc.mipLevels >= 1"},
            {desc.mipLevels <= 1, "desc.mipLevels <= 1"},
            {desc.samples >= 1, "desc.samples >= 1"},
            {desc.samples <= mLimits.maxImageSamples, "desc.samples <= mLimits.maxImageSamples"},
        });
        result->glImageType = GL_RENDERBUFFER;
        if (directStateAccess) {
            TARN_GL(glCreateRenderbuffers(1, &result->glId));
            if (desc.samples < 2)
                TARN_GL(glNamedRenderbufferStorage(result->glId, static_cast<GLenum>(glFormat.internalFormat), desc.extent.width, desc.extent.height));
            else
                TARN_GL(glNamedRenderbufferStorageMultisample(result->glId, desc.samples, static_cast<GLenum>(glFormat.internalFormat), desc.extent.width, desc.extent.height));
        } else {
            TARN_GL(glGenRenderbuffers(1, &result->glId));
            TARN_GL(glBindRenderbuffer(GL_RENDERBUFFER, result->glId));
            if (desc.samples < 2)
                TARN_GL(glRenderbufferStorage(GL_RENDERBUFFER, static_cast<GLenum>(glFormat.internalFormat), desc.extent.width, desc.extent.height));
            else
                TARN_GL(glRenderbufferStorageMultisample(GL_RENDERBUFFER, desc.samples, static_cast<GLenum>(glFormat.internalFormat), desc.extent.width, desc.extent.height));
            TARN_GL(glBindRenderbuffer(GL_RENDERBUFFER, 0));
        }
        return result;
    }

    runImageChecks({
        {desc.extent.width >= 1, "desc.extent.width >= 1"},
        {desc.extent.width <= mLimits.maxImageExtent2d, "desc.extent.width <= mLimits.maxImageExtent2d"},
        {desc.extent.height >= 1, "desc.extent.height >= 1"},
        {desc.extent.height <= mLimits.maxImageExtent2d, "desc.extent.height <= mLimits.maxImageExtent2d"},
        {desc.extent.layers >= 1, "desc.extent.layers >= 1"},
        {desc.extent.layers <= 1, "desc.extent.layers <= 1"},
        {desc.mipLevels >= 1, "desc.mipLevels >= 1"},
        {desc.mipLevels <= mLimits.maxImageMipLevels, "desc.mipLevels <= mLimits.maxImageMipLevels"},
        {desc.samples >= 1, "desc.samples >= 1"},
        {desc.samples <= mLimits.maxImageSamples, "desc.samples <= mLimits.maxImageSamples"},
    });
    // Only exactly one sample selects single-sample storage.
    const bool singleSample = desc.samples == 1;
    const GLenum glImageType = singleSample ? GL_TEXTURE_2D : GL_TEXTURE_2D_MULTISAMPLE;
    result->glImageType = glImageType;
    const auto mipLevels = maxMipLevels(desc.extent, desc.mipLevels);
    if (directStateAccess) {
        TARN_GL(glCreateTextures(glImageType, 1, &result->glId));
        if (singleSample)
            TARN_GL(glTextureStorage2D(result->glId, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height)));
        else
            TARN_GL(glTextureStorage2DMultisample(result->glId, static_cast<GLsizei>(desc.samples), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), GL_TRUE));
        applyStencilTextureMode(result, true);
        return result;
    }
    TARN_GL(glGenTextures(1, &result->glId));
    TARN_GL(glBindTexture(glImageType, result->glId));
    if (hasVersion(4, 2) || hasExtension("GL_ARB_texture_storage")) {
        if (singleSample)
            TARN_GL(glTexStorage2D(glImageType, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height)));
        else if (hasVersion(4, 3) || hasExtension("GL_ARB_texture_storage_multisample"))
            TARN_GL(glTexStorage2DMultisample(glImageType, static_cast<GLsizei>(desc.samples), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), GL_TRUE));
        else
            TARN_GL(glTexImage2DMultisample(glImageType, static_cast<GLsizei>(desc.samples), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), GL_TRUE));
        applyStencilTextureMode(result, false);
    } else if (singleSample) {
        allocateLegacyLevels(result, glImageType, 2);
    } else {
        TARN_GL(glTexImage2DMultisample(glImageType, static_cast<GLsizei>(desc.samples), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), GL_TRUE));
    }
    TARN_GL(glBindTexture(glImageType, 0));
    return result;
}

GLRenderImage* GLRenderDevice::createImage3D(const RenderImageDesc& desc)
{
    auto* result = new GLRenderImage(this, desc);
    result->glFormat = getGlFormatInfo(desc.format);
    const GLRenderImageFormatInfo& glFormat = result->glFormat;
    runImageChecks({
        {desc.extent.width >= 1, "desc.extent.width >= 1"},
        {desc.extent.width <= mLimits.maxImageExtent3d, "desc.extent.width <= mLimits.maxImageExtent3d"},
        {desc.extent.height >= 1, "desc.extent.height >= 1"},
        {desc.extent.height <= mLimits.maxImageExtent3d, "desc.extent.height <= mLimits.maxImageExtent3d"},
        {desc.extent.depth >= 1, "desc.extent.depth >= 1"},
        {desc.extent.depth <= mLimits.maxImageExtent3d, "desc.extent.depth <= mLimits.maxImageExtent3d"},
        {desc.mipLevels >= 1, "desc.mipLevels >= 1"},
        {desc.mipLevels <= mLimits.maxImageMipLevels, "desc.mipLevels <= mLimits.maxImageMipLevels"},
        {desc.samples >= 1, "desc.samples >= 1"},
        {desc.samples <= 1, "desc.samples <= 1"},
    });
    const GLenum glImageType = GL_TEXTURE_3D;
    result->glImageType = glImageType;
    const auto mipLevels = maxMipLevels(desc.extent, desc.mipLevels);
    if (hasDirectStateAccess()) {
        TARN_GL(glCreateTextures(glImageType, 1, &result->glId));
        TARN_GL(glTextureStorage3D(result->glId, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.depth)));
        applyStencilTextureMode(result, true);
        return result;
    }
    TARN_GL(glGenTextures(1, &result->glId));
    TARN_GL(glBindTexture(glImageType, result->glId));
    if (hasVersion(4, 2) || hasExtension("GL_ARB_texture_storage")) {
        TARN_GL(glTexStorage3D(glImageType, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.depth)));
        applyStencilTextureMode(result, false);
    } else {
        allocateLegacyLevels(result, glImageType, 3);
    }
    TARN_GL(glBindTexture(glImageType, 0));
    return result;
}

GLRenderImage* GLRenderDevice::createImageCube(const RenderImageDesc& desc)
{
    auto* result = new GLRenderImage(this, desc);
    result->glFormat = getGlFormatInfo(desc.format);
    const GLRenderImageFormatInfo& glFormat = result->glFormat;
    runImageChecks({
        {desc.extent.width >= 1, "desc.extent.width >= 1"},
        {desc.extent.width <= mLimits.maxImageExtentCube, "desc.extent.width <= mLimits.maxImageExtentCube"},
        {desc.extent.height >= 1, "desc.extent.height >= 1"},
        {desc.extent.height == desc.extent.width, "desc.extent.height == desc.extent.width"},
        {desc.extent.layers >= 6, "desc.extent.layers >= 6"},
        {desc.extent.layers <= 6, "desc.extent.layers <= 6"},
        {desc.mipLevels >= 1, "desc.mipLevels >= 1"},
        {desc.mipLevels <= mLimits.maxImageMipLevels, "desc.mipLevels <= mLimits.maxImageMipLevels"},
        {desc.samples >= 1, "desc.samples >= 1"},
        {desc.samples <= 1, "desc.samples <= 1"},
    });
    const GLenum glImageType = GL_TEXTURE_CUBE_MAP;
    result->glImageType = glImageType;
    const auto mipLevels = maxMipLevels(chainExtent(desc, true), desc.mipLevels);
    if (hasDirectStateAccess()) {
        TARN_GL(glCreateTextures(glImageType, 1, &result->glId));
        TARN_GL(glTextureStorage2D(result->glId, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height)));
        applyStencilTextureMode(result, true);
        return result;
    }
    TARN_GL(glGenTextures(1, &result->glId));
    TARN_GL(glBindTexture(glImageType, result->glId));
    if (hasVersion(4, 2) || hasExtension("GL_ARB_texture_storage")) {
        TARN_GL(glTexStorage2D(glImageType, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height)));
        applyStencilTextureMode(result, false);
    } else {
        allocateLegacyLevels(result, glImageType, 2);
    }
    TARN_GL(glBindTexture(glImageType, 0));
    return result;
}

GLRenderImage* GLRenderDevice::createImage1DArray(const RenderImageDesc& desc)
{
    auto* result = new GLRenderImage(this, desc);
    result->glFormat = getGlFormatInfo(desc.format);
    const GLRenderImageFormatInfo& glFormat = result->glFormat;
    runImageChecks({
        {desc.extent.width >= 1, "desc.extent.width >= 1"},
        {desc.extent.width <= mLimits.maxImageExtent1d, "desc.extent.width <= mLimits.maxImageExtent1d"},
        {desc.extent.height >= 1, "desc.extent.height >= 1"},
        {desc.extent.height <= 1, "desc.extent.height <= 1"},
        {desc.extent.layers >= 1, "desc.extent.layers >= 1"},
        {desc.extent.layers <= mLimits.maxImageArrayLayers, "desc.extent.layers <= mLimits.maxImageArrayLayers"},
        {desc.mipLevels >= 1, "desc.mipLevels >= 1"},
        {desc.mipLevels <= mLimits.maxImageMipLevels, "desc.mipLevels <= mLimits.maxImageMipLevels"},
        {desc.samples >= 1, "desc.samples >= 1"},
        {desc.samples <= 1, "desc.samples <= 1"},
    });
    const GLenum glImageType = GL_TEXTURE_1D_ARRAY;
    result->glImageType = glImageType;
    const auto mipLevels = maxMipLevels(chainExtent(desc, true), desc.mipLevels);
    if (hasDirectStateAccess()) {
        TARN_GL(glCreateTextures(glImageType, 1, &result->glId));
        TARN_GL(glTextureStorage2D(result->glId, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.layers)));
        applyStencilTextureMode(result, true);
        return result;
    }
    TARN_GL(glGenTextures(1, &result->glId));
    TARN_GL(glBindTexture(glImageType, result->glId));
    if (hasVersion(4, 2) || hasExtension("GL_ARB_texture_storage")) {
        TARN_GL(glTexStorage2D(glImageType, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.layers)));
        applyStencilTextureMode(result, false);
    } else {
        allocateLegacyLevels(result, glImageType, 2);
    }
    TARN_GL(glBindTexture(glImageType, 0));
    return result;
}

GLRenderImage* GLRenderDevice::createImage2DArray(const RenderImageDesc& desc)
{
    auto* result = new GLRenderImage(this, desc);
    result->glFormat = getGlFormatInfo(desc.format);
    const GLRenderImageFormatInfo& glFormat = result->glFormat;
    runImageChecks({
        {desc.extent.width >= 1, "desc.extent.width >= 1"},
        {desc.extent.width <= mLimits.maxImageExtent2d, "desc.extent.width <= mLimits.maxImageExtent2d"},
        {desc.extent.height >= 1, "desc.extent.height >= 1"},
        {desc.extent.height <= mLimits.maxImageExtent2d, "desc.extent.height <= mLimits.maxImageExtent2d"},
        {desc.extent.layers >= 1, "desc.extent.layers >= 1"},
        {desc.extent.layers <= mLimits.maxImageArrayLayers, "desc.extent.layers <= mLimits.maxImageArrayLayers"},
        {desc.mipLevels >= 1, "desc.mipLevels >= 1"},
        {desc.mipLevels <= mLimits.maxImageMipLevels, "desc.mipLevels <= mLimits.maxImageMipLevels"},
        {desc.samples >= 1, "desc.samples >= 1"},
        {desc.samples <= mLimits.maxImageSamples, "desc.samples <= mLimits.maxImageSamples"},
    });
    const bool singleSample = desc.samples == 1;
    const GLenum glImageType = singleSample ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D_MULTISAMPLE_ARRAY;
    result->glImageType = glImageType;
    const auto mipLevels = maxMipLevels(chainExtent(desc, true), desc.mipLevels);
    if (hasDirectStateAccess()) {
        TARN_GL(glCreateTextures(glImageType, 1, &result->glId));
        if (singleSample)
            TARN_GL(glTextureStorage3D(result->glId, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.layers)));
        else
            TARN_GL(glTextureStorage3DMultisample(result->glId, static_cast<GLsizei>(desc.samples), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.layers), GL_TRUE));
        applyStencilTextureMode(result, true);
        return result;
    }
    TARN_GL(glGenTextures(1, &result->glId));
    TARN_GL(glBindTexture(glImageType, result->glId));
    if (hasVersion(4, 2) || hasExtension("GL_ARB_texture_storage")) {
        if (singleSample)
            TARN_GL(glTexStorage3D(glImageType, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.layers)));
        else if (hasVersion(4, 3) || hasExtension("GL_ARB_texture_storage_multisample"))
            TARN_GL(glTexStorage3DMultisample(glImageType, static_cast<GLsizei>(desc.samples), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.layers), GL_TRUE));
        else
            TARN_GL(glTexImage3DMultisample(glImageType, static_cast<GLsizei>(desc.samples), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.layers), GL_TRUE));
        applyStencilTextureMode(result, false);
    } else if (singleSample) {
        allocateLegacyLevels(result, glImageType, 3);
    } else {
        TARN_GL(glTexImage3DMultisample(glImageType, static_cast<GLsizei>(desc.samples), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.layers), GL_TRUE));
    }
    TARN_GL(glBindTexture(glImageType, 0));
    return result;
}

GLRenderImage* GLRenderDevice::createImageCubeArray(const RenderImageDesc& desc)
{
    auto* result = new GLRenderImage(this, desc);
    result->glFormat = getGlFormatInfo(desc.format);
    if (!(hasVersion(4, 0) || hasExtension("GL_ARB_texture_cube_map_array"))) {
        reportAssertion("false", "Image cube array texture type is not supported!");
        return result;
    }
    const GLRenderImageFormatInfo& glFormat = result->glFormat;
    runImageChecks({
        {desc.extent.width >= 1, "desc.extent.width >= 1"},
        {desc.extent.width <= mLimits.maxImageExtentCube, "desc.extent.width <= mLimits.maxImageExtentCube"},
        {desc.extent.height >= 1, "desc.extent.height >= 1"},
        {desc.extent.height == desc.extent.width, "desc.extent.height == desc.extent.width"},
        {desc.extent.layers >= 6, "desc.extent.layers >= 6"},
        {desc.extent.layers <= mLimits.maxImageArrayLayers, "desc.extent.layers <= mLimits.maxImageArrayLayers"},
        {desc.extent.layers % 6 == 0, "desc.extent.layers % 6 == 0"},
        {desc.mipLevels >= 1, "desc.mipLevels >= 1"},
        {desc.mipLevels <= mLimits.maxImageMipLevels, "desc.mipLevels <= mLimits.maxImageMipLevels"},
        {desc.samples >= 1, "desc.samples >= 1"},
        {desc.samples <= 1, "desc.samples <= 1"},
    });
    const GLenum glImageType = GL_TEXTURE_CUBE_MAP_ARRAY;
    result->glImageType = glImageType;
    const auto mipLevels = maxMipLevels(chainExtent(desc, true), desc.mipLevels);
    if (hasDirectStateAccess()) {
        TARN_GL(glCreateTextures(glImageType, 1, &result->glId));
        TARN_GL(glTextureStorage3D(result->glId, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.layers)));
        applyStencilTextureMode(result, true);
        return result;
    }
    TARN_GL(glGenTextures(1, &result->glId));
    TARN_GL(glBindTexture(glImageType, result->glId));
    if (hasVersion(4, 2) || hasExtension("GL_ARB_texture_storage")) {
        TARN_GL(glTexStorage3D(glImageType, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.layers)));
        applyStencilTextureMode(result, false);
    } else {
        allocateLegacyLevels(result, glImageType, 3);
    }
    TARN_GL(glBindTexture(glImageType, 0));
    return result;
}

} // namespace tarn::_3d
