/*
 * Checks the name tables that turn enumerations into text and JSON and back. A generic helper
 * walks each table and ties to_enum, fromJson, toJson and enumName together; the tests then pin
 * particular names, numbers and orders, aliases, values without a name, failing input and
 * reflection access. LogCapture counts messages, so where a test checks the log, the order of the
 * calls before it matters.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "reflection/LogCapture.h"
#include "reflection/Reflection.h"
#include "slicer/parameters/AdhesionType.h"
#include "slicer/parameters/AvoidanceConditionType.h"
#include "slicer/parameters/CollisionEvaderStrategy.h"
#include "slicer/parameters/ContourFlags.h"
#include "slicer/parameters/DrawingOrder.h"
#include "slicer/parameters/ExtrusionModulationType.h"
#include "slicer/parameters/FillType.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/parameters/SlicerParameterType.h"
#include "slicer/parameters/SlicerParameterUnit.h"
#include "slicer/parameters/TravelConditionType.h"

namespace tarn::slicer::test {

namespace {

using tarn::test::LogCapture;
using Containment = HeightRange<float>::ContainmentType;

// Every name of the table reads back as its value, and the canonical name of each value is the
// first name that carries it.
template <typename E>
void expectTableConsistent()
{
    // Walks entries, not distinct values, so an alias is checked under its own name as well.
    for (const auto& entry : enumNameTable<E>()) {
        EXPECT_EQ(to_enum<E>(entry.name), entry.value) << entry.name;
        E read{};
        fromJson(nlohmann::json(entry.name), read);
        EXPECT_EQ(read, entry.value) << entry.name;
        // Compared with enumName of the value and not with entry.name, because an alias is written
        // back under another name: "TopExcluded" reads as 0 and is written "BottomExcluded".
        EXPECT_EQ(toJson(read), nlohmann::json(enumName(entry.value))) << entry.name;
    }
}

// Counts entries, so aliases and repeated names add to the size.
template <typename E>
std::size_t tableSize()
{
    return enumNameTable<E>().size();
}

} // namespace

TEST(EnumTables, NamesValuesAndOrder)
{
    expectTableConsistent<SlicerParameterType>();
    expectTableConsistent<SlicerParameterUnit>();
    expectTableConsistent<DrawingOrder>();
    expectTableConsistent<CollisionEvaderStrategy>();
    expectTableConsistent<FillType>();
    expectTableConsistent<Containment>();
    expectTableConsistent<TravelConditionType>();
    expectTableConsistent<AvoidanceConditionType>();
    expectTableConsistent<ExtrusionModulationType>();
    expectTableConsistent<AdhesionType>();
    expectTableConsistent<ContourFlags>();

    // These sizes pin the tables: adding or removing even an alias changes them.
    EXPECT_EQ(tableSize<SlicerParameterUnit>(), 41u);
    EXPECT_EQ(tableSize<FillType>(), 30u);
    EXPECT_EQ(tableSize<Containment>(), 12u);

    // "Price" stands twice: the choice lists built from the names carry both entries.
    EXPECT_EQ(enumKeys<SlicerParameterType>(),
              (DynamicArray<std::string>{"None", "Length", "Height", "Width", "Depth", "Thickness", "Distance",
                                         "Diameter", "Radius", "Time", "Angle", "Speed", "Acceleration", "Rpm", "Mass",
                                         "Density", "Count", "Percentage", "Temperature", "TemperatureSpeed", "Factor",
                                         "Price", "Flag", "Enumerable", "AreaType", "Head", "Text", "Price"}));
    // The consistency check passes only if both "Price" entries hold what to_enum returns, so both
    // carry 28.
    EXPECT_EQ(static_cast<int>(enumNameTable<SlicerParameterType>().back().value), 28);
    EXPECT_EQ(to_enum<SlicerParameterType>("Price"), SlicerParameterType::Price);
    EXPECT_EQ(static_cast<int>(SlicerParameterType::Price), 28);
    EXPECT_EQ(toJson(SlicerParameterType::Price), "Price");
    EXPECT_EQ(static_cast<int>(to_enum<SlicerParameterUnit>("dollar")), 33);
    EXPECT_EQ(static_cast<int>(to_enum<SlicerParameterUnit>("Celsius")), 31);
    EXPECT_EQ(enumKeys<SlicerParameterUnit>().back(), "pound");
    EXPECT_EQ(enumKeys<DrawingOrder>(),
              (DynamicArray<std::string>{"Optimizable", "Fixed", "FreelyRevertible", "FixedReverted", "Circulatable"}));
    EXPECT_EQ(toJson(static_cast<FillType>(19)), "Westvale");
    EXPECT_EQ(toJson(FillType::Meander), "Meander");
    // Table order is not value order: Brim is 1 and Skirt 2, yet the key list below has Skirt
    // first. Choice lists follow the table, so reordering entries to match the numbers would
    // change them.
    EXPECT_EQ(static_cast<int>(to_enum<AdhesionType>("Brim")), 1);
    EXPECT_EQ(static_cast<int>(to_enum<AdhesionType>("Skirt")), 2);
    EXPECT_EQ(enumKeys<AdhesionType>(), (DynamicArray<std::string>{"None", "Skirt", "Brim", "Raft"}));
    EXPECT_EQ(enumKeys<ContourFlags>(), (DynamicArray<std::string>{"All", "Bottom", "Top", "Middle", "None"}));
}

TEST(EnumTables, AliasesAndUnnamedValues)
{
    // Holds the name read, the number it must become and the JSON written afterwards, which is the
    // canonical name and may differ from the one read.
    struct Case {
        const char* name;
        int value;
        nlohmann::json written;
    };
    const Case containments[] = {
        {"TopExcluded", 0, "BottomExcluded"}, {"Regular", 2, "TopIncluded"},  {"Inverted", 1, "BottomIncluded"},
        {"Full", 3, "Full"},                  {"Partial", 12, "Partial"},    {"TopFullContainment", 0, "BottomExcluded"},
    };
    for (const Case& c : containments) {
        Containment read{};
        fromJson(nlohmann::json(c.name), read);
        EXPECT_EQ(static_cast<int>(read), c.value) << c.name;
        EXPECT_EQ(toJson(read), c.written) << c.name;
    }
    // Combinations without a name of their own travel as integers, without a log.
    LogCapture log;
    // The numbers act as bit sets: 5 combines bits 1 and 4, and no single name covers it, so the
    // number itself must survive the round trip.
    for (int unnamed : {5, 6, 7, 9, 10, 11, 13, 14, 15}) {
        Containment read{};
        fromJson(nlohmann::json(unnamed), read);
        EXPECT_EQ(toJson(read), unnamed);
    }
    // Integers are not checked against the table; 99 and -4 are taken over and written back
    // unchanged.
    DrawingOrder order{};
    fromJson(nlohmann::json(99), order);
    EXPECT_EQ(toJson(order), 99);
    fromJson(nlohmann::json(-4), order);
    EXPECT_EQ(toJson(order), -4);
    // 9 has no name although the table has 28 entries, so a position in the key list must not be
    // used as a value.
    EXPECT_EQ(toJson(static_cast<SlicerParameterType>(9)), 9);
    EXPECT_EQ(toJson(static_cast<ExtrusionModulationType>(5)), 5);
    // Has to come before the std::to_string calls below, which do log for unnamed values; toJson
    // does not.
    EXPECT_EQ(log.size(), 0u);

    // Text of an unnamed value: the number, after a logged error.
    EXPECT_EQ(std::to_string(static_cast<SlicerParameterType>(9)), "9");
    EXPECT_EQ(std::to_string(static_cast<AdhesionType>(7)), "7");
    EXPECT_EQ(log.count("There is no string provided for this enum value, using fallback integer conversion: "), 2);
    EXPECT_EQ(std::to_string(AdhesionType::Brim), "Brim");
}

TEST(EnumTables, ReadingErrors)
{
    LogCapture log;
    // Starts from a value other than the zero one, so that a failed read resetting the variable
    // would show.
    DrawingOrder order = DrawingOrder::Circulatable;
    // Only integers and strings are candidates: 3.0 is refused because it is parsed as a
    // floating-point number. Each of the four texts logs one error and leaves the variable alone,
    // without throwing.
    for (const char* text : {"3.0", "true", "null", "[]"}) {
        fromJson(nlohmann::json::parse(text), order);
        EXPECT_EQ(order, DrawingOrder::Circulatable) << text;
    }
    EXPECT_EQ(log.count("Enum from Json deserialization error: "), 4);

    // Names are case-sensitive. An unknown string is logged and then handed to the numeric
    // conversion, which throws the library's type_error, so a caller must expect an exception
    // here, unlike for the four inputs above.
    try {
        fromJson(nlohmann::json("fixed"), order);
        FAIL() << "a wrong-case name must fail";
    } catch (const nlohmann::json::type_error& error) {
        EXPECT_NE(std::string(error.what()).find("type must be number, but is string"), std::string::npos);
    }
    EXPECT_EQ(order, DrawingOrder::Circulatable);
    EXPECT_TRUE(log.contains(" - Falling Back to default conversion from \"fixed\""));

    // Called directly, to_enum throws std::invalid_argument for an unknown key and not the JSON
    // type_error.
    try {
        to_enum<SlicerParameterUnit>("");
        FAIL() << "the empty key names no unit";
    } catch (const std::invalid_argument& error) {
        const std::string text = error.what();
        // rfind with position 0 tests for a prefix.
        EXPECT_EQ(text.rfind("There is no value provided for this enum key: ", 0), 0u);
        EXPECT_EQ(text.substr(text.size() - 3), " - ");
    }
}

TEST(EnumTables, EnumerationValuesAreLeavesOfPathAccess)
{
    FillType fill = FillType::Lines;
    // An empty path means the value itself; any further path fails, since an enumeration has
    // nothing below it.
    EXPECT_EQ(getProperty(fill, "").as<FillType>(), FillType::Lines);
    try {
        getProperty(fill, "x");
        FAIL() << "an enumeration has no properties";
    } catch (const std::invalid_argument& error) {
        // The type name is taken from typeid at run time because its spelling depends on the
        // compiler.
        EXPECT_EQ(std::string(error.what()), std::string("This object has no properties:x ") + typeid(FillType).name());
    }

    AdhesionType adhesion = AdhesionType::Raft;
    // The result tells whether the value was already there: Raft onto Raft is true, Raft onto None
    // is false, though it is written.
    EXPECT_TRUE(setProperty(adhesion, "", heterogenous_value(AdhesionType::Raft)));
    adhesion = AdhesionType::None;
    EXPECT_FALSE(setProperty(adhesion, "", heterogenous_value(AdhesionType::Raft)));
    EXPECT_EQ(adhesion, AdhesionType::Raft);
    // An int is not accepted in place of the enumeration, whatever its number.
    EXPECT_THROW(setProperty(adhesion, "", heterogenous_value(3)), std::bad_any_cast);
    try {
        setProperty(adhesion, "x", heterogenous_value(AdhesionType::Raft));
        FAIL() << "an enumeration has no properties";
    } catch (const std::string& text) {
        // setProperty throws a std::string here, while getProperty throws std::invalid_argument; a
        // handler for std::exception would not catch it.
        EXPECT_EQ(text, std::string("This object has no properties ") + typeid(AdhesionType).name());
    }
    EXPECT_EQ(propTypeString<AdhesionType>(), "AdhesionType");
}

} // namespace tarn::slicer::test
