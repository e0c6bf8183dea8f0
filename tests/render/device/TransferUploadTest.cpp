#include "render/device/TransferTestSupport.h"

#include "render/device/GLRenderCommandList.h"

#include <limits>
#include <string>

// What uploads refuse before GL reads a byte, compressed uploads and read-backs, and buffer
// updates.
namespace tarn::_3d::test::uploads {
namespace {

using BufferUsage = RenderBufferUsageFlagsEnum;
using Format = RenderImageFormatEnum;
using Type = RenderImageTypeEnum;

class TransferUploadTest : public TransferTest {};

// One 4 x 4 block of the first compressed format: two colours and two bits per texel.
const Bytes dxt1Block = {0x1F, 0xF8, 0xE0, 0x07, 0x1B, 0x6C, 0xB1, 0xE4};

struct SizeCase {
    const char* name;
    Format format;
    Type type;
    RenderExtent imageExtent;
    RenderExtent region;
    uint32_t layers;
    uint32_t rowStride;
    uint32_t colStride;
    // The bytes GL would read, and the data given.
    uint64_t needed;
    std::size_t given;
};

// A region whose data is short by as little as one byte is refused with the sizes, the image keeps
// what it held, and the list goes on; the data is exactly what the region needs, it is uploaded.
// The data lies in the list: under AddressSanitizer a read past it would stop the test.
TEST_F(TransferUploadTest, RegionsLargerThanTheirDataAreRefused)
{
    const uint32_t most = std::numeric_limits<uint32_t>::max();
    const SizeCase cases[] = {
        {"one row short", Format::R8G8B8A8Unorm, Type::Image2d, {4, 4, {1}}, {4, 3, {1}}, 1, 0, 0, 48, 32},
        {"one byte short", Format::R8G8B8A8Unorm, Type::Image2d, {4, 4, {1}}, {4, 3, {1}}, 1, 0, 0, 48, 47},
        {"rows padded to 4", Format::R8G8B8Unorm, Type::Image2d, {4, 4, {1}}, {3, 2, {1}}, 1, 0, 0, 21, 20},
        {"row stride", Format::R8G8B8A8Unorm, Type::Image2d, {4, 4, {1}}, {3, 2, {1}}, 1, 5, 0, 32, 31},
        {"image height", Format::R8G8B8A8Unorm, Type::Image3d, {4, 4, {4}}, {2, 2, {2}}, 1, 0, 3, 40, 39},
        {"array layers", Format::R8G8B8A8Unorm, Type::Image2dArray, {2, 2, {4}}, {2, 2, {1}}, 3, 0, 0, 48, 47},
        {"cube faces", Format::R8G8B8A8Unorm, Type::ImageCube, {2, 2, {6}}, {2, 2, {1}}, 6, 0, 0, 96, 95},
        {"1D array layers as rows", Format::R8Unorm, Type::Image1dArray, {3, 1, {4}}, {3, 1, {1}}, 4, 0, 0, 15, 14},
        // 2^32 - 1 in every word overflows 64 bits: the size saturates instead of wrapping small.
        {"beyond 64 bits", Format::R32G32B32A32Sfloat, Type::Image3d, {4, 4, {4}}, {most, most, {most}}, 1, 0, 0,
            std::numeric_limits<uint64_t>::max(), 16},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = makeImage(device(), transferImageDesc(c.type, c.format, c.imageExtent));
        auto marker = makeBuffer(device(), BufferUsage::HostTransferDstBit, Bytes(4, 0));
        const Bytes data(c.given, 0x77);
        const uint8_t one = 1;
        submit([&](RenderCommandList& list) {
            list.updateImage(updateImageCmd(image.get(), 0, {0, 0, {0}}, c.region, 0, c.layers, data, c.rowStride, c.colStride));
            list.updateBuffer({marker.get(), 0, 1, &one});
        });
        const std::string message = "The update-image command is skipped: its " + std::to_string(c.region.width) + " x "
            + std::to_string(c.type == Type::Image1dArray ? c.layers : c.region.height) + " x "
            + std::to_string(c.type == Type::Image3d ? c.region.depth : c.type == Type::Image1dArray ? 1 : c.layers)
            + " region needs " + std::to_string(c.needed) + " data bytes, and it carries " + std::to_string(c.given) + ".";
        EXPECT_EQ(log().count(message), 1) << message;
        EXPECT_EQ(bufferBytes(*marker)[0], 1) << "the list went on";
        if (c.needed > 1024)
            continue;

        // Exactly enough is uploaded, the padding of the last row not included.
        const int skipped = log().count("The update-image command is skipped");
        const Bytes enough(static_cast<std::size_t>(c.needed), 0x77);
        submit([&](RenderCommandList& list) {
            list.updateImage(updateImageCmd(image.get(), 0, {0, 0, {0}}, c.region, 0, c.layers, enough, c.rowStride, c.colStride));
        });
        EXPECT_EQ(log().count("The update-image command is skipped"), skipped);
    }
    EXPECT_EQ(deviceLog().problems(), std::vector<std::string>{}) << "nothing reached GL";
}

// The data ends where the list's storage ends: a read of the region's 80 bytes from the data's 67
// would run past the allocation, which AddressSanitizer reports from the driver's copy.
TEST_F(TransferUploadTest, ARefusedRegionIsNotReadPastItsData)
{
    auto image = makeImage(device(), transferImageDesc(Type::Image2d, Format::R8G8B8A8Unorm, {4, 5, {1}}));
    const Bytes data(67, 0x33);
    RenderHandle<RenderCommandList> list(device().createCommandList());
    list->begin();
    list->updateImage(updateImageCmd(image.get(), 0, {0, 0, {0}}, {4, 5, {1}}, 0, 1, data));
    list->end();
    const auto* recorded = resource_cast<const GLRenderCommandList*>(list.get());
    ASSERT_EQ(recorded->size(), 128u);
    ASSERT_EQ(recorded->capacity(), 128u);
    device().submit(list.get());
    EXPECT_EQ(log().count("The update-image command is skipped: its 4 x 5 x 1 region needs 80 data bytes, and it "
                          "carries 67."),
        1);
}

// A short region is refused before GL: the image keeps its texels.
TEST_F(TransferUploadTest, ARefusedUploadLeavesTheImage)
{
    auto image = makeImage(device(), transferImageDesc(Type::Image2d, Format::R8G8B8A8Unorm, {4, 4, {1}}));
    const TexelGrid before = TexelGrid::make(4, 4, 4, 1, 6);
    const Bytes shortData(32, 0x11);
    submit([&](RenderCommandList& list) {
        list.updateImage(updateImageCmd(image.get(), 0, {0, 0, {0}}, {4, 4, {1}}, 0, 1, before.packed()));
        list.updateImage(updateImageCmd(image.get(), 0, {0, 0, {0}}, {4, 3, {1}}, 0, 1, shortData));
    });
    EXPECT_TRUE(holdsPacked(readRegion(device(), image.get(), 0, {0, 0, {0}}, {4, 4, {1}}, 64), before.packed()));
}

// The block goes in as it is and comes back as its compressed bytes where GL can read compressed
// images; below 4.5 without the texture sub-image read, the read is refused by GL with the message,
// the buffer stays, and GL itself shows the block arrived.
TEST_F(TransferUploadTest, ACompressedBlockComesBackAsItsBytes)
{
    if (!device().isSupportedFormat(Format::BC1RgbaUnormBlock))
        GTEST_SKIP() << "no S3TC";
    auto image = makeImage(device(), transferImageDesc(Type::Image2d, Format::BC1RgbaUnormBlock, {4, 4, {1}}));
    submit([&](RenderCommandList& list) {
        list.updateImage(updateImageCmd(image.get(), 0, {0, 0, {0}}, {4, 4, {1}}, 0, 1, dxt1Block));
    });
    const bool compressedReads = !tarn::test::isGL33Run();
    if (!compressedReads)
        expectProblems();
    const Bytes read = readRegion(device(), image.get(), 0, {0, 0, {0}}, {4, 4, {1}}, 16);
    EXPECT_TRUE(holdsPacked(read, compressedReads ? dxt1Block : Bytes{}));
    EXPECT_EQ(log().count("Assertion failed [!glSrcImage->glFormat.isCompressed()] : Compressed texture readbacks are not "
                          "supported below OpenGL 4.5"),
        compressedReads ? 0 : 1);

    Bytes stored(8);
    glBindTexture(GL_TEXTURE_2D, resource_cast<GLRenderImagePtr>(image.get())->glId);
    glGetCompressedTexImage(GL_TEXTURE_2D, 0, stored.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(stored, dxt1Block);
}

// Two cube faces of one block each: face i takes the i-th half of the data, whether one call
// uploads both or one call each.
TEST_F(TransferUploadTest, CompressedFacesTakeTheirShareOfTheData)
{
    if (!device().isSupportedFormat(Format::BC1RgbaUnormBlock))
        GTEST_SKIP() << "no S3TC";
    auto cube = makeImage(device(), transferImageDesc(Type::ImageCube, Format::BC1RgbaUnormBlock, {4, 4, {6}}));
    Bytes zeros(6 * 8, 0);
    Bytes faces = dxt1Block;
    for (const uint8_t byte : dxt1Block)
        faces.push_back(static_cast<uint8_t>(byte ^ 0x5A));
    auto buffer = makeBuffer(device(), BufferUsage::TransferSrcBit, faces);
    submit([&](RenderCommandList& list) {
        list.updateImage(updateImageCmd(cube.get(), 0, {0, 0, {0}}, {4, 4, {1}}, 0, 6, zeros));
        list.updateImage(updateImageCmd(cube.get(), 0, {0, 0, {0}}, {4, 4, {1}}, 2, 2, faces));
        list.copyBufferToImage({buffer.get(), 0, faces.size(), 0, 0, cube.get(), 0, {0, 0, {4}}, {4, 4, {2}}, 0});
    });
    const GLuint texture = resource_cast<GLRenderImagePtr>(cube.get())->glId;
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    for (uint32_t face = 0; face < 6; ++face) {
        Bytes stored(8);
        glGetCompressedTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, stored.data());
        const Bytes expected = face == 2 || face == 4 ? Bytes(faces.begin(), faces.begin() + 8)
            : face == 3 || face == 5                  ? Bytes(faces.begin() + 8, faces.end())
                                                      : Bytes(8, 0);
        EXPECT_EQ(stored, expected) << "face " << face;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

// A stated size that is not the region's blocks is refused, from the list and from a buffer alike.
TEST_F(TransferUploadTest, CompressedSizesMustBeTheBlockCount)
{
    if (!device().isSupportedFormat(Format::BC1RgbaUnormBlock))
        GTEST_SKIP() << "no S3TC";
    auto image = makeImage(device(), transferImageDesc(Type::Image2d, Format::BC1RgbaUnormBlock, {8, 8, {1}}));
    auto narrow = makeImage(device(), transferImageDesc(Type::Image2d, Format::BC1RgbaUnormBlock, {5, 4, {1}}));
    const Bytes twoBlocks(16, 0x42);
    auto buffer = makeBuffer(device(), BufferUsage::TransferSrcBit, twoBlocks);
    submit([&](RenderCommandList& list) {
        list.updateImage(updateImageCmd(image.get(), 0, {0, 0, {0}}, {4, 4, {1}}, 0, 1, twoBlocks));
        list.updateImage(updateImageCmd(image.get(), 0, {0, 0, {0}}, {8, 8, {1}}, 0, 1, twoBlocks));
        list.copyBufferToImage({buffer.get(), 0, 7, 0, 0, image.get(), 0, {0, 0, {0}}, {4, 4, {1}}, 0});
        // Partial blocks at the edge count whole: 5 x 4 texels are two blocks.
        list.copyBufferToImage({buffer.get(), 0, 16, 0, 0, narrow.get(), 0, {0, 0, {0}}, {5, 4, {1}}, 0});
    });
    EXPECT_EQ(log().count("The update-image command is skipped: it states 16 bytes, and the compressed blocks of its 4 "
                          "x 4 x 1 region take 8."),
        1);
    EXPECT_EQ(log().count("The update-image command is skipped: it states 16 bytes, and the compressed blocks of its 8 "
                          "x 8 x 1 region take 32."),
        1);
    EXPECT_EQ(log().count("The copy-buffer-to-image command is skipped: it states 7 bytes, and the compressed blocks of "
                          "its 4 x 4 x 1 region take 8."),
        1);
    EXPECT_EQ(log().count("The copy-buffer-to-image command is skipped"), 1) << "5 x 4 texels take 16 bytes";
}

// Bytes land at their offset, the rest of the buffer stays; a range ending at the buffer's end is
// in range; a missing buffer stops the command.
TEST_F(TransferUploadTest, BufferUpdatesWriteTheirRange)
{
    const Bytes initial(32, 0x10);
    auto buffer = makeBuffer(device(), BufferUsage::HostTransferDstBit | BufferUsage::HostVisibleSrcBit, initial);
    const Bytes middle = {1, 2, 3, 4, 5};
    const Bytes end = {9, 9, 9};
    submit([&](RenderCommandList& list) {
        list.updateBuffer({buffer.get(), 7, middle.size(), middle.data()});
        list.updateBuffer({buffer.get(), 29, end.size(), end.data()});
        list.updateBuffer({nullptr, 0, middle.size(), middle.data()});
    });
    Bytes expected = initial;
    std::copy(middle.begin(), middle.end(), expected.begin() + 7);
    std::copy(end.begin(), end.end(), expected.begin() + 29);
    EXPECT_EQ(bufferBytes(*buffer), expected);
    EXPECT_EQ(log().count("Assertion failed [(cmd.dstOffset + cmd.dataSize) <= cmd.dst->size()] : "), 0);
    EXPECT_EQ(log().count("Assertion failed [cmd.dst != nullptr] : "), 1);
    EXPECT_EQ(glInteger(GL_COPY_WRITE_BUFFER_BINDING), 0);
}

// Past the end, with an offset that would wrap to a small one: logged, and refused by GL.
TEST_F(TransferUploadTest, BufferUpdatesPastTheEndAreReported)
{
    auto buffer = makeBuffer(device(), BufferUsage::HostTransferDstBit, Bytes(16, 0));
    const Bytes data(4, 1);
    submit([&](RenderCommandList& list) {
        list.updateBuffer({buffer.get(), 13, data.size(), data.data()});
        list.updateBuffer({buffer.get(), std::numeric_limits<uint64_t>::max() - 1, data.size(), data.data()});
    });
    EXPECT_EQ(log().count("Assertion failed [(cmd.dstOffset + cmd.dataSize) <= cmd.dst->size()] : "), 2);
    EXPECT_EQ(deviceLog().count("GL error 'INVALID VALUE'"), 2);
    expectProblems();
}

} // namespace
} // namespace tarn::_3d::test::uploads
