/*
 * Checks the paths that flattening lists for an object's properties, with and without the entries
 * that merely group others. A path is the prefix, then member names joined by dots, with list
 * elements in brackets under their index, key or class tag. Paths follow declaration order and a
 * parent comes before its children, so the expected lists are compared in exact order. Elements
 * that cannot be resolved to a class are left out and logged instead of stopping the walk.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "LogCapture.h"
#include "TestTypes.h"
#include "reflection/PropertyFlatten.h"

namespace tarn::test {
namespace {

using Paths = std::list<std::string>;

struct Rule {
    bool enabled = true;
    glm::vec2 offset{};
    DynamicArray<std::string> ids{"a", "b"};
    TARN_PROPERTIES(Rule, TARN_PROP(enabled), TARN_PROP(offset), TARN_PROP(ids))
};

// Gathers one member of each awkward kind: a nested object, a range, a plain list that stays
// empty, a keyed list, a list of base pointers and a null pointer.
struct Holder {
    Rule rule;
    ScalarRange<float> temperatureRange;
    DynamicArray<int> empty;
    KeyedList<KeySelector<Mode>> modes;
    DynamicArray<Shape*> operators;
    Shape* missing = nullptr;
    TARN_PROPERTIES(Holder, TARN_PROP(rule), TARN_PROP(temperatureRange), TARN_PROP(empty), TARN_PROP(modes),
                    TARN_PROP(operators), TARN_PROP(missing))
};

// Keyed list that names further paths after its elements.
struct CachedModes : KeyedList<KeySelector<Mode>> {
    DynamicArray<std::string> cachedPropertyNames() const { return {"speed", "name"}; }
};

TEST(Flatten, VectorsAndPrefixes)
{
    EXPECT_EQ(flattenProperties(glm::vec3(1.0f)), (Paths{"x", "y", "z"}));
    EXPECT_EQ(flattenProperties(glm::vec3(1.0f), "size"), (Paths{"size.x", "size.y", "size.z"}));
    EXPECT_EQ(flattenProperties(ScalarRange<float>{}), (Paths{"min", "max"}));
}

TEST(Flatten, AllPathsAndLeavesOnly)
{
    const Rule rule;
    // The prefix itself gets no entry, and neither does the plain list: ids shows up only through
    // its elements. With leaves only, offset gives way to its x and y, and the text elements of
    // ids disappear altogether.
    EXPECT_EQ(flattenProperties(rule, "rule", false),
              (Paths{"rule.enabled", "rule.offset", "rule.offset.x", "rule.offset.y", "rule.ids[0]", "rule.ids[1]"}));
    EXPECT_EQ(flattenProperties(rule, "rule", true), (Paths{"rule.enabled", "rule.offset.x", "rule.offset.y"}));
}

TEST(Flatten, ListsKeyedListsAndPointers)
{
    LogCapture log;
    Holder holder;
    holder.modes.add(Mode{"fast", 1});
    Circle circle;
    Square square;
    holder.operators.push_back(&circle);
    holder.operators.push_back(&square);

    const Paths all = flattenProperties(holder);
    const Paths expectedAll{"rule", "rule.enabled", "rule.offset", "rule.offset.x", "rule.offset.y", "rule.ids[0]",
                            "rule.ids[1]", "temperatureRange", "temperatureRange.min", "temperatureRange.max",
                            "modes", "modes[fast]", "modes[fast].name", "modes[fast].speed", "operators[0]",
                            "operators[0].label", "operators[0].radius", "operators[1]", "operators[1].label",
                            "operators[1].side", "operators[1].corner", "operators[1].corner.x",
                            "operators[1].corner.y"};
    EXPECT_EQ(all, expectedAll);
    // The null member contributes no path, not even its own name, and is logged. The count is read
    // before the second walk so that it covers a single one.
    EXPECT_EQ(log.count("inheritance can't be resolved on nullptr"), 1);

    const Paths leaves = flattenProperties(holder, "", true);
    // The keyed list and its element drop out here because they have paths below them; the name
    // and speed of the element remain.
    const Paths expectedLeaves{"rule.enabled", "rule.offset.x", "rule.offset.y", "temperatureRange.min",
                               "temperatureRange.max", "modes[fast].name", "modes[fast].speed",
                               "operators[0].label", "operators[0].radius", "operators[1].label",
                               "operators[1].side", "operators[1].corner.x", "operators[1].corner.y"};
    EXPECT_EQ(leaves, expectedLeaves);
}

TEST(Flatten, EmptyContainers)
{
    Holder holder;
    holder.rule.ids.clear();
    const Paths all = flattenProperties(holder);
    // An empty plain list leaves no trace, but an empty keyed list still lists its own name. As
    // nothing lies below it, it also counts as a leaf, unlike the filled one in the test before.
    EXPECT_EQ(std::count(all.begin(), all.end(), "empty"), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), "modes"), 1);
    const Paths leaves = flattenProperties(holder, "", true);
    EXPECT_EQ(std::count(leaves.begin(), leaves.end(), "modes"), 1);
}

TEST(Flatten, TypeKeyedListsByTagAndUnregisteredElements)
{
    LogCapture log;
    TypeKeyedList<Shape> list;
    list.add(new Dot);
    // This class has no entry in the inheritance table, so it yields no path. It stands between
    // two registered ones to show that the walk goes on after it.
    list.add(new Stranger);
    list.add(new RoundedSquare);
    const Paths paths = flattenProperties(list, "processors");
    // Elements are named by their class tag, not their position. Members of base classes come
    // before the class's own, so label, side and corner precede rounding.
    const Paths expected{"processors[Dot]",
                         "processors[Dot].label",
                         "processors[RoundedSquare]",
                         "processors[RoundedSquare].label",
                         "processors[RoundedSquare].side",
                         "processors[RoundedSquare].corner",
                         "processors[RoundedSquare].corner.x",
                         "processors[RoundedSquare].corner.y",
                         "processors[RoundedSquare].rounding"};
    EXPECT_EQ(paths, expected);
    EXPECT_TRUE(log.contains("Base class has inheritance tuple but no cast suceeded on "));
}

TEST(Flatten, KeyedListNamesItsCachedPaths)
{
    CachedModes modes;
    modes.add(Mode{"k", 0});
    // The extra names follow the paths of all elements, in the order the method returns them, and
    // hang on the list's own prefix: "rules.speed", not "rules[k].speed".
    EXPECT_EQ(flattenProperties(modes, "rules"),
              (Paths{"rules[k]", "rules[k].name", "rules[k].speed", "rules.speed", "rules.name"}));
}

} // namespace
} // namespace tarn::test
