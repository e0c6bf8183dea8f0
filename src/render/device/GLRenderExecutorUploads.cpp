/*
 * Uploads pixels or compressed blocks into image regions and writes bytes into buffers. Both image
 * commands follow one path: their arguments are checked by checkUploadSize, gathered in an
 * ImageUpload, and passed to uploadImage between setUnpackState and resetUnpackState. uploadImage
 * picks the GL call by image type, compression and whether the context has direct state access.
 * The commands differ in their source: a buffer copy binds the unpack buffer and passes an offset,
 * while an image update passes a pointer with no unpack buffer bound by it. Buffer updates go
 * straight to GL.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderCommandListExecutor.h"

#include <cstdint>

#include "core/Assert.h"
#include "core/log.h"
#include "render/device/GLCallCheck.h"
#include "render/device/GLRenderDevice.h"
#include "render/device/GLRenderPixelLayout.h"

// Image uploads from a pixel unpack buffer or from bytes carried in the list, and buffer updates.
// Uploads set the unpack row length and image height only when the command gives them, always an
// alignment of 4, and reset what they set.
namespace tarn::_3d {

// One upload in the terms both image commands share.
struct GLRenderCommandListExecutor::ImageUpload {
    // Must not be null, as uploadImage dereferences it at once; both callers return early on a
    // null image.
    GLRenderImage* dst = nullptr;
    GLint level = 0;
    GLint x = 0;
    GLint y = 0;
    // Read for 3D images alone, together with depth; the other types select their images with
    // layer and layers.
    GLint z = 0;
    // The first layer or face.
    GLint layer = 0;
    GLsizei width = 0;
    GLsizei height = 0;
    GLsizei depth = 0;
    // Layers or faces.
    GLsizei layers = 0;
    // Pixels per row and rows per image, with zero meaning the region's own size. uploadImage
    // reads these two only when it uploads cube faces one by one; elsewhere the unpack state its
    // caller has set does the work.
    uint32_t rowStride = 0;
    uint32_t colStride = 0;
    // The bytes of a compressed region.
    uint64_t compressedSize = 0;
    // A pointer into the list, or a byte offset into the bound unpack buffer.
    uintptr_t data = 0;
    // Whether the caller uploads a one-dimensional image with the compressed call too.
    bool compressed1d = false;

    // The layer range comes in as separate arguments because the commands keep it in different
    // places: the buffer copy in its offset and extent, the image update in fields of its own.
    // offset.layer and extent.layers are not looked at here.
    static ImageUpload of(GLRenderImage* dst, uint32_t level, const RenderOffset& offset, const RenderExtent& extent,
        uint32_t layer, uint32_t layers, uint32_t rowStride, uint32_t colStride, uint64_t compressedSize, uintptr_t data,
        bool compressed1d)
    {
        // The braces fill the fields in the order they are declared, so a field added or moved in
        // the struct needs the same change here.
        return {dst, static_cast<GLint>(level), offset.x, offset.y, offset.z, static_cast<GLint>(layer),
            static_cast<GLsizei>(extent.width), static_cast<GLsizei>(extent.height), static_cast<GLsizei>(extent.depth),
            static_cast<GLsizei>(layers), rowStride, colStride, compressedSize, data, compressed1d};
    }
};

namespace {

// The rows and images an upload into an image of the type moves.
GLRenderPixelRegion uploadRegion(RenderImageTypeEnum type, const RenderExtent& extent, uint32_t layers)
{
    // The shape must match the GL call uploadImage makes for the type, since the size check is
    // based on it. A 1D array of width 64 with 5 layers gives 64 x 5 x 1, and three faces of a 32
    // x 32 cube give 32 x 32 x 3.
    switch (type) {
    case RenderImageTypeEnum::Image1d: return {extent.width, 1, 1};
    case RenderImageTypeEnum::Image2d: return {extent.width, extent.height, 1};
    case RenderImageTypeEnum::Image3d: return {extent.width, extent.height, extent.depth};
    case RenderImageTypeEnum::Image1dArray: return {extent.width, layers, 1};
    case RenderImageTypeEnum::ImageCube:
    case RenderImageTypeEnum::Image2dArray:
    case RenderImageTypeEnum::ImageCubeArray: return {extent.width, extent.height, layers};
    }
    // Reached only with a value outside the listed types.
    return {};
}

// Whether GL takes the result as an address or as a byte offset depends on the unpack buffer
// binding at the time of the upload, not on the value.
const void* dataArgument(uintptr_t data)
{
    return reinterpret_cast<const void*>(data);
}

} // namespace

// The refusals made before GL sees a region: a compressed size that is not the region's blocks,
// an uncompressed region larger than its data (when the data size is known) or one of a format
// without a transfer layout.
bool GLRenderCommandListExecutor::checkUploadSize(const char* command, const GLRenderImageFormatInfo& format,
    const GLRenderPixelRegion& region, uint32_t rowStride, uint32_t colStride, uint64_t statedSize,
    bool checkUncompressed)
{
    // GL demands that a compressed upload state exactly the size of its blocks, so a larger value
    // is refused as well as a smaller one. With 4 x 4 blocks of 8 bytes, a 16 x 16 region has 16
    // blocks and must state 128 bytes. The strides play no part in this size.
    if (format.isCompressed()) {
        const uint64_t blocks = compressedSpan(format, region);
        if (statedSize != blocks) {
            reportSkipped(command,
                fmt::format("it states {} bytes, and the compressed blocks of its {} x {} x {} region take {}",
                    statedSize, region.width, region.height, region.images, blocks));
            return false;
        }
        // uploadImage passes the size as a GLsizei, a signed 32-bit count; 2147483648 would no
        // longer fit it.
        if (statedSize > static_cast<uint64_t>(INT32_MAX)) {
            reportSkipped(command, fmt::format("its {} compressed bytes are more than one upload takes", statedSize));
            return false;
        }
        return true;
    }
    // This applies to both commands, so it stands ahead of the early return for callers that leave
    // the size unchecked.
    if (pixelTransferSize(format.externalFormat, format.externalType) == 0) {
        reportSkipped(command, "the image's format has no pixel-transfer layout");
        return false;
    }
    if (!checkUncompressed)
        return true;
    // The strides widen what GL reads, so they count towards the span. Data beyond the span is
    // allowed: an 8 x 8 region of 4-byte pixels without strides needs 256 bytes, so 256 or 300
    // pass and 255 is refused.
    const uint64_t span = pixelSpan(pixelLayout(format, region.width, region.height, rowStride, colStride), region);
    if (span > statedSize) {
        reportSkipped(command,
            fmt::format("its {} x {} x {} region needs {} data bytes, and it carries {}", region.width, region.height,
                region.images, span, statedSize));
        return false;
    }
    return true;
}

// Expects the unpack state, and the unpack buffer if there is one, to be set by the caller, and
// the sizes to have passed checkUploadSize.
void GLRenderCommandListExecutor::uploadImage(const ImageUpload& u)
{
    GLRenderImage* image = u.dst;
    const GLuint glId = image->glId;
    const GLenum glImageType = image->glImageType;
    const GLRenderImageFormatInfo& glFormat = image->glFormat;
    const GLenum format = glFormat.externalFormat;
    const GLenum type = glFormat.externalType;
    const GLenum internalFormat = glFormat.internalFormat;
    const bool compressed = glFormat.isCompressed();
    const auto size = static_cast<GLsizei>(u.compressedSize);
    const void* data = dataArgument(u.data);
    const bool dsa = mDevice->hasDirectStateAccess();

    // The calls without direct state access work on the texture bound to the target; the others
    // take its id and leave the bindings alone.
    if (!dsa)
        TARN_GL_ON(mDevice, glBindTexture(glImageType, glId));
    switch (image->imageType()) {
    case RenderImageTypeEnum::Image1d:
        if (compressed && u.compressed1d) {
            if (dsa)
                TARN_GL_ON(mDevice, glCompressedTextureSubImage1D(glId, u.level, u.x, u.width, internalFormat, size, data));
            else
                TARN_GL_ON(mDevice, glCompressedTexSubImage1D(glImageType, u.level, u.x, u.width, internalFormat, size, data));
        } else if (dsa) {
            TARN_GL_ON(mDevice, glTextureSubImage1D(glId, u.level, u.x, u.width, format, type, data));
        } else {
            TARN_GL_ON(mDevice, glTexSubImage1D(glImageType, u.level, u.x, u.width, format, type, data));
        }
        break;
    case RenderImageTypeEnum::Image2d:
    case RenderImageTypeEnum::Image1dArray: {
        // A 1D array's layers are the rows.
        const bool rows = image->imageType() == RenderImageTypeEnum::Image1dArray;
        // For these arrays u.y and u.height are ignored: layers 2 to 4 become y 2 and height 3.
        const GLint y = rows ? u.layer : u.y;
        const GLsizei height = rows ? u.layers : u.height;
        if (compressed) {
            if (dsa)
                TARN_GL_ON(mDevice, glCompressedTextureSubImage2D(glId, u.level, u.x, y, u.width, height, internalFormat, size, data));
            else
                TARN_GL_ON(mDevice, glCompressedTexSubImage2D(glImageType, u.level, u.x, y, u.width, height, internalFormat, size, data));
        } else if (dsa) {
            TARN_GL_ON(mDevice, glTextureSubImage2D(glId, u.level, u.x, y, u.width, height, format, type, data));
        } else {
            TARN_GL_ON(mDevice, glTexSubImage2D(glImageType, u.level, u.x, y, u.width, height, format, type, data));
        }
        break;
    }
    case RenderImageTypeEnum::Image3d:
    case RenderImageTypeEnum::Image2dArray:
    case RenderImageTypeEnum::ImageCubeArray: {
        const bool slices = image->imageType() == RenderImageTypeEnum::Image3d;
        // For a cube array the layer counts single faces, as GL's z does: 8 is face 2 of the
        // second cube, since the first takes 0 to 5.
        const GLint z = slices ? u.z : u.layer;
        const GLsizei depth = slices ? u.depth : u.layers;
        if (compressed) {
            if (dsa)
                TARN_GL_ON(mDevice, glCompressedTextureSubImage3D(glId, u.level, u.x, u.y, z, u.width, u.height, depth, internalFormat, size, data));
            else
                TARN_GL_ON(mDevice, glCompressedTexSubImage3D(glImageType, u.level, u.x, u.y, z, u.width, u.height, depth, internalFormat, size, data));
        } else if (dsa) {
            TARN_GL_ON(mDevice, glTextureSubImage3D(glId, u.level, u.x, u.y, z, u.width, u.height, depth, format, type, data));
        } else {
            TARN_GL_ON(mDevice, glTexSubImage3D(glImageType, u.level, u.x, u.y, z, u.width, u.height, depth, format, type, data));
        }
        break;
    }
    case RenderImageTypeEnum::ImageCube:
        // Without direct state access a cube has no single target for all its faces, so each face
        // is uploaded through its own 2D target below.
        if (dsa) {
            // The faces are the layers of one three-dimensional upload.
            if (compressed)
                TARN_GL_ON(mDevice, glCompressedTextureSubImage3D(glId, u.level, u.x, u.y, u.layer, u.width, u.height, u.layers, internalFormat, size, data));
            else
                TARN_GL_ON(mDevice, glTextureSubImage3D(glId, u.level, u.x, u.y, u.layer, u.width, u.height, u.layers, format, type, data));
            break;
        }
        {
            // Face i reads the i-th image of the source, where one upload of all the faces would.
            const uint64_t faceStride = compressed
                ? (u.layers > 0 ? u.compressedSize / static_cast<uint64_t>(u.layers) : 0)
                : pixelLayout(glFormat, static_cast<uint32_t>(u.width), static_cast<uint32_t>(u.height), u.rowStride,
                      u.colStride).imageSize;
            // The compressed size was checked against the blocks of all the faces, so it divides
            // evenly: three faces in 384 bytes give 128 each, and the third starts at byte 256.
            // The zero test guards the division. For uncompressed data the image stride is applied
            // here, because a 2D upload ignores GL_UNPACK_IMAGE_HEIGHT; GL still applies the row
            // length within each face.
            const auto faceSize = static_cast<GLsizei>(faceStride);
            for (GLsizei i = 0; i < u.layers; ++i) {
                // The six face targets are consecutive values in layer order, so layer 1 with i at
                // 2 gives the third after positive X, which is negative Y. The first layer and the
                // count together must stay within six.
                const GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(u.layer + i);
                // Works for both kinds of source, since adding the stride moves an address and a
                // buffer offset alike.
                const void* faceData = dataArgument(u.data + static_cast<uintptr_t>(faceStride * static_cast<uint64_t>(i)));
                if (compressed)
                    TARN_GL_ON(mDevice, glCompressedTexSubImage2D(face, u.level, u.x, u.y, u.width, u.height, internalFormat, faceSize, faceData));
                else
                    TARN_GL_ON(mDevice, glTexSubImage2D(face, u.level, u.x, u.y, u.width, u.height, format, type, faceData));
            }
        }
        break;
    }
    if (!dsa)
        TARN_GL_ON(mDevice, glBindTexture(glImageType, 0));
}

// Has to run before uploadImage, since GL applies the unpack state when the upload call is made.
void GLRenderCommandListExecutor::setUnpackState(uint32_t rowStride, uint32_t colStride)
{
    if (rowStride != 0)
        TARN_GL_ON(mDevice, glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowStride)));
    if (colStride != 0)
        TARN_GL_ON(mDevice, glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, static_cast<GLint>(colStride)));
    TARN_GL_ON(mDevice, glPixelStorei(GL_UNPACK_ALIGNMENT, 4));
}

// Needs the same strides setUnpackState was given, because a zero here means that the value was
// not set. The alignment stays at 4, GL's default.
void GLRenderCommandListExecutor::resetUnpackState(uint32_t rowStride, uint32_t colStride)
{
    if (rowStride != 0)
        TARN_GL_ON(mDevice, glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
    if (colStride != 0)
        TARN_GL_ON(mDevice, glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0));
}

void GLRenderCommandListExecutor::__copyBufferToImage(const RenderCopyBufferToImageCmd& cmd)
{
    constexpr const char* command = "copy-buffer-to-image";
    if (cmd.src == nullptr || cmd.dst == nullptr) {
        reportSkipped(command, cmd.src == nullptr ? "it names no source buffer" : "it names no image");
        return;
    }
    auto* image = resource_cast<GLRenderImagePtr>(cmd.dst);
    TARN_ASSERT_TEXT(hasFlag(cmd.src->usage(), RenderBufferUsageFlagsEnum::TransferSrcBit),
        "hasFlag(cmd.src->usage(), RenderBufferUsageFlagsEnum::TransferSrcBit)", "");
    TARN_ASSERT_TEXT(hasFlag(cmd.dst->usage(), RenderImageUsageFlagsEnum::TransferDstBit),
        "hasFlag(cmd.dst->usage(), RenderImageUsageFlagsEnum::TransferDstBit)", "");
    // GL has no pixel upload for multisampled textures, so the image must have one sample.
    TARN_ASSERT(cmd.dst->samples() == 1, "");
    TARN_ASSERT(cmd.dstExtent.width > 0, "");
    TARN_ASSERT(cmd.dstExtent.height > 0, "");
    TARN_ASSERT(cmd.dstExtent.depth > 0, "");
    // GL checks the region against the buffer; only a compressed size is checked here.
    const GLRenderPixelRegion region = uploadRegion(image->imageType(), cmd.dstExtent, cmd.dstExtent.layers);
    // A refusal returns before any GL state is set, so nothing needs undoing.
    if (!checkUploadSize(command, image->glFormat, region, cmd.srcRowStride, cmd.srcColStride, cmd.srcSize, false))
        return;

    const ImageUpload upload = ImageUpload::of(image, cmd.dstMipLevel, cmd.dstOffset, cmd.dstExtent,
        static_cast<uint32_t>(cmd.dstOffset.layer), cmd.dstExtent.layers, cmd.srcRowStride, cmd.srcColStride, cmd.srcSize,
        static_cast<uintptr_t>(cmd.srcOffset), false);

    setUnpackState(cmd.srcRowStride, cmd.srcColStride);
    // This binding is what turns upload.data into an offset into the source buffer, so it must be
    // in place before uploadImage.
    TARN_GL_ON(mDevice, glBindBuffer(GL_PIXEL_UNPACK_BUFFER, resource_cast<GLRenderBufferPtr>(cmd.src)->glId));
    uploadImage(upload);
    // Left bound, the buffer would make the next image update's pointer be read as an offset.
    TARN_GL_ON(mDevice, glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0));
    resetUnpackState(cmd.srcRowStride, cmd.srcColStride);
}

void GLRenderCommandListExecutor::__updateImage(const RenderUpdateImageCmdView& cmd)
{
    constexpr const char* command = "update-image";
    if (cmd.dst == nullptr) {
        reportSkipped(command, "it names no image");
        return;
    }
    auto* image = resource_cast<GLRenderImagePtr>(cmd.dst);
    TARN_ASSERT_TEXT(hasFlag(cmd.dst->usage(), RenderImageUsageFlagsEnum::TransferDstBit),
        "hasFlag(cmd.dst->usage(), RenderImageUsageFlagsEnum::TransferDstBit)", "");
    TARN_ASSERT(cmd.dst->samples() == 1, "");
    // GL reads the data from the list for as many bytes as the region needs: it must carry them.
    const GLRenderPixelRegion region = uploadRegion(image->imageType(), cmd.dstExtent, cmd.dstArrayLayerCount);
    // Passing true compares uncompressed data with its stated size too, as GL knows no length for
    // client memory and would read past the end of a short block.
    if (!checkUploadSize(command, image->glFormat, region, cmd.dataRowStride, cmd.dataColStride, cmd.dataSize, true))
        return;

    const ImageUpload upload = ImageUpload::of(image, cmd.dstMipLevel, cmd.dstOffset, cmd.dstExtent,
        cmd.dstArrayLayerBase, cmd.dstArrayLayerCount, cmd.dataRowStride, cmd.dataColStride, cmd.dataSize,
        reinterpret_cast<uintptr_t>(cmd.data), true);

    setUnpackState(cmd.dataRowStride, cmd.dataColStride);
    // With no unpack buffer bound, GL has taken what it needs from the pointer when the call
    // returns, so the list's bytes need to last only until then.
    uploadImage(upload);
    resetUnpackState(cmd.dataRowStride, cmd.dataColStride);
}

void GLRenderCommandListExecutor::__updateBuffer(const RenderUpdateBufferCmdView& cmd)
{
    // The assertion also yields its condition, so a null buffer ends the command here, before the
    // dereferences below.
    if (!TARN_ASSERT(cmd.dst != nullptr, ""))
        return;
    TARN_ASSERT_TEXT(hasFlag(cmd.dst->usage(), RenderBufferUsageFlagsEnum::HostTransferDstBit),
        "hasFlag(cmd.dst->usage(), RenderBufferUsageFlagsEnum::HostTransferDstBit)", "");
    const uint64_t size = cmd.dst->size();
    // Written as a subtraction because dstOffset + dataSize could wrap around in 64 bits and look
    // small. The first test keeps size - dataSize from wrapping in turn. With a size of 256 and 64
    // bytes of data, the largest offset that holds is 192.
    TARN_ASSERT_TEXT(cmd.dataSize <= size && cmd.dstOffset <= size - cmd.dataSize,
        "(cmd.dstOffset + cmd.dataSize) <= cmd.dst->size()", "");
    const GLuint glId = resource_cast<GLRenderBufferPtr>(cmd.dst)->glId;
    const auto offset = static_cast<GLintptr>(cmd.dstOffset);
    const auto dataSize = static_cast<GLsizeiptr>(cmd.dataSize);
    if (mDevice->hasDirectStateAccess()) {
        TARN_GL_ON(mDevice, glNamedBufferSubData(glId, offset, dataSize, cmd.data));
        return;
    }
    // The copy-write target exists for transfers, so the vertex and index buffer bindings used for
    // drawing are not disturbed.
    TARN_GL_ON(mDevice, glBindBuffer(GL_COPY_WRITE_BUFFER, glId));
    TARN_GL_ON(mDevice, glBufferSubData(GL_COPY_WRITE_BUFFER, offset, dataSize, cmd.data));
    TARN_GL_ON(mDevice, glBindBuffer(GL_COPY_WRITE_BUFFER, 0));
}

} // namespace tarn::_3d
