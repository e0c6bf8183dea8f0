#include "render/device/TransferTestSupport.h"

#include <cstring>

// Uploads and read-backs of every image type, byte for byte: what a region's data puts into an
// image comes back out of it, on whichever route the context takes.
namespace tarn::_3d::test::roundtrip {
namespace {

using Format = RenderImageFormatEnum;
using Type = RenderImageTypeEnum;

class TransferRoundTripTest : public TransferTest {};

// A box of an image: corner, size, first image (layer, face or slice) and image count, in the model's
// terms: a 1D array's layers are images of one row.
struct Box {
    uint32_t x, y, image, width, height, images;
};

struct TypeCase {
    const char* name;
    Type type;
    RenderExtent extent;
    Box part;
};

// The update-image record of a box: 3D images take the slices as depth, the others as layers.
RenderUpdateImageCmd boxUpdate(Type type, RenderImage* image, const Box& box, const Bytes& data)
{
    const bool slices = type == Type::Image3d;
    const RenderOffset offset{static_cast<int32_t>(box.x), static_cast<int32_t>(box.y),
        {slices ? static_cast<int32_t>(box.image) : 0}};
    const RenderExtent extent{box.width, box.height, {slices ? box.images : 1}};
    return updateImageCmd(image, 0, offset, extent, slices ? 0 : box.image, slices ? 1 : box.images, data);
}

// The whole image, then a part of it with other texels; read back whole and in part.
TEST_F(TransferRoundTripTest, EveryImageTypeComesBackAsUploaded)
{
    const TypeCase cases[] = {
        {"1D", Type::Image1d, {16, 1, {1}}, {5, 0, 0, 7, 1, 1}},
        {"2D", Type::Image2d, {5, 3, {1}}, {1, 1, 0, 3, 2, 1}},
        {"3D, one slice", Type::Image3d, {4, 4, {4}}, {0, 0, 2, 4, 4, 1}},
        {"cube, two faces", Type::ImageCube, {4, 4, {6}}, {1, 1, 3, 2, 2, 2}},
        {"1D array, two layers", Type::Image1dArray, {8, 1, {4}}, {2, 0, 1, 5, 1, 2}},
        {"2D array, one layer", Type::Image2dArray, {4, 3, {4}}, {0, 0, 2, 4, 3, 1}},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = makeImage(device(), transferImageDesc(c.type, Format::R8G8B8A8Unorm, c.extent));
        const Box whole{0, 0, 0, c.extent.width, c.extent.height, c.extent.layers};
        TexelGrid model = TexelGrid::make(4, whole.width, whole.height, whole.images, 1);
        const TexelGrid part = TexelGrid::make(4, c.part.width, c.part.height, c.part.images, 2);
        const Bytes wholeData = model.packed();
        const Bytes partData = part.packed();
        submit([&](RenderCommandList& list) {
            list.updateImage(boxUpdate(c.type, image.get(), whole, wholeData));
            list.updateImage(boxUpdate(c.type, image.get(), c.part, partData));
        });
        model.place(part, c.part.x, c.part.y, c.part.image);

        const Bytes all = readRegion(device(), image.get(), 0, {0, 0, {0}}, c.extent, model.packed().size() + 8);
        EXPECT_TRUE(holdsPacked(all, model.packed()));
        const RenderOffset at{static_cast<int32_t>(c.part.x), static_cast<int32_t>(c.part.y),
            {static_cast<int32_t>(c.part.image)}};
        const Bytes some = readRegion(
            device(), image.get(), 0, at, {c.part.width, c.part.height, {c.part.images}}, part.packed().size() + 8);
        EXPECT_TRUE(holdsPacked(some, part.packed()));
    }
}

// One-byte texels three to a row: every row starts 4 bytes after the one before, and layer i of the
// read-back starts at i x 2 rows x 4 bytes.
TEST_F(TransferRoundTripTest, RowsStartOnFourByteBoundaries)
{
    auto image = makeImage(device(), transferImageDesc(Type::Image2dArray, Format::R8Unorm, {3, 2, {3}}));
    const TexelGrid texels = TexelGrid::make(1, 3, 2, 3, 5);
    const Bytes data = texels.packed(0, 0, 0xEE);
    ASSERT_EQ(data.size(), 2u * 8 + 4 + 3);
    submit([&](RenderCommandList& list) {
        list.updateImage(updateImageCmd(image.get(), 0, {0, 0, {0}}, {3, 2, {1}}, 0, 3, data));
    });
    const Bytes read = readRegion(device(), image.get(), 0, {0, 0, {0}}, {3, 2, {3}}, 24);
    for (uint32_t layer = 0; layer < 3; ++layer) {
        for (uint32_t row = 0; row < 2; ++row) {
            for (uint32_t x = 0; x < 3; ++x)
                EXPECT_EQ(read[layer * 8 + row * 4 + x], *texels.texel(x, row, layer)) << layer << ", " << row << ", " << x;
            EXPECT_EQ(read[layer * 8 + row * 4 + 3], untouched) << "the padding of row " << row << " of layer " << layer;
        }
    }
}

// Texels of one to sixteen bytes, packed ones among them: a 3 x 2 region, whose rows are padded
// where the texel size is not a multiple of 4, goes in and comes out unchanged. Data sized for any
// other texel size would be refused or come back shifted.
TEST_F(TransferRoundTripTest, EveryTexelSizeComesBackAsUploaded)
{
    const std::pair<Format, uint32_t> formats[] = {
        {Format::R8Uint, 1},
        {Format::R8G8Uint, 2},
        {Format::R4G4B4A4UnormPack16, 2},
        {Format::R5G6B5UnormPack16, 2},
        {Format::R8G8B8Unorm, 3},
        {Format::A2B10G10R10UintPack32, 4},
        {Format::R16G16B16Uint, 6},
        {Format::R16G16B16A16Uint, 8},
        {Format::R32G32B32A32Uint, 16},
    };
    for (const auto& [format, texelSize] : formats) {
        SCOPED_TRACE(static_cast<int>(format));
        if (!device().isSupportedFormat(format))
            continue;
        auto image = makeImage(device(), transferImageDesc(Type::Image2d, format, {3, 2, {1}}));
        const TexelGrid texels = TexelGrid::make(texelSize, 3, 2, 1, texelSize);
        submit([&](RenderCommandList& list) {
            list.updateImage(updateImageCmd(image.get(), 0, {0, 0, {0}}, {3, 2, {1}}, 0, 1, texels.packed(0, 0, 0xEE)));
        });
        EXPECT_TRUE(holdsPacked(readRegion(device(), image.get(), 0, {0, 0, {0}}, {3, 2, {1}}, 128), texels.packed()));
    }
}

// Strides on both sides: a region taken out of wider rows and taller images lands in the image, and
// goes back out into rows and images of other strides.
TEST_F(TransferRoundTripTest, StridesSpaceRowsAndImages)
{
    auto image = makeImage(device(), transferImageDesc(Type::Image3d, Format::R8G8B8A8Unorm, {4, 4, {3}}));
    const TexelGrid texels = TexelGrid::make(4, 3, 2, 3, 9);
    const Bytes data = texels.packed(5, 4, 0xEE);
    submit([&](RenderCommandList& list) {
        list.updateImage(updateImageCmd(image.get(), 0, {1, 2, {0}}, {3, 2, {3}}, 0, 1, data, 5, 4));
    });
    const Bytes read = readRegion(device(), image.get(), 0, {1, 2, {0}}, {3, 2, {3}}, 256, 7, 3);
    EXPECT_TRUE(holdsPacked(read, texels.packed(7, 3)));
    EXPECT_EQ(glInteger(GL_UNPACK_ROW_LENGTH), 0);
    EXPECT_EQ(glInteger(GL_UNPACK_IMAGE_HEIGHT), 0);
    EXPECT_EQ(glInteger(GL_PACK_ROW_LENGTH), 0);
    EXPECT_EQ(glInteger(GL_PACK_IMAGE_HEIGHT), 0);
    EXPECT_EQ(glInteger(GL_UNPACK_ALIGNMENT), 4);
    EXPECT_EQ(glInteger(GL_PACK_ALIGNMENT), 4);
}

// Uploads from a buffer: two faces of a cube from byte 12 of rows of six texels; face 2 reads the
// source one image further on than face 1. Nothing stays bound.
TEST_F(TransferRoundTripTest, BufferUploadsReadFromTheirOffset)
{
    auto cube = makeImage(device(), transferImageDesc(Type::ImageCube, Format::R8G8B8A8Unorm, {4, 4, {6}}));
    TexelGrid model = TexelGrid::make(4, 4, 4, 6, 3);
    const Bytes initial = model.packed();
    const TexelGrid faces = TexelGrid::make(4, 4, 4, 2, 4);
    Bytes source(12, 0xEE);
    const Bytes packed = faces.packed(6, 0, 0xEE);
    source.insert(source.end(), packed.begin(), packed.end());
    auto buffer = makeBuffer(device(), RenderBufferUsageFlagsEnum::TransferSrcBit, source);
    submit([&](RenderCommandList& list) {
        list.updateImage(updateImageCmd(cube.get(), 0, {0, 0, {0}}, {4, 4, {1}}, 0, 6, initial));
        list.copyBufferToImage({buffer.get(), 12, source.size() - 12, 6, 0, cube.get(), 0, {0, 0, {1}}, {4, 4, {2}}, 0});
    });
    model.place(faces, 0, 0, 1);
    EXPECT_TRUE(holdsPacked(readRegion(device(), cube.get(), 0, {0, 0, {0}}, {4, 4, {6}}, 6 * 64), model.packed()));
    EXPECT_EQ(glInteger(GL_PIXEL_UNPACK_BUFFER_BINDING), 0);
    EXPECT_EQ(glInteger(GL_PIXEL_PACK_BUFFER_BINDING), 0);
    EXPECT_EQ(glInteger(GL_UNPACK_ROW_LENGTH), 0);
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_CUBE_MAP), 0);
}

// Depth in the top 24 bits of each word, stencil in the low 8, from a renderbuffer and from a
// texture alike.
TEST_F(TransferRoundTripTest, DepthStencilWordsHoldDepthAboveStencil)
{
    using Usage = RenderImageUsageFlagsEnum;
    for (const bool sampled : {false, true}) {
        SCOPED_TRACE(sampled ? "texture" : "renderbuffer");
        RenderImageDesc desc = transferImageDesc(Type::Image2d, Format::D24UnormS8Uint, {4, 2, {1}});
        desc.defaultAspectMask = RenderImageAspectFlagsEnum::DepthBit | RenderImageAspectFlagsEnum::StencilBit;
        desc.usage = Usage::DepthStencilAttachmentBit | Usage::TransferSrcBit | (sampled ? Usage::SampledBit : Usage::None);
        auto image = makeImage(device(), desc);
        ASSERT_EQ(resource_cast<GLRenderImagePtr>(image.get())->isRenderbuffer(), !sampled);
        RenderFramebufferDesc fbDesc;
        fbDesc.extent = {4, 2, {1}};
        fbDesc.colorAttachments.clear();
        fbDesc.depthStencilAttachment = image.get();
        RenderHandle<RenderFramebuffer> framebuffer(device().createFramebuffer(fbDesc));
        ASSERT_NE(framebuffer, nullptr);

        RenderAttachmentClear farClear{6, 0, {}};
        farClear.clearValue.float32[0] = 1.0f;
        farClear.clearValue.int32[1] = 0x5A;
        RenderAttachmentClear nearClear{6, 0, {}};
        nearClear.clearValue.float32[0] = 0.0f;
        nearClear.clearValue.int32[1] = 0xA5;
        const RenderRect all{0, 0, 4, 2};
        const RenderRect left{0, 0, 1, 2};
        submit([&](RenderCommandList& list) {
            list.bindFramebuffer({framebuffer.get()});
            list.clear({1, &farClear, 1, &all});
            list.clear({1, &nearClear, 1, &left});
        });
        const Bytes read = readRegion(device(), image.get(), 0, {0, 0, {0}}, {4, 2, {1}}, 32);
        for (uint32_t i = 0; i < 8; ++i) {
            uint32_t word = 0;
            std::memcpy(&word, read.data() + 4 * i, 4);
            const uint32_t expected = i % 4 == 0 ? 0x000000A5u : (0xFFFFFFu << 8) | 0x5Au;
            EXPECT_EQ(word, expected) << "texel " << i % 4 << ", " << i / 4;
        }
    }
}

// As picking reads: one texel of a two-word image into bytes 0 to 7 and single words of another image
// into bytes 8 and 16 of one buffer, through a fence and a mapping; bytes 12 to 15 and from 20 on stay.
TEST_F(TransferRoundTripTest, SingleTexelReadsFillTheirPlacesOnly)
{
    using Usage = RenderImageUsageFlagsEnum;
    auto ids = makeImage(device(), transferImageDesc(Type::Image2d, Format::R32G32Uint, {4, 4, {1}}));
    RenderImageDesc depthDesc = transferImageDesc(Type::Image2d, Format::R32Uint, {4, 4, {1}});
    depthDesc.usage = Usage::ColorAttachmentBit | Usage::TransferSrcBit;
    auto words = makeImage(device(), depthDesc);
    ASSERT_TRUE(resource_cast<GLRenderImagePtr>(words.get())->isRenderbuffer());
    RenderFramebufferDesc fbDesc;
    fbDesc.extent = {4, 4, {1}};
    fbDesc.colorAttachments = {words.get()};
    RenderHandle<RenderFramebuffer> framebuffer(device().createFramebuffer(fbDesc));
    ASSERT_NE(framebuffer, nullptr);

    std::vector<uint32_t> idWords;
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            idWords.push_back(1000 + x + 10 * y);
            idWords.push_back(0xA0000000u + y);
        }
    }
    const Bytes idData(reinterpret_cast<const uint8_t*>(idWords.data()),
        reinterpret_cast<const uint8_t*>(idWords.data() + idWords.size()));
    RenderAttachmentClear background{1, 0, {}};
    background.clearValue.uint32[0] = 7;
    RenderAttachmentClear marked{1, 0, {}};
    marked.clearValue.uint32[0] = 0xDEADBEEF;
    const RenderRect all{0, 0, 4, 4};
    const RenderRect corner{3, 3, 1, 1};
    auto result = transferBuffer(device(), 32);
    auto fence = handle(device().createFence({0}));
    RenderHandle<RenderCommandList> list(device().createCommandList());
    list->begin();
    list->updateImage(updateImageCmd(ids.get(), 0, {0, 0, {0}}, {4, 4, {1}}, 0, 1, idData));
    list->bindFramebuffer({framebuffer.get()});
    list->clear({1, &background, 1, &all});
    list->clear({1, &marked, 1, &corner});
    list->copyImageToBuffer({ids.get(), 0, {2, 1, {0}}, {1, 1, {1}}, 0, result.get(), 0, 8, 0, 0});
    list->copyImageToBuffer({words.get(), 0, {0, 0, {0}}, {1, 1, {1}}, 0, result.get(), 8, 4, 0, 0});
    list->copyImageToBuffer({words.get(), 0, {3, 3, {0}}, {1, 1, {1}}, 0, result.get(), 16, 4, 0, 0});
    list->end();
    device().submit(list.get(), fence.get());
    ASSERT_TRUE(device().waitFence(fence.get()));

    const auto* mapped =
        static_cast<const uint8_t*>(device().mapBufferMemory(result.get(), 0, 32, RenderMapMemoryFlagsEnum::ReadBit));
    ASSERT_NE(mapped, nullptr);
    const Bytes bytes(mapped, mapped + 32);
    device().unmapBufferMemory(result.get());
    uint32_t got[8];
    std::memcpy(got, bytes.data(), sizeof(got));
    EXPECT_EQ(got[0], 1000u + 2 + 10);
    EXPECT_EQ(got[1], 0xA0000001u);
    EXPECT_EQ(got[2], 7u);
    EXPECT_EQ(got[4], 0xDEADBEEFu);
    for (const std::size_t i : {12, 13, 14, 15, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31})
        EXPECT_EQ(bytes[i], untouched) << "byte " << i;
}

} // namespace
} // namespace tarn::_3d::test::roundtrip
