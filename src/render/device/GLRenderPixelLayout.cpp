/*
 * Computes how many bytes a pixel transfer covers, from the format's GL terms and the region's
 * dimensions. Uncompressed regions go through a texel size, then row and image strides, then the
 * span; compressed ones are counted in blocks. The functions keep no state and make no GL calls,
 * and an unknown format ends as a size of 0, which callers must tell apart from an empty region
 * themselves.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderPixelLayout.h"

#include <limits>

namespace tarn::_3d {

namespace {

constexpr uint64_t saturated = std::numeric_limits<uint64_t>::max();

// A saturated operand stays saturated through later steps, unless it is multiplied by 0.
uint64_t mul(uint64_t a, uint64_t b)
{
    uint64_t result = 0;
    return __builtin_mul_overflow(a, b, &result) ? saturated : result;
}

uint64_t add(uint64_t a, uint64_t b)
{
    uint64_t result = 0;
    return __builtin_add_overflow(a, b, &result) ? saturated : result;
}

// GL_DEPTH_STENCIL is absent because its packed types are answered before this is asked.
uint32_t componentCount(GLenum format)
{
    switch (format) {
    case GL_RED:
    case GL_RED_INTEGER:
    case GL_GREEN:
    case GL_BLUE:
    case GL_ALPHA:
    case GL_DEPTH_COMPONENT:
    case GL_STENCIL_INDEX:
        return 1;
    case GL_RG:
    case GL_RG_INTEGER:
        return 2;
    case GL_RGB:
    case GL_RGB_INTEGER:
    case GL_BGR:
    case GL_BGR_INTEGER:
        return 3;
    case GL_RGBA:
    case GL_RGBA_INTEGER:
    case GL_BGRA:
    case GL_BGRA_INTEGER:
        return 4;
    default:
        return 0;
    }
}

// Rounds up without adding 3 first, which could wrap near the 32-bit limit: 5 texels give 2
// blocks, 0 give 0.
uint32_t blocksOf(uint32_t texels)
{
    return texels / 4 + (texels % 4 != 0 ? 1 : 0);
}

} // namespace

uint32_t pixelTransferSize(GLenum format, GLenum type)
{
    // Packed types hold the whole texel in one element.
    switch (type) {
    case GL_UNSIGNED_BYTE_3_3_2:
    case GL_UNSIGNED_BYTE_2_3_3_REV:
        return 1;
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_5_6_5_REV:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_4_4_4_4_REV:
    case GL_UNSIGNED_SHORT_5_5_5_1:
    case GL_UNSIGNED_SHORT_1_5_5_5_REV:
        return 2;
    case GL_UNSIGNED_INT_8_8_8_8:
    case GL_UNSIGNED_INT_8_8_8_8_REV:
    case GL_UNSIGNED_INT_10_10_10_2:
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_24_8:
    case GL_UNSIGNED_INT_10F_11F_11F_REV:
    case GL_UNSIGNED_INT_5_9_9_9_REV:
        return 4;
    // Two 32-bit words: the float depth, then a word holding the stencil bits.
    case GL_FLOAT_32_UNSIGNED_INT_24_8_REV:
        return 8;
    default:
        break;
    }
    uint32_t componentSize = 0;
    switch (type) {
    case GL_UNSIGNED_BYTE:
    case GL_BYTE:
        componentSize = 1;
        break;
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
    case GL_HALF_FLOAT:
        componentSize = 2;
        break;
    case GL_UNSIGNED_INT:
    case GL_INT:
    case GL_FLOAT:
        componentSize = 4;
        break;
    default:
        return 0;
    }
    // GL_RGB with GL_HALF_FLOAT is 3 * 2 = 6 bytes; an unknown format makes the product 0.
    return componentCount(format) * componentSize;
}

// For GL_RGB8 at 5 x 2 with no strides given, a texel is 3 bytes, a row of 15 is padded to 16 and
// an image is 32.
GLRenderPixelLayout pixelLayout(const GLRenderImageFormatInfo& format, uint32_t width, uint32_t height,
    uint32_t rowLength, uint32_t imageHeight)
{
    GLRenderPixelLayout layout;
    layout.texelSize = pixelTransferSize(format.externalFormat, format.externalType);
    // The row is still unpadded here. The rounding that follows checks for the top of the range
    // first, since adding 3 there would wrap to a tiny stride.
    const uint64_t rowBytes = mul(rowLength != 0 ? rowLength : width, layout.texelSize);
    // Rounded up to the alignment of 4.
    layout.rowSize = rowBytes > saturated - 3 ? saturated : (rowBytes + 3) / 4 * 4;
    layout.imageSize = mul(imageHeight != 0 ? imageHeight : height, layout.rowSize);
    return layout;
}

uint64_t pixelSpan(const GLRenderPixelLayout& layout, const GLRenderPixelRegion& region)
{
    // Must come first: the subtractions below are unsigned and would wrap for a count of 0.
    if (region.width == 0 || region.height == 0 || region.images == 0)
        return 0;
    // Only the rows and images before the last count with their padding. Two 5 x 2 images in
    // GL_RGB8 take 32 + 16 + 15 = 63 bytes, not 64.
    const uint64_t lastImage = mul(region.images - 1, layout.imageSize);
    const uint64_t lastRow = mul(region.height - 1, layout.rowSize);
    return add(add(lastImage, lastRow), mul(region.width, layout.texelSize));
}

// A 10 x 4 DXT1 image is 3 * 1 blocks of 8 bytes, 24 in all.
uint64_t compressedSpan(const GLRenderImageFormatInfo& format, const GLRenderPixelRegion& region)
{
    const uint64_t blocks = mul(mul(blocksOf(region.width), blocksOf(region.height)), region.images);
    return mul(blocks, format.compressedBlockSize());
}

uint64_t regionSpan(const GLRenderImageFormatInfo& format, const GLRenderPixelRegion& region, uint32_t rowLength,
    uint32_t imageHeight)
{
    // The row length and image height are ignored on this path, so compressed data is counted as
    // tightly packed.
    if (format.isCompressed())
        return compressedSpan(format, region);
    return pixelSpan(pixelLayout(format, region.width, region.height, rowLength, imageHeight), region);
}

} // namespace tarn::_3d
