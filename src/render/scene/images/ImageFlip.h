#pragma once

#include <cstddef>
#include <cstdint>

#include "render/device/RenderFormats.h"

namespace tarn::_3d::detail {

// The block-compressed formats of images (133 to 137) and their bytes per 4 x 4 block: 8 for DXT1,
// 16 for DXT3 and DXT5, 0 for every other format.
bool isCompressedFormat(RenderImageFormatEnum format);
std::uint32_t compressedBlockSize(RenderImageFormatEnum format);

// Turns the bytes of one level (its width, height and depth given) upside down in place, slice by
// slice. Uncompressed levels swap their rows. Compressed levels swap the rows of their block grid
// ((width + 3) / 4 blocks by (height + 3) / 4 block rows) and flip every block, the middle block
// row of an odd grid and a single block row included; a level under 4 pixels high stays as it is.
// Flipping twice gives the bytes back. Nothing outside size bytes is touched.
void flipLevelBytes(std::byte* data, std::uint32_t size, std::uint32_t width, std::uint32_t height,
                    std::uint32_t depth, RenderImageFormatEnum format);

} // namespace tarn::_3d::detail
