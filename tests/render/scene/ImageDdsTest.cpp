/*
 * Checks that an image reads DDS files from streams and paths, refuses damaged ones and writes
 * them back, turned upside down where asked. Each test describes a file with DdsFile, turns it
 * into bytes, loads them and compares format, sizes and pixel bytes, or the text of the error. The
 * pixels follow 128 bytes of magic and header, which is why saved files are often compared from
 * byte 128 on. The pixels mostly count upwards, so a row, block or face in the wrong place shows
 * by its numbers. A load that throws must leave an image that is not valid.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/LogCapture.h"
#include "render/scene/DdsTestFiles.h"
#include "render/scene/images/Image.h"

namespace tarn::_3d::test {
namespace {

using Format = RenderImageFormatEnum;
using Type = RenderImageTypeEnum;

// A stream that can only be read forward, as the asset archive's entries are.
class ForwardOnlyBuffer : public std::streambuf {
public:
    // Only the read area is set up. The seek functions of std::streambuf are left as they are and
    // report failure, so a loader cannot ask how long the stream is or go back.
    explicit ForwardOnlyBuffer(std::string bytes) : mBytes(std::move(bytes))
    {
        // The pointers go into the member, not the parameter, which has been moved from. They stay
        // right only as long as mBytes is neither changed nor moved.
        setg(mBytes.data(), mBytes.data(), mBytes.data() + mBytes.size());
    }

private:
    std::string mBytes;
};

// Gives the text of the error, or an empty string if the load succeeds. Only runtime_error is
// caught; any other exception leaves the helper and fails the test.
std::string loadFailure(const std::string& bytes, bool forwardOnly = false)
{
    Image image;
    try {
        if (forwardOnly) {
            // The buffer is declared before the stream that uses it, so it is destroyed after it.
            ForwardOnlyBuffer buffer(bytes);
            std::istream stream(&buffer);
            image.load(stream, false);
        } else {
            std::istringstream stream(bytes);
            image.load(stream, false);
        }
    } catch (const std::runtime_error& error) {
        // Every refusal checked through this helper also checks that nothing half-loaded can be
        // reached: no data pointer and no layers.
        EXPECT_FALSE(image.isValid());
        EXPECT_EQ(image.data(), nullptr);
        EXPECT_EQ(image.layerCount(), 0u);
        return error.what();
    }
    return {};
}

// Lets exceptions through, so a test that expects success fails if the file is refused.
void load(Image& image, const std::string& bytes, bool flip)
{
    std::istringstream stream(bytes);
    image.load(stream, flip);
}

// Copies all the pixels, with every face and slice, so two images can be compared after one of
// them has changed.
std::string pixelBytes(const Image& image)
{
    return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

// Gives the whole file with its header; a caller who wants only the pixels cuts off the first 128
// bytes.
std::string saved(const Image& image, bool flip)
{
    std::ostringstream stream;
    image.save(stream, flip);
    return stream.str();
}

// Each case states the size in bytes that must follow from the header, and the file gets exactly
// that many pixels, so a wrong calculation either fails to load or gives another size.
TEST(ImageDdsTest, FormatsSizesAndTypesFromTheHeader)
{
    struct Case {
        const char* name;
        DdsFile file;
        Format format;
        std::uint8_t components;
        std::uint32_t bytes;
        Type type;
    };
    const DdsFile bgra = DdsFile::uncompressed(32, false, 64, 64);
    const DdsFile rgba = DdsFile::uncompressed(32, true, 64, 64);
    const DdsFile bgr = DdsFile::uncompressed(24, false, 2048, 1024);
    const DdsFile rgb = DdsFile::uncompressed(24, true, 5, 3);
    DdsFile gray;
    gray.width = 7;
    // A height of 0 counts as 1, so the file holds 7 * 1 = 7 bytes and, being one row high, is a
    // one-dimensional image.
    gray.height = 0;
    gray.bitCount = 8;
    gray.redMask = 0x12345; // not looked at
    DdsFile volume = DdsFile::uncompressed(32, false, 4, 2);
    volume.depth = 3;
    volume.caps2 = 0x200000;
    DdsFile deepWithoutVolumeBit = volume;
    // A depth above 1 is enough for a volume; the bit in caps2 is not required. Both cases hold 4
    // * 2 * 3 * 4 = 96 bytes.
    deepWithoutVolumeBit.caps2 = 0;
    const Case cases[] = {
        {"BGRA 64x64", bgra, Format::B8G8R8A8Unorm, 4, 16384, Type::Image2d},
        {"RGBA 64x64", rgba, Format::R8G8B8A8Unorm, 4, 16384, Type::Image2d},
        {"BGR 2048x1024", bgr, Format::B8G8R8Unorm, 3, 6291456, Type::Image2d},
        {"RGB 5x3", rgb, Format::R8G8B8Unorm, 3, 45, Type::Image2d},
        {"R8, height 0", gray, Format::R8Unorm, 1, 7, Type::Image1d},
        {"volume", volume, Format::B8G8R8A8Unorm, 4, 96, Type::Image3d},
        {"depth 3 without the volume bit", deepWithoutVolumeBit, Format::B8G8R8A8Unorm, 4, 96, Type::Image3d},
        {"DXT1 10x6", DdsFile::compressed("DXT1", 10, 6), Format::BC1RgbaUnormBlock, 4, 48, Type::Image2d},
        {"DXT3 8x8", DdsFile::compressed("DXT3", 8, 8), Format::BC2UnormBlock, 4, 64, Type::Image2d},
        {"DXT5 1x1", DdsFile::compressed("DXT5", 1, 1), Format::BC3UnormBlock, 4, 16, Type::Image1d},
    };
    // Taken by value, since the pixels are filled in here. Compressed sizes count whole blocks of
    // 4 x 4: DXT1 at 10 x 6 needs 3 * 2 blocks of 8 bytes, so 48, and DXT5 at 1 x 1 still needs
    // one block of 16.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        c.file.pixels = countingBytes(c.bytes);
        Image image;
        load(image, c.file.bytes(), false);
        EXPECT_TRUE(image.isValid());
        EXPECT_EQ(image.format(), c.format);
        EXPECT_EQ(image.components(), c.components);
        EXPECT_EQ(image.size(), c.bytes);
        EXPECT_EQ(image.type(), c.type);
        EXPECT_EQ(image.layerCount(), 1u);
        EXPECT_EQ(image.mipCount(), 1u);
        EXPECT_EQ(image.height(), std::max<std::uint32_t>(1, c.file.height));
        // Rows are read without padding: RGB at 5 x 3 takes 15 bytes a row, 45 in all, although 15
        // is no multiple of 4.
        EXPECT_EQ(pixelBytes(image), std::string(c.file.pixels.begin(), c.file.pixels.end()));
        ASSERT_NE(image.level(0), nullptr);
        EXPECT_EQ(image.level(0)->size(), c.bytes);
        // The level is a view into the image's own pixels, not a copy of them.
        EXPECT_EQ(image.level(0)->data(), image.data());
        // Whether an image is compressed goes by the number of its format in the enum, with 133 as
        // the lowest compressed one. Renumbering the enum would break this.
        EXPECT_EQ(image.isCompressed(), static_cast<std::uint32_t>(c.format) >= 133);
    }
}

// The error texts are compared letter for letter, so a changed message has to be changed here too.
TEST(ImageDdsTest, RefusedFilesNameTheirFault)
{
    DdsFile mipmapped;
    mipmapped.mipMapCount = 2;
    mipmapped.pixels = countingBytes(64);
    // The same file with a count of 1 loads, which shows that the count alone is what the other
    // one is refused for.
    DdsFile oneMip = mipmapped;
    oneMip.mipMapCount = 1;
    DdsFile strangeMasks;
    strangeMasks.bitCount = 24;
    // Masks that fit neither byte order: red sits in the middle byte and green in the lowest. The
    // bit count of 24 alone would have been accepted.
    strangeMasks.redMask = 0xff00;
    strangeMasks.greenMask = 0xff;
    DdsFile sixteenBits;
    sixteenBits.bitCount = 16;
    // A code shorter than four characters must appear in the message as it is, without anything to
    // fill it up.
    DdsFile shortCode = DdsFile::compressed("AT", 4, 4);

    EXPECT_EQ(loadFailure(mipmapped.bytes()), "Mip-maps in loaded images not supported.");
    EXPECT_EQ(loadFailure(oneMip.bytes()), "");
    EXPECT_EQ(loadFailure(DdsFile::compressed("ATI2", 4, 4).bytes()), "unknown texture compression 'ATI2'");
    EXPECT_EQ(loadFailure(DdsFile::compressed("DX10", 4, 4).bytes()), "unknown texture compression 'DX10'");
    EXPECT_EQ(loadFailure(shortCode.bytes()), "unknown texture compression 'AT'");
    EXPECT_EQ(loadFailure(strangeMasks.bytes()), "unknow texture format");
    EXPECT_EQ(loadFailure(sixteenBits.bytes()), "unknow texture format");
    EXPECT_EQ(loadFailure("PNG plus some more bytes"), "not a DDS file");
    EXPECT_EQ(loadFailure(""), "not a DDS file");
}

// The width and height are taken from the header before the refusal and stay readable, but the
// format is reset, and that is how callers can tell that nothing was loaded.
TEST(ImageDdsTest, AFailedLoadKeepsTheHeaderSizeButNoFormat)
{
    DdsFile mipmapped;
    mipmapped.width = 8;
    mipmapped.height = 2;
    mipmapped.mipMapCount = 3;
    Image image;
    std::istringstream stream(mipmapped.bytes());
    EXPECT_THROW(image.load(stream, false), std::runtime_error);
    EXPECT_EQ(image.format(), Format::Undefined);
    EXPECT_FALSE(image.isValid());
    // The capture starts only now, so it counts what width() logs. The getter reports the failed
    // check but still returns the value.
    tarn::test::LogCapture logs;
    EXPECT_EQ(image.width(), 8u);
    EXPECT_EQ(logs.count("Assertion failed [isValid()] : "), 1);
}

// Every shorter copy of a file is refused without reading past what the stream holds; the pixel
// bytes are never left partly uninitialised.
TEST(ImageDdsTest, TruncatedCopiesAreRefused)
{
    DdsFile cube;
    cube.width = 2;
    cube.height = 2;
    // 0xFE00 already contains the bit 0x200, which alone marks a cube map in the tests below.
    cube.caps2 = 0x200 | 0xFE00;
    // Six faces of 2 x 2 pixels at 4 bytes each: 6 * 16 = 96 bytes.
    cube.pixels = countingBytes(6 * 16);
    DdsFile dxt5 = DdsFile::compressed("DXT5", 8, 4);
    dxt5.pixels = countingBytes(32);
    DdsFile extended = DdsFile::compressed("DX10", 4, 4);
    for (const DdsFile& file : {cube, dxt5, extended}) {
        const std::string whole = file.bytes();
        // Tries every cut from an empty file to one missing only its last byte, so each field of
        // the header and each pixel byte is once the first one missing.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            // A seekable stream can be asked how much is left, a forward-only one cannot. Both
            // ways of noticing the end must give the same message.
            for (const bool forwardOnly : {false, true}) {
                SCOPED_TRACE(std::to_string(length) + (forwardOnly ? " forward only" : " seekable"));
                const std::string failure = loadFailure(whole.substr(0, length), forwardOnly);
                // With fewer than 4 bytes the magic is incomplete, so the file is not recognised
                // at all. From 4 bytes on it is known to be DDS and merely too short. A DX10 file
                // has 20 more header bytes after the first 128, and its format is refused once
                // those are there.
                if (length < 4)
                    EXPECT_EQ(failure, "not a DDS file");
                else if (file.fourCC == "DX10" && length >= 128 + 20)
                    EXPECT_EQ(failure, "unknown texture compression 'DX10'");
                else
                    EXPECT_EQ(failure, "truncated DDS file");
            }
        }
        // The uncut cube and DXT5 files load, so the refusals above come from the missing bytes
        // and nothing else.
        EXPECT_EQ(loadFailure(whole), file.fourCC == "DX10" ? "unknown texture compression 'DX10'" : "");
    }
}

// Headers that announce more pixels than a 32-bit size holds, or than the stream has, are refused
// before anything of that size is allocated.
TEST(ImageDdsTest, OversizedHeadersAreRefusedBeforeAllocating)
{
    struct Case {
        std::uint32_t width, height, depth;
        bool cube;
    };
    // At 4 bytes a pixel the last case needs 0x40000000 * 4 = 2^32 bytes, one more than 32 bits
    // can hold; cut to 32 bits that would be 0 and look like a file that fits. The second needs
    // 2^34, which is cut to 0 as well.
    const Case cases[] = {
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, false}, // overflows 64 bits on the way
        {65536, 65536, 0, false},                    // 16 GiB: beyond a 32-bit size
        {16384, 16384, 0, true},                     // 6 GiB of faces
        {8192, 8192, 0, false},                      // 256 MiB announced, 64 bytes there
        {1, 1, 0x40000000, false},                   // deep volume
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " x " + std::to_string(c.depth));
        DdsFile file;
        file.width = c.width;
        file.height = c.height;
        file.depth = c.depth;
        // A cube and a volume have different bits, and a plain image has neither.
        file.caps2 = c.cube ? 0x200 : (c.depth != 0 ? 0x200000 : 0);
        file.pixels = countingBytes(64);
        EXPECT_EQ(loadFailure(file.bytes()), "truncated DDS file");
        // The stream that cannot be measured must be refused with the same text, including the 256
        // MiB case, whose size is allowed and whose pixels are not there.
        EXPECT_EQ(loadFailure(file.bytes(), true), "truncated DDS file");
    }
}

// Copies with one bit flipped load or are refused with a runtime_error; what loads is whole.
TEST(ImageDdsTest, BitFlippedCopiesLoadWholeOrAreRefused)
{
    DdsFile bgra = DdsFile::uncompressed(32, false, 4, 2);
    bgra.pixels = countingBytes(32);
    DdsFile dxt1 = DdsFile::compressed("DXT1", 8, 8);
    dxt1.pixels = countingBytes(32);
    for (const DdsFile& file : {bgra, dxt1}) {
        const std::string whole = file.bytes();
        // Covers the 128 bytes of magic and header only, 1024 copies of each file; a changed pixel
        // bit would just be another picture.
        for (std::size_t bit = 0; bit < 128 * 8; ++bit) {
            std::string copy = whole;
            // Bit 77, for example, is in byte 9, and 77 % 8 = 5 gives the mask 32.
            copy[bit / 8] = static_cast<char>(copy[bit / 8] ^ (1 << (bit % 8)));
            for (const bool flip : {false, true}) {
                Image image;
                std::istringstream stream(copy);
                // Only runtime_error counts as a refusal. A failed allocation or another exception
                // would end the test as a failure.
                try {
                    image.load(stream, flip);
                } catch (const std::runtime_error&) {
                    EXPECT_FALSE(image.isValid()) << bit;
                    continue;
                }
                ASSERT_TRUE(image.isValid()) << bit;
                const std::uint32_t layers = image.type() == Type::ImageCube ? 6 : 1;
                // Compares the size held with the size worked out from the accepted header, for
                // one level and all layers, so a header and pixels that do not belong together are
                // noticed.
                EXPECT_EQ(image.size(), image.byteCount(image.width(), image.height(), image.depth(), 1, layers))
                    << bit;
                EXPECT_EQ(image.layerCount(), layers) << bit;
                // What is written reads back as the same image.
                Image back;
                // Written and read with the same flip, the two turns cancel and the bytes must
                // agree in both directions.
                load(back, saved(image, flip), flip);
                EXPECT_EQ(pixelBytes(back), pixelBytes(image)) << bit;
            }
        }
    }
}

// Turning a cube map upside down also exchanges faces 2 and 3, the upper and the lower one,
// besides turning each face.
TEST(ImageDdsTest, CubeMapsHaveSixFacesAndTradeTheVerticalOnesUpsideDown)
{
    DdsFile cube;
    cube.width = 1;
    cube.height = 1;
    cube.caps2 = 0x200 | 0xFE00;
    // Each face is a single pixel of 4 bytes, so face i begins with the value 4 * i. Turning one
    // pixel changes nothing, which leaves only the exchange of faces to be seen.
    cube.pixels = countingBytes(6 * 4);
    Image straight;
    load(straight, cube.bytes(), false);
    EXPECT_EQ(straight.type(), Type::ImageCube);
    ASSERT_EQ(straight.layerCount(), 6u);
    Image upsideDown;
    load(upsideDown, cube.bytes(), true);
    ASSERT_EQ(upsideDown.layerCount(), 6u);
    // Places 2 and 3 hold 12 and 8, where the file has 8 and 12.
    const std::uint8_t expectedFirst[] = {0, 4, 12, 8, 16, 20};
    for (std::uint32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const ImageLayerView* layer = upsideDown.layer(i);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->index(), i);
        EXPECT_EQ(layer->size(), 4u);
        EXPECT_EQ(std::to_integer<int>(layer->data()[0]), expectedFirst[i]);
        // The views point back to their layer and image, which must be the ones inside this image,
        // not those of a temporary used while loading.
        EXPECT_EQ((*layer)[0].layer(), layer);
        EXPECT_EQ((*layer)[0].image(), &upsideDown);
        EXPECT_EQ(std::to_integer<int>(straight.layer(i)->data()[0]), 4 * i);
    }
    // Saved upside down, the faces go back to the file's order.
    EXPECT_EQ(saved(upsideDown, true).substr(128), saved(straight, false).substr(128));
}

// Covers rows and the three block formats. Loading turns the pixels, saving turns them again, and
// the result must be the file's own bytes.
TEST(ImageDdsTest, LoadingAndSavingUpsideDownGivesTheFileBack)
{
    DdsFile bgr = DdsFile::uncompressed(24, false, 3, 5);
    bgr.pixels = countingBytes(45);
    DdsFile dxt1 = DdsFile::compressed("DXT1", 8, 12);
    dxt1.pixels = countingBytes(2 * 3 * 8);
    DdsFile dxt3 = DdsFile::compressed("DXT3", 12, 8);
    dxt3.pixels = countingBytes(3 * 2 * 16);
    // Neither 10 nor 9 is a multiple of 4. Whole blocks are stored and turned, 3 * 3 of them, so
    // the unused rows and columns come back as well.
    DdsFile dxt5 = DdsFile::compressed("DXT5", 10, 9);
    dxt5.pixels = countingBytes(3 * 3 * 16);
    for (const DdsFile& file : {bgr, dxt1, dxt3, dxt5}) {
        SCOPED_TRACE(file.fourCC);
        Image image;
        load(image, file.bytes(), true);
        const std::string loaded = pixelBytes(image);
        // Without this check an image that ignored the flip both times would pass.
        EXPECT_NE(loaded, std::string(file.pixels.begin(), file.pixels.end()));
        EXPECT_EQ(saved(image, true).substr(128), std::string(file.pixels.begin(), file.pixels.end()));
        // Saving upside down must not turn the image itself, only what is written.
        EXPECT_EQ(pixelBytes(image), loaded);
        // Flipping twice in place gives the loaded bytes back too.
        image.flip();
        image.flip();
        EXPECT_EQ(pixelBytes(image), loaded);
    }
}

// With three rows the first and last change places and the middle one stays. The four bytes of
// each pixel keep their order.
TEST(ImageDdsTest, UncompressedRowsAreSwapped)
{
    DdsFile rgba = DdsFile::uncompressed(32, true, 1, 3);
    rgba.pixels = countingBytes(12);
    Image image;
    load(image, rgba.bytes(), true);
    const std::uint8_t expected[] = {8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3};
    EXPECT_EQ(std::memcmp(image.data(), expected, sizeof(expected)), 0);
}

// A DXT5 block of 4 x 4 pixels upside down: its block rows swap, its alpha index rows (12 bits
// each, row 0 lowest) and colour index rows (a byte each) reverse; the endpoints stay.
TEST(ImageDdsTest, CompressedBlocksAreTurnedUpsideDown)
{
    // Eight rows make two blocks, one above the other, so both the exchange of blocks and the
    // turning inside a block can be seen.
    DdsFile dxt5 = DdsFile::compressed("DXT5", 4, 8);
    const std::vector<std::uint8_t> top = {0xA0, 0xA1, 0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, // alpha: rows 0x321 0x654 0x987 0xCBA
                                           0xC0, 0xC1, 0xC2, 0xC3, 0x10, 0x11, 0x12, 0x13};
    // With the same byte throughout, every index row of this block is alike, so turning it changes
    // nothing and only its new place is checked.
    std::vector<std::uint8_t> bottom(16, 0x55);
    dxt5.pixels = top;
    dxt5.pixels.insert(dxt5.pixels.end(), bottom.begin(), bottom.end());
    Image image;
    load(image, dxt5.bytes(), true);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.data());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 16), bottom);
    // The alpha rows are now 0xCBA, 0x987, 0x654, 0x321. The first two make 0x987CBA, stored
    // lowest byte first as BA 7C 98, and the last two make 0x321654, stored as 54 16 32.
    const std::vector<std::uint8_t> flippedTop = {0xA0, 0xA1, 0xBA, 0x7C, 0x98, 0x54, 0x16, 0x32,
                                                  0xC0, 0xC1, 0xC2, 0xC3, 0x13, 0x12, 0x11, 0x10};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes + 16, bytes + 32), flippedTop);

    DdsFile dxt3 = DdsFile::compressed("DXT3", 4, 4);
    dxt3.pixels = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xC0, 0xC1, 0xC2, 0xC3, 0x10, 0x11, 0x12, 0x13};
    load(image, dxt3.bytes(), true);
    // The pointer is fetched again because the second load replaced the pixels it pointed to.
    bytes = reinterpret_cast<const std::uint8_t*>(image.data());
    // DXT3 stores alpha as two bytes a row, so the pairs are reversed but the bytes within a pair
    // are not: 07 08 comes first. The colour half is turned as in DXT5.
    const std::vector<std::uint8_t> flippedDxt3 = {0x07, 0x08, 0x05, 0x06, 0x03, 0x04, 0x01, 0x02,
                                                   0xC0, 0xC1, 0xC2, 0xC3, 0x13, 0x12, 0x11, 0x10};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 16), flippedDxt3);
}

// Reads the written header field by field, so the file is checked against fixed numbers and not
// only against the loader.
TEST(ImageDdsTest, SavedHeadersDescribeTheImage)
{
    struct Case {
        const char* name;
        DdsFile file;
        std::size_t bytes;
        std::uint32_t flags, pitch, pixelFlags, bitCount, red, blue, alpha, caps, caps2;
    };
    const DdsFile rgba = DdsFile::uncompressed(32, true, 3, 2);
    const DdsFile bgr = DdsFile::uncompressed(24, false, 3, 2);
    DdsFile cube = rgba;
    cube.caps2 = 0x200 | 0xFE00;
    DdsFile volume = rgba;
    volume.depth = 2;
    volume.caps2 = 0x200000;
    // The pitch of an uncompressed row is rounded up to 4 bytes: BGR at width 3 takes 9 bytes and
    // states 12, though its pixels stay at 2 * 9 = 18 bytes. DXT3 states its whole size there
    // instead, 2 blocks of 16 bytes, and its flags have 0x80000 in place of 0x8.
    const Case cases[] = {
        {"RGBA", rgba, 24, 0x100F, 12, 0x41, 32, 0xff, 0xff0000, 0xff000000, 0x1000, 0},
        {"BGR", bgr, 18, 0x100F, 12, 0x40, 24, 0xff0000, 0xff, 0, 0x1000, 0},
        {"cube", cube, 144, 0x100F, 12, 0x41, 32, 0xff, 0xff0000, 0xff000000, 0x1008, 0xFE00},
        {"volume", volume, 48, 0x80100F, 12, 0x41, 32, 0xff, 0xff0000, 0xff000000, 0x1008, 0x200000},
        {"DXT3", DdsFile::compressed("DXT3", 8, 4), 32, 0x81007, 32, 0x4, 0, 0, 0, 0, 0x1000, 0},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        c.file.pixels = countingBytes(c.bytes);
        load(image, c.file.bytes(), false);
        const std::string out = saved(image, false);
        ASSERT_EQ(out.size(), 128 + image.size());
        // Offsets count from the start of the header, after the 4 bytes of magic: word(12) reads
        // bytes 16 to 19. The value is copied out because the text need not be aligned for a
        // 32-bit read.
        const auto word = [&out](std::size_t offset) {
            std::uint32_t value = 0;
            std::memcpy(&value, out.data() + 4 + offset, 4);
            return value;
        };
        EXPECT_EQ(out.substr(0, 4), "DDS ");
        // The header states its own length, 124 bytes, which together with the magic gives the 128
        // used throughout.
        EXPECT_EQ(word(0), 124u);
        EXPECT_EQ(word(4), c.flags);
        EXPECT_EQ(word(8), image.height());
        EXPECT_EQ(word(12), image.width());
        EXPECT_EQ(word(16), c.pitch);
        // The depth is written for the volume only; the flat images and this cube, which has no
        // slices, have 0 there.
        EXPECT_EQ(word(20), c.file.caps2 == 0x200000 ? 2u : 0u);
        // An image with a single level is written with a count of 0, although mipCount() gives 1.
        EXPECT_EQ(word(24), 0u);
        EXPECT_EQ(word(72), 32u);
        EXPECT_EQ(word(76), c.pixelFlags);
        EXPECT_EQ(word(84), c.bitCount);
        EXPECT_EQ(word(88), c.red);
        EXPECT_EQ(word(96), c.blue);
        EXPECT_EQ(word(100), c.alpha);
        EXPECT_EQ(word(104), c.caps);
        EXPECT_EQ(word(108), c.caps2);
        // What is written reads back as the same image.
        Image back;
        load(back, out, false);
        EXPECT_EQ(back.format(), image.format());
        EXPECT_EQ(back.type(), image.type());
        EXPECT_EQ(pixelBytes(back), pixelBytes(image));
    }
}

// A cube file whose header also gives a depth keeps its slices when written and read again.
TEST(ImageDdsTest, DepthSlicesOfACubeAreWrittenToo)
{
    DdsFile cube;
    cube.width = 1;
    cube.height = 1;
    cube.depth = 2;
    cube.caps2 = 0x200 | 0xFE00;
    // Six faces of two slices, each one pixel of 4 bytes: 48 bytes. The cube bit wins over the
    // depth, so the type is a cube and not a volume.
    cube.pixels = countingBytes(6 * 2 * 4);
    Image image;
    load(image, cube.bytes(), false);
    ASSERT_EQ(image.type(), Type::ImageCube);
    ASSERT_EQ(image.size(), 48u);
    Image back;
    load(back, saved(image, false), false);
    EXPECT_EQ(back.type(), Type::ImageCube);
    // The slices can only be read back if the saved header gives the depth; without it the reader
    // would expect half the pixels.
    EXPECT_EQ(back.depth(), 2u);
    EXPECT_EQ(pixelBytes(back), pixelBytes(image));
}

// Runs the same loading and saving through the file system, with the errors that only paths can
// cause.
TEST(ImageDdsTest, FilesAreReadAndWrittenByPath)
{
    const auto folder = std::filesystem::temp_directory_path() / ("tarn_dds_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    DdsFile file;
    file.width = 2;
    file.height = 2;
    file.pixels = countingBytes(16);
    const std::string path = (folder / "image.dds").string();
    {
        // The inner scope closes the file, so all its bytes are on disk before the image opens it.
        std::ofstream out(path, std::ios::binary);
        out << file.bytes();
    }
    Image image(path, false);
    EXPECT_TRUE(image.isValid());
    const std::string copy = (folder / "copy.dds").string();
    image.save(copy, false);
    // After a successful save nothing may be left beside the file under the temporary name.
    EXPECT_FALSE(std::filesystem::exists(copy + ".partial"));
    Image back(copy, false);
    EXPECT_EQ(pixelBytes(back), pixelBytes(image));

    try {
        image.save((folder / "missing" / "x.dds").string(), false);
        // Reached only if nothing was thrown. The try block is used because the text of the error
        // is checked too.
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the file cannot be created");
    }
    try {
        Image missing((folder / "missing.dds").string(), false);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the file cannot be opened");
    }
    std::filesystem::remove_all(folder);
}

// A failed check in an accessor logs and returns null or 0 instead of stopping the program. The
// counts add up over the whole test, as one capture runs from start to end.
TEST(ImageDdsTest, AccessorsCheckTheImageAndTheIndex)
{
    tarn::test::LogCapture logs;
    Image empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(empty.mipCount(), 0u);
    EXPECT_EQ(logs.count("Assertion failed [!mLayers.empty()] : "), 1);
    EXPECT_EQ(empty.level(0), nullptr);
    EXPECT_EQ(empty.layer(0), nullptr);
    // level(0) and layer(0) on the empty image log this once each, and asking isValid() itself
    // logs nothing.
    EXPECT_EQ(logs.count("Assertion failed [isValid()] : "), 2);
    EXPECT_EQ(logs.count("Assertion failed [i < mLayers.size()] : "), 1);

    DdsFile file = DdsFile::uncompressed(24, false, 4, 1);
    file.pixels = countingBytes(12);
    Image image;
    load(image, file.bytes(), false);
    // Four pixels of 3 bytes make a row of 12, a multiple of 4.
    EXPECT_TRUE(image.isDwordAligned());
    EXPECT_EQ(image.level(1), nullptr);
    EXPECT_EQ(logs.count("Assertion failed [i < mLayers[0].mipCount()] : "), 1);
    EXPECT_EQ(image.layer(1), nullptr);
    EXPECT_EQ(image.index(), 0u);
    EXPECT_EQ(image.samplerName(), "TexSampler");
    EXPECT_EQ(image.samplerDesc().mipLevels, 1);
    // Each level halves the width and nothing drops below 1: widths 4, 2 and 1 at 3 bytes give 12
    // + 6 + 3 = 21, and two layers make 42. The depth of 0 counts as 1.
    EXPECT_EQ(image.byteCount(4, 1, 0, 3, 2), (12u + 6u + 3u) * 2u);

    int changes = 0;
    int destroyed = 0;
    image.changed().connect([&changes](Image*) { ++changes; });
    image.update();
    EXPECT_EQ(changes, 1);
    {
        // Leaving this scope drops the only owner, and the signal is sent on the way. The handler
        // is still given a pointer it can ask for isValid(), which must be false by then.
        auto shared = std::make_shared<Image>();
        shared->destroyed().connect([&destroyed](Image* gone) {
            ++destroyed;
            EXPECT_FALSE(gone->isValid());
        });
    }
    EXPECT_EQ(destroyed, 1);
    image.clear();
    EXPECT_FALSE(image.isValid());
    // The image was one row high and so one-dimensional; clear() puts the type back to
    // two-dimensional, besides dropping the layers.
    EXPECT_EQ(image.type(), Type::Image2d);
    EXPECT_EQ(image.layerCount(), 0u);
}

} // namespace
} // namespace tarn::_3d::test
