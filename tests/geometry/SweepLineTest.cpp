#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>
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

// Segments of references added on their own have no End event and are passed once the sweep is
// beyond their end. On integer points (shared ends, collinear runs, zero-length and vertical
// segments) they must still meet exactly the pairs that share a point, but for segments that follow
// one another in path direction.
TEST(SweepLineTest, SegmentsWithoutEndEventsMeetEveryPairThatSharesAPoint)
{
    struct Piece {
        std::size_t ref;
        vec2 from;
        vec2 to;
    };
    using Key = std::tuple<std::size_t, float, float, float, float>;
    const auto keyOf = [](const Piece& p) { return Key(p.ref, p.from.x, p.from.y, p.to.x, p.to.y); };
    // Exact for these small integers.
    const auto side = [](vec2 a, vec2 b, vec2 c) {
        const float o = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        return (o > 0) - (o < 0);
    };
    const auto within = [](vec2 a, vec2 b, vec2 c) {
        return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y
            && c.y <= std::max(a.y, b.y);
    };
    const auto meet = [&](const Piece& p, const Piece& q) {
        const int d1 = side(q.from, q.to, p.from), d2 = side(q.from, q.to, p.to);
        const int d3 = side(p.from, p.to, q.from), d4 = side(p.from, p.to, q.to);
        if (d1 * d2 < 0 && d3 * d4 < 0)
            return true;
        return (d1 == 0 && within(q.from, q.to, p.from)) || (d2 == 0 && within(q.from, q.to, p.to))
            || (d3 == 0 && within(p.from, p.to, q.from)) || (d4 == 0 && within(p.from, p.to, q.to));
    };
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coordinate(0, 6);
    for (int round = 0; round < 40; ++round) {
        std::vector<Path> paths;
        for (int i = 0; i < 4; ++i) {
            std::vector<vec2> points;
            for (int k = 0; k < 3 + round % 5; ++k)
                points.emplace_back(static_cast<float>(coordinate(rng)), static_cast<float>(coordinate(rng)));
            paths.emplace_back(points.begin(), points.end(), true);
        }
        Graph g;
        for (Path& p : paths)
            g.add(p, 1);
        const Graph::Refs refs = g.getPathRefs();
        SweepLine<float> sweep;
        const auto all = [](const AABBox2T<float>&) { return true; };
        std::vector<Piece> pieces;
        for (std::size_t r = 0; r < refs.size(); ++r) {
            sweep.addSegments(refs[r], true, all);
            for (int k = 0; k + 1 < refs[r]->polylineSize(); ++k)
                pieces.push_back({r, refs[r]->polylinePoint(k), refs[r]->polylinePoint(k + 1)});
        }
        sweep.handleQueueSlowButSteady();
        std::set<std::pair<Key, Key>> found;
        for (const auto& meeting : sweep.meetings) {
            const auto key = [&](const SweepSegment<float>* s) {
                const auto r = std::find(refs.begin(), refs.end(), s->ref) - refs.begin();
                return keyOf({static_cast<std::size_t>(r), s->from(), s->to()});
            };
            found.emplace(std::min(key(meeting.first), key(meeting.second)),
                          std::max(key(meeting.first), key(meeting.second)));
        }
        std::set<std::pair<Key, Key>> expected;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            for (std::size_t j = i + 1; j < pieces.size(); ++j) {
                const Piece& p = pieces[i];
                const Piece& q = pieces[j];
                if (p.from == q.to || p.to == q.from || !meet(p, q))
                    continue;
                expected.emplace(std::min(keyOf(p), keyOf(q)), std::max(keyOf(p), keyOf(q)));
            }
        }
        EXPECT_FALSE(expected.empty()) << round;
        EXPECT_EQ(found, expected) << round;
    }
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
