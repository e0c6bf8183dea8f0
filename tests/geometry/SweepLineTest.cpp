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

TEST(SweepLineTest, ProperCrossingsAreMarkedAsTheExactEndTestsTellThem)
{
    // Each pair meets once; a crossing is proper when no end of either segment lies on the other's
    // line, which the four exact orientation tests of its ends tell.
    struct Case {
        std::vector<vec2> a;
        std::vector<vec2> b;
        bool proper;
    };
    const Case cases[] = {
        {{{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, true},       // an X
        {{{0, 0}, {4, 0}}, {{1, -1}, {1, 3}}, true},      // axis-aligned cross
        {{{0, 0}, {4, 0}}, {{1, 0}, {1, 3}}, false},      // an end on the other segment (a T)
        {{{0, 0}, {2, 2}}, {{3, 0}, {2, 2}}, false},      // a shared end
        {{{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, false},      // collinear overlap
        {{{0, 0}, {4, 0}}, {{1, -1}, {3, 0}}, false},     // ends on the other's line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.b));
        Path a(c.a.begin(), c.a.end());
        Path b(c.b.begin(), c.b.end());
        SweepLine<float> sweep;
        sweep.recordProper = true;
        sweep.add(a);
        sweep.add(b);
        sweep.handleQueueSlowButSteady();
        ASSERT_EQ(sweep.meetings.size(), 1u);
        ASSERT_EQ(sweep.proper.size(), 1u);
        EXPECT_EQ(sweep.proper[0] != 0, c.proper);
        const auto& m = sweep.meetings[0];
        const bool exact = exact_orient2(m.first->start, m.first->end, m.second->start) != 0
            && exact_orient2(m.first->start, m.first->end, m.second->end) != 0
            && exact_orient2(m.second->start, m.second->end, m.first->start) != 0
            && exact_orient2(m.second->start, m.second->end, m.first->end) != 0;
        EXPECT_EQ(sweep.proper[0] != 0, exact);
        sweep.releaseMeetings();
        EXPECT_TRUE(sweep.meetings.empty());
        EXPECT_TRUE(sweep.proper.empty());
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

// The active segments lie in horizontal bands, a segment in every band its y range touches; a
// starting segment is tested once against each active segment whose y range overlaps its own, the
// same pairs as with one list of all active segments, however many bands the two share.
TEST(SweepLineTest, TestsEachPairOfOverlappingRangesOnceAcrossBands)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> x(0, 30);
    std::uniform_int_distribution<int> y(0, 40);
    std::uniform_int_distribution<int> step(1, 2);
    for (int round = 0; round < 20; ++round) {
        // Short zigzags set the band height; a few tall ones reach across many bands, and share
        // several with each other.
        std::vector<Path> paths;
        for (int i = 0; i < 12; ++i) {
            std::vector<vec2> points{vec2(static_cast<float>(x(rng)), static_cast<float>(y(rng)))};
            for (int k = 0; k < 4; ++k)
                points.push_back(points.back() + vec2(static_cast<float>(step(rng)), static_cast<float>(k % 2 ? -step(rng) : step(rng))));
            paths.emplace_back(points.begin(), points.end(), false);
        }
        for (int i = 0; i < 3; ++i) {
            std::vector<vec2> points;
            for (int k = 0; k < 4; ++k)
                points.emplace_back(static_cast<float>(x(rng) + k), k % 2 ? 40.0f : static_cast<float>(y(rng) % 5));
            paths.emplace_back(points.begin(), points.end(), false);
        }
        SweepLine<float> sweep;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> tested;
        sweep.testedPairs = &tested;
        for (Path& p : paths)
            sweep.add(p);
        sweep.handleQueueSlowButSteady();
        // A segment is active from its Start event (by point, then id) until the End event at its
        // end, which comes after every Start event at that point.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> expected;
        std::uint32_t widest = 0;
        for (std::uint32_t i = 0; i < sweep.segmentCount(); ++i) {
            const SweepSegment<float>& s = sweep.segment(i);
            widest = std::max(widest, s.lastBand - s.firstBand);
            for (std::uint32_t j = 0; j < sweep.segmentCount(); ++j) {
                const SweepSegment<float>& a = sweep.segment(j);
                const bool before = pointBefore(a.start, s.start) || (a.start == s.start && j < i);
                if (before && !pointBefore(a.end, s.start) && a.yMin() <= s.yMax() && s.yMin() <= a.yMax())
                    expected.emplace_back(i, j);
            }
        }
        EXPECT_GE(widest, 4u) << round;
        std::sort(tested.begin(), tested.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(tested, expected) << round;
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

// Every reference as its weight and polyline, in a fixed order.
std::vector<std::pair<int, std::vector<vec2>>> settledReferences(const Graph& g)
{
    std::vector<std::pair<int, std::vector<vec2>>> refs;
    for (const Ref* ref : g.getPathRefs()) {
        std::vector<vec2> points;
        for (int k = 0; k < ref->polylineSize(); ++k)
            points.push_back(ref->polylinePoint(k));
        refs.emplace_back(ref->weight, std::move(points));
    }
    std::sort(refs.begin(), refs.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return std::lexicographical_compare(a.second.begin(), a.second.end(), b.second.begin(), b.second.end(),
                                            [](const vec2& x, const vec2& y) { return pointBefore(x, y); });
    });
    return refs;
}

TEST(SelfIntersectTest, SettlingCutsAsPassesOverEveryPairDo)
{
    // The passes after the first test only where the first one's cuts may have made something new
    // (or nothing at all): the graph must come out as passes over every pair make it. Steep
    // slivers crossed by many flat ones put several cut points at one rounded x on a falling
    // segment and cut points rounded past a segment's end; dense stars cut nearly everything.
    const auto steepAndFlat = [](int count, float tilt) {
        std::vector<Path> paths;
        for (int i = 0; i < count; ++i) {
            const float x = 0.37f * static_cast<float>(i) + 0.011f;
            paths.push_back(makePath({{x, 10.0f}, {x + tilt, 0.0f}, {x + 0.05f, 0.0f}, {x + 0.05f - tilt, 10.0f}}, true));
        }
        for (int i = 0; i < count; ++i) {
            const float y = 0.29f * static_cast<float>(i) + 0.013f;
            paths.push_back(makePath({{-1.0f, y}, {-1.0f, y + 0.004f}, {15.0f, y + 0.0041f + tilt}, {15.0f, y + tilt}}, true));
        }
        return paths;
    };
    const auto stars = [](unsigned seed, int count, int points) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> coordinate(0, 10);
        std::vector<Path> paths;
        for (int i = 0; i < count; ++i)
            paths.push_back(randomStar(rng, vec2(coordinate(rng), coordinate(rng)), 0.5f, 3, points));
        return paths;
    };
    // Three closed paths folded back and forth along one line, as a raw offset folds at corners:
    // cutting them puts joints where a further pass finds new meetings.
    const auto folded = [] {
        std::vector<Path> paths;
        paths.push_back(makePath({{5.36450624f, 5.12583971f}, {12.3699608f, 7.55721664f}, {5.87586212f, 5.30375099f},
                                  {10.9792156f, 7.0746789f}, {5.13149357f, 5.04478455f}, {13.84408f, 8.06945133f},
                                  {9.03011799f, 6.3981123f}, {7.3910656f, 5.8295064f}, {6.79447269f, 5.62333822f}},
                                 true));
        paths.push_back(makePath({{8.91884327f, 6.36037159f}, {5.12662745f, 5.04446363f}, {11.1261444f, 7.12651253f},
                                  {13.2130165f, 7.85071468f}, {10.7538691f, 6.99635696f}, {12.6334925f, 7.64859295f},
                                  {12.8080864f, 7.71032953f}, {7.56650686f, 5.89119244f}, {12.902566f, 7.74202871f}},
                                 true));
        paths.push_back(makePath({{7.66934538f, 5.92604303f}, {6.30671549f, 5.45323563f}, {11.7523575f, 7.3426857f},
                                  {9.46399784f, 6.54977417f}, {10.2584152f, 6.82431984f}, {8.64273643f, 6.26385117f},
                                  {13.8914242f, 8.08517361f}, {5.76671314f, 5.26710415f}, {13.6656466f, 8.00741386f}},
                                 true));
        return paths;
    };
    // The folded paths three times over, far apart in x: the places the first pass doubts lie in
    // separate stretches of x, with untouched outlines between them.
    const auto foldedApart = [&folded] {
        std::vector<Path> paths;
        for (int copy = 0; copy < 3; ++copy) {
            for (const Path& p : folded()) {
                std::vector<vec2> points;
                for (int i = 0; i < static_cast<int>(p.size()); ++i)
                    points.push_back(p.pos(i) + vec2(40.0f * static_cast<float>(copy), 0.0f));
                paths.emplace_back(points.begin(), points.end(), true);
            }
            if (copy < 2)
                paths.push_back(makePath({{40.0f * static_cast<float>(copy) + 18.0f, 0.0f},
                                          {40.0f * static_cast<float>(copy) + 18.0f, 12.0f},
                                          {40.0f * static_cast<float>(copy) + 32.0f, 12.0f},
                                          {40.0f * static_cast<float>(copy) + 32.0f, 0.0f}},
                                         true));
        }
        return paths;
    };
    // Long slivers that fan out from nearly one point at tiny angles, each crossed by many steep
    // ones: every long segment holds many cut points, and the segments near it lie within a few
    // rounding steps of its line around the fan's centre.
    const auto fan = [](int count) {
        std::vector<Path> paths;
        for (int i = 0; i < count; ++i) {
            const float y0 = 5.0f + 0.0031f * static_cast<float>(i);
            const float y1 = 5.0f - 0.0029f * static_cast<float>(i);
            paths.push_back(makePath({{0.0f, y0}, {20.0f, y1}, {20.0f, y1 + 0.001f}, {0.0f, y0 + 0.001f}}, true));
        }
        for (int k = 0; k < 30; ++k) {
            const float x = 0.61f * static_cast<float>(k) + 0.5f;
            paths.push_back(makePath({{x, 0.0f}, {x + 0.003f, 10.0f}, {x + 0.02f, 10.0f}, {x + 0.017f, 0.0f}}, true));
        }
        return paths;
    };
    struct Case {
        const char* name;
        std::vector<Path> paths;
    };
    Case cases[] = {
        {"fanned slivers", fan(40)},
        {"folded paths", folded()},
        {"folded paths far apart", foldedApart()},
        {"steep slivers", steepAndFlat(30, 1e-6f)},
        {"nearly vertical slivers", steepAndFlat(30, 3e-7f)},
        {"tilted slivers", steepAndFlat(25, 0.2f)},
        {"dense stars", stars(11, 80, 24)},
        {"many-pointed stars", stars(3, 30, 60)},
    };
    for (Case& c : cases) {
        Graph settled;
        Graph everyPair;
        for (Path& p : c.paths) {
            settled.add(p, 1);
            everyPair.add(p, 1);
        }
        EXPECT_TRUE(settled.selfIntersect(false, {})) << c.name;
        std::size_t passes = 0;
        while (everyPair.selfIntersectInternal(false, {}) != 0 && ++passes < 100) {
        }
        EXPECT_EQ(settled.selfIntersectInternal(false, {}), 0u) << c.name;
        EXPECT_EQ(settledReferences(settled), settledReferences(everyPair)) << c.name;
    }
}

} // namespace
} // namespace tarn::slicer::test
