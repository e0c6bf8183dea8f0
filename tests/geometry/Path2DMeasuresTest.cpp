/*
 * Checks the values a path derives from its points: signed area, length, extreme points, validity
 * and border membership. Area and length are cached, so the cases also pin down when an old value
 * is still returned and when a new one must be computed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PathTestSupport.h"

namespace tarn::slicer::test {
namespace {

TEST(Path2DMeasuresTest, AreaSignFollowsOrientationAndLengthCountsTheClosingSegment)
{
    // With y up this ring turns counterclockwise, which gives a negative area; the same square
    // walked the other way gives +1.
    Path ccw = makePath({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
    EXPECT_DOUBLE_EQ(ccw.area(), -1.0);
    EXPECT_FLOAT_EQ(ccw.length(), 4.0f);
    Path cw = makePath({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true);
    EXPECT_DOUBLE_EQ(cw.area(), 1.0);
    Path open = makePath({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_DOUBLE_EQ(open.area(), 0.0);
    EXPECT_FLOAT_EQ(open.length(), 3.0f);
    // Segment i ends at point i, so segment 0 exists in a closed path alone, where it leads from
    // the last point back to point 0.
    EXPECT_FLOAT_EQ(open.calculatedSegmentLength(0), 0.0f);
    EXPECT_FLOAT_EQ(ccw.calculatedSegmentLength(0), 1.0f);
}

TEST(Path2DMeasuresTest, AreaIsExactFarFromTheOrigin)
{
    const float o = 1.0e6f;
    // Products of these coordinates reach 1e12, beyond the 24 significant bits of a float, so a
    // plain float sum would lose an area of 2.
    Path far = makePath({{o, o}, {o + 1, o}, {o + 1, o + 2}, {o, o + 2}}, true);
    EXPECT_DOUBLE_EQ(far.area(), -2.0);
}

TEST(Path2DMeasuresTest, CachedMeasuresStayUntilMarkedStale)
{
    Path path = makePath({{0, 0}, {2, 0}, {2, 2}}, true);
    const double area = path.area();
    const float length = path.length();
    // Point edits leave the cached values in place...
    path.push_back(0, 2);
    EXPECT_EQ(path.area(), area);
    EXPECT_EQ(path.length(), length);
    // ...until they are recomputed or an operation marks them stale.
    EXPECT_DOUBLE_EQ(path.recalcArea(), -4.0);
    EXPECT_FLOAT_EQ(path.recalcLength(), 8.0f);
    path.transform(glm::mat3(2.0f));
    EXPECT_DOUBLE_EQ(path.area(), -4.0); // uniform w scaling leaves the points where they are
}

TEST(Path2DMeasuresTest, StoredSegmentLengthsTakePrecedence)
{
    Path path(PathPropType::SegmentLength);
    path.push_back(0, 0);
    path.push_back(3, 4);
    // With the property present the stored value is returned, and it stays 0 until update()
    // measures the 3-4-5 segment.
    EXPECT_FLOAT_EQ(path.calculatedSegmentLength(1), 0.0f);
    path.update();
    EXPECT_FLOAT_EQ(path.calculatedSegmentLength(1), 5.0f);
    EXPECT_FLOAT_EQ(path.length(), 5.0f);
}

TEST(Path2DMeasuresTest, ExtremePointsBreakTiesByY)
{
    Path path = makePath({{1, 5}, {1, 2}, {0, 3}, {0, 7}});
    // Points 2 and 3 tie on the smallest x and the lower y wins; points 0 and 1 tie on the largest
    // x and the higher y wins.
    EXPECT_EQ(path.leftIdx(), 2);
    EXPECT_EQ(path.rightIdx(), 0);
    Path twins = makePath({{1, 1}, {1, 1}});
    EXPECT_EQ(twins.leftIdx(), 0);
    EXPECT_EQ(twins.rightIdx(), 0);
    Path grown;
    grown.push_back(1, 2);
    grown.push_back(1, 1);
    grown.push_back(1, 3);
    EXPECT_EQ(grown.leftIdx(), 1);
    EXPECT_EQ(grown.rightIdx(), 2);
}

TEST(Path2DMeasuresTest, ValidityAndBorderTest)
{
    EXPECT_FALSE(makePath({{0, 0}}).isValid());
    EXPECT_TRUE(makePath({{0, 0}, {1, 0}}).isValid());
    Path pair = makePath({{0, 0}, {1, 0}});
    pair.close();
    EXPECT_FALSE(pair.isValid());
    Path path = makePath({{0, 0}, {1, 1}, {2, 0}, {1, 0.5f}});
    // Points 0 and 1 touch the bounding box (left and top edge), while point 3 at (1, 0.5) lies
    // inside it.
    EXPECT_TRUE(path.checkNeeded(path[0]));
    EXPECT_TRUE(path.checkNeeded(path[1]));
    EXPECT_FALSE(path.checkNeeded(path[3]));
}

} // namespace
} // namespace tarn::slicer::test
