/*
 * Pins down how a contour program is stored as JSON and read back. A program becomes an array of
 * objects, each with the class tag as its key and the operator's properties as the value; pointers
 * inside an operator use the same tagged form, and sub-programs nest. The tests write with
 * createPropertiesJson, read with fillPropertiesFromJson, often into a RuleLike that owns the
 * operators, and check the result by tags, by casts to the concrete class or by writing it again.
 * Tags are looked up in the operator registry, so registerTestOperatorClasses must have run first.
 * A LogCapture has to exist before the read or write whose messages are counted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

using Json = nlohmann::json;
using Break = slicer::BreakContourOperator<float>;
using Conditional = slicer::ConditionalContourOperator<float>;
using Drop = slicer::DropContourOperator<float>;
using Pop = slicer::PopContourOperator<float>;
using Offset = slicer::OffsetContourOperator<float>;
using Subtract = slicer::SubtractContourOperator<float>;
using Summary = slicer::SummaryContourOperator<float>;
using Union = slicer::UnionContourOperator<float>;

// The tags of a program, in order.
std::vector<std::string> tags(const Operators& program)
{
    std::vector<std::string> result;
    // A null element gets the text "null" instead of being dropped, so a comparison of tag lists
    // also shows holes in the program.
    for (const Operator* op : program)
        result.push_back(op ? inheritedTypeTag(op) : std::string("null"));
    return result;
}

// Reads {"operators": value} into a rule holding a Drop 9.
void readInto(RuleLike& rule, const Json& operators)
{
    // The key enabled is absent, so the rule keeps its flag. What the rule holds before the read
    // is up to the caller, which pushes it first.
    fillPropertiesFromJson(rule, Json{{"operators", operators}});
}

TEST(ProgramJson, EveryClassWithItsDefaults)
{
    struct Case {
        const char* tag;
        Json body;
    };
    // A body of null belongs to a class that writes no key at all. The long decimals are floats
    // widened to double: 0.4f becomes 0.4000000059604645. The order of the rows is also the order
    // of the program, since the results are compared by index.
    const Case cases[] = {
        {"DropContourOperator", {{"count", 0}}},
        {"PopContourOperator", {{"count", 1}}},
        {"PushContourOperator", {{"count", 1}}},
        {"UnionContourOperator", {{"count", 0}}},
        {"IntersectContourOperator", {{"count", 0}}},
        {"SummaryContourOperator", {{"count", 0}, {"operation", "Union"}}},
        {"SubtractContourOperator", nullptr},
        {"EmptyContourOperator", nullptr},
        {"OffsetContourOperator",
         {{"ew", 0.4000000059604645},
          {"minEw", 0.0},
          {"ewSteps", 0},
          {"loopCount", 1},
          {"storeResult", false},
          {"density", 1.0},
          {"areaType", ""}}},
        {"RectContourOperator", nullptr},
        {"SimplifyContourOperator", {{"threshold", 0.009999999776482582}, {"contourAreaThreshold", 0.1599999964237213}}},
        {"FillHolesContourOperator", nullptr},
        {"BreakContourOperator", {{"condition", "None"}}},
        {"ConditionalContourOperator", nullptr}, // both pointers null: no key
        {"IterativeContourOperator",
         {{"rangeAddresser", {{"bottomAddress", 0.0}, {"topAddress", 0.0}}},
          {"firstOperandRole", "OperandAndResult"},
          {"iterativeOperation", Json::array()},
          {"usedOperands", 1}}},
    };
    // A program of one default-made operator of every class, read from its tags alone, is written
    // with every class's keys and defaults.
    Json stored = Json::array();
    // The braces make an object and not an array, because nlohmann turns a list of pairs that each
    // start with a string into an object. The empty body leaves each property at its class
    // default.
    for (const Case& c : cases)
        stored.push_back(Json{{c.tag, Json::object()}});
    RuleLike rule;
    readInto(rule, stored);
    // ASSERT ends the test here if a tag was not recognised and its element skipped; otherwise the
    // comparisons below would be shifted against their rows.
    ASSERT_EQ(rule.operators.size(), std::size(cases));
    const Json written = createPropertiesJson(rule)["operators"];
    ASSERT_EQ(written.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].tag);
        // The inner parentheses keep the preprocessor from splitting the braced list at its
        // commas. Numbers compare by value here, so 0 and 0.0 count as equal; the text comparison
        // in WorkedExampleRoundTrips tells them apart.
        EXPECT_EQ(written[i], (Json{{cases[i].tag, cases[i].body}}));
    }
}

TEST(ProgramJson, WorkedExampleRoundTrips)
{
    RuleLike rule;
    // An addresser is an operator too and can stand directly in a program. Only its label is a
    // property, so the contours it finds are not stored. The rule owns what is pushed and destroys
    // it at the end.
    rule.operators.push_back(new ListAddresser({}, "first"));
    rule.operators.push_back(new Offset(0.4f, false, "", 2));
    rule.operators.push_back(new Conditional(new RangeListAddresser(), new Subtract()));
    auto* iterative = new Iterative();
    iterative->firstOperandRole = Iterative::Operand;
    iterative->iterativeOperation.push_back(new Union(0));
    rule.operators.push_back(iterative);

    const Json json = createPropertiesJson(rule);
    const std::string text = json["operators"].dump();
    // Comparing the text fixes what a comparison of values lets pass: keys sorted by name, and
    // floats written as 1.0 beside integers written as 1. The conditional's addresser is held by
    // pointer and carries a class tag, while the iterative's rangeAddresser is held by value and
    // has none.
    EXPECT_EQ(text,
              R"([{"SingleValueContourAddresser":{"label":"first"}},)"
              R"({"OffsetContourOperator":{"areaType":"","density":1.0,"ew":0.4000000059604645,"ewSteps":0,"loopCount":2,"minEw":0.0,"storeResult":false}},)"
              R"({"ConditionalContourOperator":{"addresser":{"RangeValueContourAddresser":{"bottomAddress":0.0,"topAddress":0.0}},"operator":{"SubtractContourOperator":null}}},)"
              R"({"IterativeContourOperator":{"firstOperandRole":"Operand","iterativeOperation":[{"UnionContourOperator":{"count":0}}],"rangeAddresser":{"bottomAddress":0.0,"topAddress":0.0},"usedOperands":1}}])");

    RuleLike read;
    // Going through dump and parse makes the numbers pass through their text form, as they would
    // in a stored file.
    fillPropertiesFromJson(read, Json::parse(json.dump()));
    EXPECT_EQ(tags(read.operators), (std::vector<std::string>{"SingleValueContourAddresser", "OffsetContourOperator",
                                                              "ConditionalContourOperator", "IterativeContourOperator"}));
    // The cast to a reference throws std::bad_cast for a wrong class, so the test fails there
    // instead of reading through a null pointer.
    EXPECT_EQ(dynamic_cast<const Offset&>(*read.operators[1]).ew, 0.4f);
    EXPECT_EQ(dynamic_cast<const Offset&>(*read.operators[1]).loopCount, 2);
    EXPECT_EQ(createPropertiesJson(read), json);
}

TEST(ProgramJson, NestedProgramsRoundTrip)
{
    // A conditional holding an iterative whose sub-program holds a further conditional.
    auto* inner = new Iterative();
    // Values other than the defaults (3 instead of 1, a top of 0.6 instead of 0) show whether a
    // nested property was really read and not just left as constructed.
    inner->usedOperands = 3;
    inner->rangeAddresser.topAddress = 0.6f;
    inner->iterativeOperation.push_back(new Conditional(new DeepListAddresser({}, "deep"), new Drop(2)));
    inner->iterativeOperation.push_back(new Summary(slicer::ContourSummaryOperation::Intersection, 4));
    RuleLike rule;
    rule.operators.push_back(new Conditional(new ListAddresser({}, "outer"), inner));
    const Json json = createPropertiesJson(rule);
    // Addressers are tagged by their most derived class.
    EXPECT_TRUE(json["operators"][0]["ConditionalContourOperator"]["operator"]["IterativeContourOperator"]
                    ["iterativeOperation"][0]["ConditionalContourOperator"]["addresser"]
                        .contains("PrevLayerContourAddresser"));

    RuleLike read;
    fillPropertiesFromJson(read, json);
    EXPECT_EQ(createPropertiesJson(read), json);
    const auto& outer = dynamic_cast<const Conditional&>(*read.operators[0]);
    const auto& readInner = dynamic_cast<const Iterative&>(*outer.guardedOperator);
    // Writing again would not reveal a property that both the writer and the reader pass over, so
    // the nested values are also looked at one by one.
    EXPECT_EQ(readInner.usedOperands, 3);
    EXPECT_EQ(readInner.rangeAddresser.topAddress, 0.6f);
    const auto& deep = dynamic_cast<const Conditional&>(*readInner.iterativeOperation[0]);
    // The label is declared in ListAddresser, so this also shows that properties of a base class
    // are read for an object of the derived class.
    EXPECT_EQ(dynamic_cast<const DeepListAddresser&>(*deep.addresser).label, "deep");
}

TEST(ProgramJson, ElementsAndKeys)
{
    struct Case {
        const char* what;
        Json operators;
        // Inside Case this name hides the function tags; in the test body below, tags(...) is
        // still the function.
        std::vector<std::string> tags;
    };
    // Objects keep their keys sorted, whatever order they were given in. With both a Pop and a
    // Drop key in one element, DropContourOperator sorts first, names the class, and the Pop is
    // ignored. In the last row "a" comes before "b", so the Drop precedes the Pop. Tags are
    // case-sensitive: dropContourOperator matches nothing.
    const Case cases[] = {
        {"null elements are written away", Json::array(), {}},
        {"a body of null, a number or an empty object",
         Json::array({{{"SubtractContourOperator", nullptr}}, {{"SubtractContourOperator", 5}},
                      {{"SubtractContourOperator", Json::object()}}}),
         {"SubtractContourOperator", "SubtractContourOperator", "SubtractContourOperator"}},
        {"the key that sorts first names the class",
         Json::array({{{"PopContourOperator", {{"count", 4}}}, {"DropContourOperator", {{"count", 2}}}}}),
         {"DropContourOperator"}},
        {"unknown tags are skipped", Json::array({{{"dropContourOperator", nullptr}}, {{"PopContourOperator", nullptr}}}),
         {"PopContourOperator"}},
        {"null empties the program", nullptr, {}},
        {"an object gives its values in key order",
         Json{{"b", {{"PopContourOperator", Json::object()}}}, {"a", {{"DropContourOperator", Json::object()}}}},
         {"DropContourOperator", "PopContourOperator"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RuleLike rule;
        // The old operator must be gone afterwards: a read replaces the program and does not
        // append to it. Without it, the rows that expect no tags would pass even if nothing
        // happened.
        rule.operators.push_back(new Drop(9));
        readInto(rule, c.operators);
        EXPECT_EQ(tags(rule.operators), c.tags);
    }

    // A null element is not written; an absent key leaves the program as it was.
    RuleLike rule;
    rule.operators.push_back(new Pop(3));
    rule.operators.push_back(nullptr);
    rule.operators.push_back(new Drop(2));
    const Json written = createPropertiesJson(rule);
    EXPECT_EQ(written["operators"].size(), 2u);
    // The three elements, the null one included, survive a read that does not mention operators.
    // This differs from giving the key with null, which empties the program.
    fillPropertiesFromJson(rule, Json{{"enabled", false}});
    EXPECT_EQ(rule.operators.size(), 3u);
    fillPropertiesFromJson(rule, written);
    EXPECT_EQ(tags(rule.operators), (std::vector<std::string>{"PopContourOperator", "DropContourOperator"}));
    // The 3 differs from Pop's default of 1, so it must have come from the stored body.
    EXPECT_EQ(dynamic_cast<const Pop&>(*rule.operators[0]).count, 3);

    // Empty bodies read as the class defaults; an empty object names no class.
    LogCapture log;
    // The rule still holds Pop 3 and Drop 2 from above. The new operators are made afresh, so the
    // counts checked below are the defaults 0 and 1 and not the old values.
    readInto(rule, Json::array({{{"DropContourOperator", Json::object()}}, Json::object(),
                                {{"PopContourOperator", Json::object()}}}));
    ASSERT_EQ(tags(rule.operators), (std::vector<std::string>{"DropContourOperator", "PopContourOperator"}));
    EXPECT_EQ(dynamic_cast<const Drop&>(*rule.operators[0]).count, 0);
    EXPECT_EQ(dynamic_cast<const Pop&>(*rule.operators[1]).count, 1);
    // The index in the message is the position in the JSON array. The empty object is element 1
    // there, although the Pop after it ends up as operator 1 of the program.
    EXPECT_EQ(log.count("[error] Contour operator 1 of operators is an empty object"), 1);
}

TEST(ProgramJson, ScalarConversions)
{
    RuleLike rule;
    // Numbers and booleans convert into each other. Fractions are cut towards zero, so 2.9 gives 2
    // and -2.7 gives -2, not -3; true gives 1 and false gives 0.
    readInto(rule, Json::array({{{"DropContourOperator", {{"count", 2.9}}}},
                                {{"PopContourOperator", {{"count", true}}}},
                                {{"OffsetContourOperator", {{"ew", 1}, {"loopCount", -2.7}, {"density", false}}}}}));
    EXPECT_EQ(dynamic_cast<const Drop&>(*rule.operators[0]).count, 2);
    EXPECT_EQ(dynamic_cast<const Pop&>(*rule.operators[1]).count, 1);
    const auto& offset = dynamic_cast<const Offset&>(*rule.operators[2]);
    EXPECT_EQ(offset.ew, 1.0f);
    EXPECT_EQ(offset.loopCount, -2);
    EXPECT_EQ(offset.density, 0.0f);

    // Floats are written as their exact value widened to double and read back bit for bit.
    Offset precise(0.1f, false, "", 1, 0, 1e-7f, 3.4028235e38f);
    // An operator written directly, not as an element of a program, gives just its properties
    // without a class tag.
    const Json json = createPropertiesJson(precise);
    EXPECT_EQ(json["ew"].dump(), "0.10000000149011612");
    Offset read;
    fillPropertiesFromJson(read, Json::parse(json.dump()));
    // Comparing the bytes is stricter than ==, which takes 0.0 and -0.0 as equal.
    EXPECT_EQ(std::memcmp(&read.ew, &precise.ew, sizeof(float)), 0);
    EXPECT_EQ(read.minEw, precise.minEw);
    EXPECT_EQ(read.density, precise.density);
}

// A read either succeeds as a whole or leaves the program alone. In the first row a valid Drop
// precedes the bad Pop, and even that Drop must not show up in the rule.
TEST(ProgramJson, FailedReadsLeaveTheProgramAndNameTheElement)
{
    struct Case {
        const char* what;
        Json operators;
        // The number nlohmann gives its exceptions: 302 is a type_error for a value of the wrong
        // type, 207 an invalid_iterator for asking a non-object for its key.
        int id;
        const char* message;
    };
    // Each level of nesting appends its own position, innermost first: the bad array is element 1
    // of iterativeOperation, whose operator is element 0 of operators. A single value in place of
    // the array is read as element 0. Null for a pointer property is an error and does not clear
    // the pointer.
    const Case cases[] = {
        {"count as a text", Json::array({{{"DropContourOperator", nullptr}}, {{"PopContourOperator", {{"count", "x"}}}}}),
         302, "type must be number, but is string (contour operator 1 of operators)"},
        {"a flag as a number", Json::array({{{"OffsetContourOperator", {{"storeResult", 1}}}}}), 302,
         "type must be boolean, but is number (contour operator 0 of operators)"},
        {"a text as a number", Json::array({{{"OffsetContourOperator", {{"areaType", 5}}}}}), 302,
         "type must be string, but is number (contour operator 0 of operators)"},
        {"an element that is no object", Json::array({{{"DropContourOperator", nullptr}}, 5}), 207,
         "cannot use key() for non-object iterators (contour operator 1 of operators)"},
        {"one value that is no object", "DropContourOperator", 207,
         "cannot use key() for non-object iterators (contour operator 0 of operators)"},
        {"deep inside", Json::array({{{"IterativeContourOperator",
                                       {{"iterativeOperation", Json::array({Json::object(), Json::array()})}}}}}),
         207,
         "cannot use key() for non-object iterators (contour operator 1 of iterativeOperation) (contour operator 0 of "
         "operators)"},
        {"a pointer value that is no object",
         Json::array({{{"ConditionalContourOperator", {{"operator", nullptr}}}}}), 207,
         "cannot use key() for non-object iterators (contour operator 0 of operators)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes up the message about the empty object that the deep row reads before it reaches
        // the bad element.
        LogCapture quiet;
        RuleLike rule;
        rule.operators.push_back(new Drop(9));
        // The address is kept to show that the very same operator stays in the program, not an
        // equal copy of it.
        Operator* const kept = rule.operators[0];
        try {
            readInto(rule, c.operators);
            ADD_FAILURE() << "no error";
        } catch (const Json::exception& error) {
            EXPECT_EQ(error.id, c.id);
            // A search and not an equality, because what() starts with the library's own prefix
            // before the message.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        ASSERT_EQ(rule.operators.size(), 1u);
        EXPECT_EQ(rule.operators[0], kept);
        EXPECT_EQ(dynamic_cast<const Drop&>(*kept).count, 9);
    }
}

TEST(ProgramJson, EnumerationKeys)
{
    struct Case {
        Json condition;
        Break::Condition read;
        bool logged;
        bool fails;
    };
    // A name must match exactly: "any" is logged and then throws. An integer is taken as it is,
    // even 7, which has no name. The float 3.0 and null are logged without an exception and the
    // condition stays None.
    const Case cases[] = {
        {"Any", Break::Any, false, false},  {3, Break::Any, false, false},
        {3.0, Break::None, true, false},    {nullptr, Break::None, true, false},
        {"any", Break::None, true, true},   {7, static_cast<Break::Condition>(7), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition.dump());
        LogCapture log;
        Break op;
        try {
            fillPropertiesFromJson(op, Json{{"condition", c.condition}});
            // Reached when the read did not throw; together with the check in the handler this
            // ties each row's fails flag to what really happened.
            EXPECT_FALSE(c.fails);
        } catch (const Json::type_error& error) {
            EXPECT_TRUE(c.fails);
            EXPECT_EQ(error.id, 302);
        }
        // Checked on both paths, so a read that throws must also leave the condition at the None
        // that a new Break starts with.
        EXPECT_EQ(op.condition, c.read);
        EXPECT_EQ(log.size() > 0, c.logged);
    }
    // A value without a name is written as its integer.
    EXPECT_EQ(createPropertiesJson(Break(static_cast<Break::Condition>(7))), (Json{{"condition", 7}}));
    EXPECT_EQ(createPropertiesJson(Summary(slicer::ContourSummaryOperation::Intersection, 2)),
              (Json{{"count", 2}, {"operation", "Intersection"}}));
    Iterative iterative;
    // Process is not the default role, which is OperandAndResult, so the name must have been
    // looked up.
    fillPropertiesFromJson(iterative, Json{{"firstOperandRole", "Process"}});
    EXPECT_EQ(iterative.firstOperandRole, Iterative::Process);
}

TEST(ProgramJson, PointerProperties)
{
    {
        // A null guarded operator is left out and reads back null.
        Conditional conditional(new ListAddresser({}, "only"), nullptr);
        const Json json = createPropertiesJson(conditional);
        EXPECT_EQ(json, (Json{{"addresser", {{"SingleValueContourAddresser", {{"label", "only"}}}}}}));
        Conditional read;
        fillPropertiesFromJson(read, json);
        // The member guardedOperator is stored under the key operator. The writer left that key
        // out, so the read does not touch the pointer; a stored null would have thrown.
        EXPECT_EQ(read.guardedOperator.get(), nullptr);
        EXPECT_EQ(dynamic_cast<const ListAddresser&>(*read.addresser).label, "only");
    }
    {
        // An operator tag is no addresser; an addresser tag is an operator.
        Conditional read;
        // Each pointer looks for the tag among the classes it can hold. A Drop does not derive
        // from the addresser base, so the addresser stays null, while an addresser is an operator
        // and fits the second pointer.
        fillPropertiesFromJson(read, Json{{"addresser", {{"DropContourOperator", Json::object()}}},
                                          {"operator", {{"SingleValueContourAddresser", {{"label", "as operator"}}}}}});
        EXPECT_EQ(read.addresser.get(), nullptr);
        EXPECT_EQ(dynamic_cast<const ListAddresser&>(*read.guardedOperator).label, "as operator");
        // A tag that matches nothing keeps what the pointer holds.
        fillPropertiesFromJson(read, Json{{"operator", {{"Nothing", nullptr}}}});
        EXPECT_EQ(dynamic_cast<const ListAddresser&>(*read.guardedOperator).label, "as operator");
        // Another class replaces it.
        fillPropertiesFromJson(read, Json{{"operator", {{"UnionContourOperator", {{"count", 6}}}}}});
        // The object held so far was a ListAddresser, so the pointer must now own a new Union
        // filled from the body.
        EXPECT_EQ(dynamic_cast<const Union&>(*read.guardedOperator).count, 6);
    }
    {
        // A class outside the registry is left out with the writer's messages.
        LogCapture log;
        Conditional conditional(nullptr, new Probe());
        // With the Probe left out and the addresser null no key remains, and an operator without
        // keys is written as null, not as an empty object.
        EXPECT_EQ(createPropertiesJson(conditional), Json());
        EXPECT_EQ(log.count("Base class has inheritance tuple but no cast suceeded on "), 1);
        EXPECT_EQ(log.count("[warning] No inherited found for: "), 1);
        RuleLike rule;
        rule.operators.push_back(new Probe());
        rule.operators.push_back(new Drop(1));
        EXPECT_EQ(createPropertiesJson(rule)["operators"], (Json::array({{{"DropContourOperator", {{"count", 1}}}}})));
        // The counts add up over the whole block. The Probe in the program raises the first
        // message to 2, while the second stays at 1: a pointer property logs both messages, a
        // program element just the first.
        EXPECT_EQ(log.count("Base class has inheritance tuple but no cast suceeded on "), 2);
        EXPECT_EQ(log.count("No inherited found for: "), 1);
    }
}

} // namespace
} // namespace tarn::test
