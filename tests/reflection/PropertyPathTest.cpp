/*
 * Exercises getProperty and setProperty, which read and write a member named by a path such as
 * "nozzles[-1].count". The first tests cover how a path text is split and when two paths may meet;
 * the later ones walk paths through records, vectors, lists, maps, keyed lists and polymorphic
 * pointers. Throughout, setProperty returns true when the member already held the value and false
 * when it counts a change, but also false when the path leads nowhere, so many tests read the
 * member or the log afterwards. The last part walks the same paths repeatedly over two objects, to
 * show that nothing kept from an earlier walk ties a path to one object or to an old text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "LogCapture.h"
#include "TestTypes.h"
#include "Thrown.h"
#include "reflection/PathText.h"
#include "reflection/PropertyAccess.h"

namespace tarn::test {
namespace {

// A subscript belongs to the first component only when it opens before the first dot; brackets
// further on, or a stray one, belong to the rest.
TEST(PropertyPath, SplittingTheFirstComponent)
{
    // The two flags carry what the texts cannot: an empty subscript looks the same whether
    // brackets were there or not, and an empty rest the same whether or not a dot came before it.
    struct Case {
        std::string_view path;
        bool hasSubscript;
        std::string_view subscript;
        std::string_view rest;
        bool hasDot;
    };
    // In "a[k.x].b" the bracket opens before any dot, so the dot inside belongs to the subscript
    // and the rest is "b". In "a[[1]].b" the inner pair stays part of the subscript. In "a[0.b"
    // the bracket is not closed, so it does not count and the path splits at the dot.
    const Case cases[] = {
        {"a", false, "", "", false},
        {"a.b.c", false, "", "b.c", true},
        {"a.b[0].c", false, "", "b[0].c", true},
        {"a[0]", true, "0", "", false},
        {"a[0].b[1]", true, "0", "b[1]", true},
        {"a[k.x].b", true, "k.x", "b", true},
        {"a[[1]].b", true, "[1]", "b", true},
        {"a]x.b", false, "", "b", true},
        {"a[0.b", false, "", "b", true},
        {"a[0", false, "", "", false},
        {".b", false, "", "b", true},
        {"", false, "", "", false},
    };
    for (const Case& c : cases) {
        const detail::PathComponent split = detail::splitComponent(c.path);
        EXPECT_EQ(split.hasSubscript, c.hasSubscript) << c.path;
        EXPECT_EQ(split.subscript, c.subscript) << c.path;
        EXPECT_EQ(split.rest, c.rest) << c.path;
        EXPECT_EQ(split.hasDot, c.hasDot) << c.path;
    }
}

TEST(PropertyPath, EmptyPathReadsAndWritesTheWholeObject)
{
    ScalarRange<float> range{1.0f, 2.0f};
    EXPECT_EQ(getProperty(range, "").as<ScalarRange<float>>(), range);
    // The value equals what range already holds, so the result is true; the different value in the
    // next line gives false and is stored.
    EXPECT_TRUE(setProperty(range, "", heterogenous_value(ScalarRange<float>{1.0f, 2.0f})));
    EXPECT_FALSE(setProperty(range, "", heterogenous_value(ScalarRange<float>{3.0f, 4.0f})));
    EXPECT_EQ(range, (ScalarRange<float>{3.0f, 4.0f}));
}

TEST(PropertyPath, WholeWriteOfAClassWithoutEqualityWarnsAndCountsAsChange)
{
    LogCapture log;
    Machine machine;
    // The machine is written with its own value. Without an equality operator this cannot be
    // recognized as no change, so the result is false.
    EXPECT_FALSE(setProperty(machine, "", heterogenous_value(machine)));
    EXPECT_TRUE(log.contains("No equality operator provided for this type: tarn::test::Machine and tarn::test::Machine  "
                             "Using default change. Please implement it."));
}

TEST(PropertyPath, NameTestAndTrailingText)
{
    LogCapture log;
    ScalarRange<float> range{1.0f, 2.0f};
    EXPECT_EQ(getProperty(range, "min").as<float>(), 1.0f);
    // "minimum" begins with the name of a real member, but names must match in full. Reading an
    // unknown name gives an empty value, and writing it gives false and a log line.
    EXPECT_FALSE(getProperty(range, "minimum").has_value());
    EXPECT_FALSE(setProperty(range, "minimum", heterogenous_value(5.0f)));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found: minimum"));

    // A trailing "." reads the member but is a path into a leaf when writing.
    EXPECT_EQ(getProperty(range, "min.").as<float>(), 1.0f);
    EXPECT_EQ(thrownText([&] { setProperty(range, "min.", heterogenous_value(5.0f)); }),
              "min. has no further properties nor inheritance: min.");

    // An unmatched "[" is ignored.
    EXPECT_EQ(getProperty(range, "min[").as<float>(), 1.0f);
    // False here means that min went from 1 to 5, unlike the false for "minimum" above, where
    // nothing was written.
    EXPECT_FALSE(setProperty(range, "min[", heterogenous_value(5.0f)));
    EXPECT_EQ(range.min, 5.0f);

    // A complete subscript on a float throws for reading and for writing, in contrast to the
    // unmatched bracket above.
    EXPECT_EQ(thrownText([&] { getProperty(range, "min[0]"); }), "min[0] has no Subscripter ");
    EXPECT_EQ(thrownText([&] { setProperty(range, "min[0]", heterogenous_value(1.0f)); }),
              "min[0] has no subscripter at all. min[0]");

    EXPECT_EQ(thrownWhat([&] { getProperty(range, "min.x"); }),
              std::string("This object has no properties:x ") + typeid(float).name());
    // The object passed is the float itself, so even the first name of the path has nowhere to go.
    EXPECT_EQ(thrownText([&] { setProperty(range.min, "x", heterogenous_value(1.0f)); }),
              std::string("This object has no properties ") + typeid(float).name());
}

// Two paths may reach one member when one leads into the other or when they part inside a
// subscript (an element named from the end, by position or by key).
TEST(PropertyPath, PathsThatMayReachTheSameMember)
{
    struct Case {
        const char* a;
        const char* b;
        bool overlap;
    };
    // The answer errs towards true wherever the texts alone cannot decide. "a[-1]" and "a[2]" are
    // one element in a list of three, and "a[0]" may be the element that a key also names.
    // "a[1].x" and "a[1].y" share the subscript and part after it, so they cannot meet. "a.b" and
    // "a.bc" share letters but not a whole name.
    const Case cases[] = {
        {"a.b", "a.b", true},
        {"a.b", "a.b.c", true},
        {"a", "a[2].x", true},
        {"", "a.b", true},
        {"a.b", "a.bc", false},
        {"a.b", "a.c", false},
        {"a[1].x", "a[1].y", false},
        {"a[-1].x", "a[2].x", true},
        {"a[0].x", "a[GapAreaProcessor].x", true},
        {"a[ 2]", "a[2]", true},
        {"ab[0]", "ac[0]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(detail::pathsMayOverlap(c.a, c.b), c.overlap);
        // Asked in both orders, because the answer must not depend on which path comes first.
        EXPECT_EQ(detail::pathsMayOverlap(c.b, c.a), c.overlap);
    }
}

TEST(PropertyPath, WrongTypesAndNaN)
{
    ScalarRange<float> range{1.0f, 2.0f};
    // 1.0 is a double, and an empty value in the next line fails in the same way. The old value of
    // min survives both.
    EXPECT_THROW(setProperty(range, "min", heterogenous_value(1.0)), std::bad_any_cast);
    EXPECT_THROW(setProperty(range, "min", heterogenous_value()), std::bad_any_cast);
    EXPECT_EQ(range.min, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    range.min = nan;
    // NaN is unequal to itself, so writing it over itself counts as a change.
    EXPECT_FALSE(setProperty(range, "min", heterogenous_value(nan)));
}

TEST(PropertyPath, VectorComponentsAreReadOnly)
{
    LogCapture log;
    Machine machine;
    EXPECT_EQ(getProperty(machine, "size.z").as<float>(), 5.0f);
    EXPECT_EQ(getProperty(machine, "offset.y").as<float>(), 2.0f);
    // The component could be read two lines up, but a write stops at the vector: it can be written
    // just as a whole, as with color below.
    EXPECT_EQ(thrownText([&] { setProperty(machine, "size.z", heterogenous_value(1.0f)); }),
              "size.z has no further properties nor inheritance: size.z");
    // offset has two components, so "z" gives an empty value and a log line.
    EXPECT_FALSE(getProperty(machine, "offset.z").has_value());
    EXPECT_TRUE(log.contains("Nonexistent path in V3: z"));
    // For this four-component vector even reading a component throws.
    EXPECT_THROW(getProperty(machine, "color.x"), std::invalid_argument);
    EXPECT_FALSE(setProperty(machine, "color", heterogenous_value(glm::vec4(1.0f))));
    EXPECT_TRUE(setProperty(machine, "color", heterogenous_value(glm::vec4(1.0f))));
}

TEST(PropertyPath, NestedRecordsAndEnums)
{
    Machine machine;
    // The first write changes the count and the second finds it already at 3, so the same call
    // returns false and then true.
    EXPECT_FALSE(setProperty(machine, "nozzle.count", heterogenous_value(3)));
    EXPECT_TRUE(setProperty(machine, "nozzle.count", heterogenous_value(3)));
    EXPECT_EQ(getProperty(machine, "nozzle").as<Nozzle>().count, 3);
    EXPECT_TRUE(setProperty(machine, "nozzle", heterogenous_value(machine.nozzle)));
    EXPECT_FALSE(setProperty(machine, "shade", heterogenous_value(Shade::Blue)));
    EXPECT_EQ(machine.shade, Shade::Blue);
    // An int is not converted to the enumeration, whatever its number.
    EXPECT_THROW(setProperty(machine, "shade", heterogenous_value(2)), std::bad_any_cast);
    EXPECT_THROW(getProperty(machine, "shade.x"), std::invalid_argument);
}

// Paths are resolved once and found again by the address of their text: a text changed in place,
// to another path or to a name that does not exist, leads where its new words say.
TEST(PropertyPath, APathTextChangedInPlaceIsResolvedAnew)
{
    Machine machine;
    std::string path;
    // Reserving room up front keeps the later texts in the same memory; their lengths stay well
    // below 32.
    path.reserve(32);
    const char* const buffer = path.data();
    // Replaces the text in the same buffer and writes through it. The check on data() guards the
    // premise of the test: had the string moved, a walk remembered by address would not be put to
    // the test.
    const auto writeInt = [&](const char* text, int value) {
        path.assign(text);
        EXPECT_EQ(path.data(), buffer);
        return setProperty(machine, std::string_view(path), heterogenous_value(value));
    };
    EXPECT_FALSE(writeInt("nozzle.count", 4));
    EXPECT_EQ(machine.nozzle.count, 4);
    {
        // Keeps the message about the unknown name out of the normal log.
        LogCapture log;
        // The misspelled name is as long as the right one, so neither the address nor the length
        // of the text gives the change away. The count must stay at 4.
        writeInt("nozzle.cxunt", 5);
    }
    EXPECT_EQ(machine.nozzle.count, 4);
    // The same buffer now leads to a member of another type, a bool; using what was found for the
    // int would fail.
    path.assign("nozzle.enabled");
    EXPECT_EQ(path.data(), buffer);
    EXPECT_FALSE(setProperty(machine, std::string_view(path), heterogenous_value(false)));
    EXPECT_FALSE(machine.nozzle.enabled);
    // Back to the first path, which must lead to the count again after the other texts.
    EXPECT_FALSE(writeInt("nozzle.count", 6));
    EXPECT_EQ(machine.nozzle.count, 6);
    EXPECT_EQ(getProperty(machine, std::string_view(path)).as<int>(), 6);
}

// outOfRange matters just when expected is negative: it chooses between std::out_of_range and
// std::invalid_argument.
struct IndexCase {
    const char* path;
    int expected; // count of the selected nozzle, or -1 for an error
    bool outOfRange;
};

class PropertyPathIndex : public ::testing::TestWithParam<IndexCase> {};

// The three nozzles have counts 10, 11 and 12, so the number read tells which one was selected.
TEST_P(PropertyPathIndex, SelectsByPositionFromEitherEnd)
{
    Machine machine;
    for (int i = 0; i < 3; ++i)
        machine.nozzles.push_back(Nozzle{0.4f, 10 + i, true});
    const IndexCase& c = GetParam();
    if (c.expected >= 0) {
        EXPECT_EQ(getProperty(machine, c.path).as<int>(), c.expected);
    } else if (c.outOfRange) {
        const std::string what = thrownWhat([&] { getProperty(machine, c.path); });
        // The message has to quote the complete path, not just the failing subscript.
        EXPECT_NE(what.find(c.path), std::string::npos) << what;
        EXPECT_THROW(getProperty(machine, c.path), std::out_of_range);
        EXPECT_THROW(setProperty(machine, c.path, heterogenous_value(1)), std::out_of_range);
    } else {
        // Neither of the two exception types derives from the other, so this does not accept an
        // out_of_range by mistake.
        EXPECT_THROW(getProperty(machine, c.path), std::invalid_argument);
    }
}

// With three nozzles -3 is the first and -4 lies before it. The number is read from the start of
// the subscript: a leading space is skipped and text after the digits is ignored, so " 1" and
// "1abc" both mean 1. A number too large for an int counts as out of range, whereas an empty
// subscript or "x" holds no number and is an invalid argument.
INSTANTIATE_TEST_SUITE_P(Cases, PropertyPathIndex,
                         ::testing::Values(IndexCase{"nozzles[0].count", 10, false},
                                           IndexCase{"nozzles[2].count", 12, false},
                                           IndexCase{"nozzles[-1].count", 12, false},
                                           IndexCase{"nozzles[-3].count", 10, false},
                                           IndexCase{"nozzles[ 1].count", 11, false},
                                           IndexCase{"nozzles[1abc].count", 11, false},
                                           IndexCase{"nozzles[3].count", -1, true},
                                           IndexCase{"nozzles[-4].count", -1, true},
                                           IndexCase{"nozzles[99999999999].count", -1, true},
                                           IndexCase{"nozzles[].count", -1, false},
                                           IndexCase{"nozzles[x].count", -1, false}));

TEST(PropertyPath, ElementsOfListsAndMaps)
{
    Machine machine;
    machine.nozzles.push_back(Nozzle{});
    machine.counts.push_back(4);
    machine.counts.push_back(5);
    machine.tags.push_back("a");

    // Text after "]" without a "." is ignored: the element itself is the target.
    EXPECT_EQ(getProperty(machine, "nozzles[0]tail").as<Nozzle>(), Nozzle{});
    EXPECT_EQ(getProperty(machine, "counts[1]").as<int>(), 5);
    // Writing through a negative position changes the last element, from 5 to 6.
    EXPECT_FALSE(setProperty(machine, "counts[-1]", heterogenous_value(6)));
    EXPECT_EQ(machine.counts.back(), 6);
    EXPECT_FALSE(setProperty(machine, "tags[0]", heterogenous_value(std::string("b"))));
    EXPECT_EQ(machine.tags[0], "b");

    // A whole container is replaced and counts as a change.
    DynamicArray<std::string> tags{"x", "y"};
    EXPECT_FALSE(setProperty(machine, "tags", heterogenous_value(tags)));
    // The same tags are written a second time and the result is still false, so true cannot be
    // expected here as it can for a single value.
    EXPECT_FALSE(setProperty(machine, "tags", heterogenous_value(tags)));
    EXPECT_EQ(machine.tags.size(), 2u);
    EXPECT_THROW(getProperty(machine, "tags.x"), std::invalid_argument);

    // Keys may hold dots; reading a missing key throws, writing inserts it.
    EXPECT_EQ(thrownWhat([&] { getProperty(machine, "factors[a.b]"); }), "map::at:  key not found");
    EXPECT_FALSE(setProperty(machine, "factors[a.b]", heterogenous_value(2.0f)));
    EXPECT_EQ(getProperty(machine, "factors[a.b]").as<float>(), 2.0f);
    // The entry is created before the value's type is checked. The double does not fit the float,
    // so the call throws, but "new" stays in the map with 0.0f, as the next line shows.
    EXPECT_THROW(setProperty(machine, "factors[new]", heterogenous_value(2.0)), std::bad_any_cast);
    EXPECT_EQ(machine.factors.at("new"), 0.0f);

    // The subscript is a key converted to int, not a position, so 3 is missing until the next line
    // inserts it.
    EXPECT_THROW(getProperty(machine, "layerHeights[3]"), std::out_of_range);
    EXPECT_FALSE(setProperty(machine, "layerHeights[3]", heterogenous_value(0.3f)));
    EXPECT_EQ(getProperty(machine, "layerHeights[3]").as<float>(), 0.3f);

    EXPECT_FALSE(setProperty(machine, "values[flag]", heterogenous_value(PropertyVariant(true))));
    EXPECT_TRUE(setProperty(machine, "values[flag]", heterogenous_value(PropertyVariant(true))));
    // The value must already be wrapped as a PropertyVariant; a bare bool is another type, even
    // though the variant held here contains one.
    EXPECT_THROW(setProperty(machine, "values[flag]", heterogenous_value(true)), std::bad_any_cast);
}

TEST(PropertyPath, KeyedListsByKeyAndThroughItems)
{
    Machine machine;
    machine.modes.add(Mode{"slow", 10});
    machine.modes.add(Mode{"fast", 50});
    // A second mode with the same name. The key finds the first one, with speed 50; this one can
    // be reached by position through "items".
    machine.modes.add(Mode{"fast", 70});
    EXPECT_EQ(getProperty(machine, "modes[fast].speed").as<int>(), 50);
    EXPECT_EQ(getProperty(machine, "modes.items[2].speed").as<int>(), 70);
    EXPECT_FALSE(setProperty(machine, "modes[slow].speed", heterogenous_value(20)));
    EXPECT_EQ(machine.modes["slow"].speed, 20);
    // Changing the name changes the key: the element becomes reachable as "turbo" in the next
    // line.
    EXPECT_FALSE(setProperty(machine, "modes.items[-1].name", heterogenous_value(std::string("turbo"))));
    EXPECT_EQ(machine.modes["turbo"].speed, 70);
    const std::string what = thrownWhat([&] { getProperty(machine, "modes[Fast].speed"); });
    EXPECT_NE(what.find("Fast"), std::string::npos);
    // A key must match exactly. The case counts, as with "Fast" above, and the space at the end is
    // not trimmed, although an index may have one in front.
    EXPECT_THROW(setProperty(machine, "modes[fast ]", heterogenous_value(Mode{})), std::out_of_range);
}

TEST(PropertyPath, PolymorphicMembersResolveToTheirClass)
{
    LogCapture log;
    Machine machine;
    RoundedSquare rounded;
    rounded.rounding = 0.25f;
    // shape is a plain pointer, so the machine borrows the stack objects assigned to it in this
    // test.
    machine.shape = &rounded;

    // Read without a rest: a copy of the object as its actual class.
    const heterogenous_value whole = getProperty(machine, "shape");
    EXPECT_TRUE(whole.holds<RoundedSquare>());
    EXPECT_EQ(getProperty(machine, "shape.rounding").as<float>(), 0.25f);
    // side is declared by Square and is reached through the object's actual class, RoundedSquare.
    EXPECT_FALSE(setProperty(machine, "shape.side", heterogenous_value(4.0f)));
    EXPECT_EQ(rounded.side, 4.0f);

    // Written without a rest, the pointer itself is replaced.
    Circle circle;
    EXPECT_FALSE(setProperty(machine, "shape", heterogenous_value(static_cast<Shape*>(&circle))));
    EXPECT_TRUE(setProperty(machine, "shape", heterogenous_value(static_cast<Shape*>(&circle))));
    EXPECT_EQ(machine.shape, &circle);
    // &circle is a Circle*, not the Shape* the member holds. The types of the pointers must match
    // exactly, hence the casts above.
    EXPECT_THROW(setProperty(machine, "shape", heterogenous_value(&circle)), std::bad_any_cast);

    // An unregistered class derived from a registered one is handled as that class.
    Ellipse ellipse;
    machine.shape = &ellipse;
    // The copy has the class Circle, so whatever Ellipse adds is not part of it.
    EXPECT_TRUE(getProperty(machine, "shape").holds<Circle>());

    Stranger stranger;
    machine.shape = &stranger;
    EXPECT_FALSE(getProperty(machine, "shape.label").has_value());
    // No class could be found for the object, so nothing is written and false does not mean a
    // change here. The count of 2 below is one message for the read and one for the write.
    EXPECT_FALSE(setProperty(machine, "shape.label", heterogenous_value(std::string("x"))));
    EXPECT_EQ(log.count("Base class has inheritance tuple but no cast suceeded on container ptr"), 2);

    machine.shape = nullptr;
    EXPECT_FALSE(getProperty(machine, "shape").has_value());
    // A null pointer behaves the same way: an empty value or false with a log line each, and no
    // exception.
    EXPECT_FALSE(setProperty(machine, "shape.label", heterogenous_value(std::string("x"))));
    EXPECT_EQ(log.count("inheritance can't be resolved on nullptr tarn::test::Shape"), 2);
}

TEST(PropertyPath, OwnedPolymorphicObjectsAreReplacedAndReleased)
{
    Machine machine;
    machine.ownedShape.reset(new Circle);
    Square square;
    // The Circle held before is replaced by a copy of square with its actual class, so
    // "ownedShape.side" can be read next. Square lives on the stack, so the slot must not take
    // over its address.
    EXPECT_FALSE(setProperty(machine, "ownedShape", heterogenous_value(static_cast<Shape*>(&square))));
    EXPECT_EQ(getProperty(machine, "ownedShape.side").as<float>(), 2.0f);
    // The slot holds a copy; the caller keeps its own object, and handing back the held object
    // changes nothing.
    EXPECT_NE(machine.ownedShape.get(), &square);
    Shape* held = machine.ownedShape.get();
    // Writing back the pointer the slot already holds must not delete the object and then copy
    // from it; the address stays the same.
    EXPECT_TRUE(setProperty(machine, "ownedShape", heterogenous_value(held)));
    EXPECT_EQ(machine.ownedShape.get(), held);

    machine.shapeList.add(new Circle);
    machine.shapeList.add(new RoundedSquare);
    EXPECT_EQ(getProperty(machine, "shapeList[RoundedSquare].rounding").as<float>(), 0.5f);
    EXPECT_TRUE(getProperty(machine, "shapeList[Circle]").holds<Circle>());
    // The key is the exact class name. A RoundedSquare is in the list, but it does not answer to
    // the name of its base class.
    EXPECT_THROW(getProperty(machine, "shapeList[Square]"), std::out_of_range);
    // The old element is deleted when an element is replaced, also through "items"; the list
    // holds copies of the given objects.
    Dot dot;
    Circle circle;
    EXPECT_FALSE(setProperty(machine, "shapeList[Circle]", heterogenous_value(static_cast<Shape*>(&dot))));
    // Position 1 held the RoundedSquare. The list had a Circle at position 0, but the line before
    // replaced that with a Dot.
    EXPECT_FALSE(setProperty(machine, "shapeList.items[1]", heterogenous_value(static_cast<Shape*>(&circle))));
    EXPECT_NE(machine.shapeList.items.front(), &dot);
    EXPECT_TRUE(getProperty(machine, "shapeList.items[1]").holds<Circle>());
    EXPECT_FALSE(setProperty(machine, "shapeList.items[0].label", heterogenous_value(std::string("dot"))));
    EXPECT_EQ(machine.shapeList.items.front()->label, "dot");

    // A whole list written through "items" holds copies, not the given objects.
    SubscriptedList<Shape*> foreign;
    // Lives on the stack: if the list kept this address, it would later delete an object that was
    // not allocated.
    Circle outside;
    foreign.push_back(&outside);
    EXPECT_FALSE(setProperty(machine, "shapeList.items", heterogenous_value(foreign)));
    // The two earlier elements are gone and one copy has taken their place.
    ASSERT_EQ(machine.shapeList.size(), 1u);
    EXPECT_NE(machine.shapeList.items.front(), &outside);

    machine.shapes.push_back(OwningPtr<Shape>(new Circle));
    // An element of a list of owning pointers is also written with a plain Shape*, not with an
    // owning pointer.
    EXPECT_FALSE(setProperty(machine, "shapes[0]", heterogenous_value(static_cast<Shape*>(&dot))));
    EXPECT_TRUE(getProperty(machine, "shapes[0]").holds<Dot>());
}

TEST(PropertyPath, BasePropertiesComeFirstAndShadowLaterNames)
{
    RoundedSquare square;
    square.label = "base";
    EXPECT_EQ(getProperty(square, "label").as<std::string>(), "base");
    // Members of the class itself and those of its bases, such as corner, are named alike, with no
    // prefix for the base.
    EXPECT_EQ(getProperty(square, "rounding").as<float>(), 0.5f);
    EXPECT_EQ(getProperty(square, "corner.x").as<float>(), 0.0f);
}

// A class that reads and writes its paths itself: its own access counts the writes and answers a
// path of its own, so a walk that went round it would show.
struct Gauge {
    float level = 0.0f;
    int writes = 0;
    friend bool setProperty(Gauge& gauge, std::string_view path, const heterogenous_value& value)
    {
        // Counted before the path is looked at, so a write that fails is counted as well.
        ++gauge.writes;
        // Goes to the reflected access directly; calling setProperty again would come back to this
        // function without end.
        return detail::setReflected(gauge, path, value);
    }
    friend heterogenous_value getProperty(const Gauge& gauge, std::string_view path)
    {
        return path == "doubled" ? heterogenous_value(2.0f * gauge.level) : detail::getReflected(gauge, path);
    }
    TARN_PROPERTIES(Gauge, TARN_PROP(level))
};

// Puts a plain record, a class with its own access and a Machine side by side, so paths of each
// sort begin with the same step.
struct Stage {
    Nozzle nozzle;
    Gauge gauge;
    Machine machine;
    TARN_PROPERTIES(Stage, TARN_PROP(nozzle), TARN_PROP(gauge), TARN_PROP(machine))
};

// Adds a base class at the top: "label" is found through Square, while "stage" belongs to Rig
// itself.
struct Rig : Square {
    Stage stage;
    TARN_PROPERTIES_WITH_BASE(Rig, Square, TARN_PROP(stage))
};

// Every walk of a path after the first goes straight to its member: the same paths, written into
// and read from two objects in turn and again, reach each object's own member, through base
// classes, subscripts, pointers and a class's own access alike; a name missing deep in a path is
// reported each time as the first time.
TEST(PropertyPath, PathsWalkedAgainReachTheSameMembersOfEachObject)
{
    LogCapture log;
    // Two objects of one type share the same path texts. If a walk kept an address instead of the
    // way to the member, the second rig's values would land in the first.
    Rig rigs[2];
    Circle circles[2];
    for (int i = 0; i < 2; ++i) {
        rigs[i].stage.machine.shape = &circles[i];
        // Two default nozzles, so that -1 and 0 name different elements.
        rigs[i].stage.machine.nozzles.resize(2);
    }
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 2; ++i) {
            // Differs for each round and rig, from 0 and 1 in the first round to 20 and 21 in the
            // last. Each write below therefore brings a new value and must report a change, and a
            // value in the wrong rig is recognized.
            const float v = static_cast<float>(10 * round + i);
            Rig& rig = rigs[i];
            EXPECT_FALSE(setProperty(rig, "stage.nozzle.diameter", heterogenous_value(v + 0.5f)));
            EXPECT_FALSE(setProperty(rig, "stage.gauge.level", heterogenous_value(v + 1.0f)));
            EXPECT_FALSE(setProperty(rig, "stage.machine.nozzles[-1].count", heterogenous_value(static_cast<int>(v) + 2)));
            EXPECT_FALSE(setProperty(rig, "stage.machine.shape.radius", heterogenous_value(v + 2.0f)));
            EXPECT_FALSE(setProperty(rig, "label", heterogenous_value(std::to_string(round * 2 + i))));
            EXPECT_FALSE(setProperty(rig, "stage.machine.offset", heterogenous_value(glm::vec2(v, -v))));
            // There is no width. This false stands for a missing name, not for a change, and the
            // number of messages is checked at the end.
            EXPECT_FALSE(setProperty(rig, "stage.nozzle.width", heterogenous_value(v)));
        }
        // Reads after both rigs were written, so a write that went to the other rig has already
        // done its damage and shows.
        for (int i = 0; i < 2; ++i) {
            const float v = static_cast<float>(10 * round + i);
            const Rig& rig = rigs[i];
            EXPECT_EQ(rig.stage.nozzle.diameter, v + 0.5f);
            EXPECT_EQ(getProperty(rig, "stage.nozzle.diameter").as<float>(), v + 0.5f);
            // One more write per round: the class's own setProperty ran on the repeated walks too
            // and was not skipped.
            EXPECT_EQ(rig.stage.gauge.writes, round + 1);
            EXPECT_EQ(getProperty(rig, "stage.gauge.doubled").as<float>(), 2.0f * (v + 1.0f));
            EXPECT_EQ(rig.stage.machine.nozzles[1].count, static_cast<int>(v) + 2);
            // Still at its default, so -1 selected the last element in each round.
            EXPECT_EQ(rig.stage.machine.nozzles[0].count, 1);
            EXPECT_EQ(circles[i].radius, v + 2.0f);
            EXPECT_EQ(getProperty(rig, "stage.machine.shape.radius").as<float>(), v + 2.0f);
            EXPECT_EQ(getProperty(rig, "label").as<std::string>(), std::to_string(round * 2 + i));
            EXPECT_EQ(getProperty(rig, "stage.machine.offset.y").as<float>(), -v);
            EXPECT_FALSE(getProperty(rig, "stage.nozzle.width").has_value());
        }
    }
    // Three rounds with two rigs give six failed writes, each with its own message. The failed
    // reads of the same path add none with this wording.
    EXPECT_EQ(log.count("Property not found: width"), 6);
}

} // namespace
} // namespace tarn::test
