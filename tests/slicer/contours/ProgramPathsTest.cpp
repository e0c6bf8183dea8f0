/*
 * Exercises getProperty, setProperty and propertyEqual on paths that lead through a rule's
 * operator list into nested operators and addressers. Except for the test on null elements, the
 * tests start from a fresh Example, whose positions and values the expected results depend on; its
 * typed accessors show what a write did to the live objects. A true result from setProperty means
 * the stored value was already equal, while false covers performed and failed writes alike, so
 * failures are also checked through the log. Wrong value types and unsupported path steps surface
 * as exceptions, some of them plain std::string or const char* values.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "../../reflection/LogCapture.h"
#include "OperatorTestSupport.h"
#include "reflection/Reflection.h"
#include "slicer/contours/ArrangingOperators.h"
#include "slicer/contours/BreakContourOperator.h"
#include "slicer/contours/ConditionalContourOperator.h"
#include "slicer/contours/OffsetContourOperator.h"
#include "slicer/contours/ProgramHolderReflection.h"
#include "slicer/contours/SetOperators.h"
#include "slicer/contours/ShapeOperators.h"

namespace tarn::test {
namespace {

using Conditional = slicer::ConditionalContourOperator<float>;
using Drop = slicer::DropContourOperator<float>;
using Offset = slicer::OffsetContourOperator<float>;
using Simplify = slicer::SimplifyContourOperator<float>;
using Subtract = slicer::SubtractContourOperator<float>;
using Summary = slicer::SummaryContourOperator<float>;
using Union = slicer::UnionContourOperator<float>;

// The rule of the examples: operator 3 an offset, 5 a conditional over a union, 6 an iterative
// whose first nested operator is a simplify.
void fillExample(RuleLike& rule)
{
    rule.operators.push_back(new Drop(1));
    rule.operators.push_back(new Union(4));
    rule.operators.push_back(new Subtract());
    // The tests rely on ew 0.4, loopCount 2, ewSteps 1 and areaType Perimeter from this call, and
    // on position 3, which follows from the push order.
    rule.operators.push_back(new Offset(0.4f, false, "Perimeter", 2, 1, 0.2f));
    rule.operators.push_back(new Summary());
    rule.operators.push_back(new Conditional(new DeepListAddresser({}, "bridges"), new Union(3)));
    auto* iterative = new Iterative();
    iterative->iterativeOperation.push_back(new Simplify(0.02f, 0.5f));
    iterative->rangeAddresser.topAddress = 0.6f;
    rule.operators.push_back(iterative);
}

// A filled rule with typed access to three of its operators. The accessors look the element up at
// each call and cast by reference, so they see later writes and throw std::bad_cast once the
// position holds another class, for example after operators[3] was replaced by a Drop.
struct Example {
    Example() { fillExample(rule); }
    const Offset& offset() const { return dynamic_cast<const Offset&>(*rule.operators[3]); }
    const Conditional& conditional() const { return dynamic_cast<const Conditional&>(*rule.operators[5]); }
    const Iterative& iterative() const { return dynamic_cast<const Iterative&>(*rule.operators[6]); }

    RuleLike rule;
};

// Runs f and returns the text of what it throws. Error can't be deduced and must be named at the
// call; it selects how the text is read, since strings and C strings have no what(). An exception
// of another type passes through and fails the calling test, and a run without one returns a text
// that matches none of the expected messages.
template <typename Error, typename F>
std::string thrownText(F&& f)
{
    try {
        f();
    } catch (const Error& error) {
        if constexpr (std::is_same_v<Error, std::string>)
            return error;
        else if constexpr (std::is_same_v<Error, const char*>)
            return error;
        else
            return error.what();
    }
    return "nothing thrown";
}

TEST(ProgramPaths, ExamplesRead)
{
    const Example example;
    const RuleLike& rule = example.rule;
    EXPECT_EQ(getProperty(rule, "operators[3].ew").as<float>(), 0.4f);
    EXPECT_EQ(getProperty(rule, "operators[3].ewSteps").as<int>(), 1);
    EXPECT_EQ(getProperty(rule, "operators[5].operator.count").as<int>(), 3);
    EXPECT_EQ(getProperty(rule, "operators[6].iterativeOperation[0].threshold").as<float>(), 0.02f);
    EXPECT_EQ(getProperty(rule, "operators[6].rangeAddresser.topAddress").as<float>(), 0.6f);
    EXPECT_EQ(getProperty(rule, "operators[4].operation").as<slicer::ContourSummaryOperation>(),
              slicer::ContourSummaryOperation::Union);

    // A whole element is a copy of its own class; an addresser too, never its base.
    const heterogenous_value offset = getProperty(rule, "operators[3]");
    ASSERT_TRUE(offset.holds<Offset>());
    EXPECT_EQ(offset.ref<Offset>().areaType, "Perimeter");
    const heterogenous_value addresser = getProperty(rule, "operators[5].addresser");
    ASSERT_TRUE(addresser.holds<DeepListAddresser>());
    EXPECT_EQ(addresser.ref<DeepListAddresser>().label, "bridges");
    // A trailing dot changes nothing when reading; when writing it selects the object instead of
    // the pointer.
    EXPECT_TRUE(getProperty(rule, "operators[3].").holds<Offset>());

    // The list alone is a view of the live pointers.
    const heterogenous_value list = getProperty(rule, "operators");
    ASSERT_TRUE(list.holds<Operators>());
    EXPECT_EQ(list.ref<Operators>().container(), rule.operators.container());

    // An iterative operator read whole is a deep copy.
    const heterogenous_value iterative = getProperty(rule, "operators[6]");
    ASSERT_TRUE(iterative.holds<Iterative>());
    ASSERT_EQ(iterative.ref<Iterative>().iterativeOperation.size(), 1u);
    EXPECT_NE(iterative.ref<Iterative>().iterativeOperation[0], example.iterative().iterativeOperation[0]);
    // An empty path stands for the object itself.
    const heterogenous_value drop = getProperty(Drop(5), "");
    ASSERT_TRUE(drop.holds<Drop>());
    EXPECT_EQ(drop.ref<Drop>().count, 5);
}

// An unknown name or an index outside the list yields an empty value without a log entry.
// Exceptions are left for index text that is no number or does not fit, and for steps into a value
// without elements or properties.
TEST(ProgramPaths, ReadsThatFindNothingOrFail)
{
    LogCapture log;
    const Example example;
    const RuleLike& rule = example.rule;
    // Unknown names, operators without properties, a closing bracket missing.
    EXPECT_FALSE(getProperty(rule, "operators[3].ewx").has_value());
    EXPECT_FALSE(getProperty(rule, "operators[3].ewStepsX").has_value());
    EXPECT_FALSE(getProperty(rule, "operators[2].count").has_value());
    // Without the closing bracket the index is ignored: this gives the whole list instead of
    // element 0, and count[ below still reads count.
    EXPECT_TRUE(getProperty(rule, "operators[6].iterativeOperation[0").holds<Operators>());
    EXPECT_EQ(getProperty(rule, "operators[0].count[").as<int>(), 1);
    // Indices: a number followed by text counts; outside the program nothing is read.
    EXPECT_EQ(getProperty(rule, "operators[ 3abc].loopCount").as<int>(), 2);
    EXPECT_FALSE(getProperty(rule, "operators[7]").has_value());
    EXPECT_FALSE(getProperty(rule, "operators[-1]").has_value());
    EXPECT_FALSE(getProperty(rule, "operators[6].iterativeOperation[1].threshold").has_value());
    EXPECT_EQ(log.size(), 0u);

    EXPECT_THROW(getProperty(rule, "operators[abc]"), std::invalid_argument);
    EXPECT_THROW(getProperty(rule, "operators[99999999999]"), std::out_of_range);
    EXPECT_EQ(thrownText<std::string>([&] { getProperty(rule, "operators[3].ew[0]"); }), "ew[0] has no Subscripter ");
    EXPECT_EQ(thrownText<std::string>([&] { getProperty(rule, "operators[5].addresser[0]"); }),
              "addresser[0] has no Subscripter ");
    // The text from typeid differs between compilers, so the message is assembled here. It names
    // the type at which the path could not go on: float for ew, the list type for operators.
    EXPECT_EQ(thrownText<std::invalid_argument>([&] { getProperty(rule, "operators[3].ew.x"); }),
              std::string("This object has no properties:x ") + typeid(float).name());
    EXPECT_EQ(thrownText<std::invalid_argument>([&] { getProperty(rule, "operators.x"); }),
              std::string("This object has no properties:x ") + typeid(Operators).name());
}

TEST(ProgramPaths, PlainWrites)
{
    LogCapture log;
    Example example;
    RuleLike& rule = example.rule;
    // The offset starts with ew 0.4: the first write changes it and returns false, the second
    // finds 0.5 already there and returns true.
    EXPECT_FALSE(setProperty(rule, "operators[3].ew", heterogenous_value(0.5f)));
    EXPECT_TRUE(setProperty(rule, "operators[3].ew", heterogenous_value(0.5f)));
    EXPECT_EQ(example.offset().ew, 0.5f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares unequal even to itself, so repeating the write does not count as unchanged.
    EXPECT_FALSE(setProperty(rule, "operators[3].ew", heterogenous_value(nan)));
    EXPECT_FALSE(setProperty(rule, "operators[3].ew", heterogenous_value(nan)));
    EXPECT_TRUE(setProperty(rule, "operators[3].areaType", heterogenous_value(std::string("Perimeter"))));
    EXPECT_FALSE(setProperty(rule, "operators[5].operator.count", heterogenous_value(8)));
    EXPECT_EQ(dynamic_cast<const Union&>(*example.conditional().guardedOperator).count, 8);
    EXPECT_FALSE(setProperty(rule, "operators[6].iterativeOperation[0].threshold", heterogenous_value(0.3f)));
    EXPECT_FALSE(setProperty(rule, "operators[6].rangeAddresser.topAddress", heterogenous_value(1.0f)));
    EXPECT_EQ(example.iterative().rangeAddresser.topAddress, 1.0f);
    EXPECT_FALSE(setProperty(rule, "operators[6].firstOperandRole", heterogenous_value(Iterative::Process)));
    EXPECT_EQ(example.iterative().firstOperandRole, Iterative::Process);

    // No conversion between number types.
    EXPECT_THROW(setProperty(rule, "operators[3].loopCount", heterogenous_value(2.0f)), std::bad_any_cast);
    EXPECT_THROW(setProperty(rule, "operators[3].ew", heterogenous_value(1.0)), std::bad_any_cast);
    EXPECT_EQ(example.offset().loopCount, 2);

    // Unknown names, operators without properties and indices outside the program.
    EXPECT_EQ(log.size(), 0u);
    // A failed write returns false just like a real one; only the log tells them apart. For an
    // unknown property the message names that property, for an index outside the list it gives the
    // path from the list on.
    EXPECT_FALSE(setProperty(rule, "operators[3].ewx", heterogenous_value(1.0f)));
    EXPECT_EQ(log.count("[error] Assertion failed [propFound] : Property not found: ewx"), 1);
    EXPECT_FALSE(setProperty(rule, "operators[2].count", heterogenous_value(1)));
    EXPECT_EQ(log.count("Property not found: count"), 1);
    EXPECT_FALSE(setProperty(rule, "operators[7].count", heterogenous_value(1)));
    EXPECT_FALSE(setProperty(rule, "operators[-1]", heterogenous_value(static_cast<Operator*>(nullptr))));
    EXPECT_EQ(log.count("Property not found: operators[7].count"), 1);
    EXPECT_EQ(log.count("Property not found: operators[-1]"), 1);
    EXPECT_EQ(rule.operators.size(), 7u);

    // Text errors.
    EXPECT_EQ(thrownText<std::string>([&] { setProperty(rule, "operators[3].ew[0]", heterogenous_value(1.0f)); }),
              "ew[0] has no subscripter at all. ew[0]");
    EXPECT_EQ(thrownText<std::string>([&] { setProperty(rule, "operators[3].ew.x", heterogenous_value(1.0f)); }),
              "ew.x has no further properties nor inheritance: ew.x");
    EXPECT_EQ(thrownText<std::string>([&] { setProperty(rule, "operators.x", heterogenous_value(1.0f)); }),
              "operators.x has no further properties nor inheritance: operators.x");
    EXPECT_EQ(
        thrownText<std::string>([&] { setProperty(rule, "operators[6].rangeAddresser[1]", heterogenous_value(1.0f)); }),
        "rangeAddresser[1] has no subscripter at all. rangeAddresser[1]");
    EXPECT_THROW(setProperty(rule, "operators[x]", heterogenous_value(1)), std::invalid_argument);
}

TEST(ProgramPaths, ElementWritesInstallCopies)
{
    Example example;
    RuleLike& rule = example.rule;
    // A pointer replaces the element by a copy; the caller keeps what it passed.
    Drop given(6);
    Operator* const before = rule.operators[3];
    // The value must hold Operator*, the element type of the list, hence the cast from Drop*.
    // Because given lives on the stack, the list has to take a copy and not the address itself.
    EXPECT_FALSE(setProperty(rule, "operators[3]", heterogenous_value(static_cast<Operator*>(&given))));
    ASSERT_NE(rule.operators[3], before);
    ASSERT_NE(rule.operators[3], &given);
    EXPECT_EQ(dynamic_cast<const Drop&>(*rule.operators[3]).count, 6);
    // The pointer already held changes nothing.
    Operator* const held = rule.operators[3];
    // The element's own pointer counts as equal, so no copy is made and held stays valid.
    EXPECT_TRUE(setProperty(rule, "operators[3]", heterogenous_value(held)));
    EXPECT_EQ(rule.operators[3], held);
    // An object instead of a pointer is refused.
    EXPECT_THROW(setProperty(rule, "operators[1]", heterogenous_value(Union(2))), std::bad_any_cast);
    EXPECT_EQ(dynamic_cast<const Union&>(*rule.operators[1]).count, 4);

    // With a trailing dot the element is assigned whole from a value of its own class.
    LogCapture log;
    Operator* const unionElement = rule.operators[1];
    // The assignment goes into the existing object: its address stays while count goes from 4 to
    // 2. The class has no equality operator, so the write logs a warning.
    EXPECT_FALSE(setProperty(rule, "operators[1].", heterogenous_value(Union(2))));
    EXPECT_EQ(rule.operators[1], unionElement);
    EXPECT_EQ(dynamic_cast<const Union&>(*unionElement).count, 2);
    EXPECT_EQ(log.count("[warning] No equality operator provided for this type: "), 1);
    EXPECT_THROW(setProperty(rule, "operators[1].", heterogenous_value(Drop(2))), std::bad_any_cast);

    // The conditional's pointers: a copy goes in, the old object goes; the same pointer is kept.
    auto* guard = new ListAddresser({}, "replacement");
    EXPECT_FALSE(setProperty(rule, "operators[5].addresser",
                             heterogenous_value(static_cast<slicer::ContourAddresser<float>*>(guard))));
    EXPECT_NE(example.conditional().addresser.get(), guard);
    EXPECT_EQ(dynamic_cast<const ListAddresser&>(*example.conditional().addresser).label, "replacement");
    // The conditional took a copy, so guard still belongs to the test and has to be deleted here.
    delete guard;
    Operator* const guarded = example.conditional().guardedOperator.get();
    EXPECT_TRUE(setProperty(rule, "operators[5].operator", heterogenous_value(guarded)));
    EXPECT_EQ(example.conditional().guardedOperator.get(), guarded);
    EXPECT_THROW(setProperty(rule, "operators[5].addresser", heterogenous_value(guarded)), std::bad_any_cast);

    // The whole range addresser, with the warning.
    RangeListAddresser range;
    range.bottomAddress = -1.0f;
    EXPECT_FALSE(setProperty(rule, "operators[6].rangeAddresser", heterogenous_value(range)));
    EXPECT_EQ(example.iterative().rangeAddresser.bottomAddress, -1.0f);
}

TEST(ProgramPaths, WholeListWrites)
{
    Example example;
    RuleLike& rule = example.rule;
    // Writing back the list read changes nothing.
    const Operators view = getProperty(rule, "operators").as<Operators>();
    EXPECT_FALSE(setProperty(rule, "operators", heterogenous_value(view)));
    EXPECT_EQ(rule.operators.container(), view.container());

    // Another program's view installs copies: neither rule owns the other's operators.
    RuleLike other;
    EXPECT_FALSE(setProperty(other, "operators", heterogenous_value(view)));
    ASSERT_EQ(other.operators.size(), 7u);
    // A pointer found in both lists would tie one operator to two rules.
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_NE(other.operators[i], rule.operators[i]);
    EXPECT_EQ(dynamic_cast<const Offset&>(*other.operators[3]).areaType, "Perimeter");
    EXPECT_THROW(setProperty(other, "operators", heterogenous_value(7)), std::bad_any_cast);

    // The same holds for a sub-program.
    Iterative iterative;
    const Operators sub = getProperty(rule, "operators[6].iterativeOperation").as<Operators>();
    EXPECT_FALSE(setProperty(iterative, "iterativeOperation", heterogenous_value(sub)));
    ASSERT_EQ(iterative.iterativeOperation.size(), 1u);
    EXPECT_NE(iterative.iterativeOperation[0], sub[0]);
}

// A path that leads through a null element ends with one error and without effect, for reading and
// writing alike. The expected counts are running totals of one capture.
TEST(ProgramPaths, NullAndUnregisteredElements)
{
    LogCapture log;
    RuleLike rule;
    rule.operators.push_back(nullptr);
    rule.operators.push_back(new Probe());
    EXPECT_FALSE(getProperty(rule, "operators[0].count").has_value());
    EXPECT_EQ(log.count("[error] inheritance can't be resolved on nullptr "), 1);
    EXPECT_FALSE(setProperty(rule, "operators[0].count", heterogenous_value(1)));
    EXPECT_EQ(log.count("[error] inheritance can't be resolved on nullptr "), 2);
    // The lookup finds no matching class for a Probe, so even reading the element whole gives
    // nothing, with a message of its own.
    EXPECT_FALSE(getProperty(rule, "operators[1]").has_value());
    EXPECT_EQ(log.count("[error] Base class has inheritance tuple but no cast suceeded on container ptr "), 1);
    // The null element can still be replaced by a copy.
    Drop drop(2);
    // Replacing an element does not look into the old one, so null is no obstacle and adds no
    // error.
    EXPECT_FALSE(setProperty(rule, "operators[0]", heterogenous_value(static_cast<Operator*>(&drop))));
    EXPECT_EQ(dynamic_cast<const Drop&>(*rule.operators[0]).count, 2);

    Conditional empty;
    EXPECT_FALSE(getProperty(empty, "operator.count").has_value());
    EXPECT_FALSE(setProperty(empty, "addresser.label", heterogenous_value(std::string("x"))));
    // The read through the unset operator and the write through the unset addresser add one error
    // each to the two above.
    EXPECT_EQ(log.count("[error] inheritance can't be resolved on nullptr "), 4);
}

TEST(ProgramPaths, Comparisons)
{
    LogCapture log;
    const Example example;
    const RuleLike& rule = example.rule;
    Operator* const offset = rule.operators[3];
    // A list does not compare equal even to itself, while its elements are compared by pointer.
    EXPECT_FALSE(propertyEqual(rule, "operators", heterogenous_value(rule.operators)));
    EXPECT_TRUE(propertyEqual(rule, "operators[3]", heterogenous_value(offset)));
    // Here the trailing dot still takes a pointer, whereas setProperty wants an object after it.
    EXPECT_TRUE(propertyEqual(rule, "operators[3].", heterogenous_value(offset)));
    EXPECT_FALSE(propertyEqual(rule, "operators[2]", heterogenous_value(offset)));
    EXPECT_THROW(propertyEqual(rule, "operators[3]", heterogenous_value(0.4f)), std::bad_any_cast);
    // A comparison that starts at the rule does not get past the element and throws a C string for
    // ew; called on the operator itself, as at the end of this test, it reaches the value.
    EXPECT_EQ(thrownText<const char*>([&] { propertyEqual(rule, "operators[3].ew", heterogenous_value(0.4f)); }),
              std::string("This object has no properties"));
    EXPECT_EQ(thrownText<std::string>([&] { propertyEqual(rule, "operators.x", heterogenous_value(0.4f)); }),
              "operators.x has no further properties: operators.x");
    // Outside the program: logged, never equal.
    EXPECT_FALSE(propertyEqual(rule, "operators[9]", heterogenous_value(offset)));
    EXPECT_EQ(log.count("Property not found: operators[9]"), 1);
    // An operator itself compares its own properties by value.
    EXPECT_TRUE(propertyEqual(example.offset(), "ew", heterogenous_value(0.4f)));
    // Inside an operator, an element of the sub-program is again compared by its pointer.
    EXPECT_TRUE(propertyEqual(example.iterative(), "iterativeOperation[0]",
                              heterogenous_value(example.iterative().iterativeOperation[0])));
}

} // namespace
} // namespace tarn::test
