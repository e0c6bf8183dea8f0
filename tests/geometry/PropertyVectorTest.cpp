/*
 * Tests the container that holds a path's properties as one tagged vector per property, and the
 * vectors themselves. Entries are reached by index through a handle or by tag, and the first entry
 * sets the length that later additions take. Many checks compare entry addresses, because a move
 * must hand over the same vector objects while a copy must clone them. Removing an entry, or
 * moving it out with a filter, leaves an empty slot so that the other indices stay valid.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "PathTestSupport.h"
#include "geometry/PropertyVectorContainer.h"

namespace tarn::slicer::test {
namespace {

using Container = PropertyVectorContainer<PathPropType>;

// A container shaped like a path's: Position first, then Width, Height and Status, 5 slots.
class PropertyContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Position has to be resized before the others are added, since they take their length
        // from it. The order also fixes the indices used in the tests: Width is 1, Height 2 and
        // Status 3.
        container.add<glm::vec2>(PathPropType::Position).resize(5);
        container.add<float>(PathPropType::Width);
        container.add<float>(PathPropType::Height);
        container.add<std::uint64_t>(PathPropType::Status);
        for (int i = 0; i < 5; ++i)
            container.property<float>(PropertyVectorHandle(1))[i] = 0.1f * float(i);
    }
    Container container;
};

TEST_F(PropertyContainerTest, AddCreatesVectorsSizedLikeTheFirstAndReturnsExistingOnes)
{
    auto& width = container.property<float>(PropertyVectorHandle(1));
    EXPECT_EQ(width.size(), 5u);
    EXPECT_EQ(width.type(), PathPropType::Width);
    EXPECT_EQ(container.flags(), PathPropType::Position | PathPropType::Width | PathPropType::Height | PathPropType::Status);

    // Adding a tag already held must return the existing vector with its values, not reset it or
    // append a second one.
    auto& again = container.add<float>(PathPropType::Width);
    EXPECT_EQ(&again, &width);
    EXPECT_EQ(container.entryCount(), 4u);
    EXPECT_FLOAT_EQ(again[4], 0.4f);
}

TEST_F(PropertyContainerTest, RemovedEntryIsReusedByTheNextAddition)
{
    // The slot becomes null but still counts as an entry, so Status remains at index 3; the next
    // addition fills the gap instead of extending the list.
    container.remove(PropertyVectorHandle(2));
    EXPECT_EQ(container.entry(2), nullptr);
    EXPECT_FALSE(hasAny(container.flags(), PathPropType::Height));

    auto& radius = container.add<float>(PathPropType::Radius);
    EXPECT_EQ(container.entry(2), &radius);
    EXPECT_EQ(container.entryCount(), 4u);
    ASSERT_EQ(radius.size(), 5u);
    // The new vector starts from zeros, with nothing carried over from the removed one.
    for (float r : radius)
        EXPECT_EQ(r, 0.0f);
}

TEST_F(PropertyContainerTest, PropertyElementFindsOnlyExactTags)
{
    container.propertyElement<float>(PathPropType::Width, PropertyVectorElementHandleT<float>(2)) = 7.0f;
    EXPECT_FLOAT_EQ(container.property<float>(PropertyVectorHandle(1))[2], 7.0f);

    // Returns true just for a logic_error with this exact text; a call that returns normally gives
    // false.
    const auto missing = [&](PathPropType type) {
        try {
            container.propertyElement<float>(type, PropertyVectorElementHandleT<float>(0));
        } catch (const std::logic_error& e) {
            return std::string(e.what()) == "Property type is not present";
        }
        return false;
    };
    EXPECT_TRUE(missing(PathPropType::Thickness));
    // Both bits are held, but by two vectors: no single vector carries the two-bit tag.
    EXPECT_TRUE(missing(PathPropType::Width | PathPropType::Height));
}

TEST_F(PropertyContainerTest, FailedChecksAreLoggedAndGoOn)
{
    // The expected messages quote the checked expressions, so rewording a check in the container
    // breaks this test even if its behaviour stays the same.
    LogCapture log;
    auto& width = container.property<float>(PropertyVectorHandle(1));
    // Valid indices are 0 to 4. The write goes to a scratch element, so execution continues and
    // the vector neither grows nor changes.
    width[5] = 3.0f;
    EXPECT_TRUE(log.contains("Assertion failed [size_t(_idx) < mData.size()] : OverAddressed PropertyVector sizo of 5 with 5"));
    // The scratch element does not remember what was written to it.
    EXPECT_EQ(width[7], 0.0f);
    EXPECT_EQ(width.size(), 5u);

    // A default-constructed handle is invalid; the call must log that and still return.
    container.propertyElement<float>(PathPropType::Width, PropertyVectorElementHandleT<float>());
    EXPECT_TRUE(log.contains("Assertion failed [handle.is_valid() && \"invalid handle\"] : "));

    container.remove(PropertyVectorHandle(9));
    EXPECT_TRUE(log.contains("Assertion failed [_h.idx() >= 0 && _h.idx() < (int)mProperties.size()] : "));
    EXPECT_EQ(container.entryCount(), 4u);

    // Once slot 2 is empty, asking for it yields a vector of size 0 along with the log message.
    container.remove(PropertyVectorHandle(2));
    EXPECT_EQ(container.property<float>(PropertyVectorHandle(2)).size(), 0u);
    EXPECT_TRUE(log.contains("Assertion failed [mProperties[_h.idx()] != nullptr] : "));
}

TEST_F(PropertyContainerTest, CopiesCloneAndKeepOrDropEmptyEntries)
{
    container.remove(PropertyVectorHandle(2));

    // A plain copy keeps the null slot, so handles into the source fit the copy as well.
    Container full(container);
    ASSERT_EQ(full.entryCount(), 4u);
    EXPECT_EQ(full.entry(2), nullptr);
    EXPECT_NE(full.entry(1), container.entry(1));
    EXPECT_FLOAT_EQ(full.property<float>(PropertyVectorHandle(1))[3], 0.3f);
    EXPECT_EQ(full.flags(), container.flags());

    // A filtered copy closes the gaps, so Status goes from index 3 to 1 and old handles no longer
    // fit. Color is requested but not held, and is passed over without creating an entry.
    Container chosen(container, PathPropType::Position | PathPropType::Status | PathPropType::Color);
    ASSERT_EQ(chosen.entryCount(), 2u);
    EXPECT_EQ(chosen.entry(0)->type(), PathPropType::Position);
    EXPECT_EQ(chosen.entry(1)->type(), PathPropType::Status);
    EXPECT_EQ(chosen.flags(), PathPropType::Position | PathPropType::Status);

    // Taken before the move, because the source slot is null afterwards.
    PropertyVectorBase<PathPropType>* width = container.entry(1);
    Container moved(std::move(container), PathPropType::Position | PathPropType::Width);
    ASSERT_EQ(moved.entryCount(), 2u);
    EXPECT_EQ(moved.entry(1), width);
    // A filtered move empties just the chosen slots; Status stays with the source at its old
    // index.
    EXPECT_EQ(container.entry(0), nullptr);
    EXPECT_EQ(container.entry(1), nullptr);
    EXPECT_EQ(container.entry(3)->type(), PathPropType::Status);
    EXPECT_EQ(container.flags(), PathPropType::Status);
}

// The entry list keeps its first entries in place and moves them to the heap when it grows: a
// whole-container move, assignment and copy must carry every entry across either way.
TEST(PropertyContainerEntriesTest, MovesAndCopiesKeepEveryEntryWhereverTheListHoldsIt)
{
    const PathPropType extras[] = {PathPropType::Width, PathPropType::Height, PathPropType::Status};
    // Counts from 1 to 4 cover both a short list held in place and one that has grown.
    for (std::size_t count = 1; count <= 4; ++count) {
        SCOPED_TRACE(count);
        Container source;
        DynamicArray<glm::vec2> points{{1, 2}, {3, 4}, {5, 6}};
        // The container takes over the array's contents, leaving points empty, and its three
        // elements set the length of the vectors added next.
        auto& positions = source.adopt<glm::vec2>(PathPropType::Position, std::move(points));
        EXPECT_TRUE(points.empty());
        for (std::size_t k = 1; k < count; ++k)
            source.add<float>(extras[k - 1]);
        std::vector<PropertyVectorBase<PathPropType>*> held;
        for (std::size_t k = 0; k < count; ++k)
            held.push_back(source.entry(k));

        Container moved(std::move(source));
        ASSERT_EQ(moved.entryCount(), count);
        for (std::size_t k = 0; k < count; ++k)
            EXPECT_EQ(moved.entry(k), held[k]);
        EXPECT_EQ(source.entryCount(), 0u);
        EXPECT_EQ(source.flags(), PathPropType{});

        // The target starts with three entries of its own, so the assignment must replace them
        // all, including when count is 1 and the list shrinks.
        Container assigned;
        assigned.add<glm::vec2>(PathPropType::Position);
        assigned.add<float>(PathPropType::Radius);
        assigned.add<float>(PathPropType::Thickness);
        assigned = std::move(moved);
        ASSERT_EQ(assigned.entryCount(), count);
        for (std::size_t k = 0; k < count; ++k)
            EXPECT_EQ(assigned.entry(k), held[k]);
        // The reference obtained from adopt is still valid after two container moves, since only
        // ownership of the vector changed hands.
        EXPECT_EQ(&assigned.property<glm::vec2>(PropertyVectorHandle(0)), &positions);
        EXPECT_EQ(positions.size(), 3u);
        EXPECT_EQ(positions[2], glm::vec2(5, 6));

        const Container copy(assigned);
        ASSERT_EQ(copy.entryCount(), count);
        for (std::size_t k = 0; k < count; ++k) {
            EXPECT_NE(copy.entry(k), held[k]);
            EXPECT_EQ(copy.entry(k)->type(), held[k]->type());
            EXPECT_EQ(copy.entry(k)->size(), 3u);
        }

        // A list emptied by a move takes new entries again.
        moved.add<glm::vec2>(PathPropType::Position).resize(2);
        moved.add<float>(PathPropType::Width);
        moved.add<float>(PathPropType::Height);
        ASSERT_EQ(moved.entryCount(), 3u);
        EXPECT_EQ(moved.entry(2)->size(), 2u);
    }
}

TEST(PropertyVectorTest, CopySwapAndCloneOnElements)
{
    PropertyVectorT<float, PathPropType> values(PathPropType::Width);
    values.resize(5);
    for (int i = 0; i < 5; ++i)
        values[i] = float(i);
    // Copying an element onto itself must leave it intact. The first argument is the source and
    // the second the destination, as the next copy shows by putting 1 into slot 3.
    values.copy(3, 3);
    EXPECT_EQ(values[3], 3.0f);
    values.copy(1, 3);
    EXPECT_EQ(values[3], 1.0f);
    values.swap(0, 4);
    EXPECT_EQ(values[0], 4.0f);
    EXPECT_EQ(values[4], 0.0f);

    // The caller owns the clone, hence the unique_ptr. Its first element is 4 because it was taken
    // after the swap.
    std::unique_ptr<PropertyVectorBase<PathPropType>> clone(values.clone());
    EXPECT_EQ(clone->type(), PathPropType::Width);
    EXPECT_EQ(clone->size(), 5u);
    EXPECT_EQ((*static_cast<PropertyVectorT<float, PathPropType>*>(clone.get()))[0], 4.0f);

    values.clear();
    EXPECT_EQ(values.size(), 0u);
    // Clearing must also release the memory, which std::vector::clear does not do.
    EXPECT_EQ(values.data().capacity(), 0u);
}

TEST(PropertyVectorTest, SwapExchangesLaneChangerMaps)
{
    // These elements each hold a map, so swapping has to exchange the maps' contents: the record
    // keyed by its parentDistance of -0.5 ends up in slot 4 and slot 0 becomes empty.
    PropertyVectorT<LaneChangerCache<float>, PathPropType> caches(PathPropType::LaneChangerCache);
    caches.resize(5);
    OffsetterIntersection<float> record;
    record.parentDistance = -0.5f;
    caches[0].add(record);
    caches.swap(0, 4);
    EXPECT_TRUE(caches[0].empty());
    ASSERT_EQ(caches[4].size(), 1u);
    EXPECT_EQ(caches[4].container().begin()->first, -0.5f);
}

} // namespace
} // namespace tarn::slicer::test
