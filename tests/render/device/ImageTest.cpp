/*
 * Checks how createImage maps a description to GL storage: the texture target or renderbuffer it
 * picks, the levels it allocates, and what it logs, refuses or passes on to GL. Descriptions come
 * from imageDesc, the created image sits in a handle, and its wrapper's glId and glImageType serve
 * to query GL for the real state. Expectations split on gl33(), because the route without texture
 * storage differs in maximum level and stencil sampling. Log counts add up within a test, so their
 * checks depend on the order of the steps.
 */
#include "render/device/DeviceTestSupport.h"

namespace tarn::_3d::test {
namespace {

using Type = RenderImageTypeEnum;
using Format = RenderImageFormatEnum;
using Usage = RenderImageUsageFlagsEnum;
using Aspect = RenderImageAspectFlagsEnum;
using ImageTest = DeviceTest;

// The last member of extent is the depth for Image3d and the layer count for array and cube types.
// Cubes count faces, so one cube passes 6 and an array of two cubes passes 12. The aspect defaults
// to colour, so the depth cases pass their own.
RenderImageDesc imageDesc(Type type, Format format, RenderExtent extent, uint32_t mipLevels, Usage usage,
    uint32_t samples = 1, Aspect aspect = Aspect::ColorBit)
{
    RenderImageDesc desc;
    desc.imageType = type;
    desc.format = format;
    desc.defaultAspectMask = aspect;
    desc.extent = extent;
    desc.mipLevels = mipLevels;
    desc.samples = samples;
    desc.usage = usage;
    return desc;
}

// The returned pointer is borrowed from the handle and must not be used once the handle is reset.
GLRenderImage* gl(const RenderHandle<RenderImage>& image)
{
    return resource_cast<GLRenderImagePtr>(image.get());
}

// Target and face are separate because a cube map is bound as a whole while its level sizes are
// queried per face; other types pass the same value twice. A level without storage reports width
// 0, and -1 remains if GL rejects the query.
GLint levelWidth(GLenum target, GLuint texture, GLenum face, GLint level)
{
    GLint width = -1;
    glBindTexture(target, texture);
    glGetTexLevelParameteriv(face, level, GL_TEXTURE_WIDTH, &width);
    glBindTexture(target, 0);
    return width;
}

// The levels a texture really holds: immutable levels where the storage is immutable, else the
// levels allocated below the maximum level.
GLint allocatedLevels(const GLRenderImage* image)
{
    if (!tarn::test::isGL33Run())
        return texParameter(image->glImageType, image->glId, GL_TEXTURE_IMMUTABLE_LEVELS);
    // Widths are probed from level 0 until one reads 0. A 4x4 image gives 4, 2, 1, 0 and so counts
    // 3 levels. The image type doubles as the face here, so this path does not suit cube maps. The
    // bound of 32 ends the loop in any event.
    GLint levels = 0;
    while (levels < 32 && levelWidth(image->glImageType, image->glId, image->glImageType, levels) > 0)
        ++levels;
    return levels;
}

TEST_F(ImageTest, EveryTypeAndFormatFamilyIsCreatedWithoutGlError)
{
    const auto sampled = Usage::TransferDstBit | Usage::SampledBit;
    struct Case {
        RenderImageDesc desc;
        GLenum target;
    };
    // No case asks for more levels than its size has, so clamping plays no part: 64x32 halves down
    // to 1x1 in exactly the 7 levels requested.
    const Case cases[] = {
        {imageDesc(Type::Image1d, Format::R8G8B8A8Unorm, {64, 1, {1}}, 3, sampled), GL_TEXTURE_1D},
        {imageDesc(Type::Image2d, Format::R8G8B8A8Unorm, {64, 32, {1}}, 7, sampled), GL_TEXTURE_2D},
        {imageDesc(Type::Image3d, Format::R16G16B16A16Sfloat, {8, 8, {8}}, 4, sampled), GL_TEXTURE_3D},
        {imageDesc(Type::ImageCube, Format::R8G8B8A8Srgb, {16, 16, {6}}, 5, sampled), GL_TEXTURE_CUBE_MAP},
        {imageDesc(Type::Image1dArray, Format::R32Sfloat, {32, 1, {4}}, 2, sampled), GL_TEXTURE_1D_ARRAY},
        {imageDesc(Type::Image2dArray, Format::R8Unorm, {16, 16, {3}}, 1, sampled), GL_TEXTURE_2D_ARRAY},
        {imageDesc(Type::ImageCubeArray, Format::R8G8Unorm, {8, 8, {12}}, 2, sampled), GL_TEXTURE_CUBE_MAP_ARRAY},
        // Formats GL cannot filter: no level of them may ask for mipmap generation.
        {imageDesc(Type::Image2d, Format::R32Uint, {8, 8, {1}}, 1, sampled), GL_TEXTURE_2D},
        {imageDesc(Type::Image2d, Format::R32G32Uint, {8, 8, {1}}, 4, sampled), GL_TEXTURE_2D},
        {imageDesc(Type::Image2d, Format::D24UnormS8Uint, {8, 8, {1}}, 1, sampled, 1, Aspect::DepthBit | Aspect::StencilBit),
            GL_TEXTURE_2D},
        {imageDesc(Type::Image2d, Format::D32Sfloat, {8, 8, {1}}, 2, sampled, 1, Aspect::DepthBit), GL_TEXTURE_2D},
        // What DDS textures yield.
        {imageDesc(Type::Image2d, Format::B8G8R8Unorm, {8, 8, {1}}, 4, sampled), GL_TEXTURE_2D},
        {imageDesc(Type::Image2d, Format::BC1RgbaUnormBlock, {16, 8, {1}}, 5, sampled), GL_TEXTURE_2D},
        {imageDesc(Type::Image2d, Format::BC2UnormBlock, {8, 8, {1}}, 1, sampled), GL_TEXTURE_2D},
        {imageDesc(Type::Image2dArray, Format::BC3UnormBlock, {8, 8, {2}}, 2, sampled), GL_TEXTURE_2D_ARRAY},
        {imageDesc(Type::ImageCube, Format::BC3UnormBlock, {8, 8, {6}}, 4, sampled), GL_TEXTURE_CUBE_MAP},
    };
    for (const Case& c : cases) {
        auto image = handle(device().createImage(c.desc));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(gl(image)->glImageType, c.target);
        EXPECT_TRUE(glIsTexture(gl(image)->glId));
        // The wrapper has to report the description just as it was requested.
        EXPECT_EQ(image->desc(), c.desc);
        const GLuint name = gl(image)->glId;
        image.reset();
        EXPECT_FALSE(glIsTexture(name)) << "release deletes the texture";
    }
    EXPECT_EQ(log().count("Assertion failed"), 0);
}

TEST_F(ImageTest, MipChainIsClampedWhileTheRequestIsKept)
{
    const auto sampled = Usage::TransferDstBit | Usage::SampledBit;
    struct Case {
        RenderImageDesc desc;
        GLint levels;
    };
    // The full chain follows the largest dimension, and depth counts while layers do not. So 16x16
    // has 5 levels, 4x4 with 64 layers has 3, and 4x4 with a depth of 64 has 7.
    for (const Case& c : {Case{imageDesc(Type::Image2d, Format::R8G8B8A8Unorm, {16, 16, {1}}, 10, sampled), 5},
             Case{imageDesc(Type::Image2dArray, Format::R8G8B8A8Unorm, {4, 4, {64}}, 8, sampled), 3},
             Case{imageDesc(Type::Image3d, Format::R8G8B8A8Unorm, {4, 4, {64}}, 10, sampled), 7}}) {
        auto image = handle(device().createImage(c.desc));
        EXPECT_EQ(allocatedLevels(gl(image)), c.levels);
        EXPECT_EQ(image->mipLevels(), c.desc.mipLevels);
        if (gl33()) {
            // The maximum level follows the request, not the allocation: 10 levels requested give
            // 9, although only 5 exist. GL still treats the chain as complete, since it ignores a
            // maximum level beyond the 1x1 level.
            EXPECT_EQ(texParameter(gl(image)->glImageType, gl(image)->glId, GL_TEXTURE_MAX_LEVEL),
                static_cast<GLint>(c.desc.mipLevels) - 1);
        }
    }
    EXPECT_EQ(log().count("Assertion failed"), 0);
}

TEST_F(ImageTest, LegacyRouteKeepsTheDefaultMaximumLevelForTheLargestRequest)
{
    if (!gl33())
        GTEST_SKIP() << "the route without texture storage runs on the 3.3 context";
    const auto sampled = Usage::TransferDstBit | Usage::SampledBit;
    // GL's initial maximum level is 1000, and a request for 1000 levels leaves it there instead of
    // setting 999. One level fewer goes through the usual subtraction and gives 998.
    auto largest = handle(device().createImage(imageDesc(Type::Image2d, Format::R8Unorm, {4, 4, {1}}, 1000, sampled)));
    EXPECT_EQ(texParameter(GL_TEXTURE_2D, gl(largest)->glId, GL_TEXTURE_MAX_LEVEL), 1000);
    auto below = handle(device().createImage(imageDesc(Type::Image2d, Format::R8Unorm, {4, 4, {1}}, 999, sampled)));
    EXPECT_EQ(texParameter(GL_TEXTURE_2D, gl(below)->glId, GL_TEXTURE_MAX_LEVEL), 998);
    EXPECT_EQ(allocatedLevels(gl(below)), 3);
}

TEST_F(ImageTest, ZeroLevelsAskForTheFullChain)
{
    if (gl33())
        GTEST_SKIP() << "the full chain is the immutable routes' answer";
    auto image = handle(device().createImage(
        imageDesc(Type::Image2d, Format::R8G8B8A8Unorm, {16, 16, {1}}, 0, Usage::SampledBit)));
    // The failed assertion logs and creation carries on. Zero then stands for the whole chain,
    // which for 16x16 is 16, 8, 4, 2, 1.
    EXPECT_EQ(log().count("Assertion failed [desc.mipLevels >= 1] : "), 1);
    EXPECT_EQ(allocatedLevels(gl(image)), 5);
}

TEST_F(ImageTest, RenderTargetsBecomeRenderbuffersUnlessShadersOrTransfersWriteThem)
{
    struct Case {
        Usage usage;
        bool renderbuffer;
    };
    // An attachment that is never sampled, used as storage or written by a transfer can live in a
    // renderbuffer. Being a transfer source does not prevent that, as the second case shows.
    for (const Case& c : {Case{Usage::ColorAttachmentBit, true},
             Case{Usage::DepthStencilAttachmentBit | Usage::TransferSrcBit, true},
             Case{Usage::ColorAttachmentBit | Usage::SampledBit, false},
             Case{Usage::DepthStencilAttachmentBit | Usage::TransferDstBit, false},
             Case{Usage::ColorAttachmentBit | Usage::StorageBit, false}}) {
        // The format has to suit the attachment bit, since a colour format cannot back a
        // depth-stencil attachment.
        const Format format = hasAny(c.usage, Usage::DepthStencilAttachmentBit) ? Format::D24UnormS8Uint
                                                                                 : Format::R8G8B8A8Unorm;
        auto image = handle(device().createImage(imageDesc(Type::Image2d, format, {32, 16, {1}}, 1, c.usage)));
        EXPECT_EQ(gl(image)->isRenderbuffer(), c.renderbuffer) << static_cast<uint32_t>(c.usage);
        const GLuint name = gl(image)->glId;
        EXPECT_EQ(static_cast<bool>(glIsRenderbuffer(name)), c.renderbuffer);
        // Textures and renderbuffers are numbered apart, so a renderbuffer left alive could share
        // its number with a later texture and upset that pass's glIsRenderbuffer check.
        image.reset();
        EXPECT_FALSE(glIsRenderbuffer(name));
    }
}

TEST_F(ImageTest, MultisampleImages)
{
    // Six levels are requested, yet a multisample texture has level 0 and nothing more.
    auto texture = handle(device().createImage(
        imageDesc(Type::Image2d, Format::R8G8B8A8Unorm, {16, 16, {1}}, 6, Usage::SampledBit, 4)));
    EXPECT_EQ(gl(texture)->glImageType, GLenum(GL_TEXTURE_2D_MULTISAMPLE));
    EXPECT_TRUE(texture->isMultisample());
    GLint samples = 0;
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, gl(texture)->glId);
    glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &samples);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    EXPECT_EQ(samples, 4);

    auto layered = handle(device().createImage(
        imageDesc(Type::Image2dArray, Format::R8G8B8A8Unorm, {16, 16, {2}}, 1, Usage::SampledBit, 4)));
    EXPECT_EQ(gl(layered)->glImageType, GLenum(GL_TEXTURE_2D_MULTISAMPLE_ARRAY));

    // Attachment use alone makes this a renderbuffer, so its sample count is queried through the
    // renderbuffer binding.
    auto target = handle(device().createImage(
        imageDesc(Type::Image2d, Format::R8G8B8A8Unorm, {16, 16, {1}}, 1, Usage::ColorAttachmentBit, 4)));
    GLint renderbufferSamples = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, gl(target)->glId);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &renderbufferSamples);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    EXPECT_EQ(renderbufferSamples, 4);

    // Only exactly one sample selects single-sample storage: 0 is logged and takes the multisample
    // branch, which GL refuses.
    expectProblems();
    auto zero = handle(device().createImage(
        imageDesc(Type::Image2d, Format::R8G8B8A8Unorm, {16, 16, {1}}, 1, Usage::SampledBit, 0)));
    EXPECT_EQ(gl(zero)->glImageType, GLenum(GL_TEXTURE_2D_MULTISAMPLE));
    EXPECT_EQ(log().count("Assertion failed [desc.samples >= 1] : "), 1);
}

TEST_F(ImageTest, StencilOnlyImagesAreSampledAsStencil)
{
    const auto sampled = Usage::SampledBit | Usage::DepthStencilAttachmentBit;
    // Both images have the same format with depth and stencil data, so the aspect mask is all that
    // can change the sampling mode. With both aspects named, depth is what shaders read, which is
    // also GL's initial mode.
    auto stencil = handle(device().createImage(
        imageDesc(Type::Image2d, Format::D24UnormS8Uint, {8, 8, {1}}, 1, sampled, 1, Aspect::StencilBit)));
    auto both = handle(device().createImage(imageDesc(
        Type::Image2d, Format::D24UnormS8Uint, {8, 8, {1}}, 1, sampled, 1, Aspect::DepthBit | Aspect::StencilBit)));
    // The route without texture storage has no stencil step.
    EXPECT_EQ(texParameter(GL_TEXTURE_2D, gl(stencil)->glId, GL_DEPTH_STENCIL_TEXTURE_MODE),
        gl33() ? GL_DEPTH_COMPONENT : GL_STENCIL_INDEX);
    EXPECT_EQ(texParameter(GL_TEXTURE_2D, gl(both)->glId, GL_DEPTH_STENCIL_TEXTURE_MODE), GL_DEPTH_COMPONENT);
}

TEST_F(ImageTest, InconsistentDescriptionsAreLoggedAndPassedOn)
{
    expectProblems();
    EXPECT_EQ(device().createImage(imageDesc(static_cast<Type>(7), Format::R8Unorm, {1, 1, {1}}, 1, Usage::SampledBit)),
        nullptr);
    // This check has to come before the next images, whose failed assertions would add to the same
    // log.
    EXPECT_EQ(log().count("Assertion failed"), 0) << "an unknown type is refused without a log";

    auto cube = handle(device().createImage(
        imageDesc(Type::ImageCube, Format::R8G8B8A8Unorm, {8, 8, {1}}, 1, Usage::SampledBit)));
    EXPECT_EQ(log().count("Assertion failed [desc.extent.layers >= 6] : "), 1);
    // The negative Z face is the last of the six, so its width of 8 shows that storage was made
    // for faces beyond the single layer requested.
    EXPECT_EQ(levelWidth(GL_TEXTURE_CUBE_MAP, gl(cube)->glId, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0), 8)
        << "the cube still has six faces";

    // Fourteen layers are two cubes and two spare faces. The device logs this and still calls GL,
    // which answers with the error counted below.
    auto cubeArray = handle(device().createImage(
        imageDesc(Type::ImageCubeArray, Format::R8G8B8A8Unorm, {8, 8, {14}}, 1, Usage::SampledBit)));
    EXPECT_EQ(log().count("Assertion failed [desc.extent.layers % 6 == 0] : "), 1);
    EXPECT_GE(deviceLog().count("GL error 'INVALID VALUE' (#1281) in: GL::gl"), 1) << "GL refuses 14 layers";
}

} // namespace
} // namespace tarn::_3d::test
