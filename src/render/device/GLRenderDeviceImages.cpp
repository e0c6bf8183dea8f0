/*
 * Creates GL textures and renderbuffers from image descriptions and releases them. createImage
 * picks a creator by image type; the creator makes a wrapper with newImage, reports broken bounds
 * through checkImage, works out how many mip levels the size allows, and passes allocateTexture
 * three callables, one for each storage route. allocateTexture runs the one the GL version and
 * extensions support. 2D images that need no texture access become renderbuffers instead. Release
 * first drops the cached framebuffers that have the image attached, then deletes the GL object.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderDevice.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/Assert.h"
#include "render/device/GLCallCheck.h"

namespace tarn::_3d {

namespace {

// What one creator allows; each bound is written as the text its check logs. A null heightLimit
// asks for a square image.
struct ImageBounds {
    // Each limit text is paired with the number after it: the number is compared and the text is
    // logged, so the two must be changed together.
    const char* widthLimit;
    uint32_t maxWidth;
    const char* heightLimit;
    // Ignored when heightLimit is null; the cube creators pass 0 here.
    uint32_t maxHeight;
    const char* third; // "depth" or "layers"
    // 6 for cube maps and cube map arrays, 1 for the other types.
    uint32_t minThird;
    const char* thirdLimit;
    uint32_t maxThird;
    const char* mipLimit;
    uint32_t maxMipLevels;
    const char* samplesLimit;
    uint32_t maxSamples;
    // Set for cube map arrays. A plain cube map needs no such test, because its minimum and
    // maximum are both 6.
    bool wholeCubes = false; // the layers come in sixes
};

// The text is built by the caller before the test, so it costs a string even when the bound holds.
void checkBound(bool ok, const std::string& text)
{
    if (!ok)
        reportAssertion(text);
}

// The consistency checks of a creator, in order: width, height, third word, mip levels, samples, each
// lower bound before its upper bound. Each failure is logged and creation goes on.
void checkImage(const RenderImageDesc& desc, const ImageBounds& bounds)
{
    // Gives the prefix of the logged text: a cube map with 5 layers reports "desc.extent.layers >=
    // 6".
    const std::string third = std::string("desc.extent.") + bounds.third;
    checkBound(desc.extent.width >= 1, "desc.extent.width >= 1");
    checkBound(desc.extent.width <= bounds.maxWidth, std::string("desc.extent.width <= ") + bounds.widthLimit);
    checkBound(desc.extent.height >= 1, "desc.extent.height >= 1");
    if (bounds.heightLimit != nullptr)
        checkBound(desc.extent.height <= bounds.maxHeight, std::string("desc.extent.height <= ") + bounds.heightLimit);
    else
        checkBound(desc.extent.height == desc.extent.width, "desc.extent.height == desc.extent.width");
    // The third word is read through extent.depth, also when the text calls it layers.
    checkBound(desc.extent.depth >= bounds.minThird, third + " >= " + std::to_string(bounds.minThird));
    checkBound(desc.extent.depth <= bounds.maxThird, third + " <= " + bounds.thirdLimit);
    // 12 layers are two whole cubes and pass; 13 leave a remainder of 1 and are reported.
    if (bounds.wholeCubes)
        checkBound(desc.extent.layers % 6 == 0, "desc.extent.layers % 6 == 0");
    checkBound(desc.mipLevels >= 1, "desc.mipLevels >= 1");
    checkBound(desc.mipLevels <= bounds.maxMipLevels, std::string("desc.mipLevels <= ") + bounds.mipLimit);
    checkBound(desc.samples >= 1, "desc.samples >= 1");
    checkBound(desc.samples <= bounds.maxSamples, std::string("desc.samples <= ") + bounds.samplesLimit);
}

// Decides between a texture and a renderbuffer for 2D images. Sampling, storage access and pixel
// uploads all need a texture, so one of these usages is enough. An image used purely as a colour
// attachment gives false.
bool wantsTexture(const RenderImageDesc& desc)
{
    using Usage = RenderImageUsageFlagsEnum;
    return hasAny(desc.usage, Usage::TransferDstBit | Usage::SampledBit | Usage::StorageBit);
}

// The extent whose largest word bounds the mip chain: array layers and cube faces take no part.
RenderExtent chainExtent(const RenderImageDesc& desc, bool layered)
{
    // With the layers left in, a 64 x 64 array of 256 layers would count 9 levels from the 256,
    // while its images have 7 (64, 32, 16, 8, 4, 2, 1).
    if (layered)
        return {desc.extent.width, desc.extent.height, {1}};
    return desc.extent;
}

uint32_t levelSize(uint32_t size, uint32_t level)
{
    // Each level halves the size, rounded down, and never goes below 1: size 20 is 2 at level 3,
    // and 1 at level 5 where the shift gives 0. Shifting a 32-bit value by 32 or more is undefined
    // in C++, hence the test on the level.
    return std::max<uint32_t>(1, level < 32 ? size >> level : 0);
}

} // namespace

// Gives the index of the last level, not the number of levels, capped by the limit. An empty
// extent gives 0, which also keeps the logarithm away from zero.
uint32_t maxMipLevel(const RenderExtent& extent, uint32_t limit)
{
    const uint32_t largest = std::max({extent.width, extent.height, extent.depth});
    if (largest == 0)
        return 0;
    // The cast cuts off the fraction, which is the rounding GL uses for mip chains: a largest side
    // of 1000 has a logarithm of about 9.97 and gives level 9.
    const auto level = static_cast<uint32_t>(std::log2(static_cast<double>(largest)));
    return std::min(level, limit);
}

// Turns a requested number of levels into one the extent can hold. 20 levels for 256 x 64 x 1 give
// min(19, 8) + 1 = 9; 3 levels stay 3. A request of 0 wraps around in the subtraction and gives
// the full chain. The texture storage calls reject a count above the full chain, so creators pass
// this result and not desc.mipLevels.
uint32_t maxMipLevels(const RenderExtent& extent, uint32_t levels)
{
    return std::min(levels - 1, maxMipLevel(extent, ~0u)) + 1;
}

// GL_RENDERBUFFER is stored in the field that otherwise holds the texture target. Callers must
// branch on this before using glId, because renderbuffers have their own names and their own GL
// calls.
bool GLRenderImage::isRenderbuffer() const
{
    return glImageType == GL_RENDERBUFFER;
}

// Returns null for a type outside the list. A description that breaks its bounds is reported but
// still yields an image, so a non-null result does not prove the description was valid.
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

// Accepts null. The GL object is deleted and its name set to 0; the wrapper is not deleted here.
void GLRenderDevice::release(RenderImage* image)
{
    if (image == nullptr)
        return;
    checkThread("release(RenderImage*)");
    auto* glPtr = resource_cast<GLRenderImagePtr>(image);
    // The cached framebuffers go first, while glId still identifies them. If they stayed, a later
    // image given the same GL name would be served a framebuffer made for this one.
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
    // The parameter exists from GL 4.3 on or with the extension. Without it the call would raise a
    // GL error, so the texture keeps its default mode.
    const bool stencilTexturing = hasVersion(4, 3) || hasExtension("GL_ARB_stencil_texturing");
    // Applies to images whose default aspect is stencil alone. A combined depth and stencil image
    // keeps GL's default, which samples depth.
    if (!stencilTexturing || image->defaultAspectMask() != RenderImageAspectFlagsEnum::StencilBit)
        return;
    const GLenum glImageType = image->glImageType;
    // The second form acts on the bound texture, so allocateTexture calls this before it unbinds.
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
    // For these types the third word counts layers or faces, so it must not lengthen the mip
    // chain. A 3D texture is left out because its depth shrinks from level to level.
    const bool layered = cube || glImageType == GL_TEXTURE_1D_ARRAY || glImageType == GL_TEXTURE_2D_ARRAY
        || glImageType == GL_TEXTURE_CUBE_MAP_ARRAY;
    const uint32_t levels = maxMipLevels(chainExtent(desc, layered), desc.mipLevels);
    const bool compressed = glFormat.isCompressed();
    for (uint32_t level = 0; level < levels; ++level) {
        const auto width = static_cast<GLsizei>(levelSize(desc.extent.width, level));
        // A 1D array keeps its layers in place of the height.
        const auto height = static_cast<GLsizei>(
            glImageType == GL_TEXTURE_1D_ARRAY ? desc.extent.layers : levelSize(desc.extent.height, level));
        // A 3D texture halves its depth with each level; an array keeps all its layers at every
        // level.
        const auto depth = static_cast<GLsizei>(
            glImageType == GL_TEXTURE_3D ? levelSize(desc.extent.depth, level) : desc.extent.layers);
        // Despite its name this is a size in bytes. It counts 4 x 4 blocks, rounded up: a 10 x 6
        // level with 8-byte blocks has 3 * 2 * 8 = 48 bytes. A 1 x 1 level still takes one whole
        // block. The value is used for compressed formats alone.
        const auto blocks = static_cast<GLsizei>(((width + 3) / 4) * ((height + 3) / 4) * glFormat.compressedBlockSize());
        const auto glLevel = static_cast<GLint>(level);
        if (dimensions == 1) {
            TARN_GL(glTexImage1D(glImageType, glLevel, static_cast<GLint>(glFormat.internalFormat), width, 0, glFormat.externalFormat, glFormat.externalType, nullptr));
        } else if (dimensions == 2) {
            // Each cube face is a 2D image with its own target and has to be allocated separately;
            // a cube map with a face missing is incomplete. The face targets are consecutive,
            // starting at positive X.
            const int faces = cube ? 6 : 1;
            for (int face = 0; face < faces; ++face) {
                const GLenum target = cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : glImageType;
                if (compressed)
                    TARN_GL(glCompressedTexImage2D(target, glLevel, glFormat.internalFormat, width, height, 0, blocks, nullptr));
                else
                    TARN_GL(glTexImage2D(target, glLevel, static_cast<GLint>(glFormat.internalFormat), width, height, 0, glFormat.externalFormat, glFormat.externalType, nullptr));
            }
        } else if (compressed) {
            // The size passed must cover all slices of the level, so the bytes of one slice are
            // multiplied by the depth.
            TARN_GL(glCompressedTexImage3D(glImageType, glLevel, glFormat.internalFormat, width, height, depth, 0, blocks * depth, nullptr));
        } else {
            TARN_GL(glTexImage3D(glImageType, glLevel, static_cast<GLint>(glFormat.internalFormat), width, height, depth, 0, glFormat.externalFormat, glFormat.externalType, nullptr));
        }
    }
    // Tells GL where the chain ends, as an index: 3 levels give 2. GL's own default lies far
    // beyond that, and a texture sampled with a mipmap filter would count as incomplete for want
    // of the levels not allocated.
    if (desc.mipLevels != mLimits.maxImageMipLevels)
        TARN_GL(glTexParameteri(glImageType, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(desc.mipLevels) - 1));
}

// The routes of every texture: named storage with direct state access, storage on the bound texture
// with texture storage, else the legacy allocation on the bound texture. The bound routes leave the
// target of the active unit bound to 0.
void GLRenderDevice::allocateTexture(GLRenderImage* image, const std::function<void()>& namedStorage,
    const std::function<void()>& boundStorage, const std::function<void()>& legacyAllocation)
{
    const GLenum glImageType = image->glImageType;
    if (hasDirectStateAccess()) {
        // The callables read image->glId when they run, so the name has to be stored before
        // namedStorage is called.
        TARN_GL(glCreateTextures(glImageType, 1, &image->glId));
        namedStorage();
        applyStencilTextureMode(image, true);
        return;
    }
    TARN_GL(glGenTextures(1, &image->glId));
    // The first bind fixes the type of the texture and makes it the one that the bound storage and
    // parameter calls work on.
    TARN_GL(glBindTexture(glImageType, image->glId));
    // Storage made this way is immutable and allocates all levels in one call; the legacy route
    // needs a call for each level.
    if (hasVersion(4, 2) || hasExtension("GL_ARB_texture_storage")) {
        boundStorage();
        applyStencilTextureMode(image, false);
    } else {
        legacyAllocation();
    }
    // The binding that was there before is not restored. Code that relies on a texture bound to
    // this target must bind it again after an image is created.
    TARN_GL(glBindTexture(glImageType, 0));
}

GLRenderImage* GLRenderDevice::newImage(const RenderImageDesc& desc, GLenum glImageType)
{
    // Makes just the wrapper, with format and target filled in; no GL object exists until the
    // creator allocates one. The creators' references to glFormat point into this object.
    auto* result = new GLRenderImage(this, desc);
    result->glFormat = getGlFormatInfo(desc.format);
    result->glImageType = glImageType;
    return result;
}

GLRenderImage* GLRenderDevice::createImage1D(const RenderImageDesc& desc)
{
    GLRenderImage* result = newImage(desc, GL_TEXTURE_1D);
    const GLRenderImageFormatInfo& glFormat = result->glFormat;
    const GLenum glImageType = result->glImageType;
    // Height and layers are both held to 1, so the width alone decides the length of the mip
    // chain.
    checkImage(desc, {"mLimits.maxImageExtent1d", mLimits.maxImageExtent1d, "1", 1, "layers", 1, "1", 1,
                         "mLimits.maxImageMipLevels", mLimits.maxImageMipLevels, "1", 1});
    const auto mipLevels = maxMipLevels(desc.extent, desc.mipLevels);
    // The callables capture locals by reference. That works because allocateTexture runs them
    // before it returns and does not keep them.
    allocateTexture(
        result,
        [&] { TARN_GL(glTextureStorage1D(result->glId, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width))); },
        [&] { TARN_GL(glTexStorage1D(glImageType, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width))); },
        [&] { allocateLegacyLevels(result, glImageType, 1); });
    return result;
}

GLRenderImage* GLRenderDevice::createImage2D(const RenderImageDesc& desc)
{
    // The choice is made before a wrapper exists, since createRenderbuffer makes its own. Adding a
    // sampled, storage or transfer destination usage to a description therefore changes the kind
    // of GL object behind it.
    if (!wantsTexture(desc))
        return createRenderbuffer(desc);
    // Only exactly one sample selects single-sample storage.
    const bool singleSample = desc.samples == 1;
    // The target has to agree with the storage call chosen below, as GL refuses multisample
    // storage on GL_TEXTURE_2D and the reverse.
    GLRenderImage* result = newImage(desc, singleSample ? GL_TEXTURE_2D : GL_TEXTURE_2D_MULTISAMPLE);
    const GLRenderImageFormatInfo& glFormat = result->glFormat;
    const GLenum glImageType = result->glImageType;
    checkImage(desc, {"mLimits.maxImageExtent2d", mLimits.maxImageExtent2d, "mLimits.maxImageExtent2d",
                         mLimits.maxImageExtent2d, "layers", 1, "1", 1, "mLimits.maxImageMipLevels",
                         mLimits.maxImageMipLevels, "mLimits.maxImageSamples", mLimits.maxImageSamples});
    if (singleSample) {
        // A 640 x 480 image with 1 layer allows 10 levels, since the logarithm of 640 is cut to 9.
        const auto mipLevels = maxMipLevels(desc.extent, desc.mipLevels);
        allocateTexture(
            result,
            [&] { TARN_GL(glTextureStorage2D(result->glId, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height))); },
            [&] { TARN_GL(glTexStorage2D(glImageType, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height))); },
            [&] { allocateLegacyLevels(result, glImageType, 2); });
        return result;
    }
    // Shared by two routes, see below. Multisample textures have a single level, so no mip count
    // is passed. GL_TRUE asks for fixed sample locations, which GL requires when a framebuffer
    // mixes multisample textures with renderbuffers.
    const auto legacyMultisample = [&] {
        TARN_GL(glTexImage2DMultisample(glImageType, static_cast<GLsizei>(desc.samples), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), GL_TRUE));
    };
    allocateTexture(
        result,
        [&] { TARN_GL(glTextureStorage2DMultisample(result->glId, static_cast<GLsizei>(desc.samples), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), GL_TRUE)); },
        [&] {
            // Having texture storage does not imply having it for multisample textures, which came
            // later. On such a device the bound route falls back to the mutable allocation.
            if (hasVersion(4, 3) || hasExtension("GL_ARB_texture_storage_multisample"))
                TARN_GL(glTexStorage2DMultisample(glImageType, static_cast<GLsizei>(desc.samples), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), GL_TRUE));
            else
                legacyMultisample();
        },
        legacyMultisample);
    return result;
}

// A 2D image that is only rendered to, copied and blitted.
GLRenderImage* GLRenderDevice::createRenderbuffer(const RenderImageDesc& desc)
{
    GLRenderImage* result = newImage(desc, GL_RENDERBUFFER);
    const GLRenderImageFormatInfo& glFormat = result->glFormat;
    // A renderbuffer has neither mip levels nor layers, so both are held to 1. Its size has a
    // limit of its own, separate from that of 2D textures.
    checkImage(desc, {"mLimits.maxImageExtentRenderbuffer", mLimits.maxImageExtentRenderbuffer,
                         "mLimits.maxImageExtentRenderbuffer", mLimits.maxImageExtentRenderbuffer, "layers", 1, "1", 1,
                         "1", 1, "mLimits.maxImageSamples", mLimits.maxImageSamples});
    if (hasDirectStateAccess()) {
        TARN_GL(glCreateRenderbuffers(1, &result->glId));
        // 0 and 1 samples both give plain storage here, while createImage2D treats 1 alone as
        // single-sampled.
        if (desc.samples < 2)
            TARN_GL(glNamedRenderbufferStorage(result->glId, static_cast<GLenum>(glFormat.internalFormat), desc.extent.width, desc.extent.height));
        else
            TARN_GL(glNamedRenderbufferStorageMultisample(result->glId, desc.samples, static_cast<GLenum>(glFormat.internalFormat), desc.extent.width, desc.extent.height));
        return result;
    }
    TARN_GL(glGenRenderbuffers(1, &result->glId));
    // The bind turns the generated name into an object and directs the storage calls below to it;
    // afterwards the target is left bound to 0.
    TARN_GL(glBindRenderbuffer(GL_RENDERBUFFER, result->glId));
    if (desc.samples < 2)
        TARN_GL(glRenderbufferStorage(GL_RENDERBUFFER, static_cast<GLenum>(glFormat.internalFormat), desc.extent.width, desc.extent.height));
    else
        TARN_GL(glRenderbufferStorageMultisample(GL_RENDERBUFFER, desc.samples, static_cast<GLenum>(glFormat.internalFormat), desc.extent.width, desc.extent.height));
    TARN_GL(glBindRenderbuffer(GL_RENDERBUFFER, 0));
    return result;
}

GLRenderImage* GLRenderDevice::createImage3D(const RenderImageDesc& desc)
{
    GLRenderImage* result = newImage(desc, GL_TEXTURE_3D);
    const GLRenderImageFormatInfo& glFormat = result->glFormat;
    const GLenum glImageType = result->glImageType;
    // Depth shares the limit of width and height, and multisampling is not available for 3D
    // images.
    checkImage(desc, {"mLimits.maxImageExtent3d", mLimits.maxImageExtent3d, "mLimits.maxImageExtent3d",
                         mLimits.maxImageExtent3d, "depth", 1, "mLimits.maxImageExtent3d", mLimits.maxImageExtent3d,
                         "mLimits.maxImageMipLevels", mLimits.maxImageMipLevels, "1", 1});
    // The full extent is passed, not chainExtent, because depth counts here: 16 x 16 x 64 has 7
    // levels, set by the 64.
    const auto mipLevels = maxMipLevels(desc.extent, desc.mipLevels);
    allocateTexture(
        result,
        [&] { TARN_GL(glTextureStorage3D(result->glId, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.depth))); },
        [&] { TARN_GL(glTexStorage3D(glImageType, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.depth))); },
        [&] { allocateLegacyLevels(result, glImageType, 3); });
    return result;
}

GLRenderImage* GLRenderDevice::createImageCube(const RenderImageDesc& desc)
{
    GLRenderImage* result = newImage(desc, GL_TEXTURE_CUBE_MAP);
    const GLRenderImageFormatInfo& glFormat = result->glFormat;
    const GLenum glImageType = result->glImageType;
    // The null height limit asks for width and height to be equal, and the two sixes ask for
    // exactly one cube.
    checkImage(desc, {"mLimits.maxImageExtentCube", mLimits.maxImageExtentCube, nullptr, 0, "layers", 6, "6", 6,
                         "mLimits.maxImageMipLevels", mLimits.maxImageMipLevels, "1", 1});
    // Leaving out the faces matters for small cubes: a 2 x 2 cube has 2 levels, but the 6 would
    // make it 3, which the storage call rejects.
    const auto mipLevels = maxMipLevels(chainExtent(desc, true), desc.mipLevels);
    // One 2D storage call on a cube map target allocates all six faces, so the face count is not
    // passed. The legacy route loops over the faces instead.
    allocateTexture(
        result,
        [&] { TARN_GL(glTextureStorage2D(result->glId, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height))); },
        [&] { TARN_GL(glTexStorage2D(glImageType, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height))); },
        [&] { allocateLegacyLevels(result, glImageType, 2); });
    return result;
}

GLRenderImage* GLRenderDevice::createImage1DArray(const RenderImageDesc& desc)
{
    GLRenderImage* result = newImage(desc, GL_TEXTURE_1D_ARRAY);
    const GLRenderImageFormatInfo& glFormat = result->glFormat;
    const GLenum glImageType = result->glImageType;
    checkImage(desc, {"mLimits.maxImageExtent1d", mLimits.maxImageExtent1d, "1", 1, "layers", 1,
                         "mLimits.maxImageArrayLayers", mLimits.maxImageArrayLayers, "mLimits.maxImageMipLevels",
                         mLimits.maxImageMipLevels, "1", 1});
    // The number of layers does not lengthen the chain: 300 texels in 1000 layers give 9 levels,
    // not 10.
    const auto mipLevels = maxMipLevels(chainExtent(desc, true), desc.mipLevels);
    // GL stores a 1D array as a 2D image with one row for each layer, which is why the layers are
    // passed where the height would go and the legacy route runs with 2 dimensions.
    allocateTexture(
        result,
        [&] { TARN_GL(glTextureStorage2D(result->glId, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.layers))); },
        [&] { TARN_GL(glTexStorage2D(glImageType, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.layers))); },
        [&] { allocateLegacyLevels(result, glImageType, 2); });
    return result;
}

GLRenderImage* GLRenderDevice::createImage2DArray(const RenderImageDesc& desc)
{
    // Arrays have no renderbuffer form, so unlike createImage2D there is no test of the usage, and
    // an array that is merely rendered to is a texture as well.
    const bool singleSample = desc.samples == 1;
    GLRenderImage* result = newImage(desc, singleSample ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D_MULTISAMPLE_ARRAY);
    const GLRenderImageFormatInfo& glFormat = result->glFormat;
    const GLenum glImageType = result->glImageType;
    checkImage(desc, {"mLimits.maxImageExtent2d", mLimits.maxImageExtent2d, "mLimits.maxImageExtent2d",
                         mLimits.maxImageExtent2d, "layers", 1, "mLimits.maxImageArrayLayers", mLimits.maxImageArrayLayers,
                         "mLimits.maxImageMipLevels", mLimits.maxImageMipLevels, "mLimits.maxImageSamples",
                         mLimits.maxImageSamples});
    if (singleSample) {
        // Layers are left out of the chain length but passed in full to the storage calls below,
        // where they take the place of the depth.
        const auto mipLevels = maxMipLevels(chainExtent(desc, true), desc.mipLevels);
        allocateTexture(
            result,
            [&] { TARN_GL(glTextureStorage3D(result->glId, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.layers))); },
            [&] { TARN_GL(glTexStorage3D(glImageType, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.layers))); },
            [&] { allocateLegacyLevels(result, glImageType, 3); });
        return result;
    }
    // Serves the legacy route and the bound route of devices without multisample storage, as in
    // createImage2D.
    const auto legacyMultisample = [&] {
        TARN_GL(glTexImage3DMultisample(glImageType, static_cast<GLsizei>(desc.samples), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.layers), GL_TRUE));
    };
    allocateTexture(
        result,
        [&] { TARN_GL(glTextureStorage3DMultisample(result->glId, static_cast<GLsizei>(desc.samples), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.layers), GL_TRUE)); },
        [&] {
            if (hasVersion(4, 3) || hasExtension("GL_ARB_texture_storage_multisample"))
                TARN_GL(glTexStorage3DMultisample(glImageType, static_cast<GLsizei>(desc.samples), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.layers), GL_TRUE));
            else
                legacyMultisample();
        },
        legacyMultisample);
    return result;
}

GLRenderImage* GLRenderDevice::createImageCubeArray(const RenderImageDesc& desc)
{
    // Without support the failure is reported and the caller still gets a wrapper, with target 0
    // and no GL storage. A null test on the result does not reveal this case.
    if (!(hasVersion(4, 0) || hasExtension("GL_ARB_texture_cube_map_array"))) {
        reportAssertion("false", "Image cube array texture type is not supported!");
        return newImage(desc, 0);
    }
    GLRenderImage* result = newImage(desc, GL_TEXTURE_CUBE_MAP_ARRAY);
    const GLRenderImageFormatInfo& glFormat = result->glFormat;
    const GLenum glImageType = result->glImageType;
    // The last value turns on the test for whole cubes. The array limit counts faces, not cubes:
    // two cubes use 12 of it.
    checkImage(desc, {"mLimits.maxImageExtentCube", mLimits.maxImageExtentCube, nullptr, 0, "layers", 6,
                         "mLimits.maxImageArrayLayers", mLimits.maxImageArrayLayers, "mLimits.maxImageMipLevels",
                         mLimits.maxImageMipLevels, "1", 1, true});
    const auto mipLevels = maxMipLevels(chainExtent(desc, true), desc.mipLevels);
    // The depth argument of a cube map array is the number of faces as well, so extent.layers is
    // passed without dividing by 6.
    allocateTexture(
        result,
        [&] { TARN_GL(glTextureStorage3D(result->glId, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.layers))); },
        [&] { TARN_GL(glTexStorage3D(glImageType, static_cast<GLsizei>(mipLevels), static_cast<GLenum>(glFormat.internalFormat), static_cast<GLsizei>(desc.extent.width), static_cast<GLsizei>(desc.extent.height), static_cast<GLsizei>(desc.extent.layers))); },
        [&] { allocateLegacyLevels(result, glImageType, 3); });
    return result;
}

} // namespace tarn::_3d
