/*
 * Checks how a JSON document becomes a parameter dictionary: which class an element turns into,
 * how its members are converted, and what is logged when it cannot be used. Tests build a document
 * from small elements, read it, and look at the stored entry, often written back as JSON, so a
 * mismatch there can come from the reader or from the writer. Elements do not depend on each
 * other: a bad one is skipped with an error or passed over, and a good "next" behind it shows that
 * reading went on. A log capture has to exist before the read whose lines it checks.
 */
#include "DictionaryTestSupport.h"

#include <limits>
#include <sstream>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "mesh/io/AssetLoader.h"
#include "reflection/Inheritance.h"
#include "reflection/PropertyJson.h"
#include "reflection/TarnValueInheritance.h"
#include "slicer/contours/GenerationAddress.h"

namespace tarn::test {
namespace {

using Lines = std::vector<std::string>;

// The first test compares these tags with the reflection's own class list, order included. A class
// added there needs its tag here in the same place; the root class stands last.
const char* const classTags[] = {"TreeBindingPresentationData",   "NumericBindingPresentationData",
                                 "BoolBindingPresentationData",   "StringBindingPresentationData",
                                 "EnumBindingPresentationData",   "TargetBindingPresentationData",
                                 "BindingPresentationDataGroup",  "BindingPresentationData"};

// The written "value" of the entry under the key; null when there is none.
Json writtenEntry(const SlicerParameterDictionary& dictionary, const std::string& key)
{
    const auto entry = dictionary.find(key);
    return entry ? classObject(entry) : Json();
}

TEST(DictionaryReader, EveryClassTagReadsAsItsClass)
{
    // The tags are the class list's, in its walk order.
    std::vector<std::string> walked;
    for_all_inherited<BindingPresentationData>(
        [&](const InheritanceEntry<BindingPresentationData>& entry) { walked.push_back(entry.tag); });
    EXPECT_EQ(walked, std::vector<std::string>(std::begin(classTags), std::end(classTags)));

    for (const char* tag : classTags) {
        SCOPED_TRACE(tag);
        const auto dictionary = readDictionary(documentOf({elementOf("k", tag)}));
        ASSERT_TRUE(dictionary.contains("k"));
        EXPECT_EQ(inheritedTypeTag(dictionary.find("k").get()), tag);
    }
}

TEST(DictionaryReader, EachClassStoresItsDefaultsWhenValueHoldsNothing)
{
    // The expected objects grow as the classes do: five fields of the root class, two more for the
    // target classes, then what a class adds itself. update() adds the members of its argument to
    // the object and overwrites those of the same name.
    const Json base = Json::parse(R"({"category":"","toolTip":"","type":"None","viewName":"","visible":true})");
    Json target = base;
    target.update(Json::parse(R"({"bindable":true,"editable":true})"));
    Json numeric = target;
    // stepSmall is a float: 0.1f widened to the double that JSON holds is 0.10000000149011612, and
    // a plain 0.1 would not compare equal.
    numeric.update(Json::parse(R"({"decimalPlaces":2,"inverted":false,"parameterUnit":"None","stepLarge":1.0,
                                   "stepSmall":0.10000000149011612})"));
    Json text = target;
    text["multiLine"] = false;
    Json choices = target;
    choices.update(Json::parse(R"({"stringPairs":[],"typeId":""})"));
    Json group = base;
    group["paths"] = Json::array();
    const std::vector<std::pair<const char*, Json>> expected{
        {"TreeBindingPresentationData", base},     {"NumericBindingPresentationData", numeric},
        {"BoolBindingPresentationData", target},   {"StringBindingPresentationData", text},
        {"EnumBindingPresentationData", choices},  {"TargetBindingPresentationData", target},
        {"BindingPresentationDataGroup", group},   {"BindingPresentationData", base}};

    for (const auto& [tag, object] : expected) {
        // The element "none" has no "value" member at all, which must come out the same as an
        // empty object, null, an empty array or a text.
        Json missing = elementOf("none", tag);
        missing.erase("value");
        const auto dictionary = readDictionary(documentOf({elementOf("object", tag, Json::object()),
                                                           elementOf("null", tag, nullptr),
                                                           elementOf("array", tag, Json::array()),
                                                           elementOf("text", tag, "x"), missing}));
        for (const char* key : {"object", "null", "array", "text", "none"}) {
            SCOPED_TRACE(std::string(tag) + " with value " + key);
            // No value property is written: all of them are empty.
            EXPECT_EQ(writtenEntry(dictionary, key), object);
            // Some classes write the same fields, as Bool and Target do, so the JSON alone cannot
            // tell them apart; the tag can.
            EXPECT_EQ(inheritedTypeTag(dictionary.find(key).get()), tag);
        }
    }
}

// One element's value as JSON text and the outcome expected of it. Written fields that a row does
// not list are not compared.
struct ConversionCase {
    const char* name;
    const char* tag;
    const char* value;
    // The written fields of the stored entry; null when the element is skipped.
    const char* fields;
    // A logged line holds this (empty: nothing is logged).
    const char* logged;
};

// Bad input ends in two ways. A text for a number or a number for a flag costs the whole element,
// while a fraction out of range or a fraction given for the unit is logged and the element is
// stored with its other members read. Booleans pass for numbers, but a number does not pass for a
// boolean.
TEST(DictionaryReader, MembersAreConvertedAsStoredOrTheElementIsSkipped)
{
    constexpr auto numeric = "NumericBindingPresentationData";
    constexpr auto choices = "EnumBindingPresentationData";
    constexpr auto group = "BindingPresentationDataGroup";
    constexpr auto beyond = "is beyond the range of its member";
    // Numbers take two ways into an int. One with a fraction or an exponent is a double: it is cut
    // toward zero, and beyond the range it is clamped with a warning, 1e12 to 2147483647. A JSON
    // integer is narrowed without a word: 4294967298 is 2^32 + 2, so its low 32 bits leave 2.
    const ConversionCase cases[] = {
        {"fraction cut toward zero", numeric, R"({"decimalPlaces": 2.9})", R"({"decimalPlaces": 2})", ""},
        {"negative fraction cut toward zero", numeric, R"({"decimalPlaces": -1.5})", R"({"decimalPlaces": -1})", ""},
        {"fraction above int", numeric, R"({"decimalPlaces": 1e12})", R"({"decimalPlaces": 2147483647})", beyond},
        {"fraction below int", numeric, R"({"decimalPlaces": -1e12})", R"({"decimalPlaces": -2147483648})", beyond},
        {"integer beyond 32 bits keeps its low bits", numeric, R"({"decimalPlaces": 4294967298})",
         R"({"decimalPlaces": 2})", ""},
        {"boolean as a count", numeric, R"({"decimalPlaces": false})", R"({"decimalPlaces": 0})", ""},
        {"boolean step", numeric, R"({"stepSmall": true})", R"({"stepSmall": 1.0})", ""},
        {"integer step", numeric, R"({"stepLarge": 5})", R"({"stepLarge": 5.0})", ""},
        {"step beyond a float", numeric, R"({"stepLarge": -1e39})", R"({"stepLarge": -3.4028234663852886e38})", beyond},
        {"step as a text", numeric, R"({"stepSmall": "1"})", nullptr, "type must be number, but is string"},
        {"parameter type by name", numeric, R"({"type": "Price"})", R"({"type": "Price"})", ""},
        {"parameter type without a name", numeric, R"({"type": 9})", R"({"type": 9})", ""},
        {"parameter type in other case", numeric, R"({"type": "price"})", nullptr,
         "There is no value provided for this enum key: "},
        {"unit by name", numeric, R"({"parameterUnit": "mmPerSec"})", R"({"parameterUnit": "mmPerSec"})", ""},
        {"unit by number", numeric, R"({"parameterUnit": 21})", R"({"parameterUnit": "mmPerSec"})", ""},
        {"unit as a fraction keeps None and later keys are read", numeric,
         R"({"parameterUnit": 1.5, "stepSmall": 2, "inverted": true})",
         R"({"parameterUnit": "None", "stepSmall": 2.0, "inverted": true})", "Enum from Json deserialization error: "},
        {"unit of an unknown name", numeric, R"({"parameterUnit": "MM"})", nullptr,
         "There is no value provided for this enum key: "},
        {"flag as a number", numeric, R"({"visible": 1})", nullptr, "type must be boolean, but is number"},
        {"inverted as a number", numeric, R"({"inverted": 1})", nullptr, "type must be boolean, but is number"},
        {"text as null", choices, R"({"typeId": null})", nullptr, "type must be string, but is null"},
        {"pairs as an object, by member name", choices,
         R"({"stringPairs": {"b": {"key": "Grid", "value": "Grid fill"}, "a": {"key": "Lines"}, "c": 5}})",
         R"({"stringPairs": [{"key": "Lines", "value": ""}, {"key": "Grid", "value": "Grid fill"},
                             {"key": "", "value": ""}]})", ""},
        {"pairs as one number", choices, R"({"stringPairs": 5})", R"({"stringPairs": [{"key": "", "value": ""}]})", ""},
        {"pairs object whose member is a number", choices, R"({"stringPairs": {"key": 5}})",
         R"({"stringPairs": [{"key": "", "value": ""}]})", ""},
        {"pair whose key is a number", choices, R"({"stringPairs": [{"key": "Lines"}, {"key": 5}]})", nullptr,
         "type must be string, but is number"},
        {"pairs null", choices, R"({"stringPairs": null})", R"({"stringPairs": []})", ""},
        {"paths null", group, R"({"paths": null})", R"({"paths": []})", ""},
        {"paths as one text", group, R"({"paths": "a"})", R"({"paths": ["a"]})", ""},
        {"paths as an object", group, R"({"paths": {"z": "a", "b": "c"}})", R"({"paths": ["c", "a"]})", ""},
        {"paths holding a number", group, R"({"paths": ["a", 1]})", nullptr, "type must be string, but is number"},
        {"keys of other classes are ignored", group, R"({"multiLine": 1, "defaultValue": 3, "visible": false})",
         R"({"visible": false})", ""},
        {"names in other case are other keys", numeric, R"({"Visible": 1, "StepSmall": "x"})",
         R"({"visible": true, "stepSmall": 0.10000000149011612})", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        const auto dictionary =
            readDictionary(documentOf({elementOf("k", row.tag, Json::parse(row.value)), elementOf("next", row.tag)}));
        EXPECT_TRUE(dictionary.contains("next"));
        if (row.fields == nullptr) {
            EXPECT_FALSE(dictionary.contains("k"));
            EXPECT_EQ(log.count("The parameter dictionary entry \"k\" is skipped: "), 1);
        } else {
            const Json written = writtenEntry(dictionary, "k");
            const Json fields = Json::parse(row.fields);
            // written is const, and operator[] on a const Json requires that the key exists, so a
            // row may list only fields that its class writes.
            for (const auto& [field, value] : fields.items())
                EXPECT_EQ(written[field], value) << field;
            EXPECT_EQ(log.count("is skipped"), 0);
        }
        // logged is a C string, and a first character of 0 means the empty text. The message
        // behind the expectation is built only when it fails, and then the log has at least one
        // line for front() to return.
        if (*row.logged == 0)
            EXPECT_EQ(log.size(), 0u) << log.lines().front();
        else
            EXPECT_TRUE(log.contains(row.logged)) << (log.size() ? log.lines().front() : "nothing logged");
    }
}

TEST(DictionaryReader, ClampedNumbersAreWarnedWithTheirEntry)
{
    LogCapture log;
    readDictionary(documentOf({elementOf("layer.height", "NumericBindingPresentationData",
                                         Json::parse(R"({"decimalPlaces": 1e12})"))}));
    // 1e12 is dumped as a double, hence "1000000000000.0". Comparing the whole log also shows that
    // the entry was clamped and not skipped, since skipping would add an error line.
    EXPECT_EQ(loggedLines(log), Lines{"[warning] The parameter dictionary entry \"layer.height\": \"decimalPlaces\" "
                                      "1000000000000.0 is beyond the range of its member; 2147483647 is used"});
}

TEST(DictionaryReader, TheFirstBadKeyInPropertyOrderNamesTheFailure)
{
    // "object" comes first: its error is the one reported, and the unknown type name is never read.
    LogCapture log;
    // Each of the three members is bad. The JSON library keeps them sorted by name, which puts
    // multiLine first; that object is the one reported shows that the walk follows the properties
    // of the class and not the members of the document.
    readDictionary(documentOf({elementOf("k", "StringBindingPresentationData",
                                         Json::parse(R"({"multiLine": 1, "type": "Nope", "object": null})"))}));
    EXPECT_EQ(loggedLines(log), Lines{"[error] The parameter dictionary entry \"k\" is skipped: "
                                      "[json.exception.invalid_iterator.207] cannot use key() for non-object iterators"});
}

// One value property as JSON text and what is written back for it. The text in logged is compared
// for skipped rows alone; the other rows must log nothing and leave it at its default.
struct ValueCase {
    const char* name;
    const char* property;
    // The written property; null when the property stays empty, absent when the element is skipped.
    Json written;
    const char* logged = "";
};

TEST(DictionaryReader, ValuePropertiesAreReadByTheirFirstTag)
{
    using AddressType = slicer::GenerationAddress<float>::AddressType;
    // Three outcomes need three marks. Null already stands for a property that stays empty, so a
    // skipped element is marked with the JSON library's discarded state, which is_discarded()
    // tells apart from null.
    const Json skipped = Json::value_t::discarded;
    // Rows below keep a plain pointer into this string, so it has to be declared before them and
    // outlive them.
    const std::string notObject = "[json.exception.invalid_iterator.207] cannot use key() for non-object iterators";
    // The tag is the first member name in byte order: "B" is 0x42 and "f" is 0x66, so Bed_Value is
    // used and float_Value is not. An unknown tag or {} leaves the property empty without a log
    // line, while null, a number, an empty array or a text in place of the object costs the whole
    // entry. A float constant of 1e300 costs it too, unlike stepLarge, which is clamped.
    const ValueCase cases[] = {
        {"first member in byte order: upper case sorts first", R"({"float_Value": {}, "Bed_Value": {}})",
         Json::parse(R"({"Bed_Value": {"objectType": "Bed", "path": ""}})")},
        {"constant of the address type", R"({"AddresserType_ConstValue": {"value": 2}})",
         Json{{"AddresserType_ConstValue", {{"value", toJson(static_cast<AddressType>(2))}}}}},
        {"typed value of the address type", R"({"AddressType_TypedValue": {"value": 2}})",
         Json::parse(R"({"AddressType_TypedValue": {"value": 2}})")},
        {"constant tag spelt like the typed one", R"({"AddressType_ConstValue": {"value": 2}})", nullptr},
        {"tag in other case", R"({"Float_ConstValue": {"value": 2}})", nullptr},
        {"empty object names no tag", "{}", nullptr},
        {"bed form constant by name", R"({"BedForm_ConstValue": {"value": "Hexa"}})",
         Json::parse(R"({"BedForm_ConstValue": {"value": "Hexa"}})")},
        {"bed form typed value by name", R"({"BedForm_TypedValue": {"value": "Hexa"}})", skipped,
         "type must be number, but is string"},
        {"bed form typed value by number", R"({"BedForm_TypedValue": {"value": 2}})",
         Json::parse(R"({"BedForm_TypedValue": {"value": 2}})")},
        {"computed loop count from null", R"({"ComputedLoopCount": null})",
         Json::parse(R"({"ComputedLoopCount": {"objectType": "Handler", "path": "computed.loopCount",
                                               "wallThickness": 0.4000000059604645}})")},
        {"computed speed keeps its factor 1", R"({"ComputedMaxSpeedValue": {}})",
         Json::parse(R"({"ComputedMaxSpeedValue": {"factor": 1.0, "objectType": "Handler", "offset": 0.0,
                                                   "path": "computed.maxSpeed"}})")},
        {"linear value starts at factor 0", R"({"float_float_LinearValue": {"path": "a.b"}})",
         Json::parse(R"({"float_float_LinearValue": {"factor": 0.0, "objectType": "float", "offset": 0.0,
                                                     "path": "a.b"}})")},
        {"placeholder ignores its content", R"({"tarnConcreteValue": {"value": 1}})",
         Json::parse(R"({"tarnConcreteValue": null})")},
        {"constant from a number keeps its start", R"({"float_ConstValue": 5})",
         Json::parse(R"({"float_ConstValue": {"value": 0.0}})")},
        {"vector without some components keeps 0 there", R"({"vector3_ConstValue": {"value": {"y": 2}}})",
         Json::parse(R"({"vector3_ConstValue": {"value": {"x": 0.0, "y": 2.0, "z": 0.0}}})")},
        {"vector without any component", R"({"vector2_ConstValue": {"value": {}}})",
         Json::parse(R"({"vector2_ConstValue": {"value": {"x": 0.0, "y": 0.0}}})")},
        {"vector with a text component", R"({"vector2_ConstValue": {"value": {"y": "1"}}})", skipped,
         "type must be number, but is string"},
        {"vector from a number", R"({"vector2_ConstValue": {"value": 5}})", skipped,
         "cannot use operator[] with a string argument with number"},
        {"double constant from a boolean", R"({"double_ConstValue": {"value": true}})", skipped,
         "type must be number, but is boolean"},
        {"float constant beyond a float", R"({"float_ConstValue": {"value": 1e300}})", skipped,
         "out of range of a float member"},
        {"null", "null", skipped, notObject.c_str()},
        {"number", "3", skipped, notObject.c_str()},
        {"empty array", "[]", skipped, notObject.c_str()},
        {"text", R"("float_ConstValue")", skipped, notObject.c_str()},
    };
    for (const auto& row : cases) {
        // The first property comes with the target classes and the second with the numeric class;
        // both must treat the same tag alike.
        for (const char* property : {"defaultValue", "maxWarningValue"}) {
            SCOPED_TRACE(std::string(row.name) + " as " + property);
            LogCapture log;
            const auto dictionary = readDictionary(documentOf(
                {elementOf("k", "NumericBindingPresentationData", Json{{property, Json::parse(row.property)}}),
                 elementOf("next", "BoolBindingPresentationData")}));
            EXPECT_TRUE(dictionary.contains("next"));
            if (row.written.is_discarded()) {
                EXPECT_FALSE(dictionary.contains("k"));
                // This check is fatal so that the message of the next one does not ask an empty
                // log for its last line.
                ASSERT_EQ(log.count("The parameter dictionary entry \"k\" is skipped: "), 1);
                EXPECT_TRUE(log.contains(row.logged)) << log.lines().back();
                continue;
            }
            ASSERT_TRUE(dictionary.contains("k"));
            const Json written = writtenEntry(dictionary, "k");
            // A property left empty is not written, and operator[] on a const Json requires the
            // key, so contains() is asked first and an absent property is compared as null.
            EXPECT_EQ(written.contains(property) ? written[property] : Json(), row.written);
            EXPECT_EQ(log.size(), 0u);
            // The other value properties stay empty.
            EXPECT_EQ(written.size(), 12u + (row.written.is_null() ? 0u : 1u));
        }
    }
}

TEST(DictionaryReader, AReadPlaceholderCopiesAsAPlaceholder)
{
    const auto dictionary = readDictionary(
        documentOf({elementOf("k", "BoolBindingPresentationData", Json::parse(R"({"object": {"tarnConcreteValue": 0}})"))}));
    const auto entry = dictionary.find("k");
    ASSERT_TRUE(entry && entry->object);
    // The copy is taken in two steps, the entry first and then the value in it, and the value must
    // still be of the placeholder class after both.
    std::unique_ptr<BindingPresentationData> copy(entry->clone());
    std::unique_ptr<TarnValueBase> value(copy->object->clone());
    const TarnValueBase& copied = *value;
    EXPECT_EQ(typeid(copied), typeid(TarnValueInheritance));
}

TEST(DictionaryReader, ElementsOfTheWrongShapeAreSkippedAndTheNextIsRead)
{
    struct ShapeCase {
        const char* name;
        Json element;
        // The one error, empty when the element is passed over in silence.
        std::string logged;
    };
    // These elements start as good ones and lose or change a single member, so a row can fail for
    // that reason alone.
    Json noKey = elementOf("k", "BoolBindingPresentationData");
    noKey.erase("key");
    Json noType = elementOf("k", "BoolBindingPresentationData");
    noType.erase("type");
    Json numberKey = elementOf("k", "BoolBindingPresentationData");
    numberKey["key"] = 5;
    const auto typed = [](Json type) {
        Json typedElement = elementOf("k", "x");
        typedElement["type"] = std::move(type);
        return typedElement;
    };
    // An element without a usable key is named by its place: /dictionary/0 is the JSON pointer to
    // the first one. Once the key is known the error names the entry by it, as the row without a
    // type shows.
    const std::string element = "[error] The parameter dictionary element \"/dictionary/0\" is skipped: ";
    // A type that is not one of the class list's tags is passed over in silence, be it a number,
    // an array, a tag in other case or with a trailing blank, or a class outside the list. A
    // missing type is an error.
    const std::vector<ShapeCase> cases{
        {"an array", Json::array(), element + "it is array, not an object"},
        {"null", nullptr, element + "it is null, not an object"},
        {"a number", 3, element + "it is number, not an object"},
        {"no key", noKey, element + "it has no \"key\""},
        {"a number as key", numberKey, element + "its \"key\" is number, not a string"},
        {"no type", noType, "[error] The parameter dictionary entry \"k\" is skipped: it has no \"type\""},
        {"a number as type", typed(7), ""},
        {"a tag in other case", elementOf("k", "treeBindingPresentationData"), ""},
        {"a tag with a blank", elementOf("k", "BoolBindingPresentationData "), ""},
        {"the node class", elementOf("k", "NodeBindingPresentationData"), ""},
        {"the table class", elementOf("k", "TableBindingPresentationData"), ""},
        {"a tag inside an array", typed(Json::array({"BoolBindingPresentationData"})), ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        SlicerParameterDictionary dictionary;
        EXPECT_NO_THROW(fillPropertiesFromJson(
            dictionary, documentOf({row.element, elementOf("next", "StringBindingPresentationData")})));
        EXPECT_EQ(keysOf(dictionary), std::vector<std::string>{"next"});
        EXPECT_EQ(loggedLines(log), row.logged.empty() ? Lines{} : Lines{row.logged});
    }

    // A key that is not UTF-8 is named with its bad bytes replaced.
    LogCapture log;
    // The number given for visible makes the entry fail, so that its key has to appear in a
    // message. The byte 0xff occurs nowhere in UTF-8 and is replaced by U+FFFD, whose bytes are ef
    // bf bd.
    readDictionary(documentOf({elementOf("a\xff", "BoolBindingPresentationData", Json{{"visible", 0}})}));
    EXPECT_EQ(loggedLines(log), Lines{"[error] The parameter dictionary entry \"a\xef\xbf\xbd\" is skipped: "
                                      "[json.exception.type_error.302] type must be boolean, but is number"});
}

TEST(DictionaryReader, TheLaterOfTwoEntriesWithOneKeyWinsUnlessItFails)
{
    // A failing element leaves the earlier one with its key in place. Key "b" shows it twice: a
    // text for "inverted" costs the second element, and the third has a tag outside the class
    // list. For key "a" the later element wins although its class is another one.
    const auto dictionary = readDictionary(documentOf({
        elementOf("a", "BoolBindingPresentationData", Json{{"viewName", "first"}}),
        elementOf("a", "StringBindingPresentationData", Json{{"viewName", "second"}}),
        elementOf("b", "BoolBindingPresentationData", Json{{"viewName", "first"}}),
        elementOf("b", "NumericBindingPresentationData", Json{{"viewName", "second"}, {"inverted", "yes"}}),
        elementOf("b", "NodeBindingPresentationData", Json{{"viewName", "third"}}),
    }));
    EXPECT_EQ(inheritedTypeTag(dictionary.find("a").get()), "StringBindingPresentationData");
    EXPECT_EQ(dictionary.find("a")->viewName, "second");
    EXPECT_EQ(inheritedTypeTag(dictionary.find("b").get()), "BoolBindingPresentationData");
    EXPECT_EQ(dictionary.find("b")->viewName, "first");
}

TEST(DictionaryReader, TheDocumentsShapeDecidesWhatIsRead)
{
    const auto held = dictionaryOf({{"held", std::make_shared<BindingPresentationData>()}});
    // Each call starts from its own copy of the dictionary with the key "held". A result without
    // "held" means that the old entries were dropped, one with it that the document left them
    // alone.
    const auto readOver = [&](const Json& document) {
        SlicerParameterDictionary dictionary = held;
        fillPropertiesFromJson(dictionary, document);
        return keysOf(dictionary);
    };
    using Keys = std::vector<std::string>;
    // The member "dictionary" decides: when it is there, even as null, the old entries go; when
    // the document lacks it or is not an object, they stay.
    EXPECT_EQ(readOver(Json::parse(R"({"dictionary": []})")), Keys{});
    EXPECT_EQ(readOver(Json::parse(R"({"dictionary": null})")), Keys{});
    EXPECT_EQ(readOver(Json::parse(R"({"entries": []})")), Keys{"held"});
    EXPECT_EQ(readOver(Json::parse(R"([{"dictionary": []}])")), Keys{"held"});
    EXPECT_EQ(readOver(Json()), Keys{"held"});

    // An object is read by its member values in name order: "b" after "a" wins the key.
    const Json object = Json{{"dictionary",
                              {{"b", elementOf("k", "BoolBindingPresentationData")},
                               {"a", elementOf("k", "StringBindingPresentationData")},
                               {"c", elementOf("other", "BindingPresentationData")}}}};
    const auto dictionary = readDictionary(object);
    // The names "a", "b" and "c" do not become keys: those come from the elements, and "a" and "b"
    // both carry "k".
    EXPECT_EQ(keysOf(dictionary), (Keys{"k", "other"}));
    EXPECT_EQ(inheritedTypeTag(dictionary.find("k").get()), "BoolBindingPresentationData");

    // A single element and an object's bad member are named by their place.
    LogCapture log;
    // An element standing where the list belongs is taken for an object of elements, so its
    // members are visited in turn. "key" and "type" are texts and "value" is an object without a
    // key, which gives the first three errors below.
    EXPECT_EQ(readOver(Json{{"dictionary", elementOf("one", "BindingPresentationData")}}), Keys{});
    // A JSON pointer writes a slash inside a name as ~1, so "a/b" is named a~1b and cannot be
    // taken for two steps.
    EXPECT_EQ(readOver(Json{{"dictionary", {{"a/b", 3}}}}), Keys{});
    // A lone number counts as one element whose place is the list itself, hence no index in its
    // error. The old entries are gone here as well.
    EXPECT_EQ(readOver(Json{{"dictionary", 3}}), Keys{});
    EXPECT_EQ(loggedLines(log),
              (Lines{"[error] The parameter dictionary element \"/dictionary/key\" is skipped: it is string, not an object",
                     "[error] The parameter dictionary element \"/dictionary/type\" is skipped: it is string, not an object",
                     "[error] The parameter dictionary element \"/dictionary/value\" is skipped: it has no \"key\"",
                     "[error] The parameter dictionary element \"/dictionary/a~1b\" is skipped: it is number, not an object",
                     "[error] The parameter dictionary element \"/dictionary\" is skipped: it is number, not an object"}));
}

TEST(DictionaryReader, TheTextOfADocumentIsParsedOrNamedInOneError)
{
    SlicerParameterDictionary dictionary = dictionaryOf({{"held", std::make_shared<BindingPresentationData>()}});
    LogCapture log;
    std::istringstream broken(R"({"dictionary": [)");
    EXPECT_FALSE(dictionary.readDocument(broken, "broken.json"));
    // The text breaks off inside the array, and a document that does not parse must not empty the
    // dictionary: the entry held before is still there.
    EXPECT_TRUE(dictionary.contains("held"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log.contains("[error] The parameter dictionary \"broken.json\" is not read: "
                             "[json.exception.parse_error.101]"))
        << log.lines().front();

    // The dictionary the program carries reads without a word.
    const auto packed = AssetLoader::getAssetStream("assets/BindingPresentationData/dictionary.json");
    // The stream is dereferenced in the next step, so a missing asset has to end the test here.
    ASSERT_TRUE(packed);
    EXPECT_TRUE(dictionary.readDocument(*packed, "assets/BindingPresentationData/dictionary.json"));
    EXPECT_TRUE(dictionary.contains("layerParams.minimumTime"));
    // The one line is still that of the broken document: the same capture has been running since,
    // and the packed dictionary added nothing to it.
    EXPECT_EQ(log.size(), 1u);
}

} // namespace
} // namespace tarn::test
