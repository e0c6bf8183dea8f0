#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PolygonTestSupport.h"
#include "geometry/SimpleOffseter.h"

namespace tarn::slicer::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Pointwise;

constexpr PathPropType offsetProps = PathPropType::Position | PathPropType::OffsetCache | PathPropType::Parent;

// A path ready for offsetting: positions, offset caches and parents, caches current.
Path prepared(Path path)
{
    path.requestProperties(offsetProps);
    path.update();
    return path;
}

Path offsetOf(Path& path, float d, int joinType = 3)
{
    OffseterBase<float> base;
    base.offset = d;
    base.joinType = joinType;
    SimpleOffseter<float> offsetter(base, nullptr);
    return offsetter.singleOffsetPath(path);
}

MATCHER(NearPoint, "")
{
    const vec2 a = std::get<0>(arg);
    const vec2 b = std::get<1>(arg);
    return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f;
}

TEST(SimplePathOffsetTest, SquareShrinksByMitersAndGrowsBySquareCuts)
{
    Path square = prepared(rectCw(0, 0, 10, 10));
    const Path inner = offsetOf(square, 1);
    EXPECT_TRUE(inner.closed());
    EXPECT_THAT(points(inner), Pointwise(NearPoint(), std::vector<vec2>{{1, 1}, {1, 9}, {9, 9}, {9, 1}}));
    // Each point's parent is the corner it came from, its cache carries the offset.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(inner.parent(i).path, &square);
        EXPECT_EQ(inner.parent(i).mIdx, i);
        EXPECT_EQ(inner.offsetCache(i).offset, 1.0f);
    }

    const Path outer = offsetOf(square, -1);
    ASSERT_EQ(outer.size(), 8u);
    const float k = std::sqrt(2.0f) - 1;
    // At (0,0): on the bottom edge's offset line, then on the left edge's, 1 from the corner.
    EXPECT_THAT(points(outer)[0], Near(vec2(-k, -1)));
    EXPECT_THAT(points(outer)[1], Near(vec2(-1, -k)));
    EXPECT_FALSE(outer.offsetCache(1).ownParent);
    EXPECT_EQ(outer.parent(1).mIdx, 1);
    // 12 x 12 less four corner triangles of legs sqrt(2) - 1.
    EXPECT_NEAR(outer.area(), 144.0 - 4 * (std::sqrt(2.0) - 1) * (std::sqrt(2.0) - 1), 1e-3);
}

TEST(SimplePathOffsetTest, JoinTypesAtAnOuterCorner)
{
    Path square = prepared(rectCw(0, 0, 10, 10));
    struct Case {
        int joinType;
        std::size_t points;
    };
    // Bevel: two points per corner; bevel with apex: three; square: two; miter: one; unknown: none.
    const Case cases[] = {{0, 8}, {2, 8}, {1, 12}, {3, 8}, {4, 4}, {7, 0}};
    for (const Case& c : cases) {
        const Path outer = offsetOf(square, -1, c.joinType);
        EXPECT_EQ(outer.size(), c.points) << "join type " << c.joinType;
    }
    const Path mitered = offsetOf(square, -1, 4);
    EXPECT_THAT(points(mitered), Pointwise(NearPoint(), std::vector<vec2>{{-1, -1}, {-1, 11}, {11, 11}, {11, -1}}));
    const Path apex = offsetOf(square, -1, 1);
    EXPECT_THAT(points(apex), Contains(Near(vec2(-std::sqrt(0.5f), -std::sqrt(0.5f)))));
}

TEST(SimplePathOffsetTest, ShallowOuterCornerIsMitered)
{
    // A closed triangle-like loop whose corner at (10, 0) turns by 30 degrees to the left.
    const float c = std::cos(pi / 6);
    const float s = std::sin(pi / 6);
    Path path = prepared(makePath({{0, 0}, {10, 0}, {10 + 10 * c, 10 * s}, {0, 20}}, true));
    // Counter-clockwise loop: a positive offset grows it, so the corner at (10,0) is outer.
    const Path out = offsetOf(path, 1);
    EXPECT_THAT(points(out), Contains(Near(vec2(10 + std::tan(pi / 12), -1))));
}

TEST(SimplePathOffsetTest, CollinearPointsAndOverruns)
{
    // The collinear point on the bottom edge is offset like the edge and then simplified away.
    Path withMiddle = prepared(makePath({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 0}}, true));
    EXPECT_EQ(offsetOf(withMiddle, 1).size(), 4u);

    // A 0.5 wide strip offset by 1: the set-back of each miter runs past the short ends, so each
    // corner gives the two segment-end offsets with the corner itself between them.
    Path strip = prepared(rectCw(0, 0, 0.5f, 10));
    const Path overrun = offsetOf(strip, 1);
    EXPECT_THAT(points(overrun), Contains(vec2(0, 0)));
    EXPECT_THAT(points(overrun), Contains(Near(vec2(0, 1))));
    EXPECT_THAT(points(overrun), Contains(Near(vec2(1, 0))));
}

TEST(SimplePathOffsetTest, OpenAndInvalidPaths)
{
    // An open path is offset at its interior points only; the result is closed.
    Path open = prepared(makePath({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    const Path offset = offsetOf(open, 1);
    EXPECT_TRUE(offset.closed());
    EXPECT_THAT(points(offset), Pointwise(NearPoint(), std::vector<vec2>{{1, 9}, {9, 9}}));

    Path single = prepared(makePath({{1, 1}}));
    single.requestProperties(PathPropType::Width | PathPropType::LaneChangerCache);
    const Path none = offsetOf(single, 1);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.propertyFlags(), offsetProps | PathPropType::Width);
}

TEST(SimplePathOffsetTest, CoincidingPointsAddNoNaN)
{
    LogCapture log;
    Path doubled = prepared(makePath({{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}}, true));
    const Path out = offsetOf(doubled, -1);
    for (const vec2& p : points(out))
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_FALSE(log.contains("finite position"));
}

} // namespace
} // namespace tarn::slicer::test
