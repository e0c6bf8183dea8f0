/*
 * Pins what createPropertiesJson writes for the reflected test types, what fillPropertiesFromJson
 * accepts, and what an object holds after a read fails. The tests build an object in code and
 * compare its JSON with a parsed literal, or fill an object from a literal and look at its
 * members. Where the wording of an error matters it is fetched as text through jsonError; where
 * the state afterwards matters the exception type is checked and the members are read. Tests about
 * log messages create a LogCapture first, because it swaps the default logger for as long as it
 * lives.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LogCapture.h"
#include "TestTypes.h"
#include "reflection/KeyValue.h"
#include "reflection/PropertyFlatten.h"
#include "reflection/PropertyJson.h"

namespace tarn::test {
namespace {

using nlohmann::json;

// A class with an empty property list. It is written as null, whereas Dot is written as an object.
struct Empty {
    TARN_PROPERTIES(Empty)
};

// Returns the text of an exception of the JSON library, or an empty string when f throws nothing.
// An exception of another type is not caught here and reaches the calling test.
template <typename F>
std::string jsonError(F&& f)
{
    try {
        f();
    } catch (const json::exception& error) {
        // The pointer from what() belongs to the exception; turning it into a std::string here
        // copies the text before the exception is destroyed.
        return error.what();
    }
    return {};
}

bool jsonContains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(Json, MachineRoundTripWithEveryKindOfMember)
{
    // offset and range are not set below, so the values expected for them are the ones a new
    // Machine starts with.
    Machine machine;
    machine.name = "m1";
    machine.shade = Shade::Blue;
    machine.nozzles.push_back(Nozzle{0.6f, 2, false});
    machine.tags.push_back("t");
    machine.counts.push_back(3);
    machine.factors["f"] = 1.5f;
    machine.layerHeights[2] = 0.25f;
    machine.values["v"] = PropertyVariant(glm::vec4(1, 2, 3, 4));
    machine.values["w"] = PropertyVariant(2);
    machine.ownedShape.reset(new RoundedSquare);
    machine.shapes.push_back(OwningPtr<Shape>(new Circle));
    machine.shapeList.add(new Dot);
    machine.shapeList.add(new Square);
    machine.modes.add(Mode{"fast", 9});

    const json written = createPropertiesJson(machine);
    // The plain pointer was not set, and the writer leaves its key out instead of writing null.
    EXPECT_FALSE(written.contains("shape"));
    EXPECT_EQ(written["shade"], "Blue");
    EXPECT_EQ(written["offset"], json::parse(R"({"x": 1.0, "y": 2.0})"));
    EXPECT_EQ(written["range"], json::parse(R"({"min": 0.5, "max": 1.5})"));
    // A map is written as an array of key/value objects, so the integer key 2 stays a number; as a
    // JSON object key it would have to be text.
    EXPECT_EQ(written["layerHeights"], json::parse(R"([{"key": 2, "value": 0.25}])"));
    // An element of a polymorphic list is wrapped in an object whose one key is its class name.
    // The modes below hold plain Mode records and get no such wrapper.
    EXPECT_EQ(written["shapeList"], json::parse(R"([{"Dot": {"label": ""}}, {"Square": {"corner": {"x": 0.0, "y": 0.0}, "label": "", "side": 2.0}}])"));
    EXPECT_EQ(written["modes"], json::parse(R"([{"name": "fast", "speed": 9}])"));
    EXPECT_EQ(written["ownedShape"].begin().key(), "RoundedSquare");
    // The variant is written as its bare value: the vec4 becomes an object of four components and
    // the 2 a plain number, with no mark of the type held.
    EXPECT_EQ(written["values"][0]["value"], json::parse(R"({"x": 1.0, "y": 2.0, "z": 3.0, "w": 4.0})"));
    EXPECT_EQ(written["values"][1]["value"], 2);
    // Keys print in ascending order.
    EXPECT_LT(written.dump().find("\"color\""), written.dump().find("\"name\""));

    // Writing the filled copy again and comparing the two documents covers the members in one
    // check. The lines after it look at what equal JSON cannot prove: the class of the object
    // created and the number of hook calls.
    Machine read;
    fillPropertiesFromJson(read, written);
    EXPECT_EQ(createPropertiesJson(read), written);
    EXPECT_EQ(read.shade, Shade::Blue);
    // This has to be an ASSERT, because back() on an empty list in the next line would be
    // undefined.
    ASSERT_EQ(read.shapeList.size(), 2u);
    EXPECT_NE(dynamic_cast<Square*>(read.shapeList.items.back()), nullptr);
    EXPECT_EQ(read.counter.reads, 1);
}

TEST(Json, KeyValuePairs)
{
    KeyValue<std::string, std::string> pair{"k", "v"};
    EXPECT_EQ(createPropertiesJson(pair), json::parse(R"({"key": "k", "value": "v"})"));
    // The parentheses around the list are needed: the preprocessor splits macro arguments at
    // commas inside braces.
    EXPECT_EQ(flattenProperties(pair), (std::list<std::string>{"key", "value"}));
}

// 0.1f is not exactly 0.1. Widened to double it prints as 0.10000000149011612, and narrowing that
// double gives the same float back, so the comparison after reading can be exact.
TEST(Json, FloatsAreWrittenAsTheirDoubleValue)
{
    Nozzle nozzle;
    nozzle.diameter = 0.1f;
    const json written = createPropertiesJson(nozzle);
    EXPECT_EQ(written["diameter"].dump(), "0.10000000149011612");
    Nozzle read;
    fillPropertiesFromJson(read, written);
    EXPECT_EQ(read.diameter, 0.1f);
}

TEST(Json, ClassesWithoutPropertiesAndEmptyContainers)
{
    EXPECT_TRUE(createPropertiesJson(Dot{}).is_object());
    EXPECT_TRUE(createPropertiesJson(Empty{}).is_null());
    Machine machine;
    const json written = createPropertiesJson(machine);
    // Empty containers are written as [], maps included, so their keys are present in the
    // document.
    EXPECT_EQ(written["nozzles"], json::array());
    EXPECT_EQ(written["factors"], json::array());
    machine.tags.push_back("x");
    // A key that is present with an empty array clears the old content; a missing key would have
    // left the "x" in place.
    fillPropertiesFromJson(machine, json::parse(R"({"tags": []})"));
    EXPECT_TRUE(machine.tags.empty());
}

TEST(Json, ReadingIsLenientAboutMissingAndExtraKeys)
{
    Machine machine;
    machine.name = "kept";
    // One key matches no member, and counter receives a number although it is a record. Neither
    // raises an error.
    fillPropertiesFromJson(machine, json::parse(R"({"unknown": 1, "counter": 5})"));
    EXPECT_EQ(machine.name, "kept");
    // A nested member that is not an object reads nothing, and its hook still runs.
    EXPECT_EQ(machine.counter.reads, 1);
    // Reading straight into the member runs its hook as well, even though the object holds no
    // keys, so the count goes from 1 to 2.
    fillPropertiesFromJson(machine.counter, json::object());
    EXPECT_EQ(machine.counter.reads, 2);
    // A document that is a bare number reads nothing into the Machine and does not throw.
    fillPropertiesFromJson(machine, json(3));
    EXPECT_EQ(machine.name, "kept");
}

// One member fed with one JSON value. The value is JSON source text, so a string needs quotes of
// its own: "2" is a number here and "\"2\"" is a string.
struct JsonKindCase {
    const char* member;
    const char* value;
    const char* error; // expected text of the error, or "" when the read succeeds
};

class JsonNumbers : public ::testing::TestWithParam<JsonKindCase> {};

// Builds a document with a single key, such as {"scale": 2}, and reads it into a fresh Machine, so
// one case cannot influence the next.
TEST_P(JsonNumbers, AcceptsTheKindsOfEachMemberType)
{
    const JsonKindCase& c = GetParam();
    Machine machine;
    const json input = json::object({{c.member, json::parse(c.value)}});
    const std::string error = jsonError([&] { fillPropertiesFromJson(machine, input); });
    // The case without an error needs its own branch: an empty part is found in any text, so the
    // search below would also pass when the read failed.
    if (std::string(c.error).empty())
        EXPECT_EQ(error, "");
    else
        EXPECT_TRUE(jsonContains(error, c.error)) << error;
}

// The rules differ by member type. serial takes 2.9 but refuses -1 as out of range and true as the
// wrong kind; scale refuses true, although the diameter of a Nozzle takes it in the next test. An
// offset must hold both components, so {"x": 1} fails on the missing y. A count of 1e30 is
// reported as out of range and not forced into an int. Where the expected text carries the
// library's error id, the case also pins the kind of exception.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonNumbers,
    ::testing::Values(JsonKindCase{"scale", "2", ""}, JsonKindCase{"scale", "true", "type must be number, but is boolean"},
                      JsonKindCase{"scale", "\"2\"", "[json.exception.type_error.302] type must be number, but is string"},
                      JsonKindCase{"serial", "2.9", ""}, JsonKindCase{"serial", "-1", "out of range"},
                      JsonKindCase{"serial", "true", "type must be number, but is boolean"},
                      JsonKindCase{"name", "1", "type must be string, but is number"},
                      JsonKindCase{"offset", "\"x\"", "[json.exception.type_error.305] cannot use operator[] with a string argument with string"},
                      JsonKindCase{"offset", "{\"x\": 1}", "key 'y' not found"},
                      JsonKindCase{"nozzle", "{\"count\": 1e30}", "out of range"},
                      JsonKindCase{"nozzle", "{\"enabled\": 1}", "type must be boolean, but is number"},
                      JsonKindCase{"ownedShape", "5", "[json.exception.invalid_iterator.207] cannot use key() for non-object iterators"},
                      JsonKindCase{"layerHeights", "[3]", "cannot use operator[] with a string argument with number"}));

// Members of a Nozzle convert more freely than serial and scale do above: true becomes 1 for the
// float and for the int alike.
TEST(Json, ConversionsIntoNumbers)
{
    Nozzle nozzle;
    fillPropertiesFromJson(nozzle, json::parse(R"({"diameter": true, "count": 2.9})"));
    EXPECT_EQ(nozzle.diameter, 1.0f);
    EXPECT_EQ(nozzle.count, 2);
    // The fraction is cut towards zero: -2.9 gives -2, where rounding down would give -3.
    fillPropertiesFromJson(nozzle, json::parse(R"({"count": -2.9})"));
    EXPECT_EQ(nozzle.count, -2);
    fillPropertiesFromJson(nozzle, json::parse(R"({"count": true})"));
    EXPECT_EQ(nozzle.count, 1);
    // Text is not parsed as a number, even when it spells one.
    EXPECT_FALSE(jsonError([&] { fillPropertiesFromJson(nozzle, json::parse(R"({"count": "2"})")); }).empty());
}

// A failing read is not undone as a whole, but a list or an owned pointer is replaced completely
// or keeps what it held. Members read before the failure keep their new values, as name does here.
TEST(Json, FailedReadsLeaveEveryMemberAtItsOldOrNewValue)
{
    Machine machine;
    machine.nozzles.push_back(Nozzle{});
    machine.shapeList.add(new Circle);
    machine.ownedShape.reset(new Circle);
    // Three members of this document hold a bad value. The read ends at the first exception, so
    // this part can judge just name and nozzles; the other two are tried again on machines of
    // their own.
    const json input = json::parse(R"({
        "name": "new",
        "nozzles": [{"count": 5}, {"count": "bad"}],
        "shapeList": [{"Dot": {}}, {"Circle": {"radius": "bad"}}],
        "ownedShape": {"Square": {"side": "bad"}}
    })");
    EXPECT_THROW(fillPropertiesFromJson(machine, input), json::type_error);
    EXPECT_EQ(machine.name, "new");
    ASSERT_EQ(machine.nozzles.size(), 1u);
    // The first element, with its count of 5, is valid, yet the old list survives with its one
    // default Nozzle, whose count is 1.
    EXPECT_EQ(machine.nozzles[0].count, 1);

    Machine second;
    second.shapeList.add(new Circle);
    EXPECT_THROW(fillPropertiesFromJson(second, json::parse(R"({"shapeList": [{"Dot": {}}, {"Circle": {"radius": "bad"}}]})")),
                 json::type_error);
    // The valid Dot ahead of the bad Circle must not have been added to the list or have pushed
    // out the old element.
    ASSERT_EQ(second.shapeList.size(), 1u);
    EXPECT_NE(dynamic_cast<Circle*>(second.shapeList.items.front()), nullptr);

    Machine third;
    third.ownedShape.reset(new Circle);
    EXPECT_THROW(fillPropertiesFromJson(third, json::parse(R"({"ownedShape": {"Square": {"side": "bad"}}})")),
                 json::type_error);
    EXPECT_NE(dynamic_cast<Circle*>(third.ownedShape.get()), nullptr);
}

// A list takes whatever the JSON value yields when iterated: a text counts as one element, an
// object gives its values, and null gives none.
TEST(Json, ListsReadFromAnyKind)
{
    Machine machine;
    fillPropertiesFromJson(machine, json::parse(R"({"tags": "abc"})"));
    EXPECT_EQ(machine.tags, (DynamicArray<std::string>{"abc"}));
    fillPropertiesFromJson(machine, json::parse(R"({"tags": {"b": "x", "a": "y"}})"));
    // The values arrive in key order, not in the order of the text: "a" comes before "b", so "y"
    // is first.
    EXPECT_EQ(machine.tags, (DynamicArray<std::string>{"y", "x"}));
    fillPropertiesFromJson(machine, json::parse(R"({"tags": null})"));
    EXPECT_TRUE(machine.tags.empty());
    // The key 1 appears twice; the later entry wins and the map ends with the single pair 1 and
    // 3.0.
    fillPropertiesFromJson(machine, json::parse(R"({"layerHeights": [{"key": 1, "value": 2.0}, {"key": 1, "value": 3.0}]})"));
    EXPECT_EQ(machine.layerHeights, (std::map<int, float>{{1, 3.0f}}));
}

TEST(Json, PolymorphicMembersByTag)
{
    LogCapture log;
    Machine machine;
    machine.ownedShape.reset(new Circle);
    // A tag that names no known class, and below it an object without any tag, leave the held
    // Circle in place. Both pass silently, as the empty log shows.
    fillPropertiesFromJson(machine, json::parse(R"({"ownedShape": {"Triangle": {}}})"));
    EXPECT_NE(dynamic_cast<Circle*>(machine.ownedShape.get()), nullptr);
    fillPropertiesFromJson(machine, json::parse(R"({"ownedShape": {}})"));
    EXPECT_NE(dynamic_cast<Circle*>(machine.ownedShape.get()), nullptr);
    EXPECT_EQ(log.size(), 0u);
    // Only the first key (in key order) is examined.
    fillPropertiesFromJson(machine, json::parse(R"({"ownedShape": {"Square": {"side": 7}, "Circle": {}}})"));
    // Circle sorts before Square although the text names Square first, so the Square entry is
    // passed over.
    EXPECT_NE(dynamic_cast<Circle*>(machine.ownedShape.get()), nullptr);
    // Here Square sorts before the unknown Triangle, so a Square with side 7 replaces the Circle.
    fillPropertiesFromJson(machine, json::parse(R"({"ownedShape": {"Square": {"side": 7}, "Triangle": {}}})"));
    ASSERT_NE(dynamic_cast<Square*>(machine.ownedShape.get()), nullptr);
    EXPECT_EQ(dynamic_cast<Square*>(machine.ownedShape.get())->side, 7.0f);

    // Two elements of one type are both kept; unknown tags are dropped.
    fillPropertiesFromJson(machine, json::parse(R"({"shapeList": [{"Dot": {}}, {"Triangle": {}}, {"Dot": {"label": "2"}}]})"));
    // Three entries came in and the Triangle was dropped, which leaves the two Dots.
    ASSERT_EQ(machine.shapeList.size(), 2u);
    // Both elements share the key "Dot". The lookup finds the first, with the empty label, and not
    // the one labelled "2".
    EXPECT_EQ(machine.shapeList["Dot"]->label, "");

    // A plain pointer member receives a new object; its owner releases it.
    fillPropertiesFromJson(machine, json::parse(R"({"shape": {"Circle": {"radius": 4}}})"));
    // Ownership is taken before the ASSERT, because a failed ASSERT returns from the test and
    // would otherwise leak the object. machine.shape still points at it but must not delete it.
    std::unique_ptr<Shape> created(machine.shape);
    ASSERT_NE(dynamic_cast<Circle*>(created.get()), nullptr);
    EXPECT_EQ(dynamic_cast<Circle*>(created.get())->radius, 4.0f);
}

TEST(Json, UnregisteredObjectsAreLeftOutWithTheirMessages)
{
    LogCapture log;
    Machine machine;
    // Stranger derives from Shape but is not among the classes the reflection knows for it, so
    // there is no tag to write it under.
    machine.ownedShape.reset(new Stranger);
    machine.shapeList.add(new Stranger);
    machine.shapeList.add(new Dot);
    const json written = createPropertiesJson(machine);
    EXPECT_FALSE(written.contains("ownedShape"));
    // The Stranger leaves no null or empty entry behind; the list simply has one element fewer.
    EXPECT_EQ(written["shapeList"].size(), 1u);
    // Two Strangers were written, but this message comes exactly once, while the cast message
    // below comes at least twice.
    EXPECT_EQ(log.count("No inherited found for: tarn::test::Stranger"), 1);
    EXPECT_GE(log.count("Base class has inheritance tuple but no cast suceeded on tarn::test::Shape to"), 2);
}

// Written on its own, a keyed list is an object with an "items" member. As a member of a Machine
// it is the bare array, as in the round trip above.
TEST(Json, KeyedListsAsWholeValues)
{
    TypeKeyedList<Shape> list;
    list.add(new Dot);
    const json whole = createPropertiesJson(list);
    EXPECT_EQ(whole, json::parse(R"({"items": [{"Dot": {"label": ""}}]})"));
    TypeKeyedList<Shape> read;
    // The list starts with a Circle to show that reading replaces the content: afterwards it holds
    // the Dot alone.
    read.add(new Circle);
    fillPropertiesFromJson(read, whole);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_NE(dynamic_cast<Dot*>(read.items.front()), nullptr);
}

TEST(Json, Enumerations)
{
    LogCapture log;
    Machine machine;
    // Mixed is written as its number, 7, where Blue and Red are written as names.
    machine.shade = Shade::Mixed;
    json written = createPropertiesJson(machine);
    EXPECT_EQ(written["shade"], 7);
    // Moved to another value first, so that the read has something to change.
    machine.shade = Shade::Green;
    fillPropertiesFromJson(machine, written);
    EXPECT_EQ(machine.shade, Shade::Mixed);

    // "Crimson" is a second name for Red: it is understood when reading, but writing gives "Red".
    fillPropertiesFromJson(machine, json::parse(R"({"shade": "Crimson"})"));
    EXPECT_EQ(machine.shade, Shade::Red);
    EXPECT_EQ(createPropertiesJson(machine)["shade"], "Red");

    // A number with a fraction part is refused even when it is whole. The read logs this and
    // leaves shade at Red without throwing.
    fillPropertiesFromJson(machine, json::parse(R"({"shade": 2.0})"));
    EXPECT_EQ(machine.shade, Shade::Red);
    // typeid names differ between compilers, so the expected message is put together from typeid
    // instead of being spelled out.
    EXPECT_TRUE(log.contains("Enum from Json deserialization error: " + std::string(typeid(Shade).name()) + " 2.0"));

    // Names are matched with their case. "red" is not found, which is logged, and the conversion
    // from a number that follows throws because the value is a string.
    const std::string error = jsonError([&] { fillPropertiesFromJson(machine, json::parse(R"({"shade": "red"})")); });
    EXPECT_TRUE(jsonContains(error, "type must be number, but is string")) << error;
    EXPECT_TRUE(log.contains("There is no value provided for this enum key: " + std::string(typeid(Shade).name())
                             + " - Falling Back to default conversion from \"red\""));
}

} // namespace
} // namespace tarn::test
