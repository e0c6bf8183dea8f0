#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "PolygonTestSupport.h"
#include "geometry/SimpleOffseter.h"

namespace tarn::slicer::test {
namespace {

// Offsets a world hole holding the given polygons; returns the result tree.
std::unique_ptr<Poly> offsetTree(Poly& root, float d, int mode = OffsetAll)
{
    OffseterBase<float> base;
    base.offset = d;
    SimpleOffseter<float> offsetter(base, &root);
    offsetter.mMode = mode;
    offsetter.Offset();
    return std::unique_ptr<Poly>(offsetter.TakeResultPoly());
}

TEST(SimpleOffseterTest, SquareShrinksAndItsHoleGrows)
{
    Poly root = rooted({polyOf(rectCw(0, 0, 10, 10))});
    auto result = offsetTree(root, 1);
    EXPECT_FALSE(result->isContour);
    EXPECT_EQ(shapeOf(*result), "+");
    EXPECT_NEAR(netArea(*result), 64, 1e-4);
    // The input gained the offset properties.
    EXPECT_TRUE(root.children[0]->contour.hasProperty(PathPropType::OffsetCache | PathPropType::Parent));

    Poly withHole = rooted({polyOf(rectCw(0, 0, 10, 10), {polyOf(rectCcw(4, 4, 6, 6))})});
    auto grown = offsetTree(withHole, 1);
    ASSERT_EQ(shapeOf(*grown), "+(-)");
    const Poly* hole = grown->children[0]->children[0];
    // 4 x 4 with its corners cut square: 8 points.
    EXPECT_EQ(hole->contour.size(), 8u);
    EXPECT_LT(hole->contour.area(), -14.0);
    EXPECT_GT(hole->contour.area(), -16.0);
}

// Every outline of a result carries current offset caches, whether its offset stayed as it was
// (a square and its hole that meet nothing) or was rebuilt by the repair (a folded noisy circle).
TEST(SimpleOffseterTest, ResultOutlinesCarryCurrentOffsetCaches)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> jitter(-0.01f, 0.01f);
    std::vector<vec2> circle;
    for (int i = 0; i < 400; ++i) {
        const float angle = -6.2831853f * static_cast<float>(i) / 400.0f;
        circle.emplace_back((5 + jitter(rng)) * std::cos(angle), (5 + jitter(rng)) * std::sin(angle));
    }
    Poly plain = rooted({polyOf(rectCw(0, 0, 10, 10), {polyOf(rectCcw(4, 4, 6, 6))})});
    Poly folded = rooted({polyOf(Path(circle.begin(), circle.end(), true))});
    for (Poly* root : {&plain, &folded}) {
        const auto result = offsetTree(*root, 0.5f);
        int outlines = 0;
        result->forAllPoly([&](Poly& p) {
            if (p.contour.empty())
                return;
            ++outlines;
            ASSERT_TRUE(p.contour.hasProperty(PathPropType::OffsetCache));
            Path fresh(p.contour);
            fresh.update();
            for (int i = 0; i < static_cast<int>(p.contour.size()); ++i) {
                EXPECT_EQ(p.contour.offsetCache(i).toPrev, fresh.offsetCache(i).toPrev) << i;
                EXPECT_EQ(p.contour.offsetCache(i).half, fresh.offsetCache(i).half) << i;
                EXPECT_EQ(p.contour.offsetCache(i).angle, fresh.offsetCache(i).angle) << i;
            }
        });
        EXPECT_GT(outlines, 0);
    }
}

TEST(SimpleOffseterTest, VanishingAndInvertingPaths)
{
    // The hole would grow past the shrunken contour: the contour goes.
    Poly swallowed = rooted({polyOf(rectCw(0, 0, 10, 10), {polyOf(rectCcw(2, 2, 8, 8))})});
    EXPECT_EQ(shapeOf(*offsetTree(swallowed, 3)), "");

    // A 2 x 10 strip offset by 1.5 inverts; the area test empties it.
    Poly strip = rooted({polyOf(rectCw(0, 0, 2, 10))});
    EXPECT_EQ(shapeOf(*offsetTree(strip, 1.5f)), "");

    Poly empty;
    auto nothing = offsetTree(empty, 1);
    EXPECT_TRUE(nothing->children.empty());
    EXPECT_TRUE(nothing->contour.empty());
}

TEST(SimpleOffseterTest, ZeroAndNegativeOffsets)
{
    Poly root = rooted({polyOf(rectCw(0, 0, 10, 10), {polyOf(rectCcw(4, 4, 6, 6))})});
    // Nothing moves: the tree comes back as it was.
    auto same = offsetTree(root, 0);
    EXPECT_EQ(shapeOf(*same), "+(-)");
    EXPECT_NEAR(netArea(*same), 96, 1e-4);
    // Growing: the contour grows (square corners), the hole shrinks to 1 x 1.
    auto grown = offsetTree(root, -0.5f);
    EXPECT_EQ(shapeOf(*grown), "+(-)");
    EXPECT_NEAR(grown->children[0]->children[0]->contour.area(), -1, 1e-4);
    EXPECT_GT(grown->children[0]->contour.area(), 120.0);
    // Growing by more than half the hole's width closes the hole.
    auto closed = offsetTree(root, -1.2f);
    EXPECT_EQ(shapeOf(*closed), "+");
}

TEST(SimpleOffseterTest, GrowingSquaresMergeAndKeepTheirHoles)
{
    // The 4 x 4 holes shrink to 2 x 2 and go into the merged contour.
    Poly root = rooted({polyOf(rectCw(0, 0, 10, 10), {polyOf(rectCcw(3, 3, 7, 7))}),
                        polyOf(rectCw(11, 0, 21, 10), {polyOf(rectCcw(14, 3, 18, 7))})});
    auto merged = offsetTree(root, -1);
    EXPECT_EQ(shapeOf(*merged), "+(--)");
    EXPECT_TRUE(merged->contains(vec2(10.5f, 5), false));
    EXPECT_FALSE(merged->contains(vec2(5, 5), false));
    EXPECT_FALSE(merged->contains(vec2(16, 5), false));
}

TEST(SimpleOffseterTest, DumbbellSplitsIntoTwoContours)
{
    // Two 6 x 6 squares joined by a 1 wide neck; shrinking by 1 cuts the neck.
    Path dumbbell = makePath({{0, 0}, {0, 6}, {6, 6}, {6, 3.5f}, {10, 3.5f}, {10, 6}, {16, 6}, {16, 0}, {10, 0},
                              {10, 2.5f}, {6, 2.5f}, {6, 0}},
                             true);
    ASSERT_GT(dumbbell.area(), 0);
    Poly root = rooted({polyOf(dumbbell)});
    auto split = offsetTree(root, 1);
    EXPECT_EQ(shapeOf(*split), "++");
    // Two 4 x 4 squares, with small square cuts where the neck was.
    EXPECT_NEAR(netArea(*split), 32, 0.05);
}

TEST(SimpleOffseterTest, ModesChooseWhatIsOffset)
{
    Poly root = rooted({polyOf(rectCw(0, 0, 10, 10), {polyOf(rectCcw(4, 4, 6, 6))})});
    // Contours only: the hole's path is copied unchanged.
    auto contours = offsetTree(root, 1, OffsetContours);
    ASSERT_EQ(shapeOf(*contours), "+(-)");
    EXPECT_NEAR(contours->children[0]->contour.area(), 64, 1e-4);
    EXPECT_NEAR(contours->children[0]->children[0]->contour.area(), -4, 1e-4);
    // Holes only: the contour with a hole keeps its path.
    auto holes = offsetTree(root, 1, OffsetHoles);
    ASSERT_EQ(shapeOf(*holes), "+(-)");
    EXPECT_NEAR(holes->children[0]->contour.area(), 100, 1e-4);
    EXPECT_LT(holes->children[0]->children[0]->contour.area(), -14.0);
}

// A contour with an L-shaped hole that swallows it once offset, and a second hole with an island.
// The island lies apart from the swallowed material and survives, whichever hole comes first.
TEST(SimpleOffseterTest, IslandsOfOtherHolesSurviveASwallowingHole)
{
    const Path bigHole = makePath({{1, 1}, {19, 1}, {19, 14}, {14, 14}, {14, 19}, {1, 19}}, true);
    for (bool islandHoleFirst : {false, true}) {
        Poly* lHole = polyOf(bigHole);
        ASSERT_FALSE(lHole->isContour);
        Poly* smallHole = polyOf(rectCcw(15, 15, 19.5f, 19.5f), {polyOf(rectCw(16, 16, 19, 19))});
        Poly* contour = polyOf(rectCw(0, 0, 20, 20));
        contour->attach(islandHoleFirst ? smallHole : lHole);
        contour->attach(islandHoleFirst ? lHole : smallHole);
        Poly root = rooted({contour});
        auto result = offsetTree(root, 1);
        ASSERT_EQ(shapeOf(*result), "+") << islandHoleFirst;
        EXPECT_NEAR(result->children[0]->contour.area(), 1, 1e-4);
        EXPECT_TRUE(result->contains(vec2(17.5f, 17.5f), false));
    }
}

// Random stars with a star-shaped hole, shrunk with square joins: every point of the result lies
// in the input at least d from its outlines, and every point of the input well away from them
// lies in the result.
TEST(SimpleOffseterTest, RandomShapesAgreeWithDistances)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coordinate(-6, 6);
    constexpr float d = 0.3f;
    for (int round = 0; round < 10; ++round) {
        Path hole = randomStar(rng, vec2(0, 0), 0.8f, 1.6f, 24);
        hole.reverse();
        Poly root = rooted({polyOf(randomStar(rng, vec2(0, 0), 3, 5, 40), {polyOf(hole)})});
        const Poly input(root);
        auto result = offsetTree(root, d);
        for (int k = 0; k < 400; ++k) {
            const vec2 q(coordinate(rng), coordinate(rng));
            const float distance = distanceToOutlines(input, q);
            const bool inInput = input.contains(q, false);
            if (result->contains(q, false)) {
                EXPECT_TRUE(inInput) << round;
                EXPECT_GE(distance, d - 1e-3f) << round;
            } else if (inInput) {
                EXPECT_LT(distance, 3 * d) << round;
            }
        }
    }
}

// A circle of radius r in n points whose radii vary by up to 0.01, clockwise (a contour) or not.
Path noisyCircle(std::mt19937& rng, vec2 centre, float r, int n, bool clockwise)
{
    std::uniform_real_distribution<float> jitter(-0.01f, 0.01f);
    std::vector<vec2> points;
    for (int i = 0; i < n; ++i) {
        const float angle = (clockwise ? -1.0f : 1.0f) * 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        const float radius = r + jitter(rng);
        points.emplace_back(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
    }
    return Path(points.begin(), points.end(), true);
}

// Offsetting a finely tessellated noisy outline by many segment lengths folds nearly every corner
// of the raw offset path back on itself; the folds' loops once pulled the path's signed area below
// zero, and the offset was dropped as inside out. A circle of radius r shrunk by d must leave a
// disc of radius between r - d - 0.06 (the noise and the tilt it gives the segments) and r - d.
TEST(SimpleOffseterTest, FinelyTessellatedNoisyOutlinesKeepTheirOffset)
{
    constexpr double pi = 3.14159265;
    constexpr float r = 3;
    struct Case {
        int joinType;
        float miterLimitAngle;
        float d;
        // The area an independent offset of the same input (the polygon clipping library's, miter
        // joins) gives; 0 where it has no such join.
        double independentArea;
    };
    // r = 3 in 400 points: segments of 0.047.
    const Case cases[] = {
        {4, 0.62831855f, 1.0f, 12.3597},
        {4, 0.62831855f, 2.0f, 2.8409},
        {3, 0.0f, 1.0f, 0},
        {0, 0.62831855f, 1.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "join " << c.joinType << " d " << c.d);
        std::mt19937 rng(7);
        Poly root = rooted({polyOf(noisyCircle(rng, vec2(0, 0), r, 400, true))});
        const Poly input(root);
        OffseterBase<float> base;
        base.offset = c.d;
        base.joinType = c.joinType;
        base.miterLimitAngle = c.miterLimitAngle;
        SimpleOffseter<float> offsetter(base, &root);
        offsetter.Offset();
        std::unique_ptr<Poly> result(offsetter.TakeResultPoly());
        ASSERT_EQ(shapeOf(*result), "+");
        const double area = netArea(*result);
        EXPECT_GT(area, pi * (r - c.d - 0.06) * (r - c.d - 0.06));
        EXPECT_LT(area, pi * (r - c.d) * (r - c.d));
        if (c.independentArea > 0) {
            EXPECT_NEAR(area, c.independentArea, 0.01);
        }
        // Every point of the outline is about d from the input's outline: a square or bevel cut
        // comes a hair closer, a miter at one of the few sharper corners reaches further.
        const Path& outline = result->children[0]->contour;
        for (int i = 0; i < static_cast<int>(outline.size()); ++i) {
            const float distance = distanceToOutlines(input, outline.pos(i));
            EXPECT_GT(distance, c.d - 0.01f) << i;
            EXPECT_LT(distance, 1.15f * c.d) << i;
        }
    }

    // The same for a hole that grows: a noisy hole of radius 3 in a 20 x 20 square.
    std::mt19937 rng(11);
    Poly withHole = rooted({polyOf(rectCw(-10, -10, 10, 10), {polyOf(noisyCircle(rng, vec2(0, 0), r, 400, false))})});
    constexpr float d = 1.5f;
    auto grown = offsetTree(withHole, d);
    ASSERT_EQ(shapeOf(*grown), "+(-)");
    const double holeArea = grown->children[0]->children[0]->contour.area();
    EXPECT_LT(holeArea, -pi * (r + d) * (r + d));
    EXPECT_GT(holeArea, -pi * (r + d + 0.06) * (r + d + 0.06));
}

// The area judgement repairs a folded offset path on its own; the repair of the polygon may take
// that only while the path is alone. Here the folded outline holds a hole whose growth cuts
// through the shrunk outline: the two must be repaired together, leaving one contour with a bite
// out of its side and no hole.
TEST(SimpleOffseterTest, AFoldedOffsetIsRepairedWithTheHoleItHolds)
{
    constexpr float r = 3;
    constexpr float d = 1;
    const auto input = [] {
        std::mt19937 rng(7);
        Path hole = noisyCircle(rng, vec2(1.6f, 0), 0.3f, 24, false);
        return rooted({polyOf(noisyCircle(rng, vec2(0, 0), r, 400, true), {polyOf(hole)})});
    };
    for (const int joinType : {4, 3}) {
        SCOPED_TRACE(joinType);
        Poly root = input();
        OffseterBase<float> base;
        base.offset = d;
        base.joinType = joinType;
        SimpleOffseter<float> offsetter(base, &root);
        offsetter.Offset();
        std::unique_ptr<Poly> result(offsetter.TakeResultPoly());
        ASSERT_EQ(shapeOf(*result), "+");
        // Inside the shrunk outline (radius about 2), but within d of the hole (radius 0.3).
        for (const vec2 q : {vec2(1.6f, 0), vec2(1.6f, 1.1f), vec2(1.9f, 0.5f), vec2(0.5f, 0)})
            EXPECT_FALSE(result->contains(q, false)) << q.x << "," << q.y;
        for (const vec2 q : {vec2(-1.5f, 0), vec2(0, 1.5f), vec2(0, -1.5f), vec2(0.2f, 1.2f)})
            EXPECT_TRUE(result->contains(q, false)) << q.x << "," << q.y;
    }
}

TEST(SimpleOffseterTest, OverridingAResultIsLogged)
{
    Poly root = rooted({polyOf(rectCw(0, 0, 10, 10))});
    OffseterBase<float> base;
    base.offset = 1;
    SimpleOffseter<float> offsetter(base, &root);
    offsetter.Offset();
    LogCapture log;
    offsetter.Offset();
    EXPECT_TRUE(log.contains("Overriding result polygon in simple offseter"));
    std::unique_ptr<Poly> result(offsetter.TakeResultPoly());
    EXPECT_EQ(shapeOf(*result), "+");
    EXPECT_EQ(offsetter.mResultPoly, nullptr);
}

} // namespace
} // namespace tarn::slicer::test
