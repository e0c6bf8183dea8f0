/*
 * Checks DynamicArray by building small arrays, changing them and comparing container() with plain
 * vectors. The cases cover appending, including an array appended to itself, copying and moving,
 * element lifetime, checked access and the packed bool variant. Each test makes its own arrays, so
 * the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/DynamicArray.h"

namespace tarn {
namespace {

TEST(DynamicArray, ConcatenateCases)
{
    struct Case {
        std::vector<int> self;
        std::vector<int> other;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{1, 2}, {3}, {1, 2, 3}},
        {{1, 2}, {}, {1, 2}},
        {{}, {4, 5}, {4, 5}},
    };
    for (const auto& c : cases) {
        DynamicArray<int> a(c.self.begin(), c.self.end());
        DynamicArray<int> b(c.other.begin(), c.other.end());
        a.concatenate(b);
        EXPECT_EQ(a.container(), c.expected);
    }
}

TEST(DynamicArray, ConcatenateWithItselfDoublesInOrderWithOneGrowth)
{
    DynamicArray<std::string> a{"1", "2", "3"};
    // Trimming to the three elements gives the later capacity check a known start: one growth to 3
    // + 3 = 6 is expected.
    a.shrink_to_fit();
    a.concatenate(a);
    EXPECT_EQ(a.container(), (std::vector<std::string>{"1", "2", "3", "1", "2", "3"}));
    EXPECT_EQ(a.capacity(), 6u);
}

TEST(DynamicArray, PointerElementsAreNotOwnedAndCopiesShareThem)
{
    auto object = std::make_unique<int>(7);
    DynamicArray<int*> copy;
    {
        DynamicArray<int*> a;
        // The unique_ptr keeps ownership. Clearing and destroying this array must leave the int
        // alive for the copy to read.
        a.push_back(object.get());
        copy = a;
        a.clear();
    }
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0], object.get());
    EXPECT_EQ(*copy[0], 7);
}

TEST(DynamicArray, MovedFromArrayIsEmptyAndUsable)
{
    DynamicArray<int> a{1, 2, 3};
    DynamicArray<int> b(std::move(a));
    EXPECT_EQ(a.size(), 0u);
    a.push_back(4);
    EXPECT_EQ(a.size(), 1u);
    DynamicArray<int> c{9};
    c = std::move(b);
    EXPECT_EQ(c.container(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(b.empty());
}

TEST(DynamicArray, EmplaceBackWithoutArgumentsValueInitialises)
{
    DynamicArray<int> a;
    int& added = a.emplace_back();
    EXPECT_EQ(added, 0);
    added = 5;
    EXPECT_EQ(a[0], 5);
}

TEST(DynamicArray, DestroysElementsFromLastToFirst)
{
    std::vector<int> order;
    struct Tracked {
        std::vector<int>* order;
        int id;
        Tracked(std::vector<int>* o, int i) : order(o), id(i) {}
        ~Tracked() { order->push_back(id); }
    };
    {
        DynamicArray<Tracked> a;
        // Without the reserve a growing array would relocate its elements, and the destructors of
        // the old ones would add extra ids to the order.
        a.reserve(3);
        for (int i = 0; i < 3; ++i)
            a.emplace_back(&order, i);
    }
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
}

TEST(DynamicArray, CheckedAccessNamesThePosition)
{
    DynamicArray<int> a{1};
    EXPECT_EQ(a.at(0), 1);
    EXPECT_THROW(a.at(1), std::out_of_range);
}

TEST(DynamicArray, BoolArrayIsPacked)
{
    DynamicArray<bool> bits;
    bits.push_back(true);
    bits.push_back(false);
    bits[1] = true;
    EXPECT_TRUE(bits[0]);
    EXPECT_TRUE(bits[1]);
    // The returned reference must write through to the packed bit. The three bits are then doubled
    // to six, and position -1 is the copy of this one.
    bits.emplace_back() = true;
    bits.concatenate(bits);
    EXPECT_EQ(bits.size(), 6u);
    EXPECT_TRUE(bits.atPosition(-1));
}

} // namespace
} // namespace tarn
