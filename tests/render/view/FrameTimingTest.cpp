/*
 * Pins down the arithmetic of frame pacing: the timer interval for a refresh rate, the frame
 * interval for a set of animation rates, and what remains of elapsed time after whole intervals.
 * The functions take plain numbers, so the tests need no window and no waiting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "render/view/FrameTiming.h"

namespace tarn::_3d {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FrameTiming, TimerFollowsTheRefreshRateTruncatedAndInvalidRatesCountAs60Hz)
{
    // 1000 / 144 is 6.94, expected as 6 and not 7. A rate of 1e-300 gives an interval far beyond
    // int, expected to stop at the largest int.
    const std::pair<double, int> cases[] = {
        {60.0, 16}, {144.0, 6}, {30.0, 33}, {240.0, 4}, {0.0, 16}, {-75.0, 16}, {kNaN, 16}, {kInf, 16}, {1e-300, std::numeric_limits<int>::max()},
    };
    for (const auto& [rate, expected] : cases)
        EXPECT_EQ(frameTimerIntervalMs(rate), expected) << rate;
}

TEST(FrameTiming, IntervalFollowsTheFastestAnimationUnlessPaused)
{
    const std::vector<double> one30{30.0};
    EXPECT_NEAR(frameIntervalMs(false, one30), 33.333, 1e-3);
    EXPECT_EQ(frameIntervalMs(true, one30), kUnpacedFrameIntervalMs);

    const std::vector<double> mixed{24.0, 60.0, 30.0};
    // The 60 decides: 1000 / 60 = 16.667, wherever it stands in the list.
    EXPECT_NEAR(frameIntervalMs(false, mixed), 16.667, 1e-3);

    // Rates that are not finite and positive are ignored; none left means unpaced.
    const std::vector<double> bad{kNaN, kInf, -10.0, 0.0};
    EXPECT_EQ(frameIntervalMs(false, bad), kUnpacedFrameIntervalMs);
    const std::vector<double> badAndGood{kInf, 30.0, kNaN};
    EXPECT_NEAR(frameIntervalMs(false, badAndGood), 33.333, 1e-3);
    EXPECT_EQ(frameIntervalMs(false, {}), kUnpacedFrameIntervalMs);
}

TEST(FrameTiming, ElapsedTimeKeepsWhatIsLeftOverWholeIntervals)
{
    EXPECT_DOUBLE_EQ(reduceElapsedMs(50.0, 20.0), 10.0);
    EXPECT_DOUBLE_EQ(reduceElapsedMs(20.0, 20.0), 0.0);
    EXPECT_DOUBLE_EQ(reduceElapsedMs(5.0, 20.0), 5.0);
    EXPECT_DOUBLE_EQ(reduceElapsedMs(5.0, kUnpacedFrameIntervalMs), 5.0);
    EXPECT_DOUBLE_EQ(reduceElapsedMs(5.0, 0.0), 5.0);
    // A long stall against a tiny interval ends at once, below the interval.
    const double left = reduceElapsedMs(1e18, 1e-9);
    // Some 1e27 intervals fit into the stall, and at 1e18 a double cannot even register a step of
    // 1e-9, so subtracting them one by one would not end.
    EXPECT_GE(left, 0.0);
    EXPECT_LT(left, 1e-9);
}

} // namespace
} // namespace tarn::_3d
