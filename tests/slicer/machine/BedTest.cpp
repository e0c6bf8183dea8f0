/*
 * Checks how a print bed is stored and reached by name: its defaults, writing to and reading from
 * JSON, access to single properties by a path such as "size.y", the list of all such paths, and
 * two value wrappers holding the bed's form. Most tests keep changing one object, so a later
 * expectation often builds on the values left by earlier lines. Problems show up in different
 * ways, as an exception, a log message, an empty value or a returned false, and the tests fix
 * which one belongs to which case.
 */
#include <gtest/gtest.h>

#include "MachineTestSupport.h"
#include "slicer/machine/Bed.h"
#include "slicer/machine/MachineValues.h"

namespace tarn::test {
namespace {

using Bed = slicer::Bed<float>;
using BedForm = Bed::BedForm;
using Materials = DynamicArray<std::string>;

TEST(Bed, DefaultsAndStoredForm)
{
    const Bed bed;
    EXPECT_EQ(bed.size, glm::vec2(250.0f, 250.0f));
    EXPECT_EQ(bed.height, 5.0f);
    EXPECT_EQ(bed.form, BedForm::Rect);
    EXPECT_EQ(bed.temperatureRange, (ScalarRange<float>{20.0f, 150.0f}));
    EXPECT_EQ(bed.standByTemperature, 50.0f);
    EXPECT_TRUE(bed.compatibileMaterialList.empty());
    // The id joins the first and third argument; the second, "Glass", is not part of it.
    EXPECT_EQ(Bed("A", "Glass", "Plate").id(), "A Plate");

    const Json json = createPropertiesJson(bed);
    EXPECT_EQ(json.size(), 24u);
    EXPECT_EQ(json["form"], "Rect");
    EXPECT_EQ(json["compatibileMaterialList"], Json::array());
    // The float 0.1 widened to double, which is not equal to the double literal 0.1.
    EXPECT_EQ(json["heatedElement"]["roomTemperatureHeatingSpeed"].get<double>(), 0.10000000149011612);
    EXPECT_EQ(json["size"], (Json{{"x", 250.0}, {"y", 250.0}}));

    Bed changed;
    changed.form = BedForm::Hexa;
    changed.compatibileMaterialList = {"PLA", "PETG"};
    // Both numbers are exact in binary, so the round trip cannot fail through rounding.
    changed.size = {200.5f, 180.25f};
    EXPECT_EQ(createPropertiesJson(roundTrip(changed)), createPropertiesJson(changed));
}

TEST(Bed, FormNamesAndJson)
{
    EXPECT_EQ(to_enum<BedForm>("Hexa"), BedForm::Hexa);
    EXPECT_EQ(to_enum<BedForm>("Rect"), BedForm::Rect);
    // Names are case-sensitive. The type's name in the message depends on the compiler, so it is
    // taken from typeid.
    EXPECT_EQ(thrownWhat([] { to_enum<BedForm>("rect"); }),
              std::string("There is no value provided for this enum key: ") + typeid(BedForm).name() + " - rect");
    EXPECT_EQ(enumKeys<BedForm>(), (Materials{"Rect", "Circle", "Hexa"}));

    LogCapture log;
    Bed bed;
    // A value without a name is written as its number and read back unchanged.
    bed.form = static_cast<BedForm>(7);
    EXPECT_EQ(createPropertiesJson(bed)["form"], 7);
    EXPECT_EQ(roundTrip(bed).form, static_cast<BedForm>(7));

    fillPropertiesFromJson(bed, Json{{"form", 1}});
    EXPECT_EQ(bed.form, BedForm::Circle);
    // Only an integer counts as a number for the form: 1.0, null and true are logged and leave
    // Circle in place.
    for (const Json& ignored : {Json(1.0), Json(nullptr), Json(true)}) {
        fillPropertiesFromJson(bed, Json{{"form", ignored}});
        EXPECT_EQ(bed.form, BedForm::Circle);
        EXPECT_TRUE(log.contains("Enum from Json deserialization error: " + std::string(typeid(BedForm).name()) + " "
                                 + ignored.dump()));
    }
    // An unknown name is logged first, then tried as a number; that conversion throws because the
    // JSON holds a string.
    EXPECT_TRUE(contains(readError(bed, Json{{"form", "circle"}}), "type must be number, but is string"));
    EXPECT_TRUE(log.contains("There is no value provided for this enum key: " + std::string(typeid(BedForm).name())
                             + " - Falling Back to default conversion from \"circle\""));
    EXPECT_EQ(bed.form, BedForm::Circle);
}

TEST(Bed, ReadingTheStoredForm)
{
    Bed bed;
    // A partial object changes only the keys it has, so min stays 20. A single string becomes a
    // list of one element.
    fillPropertiesFromJson(bed, Json{{"temperatureRange", {{"max", 200}}}, {"compatibileMaterialList", "PLA"}});
    EXPECT_EQ(bed.temperatureRange, (ScalarRange<float>{20.0f, 200.0f}));
    EXPECT_EQ(bed.compatibileMaterialList, (Materials{"PLA"}));
    // Null empties the list rather than being ignored.
    fillPropertiesFromJson(bed, Json{{"compatibileMaterialList", nullptr}});
    EXPECT_TRUE(bed.compatibileMaterialList.empty());
    // The extruder's spelling is not the bed's key.
    fillPropertiesFromJson(bed, Json{{"compatibleMaterialList", {"ABS"}}});
    EXPECT_TRUE(bed.compatibileMaterialList.empty());
    EXPECT_TRUE(contains(readError(bed, Json{{"size", 5}}), "cannot use operator[] with a string argument with number"));
    EXPECT_TRUE(contains(readError(bed, Json{{"height", "tall"}}), "type must be number, but is string"));
    // A size without "y" is rejected; the old size stays.
    EXPECT_FALSE(readError(bed, Json{{"size", {{"x", 1}}}}).empty());
    EXPECT_EQ(bed.size, glm::vec2(250.0f, 250.0f));
}

TEST(Bed, PathAccess)
{
    LogCapture log;
    Bed bed;
    EXPECT_EQ(getProperty(bed, "size.y").as<float>(), 250.0f);
    // A coordinate can be read by its path but not written; the size is a single property for
    // writing.
    EXPECT_EQ(thrownText([&] { setProperty(bed, "size.y", heterogenous_value(1.0f)); }),
              "size.y has no further properties nor inheritance: size.y");
    EXPECT_FALSE(getProperty(bed, "size.z").has_value());
    EXPECT_TRUE(log.contains("Nonexistent path in V3: z"));

    EXPECT_EQ(getProperty(bed, "form").as<BedForm>(), BedForm::Rect);
    // The value must hold the enum type itself, so an int is refused even though JSON accepts the
    // number 1.
    EXPECT_THROW(setProperty(bed, "form", heterogenous_value(1)), std::bad_any_cast);
    EXPECT_FALSE(setProperty(bed, "form", heterogenous_value(BedForm::Circle)));

    // True means that the value was already the same, not that the write worked: 50 is the default
    // and gives true, while 60 gives false and is stored.
    EXPECT_TRUE(setProperty(bed, "standByTemperature", heterogenous_value(50.0f)));
    EXPECT_FALSE(setProperty(bed, "standByTemperature", heterogenous_value(60.0f)));
    EXPECT_EQ(bed.standByTemperature, 60.0f);

    // The list was empty before, yet the result is false, so for lists it does not tell equal from
    // changed.
    EXPECT_FALSE(setProperty(bed, "compatibileMaterialList", heterogenous_value(Materials{})));
    // After the list's name only an index in brackets is a valid continuation. A longer name that
    // merely begins like the list is simply not found.
    EXPECT_THROW(getProperty(bed, "compatibileMaterialList.x"), std::invalid_argument);
    EXPECT_FALSE(getProperty(bed, "compatibileMaterialListX").has_value());
    bed.compatibileMaterialList = {"PLA", "ABS"};
    EXPECT_EQ(getProperty(bed, "compatibileMaterialList[1]").as<std::string>(), "ABS");
    EXPECT_THROW(getProperty(bed, "compatibileMaterialList[2]"), std::out_of_range);
    // An unknown part of a known property raises no exception: the write returns false and the
    // failed assertion is logged.
    EXPECT_FALSE(setProperty(bed, "temperatureRange.mid", heterogenous_value(1.0f)));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found: mid"));
}

TEST(Bed, FlattenedPaths)
{
    Bed bed;
    const Paths all = flatten(bed);
    EXPECT_EQ(all.size(), 34u);
    EXPECT_EQ(flatten(bed, {}, true).size(), 29u);
    // The first 22 paths are skipped and the other 12 compared in order, which makes the 34 above.
    // A property with parts is listed before its parts.
    EXPECT_EQ(Paths(all.begin() + 22, all.end()),
              (Paths{"size", "size.x", "size.y", "height", "form", "temperatureRange", "temperatureRange.min",
                     "temperatureRange.max", "standByTemperature", "heatedElement",
                     "heatedElement.roomTemperatureHeatingSpeed", "heatedElement.balanceTemperature"}));

    bed.compatibileMaterialList = {"PLA", "ABS"};
    const Paths withMaterials = flatten(bed, "bed");
    // List elements come after all other paths, one for each entry.
    EXPECT_EQ(Paths(withMaterials.end() - 2, withMaterials.end()),
              (Paths{"bed.compatibileMaterialList[0]", "bed.compatibileMaterialList[1]"}));
    // With the last argument true the list elements are left out, so the final path is a
    // heatedElement one again.
    EXPECT_EQ(flatten(bed, "bed", true).back(), "bed.heatedElement.balanceTemperature");
}

TEST(Bed, FormValues)
{
    LogCapture log;
    // This wrapper stores the int, so JSON shows 2 and not "Hexa", while value() hands the enum
    // back. Setting takes either type: 1 changes the value, then Circle equals it and gives true.
    TarnTypedValue<int, BedForm> typed(BedForm::Hexa);
    EXPECT_EQ(createPropertiesJson(typed), (Json{{"value", 2}}));
    EXPECT_EQ(typed.value().as<BedForm>(), BedForm::Hexa);
    EXPECT_FALSE(typed.setValue(heterogenous_value(1)));
    EXPECT_TRUE(typed.setValue(heterogenous_value(BedForm::Circle)));
    fillPropertiesFromJson(typed, Json{{"value", true}});
    EXPECT_EQ(getProperty(typed, "value").as<int>(), 1);
    EXPECT_EQ(flatten(typed, "v", true), (Paths{"v.value"}));

    // This wrapper stores the enum itself and so writes its name. Reading JSON still replaces the
    // value.
    TarnConstValue<BedForm> constant(BedForm::Hexa);
    EXPECT_EQ(createPropertiesJson(constant), (Json{{"value", "Hexa"}}));
    fillPropertiesFromJson(constant, Json{{"value", "Circle"}});
    EXPECT_EQ(getProperty(constant, "value").as<BedForm>(), BedForm::Circle);
    EXPECT_TRUE(setProperty(constant, "value", heterogenous_value(BedForm::Circle)));
    // An empty path means the whole object. The wrapper's type has no equality to compare with, so
    // a warning is logged and the result is false even for the same content.
    EXPECT_FALSE(setProperty(constant, "", heterogenous_value(constant)));
    EXPECT_TRUE(log.contains(noEqualityWarning(typeid(TarnConstValue<BedForm>).name())));
    EXPECT_FALSE(setProperty(constant, "other", heterogenous_value(1)));
}

} // namespace
} // namespace tarn::test
