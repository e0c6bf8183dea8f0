/*
 * Pins down how JSON documents are merged, stripped, searched and edited in place. Merging lays a
 * child over a base, and stripping is its counterpart: it leaves in the child only what differs,
 * so that merging it into the same base gives the same result again. Path lookups return pointers
 * into the document, and the helpers here copy what they point to into a JSON array so that a
 * whole result can be compared at once. Most tests are tables of cases run on a fresh copy of the
 * document, because the operations change their argument. The last table fixes which wrong shapes
 * raise an error of the JSON library and which are simply answered.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "reflection/LogCapture.h"
#include "tarnAppCore/files/JsonUtils.h"

namespace tarn::test {
namespace {

using nlohmann::json;

// The first argument is the child, whose values win; the second is the base, which is changed into
// the result.
TEST(JsonUtils, MergeLetsTheChildWin)
{
    using namespace app::JsonUtils;
    struct Case {
        const char* what;
        json base;
        json child;
        json merged;
    };
    // Arrays are matched by position and take the child's length. In the third case the child's
    // {"f": 9} changes only f of the first element, and its empty {} leaves {"e": 3} as it was.
    // Where the two kinds differ, the child's value replaces the base's whole. A null on either
    // side counts as nothing there.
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
        {"array elements merge in place", R"({"a": [{"z": 0}]})"_json, R"({"a": [{"x": 1}, {"y": 2}]})"_json,
         R"({"a": [{"x": 1, "z": 0}, {"y": 2}]})"_json},
        {"null child", R"({"a": 1})"_json, json(), R"({"a": 1})"_json},
        {"into a null base", json(), R"({"a": 1})"_json, R"({"a": 1})"_json},
    };
    for (const Case& c : cases) {
        // The merge writes into its second argument, and the table is const.
        json base = c.base;
        mergeJsonObjectIntoRecursive(c.child, base);
        EXPECT_EQ(base, c.merged) << c.what;
    }
}

// Here the base comes first and the child is the one changed, the other way round from merging.
TEST(JsonUtils, StripKeepsOnlyWhatDiffersAndMergesBack)
{
    using namespace app::JsonUtils;
    struct Case {
        const char* what;
        json base;
        json child;
        json stripped;
    };
    // An object member that ends up empty is dropped, but an array element is kept as {}, since
    // its position and the array's length carry meaning. Stripping [{"e": 1, "f": 5}, {"e": 3}]
    // from a base with f 2 leaves [{"f": 5}, {}]; without the {} the merge would take the array
    // for a shorter one and lose {"e": 3}. An array goes as a whole only when it equals the
    // base's.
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
        {"equal to the base: nothing left", R"({"a": 1, "s": {"x": [1, {"y": 2}]}})"_json,
         R"({"a": 1, "s": {"x": [1, {"y": 2}]}})"_json, json::object()},
    };
    for (const Case& c : cases) {
        json child = c.child;
        stripJsonObjectFromRecursive(c.base, child);
        EXPECT_EQ(child, c.stripped) << c.what;
        json merged = c.base;
        mergeJsonObjectIntoRecursive(child, merged);
        // The yardstick is the full child merged into the base, not the child alone, because a
        // merge also keeps base keys that the child does not mention.
        json expected = c.base;
        mergeJsonObjectIntoRecursive(c.child, expected);
        EXPECT_EQ(merged, expected) << c.what << ": merging the stripped child gives the child back";
    }
}

TEST(JsonUtils, Fields)
{
    using namespace app::JsonUtils;
    json document = R"({"a": 1})"_json;
    EXPECT_TRUE(hasField(document, "a"));
    EXPECT_FALSE(hasField(document, "b"));
    // A value that is not an object has no fields: the answer is false, not an exception.
    EXPECT_FALSE(hasField(json::array(), "a"));
    removeField(document, "a");
    EXPECT_EQ(document, json::object());
    json number = 3;
    // The library's own erase by key throws on a number, so the helper has to look at the kind
    // first.
    removeField(number, "a");
    EXPECT_EQ(number, 3);
}


// The values a path selects, as JSON, in order.
json selected(json& document, const std::string& path)
{
    using namespace app::JsonUtils;
    JsonPointers matches;
    getJsonObjectRecursive(document, path, matches);
    // Starts as an array because a default json is null: a lookup without a match must compare
    // equal to [].
    json values = json::array();
    for (json* match : matches)
        values.push_back(*match);
    return values;
}

// The same for the lookup that returns its matches, which also opens up arrays and pairs at the
// end of the path.
json found(json& document, const std::string& path)
{
    using namespace app::JsonUtils;
    json values = json::array();
    for (json* match : findObjectsAtPath(document, path))
        values.push_back(*match);
    return values;
}

// Dots go down into members and brackets pick one element. A lookup goes through arrays and
// through the value of a key/value pair without the path naming them, so one path can have several
// matches.
TEST(JsonUtils, PathsSelectMembersThroughArraysAndPairs)
{
    struct Case {
        const char* what;
        json document;
        const char* path;
        json values;
    };
    // A subscript is tried as a key or tag first and as an index only after that. In
    // heads[1].Right.t no element carries the tag 1, so index 1 gives the Right element and then
    // 2; in l[0] the element tagged "0" beats the one at index 0. The same rule makes a[0] on [[1,
    // 2], [3]] give 1, not [1, 2], while a[1] gives [3]. Children come in key order because the
    // library sorts object keys, so x comes before y. Digits that are out of range or do not fit a
    // number match nothing.
    const Case cases[] = {
        {"every child, in key order", R"({"a": {"y": 2, "x": 1}})"_json, "a.*", R"([1, 2])"_json},
        {"arrays are transparent", R"({"list": [{"name": "p"}, {"name": "q"}, {"other": 1}]})"_json, "list.name",
         R"(["p", "q"])"_json},
        {"a keyed pair", R"({"items": [{"key": "Support", "value": {"speed": 3}}]})"_json, "items[Support].speed",
         R"([3])"_json},
        {"a tagged element", R"({"heads": [{"Left": {"t": 1}}, {"Right": {"t": 2}}]})"_json, "heads[Right].t",
         R"([2])"_json},
        {"digits index when no element carries the tag", R"({"heads": [{"Left": {"t": 1}}, {"Right": {"t": 2}}]})"_json,
         "heads[1].Right.t", R"([2])"_json},
        {"a tag of digits wins over the index", R"({"l": [{"x": "first"}, {"0": "tagged"}]})"_json, "l[0]",
         R"(["tagged"])"_json},
        {"a member of an object container", R"({"o": {"speed": {"v": 1}}})"_json, "o[speed].v", R"([1])"_json},
        {"a list of texts by index", R"({"types": ["Infill", "Perimeter"]})"_json, "types[1]", R"(["Perimeter"])"_json},
        {"a list of numbers by index", R"({"l": [4, 5]})"_json, "l[0]", R"([4])"_json},
        {"element 0 of a list element is named 0", R"({"a": [[1, 2], [3]]})"_json, "a[0]", R"([1])"_json},
        {"a list element is no match for other digits", R"({"a": [[1, 2], [3]]})"_json, "a[1]", R"([[3]])"_json},
        {"nested brackets", R"({"m": [{"key": "a[1]", "value": 5}]})"_json, "m[a[1]]", R"([5])"_json},
        {"the empty path is the value", R"({"a": 1})"_json, "", R"([{"a": 1}])"_json},
        {"a missing member", R"({"a": 1})"_json, "b.c", json::array()},
        {"index past the end", R"({"l": [{}, {}]})"_json, "l[2]", json::array()},
        {"an index too large for any number", R"({"l": [{}, {}]})"_json, "l[99999999999999999999999]", json::array()},
        {"a negative index", R"({"l": [{}, {}]})"_json, "l[-1]", json::array()},
        {"a pair's value is walked", R"({"p": [{"key": "k", "value": {"x": 7}}]})"_json, "p.x", R"([7])"_json},
        {"* of a scalar", R"({"a": 5})"_json, "a.*", R"([5])"_json},
        {"* of null", R"({"a": null})"_json, "a.*", json::array()},
    };
    for (const Case& c : cases) {
        json document = c.document;
        // Kept for comparison because reading a missing member with the library's operator[] would
        // insert a null.
        const json before = document;
        EXPECT_EQ(selected(document, c.path), c.values) << c.what;
        EXPECT_EQ(document, before) << c.what << ": a lookup changes nothing";
    }
}

TEST(JsonUtils, AMissedSubscriptIsLogged)
{
    // Has to exist before the lookup, so that it sees the message.
    LogCapture log;
    json document = R"({"items": [{"key": "Support", "value": 1}]})"_json;
    EXPECT_TRUE(selected(document, "items[Contour]").empty());
    // The message names the full path so far and then the subscript that had no match.
    EXPECT_TRUE(log.contains("Mapped element not found with subscript items[Contour] : Contour"));
}

TEST(JsonUtils, FoundObjectsFlattenArraysAndPairs)
{
    using namespace app::JsonUtils;
    json document = R"({"list": [{"key": "a", "value": 1}, {"key": "b", "value": {"x": 2}}, 3], "one": {"y": 1}})"_json;
    // The two pairs give their values and the plain 3 gives itself.
    EXPECT_EQ(found(document, "list"), R"([1, {"x": 2}, 3])"_json);
    EXPECT_EQ(found(document, "one"), R"([{"y": 1}])"_json);
    // The pointers point into the document.
    findObjectsAtPath(document, "list")[1]->at("x") = 5;
    // The write through the second pointer shows up inside the pair, so the results are no copies.
    // They hold only as long as the document's arrays are not resized.
    EXPECT_EQ(document["list"][1]["value"]["x"], 5);
}

// The search compares addresses, not contents, and skips the key/value wrapper: the parent of a
// pair's value is whatever holds the pair.
TEST(JsonUtils, ParentsAreFoundByIdentity)
{
    using namespace app::JsonUtils;
    json root = R"({"list": [{"key": "a", "value": {"v": 1}}], "same": {"v": 1}, "pair": {"key": "k", "value": 2}})"_json;
    EXPECT_EQ(findParentRecursive(root, root["list"][0]["value"]), &root["list"]) << "the list that holds the pair";
    EXPECT_EQ(findParentRecursive(root, root["list"][0]), &root["list"]);
    // The pair's value under "list" is equal to this one and comes earlier in key order, so a
    // search by equality would answer with the list.
    EXPECT_EQ(findParentRecursive(root, root["same"]), &root) << "equal values elsewhere do not confuse it";
    EXPECT_EQ(findParentRecursive(root, root["same"]["v"]), &root["same"]);
    EXPECT_EQ(findParentRecursive(root, root["pair"]["value"]), &root) << "a pair held by an object";
    // The root has no parent. The same null answers for a value outside the document, even one
    // with equal contents.
    EXPECT_EQ(findParentRecursive(root, root), nullptr);
    const json elsewhere = R"({"v": 1})"_json;
    EXPECT_EQ(findParentRecursive(root, elsewhere), nullptr);
    json scalar = 3;
    EXPECT_EQ(findParentRecursive(scalar, scalar), nullptr);
}

TEST(JsonUtils, KeysElementsAndShallowMerges)
{
    using namespace app::JsonUtils;
    // The array mixes keyed, tagged, plain and null elements, so the removal must check each one's
    // kind before it reads a key.
    json keyed = R"([{"key": "a", "v": 1}, {"Tag": 1}, 5, null, {"key": "b"}, {"key": "a", "v": 2}])"_json;
    removeElem(keyed, "a");
    EXPECT_EQ(keyed, R"([{"Tag": 1}, 5, null, {"key": "b"}, {"key": "a", "v": 2}])"_json)
        << "only the first keyed element goes; the others stay as they were";
    removeElem(keyed, "missing");
    // Six elements less the one removed above; a missing key removes nothing.
    EXPECT_EQ(keyed.size(), 5u);
    json object = R"({"a": 1, "b": 2})"_json;
    // On an object the same call removes the member of that name.
    removeElem(object, "a");
    EXPECT_EQ(object, R"({"b": 2})"_json);

    json renamed = R"({"old": {"x": 1}, "new": 2})"_json;
    // The target name is already taken: its old value 2 is replaced, not kept beside the new one.
    renameKey(renamed, "old", "new");
    EXPECT_EQ(renamed, R"({"new": {"x": 1}})"_json);
    renameKey(renamed, "missing", "other");
    // Moving the value and then erasing the old name would lose it here, as both names are the
    // same.
    renameKey(renamed, "new", "new");
    EXPECT_EQ(renamed, R"({"new": {"x": 1}})"_json) << "renaming to the same key keeps the value";

    // A pair is an object with exactly the members key and value. A null value still counts; a
    // third member or a missing value does not.
    EXPECT_TRUE(hasKeyValue(R"({"key": "a", "value": null})"_json));
    EXPECT_FALSE(hasKeyValue(R"({"key": "a", "value": 1, "x": 2})"_json));
    EXPECT_FALSE(hasKeyValue(R"({"key": "a"})"_json));
    EXPECT_FALSE(hasKeyValue(R"(["key", "value"])"_json));

    json target = R"({"s": {"y": 2}, "t": 1})"_json;
    // Only the top level is merged: the source's s replaces the target's whole, so y is gone.
    mergeJsonObjectInto(R"({"s": {"x": 1}, "u": 3})"_json, target);
    EXPECT_EQ(target, R"({"s": {"x": 1}, "t": 1, "u": 3})"_json) << "nested values are replaced, not merged";
    // Here too the first argument wins: a stays 1, and only b is taken from the second.
    EXPECT_EQ(mergeJsonObjects(R"({"a": 1})"_json, R"({"a": 2, "b": 3})"_json), R"({"a": 1, "b": 3})"_json);
}

// Documents from outside that have the wrong shape: a clear error of the JSON library or a plain
// answer, never a crash or a read out of bounds.
TEST(JsonUtils, MalformedDocumentsGiveClearErrors)
{
    using namespace app::JsonUtils;
    struct Case {
        const char* what;
        json document;
        // Gets a copy of the document and may do its own checks on it before it returns.
        std::function<void(json&)> operation;
        // Empty when the operation answers without an error.
        const char* error;
    };
    // Lookups in a value of the wrong kind mostly find nothing, but a subscript applied directly
    // to a top-level array is an error. A merge accepts an object or null as its source and
    // refuses the rest, even an empty array. The error texts are fragments of the library's
    // messages, so that they show which kind was expected.
    const Case cases[] = {
        {"a number where a subscript is looked up", R"({"a": 5})"_json,
         [](json& d) { EXPECT_TRUE(selected(d, "a[x].b").empty()); }, nullptr},
        {"an array of numbers where a subscript is looked up", R"({"a": [1, 2]})"_json,
         [](json& d) { EXPECT_TRUE(found(d, "a[x]").empty()); }, nullptr},
        {"a subscript on an array", R"([{"a": 1}])"_json, [](json& d) { selected(d, "a[0]"); }, "type_error"},
        {"a path in null", json(), [](json& d) { EXPECT_TRUE(selected(d, "a.b[c]").empty()); }, nullptr},
        {"a path in an empty array", json::array(), [](json& d) { EXPECT_TRUE(found(d, "a.b").empty()); }, nullptr},
        {"a member of a number", json(5), [](json& d) { EXPECT_TRUE(selected(d, "a").empty()); }, nullptr},
        {"a subscript in a number", json(5), [](json& d) { EXPECT_EQ(getMappedElement(d, "a"), nullptr); }, nullptr},
        {"merging an array", R"({"a": 1})"_json, [](json& d) { mergeJsonObjectIntoRecursive(R"([1, 2])"_json, d); },
         "type must be object, but is array"},
        {"merging an empty array", R"({"a": 1})"_json,
         [](json& d) { mergeJsonObjectIntoRecursive(json::array(), d); }, "type must be object, but is array"},
        {"merging a number", R"({"a": 1})"_json, [](json& d) { mergeJsonObjectIntoRecursive(json(3), d); },
         "type must be object, but is number"},
        {"merging null", R"({"a": 1})"_json,
         [](json& d) {
             mergeJsonObjectIntoRecursive(json(), d);
             EXPECT_EQ(d, R"({"a": 1})"_json);
         },
         nullptr},
        {"a shallow merge of an array", json::object(), [](json& d) { mergeJsonObjectInto(json::array(), d); },
         "type must be object"},
        {"a shallow merge into a number", json(5), [](json& d) { mergeJsonObjectInto(R"({"a": 1})"_json, d); },
         "type_error"},
        {"stripping an array", R"({"a": 1})"_json, [](json& d) { stripJsonObjectFromRecursive(json::array(), d); },
         "type must be object"},
        {"stripping from a number", json(5),
         [](json& d) {
             // Only the base has to be an object. A child of another kind has nothing to strip and
             // stays as it is.
             stripJsonObjectFromRecursive(R"({"a": 5})"_json, d);
             EXPECT_EQ(d, 5);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        json document = c.document;
        if (!c.error) {
            EXPECT_NO_THROW(c.operation(document)) << c.what;
            continue;
        }
        // Written out instead of using EXPECT_THROW because the message is checked as well. An
        // exception of another type is not caught here and fails the test.
        try {
            c.operation(document);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const nlohmann::json::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << c.what << ": " << error.what();
        }
    }
}
} // namespace
} // namespace tarn::test
