#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "PathTestSupport.h"
#include "geometry/PathSimplifier.h"

namespace tarn::slicer::test {
namespace {

using ::testing::ElementsAre;

// Records the thresholds each iteration judges with and which point went in which iteration.
class RecordingSimplifier : public AreaPathSimplifier<float> {
public:
    void evaluate(int iteration, float threshold) override
    {
        thresholds[iteration] = threshold;
        const std::size_t before = mRemovedCount;
        AreaPathSimplifier<float>::evaluate(iteration, threshold);
        if (mRemovedCount != before)
            removals.emplace_back(iteration, mCur);
    }
    std::map<int, float> thresholds;
    std::vector<std::pair<int, std::size_t>> removals;
};

using AreaAngleSimplifier = AreaAnglePathSimplifier<float>;

template <typename S>
S simplifier(float threshold, int iterations)
{
    S s;
    s.mThreshold = threshold;
    s.mIterations = static_cast<std::uint8_t>(iterations);
    return s;
}

// A closed 10 x 10 square with one extra point `off` above the middle of its top side.
Path squareWithBump(float off)
{
    return makePath({{0, 0}, {0, 10}, {5, 10 + off}, {10, 10}, {10, 0}}, true);
}

TEST(PathSimplifierTest, ShortPathsAndNoIterationsAreCopied)
{
    Path triangle = makePath({{0, 0}, {1, 0.0001f}, {2, 0}});
    auto s = simplifier<AreaPathSimplifier<float>>(1, 5);
    EXPECT_EQ(points(s.simplifyPath(triangle, false)), points(triangle));
    Path bump = squareWithBump(0.00005f);
    auto none = simplifier<AreaPathSimplifier<float>>(1, 0);
    EXPECT_EQ(none.simplifyPath(bump, false).size(), 5u);
}

TEST(PathSimplifierTest, SmallBumpGoesInTheFirstIterationAndTheLimitIsStrict)
{
    Path bump = squareWithBump(0.00005f);
    auto s = simplifier<RecordingSimplifier>(0.001f, 5);
    const Path result = s.simplifyPath(bump, false);
    EXPECT_THAT(points(result), ElementsAre(vec2(0, 0), vec2(0, 10), vec2(10, 10), vec2(10, 0)));
    ASSERT_EQ(s.removals.size(), 1u);
    EXPECT_EQ(s.removals[0], std::make_pair(1, std::size_t{2}));
    EXPECT_EQ(s.mRemovedCount, 1u);
    EXPECT_FLOAT_EQ(s.mRemovedRatio, 0.2f);
    // Thresholds rise from the smallest weight m to T: m + (T - m) / 16, / 8, / 4, / 2, T.
    const float m = 10 * (bump.pos(2).y - 10);
    ASSERT_EQ(s.thresholds.size(), 5u);
    EXPECT_NEAR(s.thresholds[1], m + (0.001f - m) / 16, 1e-9);
    EXPECT_NEAR(s.thresholds[4], m + (0.001f - m) / 2, 1e-9);
    EXPECT_FLOAT_EQ(s.thresholds[5], 0.001f);

    // A bump whose weight is not below the threshold stays.
    Path kept = squareWithBump(0.0001f);
    auto t = simplifier<AreaPathSimplifier<float>>(0.001f, 5);
    EXPECT_EQ(t.simplifyPath(kept, false).size(), 5u);
    EXPECT_EQ(t.mRemovedCount, 0u);
}

TEST(PathSimplifierTest, ZeroWeightsLeaveWithoutCounting)
{
    // A repeated point and an exactly collinear point weigh 0: left out, not counted.
    Path path = makePath({{0, 0}, {0, 5}, {0, 10}, {0, 10}, {10, 10}, {10, 0}}, true);
    auto s = simplifier<AreaPathSimplifier<float>>(0.001f, 3);
    const Path result = s.simplifyPath(path, false);
    EXPECT_THAT(points(result), ElementsAre(vec2(0, 0), vec2(0, 10), vec2(10, 10), vec2(10, 0)));
    EXPECT_EQ(s.mRemovedCount, 0u);
}

TEST(PathSimplifierTest, OpenEndsStayAndAreaIsTracked)
{
    Path open = makePath({{0, 0}, {0.0001f, 0.00001f}, {5, 0.00002f}, {10, 0}, {10.00001f, 0.0001f}});
    auto s = simplifier<AreaPathSimplifier<float>>(0.01f, 2);
    const Path result = s.simplifyPath(open, true);
    EXPECT_EQ(result.frontPos(), vec2(0, 0));
    EXPECT_EQ(result.backPos(), vec2(10.00001f, 0.0001f));
    EXPECT_FALSE(result.closed());
    // An open path has no area: the relative sums stay 0.
    EXPECT_GT(s.mAbsAreaSum, 0.0f);
    EXPECT_EQ(s.mRelativeSignedArea, 0.0f);
    EXPECT_EQ(s.mRelativeAbsArea, 0.0f);

    Path bump = squareWithBump(-0.00005f);
    auto tracked = simplifier<AreaPathSimplifier<float>>(0.001f, 5);
    tracked.simplifyPath(bump, true);
    EXPECT_NE(tracked.mRelativeSignedArea, 0.0f);
    EXPECT_NEAR(tracked.mRelativeAbsArea, tracked.mAbsAreaSum / bump.area(), 1e-12);
}

TEST(PathSimplifierTest, AreaAngleWeightRemovesSpikes)
{
    // A thin spike: a large triangle area but a small corner sine.
    Path spike = makePath({{0, 0}, {0, 10}, {4.9f, 10}, {5, 30}, {5.1f, 10}, {10, 10}, {10, 0}}, true);
    auto byArea = simplifier<AreaPathSimplifier<float>>(0.05f, 5);
    EXPECT_EQ(byArea.simplifyPath(spike, false).size(), 7u);
    auto byAngle = simplifier<AreaAngleSimplifier>(0.05f, 5);
    EXPECT_THAT(points(byAngle.simplifyPath(spike, false)),
                ElementsAre(vec2(0, 0), vec2(0, 10), vec2(10, 10), vec2(10, 0)));
}

} // namespace
} // namespace tarn::slicer::test
