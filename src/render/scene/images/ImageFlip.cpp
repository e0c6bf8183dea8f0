/*
 * Turns the pixels of one level upside down in place, without decoding compressed data.
 * flipLevelBytes cuts the level into depth slices and flips each on its own: plain rows trade
 * places directly, while compressed slices first have the four rows inside each block reversed and
 * then their rows of blocks exchanged. No state is kept, and flipping twice restores the bytes.
 * The format queries also serve Image's size sums, so block sizes must suit both.
 */
#include "render/scene/images/ImageFlip.h"

#include <algorithm>
#include <utility>

namespace tarn::_3d::detail {

namespace {

void swapRanges(std::byte* a, std::byte* b, std::size_t count)
{
    std::swap_ranges(a, a + count, b);
}

// The colour part of a DXT block: two 16-bit colours, then four bytes of 2-bit indices, row 0
// first.
void flipColourBlock(std::byte* block)
{
    // Each index byte is one row of four pixels, so whole bytes trade places; the two colours in
    // bytes 0 to 3 stay.
    std::swap(block[4], block[7]);
    std::swap(block[5], block[6]);
}

// DXT3 alpha: four 16-bit rows of 4-bit alphas.
void flipExplicitAlphaBlock(std::byte* block)
{
    swapRanges(block, block + 6, 2);
    swapRanges(block + 2, block + 4, 2);
}

// DXT5 alpha: two endpoints, then 48 bits of 3-bit indices as four 12-bit rows, row 0 lowest.
void flipInterpolatedAlphaBlock(std::byte* block)
{
    // Gathered lowest byte first, a row is 12 neighbouring bits even where it crosses a byte
    // border: row 0 in bits 0 to 11 moves to bits 36 to 47. The endpoints in bytes 0 and 1 stay.
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= std::uint64_t(std::to_integer<std::uint8_t>(block[2 + i])) << (8 * i);
    std::uint64_t flipped = 0;
    for (int row = 0; row < 4; ++row) {
        const std::uint64_t rowBits = (bits >> (12 * row)) & 0xFFFu;
        flipped |= rowBits << (12 * (3 - row));
    }
    for (int i = 0; i < 6; ++i)
        block[2 + i] = std::byte(static_cast<std::uint8_t>(flipped >> (8 * i)));
}

void flipBlock(std::byte* block, RenderImageFormatEnum format)
{
    switch (format) {
    case RenderImageFormatEnum::BC1RgbaUnormBlock:
        flipColourBlock(block);
        break;
    case RenderImageFormatEnum::BC2UnormBlock:
        // The alpha half takes the first 8 bytes of the block, the colour half the last 8.
        flipExplicitAlphaBlock(block);
        flipColourBlock(block + 8);
        break;
    case RenderImageFormatEnum::BC3UnormBlock:
        flipInterpolatedAlphaBlock(block);
        flipColourBlock(block + 8);
        break;
    default:
        break;
    }
}

void flipRows(std::byte* slice, std::size_t rows, std::size_t bytesPerRow)
{
    // Of 5 rows, 0 and 4 and then 1 and 3 trade places and row 2 stays. The two ranges never
    // overlap.
    for (std::size_t j = 0; j < rows / 2; ++j)
        swapRanges(slice + j * bytesPerRow, slice + (rows - 1 - j) * bytesPerRow, bytesPerRow);
}

void flipBlockRows(std::byte* slice, std::size_t blockRows, std::size_t blocksPerRow, std::uint32_t blockSize,
                   RenderImageFormatEnum format)
{
    const std::size_t bytesPerBlockRow = blocksPerRow * blockSize;
    for (std::size_t row = 0; row < blockRows; ++row) {
        std::byte* blocks = slice + row * bytesPerBlockRow;
        for (std::size_t b = 0; b < blocksPerRow; ++b)
            flipBlock(blocks + b * blockSize, format);
    }
    // In a slice of 8 rows, row 0 went to row 3 inside its block above and now moves with that
    // block to row 7.
    flipRows(slice, blockRows, bytesPerBlockRow);
}

} // namespace

bool isCompressedFormat(RenderImageFormatEnum format)
{
    const auto number = static_cast<std::uint32_t>(format);
    // Tests the enumerator's number, so it depends on how RenderImageFormatEnum is numbered.
    return number >= 133 && number <= 137;
}

std::uint32_t compressedBlockSize(RenderImageFormatEnum format)
{
    switch (format) {
    case RenderImageFormatEnum::BC1RgbaUnormBlock:
        return 8;
    case RenderImageFormatEnum::BC2UnormBlock:
    case RenderImageFormatEnum::BC3UnormBlock:
        return 16;
    default:
        return 0;
    }
}

void flipLevelBytes(std::byte* data, std::uint32_t size, std::uint32_t width, std::uint32_t height,
                    std::uint32_t depth, RenderImageFormatEnum format)
{
    if (data == nullptr || size == 0)
        return;
    const std::size_t slices = std::max<std::uint32_t>(1, depth);
    const std::size_t bytesPerSlice = size / slices;
    if (!isCompressedFormat(format)) {
        const std::size_t rows = height;
        if (rows <= 1)
            return;
        // The row length comes from the size, not from width and components: 48 bytes in 2 slices
        // of 4 rows give 24 bytes a slice and 6 a row.
        const std::size_t bytesPerRow = bytesPerSlice / rows;
        for (std::size_t slice = 0; slice < slices; ++slice)
            flipRows(data + slice * bytesPerSlice, rows, bytesPerRow);
        return;
    }
    const std::uint32_t blockSize = compressedBlockSize(format);
    if (blockSize == 0 || height < 4)
        return;
    const std::size_t blocksPerRow = (std::size_t(width) + 3) / 4;
    const std::size_t blockRows = (std::size_t(height) + 3) / 4;
    // A level smaller than its block grid (not one this program reads or makes) is left alone.
    if (blocksPerRow * blockRows * blockSize > bytesPerSlice)
        return;
    for (std::size_t slice = 0; slice < slices; ++slice)
        flipBlockRows(data + slice * bytesPerSlice, blockRows, blocksPerRow, blockSize, format);
}

} // namespace tarn::_3d::detail
