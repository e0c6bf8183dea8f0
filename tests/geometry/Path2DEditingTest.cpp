/*
 * Covers building, copying and editing a path whose points carry optional properties. Points are
 * addressed by index, while their values sit in slots that erasing frees and later insertions
 * reuse. Beside the points the path keeps a bounding box and the indices of its leftmost and
 * rightmost points. Most edits below are therefore followed by checks that these still match,
 * including after refused edits, which must leave the path as it was.
 */
#include <gtest/gtest.h>

#include <utility>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "PathTestSupport.h"

namespace tarn::slicer::test {
namespace {

using ::testing::ElementsAre;

const vec2 A(0, 0);
const vec2 B(2, 0);
const vec2 C(1, 2);

TEST(Path2DConstructionTest, SequenceConstructorsDropARepeatedEndOnlyWhenClosed)
{
    // A closed path already leads back to its first point, so a repeated last point would add an
    // edge of length zero. An open path keeps it as a real end.
    Path closedPath = makePath({A, B, C, A}, true);
    EXPECT_THAT(points(closedPath), ElementsAre(A, B, C));
    EXPECT_TRUE(closedPath.closed());
    EXPECT_EQ(closedPath.dataHandle(2).idx(), 2);

    Path openPath = makePath({A, B, C, A}, false);
    EXPECT_THAT(points(openPath), ElementsAre(A, B, C, A));
    EXPECT_FALSE(openPath.closed());
    EXPECT_EQ(openPath.boundingBox().max, vec2(2, 2));
    // Points 0 and 3 coincide at the left edge, and the lower index is reported.
    EXPECT_EQ(openPath.leftIdx(), 0);
    EXPECT_EQ(openPath.rightIdx(), 1);
    // An open path encloses nothing, so its area is 0 even when its ends meet.
    EXPECT_EQ(openPath.area(), 0.0);
}

TEST(Path2DConstructionTest, FromADequeInFrontToBackOrder)
{
    Deque<vec2> deque;
    deque.push_back(B);
    // Added after B but at the front, so the path has to follow the deque's logical order A, B, C,
    // A rather than the order of insertion.
    deque.push_front(A);
    deque.push_back(C);
    deque.push_back(A);
    Path path(deque, true, true);
    EXPECT_THAT(points(path), ElementsAre(A, B, C));
    EXPECT_TRUE(path.closed());
}

TEST(Path2DConstructionTest, RvalueArrayHandsOverItsStorage)
{
    DynamicArray<vec2> array{A, B, C};
    const vec2* storage = array.container().data();
    Path path(std::move(array));
    // The same address shows that the array's buffer was taken over, not copied. The array is left
    // empty but usable.
    EXPECT_EQ(path.poses().data().container().data(), storage);
    EXPECT_EQ(array.size(), 0u);
    EXPECT_THAT(points(path), ElementsAre(A, B, C));
}

TEST(Path2DConstructionTest, PointsWithoutFinitePositionAreDropped)
{
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Path path = makePath({A, vec2(nan, 1), B, vec2(std::numeric_limits<float>::infinity(), 0), C});
    EXPECT_THAT(points(path), ElementsAre(A, B, C));
    // No slot is waiting for reuse: a refused point must not claim a slot and leave it behind.
    EXPECT_EQ(path.freeSlot(), -1);
    EXPECT_TRUE(log.contains("A path point must have a finite position"));
    // The editing calls refuse such positions as well. setPos() keeps the old point, and the two
    // ways of adding leave the count unchanged, which keeps NaN out of the bounding box.
    path.push_back(vec2(nan, nan));
    path.setPos(0, vec2(nan, 0));
    path.insertAt(1, vec2(0, nan));
    Path valued(PathPropType::Width);
    valued.push_back(vec2(nan, 0), PathPropType::Width, 0.4f);
    EXPECT_TRUE(valued.empty());
    EXPECT_THAT(points(path), ElementsAre(A, B, C));
}

TEST(Path2DConstructionTest, CountAndPointConstructors)
{
    // The count reserves room and adds no points, and the reservation covers the property vectors
    // as well as the positions.
    Path reserved(100, PathPropType::Width | PathPropType::Height);
    EXPECT_TRUE(reserved.empty());
    EXPECT_GE(reserved.poses().data().capacity(), 100u);
    EXPECT_GE(reserved.widths().data().capacity(), 100u);

    Path single(B, PathPropType::Status);
    EXPECT_THAT(points(single), ElementsAre(B));
    EXPECT_TRUE(single.hasProperty(PathPropType::Status));
    EXPECT_EQ(single.status(0), 0u);
}

TEST(Path2DConstructionTest, CopiesCloneVectorsAndStaleTheMeasures)
{
    Path source = makePath({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true);
    source.requestProperties(PathPropType::Width | PathPropType::Color);
    source.width(2) = 0.3f;
    source.head = 2;
    // Measuring the source before the copy puts a cached area in play, so the copies below show
    // whether stale measures are carried along.
    EXPECT_DOUBLE_EQ(source.area(), 1.0);

    Path copy(source);
    EXPECT_EQ(copy.head, 2);
    EXPECT_TRUE(copy.closed());
    EXPECT_EQ(copy.width(2), 0.3f);
    // Copies own their property values: the source keeps 0.3 when the copy changes to 0.9.
    copy.width(2) = 0.9f;
    EXPECT_EQ(source.width(2), 0.3f);

    // Copy assignment onto a measured path: its next area comes from the new points.
    Path target = makePath({{0, 0}, {0, 2}, {2, 2}, {2, 0}}, true);
    EXPECT_DOUBLE_EQ(target.area(), 4.0);
    target = source;
    EXPECT_DOUBLE_EQ(target.area(), 1.0);
    EXPECT_EQ(target.width(2), 0.3f);
    // Assigning a path to itself must not clear it before reading from it. The const view selects
    // copy assignment.
    target = std::as_const(target);
    EXPECT_EQ(target.size(), 4u);

    Path moved(std::move(copy));
    EXPECT_EQ(moved.width(2), 0.9f);
    // A moved-from path has no points and no property vectors, not even the one for positions, so
    // its flags read None rather than Position.
    EXPECT_EQ(copy.size(), 0u);
    EXPECT_EQ(copy.propertyContainer().entryCount(), 0u);
    EXPECT_EQ(copy.propertyFlags(), PathPropType::None);

    Path assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.width(2), 0.9f);
    EXPECT_EQ(moved.propertyContainer().entryCount(), 0u);
}

TEST(Path2DConstructionTest, CopiesWithAChosenPropertySet)
{
    Path source = makePath({A, B, C});
    source.requestProperties(PathPropType::Color | PathPropType::Width);
    source.width(1) = 0.5f;

    // The requested set decides what the copy carries: Color is left out, which leaves two
    // vectors.
    Path kept(source, PathPropType::Position | PathPropType::Width);
    EXPECT_EQ(kept.propertyFlags(), PathPropType::Position | PathPropType::Width);
    EXPECT_EQ(kept.width(1), 0.5f);
    EXPECT_EQ(kept.propertyContainer().entryCount(), 2u);

    Path plain = makePath({A, B, C});
    // A requested property that the source lacks is created with one zero for each point, so its
    // vector matches the points from the start.
    Path widened(plain, PathPropType::Position | PathPropType::Width);
    ASSERT_EQ(widened.widths().size(), 3u);
    for (float w : widened.widths())
        EXPECT_EQ(w, 0.0f);

    Path taken(std::move(source), PathPropType::Position | PathPropType::Width);
    EXPECT_EQ(taken.width(1), 0.5f);
    EXPECT_THAT(points(taken), ElementsAre(A, B, C));
    // Moving with a chosen set takes the requested vectors out of the source. Color wasn't
    // requested and stays behind, so the source is left without positions.
    EXPECT_EQ(source.propertyFlags(), PathPropType::Color);
}

TEST(Path2DEditingTest, PushBackWithValuesFillsPropertiesInBitOrder)
{
    Path path(PathPropType::Width | PathPropType::SegmentWidth | PathPropType::Color);
    // Values are matched to the requested flags in ascending bit order, not by name. Width comes
    // before SegmentWidth, so 0.4 goes to the first and 0.5 to the second.
    path.push_back(A, PathPropType::Width | PathPropType::SegmentWidth, 0.4f, 0.5f);
    EXPECT_EQ(path.width(0), 0.4f);
    EXPECT_EQ(path.segmentWidth(0), 0.5f);

    // Color comes first and takes no float: the value is dropped.
    path.push_back(B, PathPropType::Color | PathPropType::Width, 0.7f);
    EXPECT_EQ(path.width(1), 0.0f);
    EXPECT_EQ(path.color(1), glm::vec4(0));
    EXPECT_EQ(path.size(), 2u);
    EXPECT_EQ(path.rightIdx(), 1);

    // A chained setData: offset cache first, then the parent.
    Path offset(PathPropType::OffsetCache | PathPropType::Parent);
    offset.push_back(C);
    OffsetCache<float> cache;
    cache.offset = 0.25f;
    const PathPropType props = PathPropType::Position | PathPropType::OffsetCache | PathPropType::Parent;
    // Each call writes the first requested property after the one named as already written, and
    // returns the flag it wrote. Feeding that back in moves on to the next property, here from
    // Position to OffsetCache and then to Parent.
    PathPropType written = offset.setData(offset.dataHandle(0), props, PathPropType::Position, cache);
    EXPECT_EQ(written, PathPropType::OffsetCache);
    written = offset.setData(offset.dataHandle(0), props, written, SegmentHandle<float>(&path, 1));
    EXPECT_EQ(written, PathPropType::Parent);
    EXPECT_EQ(offset.offsetCache(0).offset, 0.25f);
    EXPECT_EQ(offset.parent(0).mIdx, 1);
}

TEST(Path2DEditingTest, SetDataBeyondTheBuiltInSetGoesThroughTheContainer)
{
    const auto extra = static_cast<PathPropType>(4096);
    Path path;
    // No vector is registered for this flag, so writing the value throws. The point is already in
    // place by then, so a caller that catches the exception has one point more.
    EXPECT_THROW(path.push_back(A, extra, 1.0f), std::logic_error);
    EXPECT_EQ(path.size(), 1u); // appended before the value failed

    // Once the container has a float vector for the flag, the same call works. The value is read
    // by slot 1, because the point from the failed call holds slot 0.
    path.propertyContainer().add<float>(extra);
    path.push_back(B, extra, 2.0f);
    EXPECT_EQ(path.propertyContainer().propertyElement<float>(extra, PropertyVectorElementHandleT<float>(1)), 2.0f);
}

TEST(Path2DEditingTest, PushBackOfAHandleCopiesSharedProperties)
{
    Path source(PathPropType::Width | PathPropType::Height | PathPropType::SegmentLength);
    source.push_back(A);
    source.push_back(B);
    source.width(1) = 0.4f;
    source.height(1) = 3.0f;
    source.update();

    Path target(PathPropType::Width | PathPropType::SegmentLength | PathPropType::Status);
    // What both paths have is copied, Height is dropped because the target lacks it, and Status
    // keeps its zero because the source lacks it. The length 2 is the source's value, since a lone
    // point has no segment to measure.
    target.push_back(SegmentHandle<float>(&source, 1));
    EXPECT_EQ(target.pos(0), B);
    EXPECT_EQ(target.width(0), 0.4f);
    EXPECT_EQ(target.segmentLength(0), 2.0f);
    EXPECT_EQ(target.status(0), 0u);
    EXPECT_FALSE(target.hasProperty(PathPropType::Height));
}

// A placed copy is the copy moved: same properties, box and extreme points as push_back and
// setPos, and a position that is not finite leaves the copy where the source point is.
TEST(Path2DEditingTest, PushBackOfAHandleAtAPositionIsTheCopyMoved)
{
    Path source(PathPropType::Width);
    for (const vec2 p : {vec2(0, 0), vec2(4, 1), vec2(2, 3)})
        source.push_back(p);
    source.width(1) = 0.4f;
    const vec2 places[] = {vec2(5, -1), vec2(-2, 2), vec2(1, 1), vec2(std::numeric_limits<float>::quiet_NaN(), 0)};
    Path placed(PathPropType::Width);
    Path moved(PathPropType::Width);
    LogCapture log;
    // The source index wraps around, so the fourth copy comes from point 0. Its target position is
    // NaN, and it therefore stays at that point's own (0, 0).
    for (int i = 0; i < 4; ++i) {
        const SegmentHandle<float> from(&source, i % 3);
        placed.push_back(from, places[i]);
        moved.push_back(from);
        moved.setPos(i, places[i]);
    }
    EXPECT_THAT(points(placed), ElementsAre(vec2(5, -1), vec2(-2, 2), vec2(1, 1), vec2(0, 0)));
    EXPECT_EQ(points(placed), points(moved));
    EXPECT_EQ(placed.width(1), moved.width(1));
    EXPECT_EQ(placed.boundingBox().min, moved.boundingBox().min);
    EXPECT_EQ(placed.boundingBox().max, moved.boundingBox().max);
    EXPECT_EQ(placed.leftIdx(), moved.leftIdx());
    EXPECT_EQ(placed.rightIdx(), moved.rightIdx());
    EXPECT_TRUE(log.contains("A path point must have a finite position"));
}

TEST(Path2DEditingTest, InsertAtShiftsExtremePoints)
{
    Path path = makePath({{0, 0}, {2, 1}, {4, 0}});
    ASSERT_EQ(path.leftIdx(), 0);
    // Inserting in front raises the stored extreme indices by one, from 0 to 1 and from 2 to 3, as
    // (1, 5) is itself neither leftmost nor rightmost.
    const SegmentHandle<float> h = path.insertAt(0, vec2(1, 5));
    EXPECT_EQ(h.mIdx, 0);
    EXPECT_EQ(path.leftIdx(), 1);
    EXPECT_EQ(path.rightIdx(), 3);
    // The new point ties with (0, 0) in x and lies lower, which makes it the leftmost.
    path.insertAt(0, vec2(0, -1));
    EXPECT_EQ(path.leftIdx(), 0);
    // An index equal to the size is valid and appends.
    path.insertAt(path.size(), vec2(9, 9));
    EXPECT_EQ(path.rightIdx(), 5);
    EXPECT_EQ(path.boundingBox().max, vec2(9, 9));
}

TEST(Path2DEditingTest, InsertAtOfAHandleCopiesThePointThatWasThere)
{
    Path path(PathPropType::Width);
    for (int i = 0; i < 4; ++i) {
        path.push_back(float(i), 0);
        path.width(i) = float(i) / 10;
    }
    // The handle points into the same path, at a place the insertion shifts. The point has to be
    // read before the shift: index 2 means (2, 0) with width 0.2, not the (1, 0) that ends up
    // there.
    path.insertAt(1, SegmentHandle<float>(&path, 2));
    EXPECT_THAT(points(path), ElementsAre(vec2(0, 0), vec2(2, 0), vec2(1, 0), vec2(2, 0), vec2(3, 0)));
    EXPECT_FLOAT_EQ(path.width(1), 0.2f);
    path.insertAt(3, SegmentHandle<float>(&path, 0));
    EXPECT_EQ(path.pos(3), vec2(0, 0));
}

TEST(Path2DEditingTest, RefusedInsertionsAreLogged)
{
    Path emptyPath;
    LogCapture log;
    // On an empty path both checks fail and both are logged. The handle returned has no path and
    // index -1, so callers can test for it.
    const SegmentHandle<float> none = emptyPath.insertAt(3, A);
    EXPECT_EQ(none.path, nullptr);
    EXPECT_EQ(none.mIdx, -1);
    EXPECT_TRUE(log.contains("Assertion failed [false] : Trying to insert to an empty Path"));
    EXPECT_TRUE(log.contains("Assertion failed [false] : Trying to insert at an invalid index to Path"));
    EXPECT_TRUE(emptyPath.empty());

    Path path = makePath({A, B});
    // On a path with points a bad index returns a handle to point 0, which looks like a valid one.
    // The return value therefore doesn't show that nothing was inserted.
    const SegmentHandle<float> first = path.insertAt(5, C);
    EXPECT_EQ(first.mIdx, 0);
    EXPECT_EQ(first.path, &path);
    EXPECT_EQ(path.size(), 2u);
}

TEST(Path2DEditingTest, EraseKeepsTheBoxExact)
{
    LogCapture log;
    Path path = makePath({{0, 0}, {5, 1}, {2, 2}, {4, 3}, {1, 4}});
    path.erase(-1);
    path.erase(5);
    EXPECT_TRUE(log.contains("Assertion failed [false] : Trying to erase a non-existent index from Path"));
    EXPECT_EQ(path.size(), 5u);

    // Inside the box: box kept, later indices lowered.
    path.erase(2);
    EXPECT_EQ(path.boundingBox().max, vec2(5, 4));
    EXPECT_EQ(path.rightIdx(), 1);
    EXPECT_EQ(path.leftIdx(), 0);

    // This shifts the rightmost point (5, 1) to index 2, so the next erase hits it by its new
    // index.
    path.insertAt(0, vec2(3, 2));
    EXPECT_EQ(path.rightIdx(), 2);
    path.erase(2); // the rightmost point: full rescan finds (4, 3)
    EXPECT_EQ(path.rightIdx(), 2);
    EXPECT_EQ(path.pos(path.rightIdx()), vec2(4, 3));
    EXPECT_EQ(path.boundingBox().max, vec2(4, 4));

    while (!path.empty())
        path.erase(0);
    // With no points left the extreme indices are -1 and the box is empty, not a leftover of the
    // last point.
    EXPECT_EQ(path.leftIdx(), -1);
    EXPECT_TRUE(path.boundingBox().isEmpty());
}

TEST(Path2DEditingTest, EraseOfARangeKeepsTheRest)
{
    Path path = makePath({{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 0}});
    // The range is half open: points 1 and 2 go, point 3 stays. Both lay on the top side of the
    // box, so its height drops from 1 to 0.
    path.erase(SegmentHandle<float>(&path, 1), SegmentHandle<float>(&path, 3));
    EXPECT_THAT(points(path), ElementsAre(vec2(0, 0), vec2(3, 0), vec2(4, 0)));
    EXPECT_EQ(path.rightIdx(), 2);
    EXPECT_EQ(path.boundingBox().max, vec2(4, 0));
    // Slots 1 and 2 were freed, and the lower one is offered first.
    EXPECT_EQ(path.freeSlot(), 1);

    Path inner = makePath({{0, 0}, {1, 0.5f}, {2, 0.5f}, {3, 1}, {4, 0}});
    // These two points lie strictly inside the box, so it stays as it is and the rightmost index
    // moves from 4 to 2.
    inner.erase(SegmentHandle<float>(&inner, 1), SegmentHandle<float>(&inner, 3));
    EXPECT_EQ(inner.rightIdx(), 2);
    EXPECT_EQ(inner.boundingBox().max, vec2(4, 1));
    // An empty range erases nothing.
    inner.erase(SegmentHandle<float>(&inner, 1), SegmentHandle<float>(&inner, 1));
    EXPECT_EQ(inner.size(), 3u);
}

TEST(Path2DEditingTest, ClearFreesEverySlot)
{
    Path path = makePath({A, B, C}, true);
    path.clear();
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(path.closed());
    // Clearing keeps the slots allocated and puts them all on the free list. They are handed out
    // again from 0 upwards, so index and slot agree after refilling.
    EXPECT_EQ(path.slotCount(), 3u);
    EXPECT_EQ(path.freeSlot(), 0);
    EXPECT_TRUE(path.boundingBox().isEmpty());
    for (int i = 0; i < 3; ++i) {
        path.push_back(float(i), 1);
        EXPECT_EQ(path.dataHandle(i).idx(), i);
    }
    EXPECT_EQ(path.freeSlot(), -1);

    // A closed path whose points were erased one by one stays closed through clear().
    Path loop = makePath({A, B, C}, true);
    loop.erase(0);
    loop.erase(0);
    loop.erase(0);
    loop.clear();
    EXPECT_TRUE(loop.closed());
}

TEST(Path2DEditingTest, SetPosKeepsTheBoxExact)
{
    Path path = makePath({{0, 0}, {1, 1}, {3, 2}});
    // The point moves within the box, so the box needs no change.
    path.setPos(1, vec2(2, 1));
    EXPECT_EQ(path.boundingBox().max, vec2(3, 2));
    path.setPos(2, vec2(1, 0.5f)); // on the border: rescan shrinks the box
    EXPECT_EQ(path.boundingBox().max, vec2(2, 1));
    EXPECT_EQ(path.rightIdx(), 1);
    path.setLastPos(vec2(7, 7));
    EXPECT_EQ(path.backPos(), vec2(7, 7));
    path.close();
    // A closed path ends where it starts, so setting its last position moves the first point and
    // leaves the stored last one alone.
    path.setLastPos(vec2(-1, 0));
    EXPECT_EQ(path.frontPos(), vec2(-1, 0));
    EXPECT_EQ(path.leftIdx(), 0);
}

TEST(Path2DEditingTest, CloseAndOpen)
{
    Path one = makePath({A});
    // One point can't form a loop, so the call leaves the path open.
    one.close();
    EXPECT_FALSE(one.closed());

    Path twins = makePath({A, A});
    // The repeated end is dropped as the path closes. This can leave a closed path of a single
    // point, which close() would refuse to make from one point directly.
    twins.close();
    EXPECT_TRUE(twins.closed());
    EXPECT_EQ(twins.size(), 1u);

    Path pair = makePath({A, B});
    pair.close();
    // Opening leaves a closed path of two points closed.
    pair.open();
    EXPECT_TRUE(pair.closed());

    Path loop(PathPropType::Width);
    loop.push_back(A);
    loop.push_back(B);
    loop.push_back(C);
    loop.width(0) = 0.6f;
    loop.close();
    // Opening repeats the first point at the end so that the closing edge isn't lost. The new
    // point takes the properties of the first one, here width 0.6.
    loop.open();
    EXPECT_FALSE(loop.closed());
    EXPECT_THAT(points(loop), ElementsAre(A, B, C, A));
    EXPECT_EQ(loop.width(3), 0.6f);

    Path seam = makePath({A, B, C}, true);
    // The last point now coincides with the first, so the ring is already closed by position and
    // opening adds no point.
    seam.setPos(2, A);
    seam.open();
    EXPECT_FALSE(seam.closed());
    EXPECT_EQ(seam.size(), 3u);

    Path line = makePath({A, B, C});
    // On a path that is already open, the index just makes B the first point; nothing is appended.
    line.open(1);
    EXPECT_FALSE(line.closed());
    EXPECT_THAT(points(line), ElementsAre(B, C, A));

    Path ring = makePath({A, B, C}, true);
    // A closed path is first turned to start at point 2 and then gets that point again at its end.
    ring.open(2);
    EXPECT_THAT(points(ring), ElementsAre(C, A, B, C));
}

TEST(Path2DEditingTest, RotateMovesHandlesAndExtremePoints)
{
    const vec2 a(0, 0), b(3, 0), c(3, 3), d(0, 3);
    Path path = makePath({a, b, c, d});
    // Points b and c share the largest x, and the higher one counts as rightmost. Among a and d
    // the lower one counts as leftmost.
    ASSERT_EQ(path.rightIdx(), 2);
    // The argument becomes the new first index, and the extreme indices move with their points: c
    // goes from 2 to 1 and a wraps around from 0 to 3. A negative value turns the other way.
    path.rotate(1);
    EXPECT_THAT(points(path), ElementsAre(b, c, d, a));
    EXPECT_EQ(path.rightIdx(), 1);
    EXPECT_EQ(path.leftIdx(), 3);
    path.rotate(-1);
    EXPECT_THAT(points(path), ElementsAre(a, b, c, d));
    path.rotate(-1);
    EXPECT_THAT(points(path), ElementsAre(d, a, b, c));
    EXPECT_EQ(path.leftIdx(), 1);
    path.rotate(0);
    EXPECT_THAT(points(path), ElementsAre(d, a, b, c));
    // Takes the current index of the point that is to come first, here b at index 2.
    path.rotateTo(2);
    EXPECT_THAT(points(path), ElementsAre(b, c, d, a));

    LogCapture log;
    // A step beyond the point count is refused and logged rather than reduced modulo 4.
    path.rotate(9);
    EXPECT_TRUE(log.contains("Trying to rotate a Path by more than its point count"));
    EXPECT_THAT(points(path), ElementsAre(b, c, d, a));

    Path pair = makePath({a, b});
    pair.close();
    // Rotating a closed path of two points leaves their order as it is.
    pair.rotate(1);
    EXPECT_THAT(points(pair), ElementsAre(a, b));
}

} // namespace
} // namespace tarn::slicer::test
