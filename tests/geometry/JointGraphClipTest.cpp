#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include <glm/geometric.hpp>

#include "PolygonTestSupport.h"

namespace tarn::slicer::test {
namespace {

using ::testing::ElementsAre;

std::vector<const Ref*> clipRefs(const Graph& g)
{
    std::vector<const Ref*> result;
    for (const Ref* ref : g.getPathRefs())
        if (ref->weight == 0)
            result.push_back(ref);
    return result;
}

std::vector<vec2> ends(const Ref* ref)
{
    return {ref->smallerJoint()->pos, ref->largerJoint()->pos};
}

TEST(JointGraphContainsTest, HalfOpenBoundariesAndHoles)
{
    Path square = rectCw(0, 0, 10, 10);
    Graph g(square);
    struct Case {
        vec2 p;
        bool inside;
    };
    const Case cases[] = {
        {{5, 5}, true},
        {{15, 5}, false},  // outside the box
        {{-0.5f, 5}, false},
        {{0, 5}, true},    // left edge: counted by the lower reference only
        {{10, 5}, false},  // right edge: no reference reaches past its larger joint
        {{5, 0}, true},    // bottom edge
        {{5, 10}, false},  // top edge
        {{0, 0}, true},    // at a joint: the first toggle decides
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.contains(c.p), c.inside) << c.p.x << ", " << c.p.y;

    Path hole = rectCcw(3, 3, 6, 6);
    g.add(hole, 1);
    EXPECT_FALSE(g.contains(vec2(4, 4)));
    EXPECT_TRUE(g.contains(vec2(7, 7)));
    Path starting = makePath({{4, 4}, {20, 20}});
    EXPECT_FALSE(g.contains(starting));
    EXPECT_FALSE(Graph().contains(vec2(0, 0)));
}

TEST(JointGraphClipTest, OutlineStretchThatAClipPathRanAlongIsStillCutByTheNextClip)
{
    // The first clip path runs along the bottom side from outside: its piece inside merges with
    // the outline there. The merged piece carries the outline (weight 1), so it must stay in later
    // sweeps: it keeps the clip mark only if both pieces were clip pieces.
    Path square = rectCw(0, 0, 4, 4);
    Path along = makePath({{-1, 0}, {3, 0}});
    Path across = makePath({{2, -1}, {2, 1}});
    Graph g(square);
    g.clip({&along}, true, false);
    for (const Ref* ref : g.getPathRefs()) {
        EXPECT_EQ(ref->weight, 1);
        EXPECT_FALSE(ref->flags & pathRefClipFlag);
    }
    g.clip({&across}, true, false);
    const auto pieces = clipRefs(g);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_THAT(ends(pieces[0]), ElementsAre(vec2(2, 0), vec2(2, 1)));
    EXPECT_EQ(g.find(vec2(2, -1)), nullptr);
}

// After clipping, the outline pieces meet nowhere: a pass over all of them cuts nothing, whether
// the clipping pass found that no further pass was needed or ran them. The clip paths cut the
// outline at rounded points; in some cases a clip path runs along an outline side and merges
// with it, or lies partly outside every outline.
TEST(JointGraphClipTest, OutlinePiecesMeetNowhereAfterClipping)
{
    struct Case {
        const char* name;
        int corners;    // of the jagged outline, 0 for a square
        float step;     // between the lines of the grid
        bool alongSide; // one more line runs along the bottom side of the square
    };
    const Case cases[] = {
        {"jagged outline, dense grid", 300, 0.91f, false},
        {"jagged outline, sparse grid", 40, 9.37f, false},
        {"square, grid and a line along a side", 0, 3.31f, true},
        {"square, grid", 0, 0.77f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(11);
        Path outline = c.corners == 0 ? rectCw(0, 0, 100, 100) : randomStar(rng, vec2(50, 50), 40, 48, c.corners);
        std::vector<Path> lines;
        for (float t = 1.00731f; t < 100; t += c.step) {
            lines.push_back(makePath({{-1, t}, {101, t}}));
            lines.push_back(makePath({{t, -1}, {t, 101}}));
        }
        if (c.alongSide)
            lines.push_back(makePath({{-1, 0}, {50.5f, 0}}));
        Graph::Paths clip;
        for (Path& line : lines)
            clip.push_back(&line);
        for (const bool walk : {false, true}) {
            Graph g(outline);
            if (walk) {
                for (Path* piece : g.clipPaths(clip))
                    delete piece;
            } else {
                g.clip(clip, false, false);
            }
            EXPECT_FALSE(g.selfIntersect(false, {})) << (walk ? "clipPaths" : "clip");
        }
    }
}

TEST(JointGraphClipTest, LineThroughConvexRegion)
{
    Path square = rectCw(0, 0, 10, 10);
    Path line = makePath({{-5, 5}, {15, 5}});
    {
        Graph g(square);
        g.clip({&line}, true, false);
        const auto pieces = clipRefs(g);
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_THAT(ends(pieces[0]), ElementsAre(vec2(0, 5), vec2(10, 5)));
        EXPECT_EQ(g.find(vec2(-5, 5)), nullptr);
    }
    {
        // Splitting only: every piece stays.
        Graph g(square);
        g.clip({&line}, false, false);
        EXPECT_EQ(clipRefs(g).size(), 3u);
    }
    {
        Graph g(square);
        auto paths = g.clipPaths({&line});
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_THAT(points(*paths[0]), ElementsAre(vec2(0, 5), vec2(10, 5)));
        EXPECT_FALSE(paths[0]->closed());
        for (Path* p : paths)
            delete p;
        // The clip pieces are consumed.
        EXPECT_TRUE(clipRefs(g).empty());
    }
}

TEST(JointGraphClipTest, ClipPathsStartingBesideBelowAboveOrInsideTheRegion)
{
    // A square with a square hole: a path that starts beside or below the region's box is outside
    // from its start without a containment test, one that starts above it or within it is tested.
    struct Case {
        std::vector<vec2> line;
        std::vector<std::vector<vec2>> pieces;
    };
    const Case cases[] = {
        {{{-5, 2}, {15, 2}}, {{{0, 2}, {10, 2}}}},                 // left of the box
        {{{15, 2}, {-5, 2}}, {{{10, 2}, {0, 2}}}},                 // right of it
        {{{2, -5}, {2, 15}}, {{{2, 0}, {2, 10}}}},                 // below it
        {{{2, 15}, {2, -5}}, {{{2, 10}, {2, 0}}}},                 // above it
        {{{2, 2}, {15, 2}}, {{{2, 2}, {10, 2}}}},                  // inside the region
        {{{5, 5}, {5, 15}}, {{{5, 6}, {5, 10}}}},                  // inside the hole
        {{{-5, 5}, {15, 5}}, {{{0, 5}, {4, 5}}, {{6, 5}, {10, 5}}}}, // across the hole
        {{{-5, 12}, {15, 12}}, {}},                                // beside the box, never inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        Path outer = rectCw(0, 0, 10, 10);
        Path hole = rectCcw(4, 4, 6, 6);
        Graph g;
        g.add(outer, 1);
        g.add(hole, 1);
        Path line(c.line.begin(), c.line.end());
        auto paths = g.clipPaths({&line});
        std::vector<std::vector<vec2>> got;
        for (Path* p : paths) {
            got.push_back(points(*p));
            delete p;
        }
        EXPECT_EQ(got, c.pieces);
        EXPECT_TRUE(clipRefs(g).empty());
    }
}

TEST(JointGraphClipTest, ClipPathsKeepsInsideStretchesWithProperties)
{
    Path square = rectCw(0, 0, 10, 10);
    Path inside(PathPropType::Width);
    for (float x : {2.0f, 4.0f, 8.0f}) {
        inside.push_back(vec2(x, 5));
        inside.width(static_cast<int>(inside.size()) - 1) = x;
    }
    // Crosses the region twice: in at (0, 2), out at (10, 2), and back in at (10, 8).
    Path wave = makePath({{-2, 2}, {12, 2}, {12, 8}, {5, 8}});
    Graph g(square);
    auto paths = g.clipPaths({&inside, &wave});
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_THAT(points(*paths[0]), ElementsAre(vec2(2, 5), vec2(4, 5), vec2(8, 5)));
    EXPECT_EQ(paths[0]->width(1), 4.0f);
    EXPECT_THAT(points(*paths[1]), ElementsAre(vec2(0, 2), vec2(10, 2)));
    EXPECT_THAT(points(*paths[2]), ElementsAre(vec2(10, 8), vec2(5, 8)));
    for (Path* p : paths)
        delete p;
}

TEST(JointGraphClipTest, ClipPathsCrossingEachOtherKeepWholeStretches)
{
    // Inside the region the two lines cross each other: the joint there is no crossing of the
    // outline, and the stretch on both sides of it is kept.
    Path square = rectCw(0, 0, 10, 10);
    Path across = makePath({{-5, 5}, {15, 5}});
    Path up = makePath({{5, -5}, {5, 15}});
    Graph g(square);
    auto paths = g.clipPaths({&across, &up});
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_THAT(points(*paths[0]), ElementsAre(vec2(0, 5), vec2(5, 5), vec2(10, 5)));
    EXPECT_THAT(points(*paths[1]), ElementsAre(vec2(5, 0), vec2(5, 5), vec2(5, 10)));
    for (Path* p : paths)
        delete p;

    Graph h(square);
    h.clip({&across, &up}, true, false);
    float inside = 0;
    for (const Ref* ref : clipRefs(h))
        inside += glm::length(ref->largerJoint()->pos - ref->smallerJoint()->pos);
    EXPECT_FLOAT_EQ(inside, 20.0f);
}

// Where only clip paths cross, the stretches keep the crossing points, each once and in path
// order, also when those crossings are not cut: between the outline's crossings of each piece,
// against the direction of a path that runs right to left or downward, and when a crossing is
// shared by three paths, lies at an end of a clip path or at a corner of the outline.
TEST(JointGraphClipTest, CrossingsOfClipPathsStayInTheirStretches)
{
    using Points = std::vector<vec2>;
    struct Case {
        const char* name;
        std::vector<Points> clipPaths;
        std::vector<Points> expected;
    };
    const Case cases[] = {
        {"a leftward line over five upright ones, two regions",
         {{{15, 5}, {-5, 5}},
          {{1, -5}, {1, 15}},
          {{3, -5}, {3, 15}},
          {{5, -5}, {5, 15}},
          {{7, -5}, {7, 15}},
          {{9, 15}, {9, -5}}},
         {{{10, 5}, {9, 5}, {7, 5}, {6, 5}},
          {{4, 5}, {3, 5}, {1, 5}, {0, 5}},
          {{1, 0}, {1, 5}, {1, 10}},
          {{3, 0}, {3, 5}, {3, 10}},
          {{7, 0}, {7, 5}, {7, 10}},
          {{9, 10}, {9, 5}, {9, 0}}}},
        {"two lines crossing twice in one region",
         {{{-5, 2}, {15, 2}}, {{-5, 8}, {15, 8}}, {{2, -5}, {2, 15}}, {{8, 15}, {8, -5}}},
         {{{0, 2}, {2, 2}, {4, 2}},
          {{6, 2}, {8, 2}, {10, 2}},
          {{0, 8}, {2, 8}, {4, 8}},
          {{6, 8}, {8, 8}, {10, 8}},
          {{2, 0}, {2, 2}, {2, 8}, {2, 10}},
          {{8, 10}, {8, 8}, {8, 2}, {8, 0}}}},
        {"three lines through one point",
         {{{-5, 5}, {15, 5}}, {{1, -5}, {1, 15}}, {{-4, 0}, {11, 15}}},
         {{{0, 5}, {1, 5}, {4, 5}}, {{6, 5}, {10, 5}}, {{1, 0}, {1, 5}, {1, 10}}, {{0, 4}, {1, 5}, {4, 8}}}},
        {"a line ending on another",
         {{{-5, 5}, {15, 5}}, {{1, -5}, {1, 5}}, {{3, 5}, {3, 9}}},
         {{{0, 5}, {1, 5}, {3, 5}, {4, 5}}, {{6, 5}, {10, 5}}, {{1, 0}, {1, 5}}, {{3, 5}, {3, 9}}}},
        {"two lines crossing at a corner of the outline",
         {{{-5, -5}, {15, 15}}, {{-5, 5}, {5, -5}}, {{1, -5}, {1, 15}}},
         {{{0, 0}, {1, 1}, {4, 4}}, {{6, 6}, {10, 10}}, {{1, 0}, {1, 1}, {1, 10}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Path left = rectCw(0, 0, 4, 10);
        Path right = rectCw(6, 0, 10, 10);
        Graph g(left);
        g.add(right, 1);
        std::vector<Path> lines;
        lines.reserve(c.clipPaths.size());
        for (const Points& line : c.clipPaths) {
            lines.emplace_back();
            for (const vec2& q : line)
                lines.back().push_back(q);
        }
        Graph::Paths clip;
        for (Path& line : lines)
            clip.push_back(&line);
        auto paths = g.clipPaths(clip);
        std::vector<Points> got;
        for (Path* path : paths) {
            got.push_back(points(*path));
            delete path;
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_TRUE(clipRefs(g).empty());
    }
}

TEST(JointGraphClipTest, LongChainsOfClipPiecesAreMarkedWithoutDeepRecursion)
{
    // A sawtooth that turns in x at every point: every point is a joint and the chain of clip
    // pieces is as long as the path. Part of it lies outside the region.
    constexpr int n = 60000;
    Path saw;
    for (int i = 0; i < n; ++i)
        saw.push_back(vec2(0.05f * static_cast<float>(i / 2) + (i % 2 ? 0.15f : 0.0f), i % 2 ? 5.1f : 5.0f));
    const float end = saw.backPos().x;
    Path square = rectCw(-1, 0, end - 10, 10);
    Graph g(square);
    g.clip({&saw}, true, false);
    std::size_t inside = 0;
    for (const Ref* ref : clipRefs(g)) {
        EXPECT_LE(ref->largerJoint()->pos.x, end - 10);
        ++inside;
    }
    EXPECT_GT(inside, static_cast<std::size_t>(n / 2));
}

TEST(JointGraphClipTest, RemoveLeavesAndPassesOverReferences)
{
    Path square = rectCw(0, 0, 10, 10);
    Path tail = makePath({{10, 10}, {20, 20}});
    {
        Graph g(square);
        g.add(tail, 1);
        g.removeLeaves({});
        EXPECT_EQ(refCount(g), 2u);
        EXPECT_EQ(g.find(vec2(20, 20)), nullptr);
    }
    {
        Graph g(square);
        g.add(tail, 1);
        g.removeLeaves({&tail});
        EXPECT_EQ(refCount(g), 3u);
    }
    Graph g(square);
    g.add(tail, 1);
    for (const Ref* ref : g.getPathRefs())
        const_cast<Ref*>(ref)->flags = 7;
    g.clearUsed();
    for (const Ref* ref : g.getPathRefs())
        EXPECT_EQ(ref->flags, 0u);
    const auto ordered = g.getPathRefsOrdered();
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(std::set<const Ref*>(ordered.begin(), ordered.end()).size(), 3u);
    // Taken at the smaller joint, in joint order.
    EXPECT_EQ(ordered[0]->smallerJoint()->pos, vec2(0, 0));
    EXPECT_EQ(ordered[2]->smallerJoint()->pos, vec2(10, 10));
}

// A path that runs back over itself merges with the references it made a moment before: what add
// returns and what the clip keeps are the live pieces that carry it.
TEST(JointGraphClipTest, PathRunningBackOverItselfReturnsLiveCarriers)
{
    Path square = rectCw(0, 0, 10, 10);
    {
        Graph g(square);
        Path back = makePath({{-2, 5}, {8, 5}, {3, 5}});
        const auto carriers = g.add(back, 0);
        const auto refs = g.getPathRefs();
        const std::set<const Ref*> live(refs.begin(), refs.end());
        // The x range of each carrier (all lie on y = 5).
        std::set<std::pair<float, float>> spans;
        for (const Ref* ref : carriers) {
            ASSERT_TRUE(live.count(ref));
            spans.insert({ref->smallerJoint()->pos.x, ref->largerJoint()->pos.x});
        }
        // (-2, 5) to (3, 5) once, (3, 5) to (8, 5) twice over, with the outline's crossings not cut yet.
        EXPECT_EQ(spans, (std::set<std::pair<float, float>>{{-2.0f, 3.0f}, {3.0f, 8.0f}}));
    }
    {
        Graph g(square);
        Path back = makePath({{-2, 5}, {8, 5}, {3, 5}});
        Path loop = makePath({{5, 12}, {5, 2}, {5, 7}, {5, -3}});
        auto paths = g.clipPaths({&back, &loop});
        double length = 0;
        for (Path* path : paths) {
            length += path->length();
            delete path;
        }
        // Inside the square: (0, 5) to (8, 5) and the vertical stretch from 10 down to 0.
        EXPECT_FLOAT_EQ(length, 8 + 10);
    }
}

} // namespace
} // namespace tarn::slicer::test
