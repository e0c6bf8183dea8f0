/*
 * Exercises the operations that change how many points describe a line, and the lookup of a
 * position by distance. Simplifying removes points that carry no information, resampling brings
 * segment lengths into a range, and erasing a length cuts a path from either end. Since all of
 * them add or drop points, the cases also check the caches, the bounding box and the extreme
 * points afterwards. Zero lengths, NaN and too long distances must give a defined result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "PathTestSupport.h"

namespace tarn::slicer::test {
namespace {

using ::testing::ElementsAre;

TEST(Path2DSimplifyTest, CollinearRunsCollapseUnlessValuesDiffer)
{
    Path plain = makePath({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}});
    plain.simplifyTrivial();
    EXPECT_THAT(points(plain), ElementsAre(vec2(0, 0), vec2(3, 0), vec2(3, 1)));

    Path heights(PathPropType::Height);
    // Point 1 has the same height as both neighbours and goes. Point 2 is collinear as well, but
    // it marks where the rise from 0 to 0.2 begins, so removing it would change the slope.
    const float h[] = {0, 0, 0, 0.2f, 0.2f};
    const vec2 p[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}};
    for (int i = 0; i < 5; ++i) {
        heights.push_back(p[i]);
        heights.height(i) = h[i];
    }
    heights.simplifyTrivial();
    EXPECT_THAT(points(heights), ElementsAre(vec2(0, 0), vec2(2, 0), vec2(3, 0), vec2(3, 1)));
}

TEST(Path2DSimplifyTest, ClosedPathsWrapAroundAndSpikesFold)
{
    Path loop = makePath({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, true);
    loop.simplifyTrivial();
    EXPECT_THAT(points(loop), ElementsAre(vec2(0, 0), vec2(2, 0), vec2(2, 2), vec2(0, 2)));
    EXPECT_TRUE(loop.closed());

    // Point 0 lies on the closing segment's line and goes too.
    Path seam = makePath({{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, true);
    seam.simplifyTrivial();
    EXPECT_THAT(points(seam), ElementsAre(vec2(2, 0), vec2(2, 2), vec2(0, 2), vec2(0, 0)));
    EXPECT_DOUBLE_EQ(seam.area(), -4.0);
    // The indices must count the remaining points: (0, 0) is now point 3 and (2, 2) is point 1.
    // The slot of the removed point 0 becomes the free one.
    EXPECT_EQ(seam.leftIdx(), 3);
    EXPECT_EQ(seam.rightIdx(), 1);
    EXPECT_EQ(seam.freeSlot(), 0);

    Path spike = makePath({{0, 0}, {2, 0}, {1, 0}});
    spike.simplifyTrivial();
    // The line runs to x = 2 and straight back to x = 1. The turning point is dropped like a
    // collinear one, so the path may lose extent here.
    EXPECT_THAT(points(spike), ElementsAre(vec2(0, 0), vec2(1, 0)));

    Path twins = makePath({{1, 1}, {1, 1}});
    twins.simplifyTrivial();
    // Equal points merge even when that leaves a single point, which no longer counts as a valid
    // path.
    EXPECT_EQ(twins.size(), 1u);

    Path line = makePath({{0, 0}, {1, 0}, {2, 0}}, true); // collapses to a closed pair: stops there
    line.simplifyTrivial();
    EXPECT_EQ(line.size(), 2u);
}

TEST(Path2DSimplifyTest, SimplifyRefreshesCachesAroundTheRun)
{
    Path path(PathPropType::SegmentLength | PathPropType::OffsetCache);
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f})
        path.push_back(x, 0);
    path.push_back(3, 1);
    path.update();
    path.simplifyTrivial();
    ASSERT_EQ(path.size(), 3u);
    // Points 1 and 2 are gone, so point 1 is now (3, 0) and its stored segment length must grow
    // from 1 to 3. The direction to the previous point remains a unit vector.
    EXPECT_FLOAT_EQ(path.segmentLength(1), 3.0f);
    EXPECT_FLOAT_EQ(path.length(), 4.0f);
    EXPECT_EQ(path.offsetCache(1).toPrev, vec2(-1, 0));
}

TEST(Path2DSimplifyTest, ResampleSplitsAndMerges)
{
    Path line = makePath({{0, 0}, {4, 0}});
    // The segment of 4 exceeds the maximum of 1.5. It is cut into four parts of 1, the middle of
    // 0.5 and 1.5, and not into three parts of 1.33.
    line.resample(0.5f, 1.5f, 0);
    EXPECT_THAT(points(line), ElementsAre(vec2(0, 0), vec2(1, 0), vec2(2, 0), vec2(3, 0), vec2(4, 0)));

    Path kept = makePath({{0, 0}, {1.4f, 0}});
    // A length of 1.4 is above that middle but within the maximum, so the segment stays whole.
    kept.resample(0.5f, 1.5f, 0);
    EXPECT_EQ(kept.size(), 2u);

    Path shortFirst = makePath({{0, 0}, {0.2f, 0}, {3, 0}});
    // The first segment, 0.2 long, is under the minimum of 0.5 and its inner point is merged away.
    // With 0 as third argument, as below, short segments are left alone.
    shortFirst.resample(0.5f, 5, 1);
    EXPECT_THAT(points(shortFirst), ElementsAre(vec2(0, 0), vec2(3, 0)));
    Path unsmoothed = makePath({{0, 0}, {0.2f, 0}, {3, 0}});
    unsmoothed.resample(0.5f, 5, 0);
    EXPECT_EQ(unsmoothed.size(), 3u);

    Path even = makePath({{0, 0}, {2.5f, 0}, {2.5f, 0.5f}});
    // Cutting 2.5 with a maximum of 1 takes three parts of 0.83. The last segment is shorter than
    // the minimum but is kept because the third argument is 0.
    even.resample(1, 1, 0);
    EXPECT_THAT(points(even), ElementsAre(Near(vec2(0, 0)), Near(vec2(2.5f / 3, 0)), Near(vec2(5.0f / 3, 0)),
                                          Near(vec2(2.5f, 0)), Near(vec2(2.5f, 0.5f))));

    Path collapsed = makePath({{0, 0}, {0.1f, 0}, {0.2f, 0}});
    collapsed.resample(1, 2, 1);
    // Both segments are under the minimum and the whole line is 0.2 long, so nothing remains;
    // callers have to expect an empty path after resampling.
    EXPECT_TRUE(collapsed.empty());
}

TEST(Path2DSimplifyTest, ResampleSplitsTheClosingSegmentAndCopiesProperties)
{
    Path loop(PathPropType::Width);
    loop.push_back(0, 0);
    loop.push_back(2, 0);
    loop.push_back(0, 2);
    loop.width(0) = 0.4f;
    loop.close();
    loop.resample(0.5f, 1.5f, 0);
    // Each of the three segments is cut: 2 parts, 3 parts (2.83 long) and 2 parts.
    ASSERT_EQ(loop.size(), 7u);
    // The closing segment from (0, 2) to (0, 0) is halved, and its new point is placed behind the
    // last one so that point 0 remains the start.
    EXPECT_EQ(loop.pos(6), vec2(0, 1));
    EXPECT_EQ(loop.width(6), 0.4f); // a copy of the closing segment's end point, point 0
    EXPECT_TRUE(loop.closed());
}

TEST(Path2DSimplifyTest, ResampleGuardsItsLengths)
{
    LogCapture log;
    Path zero = makePath({{0, 0}, {4, 0}});
    // A part length of 0 would mean a division by zero when counting the parts, so splitting is
    // skipped with a message.
    zero.resample(0, 0, 0);
    EXPECT_EQ(zero.size(), 2u);
    EXPECT_TRUE(log.contains("Resampling without a positive segment length, segments are not split"));

    Path tiny = makePath({{0, 0}, {4, 0}});
    // Parts this short would mean billions of points for a segment of 4, so it is kept whole.
    tiny.resample(0, 1e-9f, 0);
    EXPECT_EQ(tiny.size(), 2u);
    EXPECT_TRUE(log.contains("segment kept whole"));

    Path notANumber = makePath({{0, 0}, {4, 0}});
    // Comparisons with NaN are false, so a length check has to be written in such a way that NaN
    // does not lead to splitting or merging.
    notANumber.resample(std::numeric_limits<float>::quiet_NaN(), 1, 1);
    EXPECT_EQ(notANumber.size(), 2u);
}

TEST(Path2DSimplifyTest, EraseLengthCutsEitherEnd)
{
    const auto line = [] { return makePath({{0, 0}, {1, 0}, {3, 0}}); };
    Path front = line();
    // A positive length cuts from the front: the first segment takes 1 of the 1.5, the remaining
    // 0.5 moves the start to x = 1.5. A negative length cuts from the back in the same way.
    front.eraseLength(1.5f);
    EXPECT_THAT(points(front), ElementsAre(vec2(1.5f, 0), vec2(3, 0)));
    EXPECT_EQ(front.boundingBox().min, vec2(1.5f, 0));
    Path back = line();
    back.eraseLength(-1.5f);
    EXPECT_THAT(points(back), ElementsAre(vec2(0, 0), vec2(1, 0), vec2(1.5f, 0)));
    Path exact = line();
    exact.eraseLength(1);
    // A cut that lands exactly on a point makes this point the end, without a second point of zero
    // distance beside it.
    EXPECT_THAT(points(exact), ElementsAre(vec2(1, 0), vec2(3, 0)));

    Path square = makePath({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
    square.eraseLength(0.5f);
    // A loop with a piece missing is open. Its old start (0, 0) is repeated at the end so that the
    // former closing segment survives.
    EXPECT_FALSE(square.closed());
    EXPECT_THAT(points(square), ElementsAre(vec2(0.5f, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1), vec2(0, 0)));
}

// Cutting several points off at once leaves the box and the extreme points of what is left, as a
// path made of the remaining points has them.
TEST(Path2DSimplifyTest, EraseLengthOfSeveralPointsKeepsTheBoxExact)
{
    const std::vector<vec2> zigzag{{0, 0}, {1, 3}, {2, -1}, {3, 1}, {4, 0}, {5, 2}, {6, 0}};
    struct Case {
        float length;
        std::vector<vec2> left;
    };
    // The first case removes two whole segments and half of the third, ending at (2.5, 0); this
    // takes away the highest point (1, 3) and the lowest (2, -1). The second cuts two and a half
    // segments from the back, ending at (3.5, 0.5).
    const Case cases[] = {
        {std::hypot(1.0f, 3.0f) + std::hypot(1.0f, 4.0f) + 0.5f * std::hypot(1.0f, 2.0f),
         {{2.5f, 0}, {3, 1}, {4, 0}, {5, 2}, {6, 0}}},
        {-(std::hypot(1.0f, 2.0f) * 2 + 0.5f * std::hypot(1.0f, 1.0f)), {{0, 0}, {1, 3}, {2, -1}, {3, 1}, {3.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        Path path;
        for (const vec2 p : zigzag)
            path.push_back(p);
        path.eraseLength(c.length);
        ASSERT_EQ(path.size(), c.left.size()) << c.length;
        for (std::size_t i = 0; i < c.left.size(); ++i) {
            EXPECT_NEAR(path.pos(static_cast<int>(i)).x, c.left[i].x, 1e-5f) << c.length;
            EXPECT_NEAR(path.pos(static_cast<int>(i)).y, c.left[i].y, 1e-5f) << c.length;
        }
        // The comparison path is built from the resulting points, not from the expected ones, so
        // rounding at the cut cannot disturb the exact comparisons below.
        Path fresh;
        for (int i = 0; i < static_cast<int>(path.size()); ++i)
            fresh.push_back(path.pos(i));
        EXPECT_EQ(path.boundingBox().min, fresh.boundingBox().min) << c.length;
        EXPECT_EQ(path.boundingBox().max, fresh.boundingBox().max) << c.length;
        EXPECT_EQ(path.leftIdx(), fresh.leftIdx()) << c.length;
        EXPECT_EQ(path.rightIdx(), fresh.rightIdx()) << c.length;
    }
}

TEST(Path2DSimplifyTest, EraseLengthInterpolatesHeightAndReportsMisuse)
{
    Path path(PathPropType::Height);
    path.push_back(0, 0);
    path.push_back(2, 0);
    path.height(1) = 1;
    path.eraseLength(0.5f);
    // The cut lies at 0.5 of 2, a quarter of the way from height 0 to height 1.
    EXPECT_FLOAT_EQ(path.height(0), 0.25f);
    EXPECT_FLOAT_EQ(path.length(), 1.5f);

    LogCapture log;
    Path tooShort = makePath({{0, 0}, {1, 0}, {2, 0}});
    // The path is just 2 long. The assertion is logged, the call goes on, and the last point is
    // left over.
    tooShort.eraseLength(5);
    EXPECT_TRUE(log.contains("Assertion failed [abs(length) < this->length()] : "));
    EXPECT_THAT(points(tooShort), ElementsAre(vec2(2, 0)));

    Path single = makePath({{0, 0}});
    // One point makes no valid path, so the call reports this and leaves the point in place.
    single.eraseLength(1);
    EXPECT_TRUE(log.contains("Assertion failed [this->isValid()] : "));
    EXPECT_EQ(single.size(), 1u);

    Path repeated = makePath({{0, 0}, {0, 0}, {0, 0}, {2, 0}});
    // The leading segments have length 0 and use up nothing of the distance; the cut must step
    // over them without dividing by their length.
    repeated.eraseLength(1);
    EXPECT_THAT(points(repeated), ElementsAre(vec2(1, 0), vec2(2, 0)));
}

TEST(Path2DSimplifyTest, PosAtLength)
{
    Path path = makePath({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_THAT(path.posAtLength(1.5f), Near(vec2(1, 0.5f)));
    // Negative distances count back from the end, so -0.5 on a path of length 2 is the same place
    // as 1.5.
    EXPECT_THAT(path.posAtLength(-0.5f), Near(vec2(1, 0.5f)));
    // Zero counts as a distance from the end, not from the start, and gives the last point.
    EXPECT_EQ(path.posAtLength(0), vec2(1, 1));
    EXPECT_TRUE(isNan(path.posAtLength(2.5f)));
    EXPECT_TRUE(isNan(path.posAtLength(-2.5f)));

    Path square = makePath({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
    // A closed path wraps the distance around its length of 4: 5 becomes 1, and -1 becomes 3. On
    // an open path a distance beyond the length gives NaN.
    EXPECT_THAT(square.posAtLength(5), Near(vec2(1, 0)));
    EXPECT_THAT(square.posAtLength(-1), Near(vec2(0, 1)));
    EXPECT_THAT(square.posAtLength(3.5f), Near(vec2(0, 0.5f)));
}

TEST(Path2DSimplifyTest, PosAtLengthOverDegenerateSegments)
{
    Path repeated = makePath({{0, 0}, {0, 0}, {2, 0}, {2, 0}});
    EXPECT_THAT(repeated.posAtLength(1), Near(vec2(1, 0)));
    EXPECT_THAT(repeated.posAtLength(2), Near(vec2(2, 0)));
    EXPECT_THAT(repeated.posAtLength(-2), Near(vec2(0, 0)));

    LogCapture log;
    Path point = makePath({{3, 3}, {4, 3}, {3, 4}}, true);
    // The triangle is collapsed after it was closed, which leaves a loop of length 0. Wrapping a
    // distance by that length would give NaN.
    point.posRef(1) = vec2(3, 3);
    point.posRef(2) = vec2(3, 3);
    const vec2 at = point.posAtLength(1);
    EXPECT_FALSE(std::isnan(at.x));
    EXPECT_TRUE(log.contains("Distance along a closed path of zero length"));
    // A NaN distance on an open path falls through to the last point instead of spreading into the
    // result.
    EXPECT_EQ(makePath({{0, 0}, {1, 0}}).posAtLength(std::numeric_limits<float>::quiet_NaN()), vec2(1, 0));
}

} // namespace
} // namespace tarn::slicer::test
