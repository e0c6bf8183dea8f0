/*
 * Checks the guards against deeply nested JSON: a depth count made on the raw text, a parse that
 * refuses documents beyond the limit, and short excerpts for messages. The count runs before
 * parsing, so a text with too many levels never reaches the parser. Values built in memory bypass
 * that limit, which is why excerpts are also tried on a far deeper one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LogCapture.h"
#include "TestTypes.h"
#include "reflection/JsonLimits.h"
#include "reflection/PropertyJson.h"

namespace tarn::test {
namespace {

using nlohmann::json;

// For example, nested(3) gives "[[[1]]]".
std::string nested(std::size_t levels, const std::string& inner = "1")
{
    return std::string(levels, '[') + inner + std::string(levels, ']');
}

// A value nested levels deep, built without parsing.
json deepValue(std::size_t levels)
{
    json value = 1;
    for (std::size_t i = 0; i < levels; ++i) {
        json outer = json::array();
        // Wraps from the inside out and moves the value each time; copying would duplicate the
        // whole nest again at every level.
        outer.push_back(std::move(value));
        value = std::move(outer);
    }
    return value;
}

TEST(JsonLimits, NestingIsCountedOutsideStrings)
{
    struct Case {
        const char* text;
        std::size_t depth;
    };
    // Brackets inside strings do not count, and an escaped quote does not end a string: the key
    // k\"} hides its brace, leaving one object and two arrays, 3. Surplus closing brackets do not
    // push the count below zero, so "]]][[" still reaches 2.
    for (const Case& c : {Case{"", 0}, Case{"1", 0}, Case{"[]", 1}, Case{R"({"a": [1, {"b": {}}], "c": []})", 4},
                          Case{R"(["[[[", "\"[[", "\\"])", 1}, Case{R"({"k\"}": [[]]})", 3},
                          Case{"\xEF\xBB\xBF[[]]", 2}, Case{"]]][[", 2}}) {
        EXPECT_EQ(jsonNestingDepth(c.text), c.depth) << c.text;
    }
    // Counting stops just past the limit.
    EXPECT_EQ(jsonNestingDepth(nested(80000), 10), 11u);
}

TEST(JsonLimits, DocumentsDeeperThanTheLimitAreRefusedBeforeParsing)
{
    // A depth of exactly the limit is accepted. The dump has 256 opening brackets, one digit and
    // 256 closing brackets, 513 characters.
    EXPECT_EQ(parseJsonDocument(nested(MaxJsonDepth)).dump().size(), 2 * MaxJsonDepth + 1);
    EXPECT_EQ(parseJsonDocument("\xEF\xBB\xBF{\"a\": 1}"), json({{"a", 1}}));
    for (const std::string& text : {nested(MaxJsonDepth + 1), nested(80000), "{\"a\": " + nested(300, "{}") + "}"}) {
        try {
            parseJsonDocument(text);
            ADD_FAILURE() << "parsed " << text.size() << " bytes";
        } catch (const json::parse_error& error) {
            // Excess depth is reported as the library's own syntax error type, so one handler
            // covers both cases.
            EXPECT_EQ(error.id, 101);
            EXPECT_NE(std::string(error.what()).find("the document nests deeper than 256 levels"), std::string::npos)
                << error.what();
        }
    }
    EXPECT_THROW(parseJsonDocument("[1, 2"), json::parse_error);
    EXPECT_THROW(parseJsonDocument(nested(3), 2), json::parse_error);
}

TEST(JsonLimits, ExcerptsQuoteOnlyTheBeginning)
{
    EXPECT_EQ(jsonExcerpt(json::parse(R"({"a": [1, "x"], "b": null})")), R"({"a":[1,"x"],"b":null})");
    EXPECT_EQ(jsonExcerpt(json::array()), "[]");
    EXPECT_EQ(jsonExcerpt(json::object()), "{}");
    EXPECT_EQ(jsonExcerpt(json(2.5)), "2.5");

    const std::string deep = jsonExcerpt(deepValue(100000), 40);
    // The limit counts the quoted characters; the dots come on top, making 43 here.
    EXPECT_EQ(deep, std::string(40, '[') + "...");

    json wide = json::array();
    for (int i = 0; i < 10000; ++i)
        wide.push_back(i);
    const std::string cut = jsonExcerpt(wide, 20);
    // The bracket, ten digits and nine commas fill the 20 characters exactly.
    EXPECT_EQ(cut, "[0,1,2,3,4,5,6,7,8,9...");

    // A long text is cut too, never inside a character.
    std::string text = "\"";
    for (int i = 0; i < 100; ++i)
        text += "\xC3\xA4";
    // The quote takes one byte and each letter two, so four letters reach 9. A fifth would end at
    // 11, past the limit of 10, and is left out whole.
    const std::string umlauts = jsonExcerpt(json(text.substr(1)), 10);
    EXPECT_EQ(umlauts, "\"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4...");
}

// The readers' messages about a rejected value quote a short prefix of it, whatever its depth.
TEST(JsonLimits, RejectedEnumerationValuesAreQuotedShort)
{
    LogCapture log;
    Machine machine;
    machine.shade = Shade::Green;
    json document = json::object();
    document["shade"] = deepValue(100000);
    fillPropertiesFromJson(machine, document);
    // A rejected value leaves the member as it was set before reading.
    EXPECT_EQ(machine.shade, Shade::Green);
    ASSERT_EQ(log.count("Enum from Json deserialization error: "), 1);
    for (const std::string& line : log.lines())
        EXPECT_LT(line.size(), 300u);
}

} // namespace
} // namespace tarn::test
