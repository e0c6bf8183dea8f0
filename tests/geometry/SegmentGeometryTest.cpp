#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "PathTestSupport.h"
#include "geometry/GeomUtils.h"
#include "geometry/Seg2.h"

namespace tarn::slicer::test {
namespace {

using geomUtils::epsilonAt;
using geomUtils::isBetweenOnSegment;
using geomUtils::withinOneStep;
using Seg = Seg2T<float>;

TEST(SegmentGeometryTest, EpsilonAtIsOneUnitInTheLastPlace)
{
    EXPECT_EQ(epsilonAt(1.0f), 1.1920929e-7f);
    EXPECT_EQ(epsilonAt(2.0f), 2.3841858e-7f);
    EXPECT_EQ(epsilonAt(0.75f), 5.9604645e-8f);
    EXPECT_EQ(epsilonAt(-1.0f), 1.1920929e-7f);
    EXPECT_EQ(epsilonAt(0.0f), std::numeric_limits<float>::denorm_min());
}

// The gap read from the exponent bits is the gap to the adjacent float, at the edges of every
// binade, of the normal range and beyond it.
TEST(SegmentGeometryTest, EpsilonAtIsTheGapToTheAdjacentFloat)
{
    using Limits = std::numeric_limits<float>;
    const auto gap = [](float x) {
        return x > 0 ? std::nextafter(x, Limits::max()) - x : x - std::nextafter(x, Limits::lowest());
    };
    std::vector<float> values = {Limits::min(), std::nextafter(Limits::min(), 0.0f), Limits::denorm_min(),
                                 Limits::max(), std::nextafter(Limits::max(), 0.0f), Limits::infinity(), -0.0f};
    for (int e = -149; e < 128; ++e) {
        const float power = std::ldexp(1.0f, e);
        values.insert(values.end(), {power, std::nextafter(power, 0.0f), std::nextafter(power, Limits::max()), power * 1.5f});
    }
    for (std::uint32_t bits = 0; bits < 0x7F800000u; bits += 0x10001u)
        values.push_back(std::bit_cast<float>(bits));
    for (const float v : values) {
        for (const float x : {v, -v}) {
            const float expected = gap(x);
            const float got = epsilonAt(x);
            ASSERT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected))) << x << ": " << got << " != " << expected;
        }
    }
    EXPECT_TRUE(std::isnan(epsilonAt(Limits::quiet_NaN())));
}

// The test of one step apart says what nextafter says, for neighbours, for values further apart,
// across zero (either zero), at the ends of the finite range and for NaN.
TEST(SegmentGeometryTest, WithinOneStepAsNextafterSaysIt)
{
    using Limits = std::numeric_limits<float>;
    std::vector<float> values = {0.0f, -0.0f, Limits::denorm_min(), -Limits::denorm_min(), 2 * Limits::denorm_min(),
                                 Limits::min(), -Limits::min(), Limits::max(), -Limits::max(), Limits::infinity(),
                                 -Limits::infinity(), Limits::quiet_NaN(), 1.0f, -1.0f, 3.5f, 1e20f};
    for (std::uint32_t bits = 0; bits < 0xFFFFFFFFu - 0x1000193u; bits += 0x1000193u)
        values.push_back(std::bit_cast<float>(bits));
    for (const float v : values) {
        const float near[] = {v,
                              std::nextafter(v, Limits::infinity()),
                              std::nextafter(v, -Limits::infinity()),
                              std::nextafter(std::nextafter(v, Limits::infinity()), Limits::infinity()),
                              std::nextafter(std::nextafter(v, -Limits::infinity()), -Limits::infinity()),
                              -v,
                              0.0f,
                              -0.0f};
        for (const float e : near) {
            ASSERT_EQ(withinOneStep(v, e), std::nextafter(v, e) == e) << v << " " << e;
            ASSERT_EQ(withinOneStep(e, v), std::nextafter(e, v) == v) << e << " " << v;
        }
    }
}

struct BetweenCase {
    vec2 a, b, p;
    bool expected;
};

TEST(SegmentGeometryTest, IsBetweenOnSegment)
{
    const BetweenCase cases[] = {
        {{0, 0}, {10, 10}, {5, 5.001f}, true},   // 7.1e-4 off, tolerance 9.5e-4
        {{0, 0}, {10, 10}, {5, 5.002f}, false},  // 1.4e-3 off
        {{0, 0}, {10, 10}, {0, 0}, true},
        {{0, 0}, {10, 10}, {10, 10}, true},
        {{0, 0}, {10, 10}, {11, 11}, false},     // outside the box
        {{0, 0}, {10, 0}, {5, 0.0001f}, false},  // the box test is exact
        {{0, 0}, {10, 0}, {5, 0}, true},
        {{1, 1}, {1, 1}, {1, 1}, true},
        {{1, 1}, {1, 1}, {1.0000001f, 1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isBetweenOnSegment(c.a, c.b, c.p), c.expected) << c.p.x << ", " << c.p.y;
}

TEST(SegmentGeometryTest, IsTrivialSimplifiable)
{
    EXPECT_TRUE(Path::isTrivialSimplifiable({0, 0}, {2, 0}, {1, 0}));        // spike along the line
    EXPECT_TRUE(Path::isTrivialSimplifiable({0, 0}, {1, 0.00005f}, {2, 0})); // |cross| 1e-4
    EXPECT_FALSE(Path::isTrivialSimplifiable({0, 0}, {1, 0.0001f}, {2, 0}));
    EXPECT_FALSE(Path::isTrivialSimplifiable({0, 0}, {1, 1}, {2, 0}));
    EXPECT_TRUE(Path::isTrivialSimplifiable({0, 0}, {5, 5.0005f}, {10, 10}));
}

// The distance shortcut answers as the full on-segment test does, also for points at about the
// test's own tolerance from the line (where a shortcut that rejects too early shows), at scales
// from a hundredth to ten thousand.
TEST(SegmentGeometryTest, IsTrivialSimplifiableAgreesWithTheOnSegmentTest)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> along(-0.1f, 1.1f);
    std::uniform_real_distribution<float> tolerances(0.5f, 1.5f);
    int nearTolerance = 0;
    for (const float scale : {0.01f, 1.0f, 37.0f, 10000.0f}) {
        for (int i = 0; i < 20000; ++i) {
            const vec2 a(unit(rng) * scale, unit(rng) * scale);
            const vec2 c = a + vec2(unit(rng), unit(rng)) * scale;
            const vec2 d = c - a;
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            if (!(length > 0))
                continue;
            const float s = std::max({1.0f, length, std::abs(scale)});
            // Off the line by about 1000 units in the last place at the scale s.
            const float off = tolerances(rng) * 1000.0f * epsilonAt(s) * (i % 2 == 0 ? 1.0f : -1.0f);
            const vec2 b = a + d * along(rng) + vec2(-d.y, d.x) / length * off;
            const vec2 u = a - b;
            const vec2 v = c - b;
            const bool expected = std::abs(u.x * v.y - u.y * v.x) < 1.1920929e-4f || isBetweenOnSegment(a, c, b);
            ASSERT_EQ(Path::isTrivialSimplifiable(a, b, c), expected)
                << a.x << "," << a.y << " " << b.x << "," << b.y << " " << c.x << "," << c.y;
            nearTolerance += isBetweenOnSegment(a, c, b) ? 1 : 0;
        }
    }
    // Both answers occur near the tolerance.
    EXPECT_GT(nearTolerance, 1000);
}

struct IntersectionCase {
    Seg s, o;
    vec2 expected; // NaN for none
};

TEST(SegmentGeometryTest, SegmentIntersection)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const IntersectionCase cases[] = {
        {{{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, {1, 1}},
        {{{0, 0}, {1, 0}}, {{1, 0}, {2, 1}}, {1, 0}},     // touching at an end point
        {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, {nan, nan}}, // parallel
        {{{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, {1, 0}},     // collinear overlap: other's start first
        {{{1, 0}, {3, 0}}, {{0, 0}, {2, 0}}, {2, 0}},
        {{{0, 0}, {1, 1}}, {{3, 3}, {4, 5}}, {nan, nan}}, // boxes apart
        {{{0, 0}, {2, 0}}, {{1, -1}, {1, 1}}, {1, 0}},
    };
    for (const auto& c : cases) {
        const vec2 result = c.s.intersection(c.o);
        if (std::isnan(c.expected.x))
            EXPECT_TRUE(isNan(result)) << result.x << ", " << result.y;
        else
            EXPECT_THAT(result, Near(c.expected));
    }
    EXPECT_TRUE(Seg({0, 0}, {2, 1}).inBoundingBox({2, 1}));
    EXPECT_FALSE(Seg({0, 0}, {2, 1}).inBoundingBox({nan, 0}));
}

TEST(SegmentGeometryTest, PathIntersectTakesTheCrossingNearestTheStart)
{
    const Seg probe({-1, 0.5f}, {2, 0.5f});
    EXPECT_THAT(makePath({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true).intersect(probe), Near(vec2(0, 0.5f)));
    EXPECT_THAT(makePath({{0, 0}, {1, 0}, {1, 1}, {0, 1}}).intersect(probe), Near(vec2(1, 0.5f)));
    EXPECT_TRUE(isNan(Path().intersect(probe)));
    EXPECT_TRUE(isNan(makePath({{5, 5}, {6, 6}}).intersect(probe)));
}

} // namespace
} // namespace tarn::slicer::test
