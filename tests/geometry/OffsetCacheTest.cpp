/*
 * Checks the values that offsetting needs at a path's points, and the records that a stage path
 * files at the points of its base path. The first tests feed triples of points to update() and
 * calcHalf(), then let Path::update() do the same for an open path. The fixture tests link stage
 * points to parent points on a base path. The record setters turn a place on the stage into a
 * signed distance along the base and file the record in the base point's cache, which keys() reads
 * back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "PathTestSupport.h"
#include "geometry/Invalid.h"

namespace tarn::slicer::test {
namespace {


TEST(OffsetCacheTest, StraightRightAngleAndEndPoints)
{
    OffsetCache<float> straight;
    straight.update({0, 0}, {1, 0}, {2, 0});
    EXPECT_FLOAT_EQ(straight.angle, pi);
    EXPECT_THAT(straight.half, Near(vec2(0, -1))); // R(toPrev) with toPrev (-1, 0)

    // Clockwise square (interior on the right): corner (0, 1) between (0, 0) and (1, 1).
    OffsetCache<float> corner;
    corner.update({0, 0}, {0, 1}, {1, 1});
    EXPECT_FLOAT_EQ(corner.angle, pi / 2);
    // The length of half is 1 / sin(angle / 2), so a point moved along it by an offset ends up
    // that far from both edges. At this right angle that is 1 / sin(45 degrees), the square root
    // of 2, and (1, -1) is (0, -1) towards the previous point plus (1, 0) towards the next.
    EXPECT_FLOAT_EQ(glm::length(corner.half), std::sqrt(2.0f));
    EXPECT_THAT(corner.half, Near(vec2(1, -1)));

    OffsetCache<float> start;
    // With one neighbour invalid there is no corner to halve. toPrev then holds the direction of
    // travel, toNext its opposite, half equals toPrev and the angle is a full turn, so a full-turn
    // angle marks an end point.
    start.update(Invalid<vec2>, {0, 0}, {2, 0});
    EXPECT_EQ(start.toPrev, vec2(1, 0));
    EXPECT_EQ(start.toNext, vec2(-1, 0));
    EXPECT_EQ(start.half, start.toPrev);
    EXPECT_FLOAT_EQ(start.angle, 6.2831855f);

    // A spike that turns fully back: the miter is the direction itself.
    OffsetCache<float> spike;
    // The angle here is 0, where 1 / sin(angle / 2) has no finite value, so this case needs its
    // own result.
    spike.update({0, 0}, {1, 0}, {0, 0});
    EXPECT_EQ(spike.half, spike.toPrev);

    OffsetCache<float> degenerate;
    // The previous point equals the point itself, so there is no direction to normalize and NaN
    // comes out instead of a made-up direction.
    degenerate.update({1, 1}, {1, 1}, {2, 1});
    EXPECT_TRUE(std::isnan(degenerate.toPrev.x));
}

TEST(OffsetCacheTest, CalcHalfMatchesUpdateAndLeavesEndDirectionsUnscaled)
{
    // At an end the result is the plain difference of the two points, with length 3 here, while
    // update() stores the unit vector. Callers can't swap one for the other at path ends.
    EXPECT_EQ(OffsetCache<float>::calcHalf(Invalid<vec2>, {0, 0}, {3, 0}), vec2(3, 0));
    EXPECT_EQ(OffsetCache<float>::calcHalf({0, 0}, {0, 3}, Invalid<vec2>), vec2(0, 3));
    OffsetCache<float> cache;
    cache.update({0, 0}, {0, 1}, {1, 1});
    EXPECT_EQ(OffsetCache<float>::calcHalf({0, 0}, {0, 1}, {1, 1}), cache.half);
}

TEST(OffsetCacheTest, PathUpdateFillsEndsOfOpenPaths)
{
    Path path(PathPropType::OffsetCache);
    path.push_back(0, 0);
    path.push_back(2, 0);
    path.push_back(2, 2);
    // These two fields are inputs set by the offsetting code, not derived from positions, so
    // update() has to leave them alone while it rewrites the directions around them.
    path.offsetCache(1).offset = 0.5f;
    path.offsetCache(1).ownParent = false;
    path.update();
    EXPECT_EQ(path.offsetCache(0).toPrev, vec2(1, 0));
    EXPECT_EQ(path.offsetCache(0).half, vec2(1, 0));
    EXPECT_FLOAT_EQ(path.offsetCache(0).angle, 6.2831855f);
    EXPECT_EQ(path.offsetCache(2).toPrev, vec2(0, 1));
    EXPECT_EQ(path.offsetCache(2).toNext, vec2(0, -1));
    EXPECT_EQ(path.offsetCache(1).offset, 0.5f);
    EXPECT_FALSE(path.offsetCache(1).ownParent);
    EXPECT_EQ(path[1].half(), path.offsetCache(1).half);
    EXPECT_EQ(path[1].angle(), path.offsetCache(1).angle);
}

// A base path (0,0)-(4,0)-(4,4) and a stage path below it, (1,-1)-(3,-1)-(5,-1), whose first two
// points derive from base point 1 (the stage's middle point has toPrev (-1, 0)).
class LaneRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = Path(PathPropType::OffsetCache | PathPropType::LaneChangerCache);
        base.push_back(0, 0);
        base.push_back(4, 0);
        base.push_back(4, 4);
        base.update();
        stage = Path(PathPropType::OffsetCache | PathPropType::Parent);
        stage.push_back(1, -1);
        stage.push_back(3, -1);
        stage.push_back(5, -1);
        stage.update();
        // The handles store the address of base, so base must not move or die while stage or a
        // record still refers to it. As fixture members both stay in place for the whole test.
        stage.parent(0) = SegmentHandle<float>(&base, 1);
        stage.parent(1) = SegmentHandle<float>(&base, 1);
        stage.parent(2) = SegmentHandle<float>(&base, 2);
    }

    // Lists the distances under which base point 1 holds records, in ascending order. A key is
    // listed once however many records share it.
    std::vector<float> keys() const
    {
        std::vector<float> result;
        for (const auto& [key, records] : base.laneChangerCache(1))
            result.push_back(key);
        return result;
    }

    Path base;
    Path stage;
};

TEST_F(LaneRecordTest, SetParentSegmentKeysByOwnership)
{
    OffsetterIntersection<float> own;
    own.setParentSegment(stage[1]);
    EXPECT_EQ(own.parentSegment, base[1]);
    EXPECT_EQ(own.distance, 0.0f);
    EXPECT_EQ(own.parentDistance, 0.0f);

    // A point that doesn't own its parent is filed a whole edge before the parent point instead of
    // at it. Both base edges at point 1 are 4 long, which gives -4.
    stage.offsetCache(1).ownParent = false;
    OffsetterIntersection<float> borrowed;
    borrowed.setParentSegment(stage[1]);
    EXPECT_FLOAT_EQ(borrowed.parentDistance, -4.0f);
    EXPECT_EQ(keys(), (std::vector<float>{-4.0f, 0.0f}));
}

TEST_F(LaneRecordTest, SetContourAndSetParentSegmentToEndMeasureAlongTheParentSegment)
{
    OffsetterIntersection<float> record;
    record.segment = stage[1];
    record.distance = -1;
    // Distance -1 from the stage point (3, -1) towards its predecessor is (2, -1). Measured along
    // the base from (4, 0), that lies at x = 2, hence -2.
    record.setContour();
    EXPECT_FLOAT_EQ(record.parentDistance, -2.0f);

    stage.offsetCache(1).ownParent = false;
    OffsetterIntersection<float> toEnd;
    // A block's begin is placed at the far end of the stage segment: (1, -1) is 2 before (3, -1)
    // and 3 before the base point at x = 4.
    toEnd.setParentSegmentToEnd(stage[1], stage[0], OffsetChildType::BlockBegin);
    EXPECT_FLOAT_EQ(toEnd.distance, -2.0f);
    EXPECT_FLOAT_EQ(toEnd.parentDistance, -3.0f);

    OffsetterIntersection<float> atPoint;
    // A vertex record stays at the stage point itself, so its own distance is 0 and x = 3 against
    // x = 4 gives -1.
    atPoint.setParentSegmentToEnd(stage[1], stage[0], OffsetChildType::Vertex);
    EXPECT_EQ(atPoint.distance, 0.0f);
    EXPECT_FLOAT_EQ(atPoint.parentDistance, -1.0f);
    EXPECT_EQ(keys(), (std::vector<float>{-3.0f, -2.0f, -1.0f}));
}

TEST_F(LaneRecordTest, RecordsUnderOneKeyKeepTheirOrder)
{
    for (auto type : {OffsetChildType::BlockBegin, OffsetChildType::Corner, OffsetChildType::BlockEnd}) {
        OffsetterIntersection<float> record;
        record.childType = type;
        record.setParentSegment(stage[0]);
    }
    const auto& records = base.laneChangerCache(1).container().at(0.0f);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].childType, OffsetChildType::BlockBegin);
    EXPECT_EQ(records[2].childType, OffsetChildType::BlockEnd);

    // Copying a path copies its records but doesn't redirect them: their parent segment still
    // names the original base, which therefore has to outlive any use of that handle.
    Path copy(base);
    EXPECT_EQ(copy.laneChangerCache(1).container().at(0.0f).size(), 3u);
    EXPECT_EQ(copy.laneChangerCache(1).container().at(0.0f)[0].parentSegment.path, &base);
}

TEST_F(LaneRecordTest, SetFromIntersectingSegmentPlacesTheRecordAtItsPosition)
{
    Path crossing(PathPropType::Parent);
    crossing.push_back(2, -1);
    crossing.push_back(2.5f, -1);
    crossing.parent(0) = stage[1];
    crossing.parent(1) = stage[1];
    OffsetterIntersection<float> record;
    record.position = vec2(2.5f, -1);
    record.childType = OffsetChildType::Corner;
    // Both crossing points have stage[1] as parent, so the record lands on that stage segment. Its
    // position x = 2.5 is 0.5 before the stage point at 3 and 1.5 before the base point at 4.
    record.setFromIntersectingSegment(crossing[0], crossing[1]);
    EXPECT_EQ(record.segment, stage[1]);
    EXPECT_FLOAT_EQ(record.distance, -0.5f);
    EXPECT_FLOAT_EQ(record.parentDistance, -1.5f);
}

TEST_F(LaneRecordTest, RecordsWithoutAParentAreLoggedAndDropped)
{
    LogCapture log;
    // An empty handle means there is no base point whose cache could take the record, so nothing
    // may be filed.
    stage.parent(0) = SegmentHandle<float>();
    OffsetterIntersection<float> record;
    record.setParentSegment(stage[0]);
    EXPECT_TRUE(log.contains("Lane record without a parent point"));
    EXPECT_TRUE(keys().empty());
}

TEST(LaneChangerCacheTest, NanDistancesAreFiledUnderZero)
{
    LogCapture log;
    LaneChangerCache<float> cache;
    OffsetterIntersection<float> record;
    // NaN compares false with everything, so as a key it would break the ordering of a sorted
    // container. Both records go under 0 instead, and size() counts that one key, not the two
    // records.
    record.parentDistance = std::numeric_limits<float>::quiet_NaN();
    cache.add(record);
    cache.add(record);
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.container().begin()->first, 0.0f);
    EXPECT_EQ(cache.container().begin()->second.size(), 2u);
    EXPECT_TRUE(log.contains("Lane record with a NaN distance filed under 0"));
}

} // namespace
} // namespace tarn::slicer::test
