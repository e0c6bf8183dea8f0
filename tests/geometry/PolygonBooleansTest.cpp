#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "PolygonTestSupport.h"
#include "geometry/SimpleOffseter.h"

namespace tarn::slicer::test {
namespace {

Poly square(float x0, float y0, float x1, float y1)
{
    return Poly(rectCw(x0, y0, x1, y1));
}

struct BooleanCase {
    const char* name;
    Poly (*a)();
    Poly (*b)();
    // Expected net areas of a + b, a - b, a & b, and tree shapes.
    double unite;
    double minus;
    double both;
    const char* uniteShape;
    const char* minusShape;
    const char* bothShape;
};

// Degenerate neighbourhoods: shared edges, touching corners, collinear overlaps, holes that touch
// their contour and zero-area slivers.
const BooleanCase booleanCases[] = {
    {"overlapping band", [] { return square(0, 0, 2, 2); }, [] { return square(1, 0, 3, 2); }, 6, 2, 2, "+", "+", "+"},
    {"shared edge", [] { return square(0, 0, 1, 1); }, [] { return square(1, 0, 2, 1); }, 2, 1, 0, "+", "+", ""},
    {"partly shared edge", [] { return square(0, 0, 2, 2); }, [] { return square(2, 1, 3, 4); }, 7, 4, 0, "+", "+", ""},
    {"touching corners", [] { return square(0, 0, 1, 1); }, [] { return square(1, 1, 2, 2); }, 2, 1, 0, "+", "+", ""},
    {"inner square", [] { return square(0, 0, 4, 4); }, [] { return square(1, 1, 2, 2); }, 16, 15, 1, "+", "+(-)", "+"},
    {"inner square touching the outline", [] { return square(0, 0, 4, 4); }, [] { return square(0, 1, 2, 2); }, 16, 14, 2,
     "+", "+", "+"},
    {"identical", [] { return square(0, 0, 1, 1); }, [] { return square(0, 0, 1, 1); }, 1, 0, 1, "+", "", "+"},
    {"collinear overlap", [] { return square(0, 0, 3, 1); }, [] { return square(1, 1, 2, 2); }, 4, 3, 0, "+", "+", ""},
    {"zero-area sliver", [] { return square(0, 0, 2, 2); }, [] { return square(2, 0, 2.00001f, 2); }, 4.00002, 4, 0,
     "+", "+", ""},
};

class PolygonBooleansCaseTest : public ::testing::TestWithParam<BooleanCase> {};

TEST_P(PolygonBooleansCaseTest, AreasAndShapes)
{
    const BooleanCase& c = GetParam();
    const Poly a = c.a();
    const Poly b = c.b();
    const Poly u = a + b;
    const Poly d = a - b;
    const Poly i = a & b;
    EXPECT_NEAR(netArea(u), c.unite, 1e-4);
    EXPECT_NEAR(netArea(d), c.minus, 1e-4);
    EXPECT_NEAR(netArea(i), c.both, 1e-4);
    EXPECT_EQ(shapeOf(u), c.uniteShape);
    EXPECT_EQ(shapeOf(d), c.minusShape);
    EXPECT_EQ(shapeOf(i), c.bothShape);
    // Symmetric operations do not depend on the order.
    EXPECT_NEAR(netArea(b + a), c.unite, 1e-4);
    EXPECT_NEAR(netArea(b & a), c.both, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Degenerate, PolygonBooleansCaseTest, ::testing::ValuesIn(booleanCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(PolygonBooleansTest, HolesTouchingTheirContour)
{
    {
        // The hole shares two edge stretches with the outline: the material is an L.
        const Poly a = rooted({polyOf(rectCw(0, 0, 4, 4), {polyOf(rectCcw(0, 0, 2, 2))})});
        const Poly b = square(1, 1, 3, 3);
        EXPECT_NEAR(netArea(a + b), 13, 1e-5);
        EXPECT_NEAR(netArea(a - b), 9, 1e-5);
        EXPECT_NEAR(netArea(a & b), 3, 1e-5);
    }
    {
        // A diamond hole touching the bottom edge at one point.
        const Poly a = rooted({polyOf(rectCw(0, 0, 4, 4), {polyOf(makePath({{2, 0}, {3, 1}, {2, 2}, {1, 1}}, true))})});
        const Poly b = square(3, 3, 5, 5);
        EXPECT_NEAR(netArea(a + b), 17, 1e-5);
        EXPECT_NEAR(netArea(a - b), 13, 1e-5);
        EXPECT_NEAR(netArea(a & b), 1, 1e-5);
        EXPECT_FALSE((a + b).contains(vec2(2, 1), false));
        EXPECT_TRUE((a + b).contains(vec2(0.5f, 0.5f), false));
    }
}

// Outlines from slicing may repeat a point. A repeated point gives no direction at a joint (a
// reference leaves a joint towards its first point that differs from the joint), and a run of
// repeated points makes no reference at all. Taken as a direction, a repeated point would sort
// like "straight up" and be merged with a reference that really leaves upwards.
TEST(PolygonBooleansTest, RepeatedPointsAtSharedCorners)
{
    const struct {
        const char* name;
        Path a;
        Path b;
        double unite;
        double minus;
        double both;
    } cases[] = {
        // The triangle's repeated leftmost point is the joint where the square's right side ends.
        {"repeated start of a rising chain", makePath({{0, 0}, {0, 0}, {2, 1}, {2, -1}}, true), rectCw(-2, 0, 0, 2),
         6, 2, 0},
        // A point repeated in the middle of a falling side, on the edge the other square shares.
        {"repeated point inside a falling chain", makePath({{0, 0}, {0, 2}, {2, 2}, {2, 0}, {2, 0}}, true),
         rectCw(2, 0, 4, 2), 8, 4, 0},
        {"repeated point where an overlap starts", makePath({{0, 0}, {0, 2}, {2, 2}, {2, 0}, {2, 0}}, true),
         rectCw(1, 0, 3, 2), 6, 2, 2},
    };
    for (const auto& c : cases) {
        const Poly a(c.a);
        const Poly b(c.b);
        EXPECT_NEAR(netArea(a + b), c.unite, 1e-4) << c.name;
        EXPECT_NEAR(netArea(b + a), c.unite, 1e-4) << c.name;
        EXPECT_NEAR(netArea(a - b), c.minus, 1e-4) << c.name;
        EXPECT_NEAR(netArea(a & b), c.both, 1e-4) << c.name;
    }
}

TEST(PolygonBooleansTest, TrivialCasesCopyOrEmpty)
{
    const Poly a = square(0, 0, 1, 1);
    const Poly far = square(5, 5, 6, 6);
    const Poly empty;
    // Disjoint boxes: a copy of a with its shape, not a rooted result.
    const Poly d = a - far;
    EXPECT_TRUE(d.isContour);
    EXPECT_EQ(d.contour.size(), 4u);
    EXPECT_TRUE((a & far).children.empty());
    EXPECT_TRUE((a & far).contour.empty());
    EXPECT_EQ((a - empty).contour.size(), 4u);
    EXPECT_TRUE((empty - a).contour.empty());
    EXPECT_TRUE((empty - a).children.empty());
    EXPECT_TRUE((a & empty).children.empty());
    EXPECT_EQ((a + empty).contour.size(), 4u);
    EXPECT_EQ((empty + a).contour.size(), 4u);
    EXPECT_TRUE((empty + empty).contour.empty());
}

TEST(PolygonBooleansTest, SumAndSumIntersect)
{
    Poly p = square(0, 0, 2, 2);
    Poly q = square(1, 1, 3, 3);
    EXPECT_NEAR(netArea(sum<float>({&p, &p, &q})), 7, 1e-5);
    EXPECT_NEAR(netArea(sum<float>({&q, &p, &p})), 7, 1e-5);
    Poly empty;
    EXPECT_TRUE(sum<float>({&empty}).contour.empty());
    EXPECT_TRUE(sum<float>({}).contour.empty());
    EXPECT_EQ(sum<float>({&p}).contour.size(), 4u);

    Poly r = square(-1, 0.5f, 2.5f, 1.5f);
    EXPECT_NEAR(netArea(sumIntersect<float>({&p, &q, &r})), 0.5, 1e-5);
    Poly far = square(10, 10, 11, 11);
    // The common box is inverted; no polygon reaches across the gap on both sides.
    EXPECT_TRUE(sumIntersect<float>({&p, &far}).children.empty());
    EXPECT_TRUE(sumIntersect<float>({}).contour.empty());
}

// The offsetter leaves its working state on the polygons it reads and makes: per-point caches and
// parent handles into the polygon it offset. A boolean's result does not keep its operands alive,
// so it keeps none of that state (handles into operands that may be gone); an offset of the
// result, after its operands went, builds the state afresh.
TEST(PolygonBooleansTest, ResultsKeepNoOffsetterStateOfTheirOperands)
{
    const PathPropType working = PathPropType::OffsetCache | PathPropType::LaneChangerCache | PathPropType::Parent;
    Poly difference;
    Poly intersection;
    Poly unitedPoly;
    {
        Poly root = rooted({polyOf(rectCw(0, 0, 10, 10))});
        OffseterBase<float> base;
        base.offset = 1;
        SimpleOffseter<float> offsetter(base, &root);
        offsetter.Offset();
        std::unique_ptr<Poly> ring(offsetter.TakeResultPoly());
        ring->forAllContours([&](Path& path) {
            path.requestProperties(PathPropType::LaneChangerCache);
        });
        ASSERT_TRUE(ring->children[0]->contour.hasProperty(working));
        const Poly cut = square(4, -5, 6, 15);
        difference = *ring - cut;
        intersection = *ring & cut;
        unitedPoly = *ring + square(8, 4, 12, 6);
    }
    for (Poly* result : {&difference, &intersection, &unitedPoly}) {
        ASSERT_FALSE(result->children.empty());
        result->forAllContours([&](Path& path) {
            if (path.empty())
                return;
            EXPECT_FALSE(path.hasProperty(PathPropType::OffsetCache));
            EXPECT_FALSE(path.hasProperty(PathPropType::LaneChangerCache));
            EXPECT_FALSE(path.hasProperty(PathPropType::Parent));
        });
    }
    EXPECT_NEAR(netArea(difference), 48, 1e-4);
    EXPECT_NEAR(netArea(intersection), 16, 1e-4);
    EXPECT_NEAR(netArea(unitedPoly), 64 + 6, 1e-4);

    // The operands are gone; offsetting the difference again works from its own points.
    OffseterBase<float> base;
    base.offset = 0.5f;
    SimpleOffseter<float> again(base, &difference);
    again.Offset();
    std::unique_ptr<Poly> inner(again.TakeResultPoly());
    EXPECT_EQ(shapeOf(*inner), "++");
    EXPECT_NEAR(netArea(*inner), 2 * (2 * 7), 1e-3);
    EXPECT_TRUE(difference.children[0]->contour.hasProperty(PathPropType::OffsetCache | PathPropType::Parent));
}

// Random star polygons against point sampling: a point well away from every outline is in the
// result exactly when the operation says so.
TEST(PolygonBooleansTest, RandomPolygonsAgreeWithPointSampling)
{
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> coordinate(0, 10);
    const std::function<bool(bool, bool)> ops[] = {
        [](bool x, bool y) { return x || y; },
        [](bool x, bool y) { return x && !y; },
        [](bool x, bool y) { return x && y; },
    };
    for (int round = 0; round < 12; ++round) {
        // A star with a star-shaped hole, and another star.
        const vec2 centre(coordinate(rng), coordinate(rng));
        Path hole = randomStar(rng, centre, 0.5f, 1.5f, 20);
        hole.reverse();
        const Poly a = rooted({polyOf(randomStar(rng, centre, 3, 5, 40), {polyOf(hole)})});
        const Poly b(randomStar(rng, vec2(coordinate(rng), coordinate(rng)), 1, 5, 40));
        const Poly results[] = {a + b, a - b, a & b};
        EXPECT_NEAR(netArea(results[0]), netArea(a) + netArea(b) - netArea(results[2]), 1e-3);
        EXPECT_NEAR(netArea(results[1]), netArea(a) - netArea(results[2]), 1e-3);
        for (int k = 0; k < 400; ++k) {
            const vec2 q(coordinate(rng) - 2, coordinate(rng) - 2);
            if (distanceToOutlines(a, q) < 1e-3f || distanceToOutlines(b, q) < 1e-3f)
                continue;
            const bool inA = a.contains(q, false);
            const bool inB = b.contains(q, false);
            for (int op = 0; op < 3; ++op)
                ASSERT_EQ(results[op].contains(q, false), ops[op](inA, inB)) << "round " << round << " op " << op;
        }
    }
}

TEST(PolygonBooleansTest, ParallelTasksShareOperands)
{
    std::mt19937 rng(99);
    std::vector<std::unique_ptr<Poly>> shared;
    for (int i = 0; i < 6; ++i)
        shared.emplace_back(new Poly(randomStar(rng, vec2(i * 1.5f, 0), 1, 3, 30)));
    double expected[5];
    for (int i = 0; i < 5; ++i)
        expected[i] = netArea(Poly(*shared[i]) + Poly(*shared[i + 1]));
    // Fresh operands again, so that their outline graphs are built while the tasks run.
    std::vector<std::unique_ptr<Poly>> fresh;
    for (const auto& p : shared)
        fresh.emplace_back(new Poly(*p));
    // A path caches its measures, so the operands' own areas are taken before the tasks share them.
    double operandArea[6];
    for (int i = 0; i < 6; ++i)
        operandArea[i] = netArea(Poly(*shared[i]));
    std::atomic<int> wrong{0};
    std::vector<std::thread> tasks;
    for (int t = 0; t < 4; ++t) {
        tasks.emplace_back([&] {
            for (int i = 0; i < 5; ++i) {
                const Poly u = *fresh[i] + *fresh[i + 1];
                if (std::abs(netArea(u) - expected[i]) > 1e-6)
                    ++wrong;
                const Poly d = *fresh[i] - *fresh[i + 1];
                if (std::abs(netArea(d) + netArea(*fresh[i] & *fresh[i + 1]) - operandArea[i]) > 1e-3)
                    ++wrong;
            }
        });
    }
    for (std::thread& t : tasks)
        t.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace tarn::slicer::test
