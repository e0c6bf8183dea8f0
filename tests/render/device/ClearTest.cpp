/*
 * Records clears into command lists, submits them, and compares the pixels or texels read back
 * with the expected boxes. Attachment clears go through a RenderTarget and are also checked for
 * the GL state they leave behind: scissor box, colour mask, depth mask and stencil masks. Image
 * clears need no target, and their textures are read back through GL directly. Clears that cannot
 * be carried out must leave the contents alone and log a message, which the tests count. The small
 * helpers at namespace level build the clear descriptions and fetch the texels.
 */
#include "render/device/RenderTestSupport.h"

// Attachment clears inside rectangles, with the masks the applied pipeline holds restored after
// them, and image clears over boxes of mip levels and layers.
namespace tarn::_3d::test::clears {
namespace {

using BufferUsage = RenderBufferUsageFlagsEnum;
using Components = RenderColorComponentFlagsEnum;
using ImageUsage = RenderImageUsageFlagsEnum;

// Aspect mask 1 selects colour; other tests here use 4 for stencil, 6 for depth with stencil and 3
// for colour with depth. The four floats go into the float view of the clear value.
RenderAttachmentClear colorClear(uint32_t attachment, const std::array<float, 4>& color)
{
    RenderAttachmentClear clear{1, attachment, {}};
    std::copy(color.begin(), color.end(), clear.clearValue.float32);
    return clear;
}

class ClearTest : public DeviceTest {
protected:
    void submit(const std::function<void(RenderCommandList&)>& record) { submitCommands(device(), record); }
};

// Two clears over three rectangles: every clear in every rectangle and nothing outside, and
// scissor box 0 is the dynamic state's again afterwards.
TEST_F(ClearTest, RectanglesBoundEveryClear)
{
    RenderTarget target(device(), 64, 64, 2);
    const RenderAttachmentClear clears[] = {colorClear(0, {1, 0, 0, 1}), colorClear(1, {0, 0, 1, 1})};
    const RenderRect rects[] = {{0, 0, 8, 8}, {16, 4, 10, 20}, {60, 60, 4, 4}};
    submit([&](RenderCommandList& list) {
        beginTarget(list, target);
        clearColor(list, target, {0, 0, 0, 1});
        const RenderAttachmentClear black = colorClear(1, {0, 0, 0, 1});
        const RenderRect all{0, 0, 64, 64};
        // The second attachment gets its black background through a clear over the full area, so
        // that pixels outside the rectangles have a known colour on both attachments.
        list.clear({1, &black, 1, &all});
        // The first rectangle starts outside this scissor box and the last lies wholly beyond it.
        // Their pixels still count below, so the dynamic scissor does not cut the clears.
        list.setScissor({0, {1, 2, 30, 40}});
        list.clear({2, clears, 3, rects});
    });
    // The rectangles do not overlap, so their areas simply add up: 64 + 200 + 16 = 280 pixels.
    const std::size_t area = 8 * 8 + 10 * 20 + 4 * 4;
    const Picture first = target.readColor(0);
    const Picture second = target.readColor(1);
    EXPECT_EQ(first.count(Rgba8{255, 0, 0, 255}), area);
    EXPECT_EQ(second.count(Rgba8{0, 0, 255, 255}), area);
    // The second rectangle covers x from 16 to 25 and y from 4 to 23: x = 20 lies inside it, x =
    // 27 just outside.
    EXPECT_EQ(first.at(20, 10), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(first.at(27, 10), (Rgba8{0, 0, 0, 255}));
    std::array<GLint, 4> box{};
    glGetIntegerv(GL_SCISSOR_BOX, box.data());
    EXPECT_EQ(box, (std::array<GLint, 4>{1, 2, 30, 40}));
    // Each kind of context saves under its own name, so one run does not overwrite the other's
    // picture.
    first.save(tarn::test::isGL33Run() ? "clear-rectangles-gl33.png" : "clear-rectangles.png");
}

// The clear opens the colour mask for itself and gives the pipeline's back: a later draw writes red
// only.
TEST_F(ClearTest, AColourClearRestoresThePipelinesMask)
{
    RenderTarget target(device(), 16, 16);
    PipelineSpec spec = colorPipelineSpec();
    RenderPipelineColorBlendStateDesc blend;
    // Limits the pipeline to the red channel, which lets the result show which channels came from
    // the clear and which from a draw.
    blend.blendStates[0].colorWriteMask = Components::RBit;
    spec.colorBlend = blend;
    TestPipeline redOnly(device(), spec);
    auto vertices = quadBuffer(device(), -1, -1, 1, 1, {1, 1, 1, 1});

    submit([&](RenderCommandList& list) {
        beginTarget(list, target);
        list.bindPipeline({redOnly.get()});
        bindVertexBuffer(list, 0, vertices.get());
        // Comes before the clear so that the pipeline's red-only mask is in force when the clear
        // begins; otherwise there would be no mask to restore.
        drawVertices(list, 0);
        // Dividing by 255 makes the green channel come back as exactly 64.
        clearColor(list, target, {0, 64 / 255.0f, 0, 1});
        drawVertices(list, 6);
    });
    // Red 255 comes from the white quad, green 64 from the clear. Had the clear kept the red-only
    // mask, green would not have become 64; had the mask stayed open afterwards, the quad would
    // have made green 255.
    EXPECT_EQ(target.readColor().count(Rgba8{255, 64, 0, 255}), 16u * 16);
    std::array<GLboolean, 4> mask{};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask.data());
    EXPECT_EQ(mask, (std::array<GLboolean, 4>{GL_TRUE, GL_FALSE, GL_FALSE, GL_FALSE}));
}

// Depth and stencil values come from their words of the clear value; the masks are the pipeline's
// again afterwards.
TEST_F(ClearTest, DepthAndStencilClearsTakeTheirWords)
{
    RenderTarget target(device(), 8, 8);
    PipelineSpec spec = colorPipelineSpec();
    RenderPipelineDepthStencilStateDesc depthStencil;
    // Depth writes are off in the pipeline, so a depth clear only takes effect if it opens the
    // mask for itself.
    depthStencil.depthWriteEnable = false;
    depthStencil.stencilFront.writeMask = 0x0F;
    depthStencil.stencilBack.writeMask = 0xF0;
    spec.depthStencil = depthStencil;
    TestPipeline pipeline(device(), spec);
    auto vertices = quadBuffer(device(), -1, -1, 1, 1, {1, 1, 1, 1});

    // With depth and stencil together, word 0 is the depth as a float and word 1 the stencil value
    // as an integer.
    RenderAttachmentClear both{6, 0, {}};
    both.clearValue.float32[0] = 0.25f;
    both.clearValue.int32[1] = 7;
    // A stencil clear on its own takes its value from word 0. The 99 in word 1 is there to show up
    // if the wrong word were used.
    RenderAttachmentClear stencil{4, 0, {}};
    stencil.clearValue.int32[0] = 3;
    stencil.clearValue.int32[1] = 99;
    const RenderRect all{0, 0, 8, 8};
    const RenderRect corner{0, 0, 2, 2};
    submit([&](RenderCommandList& list) {
        beginTarget(list, target);
        list.bindPipeline({pipeline.get()});
        bindVertexBuffer(list, 0, vertices.get());
        drawVertices(list, 0);
        // With this mask in force, only the lowest bit of a stencil value could be written, and
        // clearing to 7 would not give 7. The clear must therefore set its own mask.
        list.setStencilWriteMask({3, 0x01});
        list.clear({1, &both, 1, &all});
        list.clear({1, &stencil, 1, &corner});
    });
    const auto depths = target.readDepth();
    const auto stencils = target.readStencil();
    // Index 63 is the last pixel of the 8 x 8 target, outside the 2 x 2 corner, so it shows the
    // first clear alone. Index 0 lies in the corner and carries the later stencil value 3.
    EXPECT_NEAR(depths[63], 0.25f, 1e-6f);
    EXPECT_EQ(stencils[0], 3);
    EXPECT_EQ(stencils[63], 7);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_FALSE);
    EXPECT_EQ(glInteger(GL_STENCIL_WRITEMASK), 0x0F) << "the pipeline's, not the command's";
    EXPECT_EQ(glInteger(GL_STENCIL_BACK_WRITEMASK), 0xF0);

    // The record no longer claims the command's mask: asking for it again sends it.
    submit([&](RenderCommandList& list) { list.setStencilWriteMask({3, 0x01}); });
    // After the clear put the pipeline's masks back, a remembered 0x01 would be out of date. If
    // the device still trusted it, the repeated command would be dropped as redundant and 0x0F
    // would remain.
    EXPECT_EQ(glInteger(GL_STENCIL_WRITEMASK), 0x01);
}

TEST_F(ClearTest, ClearsThatCannotBeMadeAreSkipped)
{
    RenderTarget target(device(), 8, 8);
    // The target has a single colour attachment, index 0, so index 1 points past the end.
    const RenderAttachmentClear beyond = colorClear(1, {1, 1, 1, 1});
    RenderAttachmentClear colourAndDepth = colorClear(0, {1, 1, 1, 1});
    colourAndDepth.aspectMask = 3;
    const RenderRect rects[] = {{0, 0, 4, 4}, {4, 4, 4, 4}};
    submit([&](RenderCommandList& list) {
        beginTarget(list, target);
        clearColor(list, target, {0, 0, 0, 1});
        list.clear({1, &beyond, 2, rects});
        list.clear({1, &colourAndDepth, 2, rects});
        // With a count of zero the null pointer is never read; the empty command is reported by
        // its own assertion.
        list.clear({0, nullptr, 1, rects});
    });
    // All 8 x 8 pixels keep the black background, so none of the three commands drew anything.
    EXPECT_EQ(target.readColor().count(Rgba8{0, 0, 0, 255}), 64u);
    // A missing attachment is reported once for the clear, although there are two rectangles; the
    // mixed aspects are reported for each rectangle.
    EXPECT_EQ(log().count("The clear of colour attachment 1 is skipped: the framebuffer has 1 colour attachments."), 1);
    EXPECT_EQ(log().count("Assertion failed [false] : "), 2) << "once per rectangle";
    EXPECT_EQ(log().count("Assertion failed [cmd.clearsCount > 0] : "), 1);
}

// Reads one mip level as RGBA bytes. The binding target and the face differ for cubes: the cube is
// bound as a whole but read one face at a time. The size must cover the level, width * height * 4,
// because GL writes into the vector without knowing its length.
std::vector<uint8_t> textureBytes(GLenum target, GLuint texture, GLenum face, GLint level, std::size_t size)
{
    std::vector<uint8_t> bytes(size);
    glBindTexture(target, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(face, level, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    // 4 is GL's default alignment; putting it back keeps later reads from depending on this
    // helper.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(target, 0);
    return bytes;
}

RenderImageDesc imageDesc(RenderImageTypeEnum type, RenderImageFormatEnum format, RenderExtent extent, uint32_t levels)
{
    RenderImageDesc desc;
    desc.imageType = type;
    desc.format = format;
    desc.extent = extent;
    desc.mipLevels = levels;
    // The clears write to the image as a transfer destination, so the usage has to include that
    // bit.
    desc.usage = ImageUsage::TransferDstBit | ImageUsage::SampledBit;
    return desc;
}

// The z parts of offset and extent count layers for a cube, so a range of faces is chosen in the
// same way as a box.
RenderClearImageCmd imageClear(RenderImage* image, uint32_t firstLevel, uint32_t levels, RenderOffset offset,
    RenderExtent extent, const std::array<float, 4>& value)
{
    RenderClearImageCmd cmd{image, firstLevel, levels, offset, extent, {}};
    std::copy(value.begin(), value.end(), cmd.clearValue.float32);
    return cmd;
}

// The same box on two mip levels of a 2D image, and two faces of a cube: by clearing the texture
// where GL can, by uploading a block of texels where it cannot (the 3.3 context).
TEST_F(ClearTest, ImageClearsFillTheirBoxOnEveryLevelAndLayer)
{
    auto image = handle(device().createImage(
        imageDesc(RenderImageTypeEnum::Image2d, RenderImageFormatEnum::R8G8B8A8Unorm, {8, 8, {1}}, 2)));
    auto cube = handle(device().createImage(
        imageDesc(RenderImageTypeEnum::ImageCube, RenderImageFormatEnum::R8G8B8A8Unorm, {4, 4, {6}}, 1)));
    submit([&](RenderCommandList& list) {
        // A new image has no defined contents, so each level is first cleared to black in full;
        // otherwise texels outside the box could hold anything.
        list.clearImage(imageClear(image.get(), 0, 1, {0, 0, {0}}, {8, 8, {1}}, {0, 0, 0, 1}));
        list.clearImage(imageClear(image.get(), 1, 1, {0, 0, {0}}, {4, 4, {1}}, {0, 0, 0, 1}));
        // The box is given in texels and is not scaled with the level: columns and rows 1 and 2
        // are filled on both the 8 x 8 and the 4 x 4 level.
        list.clearImage(imageClear(image.get(), 0, 2, {1, 1, {0}}, {2, 2, {1}}, {1, 0, 0, 1}));
        list.clearImage(imageClear(cube.get(), 0, 1, {0, 0, {0}}, {4, 4, {6}}, {0, 0, 0, 1}));
        // Starts at layer 2 and spans 2 layers, which are faces 2 and 3.
        list.clearImage(imageClear(cube.get(), 0, 1, {0, 0, {2}}, {4, 4, {2}}, {0, 1, 0, 1}));
    });

    const GLuint texture = resource_cast<GLRenderImagePtr>(image.get())->glId;
    for (const auto& [level, size] : {std::pair{0, 8}, {1, 4}}) {
        const auto bytes = textureBytes(GL_TEXTURE_2D, texture, GL_TEXTURE_2D, level, std::size_t(size * size * 4));
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
                // Four bytes per texel, red first: on the 8 x 8 level, x = 1 and y = 1 gives (1 *
                // 8 + 1) * 4 = byte 36, which must be 255.
                EXPECT_EQ(bytes[std::size_t((y * size + x) * 4)], inside ? 255 : 0) << level << ": " << x << ", " << y;
            }
        }
    }
    const GLuint cubeTexture = resource_cast<GLRenderImagePtr>(cube.get())->glId;
    // GL numbers the six cube faces consecutively from POSITIVE_X, so adding the layer index gives
    // the face.
    for (GLenum face = 0; face < 6; ++face) {
        const auto bytes
            = textureBytes(GL_TEXTURE_CUBE_MAP, cubeTexture, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, 4 * 4 * 4);
        const uint8_t green = face == 2 || face == 3 ? 255 : 0;
        for (std::size_t texel = 0; texel < 16; ++texel)
            EXPECT_EQ(bytes[texel * 4 + 1], green) << "face " << face << ", texel " << texel;
    }
}

TEST_F(ClearTest, DepthImagesClearToTheFirstWord)
{
    auto depth = handle(device().createImage(
        imageDesc(RenderImageTypeEnum::Image2d, RenderImageFormatEnum::D32Sfloat, {4, 4, {1}}, 1)));
    submit([&](RenderCommandList& list) {
        // The three nines must have no effect, as only the first word is the depth. 0.375 is exact
        // in binary, which allows the plain equality test below.
        list.clearImage(imageClear(depth.get(), 0, 1, {0, 0, {0}}, {4, 4, {1}}, {0.375f, 9, 9, 9}));
    });
    std::vector<float> values(16);
    glBindTexture(GL_TEXTURE_2D, resource_cast<GLRenderImagePtr>(depth.get())->glId);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, values.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    for (const float value : values)
        EXPECT_EQ(value, 0.375f);

    // A box larger than the image, or no image, is skipped before GL sees it.
    submit([&](RenderCommandList& list) {
        // 1u << 30 is 1073741824 per side, or 2 to the power of 60 texels, far too many to upload
        // as a block, so the box has to be compared with the image first.
        list.clearImage(imageClear(depth.get(), 0, 1, {0, 0, {0}}, {1u << 30, 1u << 30, {1}}, {0, 0, 0, 0}));
        list.clearImage(imageClear(nullptr, 0, 1, {0, 0, {0}}, {1, 1, {1}}, {0, 0, 0, 0}));
    });
    EXPECT_EQ(log().count("An image clear of 1073741824 x 1073741824 x 1 texels is skipped: the image is 4 x 4 x 1."), 1);
    EXPECT_EQ(log().count("An image clear without an image is skipped."), 1);
}

} // namespace
} // namespace tarn::_3d::test::clears
