/*
 * Checks buffer copies, image copies and image read-backs, both where they fit and where they ask
 * for too much. Each test records its commands in one list and, after the submit, compares the
 * destination with a CPU model: a buffer of untouched bytes or a TexelGrid, patched with the
 * region that should have moved. Uploads come first in a list because the later copies read them.
 * Requests that are out of range or name no resource are recognised by their exact log text and by
 * how often it appears, and bytes a refused command might have written are checked to be
 * unchanged.
 */
#include "render/device/TransferTestSupport.h"

#include <limits>

// Copies between buffers and between images, and read-backs that would write more than they may.
namespace tarn::_3d::test::copies {
namespace {

using BufferUsage = RenderBufferUsageFlagsEnum;
using Format = RenderImageFormatEnum;
using Type = RenderImageTypeEnum;

class TransferCopyTest : public TransferTest {};

// Byte i holds first + i, wrapping at 256, so up to 256 bytes have distinct values and a copy from
// a wrong offset shows. With first = 1, byte 7 holds 8.
Bytes sequence(std::size_t size, uint8_t first)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

// A sub-range lands at its offset and nothing else changes; a range ending at either buffer's end
// and an empty one log nothing; nothing stays bound.
TEST_F(TransferCopyTest, BufferCopiesMoveTheirRange)
{
    const Bytes source = sequence(64, 1);
    auto src = makeBuffer(device(), BufferUsage::TransferSrcBit, source);
    auto dst = transferBuffer(device(), 48);
    submit([&](RenderCommandList& list) {
        // Source bytes 7 to 17 go to 20 to 30. The next copy ends exactly at both ends, 60 + 4 =
        // 64 and 44 + 4 = 48, which the range checks must let through.
        list.copyBuffer({src.get(), 7, dst.get(), 20, 11});
        list.copyBuffer({src.get(), 60, dst.get(), 44, 4});
        list.copyBuffer({src.get(), 0, dst.get(), 0, 0});
    });
    Bytes expected(48, untouched);
    std::copy(source.begin() + 7, source.begin() + 18, expected.begin() + 20);
    std::copy(source.begin() + 60, source.end(), expected.begin() + 44);
    EXPECT_EQ(bufferBytes(*dst), expected);
    EXPECT_EQ(log().count("Assertion failed"), 0);
    EXPECT_EQ(glInteger(GL_COPY_READ_BUFFER_BINDING), 0);
    EXPECT_EQ(glInteger(GL_COPY_WRITE_BUFFER_BINDING), 0);
}

// One byte past either end is logged and GL refuses the copy; offsets that would wrap around
// 2^64 to a small sum are caught too.
TEST_F(TransferCopyTest, BufferCopiesPastTheEndAreReported)
{
    auto src = makeBuffer(device(), BufferUsage::TransferSrcBit, sequence(16, 1));
    auto dst = transferBuffer(device(), 16);
    // This is 2^64 - 3: adding the size of 4 wraps to 1, which a plain sum compared with 16 would
    // accept.
    const uint64_t wrapping = std::numeric_limits<uint64_t>::max() - 2;
    submit([&](RenderCommandList& list) {
        list.copyBuffer({src.get(), 1, dst.get(), 0, 16});
        list.copyBuffer({src.get(), 0, dst.get(), 1, 16});
        list.copyBuffer({src.get(), wrapping, dst.get(), 0, 4});
    });
    // The first copy (1 + 16 = 17) and the wrapping one fail the source check; the second copy
    // fails only the destination check.
    EXPECT_EQ(log().count("Assertion failed [(cmd.srcOffset + cmd.size) <= cmd.src->size()] : "), 2);
    EXPECT_EQ(log().count("Assertion failed [(cmd.dstOffset + cmd.size) <= cmd.dst->size()] : "), 1);
    EXPECT_EQ(bufferBytes(*dst), Bytes(16, untouched));
    // The assertions log without stopping the command, so all three copies still reach GL, which
    // rejects each as a whole. That is why no byte of the destination changes, not even those in
    // range.
    EXPECT_EQ(deviceLog().count("GL error 'INVALID VALUE'"), 3);
    expectProblems();
}

// A box of a 2D image into another at another corner; layers of a 2D array into faces of a cube
// (one copy on 4.3 and later, a framebuffer read per face below).
TEST_F(TransferCopyTest, ImageCopiesMoveTheirBox)
{
    auto src = makeImage(device(), transferImageDesc(Type::Image2d, Format::R8G8B8A8Unorm, {8, 8, {1}}));
    auto dst = makeImage(device(), transferImageDesc(Type::Image2d, Format::R8G8B8A8Unorm, {8, 8, {1}}));
    auto layers = makeImage(device(), transferImageDesc(Type::Image2dArray, Format::R8G8B8A8Unorm, {4, 4, {3}}));
    auto cube = makeImage(device(), transferImageDesc(Type::ImageCube, Format::R8G8B8A8Unorm, {4, 4, {6}}));
    const TexelGrid source = TexelGrid::make(4, 8, 8, 1, 1);
    TexelGrid target = TexelGrid::make(4, 8, 8, 1, 2);
    const TexelGrid layerTexels = TexelGrid::make(4, 4, 4, 3, 3);
    TexelGrid faces = TexelGrid::make(4, 4, 4, 6, 4);
    submit([&](RenderCommandList& list) {
        list.updateImage(updateImageCmd(src.get(), 0, {0, 0, {0}}, {8, 8, {1}}, 0, 1, source.packed()));
        list.updateImage(updateImageCmd(dst.get(), 0, {0, 0, {0}}, {8, 8, {1}}, 0, 1, target.packed()));
        list.updateImage(updateImageCmd(layers.get(), 0, {0, 0, {0}}, {4, 4, {1}}, 0, 3, layerTexels.packed()));
        list.updateImage(updateImageCmd(cube.get(), 0, {0, 0, {0}}, {4, 4, {1}}, 0, 6, faces.packed()));
        // The 3 x 2 box at (1, 2) lands at (4, 5), and its far edge stays inside the 8 x 8 image.
        // Uneven sides and offsets make a swap of x and y visible.
        list.copyImage({src.get(), 0, {1, 2, {0}}, dst.get(), 0, {4, 5, {0}}, {3, 2, {1}}, 0});
        // Source layers 1 and 2 become faces 2 and 3. The other four faces keep what the upload
        // gave them, which the comparison of the whole cube confirms.
        list.copyImage({layers.get(), 0, {0, 0, {1}}, cube.get(), 0, {0, 0, {2}}, {4, 4, {2}}, 0});
    });
    target.place(source.part(1, 2, 0, 3, 2, 1), 4, 5, 0);
    faces.place(layerTexels.part(0, 0, 1, 4, 4, 2), 0, 0, 2);
    EXPECT_TRUE(holdsPacked(readRegion(device(), dst.get(), 0, {0, 0, {0}}, {8, 8, {1}}, 256), target.packed()));
    EXPECT_TRUE(holdsPacked(readRegion(device(), cube.get(), 0, {0, 0, {0}}, {4, 4, {6}}, 384), faces.packed()));
    // The framebuffer route binds a read framebuffer and the destination texture; whichever route
    // ran, both bindings must be back at 0.
    EXPECT_EQ(glInteger(GL_READ_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_CUBE_MAP), 0);
}

// Where the copy reads through framebuffers, a 2D destination takes one layer and says so, and
// layers the source lacks are not read.
TEST_F(TransferCopyTest, FramebufferCopiesKeepToTheLayersThereAre)
{
    // glCopyImageSubData needs no layer framebuffers, so the count and the messages expected below
    // hold only for the other route.
    if (device().hasVersion(4, 3) || device().hasExtension("GL_ARB_copy_image"))
        GTEST_SKIP() << "copies go through glCopyImageSubData here";
    auto layers = makeImage(device(), transferImageDesc(Type::Image2dArray, Format::R8G8B8A8Unorm, {4, 4, {2}}));
    auto flat = makeImage(device(), transferImageDesc(Type::Image2d, Format::R8G8B8A8Unorm, {4, 4, {1}}));
    auto cube = makeImage(device(), transferImageDesc(Type::ImageCube, Format::R8G8B8A8Unorm, {4, 4, {6}}));
    const TexelGrid texels = TexelGrid::make(4, 4, 4, 2, 8);
    // Taken before the uploads, which share the submit with the copies: the single framebuffer
    // expected below means the uploads add none.
    const std::size_t framebuffers = device().imageLayerFboCount();
    submit([&](RenderCommandList& list) {
        list.updateImage(updateImageCmd(layers.get(), 0, {0, 0, {0}}, {4, 4, {1}}, 0, 2, texels.packed()));
        // Two layers asked of a 2D destination come down to one, source layer 1. The cube copy
        // after it asks for layers 1 to 3, of which only layer 1 exists, so both copies read
        // through the same framebuffer.
        list.copyImage({layers.get(), 0, {0, 0, {1}}, flat.get(), 0, {0, 0, {0}}, {4, 4, {2}}, 0});
        list.copyImage({layers.get(), 0, {0, 0, {1}}, cube.get(), 0, {0, 0, {0}}, {4, 4, {3}}, 0});
    });
    EXPECT_EQ(log().count("Assertion failed [cmd.extent.layers == 1] : "), 1);
    EXPECT_EQ(log().count("The copy-image command names layers 1 to 3 of an image of 2 layers; the layers past its end "
                          "are skipped."),
        1);
    EXPECT_EQ(device().imageLayerFboCount(), framebuffers + 1) << "layer 1 of the source only";
    EXPECT_TRUE(holdsPacked(readRegion(device(), flat.get(), 0, {0, 0, {0}}, {4, 4, {1}}, 64), texels.part(0, 0, 1, 4, 4, 1).packed()));
}

// A read that would write more bytes than the command allows is refused on every route, and the
// buffer keeps its bytes; the list goes on.
TEST_F(TransferCopyTest, ReadBacksStayWithinTheirBytes)
{
    auto image = makeImage(device(), transferImageDesc(Type::Image2dArray, Format::R8G8B8A8Unorm, {4, 4, {2}}));
    auto buffer = transferBuffer(device(), 256);
    const TexelGrid texels = TexelGrid::make(4, 4, 4, 2, 3);
    submit([&](RenderCommandList& list) {
        list.updateImage(updateImageCmd(image.get(), 0, {0, 0, {0}}, {4, 4, {1}}, 0, 2, texels.packed()));
        // Two layers of 4 x 4 texels at 4 bytes need 128 bytes, one more than the 127 allowed.
        list.copyImageToBuffer({image.get(), 0, {0, 0, {0}}, {4, 4, {2}}, 0, buffer.get(), 0, 127, 0, 0});
        // With rows of 8 texels, three full strides of 32 bytes and a last row of 16 make 112. The
        // 64 bytes allowed would do for tightly packed rows, so the check has to count the stride.
        list.copyImageToBuffer({image.get(), 0, {0, 0, {0}}, {4, 4, {1}}, 0, buffer.get(), 8, 64, 8, 0});
        // Exactly 64 bytes, so it must go through. Placed after the two refused reads, it also
        // shows that they don't end the list.
        list.copyImageToBuffer({image.get(), 0, {0, 0, {1}}, {4, 4, {1}}, 0, buffer.get(), 128, 64, 0, 0});
    });
    EXPECT_EQ(log().count("The copy-image-to-buffer command is skipped: its 4 x 4 x 2 region packs into 128 bytes, and it "
                          "allows 127."),
        1);
    EXPECT_EQ(log().count("The copy-image-to-buffer command is skipped: its 4 x 4 x 1 region packs into 112 bytes, and it "
                          "allows 64."),
        1)
        << "rows of 8 texels";
    // Both refused reads aimed at the first 128 bytes, which must therefore still be untouched;
    // layer 1 follows them at its offset of 128.
    Bytes expected(128, untouched);
    const Bytes second = texels.part(0, 0, 1, 4, 4, 1).packed();
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_TRUE(holdsPacked(bufferBytes(*buffer), expected));
}

// Commands that name no resource are skipped with their name.
TEST_F(TransferCopyTest, CommandsWithoutTheirResourcesAreSkipped)
{
    auto image = makeImage(device(), transferImageDesc(Type::Image2d, Format::R8G8B8A8Unorm, {4, 4, {1}}));
    auto buffer = transferBuffer(device(), 64);
    const Bytes data(64, 1);
    submit([&](RenderCommandList& list) {
        // Each command lacks one resource and is otherwise filled in. The null pointer has to be
        // noticed before anything is read from it, and one skipped command must not keep the next
        // from being reported.
        list.copyBuffer({nullptr, 0, buffer.get(), 0, 4});
        list.copyImage({image.get(), 0, {0, 0, {0}}, nullptr, 0, {0, 0, {0}}, {1, 1, {1}}, 0});
        list.copyBufferToImage({buffer.get(), 0, 0, 0, 0, nullptr, 0, {0, 0, {0}}, {1, 1, {1}}, 0});
        list.copyImageToBuffer({nullptr, 0, {0, 0, {0}}, {1, 1, {1}}, 0, buffer.get(), 0, 4, 0, 0});
        list.updateImage(updateImageCmd(nullptr, 0, {0, 0, {0}}, {4, 4, {1}}, 0, 1, data));
        list.generateMipmap({nullptr, 0, 0});
    });
    // A count of exactly one per text also catches a command that reports itself twice or under
    // another's name.
    for (const char* line : {"The copy-buffer command is skipped: it names no source buffer.",
             "The copy-image command is skipped: it names no destination image.",
             "The copy-buffer-to-image command is skipped: it names no image.",
             "The copy-image-to-buffer command is skipped: it names no image.",
             "The update-image command is skipped: it names no image.",
             "The generate-mipmap command is skipped: it names no image."})
        EXPECT_EQ(log().count(line), 1) << line;
    // The buffer was the destination of the buffer copy and of the read-back, so its bytes show
    // that neither wrote anything.
    EXPECT_EQ(bufferBytes(*buffer), Bytes(64, untouched));
}

} // namespace
} // namespace tarn::_3d::test::copies
