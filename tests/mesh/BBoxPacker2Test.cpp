/*
 * Checks the 2D box packer through the boxes it returns and the input indices it reports as
 * unpacked. The tray is centred on the origin and y grows downwards, so a 100 by 100 tray spans
 * -50 to 50 and "above" means a smaller y. Results come back in input order, which lets the tests
 * match packed[i] to box i. The later tests call the packer's placement, overlap and circle
 * helpers directly.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "mesh/BBoxPacker2.h"

namespace tarn {
namespace {

using Packer = BBoxPacker2<float>;
using Box = AABBox2T<float>;
using Rect = Packer::Rect;

Box box(float minX, float minY, float maxX, float maxY)
{
    Box result;
    result.min = {minX, minY};
    result.max = {maxX, maxY};
    return result;
}

float width(const Box& b)
{
    return b.max.x - b.min.x;
}

float height(const Box& b)
{
    return b.max.y - b.min.y;
}

// Boxes overlap only if they reach at least 0.01 into each other on both axes. Spans of 0 to 10
// and 9.995 to 20 are 0.005 deep and count as apart, so flush boxes pass despite rounding.
bool overlapping(const Box& a, const Box& b)
{
    return a.max.x - b.min.x >= 0.01f && b.max.x - a.min.x >= 0.01f && a.max.y - b.min.y >= 0.01f
        && b.max.y - a.min.y >= 0.01f;
}

TEST(BBoxPacker2Test, NoBoxesAndASingleCentredBox)
{
    Packer packer;
    // Starts with a stale index to show that pack empties the list even when there is nothing to
    // pack.
    std::vector<int> unpacked{7};
    EXPECT_TRUE(packer.pack({}, {}, 200.0f, 200.0f, unpacked).empty());
    EXPECT_TRUE(unpacked.empty());

    // Only the size of an input box matters, not its position: this one is centred on (20, 30) and
    // still lands on the origin.
    const auto packed = packer.pack({box(10, 10, 30, 50)}, {}, 200.0f, 200.0f, unpacked);
    ASSERT_EQ(packed.size(), 1u);
    EXPECT_EQ(packed[0].center(), glm::vec2(0.0f));
    EXPECT_TRUE(unpacked.empty());
}

TEST(BBoxPacker2Test, OrientationTurnsWhatFitsOnlyTurnedAndLaysLandscape)
{
    Packer packer;
    std::vector<int> unpacked;
    // At 300 wide the box cannot fit a tray 200 wide, but turned to 100 by 300 it can.
    const auto tall = packer.pack({box(0, 0, 300, 100)}, {}, 200.0f, 400.0f, unpacked);
    ASSERT_EQ(tall.size(), 1u);
    EXPECT_EQ(width(tall[0]), 100.0f);
    EXPECT_EQ(height(tall[0]), 300.0f);

    // This box fits either way round, so here it is the preference for landscape that turns it.
    const auto wide = packer.pack({box(0, 0, 100, 300)}, {}, 400.0f, 400.0f, unpacked);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(width(wide[0]), 300.0f);
    EXPECT_EQ(height(wide[0]), 100.0f);
}

TEST(BBoxPacker2Test, PackedBoxesStayOnTheTrayApartAndReproducible)
{
    std::vector<Box> boxes;
    // Widths cycle through 10, 13, 16 and 19 and heights through 8, 10 and 12, so the 12 boxes
    // cover each pairing once. Their total area is 1740 on a tray of 10000, which leaves ample
    // room.
    for (int i = 0; i < 12; ++i)
        boxes.push_back(box(0, 0, 10.0f + 3.0f * (i % 4), 8.0f + 2.0f * (i % 3)));
    Packer packer;
    std::vector<int> unpacked;
    const auto packed = packer.pack(boxes, {}, 100.0f, 100.0f, unpacked);
    ASSERT_EQ(packed.size(), boxes.size());
    EXPECT_TRUE(unpacked.empty());
    for (size_t i = 0; i < packed.size(); ++i) {
        EXPECT_GE(packed[i].min.x, -50.0f);
        EXPECT_LE(packed[i].max.x, 50.0f);
        EXPECT_GE(packed[i].min.y, -50.0f);
        EXPECT_LE(packed[i].max.y, 50.0f);
        for (size_t j = i + 1; j < packed.size(); ++j)
            EXPECT_FALSE(overlapping(packed[i], packed[j])) << i << " " << j;
    }
    std::vector<int> again;
    // A new packer must give exactly the same boxes, so the layout cannot depend on a changing
    // seed or on earlier calls.
    const auto repeated = Packer().pack(boxes, {}, 100.0f, 100.0f, again);
    EXPECT_EQ(repeated, packed);
}

TEST(BBoxPacker2Test, TooLargeBoxesStackAboveTheGroup)
{
    Packer packer;
    std::vector<int> unpacked;
    // Boxes 1 and 3 exceed the tray either way round. Box 1 has the larger area, 500 * 40 = 20000
    // against 600 * 30 = 18000, although box 3 is wider.
    const auto packed =
        packer.pack({box(0, 0, 20, 20), box(0, 0, 500, 40), box(0, 0, 10, 10), box(0, 0, 600, 30)}, {}, 100.0f, 100.0f,
                    unpacked);
    ASSERT_EQ(packed.size(), 4u);
    EXPECT_TRUE(unpacked.empty());
    // The smaller y is the upper edge, so the top of the group is a minimum.
    const float groupTop = std::min(packed[0].min.y, packed[2].min.y);
    const float groupCentre = (std::min(packed[0].min.x, packed[2].min.x) + std::max(packed[0].max.x, packed[2].max.x)) / 2;
    // The larger (by area) of the two too-large boxes comes first, right above the group; the
    // other stacks above it. Both are centred on the group.
    EXPECT_EQ(packed[1].max.y, groupTop);
    EXPECT_EQ(packed[3].max.y, packed[1].min.y);
    EXPECT_NEAR(packed[1].center().x, groupCentre, 1e-3f);
    EXPECT_NEAR(packed[3].center().x, groupCentre, 1e-3f);
}

TEST(BBoxPacker2Test, FixedBoxAtTheCentrePushesTheFirstBoxAside)
{
    Packer packer;
    std::vector<int> unpacked;
    const Box fixed = box(-10, -10, 10, 10);
    const auto packed = packer.pack({box(0, 0, 20, 10)}, {fixed}, 200.0f, 200.0f, unpacked);
    ASSERT_EQ(packed.size(), 1u);
    EXPECT_FALSE(overlapping(packed[0], fixed));
    // The first free placement in table order: on top of the fixed box, right edges flush.
    EXPECT_EQ(packed[0], box(-10, -20, 10, -10));
}

TEST(BBoxPacker2Test, NothingPackedReportsEveryBox)
{
    // Sizes that are not numbers cannot be arranged.
    Packer packer;
    std::vector<int> unpacked;
    // Every ordered comparison with NaN is false, so a size check written the wrong way round
    // would let it through.
    const float none = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(packer.pack({box(0, 0, 10, 10), box(0, 0, 5, 5)}, {}, none, 100.0f, unpacked).empty());
    EXPECT_EQ(unpacked, (std::vector<int>{0, 1}));
    unpacked.clear();
    // One bad box fails the whole call: index 0 is reported too, although that box would fit by
    // itself.
    EXPECT_TRUE(packer.pack({box(0, 0, 10, 10), box(0, 0, none, 5)}, {}, 100.0f, 100.0f, unpacked).empty());
    EXPECT_EQ(unpacked, (std::vector<int>{0, 1}));
}

TEST(BBoxPacker2Test, EveryDrawCountsSoCrowdedTraysEnd)
{
    // The fixed boxes leave room for the first box only: the others run out of draws.
    Packer packer;
    std::vector<int> unpacked;
    // The four boxes frame a hole from -6 to 6 on both axes, exactly the 12 by 12 of the first
    // box. Once it is filled, no free space remains on the tray.
    const std::vector<Box> fixed{box(-50, -50, -6, 50), box(6, -50, 50, 50), box(-6, -50, 6, -6), box(-6, 6, 6, 50)};
    const auto packed = packer.pack({box(0, 0, 12, 12), box(0, 0, 5, 5), box(0, 0, 4, 4)}, fixed, 100.0f, 100.0f,
                                    unpacked);
    EXPECT_FALSE(unpacked.empty());
    for (int index : unpacked)
        EXPECT_NE(index, 0);
    (void)packed;
}

// The expected rects read as x, y, width, height. In the first, the 10 by 4 box is turned to 4 by
// 10 and set below the 20 by 20 one with right edges flush, so x = 20 - 4 = 16 and y = 20. The
// second is centred on top: x = (20 - 10) / 2 = 5, y = -4.
TEST(BBoxPacker2Test, PlacementsAndOverlap)
{
    EXPECT_EQ(Packer::flush_brf({0, 0, 10, 4}, {0, 0, 20, 20}), (Rect{16, 20, 4, 10}));
    EXPECT_EQ(Packer::flush_tc({0, 0, 10, 4}, {0, 0, 20, 20}), (Rect{5, -4, 10, 4}));
    EXPECT_EQ(Packer::flush_lb({0, 0, 10, 4}, {0, 0, 20, 20}), (Rect{-10, 16, 10, 4}));
    EXPECT_EQ(Packer::flush_rcf({0, 0, 10, 4}, {0, 0, 20, 20}), (Rect{20, 5, 4, 10}));
    // Pins the order of the table, which decides the placement chosen when several are free.
    EXPECT_EQ(Packer::flush_proc[15], &Packer::flush_brf);

    EXPECT_FALSE(Packer::overlaps({0, 0, 10, 10}, {10, 0, 10, 10}));    // touching
    EXPECT_FALSE(Packer::overlaps({0, 0, 10, 10}, {9.995f, 0, 10, 10})); // 0.005 deep
    EXPECT_TRUE(Packer::overlaps({0, 0, 10, 10}, {9.9f, 0, 10, 10}));
}

TEST(BBoxPacker2Test, SmallestCircle)
{
    using Point = Packer::Point;
    Packer packer;
    // The corners fix the radius at half the diagonal, the square root of 2. The point in the
    // middle must not change the result.
    const auto square = packer.smallest_circle({Point(0, 0), Point(2, 0), Point(2, 2), Point(0, 2), Point(1, 1)});
    EXPECT_NEAR(square.center.x, 1.0f, 1e-6f);
    EXPECT_NEAR(square.center.y, 1.0f, 1e-6f);
    EXPECT_NEAR(square.radius, std::sqrt(2.0f), 1e-6f);

    EXPECT_EQ(Packer::circle_of({}).radius, 0.0f);
    EXPECT_EQ(Packer::circle_of({Point(0, 0), Point(4, 0)}).center, Point(2, 0));
    // Collinear points: the circle on the longest side.
    const auto line = Packer::circle_of({Point(0, 0), Point(1, 0), Point(3, 0)});
    EXPECT_EQ(line.center, Point(1.5f, 0));
    EXPECT_EQ(line.radius, 1.5f);
    // A repeated point leaves no triangle to draw a circle around, so the result falls back to the
    // two distinct points: 2 apart, radius 1.
    const auto twice = Packer::circle_of({Point(1, 1), Point(1, 1), Point(3, 1)});
    EXPECT_EQ(twice.radius, 1.0f);
}

} // namespace
} // namespace tarn
