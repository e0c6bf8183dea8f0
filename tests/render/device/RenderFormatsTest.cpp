/*
 * Pins the translation from Vulkan-numbered formats, usage flags and pipeline enums to their GL
 * counterparts, mostly by calling conversion functions that return plain values. Two small helpers
 * cast raw numbers to the image and vertex enums, so the tests can also reach numbers that have no
 * record. A zero size or a zero internal format means "no support" throughout. Only the last test
 * asks a device, through the DeviceTest fixture, because the answer there also depends on the
 * context's version and extensions.
 */
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include "render/device/GLRenderConversions.h"
#include "render/device/GLRenderFormats.h"
#include "render/device/RenderImage.h"
#include "render/device/RenderPipelineStateDescs.h"

#include "render/device/DeviceTestSupport.h"

namespace tarn::_3d::test {
namespace {

// The enum type picks the overload of getGlFormatInfo, so one number can give different records
// here and in vertex(): 44 has GL_RGBA8 storage as an image and size GL_BGRA as an attribute.
GLRenderImageFormatInfo image(uint32_t value)
{
    return getGlFormatInfo(static_cast<RenderImageFormatEnum>(value));
}

GLRenderVertexFormatInfo vertex(uint32_t value)
{
    return getGlFormatInfo(static_cast<RenderVertexFormatEnum>(value));
}

// The other tests pass bare numbers, so an enumerator that moved would leave them checking a
// different format than the device uses under that name.
TEST(RenderFormatsTest, EnumeratorsCarryTheVulkanNumbers)
{
    EXPECT_EQ(static_cast<uint32_t>(RenderImageFormatEnum::R8G8B8A8Unorm), 37u);
    EXPECT_EQ(static_cast<uint32_t>(RenderImageFormatEnum::B8G8R8Unorm), 30u);
    EXPECT_EQ(static_cast<uint32_t>(RenderImageFormatEnum::D24UnormS8Uint), 129u);
    EXPECT_EQ(static_cast<uint32_t>(RenderImageFormatEnum::BC1RgbaUnormBlock), 133u);
    EXPECT_EQ(static_cast<uint32_t>(RenderImageFormatEnum::BC3UnormBlock), 137u);
    EXPECT_EQ(static_cast<uint32_t>(RenderVertexFormatEnum::R32G32B32Sfloat), 106u);
    EXPECT_EQ(static_cast<uint32_t>(RenderVertexFormatEnum::ASTC12x12SrgbBlock), 184u);
}

TEST(RenderFormatsTest, ImageRecordsAndTheirDerivedTests)
{
    const auto rgba = image(37);
    EXPECT_EQ(rgba.formatSize, 4u);
    EXPECT_EQ(rgba.internalFormat, GLenum(GL_RGBA8));
    EXPECT_EQ(rgba.externalFormat, GLenum(GL_RGBA));
    EXPECT_EQ(rgba.externalType, GLenum(GL_UNSIGNED_BYTE));
    EXPECT_TRUE(rgba.isColorRenderable());
    EXPECT_EQ(rgba.clearType(), GLenum(GL_FLOAT));
    EXPECT_EQ(rgba.imageAspect(), GLenum(GL_COLOR_ATTACHMENT0));

    // GL has no BGRA storage format, so the swapped channel order shows only in externalFormat.
    const auto bgra = image(44);
    EXPECT_EQ(bgra.internalFormat, GLenum(GL_RGBA8));
    EXPECT_EQ(bgra.externalFormat, GLenum(GL_BGRA));
    // In Vulkan's list 43 and 50 are the sRGB forms of the RGBA and BGRA formats; the first has a
    // record, the second does not.
    EXPECT_NE(image(43).internalFormat, 0u);
    EXPECT_EQ(image(50).internalFormat, 0u);
    EXPECT_EQ(image(15).internalFormat, 0u);

    // A clear type does not imply that the format can be attached: this one reports GL_FLOAT but
    // no attachment compatibility, so the two have to be tested separately.
    const auto shared = image(123);
    EXPECT_NE(shared.internalFormat, 0u);
    EXPECT_EQ(shared.attachmentCompatibility(), 0u);
    EXPECT_EQ(shared.clearType(), GLenum(GL_FLOAT));

    // The clear type describes colour data, so this format yields 0 although it is depth
    // renderable. imageAspect() returns a GL attachment point, and a format with both depth and
    // stencil gets the combined one.
    const auto depth = image(125);
    EXPECT_TRUE(depth.isDepthRenderable());
    EXPECT_FALSE(depth.isStencilRenderable());
    EXPECT_EQ(depth.clearType(), 0u);
    EXPECT_EQ(depth.imageAspect(), GLenum(GL_DEPTH_ATTACHMENT));
    const auto depthStencil = image(129);
    EXPECT_TRUE(depthStencil.isDepthRenderable() && depthStencil.isStencilRenderable());
    EXPECT_EQ(depthStencil.imageAspect(), GLenum(GL_DEPTH_STENCIL_ATTACHMENT));
    EXPECT_EQ(image(127).imageAspect(), GLenum(GL_STENCIL_ATTACHMENT));

    // GL clears float, signed and unsigned colour buffers through separate calls, so integer
    // formats must not report GL_FLOAT.
    EXPECT_EQ(image(98).clearType(), GLenum(GL_UNSIGNED_INT));
    EXPECT_EQ(image(42).clearType(), GLenum(GL_INT));

    // Numbers without a record, even one as far out as 1000, must give zeros in every field. The
    // sum checks four fields at once, and the derived tests must cope with such a record too.
    for (uint32_t unsupported : {0u, 1u, 128u, 131u, 138u, 1000u}) {
        const auto info = image(unsupported);
        EXPECT_EQ(info.formatSize + info.internalFormat + info.externalFormat + info.externalType, 0u) << unsupported;
        EXPECT_FALSE(info.isCompressed()) << unsupported;
        EXPECT_EQ(info.imageAspect(), 0u) << unsupported;
    }
}

TEST(RenderFormatsTest, DdsFormatsHaveRecords)
{
    const auto bgr = image(30);
    EXPECT_EQ(bgr.internalFormat, GLenum(GL_RGB8));
    EXPECT_EQ(bgr.externalFormat, GLenum(GL_BGR));
    EXPECT_FALSE(bgr.isCompressed());

    struct Case {
        uint32_t value;
        GLenum internal;
        // Bytes per block of 4x4 texels. A 16x16 image has 16 blocks, so it takes 128 bytes at 8
        // per block and 256 at 16.
        uint32_t blockSize;
    };
    for (const Case& c : {Case{133, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 8}, Case{135, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 16},
             Case{137, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 16}}) {
        const auto info = image(c.value);
        EXPECT_EQ(info.internalFormat, c.internal) << c.value;
        EXPECT_TRUE(info.isCompressed()) << c.value;
        EXPECT_EQ(info.compressedBlockSize(), c.blockSize) << c.value;
        EXPECT_EQ(info.attachmentCompatibility(), 0u) << c.value;
        EXPECT_EQ(info.clearType(), 0u) << c.value;
    }
}

TEST(RenderFormatsTest, VertexRuleCoversSixtyFormats)
{
    int supported = 0;
    // Support is read from formatSize alone. Formats in BGRA order hold the token GL_BGRA there,
    // which is nonzero too, so they count like those with a component count. Adding or dropping a
    // vertex format changes the total.
    for (uint32_t value = 0; value < 200; ++value)
        supported += vertex(value).formatSize != 0 ? 1 : 0;
    EXPECT_EQ(supported, 60);

    struct Case {
        uint32_t value;
        // Holds what GL takes as the size of an attribute: a component count or the token GL_BGRA.
        int32_t size;
        GLenum type;
        bool normalized;
        // 0 for data read as floats, normalized integers included, 1 for integers that stay
        // integers, 2 for doubles.
        uint32_t kind;
    };
    // GL accepts GL_BGRA as a size only for normalized attributes, and both such rows are
    // normalized. For packed types the size counts channels, not words: 68 is a single 32-bit word
    // of size 4.
    for (const Case& c : {Case{106, 3, GL_FLOAT, false, 0}, Case{23, 3, GL_UNSIGNED_BYTE, true, 0},
             Case{98, 1, GL_UNSIGNED_INT, false, 1}, Case{115, 2, GL_DOUBLE, false, 2},
             Case{44, GL_BGRA, GL_UNSIGNED_BYTE, true, 0}, Case{59, GL_BGRA, GL_INT_2_10_10_10_REV, true, 0},
             Case{68, 4, GL_UNSIGNED_INT_2_10_10_10_REV, false, 1}, Case{97, 4, GL_HALF_FLOAT, false, 0},
             Case{42, 4, GL_BYTE, false, 1}, Case{122, 3, GL_UNSIGNED_INT_10F_11F_11F_REV, false, 0}}) {
        const auto info = vertex(c.value);
        EXPECT_EQ(info.formatSize, c.size) << c.value;
        EXPECT_EQ(info.externalType, c.type) << c.value;
        EXPECT_EQ(info.normalized, c.normalized) << c.value;
        EXPECT_EQ(info.attributeKind, c.kind) << c.value;
    }
    for (uint32_t unsupported : {110u, 111u, 113u, 11u, 29u, 30u, 51u, 123u})
        EXPECT_EQ(vertex(unsupported).formatSize, 0) << unsupported;
}

TEST(RenderFormatsTest, BufferAndMappingBitsFollowTheUsage)
{
    using Usage = RenderBufferUsageFlagsEnum;
    // 0x41 is GL_MAP_READ_BIT (0x01) with GL_MAP_PERSISTENT_BIT (0x40); the transfer flag adds
    // nothing.
    EXPECT_EQ(getGlBufferStorageFlags(Usage::HostVisibleSrcBit | Usage::TransferDstBit), 0x41u);
    EXPECT_EQ(getGlBufferStorageFlags(Usage::HostTransferDstBit | Usage::UniformBufferBit), GLbitfield(GL_DYNAMIC_STORAGE_BIT));
    // GL allows coherent storage only with persistent, and persistent only with read or write, so
    // the coherent flag alone must yield no bits.
    EXPECT_EQ(getGlBufferStorageFlags(Usage::HostCoherentAccessBit), 0u);
    EXPECT_EQ(getGlBufferStorageFlags(Usage::HostVisibleDstBit | Usage::HostCoherentAccessBit),
        GLbitfield(GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT));

    // In these cases a transfer-destination flag of either kind turns the hint from static to
    // dynamic. Vertex or index use selects the draw hints, and a vertex buffer with both transfer
    // flags gets the copy hint.
    EXPECT_EQ(getGlBufferUsageHint(Usage::None), GLenum(GL_STATIC_READ));
    EXPECT_EQ(getGlBufferUsageHint(Usage::TransferDstBit), GLenum(GL_DYNAMIC_READ));
    EXPECT_EQ(getGlBufferUsageHint(Usage::VertexBufferBit | Usage::HostTransferDstBit), GLenum(GL_DYNAMIC_DRAW));
    EXPECT_EQ(getGlBufferUsageHint(Usage::VertexBufferBit | Usage::TransferDstBit | Usage::HostTransferDstBit),
        GLenum(GL_DYNAMIC_COPY));
    EXPECT_EQ(getGlBufferUsageHint(Usage::IndexBufferBit), GLenum(GL_STATIC_DRAW));

    using Map = RenderMapMemoryFlagsEnum;
    struct Case {
        Map flags;
        GLbitfield persistent;
    };
    // Writing brings explicit flushing: 0x72 is write 0x02, explicit flush 0x10, unsynchronized
    // 0x20 and persistent 0x40. GL forbids unsynchronized together with reading, so 0x53 lacks
    // 0x20.
    for (const Case& c : {Case{Map::ReadBit, 0x41}, Case{Map::WriteBit, 0x72}, Case{Map::ReadBit | Map::WriteBit, 0x53},
             Case{Map::None, 0x60}}) {
        EXPECT_EQ(getGlMapMemoryFlagsBits(c.flags, true, false), c.persistent);
        // The persistent bit is set in each row, so subtracting 0x40 just clears it: 0x72 becomes
        // 0x32.
        EXPECT_EQ(getGlMapMemoryFlagsBits(c.flags, false, false), c.persistent - 0x40);
        EXPECT_EQ(getGlMapMemoryFlagsBits(c.flags, true, true), c.persistent | 0x80);
    }
}

TEST(RenderFormatsTest, DescriptionEnumsConvertWithTheirFallbacks)
{
    EXPECT_EQ(getGlPrimitiveTopology(RenderPrimitiveTopologyEnum::PatchList), GLenum(GL_PATCHES));
    // 11 lies past PatchList. Each enum has its own fallback for such values, and a caller cannot
    // tell GL_POINTS or GL_ZERO from a regular result.
    EXPECT_EQ(getGlPrimitiveTopology(static_cast<RenderPrimitiveTopologyEnum>(11)), GLenum(GL_POINTS));
    EXPECT_EQ(getGlFrontFace(RenderFrontFaceEnum::Clockwise), 0x0900u);
    // glCullFace does not accept 0, so a caller has to handle None without passing the result on.
    EXPECT_EQ(getGlCullMode(RenderCullModeFlagsEnum::None), 0u);
    EXPECT_EQ(getGlCompareOpEnum(RenderCompareOpEnum::GreaterOrEqual), GLenum(GL_GEQUAL));
    EXPECT_EQ(getGlCompareOpEnum(static_cast<RenderCompareOpEnum>(8)), 0u);
    EXPECT_EQ(getGlBlendFactor(RenderBlendFactorEnum::OneMinusSrc1Alpha), GLenum(GL_ONE_MINUS_SRC1_ALPHA));
    EXPECT_EQ(getGlBlendFactor(static_cast<RenderBlendFactorEnum>(19)), GLenum(GL_ZERO));
    EXPECT_EQ(getGlLogicOp(RenderLogicOpEnum::Equivalent), GLenum(GL_EQUIV));
    EXPECT_EQ(getGlStencilOp(RenderStencilOpEnum::DecrementAndWrap), GLenum(GL_DECR_WRAP));
    // The first argument is the filter within a level, the second the one between levels, and the
    // flag says whether mipmaps are used. With false the second drops out.
    EXPECT_EQ(getGlMinFilterEnum(RenderSamplerFilterEnum::Linear, RenderSamplerFilterEnum::Nearest, true),
        GLenum(GL_LINEAR_MIPMAP_NEAREST));
    EXPECT_EQ(getGlMinFilterEnum(RenderSamplerFilterEnum::Nearest, RenderSamplerFilterEnum::Linear, true),
        GLenum(GL_NEAREST_MIPMAP_LINEAR));
    EXPECT_EQ(getGlMinFilterEnum(RenderSamplerFilterEnum::Linear, RenderSamplerFilterEnum::Linear, false),
        GLenum(GL_LINEAR));
    EXPECT_EQ(getGlShaderStageBits(RenderShaderStageFlagsEnum::VertexBit | RenderShaderStageFlagsEnum::FragmentBit),
        GLbitfield(GL_VERTEX_SHADER_BIT | GL_FRAGMENT_SHADER_BIT));
    // A slot is an index, not a bit, and -1 means no stage, so it has to be checked before it
    // indexes anything.
    EXPECT_EQ(getShaderStageSlot(RenderShaderStageFlagsEnum::ComputeBit), 0);
    EXPECT_EQ(getShaderStageSlot(RenderShaderStageFlagsEnum::FragmentBit), 4);
    EXPECT_EQ(getShaderStageSlot(RenderShaderStageFlagsEnum::None), -1);
}

TEST(RenderFormatsTest, MipChainsClampToTheLargestSide)
{
    struct Case {
        RenderExtent extent;
        uint32_t requested;
        uint32_t levels;
    };
    // A full chain has floor(log2(largest side)) + 1 levels, with depth counted as a side: 4x4x64
    // gives 6 + 1 = 7. A request can only shorten the chain, and 0 asks for all of it.
    for (const Case& c : {Case{{16, 16, {1}}, 10, 5}, Case{{4, 4, {1}}, 8, 3}, Case{{4, 4, {64}}, 10, 7},
             Case{{16, 16, {1}}, 0, 5}, Case{{1, 1, {1}}, 3, 1}, Case{{1000, 3, {1}}, 1, 1}}) {
        EXPECT_EQ(maxMipLevels(c.extent, c.requested), c.levels)
            << c.extent.width << "x" << c.extent.height << "x" << c.extent.depth << " asking " << c.requested;
    }
    // This one deals in the index of the last level, not a count, so a side of 1024 allows 10. An
    // empty extent must give 0, although log2 has no value there.
    EXPECT_EQ(maxMipLevel({1024, 1, {1}}, 4), 4u);
    EXPECT_EQ(maxMipLevel({1024, 1, {1}}, 40), 10u);
    EXPECT_EQ(maxMipLevel({0, 0, {0}}, 40), 0u);
}

using FormatSupportTest = DeviceTest;

TEST_F(FormatSupportTest, SupportFollowsVersionAndExtensions)
{
    auto& dev = device();
    EXPECT_TRUE(dev.isSupportedFormat(RenderImageFormatEnum::R8G8B8A8Unorm));
    // Number 50 has no image record, so no version or extension can make it supported.
    EXPECT_FALSE(dev.isSupportedFormat(RenderImageFormatEnum::B8G8R8A8Srgb));
    // The expected value is worked out from the running context, so the test holds with and
    // without the extension.
    EXPECT_EQ(dev.isSupportedFormat(RenderImageFormatEnum::R5G6B5UnormPack16),
        dev.hasVersion(4, 1) || dev.hasExtension("GL_ARB_ES2_compatibility"));
    EXPECT_EQ(dev.isSupportedFormat(RenderImageFormatEnum::S8Uint),
        dev.hasVersion(4, 4) || dev.hasExtension("GL_ARB_texture_stencil8"));
    // llvmpipe lists the S3TC formats on both contexts.
    EXPECT_TRUE(dev.isSupportedFormat(RenderImageFormatEnum::BC1RgbaUnormBlock));
    EXPECT_TRUE(dev.isSupportedFormat(RenderImageFormatEnum::BC3UnormBlock));
    // S3TC support alone is not enough: the variant without alpha has no record.
    EXPECT_FALSE(dev.isSupportedFormat(RenderImageFormatEnum::BC1RgbUnormBlock));

    EXPECT_FALSE(dev.isSupportedFormat(RenderVertexFormatEnum::R64Uint));
    EXPECT_TRUE(dev.isSupportedFormat(RenderVertexFormatEnum::R64G64Sfloat));
    EXPECT_EQ(dev.isSupportedFormat(RenderVertexFormatEnum::B10G11R11UfloatPack32),
        dev.hasVersion(4, 4) || dev.hasExtension("GL_ARB_vertex_type_10f_11f_11f_rev"));
}

} // namespace
} // namespace tarn::_3d::test
