/*
 * Pins the JSON document a parameter dictionary is written as, down to its exact text. Entries are
 * built in memory, put into a dictionary and written through toJson, then compared as text, as
 * member names or as single values. Two tests go the other way: one reads the shipped file with
 * readDocument, the other fills an empty dictionary through the reflection, and both must write
 * the same text again. Because whole texts are compared, a change to a default, a property name or
 * the order of keys shows up here and in the shipped file alike.
 */
#include "DictionaryTestSupport.h"

#include <fstream>
#include <sstream>
#include <tuple>
#include <iterator>
#include <vector>

#include "reflection/PropertyJson.h"
#include "reflection/TarnLinearValue.h"
#include "reflection/TarnValueInheritance.h"

namespace tarn::test {
namespace {

using Keys = std::vector<std::string>;

// The form of a saved file: two spaces of indentation and one line feed at the end. The shipped
// file is compared with this text byte for byte, so both matter.
std::string documentText(const SlicerParameterDictionary& dictionary)
{
    return dictionary.toJson().dump(2) + "\n";
}


TEST(DictionaryDocument, AnEmptyDictionaryWritesAnEmptyList)
{
    const std::string expected = "{\n  \"dictionary\": []\n}\n";
    EXPECT_EQ(documentText(SlicerParameterDictionary()), expected);
}

// The shipped file is the dictionary's own save: read and written again, it is the same text.
TEST(DictionaryDocument, TheShippedFileIsTheDictionarysOwnSave)
{
    std::ifstream shipped(TARN_TEST_DATA_DIR "/../../assets/BindingPresentationData/dictionary.json", std::ios::binary);
    ASSERT_TRUE(shipped);
    const std::string text(std::istreambuf_iterator<char>(shipped), {});
    SlicerParameterDictionary dictionary;
    std::istringstream input(text);
    ASSERT_TRUE(dictionary.readDocument(input, "dictionary.json"));
    // An empty list would also read and write back unchanged, so the size makes sure that the file
    // really holds entries.
    EXPECT_GT(dictionary.container().size(), 1000u);
    EXPECT_EQ(documentText(dictionary), text);
}

// The keys go in unsorted and must come out sorted by byte value: "B" (0x42) before "a" (0x61),
// and "a.c" before "a[0]" because '.' is 0x2E and '[' is 0x5B.
TEST(DictionaryDocument, EntriesInByteOrderOfTheirKeysWithKeyTypeValue)
{
    const auto entry = std::make_shared<BindingPresentationData>();
    // One entry object stands under all the keys, since the order may depend on nothing but the
    // key. The last key in order begins with the byte 0xC3, which a comparison of signed chars
    // would put first.
    const auto dictionary = dictionaryOf({{"b", entry},
                                          {"B", entry},
                                          {"a[0]", entry},
                                          {"a.c", entry},
                                          {"a", entry},
                                          {"\xc3\xa9t\xc3\xa9", entry},
                                          {"z", entry}});
    const Json document = dictionary.toJson();
    EXPECT_EQ(memberNames(document), Keys{"dictionary"});
    Keys keys;
    for (const auto& element : document["dictionary"]) {
        EXPECT_EQ(memberNames(element), (Keys{"key", "type", "value"}));
        keys.push_back(element["key"]);
    }
    // A prefix comes first; a byte above 127 after every ASCII key.
    EXPECT_EQ(keys, (Keys{"B", "a", "a.c", "a[0]", "b", "z", "\xc3\xa9t\xc3\xa9"}));

    // The reflection's own form of the dictionary is the same document.
    EXPECT_EQ(createPropertiesJson(dictionary), document);
}

TEST(DictionaryDocument, ANewNumericEntryWritesItsDefaults)
{
    // The value properties such as object, defaultValue and minValue are unset in a new entry, and
    // their keys are left out rather than written as null. The small step is the float 0.1 widened
    // to double, hence 0.10000000149011612, and a whole float keeps its ".0".
    EXPECT_EQ(classObject(std::make_shared<app::NumericBindingPresentationData>()).dump(),
              R"({"bindable":true,"category":"","decimalPlaces":2,"editable":true,"inverted":false,)"
              R"("parameterUnit":"None","stepLarge":1.0,"stepSmall":0.10000000149011612,"toolTip":"","type":"None",)"
              R"("viewName":"","visible":true})");
    // Empty lists are written, as [].
    EXPECT_EQ(classObject(std::make_shared<app::EnumBindingPresentationData>()).at("stringPairs").dump(), "[]");
    EXPECT_EQ(classObject(std::make_shared<app::BindingPresentationDataGroup>()).at("paths").dump(), "[]");
}

// Not in the class list: written as the numeric class it derives from.
struct PercentPresentationData : app::NumericBindingPresentationData {
    BindingPresentationData* clone() const override { return new PercentPresentationData(*this); }
};

// The tag decides which class is made on reading, so a class without a tag of its own comes back
// as the one it was written as. In these rows that holds for the table and node entries, which
// carry the tag of the root class, and for the percent entry, which carries the numeric one.
TEST(DictionaryDocument, EveryClassWritesItsOwnTagAndProperties)
{
    // The names are listed alphabetically because the comparison below is one of order as well as
    // content. A property added to a class has to be put at its sorted place.
    const Keys base{"category", "object", "toolTip", "type", "viewName", "visible"};
    const Keys target{"bindable", "category", "defaultValue", "editable", "object", "toolTip", "type", "viewName", "visible"};
    const Keys numeric{"bindable", "category", "decimalPlaces", "defaultValue", "editable", "inverted",
                       "maxValue", "maxWarningValue", "minValue", "minWarningValue", "object", "parameterUnit",
                       "stepLarge", "stepSmall", "toolTip", "type", "viewName", "visible"};
    // The bool row has the same keys as the target row and differs in its tag alone, so the tag
    // has to be checked besides the keys.
    const std::vector<std::tuple<std::shared_ptr<BindingPresentationData>, std::string, Keys>> rows{
        {std::make_shared<BindingPresentationData>(), "BindingPresentationData", base},
        {std::make_shared<app::TreeBindingPresentationData>(), "TreeBindingPresentationData", base},
        {std::make_shared<app::TableBindingPresentationData>(), "BindingPresentationData", base},
        {std::make_shared<app::NodeBindingPresentationData>(), "BindingPresentationData", base},
        {std::make_shared<app::TargetBindingPresentationData>(), "TargetBindingPresentationData", target},
        {std::make_shared<app::BoolBindingPresentationData>(), "BoolBindingPresentationData", target},
        {std::make_shared<app::StringBindingPresentationData>(), "StringBindingPresentationData",
         Keys{"bindable", "category", "defaultValue", "editable", "multiLine", "object", "toolTip", "type", "viewName",
              "visible"}},
        {std::make_shared<app::EnumBindingPresentationData>(), "EnumBindingPresentationData",
         Keys{"bindable", "category", "defaultValue", "editable", "object", "stringPairs", "toolTip", "type", "typeId",
              "viewName", "visible"}},
        {std::make_shared<app::NumericBindingPresentationData>(), "NumericBindingPresentationData", numeric},
        {std::make_shared<PercentPresentationData>(), "NumericBindingPresentationData", numeric},
        {std::make_shared<app::BindingPresentationDataGroup>(), "BindingPresentationDataGroup",
         Keys{"category", "object", "paths", "toolTip", "type", "viewName", "visible"}},
    };
    for (const auto& [entry, tag, keys] : rows) {
        // typeid gives the class of the object itself only through a reference to it; applied to
        // the pointer it would name the pointer type for every row.
        const BindingPresentationData& object = *entry;
        SCOPED_TRACE(tag + " from " + typeid(object).name());
        // Every value property is set, so that every key of the class is written.
        entry->object = floatValue(1.0f);
        // A numeric entry passes this cast and the next one: its defaultValue is set here and its
        // four limits below. Without a value the key would be missing from the document and the
        // comparison would fail.
        if (auto* targetEntry = dynamic_cast<app::TargetBindingPresentationData*>(entry.get()))
            targetEntry->defaultValue = floatValue(2.0f);
        if (auto* numericEntry = dynamic_cast<app::NumericBindingPresentationData*>(entry.get())) {
            numericEntry->minValue = numericEntry->maxValue = floatValue(3.0f);
            numericEntry->minWarningValue = numericEntry->maxWarningValue = floatValue(4.0f);
        }
        // Copied by value, because the dictionary it is taken from lives only until the end of
        // this statement.
        const Json element = dictionaryOf({{"k", entry}}).toJson()["dictionary"][0];
        // Two members are called "type": this one beside the key is the class tag, the one inside
        // "value" is the parameter type.
        EXPECT_EQ(element["type"], tag);
        EXPECT_EQ(memberNames(element["value"]), keys);
    }
}

TEST(DictionaryDocument, FieldsAreWrittenAsStored)
{
    // A tree is written like the root class with the same fields.
    const auto tree = std::make_shared<app::TreeBindingPresentationData>();
    const auto root = std::make_shared<BindingPresentationData>();
    // The cast gives both list elements the same pointer type, without which the loop's list could
    // not be deduced.
    for (BindingPresentationData* entry : {static_cast<BindingPresentationData*>(tree.get()), root.get()}) {
        entry->object = std::make_shared<TarnValue<int>>(nullptr, "layerParams.count");
        entry->type = SlicerParameterType::Count;
        entry->viewName = "Count";
        entry->category = "Layers";
        entry->toolTip = "How many";
        entry->visible = false;
    }
    // The two tags differ, so it is the value part alone that is compared here.
    EXPECT_EQ(classObject(tree), classObject(root));
    EXPECT_EQ(classObject(root).dump(),
              R"({"category":"Layers","object":{"int_Value":{"objectType":"int","path":"layerParams.count"}},)"
              R"("toolTip":"How many","type":"Count","viewName":"Count","visible":false})");

    // A type without a name is written as its number; a negative count of decimals as it is; a unit
    // by its name.
    const auto numeric = std::make_shared<app::NumericBindingPresentationData>();
    // 9 has no name in the enumeration. Writing the number keeps the value, where a placeholder
    // name would lose it on the next read.
    numeric->type = static_cast<SlicerParameterType>(9);
    numeric->decimalPlaces = -1;
    numeric->stepLarge = 2.0f;
    numeric->parameterUnit = slicer::SlicerParameterUnit::mmPerSec;
    const Json numericObject = classObject(numeric);
    EXPECT_EQ(numericObject["type"].dump(), "9");
    EXPECT_EQ(numericObject["decimalPlaces"].dump(), "-1");
    EXPECT_EQ(numericObject["stepLarge"].dump(), "2.0");
    EXPECT_EQ(numericObject["parameterUnit"], "mmPerSec");

    // Choices keep their order and repeated keys; group paths their order.
    const auto choices = std::make_shared<app::EnumBindingPresentationData>();
    choices->typeId = "FillType";
    // The key "b" stands twice with different values: a map in place of the list would drop one
    // pair and put "a" first.
    choices->stringPairs.push_back({"b", "1"});
    choices->stringPairs.push_back({"a", "2"});
    choices->stringPairs.push_back({"b", "3"});
    EXPECT_EQ(classObject(choices)["stringPairs"].dump(),
              R"([{"key":"b","value":"1"},{"key":"a","value":"2"},{"key":"b","value":"3"}])");
    EXPECT_EQ(classObject(choices)["typeId"], "FillType");
    const auto group = std::make_shared<app::BindingPresentationDataGroup>();
    group->paths.push_back("z.b");
    group->paths.push_back("a.b");
    EXPECT_EQ(classObject(group)["paths"].dump(), R"(["z.b","a.b"])");
}

// The other direction: a dictionary with entries of seven classes is written, read into an empty
// one and written again. Equal texts mean that nothing the document holds is lost on the way.
TEST(DictionaryDocument, TheReflectionReadsTheDocumentBackToTheSameText)
{
    const auto numeric = std::make_shared<app::NumericBindingPresentationData>();
    numeric->object = std::make_shared<TarnValue<float>>(nullptr, "layerParams.height");
    numeric->defaultValue = floatValue(0.2f);
    // The value properties here are of different kinds on purpose: a locator, constants, a linear
    // value and an inheritance. Each has to be recognised again from its JSON form.
    numeric->minValue = std::make_shared<TarnLinearValue<int, int>>(nullptr, "a", "", 2, 1);
    numeric->maxWarningValue = std::make_shared<TarnValueInheritance>();
    // 0.3 has no exact float. It is written widened to double, and narrowing that on reading gives
    // the same float, so the second text has the same digits.
    numeric->stepSmall = 0.3f;
    // A parameter type without a name is written as a number, so reading has to accept a number as
    // well as a name.
    numeric->type = static_cast<SlicerParameterType>(10);
    const auto choices = std::make_shared<app::EnumBindingPresentationData>();
    choices->stringPairs.push_back({"Lines", "1"});
    choices->defaultValue = std::make_shared<TarnConstValue<std::string>>("Lines");
    const auto group = std::make_shared<app::BindingPresentationDataGroup>();
    group->paths.push_back("layerParams.height");
    const auto text = std::make_shared<app::StringBindingPresentationData>();
    text->multiLine = true;
    const auto dictionary = dictionaryOf({{"numeric", numeric},
                                          {"choices", choices},
                                          {"group", group},
                                          {"text", text},
                                          {"tree", std::make_shared<app::TreeBindingPresentationData>()},
                                          {"flag", std::make_shared<app::BoolBindingPresentationData>()},
                                          {"table", std::make_shared<app::TableBindingPresentationData>()}});
    const std::string written = documentText(dictionary);

    SlicerParameterDictionary read;
    fillPropertiesFromJson(read, Json::parse(written));
    EXPECT_EQ(documentText(read), written);
    const BindingPresentationData& readNumeric = *read.find("numeric");
    // Checks the exact class, which a dynamic_cast would not, as that also accepts derived
    // classes.
    EXPECT_EQ(typeid(readNumeric), typeid(app::NumericBindingPresentationData));
    EXPECT_NE(read.find("numeric"), numeric) << "reading makes new objects";
}

} // namespace
} // namespace tarn::test
