/*
 * Checks how a path stores its points: property vectors addressed by slot, the order of points
 * kept apart from the slots, and handles that walk over them. Erasing frees a slot without moving
 * the others, and later points fill free slots from the lowest up, so a point's index and its slot
 * may differ. The cases compare both views through dataHandle() and the slot-based accessors. They
 * also fix how much memory is held after shrinking or opening, and what happens on access to an
 * absent property or a step beyond the points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "PathTestSupport.h"

namespace tarn::slicer::test {
namespace {

TEST(Path2DStorageTest, NewPathHoldsOnlyPositionAndEmptyCaches)
{
    Path path;
    EXPECT_EQ(path.propertyFlags(), PathPropType::Position);
    // Entries are counted per property vector; Position is present from the start and cannot be
    // released.
    EXPECT_EQ(path.propertyContainer().entryCount(), 1u);
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(path.closed());
    EXPECT_EQ(path.head, HeadId::None);
    EXPECT_EQ(path.freeSlot(), -1);
    EXPECT_EQ(path.leftIdx(), -1);
    EXPECT_EQ(path.rightIdx(), -1);
    // The empty box is inside out, with the largest float as minimum and the lowest as maximum, so
    // the first point added replaces both corners without a special case.
    EXPECT_EQ(path.boundingBox().min, vec2(std::numeric_limits<float>::max()));
    EXPECT_EQ(path.boundingBox().max, vec2(std::numeric_limits<float>::lowest()));
    EXPECT_EQ(path.area(), 0.0);
    EXPECT_EQ(path.length(), 0.0f);
}

TEST(Path2DStorageTest, RequestAndReleaseProperties)
{
    Path path = makePath({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    // A property requested late gets a value for the points already there, so the two vectors stay
    // the same size.
    path.requestProperties(PathPropType::Width);
    ASSERT_TRUE(path.hasProperty(PathPropType::Width));
    ASSERT_EQ(path.widths().size(), 5u);
    path.width(2) = 0.4f;
    // A repeated request changes nothing: the value 0.4 survives and no second vector is made.
    path.requestProperties(PathPropType::Width);
    EXPECT_EQ(path.width(2), 0.4f);
    EXPECT_EQ(path.propertyContainer().entryCount(), 2u);

    // Asking for no property is true for any path, while a combined query needs all of its bits,
    // so the missing Height makes the next one false.
    EXPECT_TRUE(path.hasProperty(PathPropType::None));
    EXPECT_FALSE(path.hasProperty(PathPropType::Position | PathPropType::Height));

    // Releasing Position does nothing; a released vector's entry takes the next request.
    path.requestProperties(PathPropType::Height | PathPropType::Status);
    path.releaseProperties(PathPropType::Position | PathPropType::Width);
    EXPECT_EQ(path.propertyFlags(), PathPropType::Position | PathPropType::Height | PathPropType::Status);
    // The released entry stays as a null gap, so the entries behind it keep their index. Code that
    // walks the entries must allow for null.
    EXPECT_EQ(path.propertyContainer().entry(1), nullptr);
    path.requestProperties(PathPropType::Width);
    ASSERT_NE(path.propertyContainer().entry(1), nullptr);
    EXPECT_EQ(path.propertyContainer().entry(1)->type(), PathPropType::Width);
    // The vector is new although it takes the old place, so the 0.4 written before the release is
    // gone.
    EXPECT_EQ(path.width(2), 0.0f);

    // Bits outside the built-in set are not created.
    path.requestProperties(static_cast<PathPropType>(4096));
    EXPECT_FALSE(hasAny(path.propertyFlags(), static_cast<PathPropType>(4096)));
}

TEST(Path2DStorageTest, ErasedSlotsAreFreedAndReusedLowestFirst)
{
    Path path(PathPropType::Width);
    path.push_back(0, 0);
    path.push_back(1, 0);
    path.push_back(2, 0);
    path.width(1) = 0.7f;
    path.erase(1);
    // Erasing takes the point out of the order but leaves the slot count alone. The position of
    // the freed slot is set to NaN, which marks it as unused.
    EXPECT_EQ(path.slotCount(), 3u);
    EXPECT_TRUE(isNan(path.poses()[1]));
    EXPECT_EQ(path.freeSlot(), 1);

    path.push_back(5, 5);
    // The new point is last in path order (index 2) but sits in slot 1, the one just freed.
    EXPECT_EQ(path.dataHandle(2).idx(), 1);
    EXPECT_EQ(path.width(2), 0.7f); // a reused slot keeps the values of its last point
    EXPECT_EQ(path.freeSlot(), -1);
    EXPECT_EQ(path.slotCount(), 3u);
}

// The offsetter enters its points at once; the path must be the one that appending them point by
// point makes: slots (free ones first), the other properties' values, box and extreme points
// (ties on x included), offset caches and parents.
TEST(Path2DStorageTest, AppendingOffsetPointsAtOnceMatchesAppendingThemOneByOne)
{
    // Several points share x = 0 and x = 4 with different y, which puts the tie rules to work for
    // both extreme points; (-1, 7) then takes over as the leftmost.
    const std::vector<vec2> added = {{1, 2}, {0, 1}, {0, -1}, {0, 3}, {4, 0}, {4, 5}, {4, -5}, {-1, 7}};
    std::vector<OffsetCache<float>> caches;
    std::vector<SegmentHandle<float>> parents;
    Path source = makePath({{0, 0}, {1, 0}, {1, 1}});
    for (std::size_t k = 0; k < added.size(); ++k) {
        OffsetCache<float> cache;
        // The caches are filled with distinct measured values so that a swapped or skipped entry
        // is noticed; the offset and ownParent vary with k for the same reason.
        cache.update(added[k] - vec2(1, 0), added[k], added[k] + vec2(0, 1));
        cache.offset = 0.25f * static_cast<float>(k);
        cache.ownParent = k % 3 != 0;
        caches.push_back(cache);
        parents.emplace_back(&source, static_cast<int>(k % source.size()));
    }
    const PathPropType props = PathPropType::Width | PathPropType::OffsetCache | PathPropType::Parent;
    struct Start {
        const char* name;
        int erased; // points of a five-point start erased (free slots), or -1 for an empty path
    };
    for (const Start& start : {Start{"empty", -1}, Start{"no free slot", 0}, Start{"two free slots", 2}}) {
        SCOPED_TRACE(start.name);
        // Builds the same starting path twice, once for each way of appending, so that a
        // difference afterwards can come from the appending alone.
        const auto prepare = [&] {
            Path path(props);
            if (start.erased < 0)
                return path;
            for (int i = 0; i < 5; ++i) {
                path.push_back(vec2(static_cast<float>(i), 0.5f));
                // Widths differ per slot and are not set again for appended points, so reused
                // slots show whether their old value was kept.
                path.width(i) = 0.1f * static_cast<float>(i + 1);
            }
            // Point 1 is erased twice. After the first time slot 2 has moved up to index 1, so
            // slots 1 and 2 become free. The first two added points go there, the other six behind
            // slot 4.
            for (int e = 0; e < start.erased; ++e)
                path.erase(1);
            return path;
        };
        Path one = prepare();
        for (std::size_t k = 0; k < added.size(); ++k) {
            // The point has to be appended first; the index of the last point is then used to
            // write its cache and parent.
            one.push_back(added[k]);
            const int last = static_cast<int>(one.size()) - 1;
            one.offsetCache(last) = caches[k];
            one.parent(last) = parents[k];
        }
        Path all = prepare();
        // The three lists run in parallel: entry k of each describes the same point.
        all.appendOffsetPoints(added, caches, parents);

        ASSERT_EQ(all.size(), one.size());
        EXPECT_EQ(all.slotCount(), one.slotCount());
        EXPECT_EQ(all.freeSlot(), one.freeSlot());
        EXPECT_EQ(all.leftIdx(), one.leftIdx());
        EXPECT_EQ(all.rightIdx(), one.rightIdx());
        EXPECT_EQ(all.boundingBox().min, one.boundingBox().min);
        EXPECT_EQ(all.boundingBox().max, one.boundingBox().max);
        for (int i = 0; i < static_cast<int>(one.size()); ++i) {
            SCOPED_TRACE(i);
            // Equal slots matter as well as equal order, because slot-based access reads the same
            // vectors.
            EXPECT_EQ(all.dataHandle(i).idx(), one.dataHandle(i).idx());
            EXPECT_EQ(all.pos(i), one.pos(i));
            EXPECT_EQ(all.width(i), one.width(i));
            EXPECT_EQ(all.parent(i), one.parent(i));
            const OffsetCache<float>& a = all.offsetCache(i);
            const OffsetCache<float>& b = one.offsetCache(i);
            // Bit for bit: the caches of points never measured hold NaN directions.
            const auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof(x)) == 0; };
            EXPECT_TRUE(same(a.toPrev, b.toPrev));
            EXPECT_TRUE(same(a.toNext, b.toNext));
            EXPECT_TRUE(same(a.half, b.half));
            EXPECT_TRUE(same(a.angle, b.angle));
            EXPECT_TRUE(same(a.offset, b.offset));
            EXPECT_EQ(a.ownParent, b.ownParent);
        }
    }
}

TEST(Path2DStorageTest, ShrinkingGivesBackTheRoomOfGrowthAndKeepsPointsAndSlots)
{
    Path path(PathPropType::Width | PathPropType::OffsetCache);
    for (int i = 0; i < 100; ++i) {
        path.push_back(static_cast<float>(i), static_cast<float>(i % 7));
        path.width(i) = 0.01f * static_cast<float>(i);
    }
    path.erase(40); // a free slot stays a free slot
    // Without spare room from growth the shrinking below would have nothing to do and the test
    // would prove nothing, so this is a precondition.
    ASSERT_GT(path.poses().data().container().capacity(), path.slotCount());
    // Points and widths are copied in path order before the shrink, to be compared with what is
    // read through the same indices afterwards.
    std::vector<glm::vec2> points;
    std::vector<float> widths;
    for (int i = 0; i < static_cast<int>(path.size()); ++i) {
        points.push_back(path.pos(i));
        widths.push_back(path.width(i));
    }
    const int freeSlot = path.freeSlot();

    path.shrinkToFit();
    EXPECT_EQ(path.poses().data().container().capacity(), path.slotCount());
    EXPECT_EQ(path.widths().data().container().capacity(), path.slotCount());
    ASSERT_EQ(path.size(), points.size());
    // The 99 points still occupy 100 slots: shrinking gives back unused capacity but does not
    // close the gap at slot 40, so slot handles remain usable.
    EXPECT_EQ(path.slotCount(), 100u);
    EXPECT_EQ(path.freeSlot(), freeSlot);
    for (int i = 0; i < static_cast<int>(path.size()); ++i) {
        EXPECT_EQ(path.pos(i), points[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(path.width(i), widths[static_cast<std::size_t>(i)]) << i;
    }
    // It goes on growing as before.
    path.push_back(500, 500);
    // The first point added after the shrink fills the gap before the vectors have to grow again.
    EXPECT_EQ(path.dataHandle(static_cast<int>(path.size()) - 1).idx(), freeSlot);
    EXPECT_EQ(path.pos(static_cast<int>(path.size()) - 1), glm::vec2(500, 500));
}

// Opening a loop adds its closing point with room for that point only, in every vector; a loop
// with a free slot fills it; the points and widths are those of the loop, the first repeated last.
TEST(Path2DStorageTest, OpeningALoopTakesRoomForTheClosingPointOnly)
{
    for (const bool withFreeSlot : {false, true}) {
        SCOPED_TRACE(withFreeSlot);
        Path path(PathPropType::Width);
        for (int i = 0; i < 64; ++i) {
            path.push_back(static_cast<float>(i), static_cast<float>(i * i % 11));
            path.width(i) = 0.5f + 0.01f * static_cast<float>(i);
        }
        if (withFreeSlot)
            path.erase(10);
        // Capacity is brought down to the slot count first, so any room found after open() was
        // taken by open() itself.
        path.shrinkToFit();
        path.close();
        const std::size_t points = path.size();
        const std::size_t slots = path.slotCount();

        path.open();
        ASSERT_FALSE(path.closed());
        ASSERT_EQ(path.size(), points + 1);
        // The closing segment becomes an ordinary one: the first point is repeated at the end with
        // its width.
        EXPECT_EQ(path.pos(static_cast<int>(points)), path.pos(0));
        EXPECT_EQ(path.width(static_cast<int>(points)), path.width(0));
        // The loop of 64 points grows from 64 to 65 slots. With slot 10 free, its 63 points gain
        // one and the count stays at 64.
        EXPECT_EQ(path.slotCount(), withFreeSlot ? slots : slots + 1);
        EXPECT_EQ(path.poses().data().container().capacity(), path.slotCount());
        EXPECT_EQ(path.widths().data().container().capacity(), path.slotCount());
    }
}

TEST(Path2DStorageTest, FreeSlotSearchMovesUpwards)
{
    Path path = makePath({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
    path.erase(4);
    // The slots are freed in descending order, yet the lower one is reported. The next free slot
    // is therefore a matter of position, not of which was erased last.
    path.erase(1);
    EXPECT_EQ(path.freeSlot(), 1);
    path.push_back(6, 0);
    // Four points are left after the erasures, so the new one has index 4 while it sits in slot 1.
    // The search then moves on to slot 4.
    EXPECT_EQ(path.dataHandle(4).idx(), 1);
    EXPECT_EQ(path.freeSlot(), 4);
    path.push_back(7, 0);
    EXPECT_EQ(path.dataHandle(5).idx(), 4);
    EXPECT_EQ(path.freeSlot(), -1);
    path.push_back(8, 0);
    // Both gaps are filled, so the third point needs a new slot, the seventh.
    EXPECT_EQ(path.slotCount(), 7u);
    EXPECT_EQ(path.dataHandle(6).idx(), 6);
}

TEST(Path2DStorageTest, AccessorsByIndexAndBySlotAgree)
{
    Path path(PathPropType::Height | PathPropType::Parent | PathPropType::Status | PathPropType::Color);
    path.push_back(0, 0);
    path.push_back(1, 0);
    // Freeing slot 0 and appending again makes index and slot differ: point 0 is in slot 1 and
    // point 1 in slot 0. Were they equal, mixing up the two kinds of access would go unnoticed.
    path.erase(0);
    path.push_back(2, 0); // point 1 uses slot 0
    path.height(1) = 2.5f;
    path.status(1) = 42;
    path.parent(1) = SegmentHandle<float>(&path, 0);
    path.color(1) = glm::vec4(1, 0, 0, 1);
    const OpenMesh::BaseHandle slot = path.dataHandle(1);
    ASSERT_EQ(slot.idx(), 0);
    // An int argument means the point's index and a handle means its slot; both must reach the
    // same value.
    EXPECT_EQ(path.height(slot), 2.5f);
    EXPECT_EQ(path.status(slot), 42u);
    EXPECT_EQ(path.parent(slot).path, &path);
    EXPECT_EQ(path.color(slot), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(path.pos(slot), vec2(2, 0));
    // Subscripts on the whole vector are slots, so the height of point 1 is found at 0.
    EXPECT_EQ(path.heights()[0], 2.5f);
    EXPECT_EQ(path.parent(0).mIdx, -1); // default parent: no path, index -1
    EXPECT_EQ(path.parent(0).path, nullptr);
}

TEST(Path2DStorageTest, MissingPropertyAccessIsLoggedAndHarmless)
{
    Path path = makePath({{0, 0}, {1, 0}});
    LogCapture log;
    // The write goes nowhere: it is logged with the vector's size 0 and the index 1, and the
    // property is not created by it.
    path.width(1) = 5.0f;
    EXPECT_TRUE(log.contains("OverAddressed PropertyVector sizo of 0 with 1"));
    EXPECT_FALSE(path.hasProperty(PathPropType::Width));
    const Path& constPath = path;
    // Reading through a const path cannot add a property, so an empty vector is returned.
    EXPECT_EQ(constPath.widths().size(), 0u);
    // The mutable whole-vector accessor creates the property.
    EXPECT_EQ(path.widths().size(), 2u);
    EXPECT_TRUE(path.hasProperty(PathPropType::Width));
}

TEST(Path2DStorageTest, HandlesStepAndWrap)
{
    Path closedPath = makePath({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
    CircSegmentHandle<float> h(&closedPath, 3);
    // On a closed path stepping forward from the last point leads to point 0, and stepping back
    // from there returns to point 3.
    ++h;
    EXPECT_EQ(h.mIdx, 0);
    --h;
    EXPECT_EQ(h.mIdx, 3);

    Path openPath = makePath({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    CircSegmentHandle<float> o(&openPath, 3);
    ++o;
    // An open path does not wrap. The handle stops being valid at 4 (the size) on one side and at
    // -1 on the other.
    EXPECT_EQ(o.mIdx, 4);
    CircSegmentHandle<float> z(&openPath, 0);
    --z;
    EXPECT_EQ(z.mIdx, -1);

    // The circular end is -1 for this open path, whereas the plain end is the point count, so the
    // two must not be exchanged in a loop condition.
    EXPECT_EQ(openPath.circEnd().mIdx, -1);
    EXPECT_EQ(openPath.end().mIdx, 4);
    EXPECT_EQ(openPath.back().mIdx, 3);
    int visited = 0;
    for (SegmentHandle<float> s = openPath.begin(); s != openPath.end(); ++s)
        ++visited;
    EXPECT_EQ(visited, 4);
}

TEST(Path2DStorageTest, SteppingOutsideThePointsIsLoggedAndDone)
{
    Path path = makePath({{0, 0}, {1, 0}});
    LogCapture log;
    SegmentHandle<float> past = path.end();
    ++past;
    // The assertion reports the step and does not prevent it: the index goes from 2 to 3. Loops
    // therefore have to compare with end() and cannot rely on the handle stopping.
    EXPECT_EQ(past.mIdx, 3);
    EXPECT_TRUE(log.contains("Assertion failed [mIdx >= -1 && (!path || mIdx < path->size())] : "));
    SegmentHandle<float> before(&path, -1);
    --before;
    // Stepping back is allowed down to -1, so one more step from there is logged and gives -2.
    EXPECT_EQ(before.mIdx, -2);
    EXPECT_TRUE(log.contains("Assertion failed [mIdx >= 0 && (!path || mIdx <= path->size())] : "));
    // The circular handle has its own checks, and their message text names the members through
    // this->, which tells the two handle kinds apart in the log.
    CircSegmentHandle<float> c(&path, 2);
    ++c;
    EXPECT_TRUE(log.contains("Assertion failed [this->mIdx >= -1 && (!this->path || this->mIdx < this->path->size())] : "));
    CircSegmentHandle<float> d(&path, 5);
    --d;
    EXPECT_TRUE(log.contains("Assertion failed [this->mIdx >= 0 && (!this->path || this->mIdx <= this->path->size())] : "));
}

TEST(Path2DStorageTest, FrontBackAndLastPositions)
{
    Path path = makePath({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(path.frontPos(), vec2(0, 0));
    EXPECT_EQ(path.backPos(), vec2(1, 1));
    // The last position is where the final segment ends. That is the back point of an open path
    // and the front point once the path is closed.
    EXPECT_EQ(path.lastPos(), path.backPos());
    path.close();
    EXPECT_EQ(path.lastPos(), path.frontPos());
}

TEST(Path2DStorageTest, FirstBitAndFlagOperators)
{
    EXPECT_EQ(Path::firstBit(1), 0);
    // 2560 is 2048 + 512, bits 11 and 9; the lower one is returned.
    EXPECT_EQ(Path::firstBit(2560), 9);
    EXPECT_EQ(static_cast<unsigned>(PathPropType::Width | PathPropType::SegmentWidth), 2560u);
    EXPECT_TRUE(hasAll(PathPropType::Width | PathPropType::SegmentWidth, PathPropType::SegmentWidth));
    // All requested bits have to be present, so Width alone does not satisfy a request for Width
    // and Height.
    EXPECT_FALSE(hasAll(PathPropType::Width, PathPropType::Width | PathPropType::Height));
    EXPECT_EQ(PathPropType::Width & ~PathPropType::Width, PathPropType::None);
}

} // namespace
} // namespace tarn::slicer::test
