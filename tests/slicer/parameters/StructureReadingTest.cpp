/*
 * Reads JSON fragments into the parameter records and pins down what each kind of input does:
 * convert, keep the present value, clear, or throw. The tests pass a default or prepared record
 * and a text through a helper that returns the filled copy, or through one that returns the
 * message of the JSON error. Partial input is the normal case, so many checks look at a member the
 * text leaves out. Some tests also write the record back, to show that values without a name
 * survive the round trip.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "reflection/LogCapture.h"
#include "reflection/Reflection.h"
#include "slicer/parameters/SlicerParameters.h"

namespace tarn::slicer::test {

namespace {

using tarn::test::LogCapture;

// Takes the object by value, so a prepared record stays untouched and can serve several readings.
// Errors of the reading pass through to the caller.
template <typename S>
S readInto(S object, const char* text)
{
    fillPropertiesFromJson(object, nlohmann::json::parse(text));
    return object;
}

// The message of the JSON library's exception thrown when reading the text into a default S.
template <typename S>
std::string readingError(const char* text)
{
    // Only the JSON library's exceptions are turned into text; others escape and fail the test. If
    // nothing is thrown, the marker below matches none of the expected messages, so the check
    // fails visibly.
    try {
        readInto(S{}, text);
    } catch (const nlohmann::json::exception& error) {
        return error.what();
    }
    return "<nothing thrown>";
}

bool contains(const std::string& text, const std::string& part)
{
    // Matching a part leaves out the rest of the library's message, such as its error number.
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(StructureReading, FaceSlicingAndLayerRecords)
{
    // The map is stored as a list of key and value pairs. Key 5 occurs twice and the later entry
    // wins, giving 0.3, while the number 5 for the sampling heights is Top and Bottom combined.
    const auto face = readInto(FaceSlicerParameters<float>{}, R"({"zStep": 0.05, "samplingHeights": 5,
        "overrideLayerHeight": [{"key": 5, "value": 0.1}, {"key": 2, "value": 0.2}, {"key": 5, "value": 0.3}]})");
    EXPECT_EQ(face.zStep, 0.05f);
    EXPECT_EQ(face.samplingHeights, ContourFlags::Top | ContourFlags::Bottom);
    EXPECT_EQ(face.overrideLayerHeight, (std::map<int, float>{{2, 0.2f}, {5, 0.3f}}));
    EXPECT_EQ(face.baseLayerThickness, 0.2f);
    EXPECT_EQ(createPropertiesJson(face)["samplingHeights"], 5);

    FaceSlicerParameters<float> withHeights;
    withHeights.overrideLayerHeight = {{1, 0.1f}};
    // A missing key keeps the one entry already there, whereas an empty list clears the map.
    EXPECT_EQ(readInto(withHeights, R"({"zStep": 0.04})").overrideLayerHeight.size(), 1u);
    EXPECT_TRUE(readInto(withHeights, R"({"overrideLayerHeight": []})").overrideLayerHeight.empty());
    // The element 3 is no object, so looking up its key throws instead of skipping the element.
    EXPECT_TRUE(contains(readingError<FaceSlicerParameters<float>>(R"({"overrideLayerHeight": [3]})"),
                         "cannot use operator[] with a string argument with number"));

    // An empty object still adds a group, one without names, so later groups keep their positions.
    // Null is accepted for a list without an error.
    const auto layer = readInto(LayerParameters<float>{}, R"({"areaDrawingGroups": [{}, {"ids": ["Perimeter", "BladeWall"]}],
        "roleDrawingGroups": null, "drawOrder": "Optimizable"})");
    ASSERT_EQ(layer.areaDrawingGroups.size(), 2u);
    EXPECT_TRUE(layer.areaDrawingGroups[0].ids.empty());
    EXPECT_EQ(layer.areaDrawingGroups[1], (DrawingGroup{"Perimeter", "BladeWall"}));
    EXPECT_EQ(layer.drawOrder, DrawingOrder::Optimizable);
    EXPECT_EQ(layer.islandContourTypes, DynamicArray<std::string>{"Perimeter"});
    // The list read replaces the default "Perimeter" instead of extending it; appending would give
    // three names.
    EXPECT_EQ(readInto(LayerParameters<float>{}, R"({"islandContourTypes": ["Perimeter", "Support"]})")
                  .islandContourTypes.size(),
              2u);
    EXPECT_TRUE(contains(readingError<LayerParameters<float>>(R"({"islandContourTypes": [1]})"),
                         "type must be string, but is number"));

    const auto mid = readInto(MidTraveled<float>{}, R"({"farTravelsEnabled": false})");
    EXPECT_EQ(mid.drawOrder, DrawingOrder::Fixed);
    EXPECT_TRUE(mid.avoidanceEnabled);
    EXPECT_FALSE(mid.farTravelsEnabled);
}

TEST(StructureReading, DrawingGroupsCompareTheirNamesInOrder)
{
    EXPECT_EQ(DrawingGroup{"Infill"}, DrawingGroup{"Infill"});
    // The names are compared position by position, so the same names in another order make a
    // different group.
    EXPECT_FALSE((DrawingGroup{"A", "B"} == DrawingGroup{"B", "A"}));
    EXPECT_EQ(DrawingGroup{}, DrawingGroup(DynamicArray<std::string>{}));
    const DrawingGroup group(DynamicArray<std::string>{"Perimeter", "BladeWall"});
    std::string joined;
    // Iterating over a group visits its names in stored order.
    for (const std::string& name : group)
        joined += name + ";";
    EXPECT_EQ(joined, "Perimeter;BladeWall;");

    // A name can be addressed by index inside "ids", and the empty path compares the group as a
    // whole.
    EXPECT_TRUE(propertyEqual(group, "ids[1]", heterogenous_value(std::string("BladeWall"))));
    EXPECT_TRUE(propertyEqual(group, "", heterogenous_value(DrawingGroup{"Perimeter", "BladeWall"})));
    // Null for the key clears the names, while an unknown key is ignored and leaves the old ones.
    EXPECT_TRUE(readInto(DrawingGroup{"Old"}, R"({"ids": null})").ids.empty());
    EXPECT_EQ(readInto(DrawingGroup{"Old"}, R"({"names": ["x"]})"), DrawingGroup{"Old"});
}

TEST(StructureReading, AreaGenerationFillAndIslandRecords)
{
    AreaGenerationParameters<float> generation;
    generation.fill.density = 0.3f;
    // A nested record given as a plain number is skipped, so the density set beforehand survives.
    EXPECT_EQ(readInto(generation, R"({"fill": 5})").fill.density, 0.3f);
    // Conversion works in one direction only: true becomes 1.0 for a number, but the number 1 is
    // refused for a boolean below.
    EXPECT_EQ(readInto(generation, R"({"fill": {"density": true}})").fill.density, 1.0f);
    EXPECT_EQ(readInto(FillParameters<float>{}, R"({"baseOffset": {"x": 1, "y": 2.5}, "fill": "Gyroid"})").baseOffset,
              glm::vec2(1.0f, 2.5f));
    EXPECT_TRUE(contains(readingError<FillParameters<float>>(R"({"contourConnect": 1})"),
                         "type must be boolean, but is number"));
    // A vector doesn't share the leniency of nested records: a plain number makes the lookup of
    // its components throw.
    EXPECT_TRUE(contains(readingError<FillParameters<float>>(R"({"baseOffset": 3})"),
                         "cannot use operator[] with a string argument with number"));
    EXPECT_TRUE(contains(readingError<FillParameters<float>>(R"({"density": "dense"})"),
                         "type must be number, but is string"));

    const auto island = readInto(IslandParameters<float>{}, R"({"warmupLength": 1.5, "drawOrder": 99})");
    EXPECT_EQ(island.warmupLength, 1.5f);
    // A number without an enumerator is kept as it is and written back as 99, so reading and
    // storing again loses nothing.
    EXPECT_EQ(static_cast<int>(island.drawOrder), 99);
    EXPECT_EQ(createPropertiesJson(island)["drawOrder"], 99);
    EXPECT_TRUE(readInto(IslandParameters<float>{}, "{}").warmupProvider);
}

TEST(StructureReading, PathSegmentAndTravelRecords)
{
    EXPECT_EQ(readInto(SegmentParameters<float>{}, R"({"speed": 30})").ew, 0.4f);
    // A fractional number is cut off, not rounded: 1.7 gives head 1. True gives 1 as well.
    EXPECT_EQ(readInto(ExtruderSegmentParameters<float>{}, R"({"head": 1.7})").head, 1);
    EXPECT_EQ(readInto(ExtruderSegmentParameters<float>{}, R"({"head": true})").head, 1);
    EXPECT_TRUE(contains(readingError<ExtruderSegmentParameters<float>>(R"({"fan": "full"})"),
                         "type must be number, but is string"));
    EXPECT_EQ(readInto(PathParameters<float>{}, R"({"extrusionModulation": "Speed"})").extrusionModulation,
              ExtrusionModulationType::Speed);

    TravelParameters<float> travel;
    travel.avoidance.threshold = 4.0f;
    // The number 3 can't fill the avoidance record and is skipped, so the threshold of 4 remains.
    EXPECT_EQ(readInto(travel, R"({"avoidance": 3})").avoidance.threshold, 4.0f);
    // Nested records merge level by level: the retraction takes the new extrusion and keeps its
    // speed of 60. The travel inside crossingFarTravel is a separate record and is not affected.
    const auto read = readInto(travel, R"({"travel": {"zHop": 0.2, "retract": {"extrusion": 0.8}}})");
    EXPECT_EQ(read.travel.zHop, 0.2f);
    EXPECT_EQ(read.travel.retract.extrusion, 0.8f);
    EXPECT_EQ(read.travel.retract.speed, 60.0f);
    EXPECT_EQ(read.crossingFarTravel.travel.zHop, 0.0f);
    EXPECT_TRUE(contains(readingError<TravelParameters<float>>(R"({"avoidance": {"areaToAvoid": 7}})"),
                         "type must be string, but is number"));
}

TEST(StructureReading, EnumerationNamesAreCheckedWhenRead)
{
    LogCapture log;
    TravelParameters<float> travel;
    // An unknown name is logged first and then tried as a number, which is why the error speaks of
    // a number although the member is an enumeration.
    EXPECT_TRUE(contains(readingError<TravelParameters<float>>(R"({"avoidance": {"avoidHoles": "detourer"}})"),
                         "type must be number, but is string"));
    EXPECT_TRUE(log.contains("There is no value provided for this enum key: "));
    EXPECT_TRUE(log.contains(" - Falling Back to default conversion from \"detourer\""));

    // A floating-point 3.0 is accepted for the enumerator Straight. The 7 is kept and written back
    // unchanged, and the reading leaves an error in the log without throwing.
    fillPropertiesFromJson(travel, nlohmann::json::parse(R"({"avoidance": {"avoidHoles": 3.0, "avoidPerimeters": 7}})"));
    EXPECT_EQ(travel.avoidance.avoidHoles, CollisionEvaderStrategy::Straight);
    EXPECT_TRUE(log.contains("Enum from Json deserialization error: "));
    EXPECT_EQ(createPropertiesJson(travel.avoidance)["avoidPerimeters"], 7);
}

TEST(StructureReading, ContourRulesKeepTheirStoredForm)
{
    LogCapture log;
    SlicerParameters<float> set;
    // The rules carry nested operators and an empty property list, so the comparison below would
    // notice if anything were dropped or reordered.
    const auto stored = nlohmann::json::parse(R"([{"key": "Perimeter", "enabled": true, "operators": [{"PushContourOperator": {}}]},
        {"key": "Skin", "ruleProperties": []}])");
    fillPropertiesFromJson(set, nlohmann::json{{"contourCreationRules", stored}});
    ASSERT_EQ(set.contourCreationRules.size(), 2u);

    // Copies and the stored form keep the rules unchanged, in order.
    const SlicerParameters<float> copy = set;
    EXPECT_EQ(createPropertiesJson(copy)["contourCreationRules"], stored);
    // The rules can also be fetched as one typed value, which is used further down to compare and
    // replace them whole.
    const auto asValue = getProperty(set, "contourCreationRules").as<ContourCreationRules<float>>();
    EXPECT_EQ(asValue.size(), 2u);

    // No rule publishes a property yet.
    EXPECT_FALSE(getProperty(set, "contourCreationRules.Perimeter.ew").has_value());
    EXPECT_TRUE(log.contains("cannot get Property - Virtual ContourCreationRule Property not found: Perimeter.ew"));
    // For a property that no rule has, writing reports no change and comparing reports equality,
    // so neither result proves that 0.5 was stored.
    EXPECT_TRUE(setProperty(set, "contourCreationRules.Perimeter.ew", heterogenous_value(0.5f)));
    EXPECT_TRUE(propertyEqual(set, "contourCreationRules.Perimeter.ew", heterogenous_value(0.5f)));
    // Comparing the rules as a whole reports a difference even against the value just taken from
    // the same set.
    EXPECT_FALSE(propertyEqual(set, "contourCreationRules", heterogenous_value(asValue)));

    EXPECT_FALSE(setProperty(set, "contourCreationRules", heterogenous_value(ContourCreationRules<float>{})));
    EXPECT_TRUE(set.contourCreationRules.empty());

    // The rules are filled again first, because the write above emptied them and null would
    // otherwise have nothing to clear.
    fillPropertiesFromJson(set, nlohmann::json{{"contourCreationRules", stored}});
    fillPropertiesFromJson(set, nlohmann::json::parse(R"({"contourCreationRules": null})"));
    EXPECT_TRUE(set.contourCreationRules.empty());
}

} // namespace tarn::slicer::test
