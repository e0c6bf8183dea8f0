#include <gtest/gtest.h>

#include <vector>

#include "PolygonTestSupport.h"
#include "geometry/SweepLine.h"

namespace tarn::slicer::test {
namespace {

using ::testing::ElementsAre;

std::vector<vec2> intersectionPoints(const SweepLine<float>& sweep)
{
    std::vector<vec2> result;
    for (const auto& entry : sweep.intersections)
        result.push_back(entry.first);
    return result;
}

TEST(SweepLineTest, CrossingsTouchesAndConsecutiveSegments)
{
    {
        // Consecutive segments of one path meet at their shared vertex without an intersection.
        SweepLine<float> sweep;
        Path bend = makePath({{0, 0}, {1, 1}, {2, 0}});
        sweep.add(bend);
        sweep.handleQueueSlowButSteady();
        EXPECT_TRUE(sweep.intersections.empty());
    }
    {
        SweepLine<float> sweep;
        Path a = makePath({{0, 0}, {2, 2}});
        Path b = makePath({{0, 2}, {2, 0}});
        // Ends where a ends: both end at one point, so they are tested (a path starting where
        // another ends would count as its next segment).
        Path touching = makePath({{3, 0}, {2, 2}});
        sweep.add(a);
        sweep.add(b);
        sweep.add(touching);
        sweep.handleQueueSlowButSteady();
        EXPECT_THAT(intersectionPoints(sweep), ElementsAre(vec2(1, 1), vec2(2, 2)));
        EXPECT_EQ(sweep.intersections.begin()->second.size(), 2u);
    }
}

TEST(SweepLineTest, CollinearOverlapGivesTheFirstEndpointInTheCommonBox)
{
    SweepLine<float> sweep;
    Path a = makePath({{0, 0}, {2, 0}});
    Path s = makePath({{1, 0}, {3, 0}});
    sweep.add(a);
    sweep.add(s);
    sweep.handleQueueSlowButSteady();
    // S.start (1,0) is tested first and lies in the common box.
    EXPECT_THAT(intersectionPoints(sweep), ElementsAre(vec2(1, 0)));
}

TEST(SweepLineTest, RepeatedPointGivesZeroLengthSegment)
{
    SweepLine<float> sweep;
    Path p = makePath({{0, 0}, {1, 1}, {1, 1}, {2, 0}});
    sweep.add(p);
    ASSERT_EQ(sweep.queue.size(), 6u);
    sweep.queue.order();
    int zeroLength = 0;
    for (const auto& event : sweep.queue)
        if (event.segment->start == event.segment->end)
            ++zeroLength;
    // Its Start and End event.
    EXPECT_EQ(zeroLength, 2);
    sweep.handleQueueSlowButSteady();
    EXPECT_TRUE(sweep.intersections.empty());
}

TEST(SelfIntersectTest, CrossingSquaresGetJointsAtTheCrossings)
{
    Path a = rectCw(0, 0, 2, 2);
    Path b = rectCw(1, 1, 3, 3);
    Graph g;
    g.add(a, 1);
    g.add(b, 1);
    EXPECT_TRUE(g.checkSelfIntersection({}));
    EXPECT_TRUE(g.selfIntersect(false, {}));
    EXPECT_NE(g.find(vec2(2, 1)), nullptr);
    EXPECT_NE(g.find(vec2(1, 2)), nullptr);
    EXPECT_EQ(g.find(vec2(2, 1))->pathRefs.size(), 4u);
    // Planar now: a further pass makes nothing.
    EXPECT_EQ(g.selfIntersectInternal(false, {}), 0u);
    EXPECT_FALSE(g.selfIntersect(false, {}));
}

TEST(SelfIntersectTest, CrossingAtExistingJointsSplitsNothing)
{
    // Two closed triangles that touch at (1, 1), a joint of both (a turn in x of each).
    Path a = makePath({{0, 0}, {1, 1}, {0, 2}}, true);
    Path b = makePath({{1, 1}, {2, 2}, {2, 0}}, true);
    Graph g;
    g.add(a, 1);
    g.add(b, 1);
    ASSERT_NE(g.find(vec2(1, 1)), nullptr);
    EXPECT_EQ(g.find(vec2(1, 1))->pathRefs.size(), 4u);
    const std::size_t refs = refCount(g);
    EXPECT_EQ(g.selfIntersectInternal(false, {}), 0u);
    EXPECT_EQ(refCount(g), refs);
}

TEST(SelfIntersectTest, SelfCrossingOutlineIsCutAtItsCrossing)
{
    // A bow tie: one closed path crossing itself at (1, 1).
    Path bow = makePath({{0, 0}, {2, 2}, {2, 0}, {0, 2}}, true);
    Graph g;
    g.add(bow, 1);
    EXPECT_TRUE(g.selfIntersect(false, {}));
    const Joint<float>* centre = g.find(vec2(1, 1));
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->pathRefs.size(), 4u);
}

TEST(SelfIntersectTest, CheckSelfIntersectionOfTravelPathsLeavesGraphAlone)
{
    Path square = rectCw(0, 0, 10, 10);
    Graph g(square);
    const std::size_t refs = refCount(g);
    Path crossing = makePath({{-1, 5}, {5, 5}});
    Path inside = makePath({{2, 2}, {5, 5}});
    Path outside = makePath({{20, 20}, {30, 30}});
    EXPECT_TRUE(g.checkSelfIntersection({&crossing}));
    EXPECT_FALSE(g.checkSelfIntersection({&inside}));
    EXPECT_FALSE(g.checkSelfIntersection({&outside}));
    // Without paths every unflagged reference is swept: a single outline meets only itself at
    // joints where its references follow one another.
    EXPECT_FALSE(g.checkSelfIntersection({}));
    EXPECT_EQ(refCount(g), refs);
}

TEST(SelfIntersectTest, ManyRandomCrossingsSettle)
{
    // The further passes look again only near the new joints: where nearly everything was cut
    // (many small stars) and where a few crossings cut long references with many points (a large
    // star crossed by small ones), which the passes sort out in different ways.
    struct Case {
        int large;
        int small;
        int smallPoints;
    };
    for (const Case c : {Case{0, 30, 12}, Case{400, 6, 9}}) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> coordinate(0, 10);
        std::vector<Path> paths;
        if (c.large > 0)
            paths.push_back(randomStar(rng, vec2(5, 5), 3.5f, 4.5f, c.large));
        for (int i = 0; i < c.small; ++i)
            paths.push_back(randomStar(rng, vec2(coordinate(rng), coordinate(rng)), 1, 4, c.smallPoints));
        Graph g;
        for (Path& p : paths)
            g.add(p, 1);
        EXPECT_TRUE(g.selfIntersect(false, {})) << c.large;
        // Planar: no two references cross anywhere but at joints.
        EXPECT_EQ(g.selfIntersectInternal(false, {}), 0u) << c.large;
    }
}

} // namespace
} // namespace tarn::slicer::test
