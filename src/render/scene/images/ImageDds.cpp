// The DDS form of images: reading and writing the file header and the pixel block.

#include "render/scene/images/Image.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <system_error>

#include "core/Assert.h"
#include "render/scene/images/ImageFlip.h"

namespace tarn::_3d {

namespace {

// Counts the bytes after the four-byte magic; the offsets given to readWord and putWord start
// there too. Without an extension header the pixels begin at byte 128 of the file.
constexpr std::uint32_t headerSize = 124;
constexpr std::uint32_t extensionHeaderSize = 20;

// Pixel-format flags.
constexpr std::uint32_t alphaPixelsFlag = 0x1;
constexpr std::uint32_t fourCCFlag = 0x4;
constexpr std::uint32_t rgbFlag = 0x40;
// Header flags.
constexpr std::uint32_t uncompressedFlags = 0x100F;
constexpr std::uint32_t compressedFlags = 0x81007;
constexpr std::uint32_t depthFlag = 0x800000;
// Caps.
constexpr std::uint32_t textureCaps = 0x1000;
constexpr std::uint32_t complexCaps = 0x1008;
constexpr std::uint32_t cubeMapCaps2 = 0x200;
// Includes the cubeMapCaps2 bit, which is the one load looks for.
constexpr std::uint32_t allFacesCaps2 = 0xFE00;
constexpr std::uint32_t volumeCaps2 = 0x200000;

// Pixel bytes are read in pieces of this size from streams that cannot tell how much they hold,
// so that a header announcing more than the stream has never allocates more than was read.
constexpr std::size_t readPiece = std::size_t(1) << 20;

[[noreturn]] void throwTruncated()
{
    throw std::runtime_error("truncated DDS file");
}

// The first character goes into the lowest byte, matching what readWord makes of the file: "DXT1"
// gives 0x31545844. The parameter takes exactly four characters and a terminator.
constexpr std::uint32_t fourCC(const char (&text)[5])
{
    return std::uint32_t(std::uint8_t(text[0])) | (std::uint32_t(std::uint8_t(text[1])) << 8)
        | (std::uint32_t(std::uint8_t(text[2])) << 16) | (std::uint32_t(std::uint8_t(text[3])) << 24);
}

// Least significant byte first, whatever the byte order of the machine: 00 01 00 00 gives 256. The
// offset must be at most 120.
std::uint32_t readWord(const std::array<std::uint8_t, headerSize>& header, std::size_t offset)
{
    return std::uint32_t(header[offset]) | (std::uint32_t(header[offset + 1]) << 8)
        | (std::uint32_t(header[offset + 2]) << 16) | (std::uint32_t(header[offset + 3]) << 24);
}

void putWord(std::array<std::uint8_t, headerSize>& header, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        header[offset + i] = std::uint8_t(value >> (8 * i));
}

// Reads exactly count bytes; false when the stream ends first.
bool readExactly(std::istream& stream, void* target, std::size_t count)
{
    stream.read(static_cast<char*>(target), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(stream.gcount()) == count;
}

// How many bytes the stream still holds, or -1 when it cannot tell (a forward-only stream).
std::streamoff bytesLeft(std::istream& stream)
{
    // Asking the buffer rather than the stream leaves the stream's state flags alone when seeking
    // fails, so that it can still be read in pieces afterwards.
    std::streambuf* buffer = stream.rdbuf();
    if (buffer == nullptr || !stream.good())
        return -1;
    const std::streampos here = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
    if (here == std::streampos(-1))
        return -1;
    const std::streampos end = buffer->pubseekoff(0, std::ios::end, std::ios::in);
    // The pixels are read next, so the position must go back to where it was.
    buffer->pubseekpos(here, std::ios::in);
    if (end == std::streampos(-1) || end < here)
        return -1;
    return end - here;
}

// The pixel block of size bytes, checked against what the stream holds before it is allocated.
std::unique_ptr<std::byte[]> readBlock(std::istream& stream, std::uint32_t size)
{
    const std::streamoff left = bytesLeft(stream);
    if (left >= 0) {
        if (left < static_cast<std::streamoff>(size))
            throwTruncated();
        auto block = std::make_unique<std::byte[]>(size);
        if (!readExactly(stream, block.get(), size))
            throwTruncated();
        return block;
    }
    // The vector grows piece by piece, and a stream that ends early is noticed within the piece it
    // ends in: 2.5 MiB are read as 1, 1 and 0.5 MiB.
    std::vector<std::byte> bytes;
    while (bytes.size() < size) {
        const std::size_t piece = std::min<std::size_t>(readPiece, size - bytes.size());
        const std::size_t start = bytes.size();
        bytes.resize(start + piece);
        if (!readExactly(stream, bytes.data() + start, piece))
            throwTruncated();
    }
    // A vector cannot hand over its storage, so the bytes are copied, and for a moment both
    // buffers exist.
    auto block = std::make_unique<std::byte[]>(size);
    std::memcpy(block.get(), bytes.data(), size);
    return block;
}

struct PixelFormat {
    RenderImageFormatEnum format;
    // Compressed formats carry 4 as well: their sizes do not depend on it, but isValid needs it to
    // be non-zero.
    std::uint8_t components;
};

// The masks apply to a pixel read as a little-endian number, while the format names list the bytes
// in memory order: red at 0xff0000 and blue at 0xff means blue comes first, hence B8G8R8. With 8
// bits the masks are not looked at. 32 bits need the alpha mask 0xff000000, so a pixel with an
// unused fourth byte is refused.
PixelFormat uncompressedFormat(std::uint32_t bitCount, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                               std::uint32_t alpha)
{
    if (bitCount == 8)
        return {RenderImageFormatEnum::R8Unorm, 1};
    if (bitCount == 24 && green == 0xff00) {
        if (red == 0xff0000 && blue == 0xff)
            return {RenderImageFormatEnum::B8G8R8Unorm, 3};
        if (red == 0xff && blue == 0xff0000)
            return {RenderImageFormatEnum::R8G8B8Unorm, 3};
    }
    if (bitCount == 32 && green == 0xff00 && alpha == 0xff000000) {
        if (red == 0xff && blue == 0xff0000)
            return {RenderImageFormatEnum::R8G8B8A8Unorm, 4};
        if (red == 0xff0000 && blue == 0xff)
            return {RenderImageFormatEnum::B8G8R8A8Unorm, 4};
    }
    throw std::runtime_error("unknow texture format");
}

PixelFormat compressedFormat(std::uint32_t code)
{
    if (code == fourCC("DXT1"))
        return {RenderImageFormatEnum::BC1RgbaUnormBlock, 4};
    if (code == fourCC("DXT3"))
        return {RenderImageFormatEnum::BC2UnormBlock, 4};
    if (code == fourCC("DXT5"))
        return {RenderImageFormatEnum::BC3UnormBlock, 4};
    std::string name;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((code >> (8 * i)) & 0xFF);
        if (c == '\0')
            break;
        name.push_back(c);
    }
    throw std::runtime_error("unknown texture compression '" + name + "'");
}

// The channel masks written for an uncompressed format.
struct Masks {
    std::uint32_t red;
    std::uint32_t green;
    std::uint32_t blue;
};

// The reverse of uncompressedFormat. R8Unorm gets the second set too, which reading ignores, since
// 8 bits are recognised without masks.
Masks masksOf(RenderImageFormatEnum format)
{
    if (format == RenderImageFormatEnum::R8G8B8Unorm || format == RenderImageFormatEnum::R8G8B8A8Unorm)
        return {0xff, 0xff00, 0xff0000};
    return {0xff0000, 0xff00, 0xff};
}

std::uint32_t fourCCOf(RenderImageFormatEnum format)
{
    switch (format) {
    case RenderImageFormatEnum::BC2UnormBlock:
        return fourCC("DXT3");
    case RenderImageFormatEnum::BC3UnormBlock:
        return fourCC("DXT5");
    default:
        return fourCC("DXT1");
    }
}

} // namespace

// The old pixels survive a file that cannot be opened, since it is the stream overload that clears
// the image. An empty path fails the check first and then the opening.
void Image::load(const std::string& path, bool flip)
{
    TARN_ASSERT_TEXT(!path.empty(), "!filename.empty()", "");
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        throw std::runtime_error("the file cannot be opened");
    load(file, flip);
}

void Image::load(std::istream& stream, bool flip)
{
    clear();

    std::array<char, 4> magic{};
    if (!readExactly(stream, magic.data(), magic.size()) || std::memcmp(magic.data(), "DDS ", 4) != 0)
        throw std::runtime_error("not a DDS file");
    std::array<std::uint8_t, headerSize> header{};
    if (!readExactly(stream, header.data(), header.size()))
        throwTruncated();

    const std::uint32_t headerHeight = readWord(header, 8);
    const std::uint32_t headerWidth = readWord(header, 12);
    const std::uint32_t headerDepth = readWord(header, 20);
    const std::uint32_t mipMapCount = readWord(header, 24);
    const std::uint32_t pixelFlags = readWord(header, 76);
    const std::uint32_t code = readWord(header, 80);
    const std::uint32_t bitCount = readWord(header, 84);
    const std::uint32_t caps2 = readWord(header, 108);

    mWidth = headerWidth != 0 ? headerWidth : 1;
    mHeight = headerHeight != 0 ? headerHeight : 1;
    mDepth = headerDepth != 0 ? headerDepth : 1;
    // The order decides: the volume flag counts only with a non-zero depth, and the cube flag wins
    // over a bare depth, so a cube may have depth slices. Without flags the raw header values
    // choose: 256 x 1 with depth 0 is one-dimensional, 256 x 2 two-dimensional.
    if (headerDepth != 0 && (caps2 & volumeCaps2) != 0)
        mType = RenderImageTypeEnum::Image3d;
    else if ((caps2 & cubeMapCaps2) != 0)
        mType = RenderImageTypeEnum::ImageCube;
    else if (headerDepth >= 2)
        mType = RenderImageTypeEnum::Image3d;
    else if (headerHeight >= 2)
        mType = RenderImageTypeEnum::Image2d;
    else
        mType = RenderImageTypeEnum::Image1d;

    PixelFormat pixelFormat{};
    if ((pixelFlags & fourCCFlag) != 0) {
        if (code == fourCC("DX10")) {
            std::array<std::uint8_t, extensionHeaderSize> extension{};
            if (!readExactly(stream, extension.data(), extension.size()))
                throwTruncated();
        }
        pixelFormat = compressedFormat(code);
    } else {
        pixelFormat = uncompressedFormat(bitCount, readWord(header, 88), readWord(header, 92), readWord(header, 96),
                                         readWord(header, 100));
    }
    // 0 and 1 both stand for the single level that makeViews gives each layer.
    if (mipMapCount >= 2)
        throw std::runtime_error("Mip-maps in loaded images not supported.");

    const std::uint32_t layers = mType == RenderImageTypeEnum::ImageCube ? 6 : 1;
    // The size is known from here on: check it before anything is allocated. The format is set
    // only with the pixels, so that a failure leaves the image invalid.
    mFormat = pixelFormat.format;
    mComponents = pixelFormat.components;
    // byteCount takes format and components from the members, so they are set for this call and
    // then taken back. A 256 x 256 cube map in DXT1 has 64 x 64 blocks of 8 bytes a face: 32768
    // bytes, 196608 for all six.
    const std::uint64_t total = byteCount(mWidth, mHeight, mDepth, 1, layers);
    // Covers all depth slices of one layer. The division is exact unless the total saturated, and
    // then the limit check below refuses it.
    const std::uint64_t levelBytes = total / layers;
    mFormat = RenderImageFormatEnum::Undefined;
    mComponents = 0;
    if (total > std::numeric_limits<std::uint32_t>::max())
        throwTruncated();
    std::unique_ptr<std::byte[]> block = readBlock(stream, static_cast<std::uint32_t>(total));

    mFormat = pixelFormat.format;
    mComponents = pixelFormat.components;
    mBlock = std::move(block);
    setData(mBlock.get(), static_cast<std::uint32_t>(total));
    makeViews(layers, static_cast<std::uint32_t>(levelBytes));
    // Each view flips its own bytes, so the views have to exist first.
    if (flip) {
        for (ImageLayerView& layer : mLayers)
            layer.flip();
        if (mType == RenderImageTypeEnum::ImageCube) {
            // Upside down, the +Y and -Y faces trade places.
            std::swap(mLayers[2], mLayers[3]);
            // The swap exchanged the views, not the pixels, and carried their index and levels
            // along. So each of the two takes the index of its new place, and its levels point
            // back at it there instead of at the other face.
            for (std::uint32_t i = 2; i <= 3; ++i) {
                mLayers[i].mIndex = i;
                for (ImageLevelView& level : mLayers[i].mLevels)
                    level.mLayer = &mLayers[i];
            }
        }
    }
}

void Image::writeHeader(std::ostream& stream) const
{
    std::array<std::uint8_t, headerSize> header{};
    const bool compressed = isCompressed();
    const bool volume = mType == RenderImageTypeEnum::Image3d;
    // A depth is written wherever the image has one (a cube file may carry depth slices too), so
    // that what is written reads back as the same image.
    const bool withDepth = volume || mDepth > 1;
    putWord(header, 0, headerSize);
    putWord(header, 4, (compressed ? compressedFlags : uncompressedFlags) | (withDepth ? depthFlag : 0));
    putWord(header, 8, mHeight);
    putWord(header, 12, mWidth);
    const std::uint64_t pitch = (std::uint64_t(mWidth) * mComponents + 3) / 4 * 4;
    putWord(header, 16, compressed ? mSize : static_cast<std::uint32_t>(pitch));
    putWord(header, 20, withDepth ? mDepth : 0);
    putWord(header, 24, 0);
    putWord(header, 72, 32);
    if (compressed) {
        putWord(header, 76, fourCCFlag);
        putWord(header, 80, fourCCOf(mFormat));
    } else {
        putWord(header, 76, rgbFlag | (mComponents == 4 ? alphaPixelsFlag : 0));
        // Gives 8, 24 or 32 for 1, 3 or 4 components, the counts uncompressedFormat accepts.
        putWord(header, 84, std::uint32_t(mComponents) * 8);
        const Masks masks = masksOf(mFormat);
        putWord(header, 88, masks.red);
        putWord(header, 92, masks.green);
        putWord(header, 96, masks.blue);
        // Four components need the full mask, as a 32-bit format is refused without it on reading.
        putWord(header, 100, mComponents == 4 ? 0xff000000 : 0);
    }
    // A cube map with depth slices gets no volume flag, since load would otherwise take it as
    // three-dimensional.
    if (mType == RenderImageTypeEnum::ImageCube) {
        putWord(header, 104, complexCaps);
        putWord(header, 108, allFacesCaps2);
    } else if (volume) {
        putWord(header, 104, complexCaps);
        putWord(header, 108, volumeCaps2);
    } else {
        putWord(header, 104, textureCaps);
    }
    stream.write("DDS ", 4);
    stream.write(reinterpret_cast<const char*>(header.data()), header.size());
}

void Image::save(std::ostream& stream, bool flip) const
{
    writeHeader(stream);
    if (!flip) {
        write(stream);
        return;
    }
    if (mType == RenderImageTypeEnum::ImageCube) {
        TARN_ASSERT((mLayers.size() % 6U) == 0, "");
        // Undoes the exchange of the +Y and -Y faces made when reading upside down.
        for (const std::size_t face : {0, 1, 3, 2, 4, 5}) {
            if (face < mLayers.size())
                mLayers[face].write(stream, true);
        }
        return;
    }
    TARN_ASSERT(mLayers.size() == 1U, "");
    if (!mLayers.empty())
        mLayers[0].write(stream, true);
}

void Image::save(const std::string& path, bool flip) const
{
    TARN_ASSERT(isValid(), "");
    // Written beside the target and moved into place, so that a failed save never leaves a
    // damaged file where a good one was.
    const std::filesystem::path target(path);
    // The suffix goes after the full name, as in a.dds.partial, so the file lies in the target's
    // directory and the move stays within it.
    std::filesystem::path partial = target;
    partial += ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        if (!file.is_open())
            throw std::runtime_error("the file cannot be created");
        save(file, flip);
        // Closing writes out what is still buffered, so a full disk may show only now. Stream
        // errors stick, so the one test after it also covers the writes made inside save, which
        // does not look at them itself.
        file.close();
        if (file.fail()) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            throw std::runtime_error("the file cannot be created");
        }
    }
    std::error_code error;
    // Replaces an existing target. The overload with an error code does not throw, which leaves
    // room to remove the partial file and to report the failure with the same text as the others.
    std::filesystem::rename(partial, target, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw std::runtime_error("the file cannot be created");
    }
}

} // namespace tarn::_3d
