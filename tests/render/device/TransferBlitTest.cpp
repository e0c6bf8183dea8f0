/*
 * Runs blit and mipmap commands on a GL device and checks what they leave in the images and in
 * GL's state. Tests record their uploads or clears ahead of the command under test, submit the
 * list, and compare texels from readRegion with values worked out on the CPU: a flat colour, a
 * TexelGrid patched with the moved region, or the averages from boxChain. Where texels alone would
 * not show the path taken, they look at the log, at the number of layer framebuffers the device
 * holds, or at GL bindings and parameters.
 */
#include "render/device/TransferTestSupport.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cmath>

// Blits between image layers, the resolve of multisampled images, and mip chains.
namespace tarn::_3d::test::blits {
namespace {

using Format = RenderImageFormatEnum;
using Type = RenderImageTypeEnum;
using Usage = RenderImageUsageFlagsEnum;

class TransferBlitTest : public TransferTest {};

constexpr uint32_t colorAspect = static_cast<uint32_t>(RenderImageAspectFlagsEnum::ColorBit);
constexpr uint32_t nearest = static_cast<uint32_t>(RenderSamplerFilterEnum::Nearest);

// A flat colour cleared into four samples per pixel comes out of the resolve in every texel.
TEST_F(TransferBlitTest, AResolveGivesTheFlatColourEverywhere)
{
    ASSERT_GE(device().limits().maxImageSamples, 4u);
    RenderImageDesc msDesc = transferImageDesc(Type::Image2d, Format::R8G8B8A8Unorm, {8, 8, {1}}, 1, 4);
    msDesc.usage = Usage::ColorAttachmentBit | Usage::TransferSrcBit;
    auto samples = makeImage(device(), msDesc);
    auto resolved = makeImage(device(), transferImageDesc(Type::Image2d, Format::R8G8B8A8Unorm, {8, 8, {1}}));
    RenderFramebufferDesc fbDesc;
    fbDesc.extent = {8, 8, {1}};
    fbDesc.colorAttachments = {samples.get()};
    RenderHandle<RenderFramebuffer> framebuffer(device().createFramebuffer(fbDesc));
    ASSERT_NE(framebuffer, nullptr);
    // GL_SAMPLES describes the framebuffer bound at the moment, hence the bind around the query.
    // Without this check a single-sampled image would let the test pass as a plain copy, with
    // nothing resolved.
    GLint sampleCount = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, resource_cast<GLRenderFramebufferPtr>(framebuffer.get())->glId);
    glGetIntegerv(GL_SAMPLES, &sampleCount);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ASSERT_EQ(sampleCount, 4);

    const std::array<float, 4> color{0.25f, 0.5f, 0.75f, 1.0f};
    RenderAttachmentClear clear{colorAspect, 0, {}};
    std::copy(color.begin(), color.end(), clear.clearValue.float32);
    const RenderRect all{0, 0, 8, 8};
    submit([&](RenderCommandList& list) {
        // The clear acts on the bound framebuffer and fills the samples the blit then reads, so
        // bind, clear and blit have to stay in this order.
        list.bindFramebuffer({framebuffer.get()});
        list.clear({1, &clear, 1, &all});
        // One extent serves both sides, so the blit cannot scale; GL demands equal sizes when the
        // source is multisampled.
        list.blit({samples.get(), 0, {0, 0, {0}}, resolved.get(), 0, {0, 0, {0}}, {8, 8, {1}}, nearest, colorAspect, 0});
    });
    // The samples of a pixel all hold the same value, so averaging them adds no error and the
    // comparison can be exact.
    const Rgba8 expected = rgba8(color);
    const Bytes read = readRegion(device(), resolved.get(), 0, {0, 0, {0}}, {8, 8, {1}}, 256);
    for (std::size_t i = 0; i < 64; ++i) {
        const Rgba8 texel{read[4 * i], read[4 * i + 1], read[4 * i + 2], read[4 * i + 3]};
        ASSERT_EQ(texel, expected) << "texel " << i % 8 << ", " << i / 8;
    }
    EXPECT_EQ(log().count("Assertion failed"), 0);
}

// Two layers of one array into two layers of another, from one corner to another: a framebuffer per
// layer of each image is made once and found again, and the scissor test is on afterwards even where
// it was off.
TEST_F(TransferBlitTest, LayersBlitIntoLayers)
{
    const RenderImageDesc srcDesc = transferImageDesc(Type::Image2dArray, Format::R8G8B8A8Unorm, {4, 4, {4}});
    const RenderImageDesc dstDesc = transferImageDesc(Type::Image2dArray, Format::R8G8B8A8Unorm, {4, 4, {3}});
    auto src = makeImage(device(), srcDesc);
    auto dst = makeImage(device(), dstDesc);
    const TexelGrid source = TexelGrid::make(4, 4, 4, 4, 1);
    TexelGrid target = TexelGrid::make(4, 4, 4, 3, 2);
    // Texels (1, 1) to (2, 2) of source layers 2 and 3 go to (0, 2) to (1, 3) of destination
    // layers 0 and 1. Corner and layer differ on the two sides, so mixing up the offsets would
    // show.
    const RenderBlitCmd blit{src.get(), 0, {1, 1, {2}}, dst.get(), 0, {0, 2, {0}}, {2, 2, {2}}, nearest, colorAspect, 0};
    submit([&](RenderCommandList& list) {
        list.updateImage(updateImageCmd(src.get(), 0, {0, 0, {0}}, {4, 4, {1}}, 0, 4, source.packed()));
        list.updateImage(updateImageCmd(dst.get(), 0, {0, 0, {0}}, {4, 4, {1}}, 0, 3, target.packed()));
    });
    // Counted after the uploads, so that the difference below belongs to the blits alone: two
    // source layers and two destination layers make 4.
    const std::size_t framebuffers = device().imageLayerFboCount();
    // Switched off behind the device's back. GL clips a framebuffer blit to the scissor box while
    // the test is on, so the blit depends on this state and must leave it as the device expects.
    glDisable(GL_SCISSOR_TEST);
    submit([&](RenderCommandList& list) { list.blit(blit); });
    EXPECT_EQ(device().imageLayerFboCount(), framebuffers + 4);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    submit([&](RenderCommandList& list) { list.blit(blit); });
    EXPECT_EQ(device().imageLayerFboCount(), framebuffers + 4) << "found again";

    // The second blit writes the same texels as the first, so the model is patched once.
    // Destination layer 2 and the rest of layers 0 and 1 keep their uploaded texels.
    target.place(source.part(1, 1, 2, 2, 2, 2), 0, 2, 0);
    EXPECT_TRUE(holdsPacked(readRegion(device(), dst.get(), 0, {0, 0, {0}}, {4, 4, {3}}, 192), target.packed()));
    EXPECT_EQ(log().count("Assertion failed"), 0);
}

// Blits past the last layer of either image are reported, and only the layers there are blitted.
TEST_F(TransferBlitTest, LayersPastTheImageAreNotBlitted)
{
    auto src = makeImage(device(), transferImageDesc(Type::Image2dArray, Format::R8G8B8A8Unorm, {4, 4, {2}}));
    auto dst = makeImage(device(), transferImageDesc(Type::Image2dArray, Format::R8G8B8A8Unorm, {4, 4, {4}}));
    const std::size_t framebuffers = device().imageLayerFboCount();
    submit([&](RenderCommandList& list) {
        // The source range starts at layer 1 and asks for three of its two layers: 1 + 3 = 4 is
        // past 2. The destination range, 0 + 3, fits in its four layers, so only the source check
        // fires.
        list.blit({src.get(), 0, {0, 0, {1}}, dst.get(), 0, {0, 0, {0}}, {4, 4, {3}}, nearest, colorAspect, 0});
    });
    EXPECT_EQ(log().count("Assertion failed [!cmd.srcImage || ((cmd.srcOffset + cmd.extent) <= "
                          "cmd.srcImage->extent())] : "),
        1);
    EXPECT_EQ(log().count("The blit command names layers 1 to 3 of an image of 2 layers; the layers past its end are "
                          "skipped."),
        1);
    EXPECT_EQ(device().imageLayerFboCount(), framebuffers + 2) << "one layer of each";
}

// Expected content of one square mip level, in byte units from 0 to 255 but unrounded, so that
// errors don't build up down the chain. Texels run row by row: component c of (x, y) is at (y *
// size + x) * 4 + c.
struct Level {
    uint32_t size = 0;
    // RGBA per texel, as the box filter of the level above gives it.
    std::vector<double> texels;
};

// The chain a 2 x 2 box filter makes of the level.
std::vector<Level> boxChain(const Level& first)
{
    std::vector<Level> chain{first};
    // Halving runs down to a single texel, and the side has to be a power of two: an odd side
    // would lose its last row and column. A side of 16 gives 16, 8, 4, 2 and 1.
    while (chain.back().size > 1) {
        // A reference into the vector, valid only until the push_back at the end of the pass,
        // which may move the elements.
        const Level& above = chain.back();
        Level next{above.size / 2, {}};
        next.texels.resize(std::size_t(next.size) * next.size * 4);
        for (uint32_t y = 0; y < next.size; ++y) {
            for (uint32_t x = 0; x < next.size; ++x) {
                for (uint32_t c = 0; c < 4; ++c) {
                    double sum = 0;
                    // Texel (x, y) covers the 2 x 2 block at (2x, 2y) above it: (1, 0) averages
                    // (2, 0), (3, 0), (2, 1) and (3, 1).
                    for (const auto& [dx, dy] : {std::pair{0u, 0u}, {1u, 0u}, {0u, 1u}, {1u, 1u}})
                        sum += above.texels[((std::size_t(2 * y + dy)) * above.size + 2 * x + dx) * 4 + c];
                    next.texels[(std::size_t(y) * next.size + x) * 4 + c] = sum / 4;
                }
            }
        }
        chain.push_back(std::move(next));
    }
    return chain;
}

// Each level side by side, eight screen pixels a texel, top row first.
void saveChain(const std::vector<Bytes>& levels, uint32_t firstSize, const std::string& name)
{
    constexpr int scale = 8;
    constexpr int gap = 8;
    int width = gap;
    // A gap stands before the first level and after each one. For 16 texels and five levels that
    // is 31 x 8 + 6 x 8 = 296 pixels.
    for (std::size_t l = 0; l < levels.size(); ++l)
        width += static_cast<int>(firstSize >> l) * scale + gap;
    QImage picture(width, static_cast<int>(firstSize) * scale + 2 * gap, QImage::Format_RGBA8888);
    picture.fill(QColor(40, 60, 90));
    QPainter painter(&picture);
    int left = gap;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        const auto size = static_cast<int>(firstSize >> l);
        QImage level(size, size, QImage::Format_RGBA8888);
        for (int y = 0; y < size; ++y)
            std::memcpy(level.scanLine(size - 1 - y), levels[l].data() + std::size_t(y) * size * 4, std::size_t(size) * 4);
        painter.drawImage(QRect(left, gap, size * scale, size * scale), level);
        left += size * scale + gap;
    }
    // The painter has to finish with the picture before it is saved.
    painter.end();
    EXPECT_FALSE(tarn::test::saveScreenshot(picture, "render/" + name).empty());
}

// A 16 x 16 checker of 4-texel cells: every generated level is the box filter of the one above,
// within a step of rounding, and the last one is grey.
TEST_F(TransferBlitTest, MipmapsOfACheckerAverageToGrey)
{
    auto image = makeImage(device(), transferImageDesc(Type::Image2d, Format::R8G8B8A8Unorm, {16, 16, {1}}, 5));
    Bytes checker(16 * 16 * 4);
    Level first{16, {}};
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            const uint8_t value = ((x / 4) + (y / 4)) % 2 == 0 ? 255 : 0;
            for (uint32_t c = 0; c < 4; ++c) {
                const uint8_t byte = c == 3 ? 255 : value;
                // The uploaded bytes and the model's first level are filled by the same loop in
                // the same order, so index i means the same byte in both.
                checker[(y * 16 + x) * 4 + c] = byte;
                first.texels.push_back(byte);
            }
        }
    }
    submit([&](RenderCommandList& list) {
        list.updateImage(updateImageCmd(image.get(), 0, {0, 0, {0}}, {16, 16, {1}}, 0, 1, checker));
        list.generateMipmap({image.get(), 0, 0});
    });

    const std::vector<Level> expected = boxChain(first);
    ASSERT_EQ(expected.size(), 5u);
    std::vector<Bytes> levels;
    for (uint32_t l = 0; l < 5; ++l) {
        const uint32_t size = 16 >> l;
        levels.push_back(readRegion(device(), image.get(), l, {0, 0, {0}}, {size, size, {1}}, std::size_t(size) * size * 4));
        // GL may round each level before averaging it into the next, while the model never rounds.
        // The cells stay pure 0 or 255 down to the 4 x 4 level, where each is one texel; the 2 x 2
        // level then averages two of each to 127.5, which a byte can only hold as 127 or 128.
        for (std::size_t i = 0; i < levels.back().size(); ++i)
            ASSERT_LE(std::abs(levels.back()[i] - expected[l].texels[i]), 1.0) << "level " << l << ", byte " << i;
    }
    const Bytes& last = levels.back();
    for (uint32_t c = 0; c < 3; ++c)
        EXPECT_TRUE(last[c] == 127 || last[c] == 128) << int(last[c]);
    EXPECT_EQ(last[3], 255);
    saveChain(levels, 16, std::string("mip-chain") + tarn::test::glRunSuffix() + ".png");
    EXPECT_EQ(texParameter(GL_TEXTURE_2D, resource_cast<GLRenderImagePtr>(image.get())->glId, GL_TEXTURE_BASE_LEVEL), 0);
}

// From level 2 only the levels below it change, and the base level is 0 again afterwards.
TEST_F(TransferBlitTest, MipmapsFromALevelKeepTheLevelsAbove)
{
    auto image = makeImage(device(), transferImageDesc(Type::Image2d, Format::R8G8B8A8Unorm, {16, 16, {1}}, 5));
    // Levels 0 and 1 get texels unrelated to the red of level 2. Generating from level 0 by
    // mistake would overwrite level 1 and leave levels 3 and 4 something other than red.
    const TexelGrid top = TexelGrid::make(4, 16, 16, 1, 1);
    const TexelGrid second = TexelGrid::make(4, 8, 8, 1, 2);
    Bytes red;
    for (int i = 0; i < 16; ++i)
        red.insert(red.end(), {255, 0, 0, 255});
    submit([&](RenderCommandList& list) {
        list.updateImage(updateImageCmd(image.get(), 0, {0, 0, {0}}, {16, 16, {1}}, 0, 1, top.packed()));
        list.updateImage(updateImageCmd(image.get(), 1, {0, 0, {0}}, {8, 8, {1}}, 0, 1, second.packed()));
        list.updateImage(updateImageCmd(image.get(), 2, {0, 0, {0}}, {4, 4, {1}}, 0, 1, red));
        // glGenerateMipmap starts at the texture's base level, so starting at 2 means moving that
        // parameter for the call. Left at 2, it would hide levels 0 and 1 from later sampling.
        list.generateMipmap({image.get(), 2, 0});
    });
    EXPECT_TRUE(holdsPacked(readRegion(device(), image.get(), 0, {0, 0, {0}}, {16, 16, {1}}, 1024), top.packed()));
    EXPECT_TRUE(holdsPacked(readRegion(device(), image.get(), 1, {0, 0, {0}}, {8, 8, {1}}, 256), second.packed()));
    // Averages of pure red are pure red, so these levels are compared exactly, without the
    // rounding step a checker needs.
    EXPECT_TRUE(holdsPacked(readRegion(device(), image.get(), 3, {0, 0, {0}}, {2, 2, {1}}, 16), Bytes(red.begin(), red.begin() + 16)));
    EXPECT_TRUE(holdsPacked(readRegion(device(), image.get(), 4, {0, 0, {0}}, {1, 1, {1}}, 4), Bytes(red.begin(), red.begin() + 4)));
    EXPECT_EQ(texParameter(GL_TEXTURE_2D, resource_cast<GLRenderImagePtr>(image.get())->glId, GL_TEXTURE_BASE_LEVEL), 0);
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), 0);
}

} // namespace
} // namespace tarn::_3d::test::blits
