/*
 * Exercises framebuffer creation against a live GL context: which draw buffers get set, which
 * descriptions are refused, and how provideImageLayerFbo caches its framebuffers. Small builders
 * fill image and framebuffer descriptions, the device turns them into GL objects held by handles,
 * and the results are read back through GL queries, the wrapper's accessors and counted log lines.
 * Tests that release an object copy its GL name first, so that GL can still be asked about the
 * name afterwards. Expectations branch on gl33() where the 3.3 context lacks an extension.
 */
#include "render/device/DeviceTestSupport.h"

#include <vector>

namespace tarn::_3d::test {
namespace {

using Type = RenderImageTypeEnum;
using Format = RenderImageFormatEnum;
using Usage = RenderImageUsageFlagsEnum;
using FramebufferTest = DeviceTest;

// Image type and mip count stay at the description's defaults, so a caller that needs an array or
// several levels overwrites those fields afterwards, as the layer cache test does. The default
// size of 16 equals that of framebufferDesc, which keeps image and framebuffer extents in step.
RenderImageDesc targetDesc(Format format, Usage usage, uint32_t size = 16, uint32_t samples = 1)
{
    RenderImageDesc desc;
    desc.format = format;
    desc.extent = {size, size, {1}};
    desc.samples = samples;
    desc.usage = usage;
    return desc;
}

// The description holds bare image pointers and owns nothing, so the handles behind them have to
// outlive its use. A null depth pointer means no depth-stencil attachment.
RenderFramebufferDesc framebufferDesc(std::vector<RenderImage*> colors, RenderImage* depth, uint32_t size = 16)
{
    RenderFramebufferDesc desc;
    desc.extent = {size, size, {1}};
    desc.colorAttachments = std::move(colors);
    desc.depthStencilAttachment = depth;
    return desc;
}

// Draw buffer settings belong to a framebuffer object, so it has to be bound to the draw target
// while they are read. The start value of -1 cannot be mistaken for GL_NONE, which is 0, if GL
// rejects the query. Afterwards framebuffer 0 is bound, not whatever was bound before.
GLint framebufferParameter(GLuint framebuffer, GLenum name)
{
    GLint value = -1;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glGetIntegerv(name, &value);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    return value;
}

// Dereferences the wrapper unchecked, so callers first assert that creation succeeded.
GLuint gl(RenderFramebuffer* framebuffer)
{
    return resource_cast<GLRenderFramebufferPtr>(framebuffer)->glId;
}

TEST_F(FramebufferTest, DrawBuffersFollowTheColourAttachments)
{
    auto color0 = handle(device().createImage(targetDesc(Format::R8G8B8A8Unorm, Usage::ColorAttachmentBit)));
    auto color1 = handle(device().createImage(
        targetDesc(Format::R32G32Uint, Usage::ColorAttachmentBit | Usage::SampledBit)));
    auto depth = handle(device().createImage(targetDesc(Format::D24UnormS8Uint, Usage::DepthStencilAttachmentBit)));

    // A new GL framebuffer object starts with draw buffer 0 set to GL_COLOR_ATTACHMENT0. Reading
    // GL_NONE therefore shows that creation changed it to match the empty colour list.
    auto depthOnly = handle(device().createFramebuffer(framebufferDesc({}, depth.get())));
    ASSERT_NE(depthOnly, nullptr);
    EXPECT_EQ(framebufferParameter(gl(depthOnly.get()), GL_DRAW_BUFFER0), GL_NONE);
    EXPECT_TRUE(depthOnly->hasDepthStencilAttachment() && !depthOnly->hasColorAttachment() && !depthOnly->empty());

    auto single = handle(device().createFramebuffer(framebufferDesc({color0.get()}, depth.get())));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(framebufferParameter(gl(single.get()), GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(framebufferParameter(gl(single.get()), GL_DRAW_BUFFER1), GL_NONE);

    // A normalized and an integer image share this framebuffer, and draw buffer i must point at
    // colour attachment i for both.
    auto pair = handle(device().createFramebuffer(framebufferDesc({color0.get(), color1.get()}, depth.get())));
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(framebufferParameter(gl(pair.get()), GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(framebufferParameter(gl(pair.get()), GL_DRAW_BUFFER1), GL_COLOR_ATTACHMENT1);
    EXPECT_EQ(pair->colorAttachmentCount(), 2u);
    EXPECT_EQ(pair->colorAttachment(1), color1.get());
    EXPECT_EQ(log().count("Assertion failed"), 0);

    // Creation leaves framebuffer 0 bound on the route that binds.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);

    const GLuint name = gl(pair.get());
    pair.reset();
    EXPECT_FALSE(glIsFramebuffer(name));
}

TEST_F(FramebufferTest, FramebufferWithoutAttachmentsNeedsItsExtension)
{
    // With no image to take a size from, GL uses the framebuffer's default size. The extent must
    // reach it: 32 goes in here and 32 is read back below.
    auto empty = handle(device().createFramebuffer(framebufferDesc({}, nullptr, 32)));
    if (gl33()) {
        EXPECT_EQ(empty, nullptr) << "incomplete without GL_ARB_framebuffer_no_attachments";
        return;
    }
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->empty());
    GLint width = 0;
    glGetNamedFramebufferParameteriv(gl(empty.get()), GL_FRAMEBUFFER_DEFAULT_WIDTH, &width);
    EXPECT_EQ(width, 32);
}

TEST_F(FramebufferTest, IncompleteAndOversizedDescriptionsAreRefused)
{
    expectProblems(); // the driver's debug output explains the incomplete framebuffer
    auto single = handle(device().createImage(targetDesc(Format::R8G8B8A8Unorm, Usage::ColorAttachmentBit)));
    // Four samples against one in the other image: GL calls a framebuffer with unequal sample
    // counts incomplete.
    auto multi = handle(device().createImage(targetDesc(Format::R8G8B8A8Unorm, Usage::ColorAttachmentBit, 16, 4)));
    // GL offers no count of live objects, so names 1 to 4095 are probed before and after the
    // refused call. Comparing the two sums lets framebuffers that existed beforehand cancel out.
    GLint framebuffersBefore = 0;
    for (GLuint name = 1; name < 4096; ++name)
        framebuffersBefore += glIsFramebuffer(name) ? 1 : 0;
    EXPECT_EQ(device().createFramebuffer(framebufferDesc({single.get(), multi.get()}, nullptr)), nullptr);
    GLint framebuffersAfter = 0;
    for (GLuint name = 1; name < 4096; ++name)
        framebuffersAfter += glIsFramebuffer(name) ? 1 : 0;
    EXPECT_EQ(framebuffersAfter, framebuffersBefore) << "a refused framebuffer leaves no GL object behind";

    // More colour attachments than the device has, or a missing image, never reach GL.
    const std::vector<RenderImage*> nine(9, single.get());
    EXPECT_EQ(device().createFramebuffer(framebufferDesc(nine, nullptr)), nullptr);
    EXPECT_EQ(log().count("Assertion failed [desc.colorAttachments.size() <= mLimits.maxFramebufferColorAttachments] : "), 1);
    EXPECT_EQ(log().count("A framebuffer with 9 colour attachments is refused"), 1);
    // The default description lists a colour attachment whose image pointer is null, and the
    // refusal names it by its index, 0.
    EXPECT_EQ(device().createFramebuffer(RenderFramebufferDesc::makeDefault()), nullptr);
    EXPECT_EQ(log().count("A framebuffer whose colour attachment 0 is no image is refused."), 1);

    // An attachment without its usage bit is logged and still attached.
    auto sampledOnly = handle(device().createImage(targetDesc(Format::R8G8B8A8Unorm, Usage::SampledBit)));
    auto logged = handle(device().createFramebuffer(framebufferDesc({sampledOnly.get()}, nullptr)));
    EXPECT_NE(logged, nullptr);
    EXPECT_EQ(log().count("Assertion failed [hasFlag(desc.colorAttachments[i]->usage(), "
                          "RenderImageUsageFlagsEnum::ColorAttachmentBit)] : "),
        1);
}

TEST_F(FramebufferTest, DescriptionsCompareByIdentity)
{
    // Made-up addresses are enough because the comparison looks at pointer values and never at the
    // images. Attachment order, the depth pointer and the extent all take part, as the four checks
    // show.
    RenderImage* a = reinterpret_cast<RenderImage*>(0x1000);
    RenderImage* b = reinterpret_cast<RenderImage*>(0x2000);
    EXPECT_EQ(framebufferDesc({a, b}, nullptr), framebufferDesc({a, b}, nullptr));
    EXPECT_NE(framebufferDesc({a, b}, nullptr), framebufferDesc({b, a}, nullptr));
    EXPECT_NE(framebufferDesc({a}, nullptr), framebufferDesc({a}, b));
    EXPECT_NE(framebufferDesc({a}, nullptr, 16), framebufferDesc({a}, nullptr, 8));
}

TEST_F(FramebufferTest, LayerFramebuffersAreCachedPerImageLevelAndLayer)
{
    const auto usage = Usage::TransferSrcBit | Usage::TransferDstBit | Usage::ColorAttachmentBit;
    RenderImageDesc arrayDesc = targetDesc(Format::R8G8B8A8Unorm, usage);
    arrayDesc.imageType = Type::Image2dArray;
    // Three layers and two levels make level 1, layer 2 the last valid pair, which is the first
    // one requested below.
    arrayDesc.extent.layers = 3;
    arrayDesc.mipLevels = 2;
    auto array = handle(device().createImage(arrayDesc));
    auto other = handle(device().createImage(targetDesc(Format::R8G8B8A8Unorm, usage)));
    auto* glArray = resource_cast<GLRenderImagePtr>(array.get());
    auto* glOther = resource_cast<GLRenderImagePtr>(other.get());

    const unsigned first = device().provideImageLayerFbo(glArray, 1, 2);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(device().provideImageLayerFbo(glArray, 1, 2), first);
    EXPECT_NE(device().provideImageLayerFbo(glArray, 0, 2), first);
    const unsigned kept = device().provideImageLayerFbo(glOther, 0, 0);
    // Four requests have left three entries: the array at level 1 and at level 0, both for layer
    // 2, and the other image. The repeated request was answered from the cache.
    EXPECT_EQ(device().imageLayerFboCount(), 3u);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, first);
    EXPECT_EQ(glCheckFramebufferStatus(GL_READ_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    // Reading back layer 2 confirms the argument order of image, level, layer; swapped arguments
    // would have attached layer 1.
    GLint layer = -1;
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LAYER, &layer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    EXPECT_EQ(layer, 2);

    device().setDefaultFramebuffer(77);
    // A null image stands for the default framebuffer, so the number just set comes back and no
    // cache entry is added.
    EXPECT_EQ(device().provideImageLayerFbo(nullptr, 0, 0), 77u);
    EXPECT_EQ(device().imageLayerFboCount(), 3u);

    // Releasing the array drops both of its entries, 3 - 2 = 1, and deletes their GL framebuffers.
    // From here on glArray must not be used.
    array.reset();
    EXPECT_EQ(device().imageLayerFboCount(), 1u);
    EXPECT_FALSE(glIsFramebuffer(first));
    EXPECT_TRUE(glIsFramebuffer(kept));
}

// Textures and renderbuffers number their names apart, so one number can name one of each: their
// layer framebuffers must not be mistaken for each other.
TEST_F(FramebufferTest, TextureAndRenderbufferOfOneNameKeepTheirOwnLayerFramebuffers)
{
    const auto textureUsage = Usage::TransferDstBit | Usage::ColorAttachmentBit;
    const auto renderbufferUsage = Usage::TransferSrcBit | Usage::ColorAttachmentBit;
    // Both vectors keep all their images alive. If one were released, GL could hand out its name
    // again and the search below might never advance.
    std::vector<RenderHandle<RenderImage>> textures;
    std::vector<RenderHandle<RenderImage>> renderbuffers;
    textures.push_back(handle(device().createImage(targetDesc(Format::R8G8B8A8Unorm, textureUsage))));
    renderbuffers.push_back(handle(device().createImage(targetDesc(Format::R8G8B8A8Unorm, renderbufferUsage))));
    const auto name = [](const RenderHandle<RenderImage>& image) { return resource_cast<GLRenderImagePtr>(image.get())->glId; };
    // Whichever kind has the lower name gets another image until the names meet. With texture 12
    // and renderbuffer 3, and names rising by one, nine more renderbuffers are made. The guard
    // ends the search after 1000 rounds, and the assertion behind it then stops the test.
    for (int guard = 0; guard < 1000 && name(textures.back()) != name(renderbuffers.back()); ++guard) {
        if (name(textures.back()) < name(renderbuffers.back()))
            textures.push_back(handle(device().createImage(targetDesc(Format::R8G8B8A8Unorm, textureUsage))));
        else
            renderbuffers.push_back(handle(device().createImage(targetDesc(Format::R8G8B8A8Unorm, renderbufferUsage))));
    }
    ASSERT_EQ(name(textures.back()), name(renderbuffers.back()));
    auto* texture = resource_cast<GLRenderImagePtr>(textures.back().get());
    auto* renderbuffer = resource_cast<GLRenderImagePtr>(renderbuffers.back().get());
    // The usage bits alone decided the kind of each image, so this confirms that the equal names
    // really belong to two kinds of object.
    ASSERT_FALSE(texture->isRenderbuffer());
    ASSERT_TRUE(renderbuffer->isRenderbuffer());

    const unsigned textureFbo = device().provideImageLayerFbo(texture, 0, 0);
    const unsigned renderbufferFbo = device().provideImageLayerFbo(renderbuffer, 0, 0);
    EXPECT_NE(textureFbo, renderbufferFbo);
    GLint type = 0;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, renderbufferFbo);
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    EXPECT_EQ(type, GL_RENDERBUFFER);

    renderbuffers.back().reset();
    EXPECT_TRUE(glIsFramebuffer(textureFbo)) << "releasing the renderbuffer keeps the texture's framebuffer";
    EXPECT_FALSE(glIsFramebuffer(renderbufferFbo));
    // Getting the same framebuffer again shows that the cache entry survived too, not just the GL
    // object.
    EXPECT_EQ(device().provideImageLayerFbo(texture, 0, 0), textureFbo);
}

} // namespace
} // namespace tarn::_3d::test
