/*
 * Checks how BitmapImage turns a list of float colours into bytes with a size and a type, and how
 * AssetManager hands out images by name. The image tests build small pictures and compare
 * dimensions, byte counts and single bytes. The registry test follows one name from its first
 * request, through sharing, to the release of the last holder, and contrasts it with create.
 */
#include <cmath>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "render/scene/AssetManager.h"
#include "render/scene/images/BitmapImage.h"

namespace tarn::_3d::test {
namespace {

using Type = RenderImageTypeEnum;

TEST(BitmapImageTest, SizeAndTypeFollowTheArguments)
{
    struct Case {
        unsigned width, height, depth;
        std::uint32_t expectedWidth, expectedHeight, expectedDepth;
        Type type;
    };
    // A size of 0 counts as 1, and the type follows from the corrected sizes: a depth above 1
    // gives 3D even with a height of 1, otherwise a height above 1 gives 2D, otherwise 1D. So {4,
    // 0, 1} is 4 x 1 x 1 and 1D.
    const Case cases[] = {
        {0, 0, 0, 1, 1, 1, Type::Image1d},    {256, 1, 1, 256, 1, 1, Type::Image1d},
        {4, 1, 2, 4, 1, 2, Type::Image3d},    {4, 0, 1, 4, 1, 1, Type::Image1d},
        {4, 3, 1, 4, 3, 1, Type::Image2d},    {4, 3, 0, 4, 3, 1, Type::Image2d},
        {2, 2, 5, 2, 2, 5, Type::Image3d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.height) + " " + std::to_string(c.depth));
        // Counted from the corrected sizes, so 0, 0, 0 still gets one colour. The last case has 2
        // x 2 x 5 = 20 colours and 80 bytes.
        const std::size_t count = std::size_t(c.expectedWidth) * c.expectedHeight * c.expectedDepth;
        DynamicArray<glm::vec4> colours;
        for (std::size_t i = 0; i < count; ++i)
            colours.push_back(glm::vec4(1.0f));
        BitmapImage image(colours, c.width, c.height, c.depth);
        EXPECT_EQ(image.width(), c.expectedWidth);
        EXPECT_EQ(image.height(), c.expectedHeight);
        EXPECT_EQ(image.depth(), c.expectedDepth);
        EXPECT_EQ(image.type(), c.type);
        EXPECT_EQ(image.format(), RenderImageFormatEnum::R8G8B8A8Unorm);
        EXPECT_EQ(image.components(), 4);
        EXPECT_EQ(image.size(), 4 * count);
        ASSERT_EQ(image.layerCount(), 1u);
        ASSERT_EQ(image.mipCount(), 1u);
        // The single layer and level show the image's own bytes, not copies of them.
        EXPECT_EQ(image.layer(0)->data(), image.data());
        EXPECT_EQ(image.layer(0)->size(), image.size());
        EXPECT_EQ(image.level(0)->data(), image.data());
        EXPECT_EQ(image.level(0)->size(), image.size());
    }
}

TEST(BitmapImageTest, AnEmptyListGivesAnEmptyValidImage)
{
    BitmapImage image(DynamicArray<glm::vec4>(), 0, 0, 0);
    EXPECT_TRUE(image.isValid());
    EXPECT_EQ(image.type(), Type::Image1d);
    // The byte count follows the list, not the sizes, which are still raised to 1.
    EXPECT_EQ(image.size(), 0u);
    EXPECT_EQ(image.width(), 1u);
}

// Channels are scaled by 255 and truncated; values outside 0..1 stay within the byte (a slightly
// bright 1.0 must not wrap round to black) and NaN is 0.
TEST(BitmapImageTest, ChannelsBecomeBytes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const DynamicArray<glm::vec4> colours{{1.0f, 0.5f, 0.0f, 0.25f}, {1.0001f, 1.5f, -0.5f, nan},
                                          {1e30f, -1e30f, 0.999f, 0.003f}};
    BitmapImage image(colours, 3, 1, 1);
    // For example 0.5 * 255 = 127.5 gives 127, 0.25 * 255 = 63.75 gives 63, and 0.003 * 255 =
    // 0.765 gives 0.
    const std::uint8_t expected[] = {255, 127, 0, 63, 255, 255, 0, 0, 255, 0, 254, 0};
    // Ends the test on a wrong size, before the loop could read past the data.
    ASSERT_EQ(image.size(), sizeof(expected));
    for (std::size_t i = 0; i < sizeof(expected); ++i)
        EXPECT_EQ(std::to_integer<int>(image.data()[i]), expected[i]) << i;
}

TEST(BitmapImageTest, FlippingSwapsRowsOfTexels)
{
    const DynamicArray<glm::vec4> colours{glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(1.0f), glm::vec4(1.0f)};
    BitmapImage image(colours, 2, 2, 1);
    // A row is 8 bytes. The white second row moves to the front, so byte 0 is 255, and the black
    // one now ends at byte 15.
    image.flip();
    EXPECT_EQ(std::to_integer<int>(image.data()[0]), 255);
    EXPECT_EQ(std::to_integer<int>(image.data()[15]), 0);
}

TEST(ImageRegistryTest, NamesShareOneLiveImage)
{
    EXPECT_THROW(
        {
            try {
                // The inner catch checks the message and rethrows, because EXPECT_THROW must still
                // see the exception.
                AssetManager::get<Image>("");
            } catch (const std::invalid_argument& error) {
                EXPECT_STREQ(error.what(), "Invalid key");
                throw;
            }
        },
        std::invalid_argument);

    std::shared_ptr<Image> first = AssetManager::get<Image>("ImageRegistryTest.MatCap");
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isValid());
    EXPECT_EQ(first->shared_from_this(), first);
    EXPECT_EQ(AssetManager::get<Image>("ImageRegistryTest.MatCap"), first);
    EXPECT_NE(AssetManager::get<Image>("ImageRegistryTest.Other"), first);

    // Once every holder let go, the name gives a new, empty image.
    const std::uint32_t id = first->uid();
    first.reset();
    std::shared_ptr<Image> again = AssetManager::get<Image>("ImageRegistryTest.MatCap");
    EXPECT_NE(again->uid(), id);
    EXPECT_FALSE(again->isValid());

    // create makes a new image on every call, with its self-reference set.
    const auto a = AssetManager::create<Image>();
    const auto b = AssetManager::create<Image>();
    EXPECT_NE(a, b);
    EXPECT_EQ(a->shared_from_this(), a);
}

} // namespace
} // namespace tarn::_3d::test
