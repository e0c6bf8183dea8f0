/*
 * Exercises the operations that change, join or cut a path, along with the centroid, direction and
 * angle queries. Points are compared in path order, and the cases then look at what must follow
 * the points: segment values, cached area, extreme points and storage slots. Segment i is the one
 * that ends at point i, and the expected widths and lengths rest on that numbering. Misuse is
 * expected to leave a log message and a defined result, so those cases capture the log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "PathTestSupport.h"

namespace tarn::slicer::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pointwise;


// Lays the points one unit apart on the x axis, so that each segment of an open path has length 1
// and extrusion lengths can be read off as a count of segments.
Path widthPath(std::initializer_list<float> widths, bool closed)
{
    Path path(PathPropType::Width | PathPropType::SegmentWidth);
    float x = 0;
    for (float w : widths) {
        path.push_back(x, 0);
        path.width(static_cast<int>(path.size()) - 1) = w;
        x += 1;
    }
    if (closed) {
        // The loop has already stepped x past the last point, hence x - 1. Lifting that point to y
        // = 1 keeps the closed path from being flat.
        path.setPos(static_cast<int>(path.size()) - 1, vec2(x - 1, 1));
        path.close();
    }
    return path;
}

// Entry 0 is included although an open path has no segment there; the expected lists carry 0 in
// that place.
std::vector<float> segmentWidths(const Path& path)
{
    std::vector<float> result;
    for (int i = 0; i < static_cast<int>(path.size()); ++i)
        result.push_back(path.segmentWidth(i));
    return result;
}

TEST(Path2DOperationsTest, CentroidInBothOrientationsAndDegenerateFallbacks)
{
    EXPECT_THAT(makePath({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true).centroid(), Near(vec2(0.5f, 0.5f)));
    EXPECT_THAT(makePath({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true).centroid(), Near(vec2(0.5f, 0.5f)));

    LogCapture log;
    EXPECT_TRUE(isNan(Path().centroid()));
    EXPECT_TRUE(log.contains("Centroid of an empty path"));
    // Zero area: the mean of the points stands in, never a non-finite value.
    EXPECT_THAT(makePath({{0, 0}, {1, 1}, {3, 3}}).centroid(), Near(vec2(4.0f / 3, 4.0f / 3)));
    EXPECT_TRUE(log.contains("Centroid of a path without area, using the mean of its points"));
}

TEST(Path2DOperationsTest, SegmentWidthsFromPointWidths)
{
    // A segment ending at a point of width 0 is travel, so segment 3 gets 0. Segment 1 starts at
    // width 0 but ends at 0.4 and takes 0.4 rather than the mean of 0.2.
    Path travelEnds = widthPath({0, 0.4f, 0.4f, 0}, false);
    travelEnds.calculateSegmentWidths();
    EXPECT_THAT(segmentWidths(travelEnds), Pointwise(::testing::FloatEq(), std::vector<float>{0, 0.4f, 0.4f, 0}));

    // Between two non-zero widths the mean is used: 0.4 and 0.6 give 0.5 for segment 2.
    Path ramp = widthPath({0.4f, 0.4f, 0.6f}, false);
    ramp.calculateSegmentWidths();
    EXPECT_THAT(segmentWidths(ramp), Pointwise(::testing::FloatEq(), std::vector<float>{0, 0.4f, 0.5f}));
    EXPECT_FLOAT_EQ(ramp.extrusionLength(), 2.0f);

    Path loop = widthPath({0.4f, 0.6f, 0.4f}, true);
    loop.calculateSegmentWidths();
    // In a closed path segment 0 joins point 2 to point 0, both 0.4 wide. An open path would have
    // 0 here.
    EXPECT_FLOAT_EQ(loop.segmentWidth(0), 0.4f);

    Path travel = widthPath({0, 0, 0}, false);
    travel.calculateSegmentWidths();
    EXPECT_EQ(travel.extrusionLength(), 0.0f);
}

TEST(Path2DOperationsTest, TransformMapsLivePointsAndRefusesPointsAtInfinity)
{
    Path path = makePath({{0, 0}, {1, 0}, {1, 1}});
    path.erase(1); // a free slot holding NaN must stay NaN
    glm::mat3 shift(1.0f);
    // glm matrices are indexed by column, so the third column holds the translation (2, 3).
    shift[2] = glm::vec3(2, 3, 1);
    path.transform(shift);
    EXPECT_THAT(points(path), ElementsAre(vec2(2, 3), vec2(3, 4)));
    // poses() is indexed by storage slot, not by point number: slot 1 is the one freed by
    // erase(1), while point 1 now lives in slot 2.
    EXPECT_TRUE(isNan(path.poses()[1]));
    EXPECT_EQ(path.boundingBox().min, vec2(2, 3));

    glm::mat3 projective(1.0f);
    // Column 0, row 2 feeds x into w. Dividing by w maps x = 1 to 1/2 and x = 3 to 3/4.
    projective[0][2] = 1; // w = x + 1
    Path square = makePath({{1, 0}, {3, 0}});
    square.transform(projective);
    EXPECT_THAT(points(square), ElementsAre(vec2(0.5f, 0), vec2(0.75f, 0)));

    LogCapture log;
    projective[0][2] = -1; // w = 1 - x: zero at x = 1
    Path atInfinity = makePath({{0, 0}, {1, 0}});
    atInfinity.transform(projective);
    EXPECT_TRUE(log.contains("Transform sends a point of the path to infinity, path left unchanged"));
    // Point 0 has w = 1 and could be mapped, yet it stays too: the operation applies to the whole
    // path or not at all.
    EXPECT_THAT(points(atInfinity), ElementsAre(vec2(0, 0), vec2(1, 0)));
}

TEST(Path2DOperationsTest, AppendSkipsTheSharedSeamPoint)
{
    Path back = makePath({{0, 0}, {1, 0}});
    Path tail = makePath({{1, 0}, {2, 0}});
    // The first point of the tail equals the last point of the path and is entered once, giving 3
    // points from 2 + 2.
    back.appendBack(tail);
    EXPECT_THAT(points(back), ElementsAre(vec2(0, 0), vec2(1, 0), vec2(2, 0)));
    EXPECT_EQ(tail.size(), 2u);

    Path front = makePath({{0, 0}, {1, 0}});
    Path lead = makePath({{-1, 0}, {0, 0}});
    front.appendFront(lead);
    EXPECT_THAT(points(front), ElementsAre(vec2(-1, 0), vec2(0, 0), vec2(1, 0)));

    Path middle = makePath({{0, 0}, {3, 0}});
    Path bridge = makePath({{0, 0}, {1, 1}, {2, 1}, {3, 0}});
    // Inserting before point 1 puts the bridge between (0, 0) and (3, 0). Both of its ends match
    // these neighbours, so just the two inner points are added.
    middle.appendAt(bridge, 1);
    EXPECT_THAT(points(middle), ElementsAre(vec2(0, 0), vec2(1, 1), vec2(2, 1), vec2(3, 0)));

    Path single = makePath({{0, 0}, {0, 0}});
    Path dot = makePath({{0, 0}});
    // The one point of the dot coincides with its neighbours in the path, so nothing is left to
    // insert.
    single.appendAt(dot, 1);
    EXPECT_EQ(single.size(), 2u);

    Path self = makePath({{0, 0}, {1, 0}});
    // Source and target are the same object here, so the append must stop at the original two
    // points and not run on into those it adds. The ends (1, 0) and (0, 0) differ, so no point is
    // skipped.
    self.appendBack(self);
    EXPECT_THAT(points(self), ElementsAre(vec2(0, 0), vec2(1, 0), vec2(0, 0), vec2(1, 0)));
}

TEST(Path2DOperationsTest, ReverseKeepsSegmentValuesWithTheirSegments)
{
    // The four sides have different lengths (3, 1, about 3.16 and 2), so a length attached to the
    // wrong segment after the reversal shows up.
    const vec2 p0(0, 0), p1(3, 0), p2(3, 1), p3(0, 2);
    Path loop(PathPropType::SegmentLength | PathPropType::OffsetCache);
    for (const vec2& p : {p0, p1, p2, p3})
        loop.push_back(p);
    loop.close();
    loop.update();
    const double area = loop.area();
    const int right = loop.rightIdx();
    loop.reverse();
    // A closed path keeps point 0 in place and reverses the rest, whereas the open line below is
    // reversed from end to end.
    EXPECT_THAT(points(loop), ElementsAre(p0, p3, p2, p1));
    EXPECT_DOUBLE_EQ(loop.area(), -area);
    // Reversing drops the offset caches instead of converting them; code that needs them has to
    // request the property again.
    EXPECT_FALSE(loop.hasProperty(PathPropType::OffsetCache));
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(loop.segmentLength(i), glm::length(loop.pos(i) - loop.pos(i == 0 ? 3 : i - 1))) << i;
    // Indices may shift in a reversal, so the extreme point is compared by position. Points p1 and
    // p2 tie on x = 3.
    EXPECT_EQ(loop.pos(loop.rightIdx()), makePath({p0, p1, p2, p3}).pos(right));

    Path line = makePath({p0, p1, p2, p3});
    line.reverse();
    EXPECT_THAT(points(line), ElementsAre(p3, p2, p1, p0));
    EXPECT_EQ(line.pos(line.leftIdx()), p0);
}

TEST(Path2DOperationsTest, TrimDropsTravelSegmentsAtBothEnds)
{
    Path path(PathPropType::SegmentWidth);
    // Widths belong to the segment ending at the point. Segments 1 and 4 are travel, so points 0
    // and 4 go; the 0 at index 0 belongs to no segment of this open path.
    const float widths[] = {0, 0, 0.4f, 0.4f, 0};
    for (int i = 0; i < 5; ++i) {
        path.push_back(float(i), 0);
        path.segmentWidth(i) = widths[i];
    }
    path.trim();
    EXPECT_THAT(points(path), ElementsAre(vec2(1, 0), vec2(2, 0), vec2(3, 0)));

    Path travel(PathPropType::SegmentWidth);
    travel.push_back(0, 0);
    travel.push_back(1, 0);
    travel.push_back(2, 0);
    travel.trim();
    // With no extruding segment at all, trimming stops at the last point instead of emptying the
    // path.
    EXPECT_THAT(points(travel), ElementsAre(vec2(2, 0)));
}

TEST(Path2DOperationsTest, SplitAtGivesBothPartsWithTheSplitPoint)
{
    Path path = makePath({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    // The part from the split point to the end comes first in the pair. Both are raw pointers that
    // the caller owns, so they go straight into unique_ptr.
    auto [toEnd, fromStart] = path.splitAt(path[2]);
    std::unique_ptr<Path> first(toEnd), second(fromStart);
    EXPECT_THAT(points(*first), ElementsAre(vec2(2, 0), vec2(3, 0), vec2(4, 0)));
    EXPECT_THAT(points(*second), ElementsAre(vec2(0, 0), vec2(1, 0), vec2(2, 0)));
    EXPECT_FLOAT_EQ(first->length(), 2.0f);
    EXPECT_EQ(path.size(), 5u);

    LogCapture log;
    // end() refers to no point, so there is nothing to split and both results are null.
    auto [none, nothing] = path.splitAt(path.end());
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(nothing, nullptr);
}

// Both parts keep the points and properties of their share only, in storage of that size: a split
// path's copies must not each hold the whole path's slots. A part grows on as any path does.
TEST(Path2DOperationsTest, SplitPartsHoldTheStorageOfTheirOwnPointsOnly)
{
    Path path(PathPropType::Width);
    for (int i = 0; i < 40; ++i) {
        path.push_back(static_cast<float>(i), static_cast<float>(i % 3));
        path.width(i) = 0.5f + 0.01f * static_cast<float>(i);
    }
    path.erase(5); // a free slot in the part from the start
    auto [toEnd, fromStart] = path.splitAt(path[29]);
    std::unique_ptr<Path> tail(toEnd), head(fromStart);
    // After the erase 39 points remain. The parts hold 10 and 30, together one more, because the
    // split point is in both.
    ASSERT_EQ(tail->size(), 10u);
    ASSERT_EQ(head->size(), 30u);
    for (const Path* part : {tail.get(), head.get()}) {
        EXPECT_EQ(part->slotCount(), part->size());
        EXPECT_EQ(part->poses().data().container().capacity(), part->size());
        EXPECT_EQ(part->widths().data().container().capacity(), part->size());
        // The free slot of the source is not carried over: points are packed into consecutive
        // slots in the part.
        EXPECT_EQ(part->freeSlot(), -1);
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(tail->pos(i), path.pos(29 + i)) << i;
        EXPECT_EQ(tail->width(i), path.width(29 + i)) << i;
    }
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(head->pos(i), path.pos(i)) << i;
        EXPECT_EQ(head->width(i), path.width(i)) << i;
    }
    tail->push_back(100, 100);
    EXPECT_EQ(tail->size(), 11u);
    EXPECT_EQ(tail->pos(10), vec2(100, 100));
    // Packed parts have no gap to fill, so the eleventh point goes to a new slot at the end.
    EXPECT_EQ(tail->dataHandle(10).idx(), 10);
}

TEST(Path2DOperationsTest, DirectionsAndSegmentVisits)
{
    Path loop = makePath({{0, 0}, {2, 0}, {2, 2}}, true);
    EXPECT_EQ(loop.frontDir(), vec2(1, 0));
    // The last direction of a closed path is that of the closing segment, here from (2, 2) to (0,
    // 0).
    EXPECT_THAT(loop.lastDir(), Near(glm::normalize(vec2(-2, -2))));
    EXPECT_TRUE(isNan(makePath({{0, 0}}).frontDir()));

    std::vector<std::pair<int, int>> visits;
    loop.for_each_segment([&](const CircSegmentHandle<float>& a, const CircSegmentHandle<float>& b) {
        visits.emplace_back(a.mIdx, b.mIdx);
    });
    // The pair (2, 0) is the closing segment, visited last. A single point has no segment, so the
    // callback is never run for it below.
    EXPECT_THAT(visits, ElementsAre(std::pair(0, 1), std::pair(1, 2), std::pair(2, 0)));
    visits.clear();
    Path dot = makePath({{0, 0}});
    dot.for_each_segment([&](auto a, auto b) { visits.emplace_back(a.mIdx, b.mIdx); });
    EXPECT_TRUE(visits.empty());
}

TEST(Path2DOperationsTest, HandleAngleAndHalfWithoutOffsetCaches)
{
    Path ccw = makePath({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
    // The angle is measured on the right of the direction of travel. That is outside a
    // counterclockwise square, so its corner reads 270 degrees, and inside a clockwise one, which
    // reads 90.
    EXPECT_FLOAT_EQ(ccw[1].angle(), 3 * pi / 2);
    Path cw = makePath({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true);
    EXPECT_FLOAT_EQ(cw[2].angle(), pi / 2);
    // The vector is not of unit length: adding (1, -1) to the corner (0, 1) moves it one unit away
    // from both adjacent sides.
    EXPECT_THAT(cw[1].half(), Near(vec2(1, -1)));
    Path open = makePath({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(open[0].angle(), 0.0f);
    EXPECT_EQ(open[2].angle(), 0.0f);
    // An end of an open path has one neighbour, so no bisector exists; the direction of its single
    // segment is returned, and the angle is 0.
    EXPECT_EQ(open[0].half(), vec2(1, 0));
    EXPECT_EQ(open[2].half(), vec2(0, 1));

    LogCapture log;
    // An index outside the points is logged by the assertion and the call still returns, with NaN
    // as its answer. The end handle passes the assertion but also yields NaN.
    EXPECT_TRUE(isNan(open[-1].half()));
    EXPECT_TRUE(log.contains("Assertion failed [mIdx >= 0 && (!path || mIdx <= path->size())] : "));
    EXPECT_TRUE(isNan(open.end().half()));
}

} // namespace
} // namespace tarn::slicer::test
