/*
 * Checks the list containers: KeyedList finds elements by a key its selector computes, LinkedList
 * keeps its nodes in place, and SubscriptedList and DynamicArray share the rules for positions.
 * The element types at the top cover a plain key, a key generated on first use and elements that
 * are pointers. The helper values() reduces a list of Named to its numbers, so that order and
 * content can be compared at once.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/DynamicArray.h"
#include "core/KeyedList.h"
#include "core/LinkedList.h"

namespace tarn {
namespace {

struct Named {
    std::string name;
    int value = 0;
    std::string key() const { return name; }
    bool operator==(const Named&) const = default;
};

// A rule-like element whose key() fills in a generated key on first use.
struct LazyKeyed {
    std::string stored;
    int id = 0;
    // Not const, because the first call stores the generated key. A lookup that called it on the
    // list's own element would change that element.
    std::string key()
    {
        if (stored.empty())
            stored = "rule" + std::to_string(id);
        return stored;
    }
};

// A selector over pointer elements that names no element_type: the element type comes from its
// call operator.
struct NamedPointerSelector {
    // Takes a reference to a constant pointer, from which the list must deduce Named* as its value
    // type.
    std::string operator()(Named* const& element) const { return element->name; }
};

template <typename List>
std::vector<int> values(const List& list)
{
    std::vector<int> result;
    for (const auto& element : list)
        result.push_back(element.value);
    return result;
}

TEST(KeyedList, FindTakesTheFrontMostExactMatch)
{
    KeyedList<KeySelector<Named>> list;
    EXPECT_EQ(list.find("GapAreaProcessor"), list.end());

    list.add(Named{"WipeAreaProcessor", 1});
    list.add(Named{"GapAreaProcessor", 2});
    list.add(Named{"GapAreaProcessor", 3});
    EXPECT_EQ(list.size(), 3u);

    EXPECT_EQ(list.find("GapAreaProcessor")->value, 2);
    EXPECT_EQ(list["GapAreaProcessor"].value, 2);
    // Near misses in case, surrounding spaces and length, as well as the empty key, must not
    // match: the comparison is exact.
    for (const char* near : {"gapareaprocessor", "GapAreaProcessor ", " GapAreaProcessor", "Gap", ""})
        EXPECT_EQ(list.find(near), list.end()) << near;

    // Removes just the element the iterator points to, so the second one with the same key becomes
    // the front-most match.
    list.remove(list.find("GapAreaProcessor"));
    EXPECT_EQ(values(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(list["GapAreaProcessor"].value, 3);

    const auto& constList = list;
    EXPECT_EQ(constList.find("WipeAreaProcessor")->value, 1);
    EXPECT_EQ(constList["WipeAreaProcessor"].value, 1);
}

TEST(KeyedList, MissingKeyThrowsOutOfRangeNamingIt)
{
    KeyedList<KeySelector<Named>> list;
    list.add(Named{"a", 1});
    const auto& constList = list;
    for (const std::string key : {"b", "A", ""}) {
        try {
            (void)constList[key];
            ADD_FAILURE() << "no exception for " << key;
        } catch (const std::out_of_range& e) {
            // The message must carry the key in quotes, which makes even the empty key visible as
            // "".
            EXPECT_NE(std::string(e.what()).find("\"" + key + "\""), std::string::npos) << e.what();
        }
        EXPECT_THROW(list[key], std::out_of_range);
    }
}

TEST(KeyedList, LazyKeysAreGeneratedOnACopyOnly)
{
    KeyedList<KeySelector<LazyKeyed>> list;
    list.add(LazyKeyed{"", 4});
    list.add(LazyKeyed{"fixed", 5});
    EXPECT_EQ(list["rule4"].id, 4);
    EXPECT_EQ(list["fixed"].id, 5);
    // Looking up "rule4" needed the generated key, yet the stored element is still without one.
    EXPECT_TRUE(list.items.front().stored.empty());
}

TEST(KeyedList, PointerElementsAreSharedByCopiesAndNeverDeleted)
{
    Named first{"first", 1};
    Named second{"second", 2};
    static_assert(std::is_same_v<KeyedList<NamedPointerSelector>::value_type, Named*>);
    KeyedList<NamedPointerSelector> copy;
    {
        KeyedList<NamedPointerSelector> list;
        // The elements are addresses of local objects. A list that deleted them on clear() or
        // destruction would release memory that was never allocated with new.
        list.add(&first);
        list.add(&second);
        copy = list;
        list.clear();
    }
    EXPECT_EQ(copy["second"], &second);
    copy["first"]->value = 10;
    EXPECT_EQ(first.value, 10);
}

TEST(KeyedList, CopiesOfValueListsAreIndependentAndComparable)
{
    KeyedList<KeySelector<Named>> list;
    list.add(Named{"a", 1});
    auto copy = list;
    EXPECT_EQ(copy, list);
    copy["a"].value = 2;
    EXPECT_EQ(list["a"].value, 1);
    EXPECT_FALSE(copy == list);
}

TEST(LinkedList, AssignmentReusesTheTargetsElementsInOrder)
{
    LinkedList<Named> three{{"a", 1}, {"b", 2}, {"c", 3}};
    LinkedList<Named> five{{"v", 5}, {"w", 6}, {"x", 7}, {"y", 8}, {"z", 9}};

    LinkedList<Named> target = five;
    // The address of the first node shows whether assignment overwrites existing nodes or builds
    // new ones.
    const Named* firstNode = &target.front();
    // Shrinks from five elements to three; the assignment below grows back to five. The first node
    // has to survive both.
    target = three;
    EXPECT_EQ(values(target), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(&target.front(), firstNode);

    target = five;
    EXPECT_EQ(values(target), (std::vector<int>{5, 6, 7, 8, 9}));
    EXPECT_EQ(&target.front(), firstNode);

    const auto& self = target;
    // Self-assignment must not drop or reorder the elements it is reading from.
    target = self;
    EXPECT_EQ(values(target), (std::vector<int>{5, 6, 7, 8, 9}));
}

TEST(LinkedList, ElementsStayInPlaceWhileOthersComeAndGo)
{
    SubscriptedList<Named> list{{"a", 1}, {"b", 2}};
    Named* second = &list.back();
    list.push_front({"z", 0});
    list.emplace_back(Named{"c", 3});
    // Erases the "z" that was put in front, which leaves a, b, c. The pointer taken to "b" before
    // these changes must now match position 1.
    list.erase(list.container().begin());
    EXPECT_EQ(second, &list.atPosition(1));
    EXPECT_EQ(values(list), (std::vector<int>{1, 2, 3}));
}

TEST(Subscripts, PositionsCountFromTheFrontOrNegativeFromTheBack)
{
    struct Case {
        std::ptrdiff_t position;
        int expected; // -1: no element
    };
    // With four elements the valid positions run from -4 to 3, so -4 is the front and -5 is out of
    // range. The extreme values check that the position arithmetic does not overflow; PTRDIFF_MIN,
    // for instance, cannot be negated.
    const Case cases[] = {
        {0, 10}, {1, 11}, {3, 13}, {4, -1}, {100, -1},
        {-1, 13}, {-4, 10}, {-5, -1}, {PTRDIFF_MIN, -1}, {PTRDIFF_MAX, -1},
    };
    SubscriptedList<int> list{10, 11, 12, 13};
    DynamicArray<int> array{10, 11, 12, 13};
    const auto& constList = list;
    for (const auto& c : cases) {
        // A negative number can mark a missing element because the lists hold only 10 to 13.
        if (c.expected < 0) {
            EXPECT_THROW(list.atPosition(c.position), std::out_of_range) << c.position;
            EXPECT_THROW(array.atPosition(c.position), std::out_of_range) << c.position;
        } else {
            EXPECT_EQ(list.atPosition(c.position), c.expected) << c.position;
            EXPECT_EQ(constList.atPosition(c.position), c.expected) << c.position;
            EXPECT_EQ(array.atPosition(c.position), c.expected) << c.position;
        }
    }
    try {
        SubscriptedList<int>().atPosition(-2);
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        // The message must name the position as the caller gave it, not one already converted to
        // count from the front.
        EXPECT_NE(std::string(e.what()).find("-2"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace tarn
