#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tarnAppCore/files/JsonUtils.h"

namespace tarn::test {
namespace {

using nlohmann::json;
using namespace app::JsonUtils;

TEST(JsonUtils, MergeLetsTheChildWin)
{
    struct Case {
        const char* what;
        json base;
        json child;
        json merged;
    };
    const Case cases[] = {
        {"keys of both", R"({"a": 1, "b": 2})"_json, R"({"b": 3, "c": 4})"_json, R"({"a": 1, "b": 3, "c": 4})"_json},
        {"nested objects", R"({"s": {"x": 1, "y": 2}})"_json, R"({"s": {"y": 5}})"_json, R"({"s": {"x": 1, "y": 5}})"_json},
        {"arrays of objects by position", R"({"h": [{"e": 1, "f": 2}, {"e": 3}]})"_json, R"({"h": [{"f": 9}, {}]})"_json,
         R"({"h": [{"e": 1, "f": 9}, {"e": 3}]})"_json},
        // Elements the child no longer has do not come back from the base.
        {"shorter child array", R"({"h": [{"e": 1, "f": 2}, {"e": 3}]})"_json, R"({"h": [{"f": 9}]})"_json,
         R"({"h": [{"e": 1, "f": 9}]})"_json},
        {"longer child array", R"({"h": [1]})"_json, R"({"h": [7, 8]})"_json, R"({"h": [7, 8]})"_json},
        {"child object over a number", R"({"s": 1})"_json, R"({"s": {"x": 1}})"_json, R"({"s": {"x": 1}})"_json},
        {"child number over an object", R"({"s": {"x": 1}})"_json, R"({"s": 2})"_json, R"({"s": 2})"_json},
        {"child array over an object", R"({"s": {"x": 1}})"_json, R"({"s": [1]})"_json, R"({"s": [1]})"_json},
        {"not an object", R"({"a": 1})"_json, R"([1, 2])"_json, R"({"a": 1})"_json},
    };
    for (const Case& c : cases) {
        json base = c.base;
        mergeJsonObjectIntoRecursive(c.child, base);
        EXPECT_EQ(base, c.merged) << c.what;
    }
}

TEST(JsonUtils, StripKeepsOnlyWhatDiffersAndMergesBack)
{
    struct Case {
        const char* what;
        json base;
        json child;
        json stripped;
    };
    const Case cases[] = {
        {"equal values go", R"({"a": 1, "b": "x"})"_json, R"({"a": 1, "b": "y", "c": 2})"_json,
         R"({"b": "y", "c": 2})"_json},
        {"emptied objects go", R"({"s": {"x": 1, "y": {"z": 2}}})"_json, R"({"s": {"x": 1, "y": {"z": 2}}, "n": 1})"_json,
         R"({"n": 1})"_json},
        {"objects keep their changed keys", R"({"s": {"x": 1, "y": 2}})"_json, R"({"s": {"x": 1, "y": 3}})"_json,
         R"({"s": {"y": 3}})"_json},
        {"arrays strip by position", R"({"h": [{"e": 1, "f": 2}, {"e": 3}]})"_json,
         R"({"h": [{"e": 1, "f": 5}, {"e": 3}]})"_json, R"({"h": [{"f": 5}, {}]})"_json},
        {"equal arrays go", R"({"h": [1, 2]})"_json, R"({"h": [1, 2]})"_json, R"({})"_json},
        {"a removed element stays removed", R"({"h": [{"e": 1}, {"e": 3}]})"_json, R"({"h": [{"e": 1}]})"_json,
         R"({"h": [{}]})"_json},
        {"values of another kind stay", R"({"s": {"x": 1}})"_json, R"({"s": 1})"_json, R"({"s": 1})"_json},
    };
    for (const Case& c : cases) {
        json child = c.child;
        stripJsonObjectFromRecursive(c.base, child);
        EXPECT_EQ(child, c.stripped) << c.what;
        json merged = c.base;
        mergeJsonObjectIntoRecursive(child, merged);
        json expected = c.base;
        mergeJsonObjectIntoRecursive(c.child, expected);
        EXPECT_EQ(merged, expected) << c.what << ": merging the stripped child gives the child back";
    }
}

TEST(JsonUtils, Fields)
{
    json document = R"({"a": 1})"_json;
    EXPECT_TRUE(hasField(document, "a"));
    EXPECT_FALSE(hasField(document, "b"));
    EXPECT_FALSE(hasField(json::array(), "a"));
    removeField(document, "a");
    EXPECT_EQ(document, json::object());
    json number = 3;
    removeField(number, "a");
    EXPECT_EQ(number, 3);
}

} // namespace
} // namespace tarn::test
