#pragma once

#include <cstdint>

#include "render/device/GLRenderFormats.h"
#include "render/device/GLTypes.h"

// Where the texels of a transfer lie in client memory or in a pixel buffer, as GL packs and unpacks
// them with the device's settings: rows start on a multiple of 4 bytes, no pixels, rows or images
// are skipped, a row length and an image height of 0 mean the region's own. Every size is computed
// in 64 bits and saturates at the largest value instead of wrapping, so a region read from a file
// can never come out smaller than it is.
namespace tarn::_3d {

// The rows and images a transfer call moves: a 1D region is one row of one image, a 1D array's
// layers are rows of one image, a 3D region's slices and the layers or faces of the other types are
// images.
struct GLRenderPixelRegion {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t images = 0;
};

struct GLRenderPixelLayout {
    // Bytes of one texel; 0 for a compressed or unknown format.
    uint64_t texelSize = 0;
    // Bytes from the start of one row to the next, a multiple of 4.
    uint64_t rowSize = 0;
    // Bytes from the start of one image to the next.
    uint64_t imageSize = 0;
};

// Bytes of one texel of the pixel-transfer format and type; 0 when either is 0 or unknown.
uint32_t pixelTransferSize(GLenum format, GLenum type);

// rowLength and imageHeight are counted in texels and rows; 0 means the region's width and height.
GLRenderPixelLayout pixelLayout(const GLRenderImageFormatInfo& format, uint32_t width, uint32_t height,
    uint32_t rowLength, uint32_t imageHeight);

// The bytes a transfer of the region touches from its start: up to the end of the last row of the
// last image (the padding after it is not read). 0 for an empty region.
uint64_t pixelSpan(const GLRenderPixelLayout& layout, const GLRenderPixelRegion& region);

// The bytes of a compressed region: its 4 x 4 blocks, a partial block counting whole. 0 for an
// uncompressed format.
uint64_t compressedSpan(const GLRenderImageFormatInfo& format, const GLRenderPixelRegion& region);

// The bytes of the region in the format: compressedSpan for compressed formats, pixelSpan with the
// strides for the others.
uint64_t regionSpan(const GLRenderImageFormatInfo& format, const GLRenderPixelRegion& region, uint32_t rowLength,
    uint32_t imageHeight);

} // namespace tarn::_3d
