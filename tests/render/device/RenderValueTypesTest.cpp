/*
 * Pins down the layout, defaults, comparison and arithmetic of the small render structs, with no
 * device or GL context. Two helpers build extents and offsets, and many checks compare whole
 * values, so they lean on the types' own operator==. Three rules recur: float members follow float
 * comparison while clear values compare by bits, ordering must hold for all components at once,
 * and arithmetic wraps modulo 2^32.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include <gtest/gtest.h>

#include "render/device/RenderValueTypes.h"

namespace tarn::_3d::test {
namespace {

// Unequal to itself under float comparison, so one constant tells a float compare from a byte
// compare.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

RenderExtent extent(uint32_t w, uint32_t h, uint32_t d)
{
    // The inner braces fill a nested member that gives the third word a second name: what goes in
    // as d is read back as layers.
    return {w, h, {d}};
}

RenderOffset offset(int32_t x, int32_t y, int32_t z)
{
    return {x, y, {z}};
}

TEST(RenderValueTypesTest, LayoutIsPackedWordsThatCopyByteForByte)
{
    static_assert(std::is_trivially_copyable_v<RenderColor> && sizeof(RenderColor) == 16);
    static_assert(std::is_trivially_copyable_v<RenderExtent> && sizeof(RenderExtent) == 12);
    static_assert(std::is_trivially_copyable_v<RenderOffset> && sizeof(RenderOffset) == 12);
    static_assert(sizeof(RenderRect) == 16 && sizeof(RenderViewport) == 24 && sizeof(RenderVersion) == 12);
    // The sizes leave no room for padding: an attachment clear is two 4-byte words plus the
    // 16-byte clear value, 24 in all.
    static_assert(sizeof(RenderClearValue) == 16 && sizeof(RenderAttachmentClear) == 24);
    RenderExtent layered = extent(4, 5, 6);
    EXPECT_EQ(layered.layers, 6u);
    RenderOffset arrayOffset = offset(1, 2, 3);
    EXPECT_EQ(arrayOffset.layer, 3);
}

TEST(RenderValueTypesTest, DefaultsAreTheDocumentedValues)
{
    EXPECT_EQ(RenderExtent::makeDefault(), extent(1, 1, 1));
    EXPECT_EQ(RenderOffset::makeDefault(), offset(0, 0, 0));
    EXPECT_EQ(RenderRect::makeDefault(), (RenderRect{0, 0, 0, 0}));
    EXPECT_EQ(RenderViewport::makeDefault(), (RenderViewport{0, 0, 0, 0, 0.0f, 1.0f}));
    EXPECT_EQ(RenderColor::makeDefault(), (RenderColor{0, 0, 0, 0}));
    EXPECT_EQ(RenderSwizzleMap::makeDefault(), (RenderSwizzleMap{0, 0, 0, 0}));
    RenderColor color{};
    color = 0.5f;
    EXPECT_EQ(color, (RenderColor{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST(RenderValueTypesTest, FloatValuesCompareAsFloatsAndWordValuesBitForBit)
{
    EXPECT_NE((RenderColor{nan, 0, 0, 0}), (RenderColor{nan, 0, 0, 0}));
    EXPECT_EQ((RenderColor{0.0f, 0, 0, 0}), (RenderColor{-0.0f, 0, 0, 0}));
    EXPECT_NE((RenderViewport{nan, 0, 0, 0, 0, 1}), (RenderViewport{nan, 0, 0, 0, 0, 1}));
    EXPECT_NE((RenderClearDepthStencilValue{nan, 1}), (RenderClearDepthStencilValue{nan, 1}));

    RenderClearValue a{};
    RenderClearValue b{};
    a.float32[0] = nan;
    // Copying the bytes gives b the very same NaN bits, so a bitwise comparison finds them equal
    // although the float would not equal itself.
    std::memcpy(&b, &a, sizeof(a));
    EXPECT_EQ(a, b) << "the same NaN bits are equal";
    a.float32[0] = 0.0f;
    b.float32[0] = -0.0f;
    EXPECT_NE(a, b) << "0.0 and -0.0 differ in their bits";
    EXPECT_NE((RenderAttachmentClear{1, 0, a}), (RenderAttachmentClear{1, 0, b}));
}

TEST(RenderValueTypesTest, ExtentsAndOffsetsOrderComponentwise)
{
    EXPECT_TRUE(extent(1, 5, 1) < extent(2, 6, 2));
    // 1 < 2 but 7 > 6, so neither extent is below the other, and no ordering operator need hold
    // for such a pair.
    EXPECT_FALSE(extent(1, 7, 1) < extent(2, 6, 2));
    EXPECT_FALSE(extent(2, 6, 2) <= extent(1, 7, 1));
    EXPECT_FALSE(extent(1, 7, 1) >= extent(2, 6, 2)) << "!(a < b) does not make a >= b";
    EXPECT_TRUE(offset(-3, -2, -1) < offset(0, 0, 0)) << "offsets compare signed among themselves";

    // Against an extent the offset's words are read unsigned: -1 is above every extent word.
    EXPECT_FALSE(offset(-1, 0, 0) < extent(4, 4, 1));
    EXPECT_TRUE(offset(3, 3, 0) < extent(4, 4, 1));
    EXPECT_TRUE(extent(4, 4, 1) > offset(3, 3, 0));
    EXPECT_TRUE(offset(-1, -1, -1) > extent(4, 4, 1));
}

TEST(RenderValueTypesTest, ArithmeticWrapsInsteadOfOverflowing)
{
    // Adding 0xFFFFFFFF is subtracting 1 modulo 2^32, so 1, 2, 3 become 0, 1, 2.
    EXPECT_EQ(extent(1, 2, 3) + 0xFFFFFFFFu, extent(0, 1, 2));
    EXPECT_EQ(extent(0, 1, 2) - 1u, extent(0xFFFFFFFFu, 0, 1));
    EXPECT_EQ(extent(7, 8, 9) / 2u, extent(3, 4, 4));
    RenderExtent scaled = extent(1, 2, 3);
    scaled *= 3u;
    EXPECT_EQ(scaled, extent(3, 6, 9));
    scaled = 5u;
    EXPECT_EQ(scaled, extent(5, 5, 5));

    constexpr int32_t big = std::numeric_limits<int32_t>::max();
    constexpr int32_t small = std::numeric_limits<int32_t>::min();
    // Plain int addition past the maximum is undefined in C++, so the operator must reach the
    // wrapped result some other way.
    EXPECT_EQ(offset(big, 0, 0) + 1, offset(small, 1, 1));
    EXPECT_EQ(offset(small, 6, -7) / -1, offset(small, -6, 7)) << "the smallest value divided by -1 wraps";
    EXPECT_EQ(offset(-7, 7, 0) / 2, offset(-3, 3, 0)) << "division truncates toward zero";
    // 2147483647 * 2 is 4294967294, which read as a signed word is -2.
    EXPECT_EQ(offset(big, 2, 0) * 2, offset(-2, 4, 0));
    EXPECT_EQ(offset(1, 2, 3) + extent(1, 1, 1), offset(2, 3, 4));
    EXPECT_EQ(offset(1, 2, 3) - extent(2, 2, 2), offset(-1, 0, 1));
}

TEST(RenderValueTypesTest, VersionsOrderByMajorMinorPatch)
{
    EXPECT_TRUE((RenderVersion{4, 3, 0}) <= (RenderVersion{4, 6, 0}));
    EXPECT_TRUE((RenderVersion{3, 3, 0}) < (RenderVersion{4, 0, 0}));
    EXPECT_TRUE((RenderVersion{4, 0, 1}) > (RenderVersion{4, 0, 0}));
    // Fields compare as numbers, so minor 10 is above minor 9; a comparison as text would say the
    // reverse.
    EXPECT_FALSE((RenderVersion{4, 10, 0}) < (RenderVersion{4, 9, 0}));
    EXPECT_TRUE((RenderVersion{4, 5, 0}) >= (RenderVersion{4, 5, 0}));
}

TEST(RenderValueTypesTest, RectangleUnionAndIntersection)
{
    const RenderRect a{0, 0, 10, 10};
    const RenderRect b{10, 0, 5, 5};
    EXPECT_EQ(a & b, RenderRect::makeDefault()) << "touching rectangles do not intersect";
    EXPECT_EQ(a | b, (RenderRect{0, 0, 15, 10}));
    // x runs from max(0, 5) to min(10, 15), y from max(0, -5) to min(10, 5): a 5 by 5 square at
    // (5, 0).
    EXPECT_EQ(a & (RenderRect{5, -5, 10, 10}), (RenderRect{5, 0, 5, 5}));
    // The union also covers the gap: x and y run from -4 to max(-2, 2), which is 6 wide.
    EXPECT_EQ((RenderRect{-4, -4, 2, 2}) | (RenderRect{1, 1, 1, 1}), (RenderRect{-4, -4, 6, 6}));
}

TEST(RenderValueTypesTest, ViewportContainsItsEdgesInEitherOrder)
{
    const RenderViewport viewport{0, 0, 100, 50, 0, 1};
    struct Case {
        glm::ivec2 point;
        bool inside;
    };
    for (const Case& c : {Case{{0, 0}, true}, Case{{100, 50}, true}, Case{{50, 25}, true}, Case{{101, 0}, false},
             Case{{-1, 10}, false}}) {
        EXPECT_EQ(contains(viewport, c.point), c.inside) << c.point.x << ", " << c.point.y;
    }
    // The edges are 100 and 100 - 100 = 0, so they must be put in order before the point is
    // tested.
    EXPECT_TRUE(contains(RenderViewport{100, 50, -100, -50, 0, 1}, {10, 10})) << "negative width and height";
    // A NaN edge is read as 0 instead of undefined behaviour.
    EXPECT_FALSE(contains(RenderViewport{nan, nan, 1e30f, 1e30f, 0, 1}, {-5, -5}));
}

} // namespace
} // namespace tarn::_3d::test
