// The editor items that dictionary entries make, and the values they show.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include <QVector2D>
#include <nlohmann/json.hpp>

#include "mesh/io/AssetLoader.h"
#include "reflection/TarnConstValue.h"
#include "reflection/TarnValue.h"
#include "slicer/machine/Filament.h"
#include "slicer/parameters/DrawingOrder.h"
#include "slicer/parameters/ExtrusionModulationType.h"
#include "slicer/parameters/ParameterUnits.h"
#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/dictionary/BindingPresentationDataGroup.h"
#include "tarnAppCore/dictionary/BoolBindingPresentationData.h"
#include "tarnAppCore/dictionary/EnumBindingPresentationData.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionary/StringBindingPresentationData.h"
#include "tarnAppCore/dictionary/TreeBindingPresentationData.h"
#include "tarnAppCore/dictionaryItems/DictionaryValueFormatter.h"
#include "tarnAppCore/dictionaryItems/PresentationDataItems.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumListModel.h"
#include "tarnAppCore/propertyItems/IntPropertyItem.h"
#include "tarnAppCore/propertyItems/TextPropertyItem.h"

namespace tarn::test {
namespace {

using app::SlicerParameterDictionary;
using Json = nlohmann::json;

// Reads the whole packed asset into memory, because the tests need the same text twice: once for
// the dictionary to read and once as JSON to take the expected values from.
std::string packedText()
{
    const auto stream = AssetLoader::getAssetStream(SlicerParameterDictionary::AssetPath);
    std::ostringstream text;
    text << stream->rdbuf();
    return text.str();
}

// A failed read is recorded without stopping the test, and the dictionary is returned in whatever
// state the reading left it.
SlicerParameterDictionary dictionaryFrom(const std::string& text)
{
    SlicerParameterDictionary dictionary;
    std::istringstream input(text);
    EXPECT_TRUE(dictionary.readDocument(input, "test"));
    return dictionary;
}

// The "value" of the packed file's element of the key.
Json packedEntry(const Json& document, const std::string& key)
{
    // Searches in file order and takes the first match. A missing key records a failure and gives
    // an empty object, on which a caller's at() then throws instead of comparing made-up values.
    for (const Json& element : document.at("dictionary"))
        if (element.at("key") == key)
            return element.at("value");
    ADD_FAILURE() << key;
    return Json::object();
}

double limitOf(const Json& entry, const char* name)
{
    // A limit is an object whose single member is named after its type, as in {"float_ConstValue":
    // {"value": 10.0}}. Taking the first member gives 10.0 without depending on that type name.
    return entry.at(name).begin().value().at("value").get<double>();
}

// The item of a filament's stand-by temperature carries its entry's texts, unit and limits, read
// from the file: from the packed file, and from a copy whose entry differs.
TEST(DictionaryItems, AFieldsItemTakesEverythingFromItsEntry)
{
    const std::string packed = packedText();
    // The altered copy shows that the item follows the file: texts, unit or limits fixed in code
    // could match the packed file but not both versions.
    Json copy = Json::parse(packed);
    for (Json& element : copy.at("dictionary"))
        if (element.at("key") == "standByTemperature") {
            Json& value = element.at("value");
            value["viewName"] = "Waiting temperature";
            value["toolTip"] = "Held while waiting.";
            value["parameterUnit"] = "mm";
            value["minValue"] = {{"float_ConstValue", {{"value", 10.0}}}};
            value["maxValue"] = {{"float_ConstValue", {{"value", 90.0}}}};
        }
    for (const std::string& text : {packed, copy.dump(2)}) {
        const Json document = Json::parse(text);
        const Json expected = packedEntry(document, "standByTemperature");
        const SlicerParameterDictionary dictionary = dictionaryFrom(text);
        slicer::Filament<float> filament;
        filament.standByTemperature = 42.0f;
        // The arguments are the object to bind, the entry's key, an optional other target path and
        // whether to force hidden entries. The unique_ptr owns the item; the cast pointer below
        // only looks at it.
        std::unique_ptr<app::PropertyItem> item(dictionary.createPropertyItem(&filament, "standByTemperature", "", false));
        auto* decimal = dynamic_cast<app::DecimalPropertyItem*>(item.get());
        ASSERT_NE(decimal, nullptr);
        EXPECT_EQ(decimal->viewName().toStdString(), expected.at("viewName").get<std::string>());
        EXPECT_EQ(decimal->toolTip().toStdString(), expected.at("toolTip").get<std::string>());
        EXPECT_EQ(std::to_string(decimal->parameterUnit()), expected.at("parameterUnit").get<std::string>());
        // The limits pass through float. The copy's 10 and 90 are exact in float, so comparing
        // them as doubles holds.
        EXPECT_DOUBLE_EQ(decimal->minValue().toDouble(), limitOf(expected, "minValue"));
        EXPECT_DOUBLE_EQ(decimal->maxValue().toDouble(), limitOf(expected, "maxValue"));
        EXPECT_EQ(decimal->name(), QStringLiteral("standByTemperature"));
        EXPECT_FLOAT_EQ(decimal->value().toFloat(), 42.0f);
        // The item writes into the filament.
        decimal->setValue(60.0f);
        EXPECT_FLOAT_EQ(filament.standByTemperature, 60.0f);
    }
    // Guards the test itself: if the packed entry already had this text, the second pass would
    // prove nothing about the view name.
    EXPECT_NE(packedEntry(Json::parse(packed), "standByTemperature").at("viewName"), "Waiting temperature");
}

// Walks the whole packed dictionary, decides from each entry's type and flags whether it should
// make an item, and demands one from those that should. Entries of other kinds are skipped, not
// checked for a null result.
TEST(DictionaryItems, EveryEntryOfAnItemMakingKindMakesAnItem)
{
    const SlicerParameterDictionary dictionary = dictionaryFrom(packedText());
    int made = 0;
    for (const auto& [key, entry] : dictionary.container()) {
        const app::BindingPresentationData& data = *entry;
        const auto* target = dynamic_cast<const app::TargetBindingPresentationData*>(&data);
        // A value that the slicer reads and nobody edits or binds (the slicer state's, with its
        // unit) has no editor.
        const bool readOnly = target != nullptr && !target->editable && !target->bindable && !target->defaultValue;
        // The casts also accept classes derived from the target and group types, while typeid
        // accepts exactly the tree type. A class derived from the tree type therefore counts only
        // if one of the casts matches it.
        const bool makes = (target != nullptr && !readOnly) ||
                           dynamic_cast<const app::BindingPresentationDataGroup*>(&data) != nullptr ||
                           typeid(data) == typeid(app::TreeBindingPresentationData);
        if (!makes)
            continue;
        // A copy: making a numeric item may adjust its steps.
        std::unique_ptr<app::BindingPresentationData> copy(data.clone());
        // Declared after the copy, so the item is destroyed before the data it was made from.
        std::unique_ptr<app::PropertyItem> item(app::createPresentationItem(*copy));
        EXPECT_NE(item, nullptr) << key;
        ++made;
    }
    // Without a lower bound the loop would also pass if the dictionary were nearly empty or the
    // conditions above skipped almost everything.
    EXPECT_GT(made, 500);
}

// The type held by the default value picks the kind of item: an int gives an integer editor, and a
// double gives none at all.
TEST(DictionaryItems, NumericItemsFollowTheirDefaultsType)
{
    auto entry = std::make_shared<app::NumericBindingPresentationData>();
    entry->decimalPlaces = 0;
    entry->stepSmall = 0.1f;
    entry->defaultValue = std::make_shared<TarnConstValue<int>>(3);
    entry->minValue = std::make_shared<TarnConstValue<int>>(0);
    entry->maxValue = std::make_shared<TarnConstValue<int>>(10);
    // The entry is marked inverted, yet the value expected below is still the plain default of 3.
    entry->inverted = true;
    std::unique_ptr<app::PropertyItem> item(app::createPresentationItem(*entry));
    auto* integer = dynamic_cast<app::IntPropertyItem*>(item.get());
    ASSERT_NE(integer, nullptr);
    // With no decimal places a small step of 0.1 could not move an integer, so it is raised to 1;
    // the large step, which is not set here, comes out as 5. The adjustment is written back to the
    // entry, which is why making an item needs a mutable one.
    EXPECT_EQ(integer->stepSmall(), 1.0);
    EXPECT_EQ(integer->stepLarge(), 5.0);
    EXPECT_EQ(entry->stepSmall, 1.0f) << "the entry keeps the adjusted steps";
    EXPECT_EQ(integer->value().toInt(), 3);

    // Only the default changes; the limits stay ints. The result is null, not an exception.
    entry->defaultValue = std::make_shared<TarnConstValue<double>>(1.0);
    EXPECT_EQ(app::createPresentationItem(*entry), nullptr);
}

// Uses a hand-made entry, so visibility and target can be set without depending on the packed
// file.
TEST(DictionaryItems, HiddenEntriesNeedForceAndTheTargetPathBinds)
{
    auto entry = std::make_shared<app::NumericBindingPresentationData>();
    entry->visible = false;
    entry->defaultValue = std::make_shared<TarnConstValue<float>>(1.0f);
    // The entry carries the type and the member name with a null object; the live filament is
    // supplied when an item is created.
    entry->object = std::make_shared<TarnValue<slicer::Filament<float>>>(nullptr, "diameter", "Filament");
    SlicerParameterDictionary dictionary;
    dictionary.set("diameter", entry);
    slicer::Filament<float> filament;
    filament.diameter = 2.85f;
    filament.flowRate = 0.9f;
    EXPECT_EQ(dictionary.createPropertyItem(&filament, "diameter", "", false), nullptr);
    std::unique_ptr<app::PropertyItem> forced(dictionary.createPropertyItem(&filament, "diameter", "", true));
    ASSERT_NE(forced, nullptr);
    EXPECT_FLOAT_EQ(forced->value().toFloat(), 2.85f);
    // The third argument replaces the member to bind: the entry is still the one for "diameter",
    // but the item reads flowRate, giving 0.9 where the item above gave 2.85.
    std::unique_ptr<app::PropertyItem> retargeted(dictionary.createPropertyItem(&filament, "diameter", "flowRate", true));
    EXPECT_FLOAT_EQ(retargeted->value().toFloat(), 0.9f);
    // Force overrides only hiding; it cannot make an item for a key without an entry.
    EXPECT_EQ(dictionary.createPropertyItem(&filament, "no.such.key", "", true), nullptr);
}

// Collects the values in list order, hidden choices included. The cast to a reference throws
// std::bad_cast if the item is not a choice item, so a wrong kind ends the test instead of giving
// an empty list.
std::vector<int> choiceValues(const app::PropertyItem& item)
{
    std::vector<int> values;
    for (const auto& choice : dynamic_cast<const app::ChoicesPropertyItem&>(item).enumListModel()->entries())
        values.push_back(choice.value);
    return values;
}

TEST(DictionaryItems, ChoiceItemsOfHeadsAndEnumerations)
{
    auto head = app::EnumBindingPresentationData::createHeadType(0);
    std::unique_ptr<app::PropertyItem> heads(app::createPresentationItem(*head));
    ASSERT_NE(heads, nullptr);
    // Two negative values come first, then 0 to 15, which makes 18 choices.
    std::vector<int> expected{-2, -1};
    for (int i = 0; i < 16; ++i)
        expected.push_back(i);
    EXPECT_EQ(choiceValues(*heads), expected);
    const auto& entries = dynamic_cast<app::ChoicesPropertyItem&>(*heads).enumListModel()->entries();
    EXPECT_TRUE(entries[0].hidden);
    EXPECT_FALSE(entries[1].hidden);
    // Labels count heads from one, and the two leading choices shift the index: entry 17 has value
    // 15 and reads "Head#16".
    EXPECT_EQ(entries[17].viewName, QStringLiteral("Head#16"));

    auto order = app::EnumBindingPresentationData::create(slicer::DrawingOrder::Fixed);
    std::unique_ptr<app::PropertyItem> orders(app::createPresentationItem(*order));
    // The choices have an order of their own, with 3 in front, so neither an index nor a position
    // may be used as the value.
    EXPECT_EQ(choiceValues(*orders), (std::vector<int>{3, 0, 1, 2, 4}));
    // The entry's labels show, its default chosen: the enumerators' names are no labels.
    for (app::StringPair& pair : order->stringPairs)
        if (pair.key == "FreelyRevertible")
            pair.value = "Freely revertible";
    // Kept raw until the cast has been checked; from then on labelledOwner deletes the item.
    auto* labelled = dynamic_cast<app::ChoicesPropertyItem*>(app::createPresentationItem(*order));
    ASSERT_NE(labelled, nullptr);
    const std::unique_ptr<app::PropertyItem> labelledOwner(labelled);
    // Index 2 is the choice with value 1 in the order checked above.
    EXPECT_EQ(labelled->enumListModel()->entries()[2].viewName, QStringLiteral("Freely revertible"));
    // Only one pair was relabelled, so the chosen default still shows its unchanged text.
    EXPECT_EQ(labelled->currentText(), QStringLiteral("Fixed"));

    auto modulation = app::EnumBindingPresentationData::create(slicer::ExtrusionModulationType::Speed);
    std::unique_ptr<app::PropertyItem> modulations(app::createPresentationItem(*modulation));
    EXPECT_EQ(choiceValues(*modulations), (std::vector<int>{0, 1}));

    auto area = app::EnumBindingPresentationData::createAreaType(app::AreaType::Perimeter);
    std::unique_ptr<app::PropertyItem> areas(app::createPresentationItem(*area));
    ASSERT_NE(areas, nullptr);
    // Compares only the count with the entry's own pairs, so a new area type needs no change here.
    EXPECT_EQ(choiceValues(*areas).size(), area->stringPairs.size());

    // A unit is an enumeration that has no choice list. Making an item for it throws, whereas a
    // numeric entry with an unsupported type quietly gives null.
    auto unknown = std::make_shared<app::EnumBindingPresentationData>();
    unknown->defaultValue = std::make_shared<TarnConstValue<slicer::SlicerParameterUnit>>(slicer::SlicerParameterUnit::mm);
    EXPECT_THROW(app::createPresentationItem(*unknown), std::runtime_error);
}

// A text-only item shows the bound value as a finished string, so number, decimals and unit are
// checked together.
TEST(DictionaryItems, TextRowsShowTheFormattedValue)
{
    const SlicerParameterDictionary dictionary = dictionaryFrom(packedText());
    const app::DictionaryValueFormatter formatter(dictionary);
    slicer::Filament<float> filament;
    filament.diameter = 1.75f;
    std::unique_ptr<app::TextPropertyItem> text(dictionary.createTextOnlyPropertyItem(&filament, "diameter", "", false));
    ASSERT_NE(text, nullptr);
    // The expected text is built from the entry's own decimals and unit, so editing those in the
    // packed file does not break the test. With two decimals it would be "1.75", a space and the
    // unit's postfix.
    const auto entry = std::dynamic_pointer_cast<app::NumericBindingPresentationData>(dictionary.find("diameter"));
    ASSERT_TRUE(entry);
    const std::string expected = QString::number(1.75, 'f', entry->decimalPlaces).toStdString() + " " +
                                 slicer::SlicerParameterUnitToPostfix(entry->parameterUnit);
    EXPECT_EQ(text->value().toString().toStdString(), expected);
}

} // namespace
} // namespace tarn::test
