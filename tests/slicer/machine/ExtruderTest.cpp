/*
 * Exercises an extruder's default values, its JSON form, access by property path, flattened path
 * lists, and copy and move. The same fields are reached directly, through fillPropertiesFromJson
 * and through setProperty, and these routes differ in what they accept: JSON converts between
 * numbers, while a path needs the exact type. Extruder has no equality of its own, so whole
 * objects are compared through their JSON. Several tests reuse one object, so later checks depend
 * on the values left by earlier calls.
 */
#include <gtest/gtest.h>

#include "MachineTestSupport.h"
#include "slicer/machine/Extruder.h"

namespace tarn::test {
namespace {

using Extruder = slicer::Extruder<float>;
using HeatedElement = slicer::HeatedElement<float>;
using Materials = DynamicArray<std::string>;

TEST(Extruder, Defaults)
{
    const Extruder extruder;
    EXPECT_EQ(extruder.nozzleDiameter, 0.4f);
    EXPECT_EQ(extruder.temperatureRange, (ScalarRange<float>{150.0f, 250.0f}));
    EXPECT_EQ(extruder.heatedElement.roomTemperatureHeatingSpeed, 0.1f);
    EXPECT_EQ(extruder.heatedElement.balanceTemperature, 100.0f);
    EXPECT_EQ(extruder.transmissionNominator, 1);
    EXPECT_EQ(extruder.transmissionDenominator, 1);
    EXPECT_EQ(extruder.heatbreakDistance, 5.0f);
    EXPECT_EQ(extruder.extruderSize, (AABBox3T<float>{glm::vec3(0.0f), glm::vec3(0.0f)}));
    EXPECT_EQ(extruder.gantrySize, extruder.extruderSize);
    EXPECT_EQ(extruder.nozzleAngle, 0.7853982f);
    EXPECT_EQ(extruder.compatibleMaterialList, (Materials{"PLA", "ABS", "PVA"}));
    EXPECT_EQ(extruder.compatibleFilamentDiameterRange, (ScalarRange<float>{1.75f, 1.75f}));
    EXPECT_TRUE(extruder.objectFanPresent && extruder.extruderFanPresent && extruder.filamentSensorPresent);

    const Extruder product("Maker", "Brass", "Hotend");
    // The id joins the first and third constructor arguments and leaves out the second.
    EXPECT_EQ(product.id(), "Maker Hotend");
    EXPECT_EQ(createPropertiesJson(product)["compatibleMaterialList"], (Json{"PLA", "ABS", "PVA"}));
}

TEST(Extruder, StoredForm)
{
    const Json json = createPropertiesJson(Extruder());
    EXPECT_EQ(json.size(), 38u);
    // The float 0.4 is widened to double when stored, so the JSON number is 0.4000000059604645 and
    // not 0.4. Narrowing it again gives back the same float.
    EXPECT_EQ(json["nozzleDiameter"].get<double>(), 0.4000000059604645);
    EXPECT_TRUE(json["transmissionNominator"].is_number_integer());
    // Keys in the dump are in alphabetical order, not in order of declaration, which is why max
    // stands before min below.
    EXPECT_EQ(json["heatedElement"].dump(),
              R"({"balanceTemperature":100.0,"roomTemperatureHeatingSpeed":0.10000000149011612})");
    EXPECT_EQ(json["extruderSize"].dump(),
              R"({"max":{"x":0.0,"y":0.0,"z":0.0},"min":{"x":0.0,"y":0.0,"z":0.0}})");
    EXPECT_EQ(json["temperatureRange"], (Json{{"min", 150.0}, {"max", 250.0}}));

    Extruder changed("A", "B", "C");
    changed.gantrySize.max = {1.5f, 2.5f, 3.5f};
    changed.compatibleMaterialList.push_back("PETG");
    changed.objectFanPresent = false;
    // Comparing the two JSON forms covers all stored fields at once, including the three changed
    // here.
    EXPECT_EQ(createPropertiesJson(roundTrip(changed)), createPropertiesJson(changed));
}

TEST(Extruder, ReadingTheStoredForm)
{
    struct Case {
        Json json;
        Materials materials;
    };
    // The list is replaced by whatever the JSON value yields when iterated: an empty array or null
    // gives no names, a single string gives one, and an object gives its values in key order, so
    // "a" comes before "b" although it was written second.
    for (const Case& c : {Case{Json{{"compatibleMaterialList", Json::array()}}, {}},
                          Case{Json{{"compatibleMaterialList", "PLA"}}, {"PLA"}},
                          Case{Json{{"compatibleMaterialList", nullptr}}, {}},
                          Case{Json{{"compatibleMaterialList", {{"b", "B"}, {"a", "A"}}}}, {"A", "B"}}}) {
        Extruder extruder;
        fillPropertiesFromJson(extruder, c.json);
        EXPECT_EQ(extruder.compatibleMaterialList, c.materials) << c.json.dump();
    }

    Extruder extruder;
    // Keys that are absent leave their fields alone, also inside nested values: min stays 150 when
    // only max is given. Numbers are converted to the field's type, so true becomes 1 and 16.7 is
    // cut to 16.
    fillPropertiesFromJson(extruder, Json{{"temperatureRange", {{"max", 260}}},
                                          {"transmissionNominator", true},
                                          {"transmissionDenominator", 16.7},
                                          {"extruderSize", {{"max", {{"x", 1}, {"y", 2}, {"z", 3}}}}}});
    EXPECT_EQ(extruder.temperatureRange, (ScalarRange<float>{150.0f, 260.0f}));
    EXPECT_EQ(extruder.transmissionNominator, 1);
    EXPECT_EQ(extruder.transmissionDenominator, 16);
    EXPECT_EQ(extruder.extruderSize.min, glm::vec3(0.0f));
    EXPECT_EQ(extruder.extruderSize.max, glm::vec3(1.0f, 2.0f, 3.0f));

    // A list with a wrong element fails as a whole: the list keeps its old names.
    EXPECT_TRUE(contains(readError(extruder, Json{{"compatibleMaterialList", {"PLA", 3}}}),
                         "type must be string, but is number"));
    EXPECT_EQ(extruder.compatibleMaterialList, (Materials{"PLA", "ABS", "PVA"}));
    // A vector must be an object with x, y and z; a bare number has no keys to look up, so reading
    // it throws.
    EXPECT_TRUE(contains(readError(extruder, Json{{"gantrySize", {{"min", 1}}}}),
                         "cannot use operator[] with a string argument with number"));
    EXPECT_TRUE(contains(readError(extruder, Json{{"maxSpeed", "fast"}}), "type must be number, but is string"));
}

TEST(Extruder, PathAccess)
{
    LogCapture log;
    Extruder extruder;
    // The result of setProperty tells whether the value was already equal: true for 250 over 250,
    // false for 260, which is then stored.
    EXPECT_TRUE(setProperty(extruder, "temperatureRange.max", heterogenous_value(250.0f)));
    EXPECT_FALSE(setProperty(extruder, "temperatureRange.max", heterogenous_value(260.0f)));
    EXPECT_EQ(extruder.temperatureRange.max, 260.0f);
    EXPECT_EQ(getProperty(extruder, "temperatureRange").as<ScalarRange<float>>(), (ScalarRange<float>{150.0f, 260.0f}));

    // Without equality the value cannot be found equal, so the call answers false even for an
    // identical default.
    EXPECT_FALSE(setProperty(extruder, "heatedElement", heterogenous_value(HeatedElement())));
    EXPECT_TRUE(log.contains(noEqualityWarning(typeid(HeatedElement).name())));
    EXPECT_TRUE(setProperty(extruder, "heatedElement.balanceTemperature", heterogenous_value(100.0f)));

    EXPECT_FALSE(getProperty(extruder, "objectFanRange.Max").has_value());
    // Names are case-sensitive. Here false means that nothing was stored, the same answer as for a
    // successful change, so only the log or a later read tells the two apart.
    EXPECT_FALSE(setProperty(extruder, "objectFanRange.Max", heterogenous_value(1.0f)));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found: Max"));

    EXPECT_EQ(getProperty(extruder, "extruderSize.max.z").as<float>(), 0.0f);
    EXPECT_EQ(getProperty(extruder, "extruderSize.max").as<glm::vec3>(), glm::vec3(0.0f));
    EXPECT_FALSE(getProperty(extruder, "extruderSize.max.w").has_value());
    EXPECT_TRUE(log.contains("Nonexistent path in V3: w"));
    // A single coordinate can be read by path but not written. To change z, the whole vector has
    // to be set, as two lines further on.
    EXPECT_EQ(thrownText([&] { setProperty(extruder, "extruderSize.max.z", heterogenous_value(1.0f)); }),
              "max.z has no further properties nor inheritance: max.z");
    EXPECT_TRUE(setProperty(extruder, "extruderSize.max", heterogenous_value(glm::vec3(0.0f))));

    EXPECT_EQ(getProperty(extruder, "compatibleMaterialList[1]").as<std::string>(), "ABS");
    EXPECT_TRUE(setProperty(extruder, "compatibleMaterialList[1]", heterogenous_value(std::string("ABS"))));
    EXPECT_FALSE(setProperty(extruder, "compatibleMaterialList[1]", heterogenous_value(std::string("PVA"))));
    EXPECT_EQ(extruder.compatibleMaterialList, (Materials{"PLA", "PVA", "PVA"}));
    // Negative positions count from the end: with three names, -3 is position 0 and -4 falls
    // outside.
    EXPECT_EQ(getProperty(extruder, "compatibleMaterialList[-3]").as<std::string>(), "PLA");
    EXPECT_THROW(getProperty(extruder, "compatibleMaterialList[3]"), std::out_of_range);
    EXPECT_THROW(setProperty(extruder, "compatibleMaterialList[-4]", heterogenous_value(std::string())),
                 std::out_of_range);
    EXPECT_EQ(thrownText([&] { setProperty(extruder, "compatibleMaterialList[0].x", heterogenous_value(1)); }),
              std::string("This object has no properties ") + typeid(std::string).name());
    EXPECT_THROW(getProperty(extruder, "compatibleMaterialList.x"), std::invalid_argument);
    // Replacing the whole list also changes its length, here from three names to one.
    EXPECT_FALSE(setProperty(extruder, "compatibleMaterialList", heterogenous_value(Materials{"PLA"})));
    EXPECT_EQ(extruder.compatibleMaterialList, (Materials{"PLA"}));

    // An empty path assigns the whole extruder, which brings the three default names back.
    EXPECT_FALSE(setProperty(extruder, "", heterogenous_value(Extruder())));
    EXPECT_TRUE(log.contains(noEqualityWarning(typeid(Extruder).name())));
    EXPECT_EQ(extruder.compatibleMaterialList.size(), 3u);
}

TEST(Extruder, FlattenedPaths)
{
    const Extruder extruder;
    const Paths all = flatten(extruder);
    const Paths leaves = flatten(extruder, {}, true);
    EXPECT_EQ(all.size(), 71u);
    EXPECT_EQ(leaves.size(), 55u);
    // The first 22 paths belong to the product data that precedes the extruder's own fields, so a
    // field added there shifts this start.
    const Paths own(all.begin() + 22, all.end());
    EXPECT_EQ(own.front(), "nozzleDiameter");
    EXPECT_EQ(Paths(own.begin() + 1, own.begin() + 4),
              (Paths{"temperatureRange", "temperatureRange.min", "temperatureRange.max"}));
    // A parent is listed before its children, depth first: the box, its min, the coordinates of
    // min, then max. The slice of eight stops just before extruderSize.max.z.
    EXPECT_EQ(Paths(own.begin() + 12, own.begin() + 20),
              (Paths{"extruderSize", "extruderSize.min", "extruderSize.min.x", "extruderSize.min.y",
                     "extruderSize.min.z", "extruderSize.max", "extruderSize.max.x", "extruderSize.max.y"}));
    EXPECT_EQ(Paths(all.end() - 6, all.end()),
              (Paths{"compatibleMaterialList[0]", "compatibleMaterialList[1]", "compatibleMaterialList[2]",
                     "compatibleFilamentDiameterRange", "compatibleFilamentDiameterRange.min",
                     "compatibleFilamentDiameterRange.max"}));
    // With the leaves-only flag the list's elements are left out as well, although the full
    // listing above has them.
    EXPECT_TRUE(std::none_of(leaves.begin(), leaves.end(),
                             [](const auto& p) { return contains(p, "compatibleMaterialList"); }));
}

TEST(Extruder, CopyAndMove)
{
    Extruder source("A", "B", "C");
    Extruder copy = source;
    copy.compatibleMaterialList[0] = "TPU";
    copy.heatedElement.balanceTemperature = 1.0f;
    EXPECT_EQ(source.compatibleMaterialList[0], "PLA");
    EXPECT_EQ(source.heatedElement.balanceTemperature, 100.0f);

    Extruder target;
    target = std::move(source);
    // After the move the list has gone to the target, but the source still has its product name.
    // Code must not take a moved-from extruder to be blank.
    EXPECT_TRUE(source.compatibleMaterialList.empty());
    EXPECT_EQ(source.productName(), "C");
    EXPECT_EQ(target.productName(), "C");
    EXPECT_EQ(target.compatibleMaterialList.size(), 3u);
}

} // namespace
} // namespace tarn::test
