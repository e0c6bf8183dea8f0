/*
 * Copies a region of one image level into a buffer. The destination is bound as the pixel pack
 * buffer, so the pointers handed to the GL reads are byte offsets into it. __copyImageToBuffer
 * picks a route from the image's kind and the context's abilities, refuses a region that would
 * overrun the bytes the command allows, and sets the pack state; one of four read methods then
 * issues the GL calls. Those methods repeat neither the size check nor the pack setup, so they
 * must be reached through it. Pack strides and bindings are put back to zero afterwards.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderCommandListExecutor.h"

#include <algorithm>
#include <cstdint>

#include "core/Assert.h"
#include "core/log.h"
#include "render/device/GLCallCheck.h"
#include "render/device/GLRenderDevice.h"
#include "render/device/GLRenderPixelLayout.h"

// Reading a region of an image level into a buffer through the pixel pack buffer, by the newest of
// four routes the context has: a framebuffer read for renderbuffers, the texture's own sub-image
// read, a read of a temporary copy of the region, or a framebuffer read per layer.
namespace tarn::_3d {

namespace {

// The two framebuffer routes use glReadPixels, which returns one image per call; the other two
// fetch the whole region with a single texture read. That difference decides how the region is
// shaped and measured below.
enum class ReadbackPath { Framebuffer, Direct, TemporaryCopy, LayeredFramebuffer };

// While a buffer is bound to GL_PIXEL_PACK_BUFFER, GL takes a read's pointer as a byte offset into
// it, so offset 256 travels as address 256 and is not dereferenced. Without the binding the same
// value would be used as client memory. Callers cast the const away because GL's read calls take a
// plain void*.
const void* packOffset(uint64_t offset)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
}

} // namespace

// Each refusal comes before the first glPixelStorei, so an early return leaves the pack state as
// it was.
void GLRenderCommandListExecutor::__copyImageToBuffer(const RenderCopyImageToBufferCmd& cmd)
{
    constexpr const char* command = "copy-image-to-buffer";
    if (cmd.src == nullptr || cmd.dst == nullptr) {
        reportSkipped(command, cmd.src == nullptr ? "it names no image" : "it names no destination buffer");
        return;
    }
    auto* image = resource_cast<GLRenderImagePtr>(cmd.src);
    TARN_ASSERT_TEXT(hasFlag(cmd.src->usage(), RenderImageUsageFlagsEnum::TransferSrcBit),
        "hasFlag(cmd.src->usage(), RenderImageUsageFlagsEnum::TransferSrcBit)", "");
    TARN_ASSERT_TEXT(hasFlag(cmd.dst->usage(), RenderBufferUsageFlagsEnum::TransferDstBit),
        "hasFlag(cmd.dst->usage(), RenderBufferUsageFlagsEnum::TransferDstBit)", "");
    TARN_ASSERT(cmd.srcExtent.width > 0, "");
    TARN_ASSERT(cmd.srcExtent.height > 0, "");
    TARN_ASSERT(cmd.srcExtent.depth > 0, "");

    // The temporary copy allocates with glTexStorage and fills with glCopyImageSubData. Below 4.3
    // the context has to offer both extensions, since either one alone cannot complete that route.
    const bool copyImageWithStorage = mDevice->hasExtensions({"GL_ARB_texture_storage", "GL_ARB_copy_image"});
    ReadbackPath path = ReadbackPath::LayeredFramebuffer;
    if (image->isRenderbuffer()) {
        // A renderbuffer is not a texture, so neither texture read can take it. When this test
        // fails the path stays LayeredFramebuffer, which also reads through a framebuffer.
        if (mDevice->hasVersion(4, 3) || mDevice->hasExtension("GL_KHR_robustness") || copyImageWithStorage)
            path = ReadbackPath::Framebuffer;
    } else if (mDevice->hasVersion(4, 5) || mDevice->hasExtension("GL_ARB_get_texture_sub_image")) {
        // The tests run from the newest ability down: a 4.5 context also meets the 4.3 test below,
        // but stops here and avoids allocating a temporary texture.
        path = ReadbackPath::Direct;
    } else if (mDevice->hasVersion(4, 3) || copyImageWithStorage) {
        path = ReadbackPath::TemporaryCopy;
    }

    // What the read writes from dstOffset on must lie within the bytes the command allows, on every
    // route alike (GL checks it on the direct one only).
    const GLRenderImageFormatInfo& glFormat = image->glFormat;
    const RenderExtent& e = cmd.srcExtent;
    // The two texture reads return a 1D array as one image whose rows are its layers: width 64
    // with 5 layers is a 64 x 5 x 1 region. The layered route reads the same array as 5 separate
    // images. The span must be computed from the shape the chosen route writes.
    const bool layersAsRows = image->imageType() == RenderImageTypeEnum::Image1dArray
        && (path == ReadbackPath::Direct || path == ReadbackPath::TemporaryCopy);
    GLRenderPixelRegion region{e.width, layersAsRows ? e.layers : e.height, layersAsRows ? 1u : e.layers};
    // That route makes one glReadPixels call for the layer srcOffset names, so a single image
    // counts towards the span whatever layer count the command gives.
    if (path == ReadbackPath::Framebuffer)
        region.images = 1;
    // Compressed formats are measured in blocks and pass by this test. Any other format needs a
    // known size per pixel before its span means anything.
    if (!glFormat.isCompressed() && pixelTransferSize(glFormat.externalFormat, glFormat.externalType) == 0) {
        reportSkipped(command, "the image's format has no pixel-transfer layout");
        return;
    }
    const uint64_t span = regionSpan(glFormat, region, cmd.dstRowStride, cmd.dstColStride);
    // An exact fit is accepted: 64 x 64 pixels of 4 bytes without strides span 16384 bytes, so a
    // dstSize of 16384 passes and 16383 is skipped.
    if (span > cmd.dstSize) {
        reportSkipped(command,
            fmt::format("its {} x {} x {} region packs into {} bytes, and it allows {}", region.width, region.height,
                region.images, span, cmd.dstSize));
        return;
    }

    // The strides count pixels per row and rows per image, not bytes. Zero keeps GL's default,
    // which takes them from the region's own width and height.
    if (cmd.dstRowStride != 0)
        TARN_GL_ON(mDevice, glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(cmd.dstRowStride)));
    if (cmd.dstColStride != 0)
        TARN_GL_ON(mDevice, glPixelStorei(GL_PACK_IMAGE_HEIGHT, static_cast<GLint>(cmd.dstColStride)));
    // Each row starts at a multiple of 4 bytes: three pixels of 3 bytes fill 9, and the next row
    // begins at 12. This is also GL's default value, so it is not reset below.
    TARN_GL_ON(mDevice, glPixelStorei(GL_PACK_ALIGNMENT, 4));

    switch (path) {
    case ReadbackPath::Framebuffer: readImageFramebuffer(cmd); break;
    case ReadbackPath::Direct: readImageDirect(cmd); break;
    case ReadbackPath::TemporaryCopy: readImageByTemporaryCopy(cmd); break;
    case ReadbackPath::LayeredFramebuffer: readImageLayers(cmd); break;
    }

    // Pack state belongs to the context and would shape later reads, so whatever was set above
    // returns to zero under the same conditions.
    if (cmd.dstRowStride != 0)
        TARN_GL_ON(mDevice, glPixelStorei(GL_PACK_ROW_LENGTH, 0));
    if (cmd.dstColStride != 0)
        TARN_GL_ON(mDevice, glPixelStorei(GL_PACK_IMAGE_HEIGHT, 0));
}

// Reads the single layer named by srcOffset.layer; srcExtent.layers plays no part. Only the read
// framebuffer is bound, so the draw framebuffer binding is not changed by these binds.
void GLRenderCommandListExecutor::readImageFramebuffer(const RenderCopyImageToBufferCmd& cmd)
{
    auto* glSrcImage = resource_cast<GLRenderImagePtr>(cmd.src);
    const auto* glDstBuffer = resource_cast<const GLRenderBuffer*>(cmd.dst);
    const GLuint fbo = mDevice->provideImageLayerFbo(glSrcImage, cmd.srcMipLevel, static_cast<uint32_t>(cmd.srcOffset.layer));
    TARN_GL_ON(mDevice, glBindBuffer(GL_PIXEL_PACK_BUFFER, glDstBuffer->glId));
    TARN_GL_ON(mDevice, glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo));
    TARN_GL_ON(mDevice, glReadPixels(cmd.srcOffset.x, cmd.srcOffset.y, static_cast<GLsizei>(cmd.srcExtent.width), static_cast<GLsizei>(cmd.srcExtent.height), glSrcImage->glFormat.externalFormat, glSrcImage->glFormat.externalType, const_cast<void*>(packOffset(cmd.dstOffset))));
    TARN_GL_ON(mDevice, glBindFramebuffer(GL_READ_FRAMEBUFFER, 0));
    TARN_GL_ON(mDevice, glBindBuffer(GL_PIXEL_PACK_BUFFER, 0));
}

// Addresses the texture by its id, so no texture binding changes and no intermediate storage is
// needed.
void GLRenderCommandListExecutor::readImageDirect(const RenderCopyImageToBufferCmd& cmd)
{
    const auto* glSrcImage = resource_cast<const GLRenderImage*>(cmd.src);
    const auto* glDstBuffer = resource_cast<const GLRenderBuffer*>(cmd.dst);
    const GLRenderImageFormatInfo& glFormat = glSrcImage->glFormat;
    // A 1D array's layers are its rows.
    const bool layersAsRows = glSrcImage->imageType() == RenderImageTypeEnum::Image1dArray;
    const GLint y = layersAsRows ? cmd.srcOffset.layer : cmd.srcOffset.y;
    const auto height = static_cast<GLsizei>(layersAsRows ? cmd.srcExtent.layers : cmd.srcExtent.height);
    // GL takes array layers and cube faces alike through z and depth here. For a plain 2D image it
    // accepts only z 0 and depth 1, so such a command must name layer 0 and one layer.
    const GLint z = layersAsRows ? 0 : cmd.srcOffset.layer;
    const auto depth = static_cast<GLsizei>(layersAsRows ? 1 : cmd.srcExtent.layers);
    const auto width = static_cast<GLsizei>(cmd.srcExtent.width);
    const auto level = static_cast<GLint>(cmd.srcMipLevel);
    // GL counts the limit in a signed int; a larger one only allows what fits.
    const auto dstSize = static_cast<GLsizei>(std::min<uint64_t>(cmd.dstSize, INT32_MAX));
    void* dst = const_cast<void*>(packOffset(cmd.dstOffset));
    TARN_GL_ON(mDevice, glBindBuffer(GL_PIXEL_PACK_BUFFER, glDstBuffer->glId));
    // Compressed blocks come back as they are stored, so this call takes no external format or
    // type.
    if (glFormat.isCompressed())
        TARN_GL_ON(mDevice, glGetCompressedTextureSubImage(glSrcImage->glId, level, cmd.srcOffset.x, y, z, width, height, depth, dstSize, dst));
    else
        TARN_GL_ON(mDevice, glGetTextureSubImage(glSrcImage->glId, level, cmd.srcOffset.x, y, z, width, height, depth, glFormat.externalFormat, glFormat.externalType, dstSize, dst));
    TARN_GL_ON(mDevice, glBindBuffer(GL_PIXEL_PACK_BUFFER, 0));
}

// The region is copied into a texture of its own, which is read whole. The copy addresses layers,
// faces and slices alike by z, a 1D array's too; the read gives a 1D array's layers as rows. Cubes and cube arrays are
// copied into a 2D array, whose layers GL reads one after another in face order; a cube target
// cannot be read whole, and a cube array needs a multiple of six faces.
void GLRenderCommandListExecutor::readImageByTemporaryCopy(const RenderCopyImageToBufferCmd& cmd)
{
    const auto* glSrcImage = resource_cast<const GLRenderImage*>(cmd.src);
    const auto* glDstBuffer = resource_cast<const GLRenderBuffer*>(cmd.dst);
    const GLRenderImageFormatInfo& glFormat = glSrcImage->glFormat;
    const RenderImageTypeEnum type = glSrcImage->imageType();
    const bool faces = type == RenderImageTypeEnum::ImageCube || type == RenderImageTypeEnum::ImageCubeArray;
    // Array layer 0 holds the first face copied, not face 0: a copy of faces 2 to 4 allocates
    // three layers, and face 2 lands in layer 0.
    const GLenum tempGlTexType = faces ? GL_TEXTURE_2D_ARRAY : glSrcImage->glImageType;
    const GLenum internalFormat = glFormat.internalFormat;
    const auto width = static_cast<GLsizei>(cmd.srcExtent.width);
    const auto height = static_cast<GLsizei>(cmd.srcExtent.height);
    const auto layers = static_cast<GLsizei>(cmd.srcExtent.layers);

    GLuint tempGlId = 0;
    TARN_GL_ON(mDevice, glGenTextures(1, &tempGlId));
    // The storage and read calls below act on the texture bound to this target, while
    // glCopyImageSubData takes ids.
    TARN_GL_ON(mDevice, glBindTexture(tempGlTexType, tempGlId));
    bool allocated = true;
    switch (type) {
    case RenderImageTypeEnum::Image1d:
        TARN_GL_ON(mDevice, glTexStorage1D(tempGlTexType, 1, internalFormat, width));
        break;
    case RenderImageTypeEnum::Image2d:
        TARN_GL_ON(mDevice, glTexStorage2D(tempGlTexType, 1, internalFormat, width, height));
        break;
    case RenderImageTypeEnum::Image1dArray:
        TARN_GL_ON(mDevice, glTexStorage2D(tempGlTexType, 1, internalFormat, width, layers));
        break;
    case RenderImageTypeEnum::Image3d:
    case RenderImageTypeEnum::ImageCube:
    case RenderImageTypeEnum::Image2dArray:
    case RenderImageTypeEnum::ImageCubeArray:
        TARN_GL_ON(mDevice, glTexStorage3D(tempGlTexType, 1, internalFormat, width, height, layers));
        break;
    // An unlisted type gets no storage, so the copy and read are left out and the buffer stays
    // unwritten; the unbinding and deletion still run.
    default: allocated = false; break;
    }
    if (allocated) {
        // The region lands at the origin of level 0 and fills the temporary texture exactly, so
        // reading that level whole returns the region and nothing else.
        TARN_GL_ON(mDevice, glCopyImageSubData(glSrcImage->glId, glSrcImage->glImageType, static_cast<GLint>(cmd.srcMipLevel), cmd.srcOffset.x, cmd.srcOffset.y, cmd.srcOffset.layer, tempGlId, tempGlTexType, 0, 0, 0, 0, width, height, layers));
        TARN_GL_ON(mDevice, glBindBuffer(GL_PIXEL_PACK_BUFFER, glDstBuffer->glId));
        void* dst = const_cast<void*>(packOffset(cmd.dstOffset));
        // Neither of these calls takes a size limit, so the command's dstSize is enforced solely
        // by the span check made before this method runs.
        if (glFormat.isCompressed())
            TARN_GL_ON(mDevice, glGetCompressedTexImage(tempGlTexType, 0, dst));
        else
            TARN_GL_ON(mDevice, glGetTexImage(tempGlTexType, 0, glFormat.externalFormat, glFormat.externalType, dst));
        TARN_GL_ON(mDevice, glBindBuffer(GL_PIXEL_PACK_BUFFER, 0));
    }
    TARN_GL_ON(mDevice, glBindTexture(tempGlTexType, 0));
    TARN_GL_ON(mDevice, glDeleteTextures(1, &tempGlId));
}

// Gathers the region with one framebuffer read per layer and places the images in the buffer
// itself.
void GLRenderCommandListExecutor::readImageLayers(const RenderCopyImageToBufferCmd& cmd)
{
    auto* glSrcImage = resource_cast<GLRenderImagePtr>(cmd.src);
    const auto* glDstBuffer = resource_cast<const GLRenderBuffer*>(cmd.dst);
    const GLRenderImageFormatInfo& glFormat = glSrcImage->glFormat;
    TARN_ASSERT_TEXT(!glFormat.isCompressed(), "!glSrcImage->glFormat.isCompressed()",
        "Compressed texture readbacks are not supported below OpenGL 4.5");
    // glReadPixels ignores GL_PACK_IMAGE_HEIGHT, so the distance between images is worked out here
    // with both strides. For 16 x 16 pixels of 4 bytes without strides it is 1024 bytes, and layer
    // index 2 is written at dstOffset + 2048.
    const uint64_t imageSize =
        pixelLayout(glFormat, cmd.srcExtent.width, cmd.srcExtent.height, cmd.dstRowStride, cmd.dstColStride).imageSize;
    const uint32_t layers = layersWithin("copy-image-to-buffer", glSrcImage, cmd.srcOffset.layer, cmd.srcExtent.layers);
    TARN_GL_ON(mDevice, glBindBuffer(GL_PIXEL_PACK_BUFFER, glDstBuffer->glId));
    // The pack buffer stays bound across the loop and only the framebuffer changes. With zero
    // layers nothing is read.
    for (uint32_t i = 0; i < layers; ++i) {
        const GLuint fbo = mDevice->provideImageLayerFbo(glSrcImage, cmd.srcMipLevel, static_cast<uint32_t>(cmd.srcOffset.layer) + i);
        // The span check before the read keeps this within the command's bytes.
        void* dst = const_cast<void*>(packOffset(cmd.dstOffset + imageSize * i));
        TARN_GL_ON(mDevice, glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo));
        TARN_GL_ON(mDevice, glReadPixels(cmd.srcOffset.x, cmd.srcOffset.y, static_cast<GLsizei>(cmd.srcExtent.width), static_cast<GLsizei>(cmd.srcExtent.height), glFormat.externalFormat, glFormat.externalType, dst));
    }
    TARN_GL_ON(mDevice, glBindFramebuffer(GL_READ_FRAMEBUFFER, 0));
    TARN_GL_ON(mDevice, glBindBuffer(GL_PIXEL_PACK_BUFFER, 0));
}

} // namespace tarn::_3d
