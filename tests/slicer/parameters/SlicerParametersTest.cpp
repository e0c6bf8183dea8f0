/*
 * Checks the complete slicer parameter set through reflection: its JSON form, reading and writing
 * by text path, comparison, flattening into paths, copying, moving and readings that fail. The
 * tests start from a default set or from changedParameters. The set has no equality operator, so
 * they compare its JSON form to show that two sets agree or that a failed call left nothing
 * behind. getProperty, setProperty and propertyEqual take the same paths but differ in how deep
 * they go and in how they report a bad path, and the tests pin those differences.
 */
#include <gtest/gtest.h>

#include <utility>

#include <limits>

#include <nlohmann/json.hpp>

#include "DefaultStoredForm.h"
#include "TestProcessors.h"
#include "TestSupport.h"
#include "reflection/LogCapture.h"
#include "reflection/Reflection.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/parameters/SlicerParameters.h"

namespace tarn::slicer::test {

namespace {

using Parameters = SlicerParameters<float>;
using tarn::test::LogCapture;

// A set that differs from the defaults in every structure, with processors in both lists.
Parameters changedParameters()
{
    Parameters set;
    set.contourCreationRules.appendStored(R"({"key":"Perimeter"})");
    set.faceSlicerParams.zStep = 0.05f;
    // The keys are layer numbers of a map, so -1 is a key like any other and not a position
    // counted from the end.
    set.faceSlicerParams.overrideLayerHeight = {{-1, 0.15f}, {2, 0.3f}};
    set.faceSlicerParams.samplingHeights = ContourFlags::Top | ContourFlags::Bottom;
    set.layerParams.areaDrawingGroups.push_back(DrawingGroup{"Perimeter", "BladeWall"});
    set.layerParams.roleDrawingGroups.push_back(DrawingGroup{"Model"});
    set.layerParams.islandContourTypes.push_back("Support");
    set.layerParams.heightAdjust = -0.1f;
    set.toolHeadParams.drawOrder = DrawingOrder::Optimizable;
    set.roleParams.farTravelsEnabled = false;
    set.islandParameters.warmupLength = 2.5f;
    // The value is given by number through a cast, so the round trip below has to carry an
    // enumeration value that was not set by its name.
    set.areaParameters.drawOrder = static_cast<DrawingOrder>(9);
    set.areaGenerationParams.fill.fill = FillType::Gyroid;
    set.areaGenerationParams.fill.baseOffset = {1.5f, -2.0f};
    // The lists take ownership of the processors pushed here and further down, so nothing in this
    // function deletes them.
    set.areaGenerationParams.processors.items.push_back(new LeadInOutProcessor());
    set.areaGenerationParams.processors.items.push_back(new CutProcessor());
    set.pathParams.extrusionModulation = ExtrusionModulationType::Speed;
    set.segmentParams.head = -2;
    set.segmentParams.fan = 0.5f;
    set.scripts.layerStart.setScript("G92 E0");
    set.travelParameters.avoidance.avoidHoles = CollisionEvaderStrategy::Detourer;
    set.travelParameters.crossingFarTravel.travel.retract.extrusion = 1.25f;
    auto* cooling = new CoolingProfileProcessor();
    cooling->scope = PrinterCommandScope::Layer;
    set.printerCommandProcessors.items.push_back(cooling);
    return set;
}

// Picks out values that are whole lists and have no equality, for which a write reports a change
// even if the content is the same. The held type must match exactly, so a further list type that
// turns up among the leaf paths needs its own entry here.
bool holdsWholeList(const heterogenous_value& value)
{
    return value.holds<ContourCreationRules<float>>() || value.holds<TypeKeyedList<PrinterCommandProcessor>>()
           || value.holds<TypeKeyedList<AreaProcessor<float>>>();
}

// Comparison never goes below a vector or into a processor. Below a vector it throws the
// std::string "... has no further properties: ...", below a processor pointer the C string "This
// object has no properties"; elsewhere the value read at the path compares equal.
void expectEqualOrRefused(const Parameters& set, const std::string& path, const heterogenous_value& value)
{
    // "rocessors[" without its first letter matches both "processors[" and
    // "printerCommandProcessors[". A "]." behind it means that the path goes on into the
    // processor, as in processors[CutAreaProcessor].timing, where comparison is refused. A path
    // that ends with the "]" names the pointer itself and takes the ordinary comparison.
    const auto processor = path.find("rocessors[");
    if (processor != std::string::npos && path.find("].", processor) != std::string::npos)
        EXPECT_EQ(thrownCText([&] { propertyEqual(set, path, value); }), "This object has no properties") << path;
    else if (path.find("baseOffset.") != std::string::npos)
        EXPECT_NE(thrownText([&] { propertyEqual(set, path, value); }).find(" has no further properties: "),
                  std::string::npos)
            << path;
    else
        EXPECT_TRUE(propertyEqual(set, path, value)) << path;
}

} // namespace

TEST(SlicerParameters, DefaultSetWritesTheStoredForm)
{
    const nlohmann::json json = createPropertiesJson(Parameters{});
    EXPECT_EQ(json.size(), 16u);
    // Keys are written in sorted order, so the text is stable, and a changed default, a renamed
    // property or a moved structure shows up here.
    EXPECT_EQ(json.dump(), slicerParametersDefault);
}

TEST(SlicerParameters, StoredFormReadsBackEqualAtEveryPath)
{
    const Parameters original = changedParameters();
    const nlohmann::json stored = createPropertiesJson(original);

    Parameters read;
    // The form goes through text and is parsed again, so the printing and parsing of the numbers
    // is covered as well, not just the tree in memory.
    fillPropertiesFromJson(read, nlohmann::json::parse(stored.dump()));
    EXPECT_EQ(createPropertiesJson(read), stored);

    const auto paths = flattenProperties(original, "", true);
    // The loop below would also pass over too few paths, so the count is fixed. It belongs to
    // changedParameters with its filled lists, and a property added to one of the structures
    // changes it.
    ASSERT_EQ(paths.size(), 126u);
    for (const std::string& path : paths) {
        const heterogenous_value value = getProperty(original, path);
        // A name that is not found gives an empty value and no exception, so this check shows that
        // the flattened path really leads somewhere.
        ASSERT_TRUE(value.has_value()) << path;
        if (holdsWholeList(value))
            continue; // whole lists have no equality: always "changed"
        // The value comes from the original and is compared with the set that was read, so this
        // checks the round trip path by path.
        expectEqualOrRefused(read, path, value);
        // Writing the same value back reports that nothing changed.
        EXPECT_TRUE(setProperty(read, path, value)) << path;
    }
}

TEST(SlicerParameters, PathsReadTypedValuesThroughEveryLevel)
{
    const Parameters set = changedParameters();
    EXPECT_EQ(getProperty(set, "layerParams.islandContourTypes[0]").as<std::string>(), "Perimeter");
    // The default list holds "Perimeter" and changedParameters appended "Support", so 0 and -1
    // name the two ends of a list of two.
    EXPECT_EQ(getProperty(set, "layerParams.islandContourTypes[-1]").as<std::string>(), "Support");
    EXPECT_EQ(getProperty(set, "layerParams.areaDrawingGroups[0].ids[1]").as<std::string>(), "BladeWall");
    EXPECT_EQ(getProperty(set, "islandParameters.minimumTime").as<float>(), 2.0f);
    EXPECT_EQ(getProperty(set, "islandParameters.warmupProvider").as<bool>(), true);
    EXPECT_EQ(getProperty(set, "segmentParams.ew").as<float>(), 0.4f);
    EXPECT_EQ(getProperty(set, "segmentParams.head").as<int>(), -2);
    EXPECT_EQ(getProperty(set, "toolHeadParams.drawOrder").as<DrawingOrder>(), DrawingOrder::Optimizable);
    EXPECT_EQ(getProperty(set, "travelParameters.crossingFarTravel.travel.travelDrawParam.speed").as<float>(), 60.0f);
    EXPECT_EQ(getProperty(set, "areaGenerationParams.fill.baseOffset.y").as<float>(), -2.0f);
    // In a map the brackets hold a key: [-1] finds the entry stored under -1 with 0.15. Counted
    // from the end it would be the entry for 2 with 0.3.
    EXPECT_EQ(getProperty(set, "faceSlicerParams.overrideLayerHeight[-1]").as<float>(), 0.15f);
    EXPECT_EQ(getProperty(set, "scripts.layerStart.script").as<std::string>(), "G92 E0");
    EXPECT_EQ(getProperty(set, "printerCommandProcessors[CoolingProfileCommandProcessor].coolingTime").as<float>(),
              3600.0f);
    // The enumeration is read as its own type first; toJson then gives the name used in the stored
    // form.
    EXPECT_EQ(toJson(getProperty(set, "pathParams.extrusionModulation").as<ExtrusionModulationType>()), "Speed");
    // An enumeration is held as itself, never as an int.
    EXPECT_THROW(getProperty(set, "toolHeadParams.drawOrder").as<int>(), std::bad_any_cast);
}

TEST(SlicerParameters, SetReportsWhetherTheValueWasAlreadyStored)
{
    struct Case {
        const char* path;
        heterogenous_value value;
        bool unchanged;
    };
    // Rows marked true write the value that a default set already has. A value must have the
    // property's own type, so 5.0f is written and not 5.0, and strings are std::string. The row
    // for overrideLayerHeight[3] names a key that is not there yet: the write adds it and counts
    // as a change.
    const Case cases[] = {
        {"layerParams.minimumTime", 5.0f, true},
        {"faceSlicerParams.maxIterationCount", 1, true},
        {"roleParams.avoidanceEnabled", true, true},
        {"travelParameters.nonCrossingFarTravel.threshold", 3.0f, true},
        {"travelParameters.nonCrossingFarTravel.threshold", 2.5f, false},
        {"toolHeadParams.drawOrder", DrawingOrder::Optimizable, false},
        {"travelParameters.avoidance.avoidHoles", CollisionEvaderStrategy::Detourer, false},
        {"travelParameters.avoidance.areaToAvoid", std::string("Avoid"), true},
        {"areaGenerationParams.fill.fill", FillType::Gyroid, false},
        {"faceSlicerParams.overrideLayerHeight[3]", 0.3f, false},
        {"scripts.gcodeEnd.script", std::string(), true},
        {"areaGenerationParams.fill.baseOffset.x", 0.0f, true},
        {"areaGenerationParams.fill.baseOffset.y", 2.0f, false},
    };
    for (const Case& c : cases) {
        // A new set for each row keeps the expectations tied to the defaults. The two threshold
        // rows, for instance, are both judged against 3.
        Parameters set;
        EXPECT_EQ(setProperty(set, c.path, c.value), c.unchanged) << c.path;
        // After the write the value must compare equal, changed or not. The baseOffset rows are
        // the exception, as comparison refuses the parts of a vector.
        expectEqualOrRefused(set, c.path, c.value);
    }
}

TEST(SlicerParameters, WholeStructuresAlwaysCountAsChanged)
{
    LogCapture log;
    Parameters set;
    // Default parameters are written over default parameters, so nothing differs, and the answer
    // is still false. Without an equality operator a structure is taken as changed, which callers
    // have to expect when they act on the result.
    EXPECT_FALSE(setProperty(set, "layerParams", heterogenous_value(LayerParameters<float>{})));
    EXPECT_FALSE(setProperty(set, "", heterogenous_value(Parameters{})));
    EXPECT_FALSE(propertyEqual(set, "faceSlicerParams", heterogenous_value(FaceSlicerParameters<float>{})));
    // One message for each of the three calls: two writes and one comparison.
    EXPECT_EQ(log.count("No equality operator provided for this type: "), 3);
    EXPECT_TRUE(log.contains("Using default change. Please implement it."));
}

TEST(SlicerParameters, WrongValueTypesChangeNothing)
{
    Parameters set;
    // Values are not converted between number types. 5.0 is a double and the property a float, so
    // the write fails even though the number equals the stored one.
    EXPECT_THROW(setProperty(set, "layerParams.minimumTime", heterogenous_value(5.0)), std::bad_any_cast);
    EXPECT_THROW(setProperty(set, "faceSlicerParams.maxIterationCount", heterogenous_value(2.0f)), std::bad_any_cast);
    EXPECT_THROW(setProperty(set, "areaGenerationParams.fill.fill", heterogenous_value(22)), std::bad_any_cast);
    EXPECT_THROW(setProperty(set, "travelParameters.avoidance.avoidHoles", heterogenous_value(1)), std::bad_any_cast);
    // Structures are held to the same rule: another parameter structure is refused before anything
    // is copied.
    EXPECT_THROW(setProperty(set, "layerParams", heterogenous_value(MidTraveled<float>{})), std::bad_any_cast);
    // Comparison is as strict as writing. A value of the wrong type throws and does not simply
    // count as unequal.
    EXPECT_THROW(propertyEqual(set, "layerParams.drawOrder", heterogenous_value(0)), std::bad_any_cast);
    EXPECT_THROW(propertyEqual(set, "segmentParams.head", heterogenous_value(0.0f)), std::bad_any_cast);
    // The full text is compared, so a trace left by one of the failed writes would show wherever
    // it was.
    EXPECT_EQ(createPropertiesJson(set).dump(), slicerParametersDefault);
}

TEST(SlicerParameters, PathMisuseIsReportedWithThePathAtItsLevel)
{
    LogCapture log;
    Parameters set;
    // The messages quote the path as it looks at the level that fails. layerParams[2].x fails at
    // the top and is quoted whole, while the travel[0] below has already lost its
    // "travelParameters." part.
    EXPECT_EQ(thrownText([&] { getProperty(set, "layerParams[2].x"); }), "layerParams[2].x has no Subscripter ");
    EXPECT_EQ(thrownText([&] { setProperty(set, "layerParams[2].x", heterogenous_value(1.0f)); }),
              "layerParams[2].x has no subscripter at all. layerParams[2].x");
    // A "[" behind the first "." belongs to the level below.
    EXPECT_EQ(thrownText([&] { getProperty(set, "travelParameters.travel[0]"); }), "travel[0] has no Subscripter ");
    // Two levels have been taken off here. A vector offers its parts by name, as in baseOffset.x,
    // and not by subscript.
    EXPECT_EQ(thrownText([&] { getProperty(set, "areaGenerationParams.fill.baseOffset[0]"); }),
              "baseOffset[0] has no Subscripter ");
    EXPECT_EQ(thrownText([&] { setProperty(set, "travelParameters.travel.zHop.x", heterogenous_value(1.0f)); }),
              "zHop.x has no further properties nor inheritance: zHop.x");
    // Reading goes one step further than writing for the same path: it enters the float and fails
    // there with a std::invalid_argument that names the rest, "x", and the type. Writing stops at
    // zHop and throws a string, so a caller needs different handlers for the two.
    EXPECT_EQ(thrownMessage<std::invalid_argument>([&] { getProperty(set, "travelParameters.travel.zHop.x"); }),
              std::string("This object has no properties:x ") + typeid(float).name());
    EXPECT_EQ(thrownText([&] { propertyEqual(set, "faceSlicerParams[0].zStep", heterogenous_value(0.02f)); }),
              "faceSlicerParams[0].zStep has no subscripter at all. faceSlicerParams[0].zStep");
    // The wording also depends on the function: setProperty mentions inheritance and propertyEqual
    // does not.
    EXPECT_EQ(thrownText([&] { propertyEqual(set, "islandParameters.drawOrder.x", heterogenous_value(0)); }),
              "drawOrder.x has no further properties: drawOrder.x");

    // Names match only when followed by the end, "[" or ".".
    EXPECT_FALSE(getProperty(set, "scriptsX").has_value());
    // An unknown name is treated more mildly than a misused path. Reading gives an empty value,
    // and writing and comparing return false and log an assertion. A false from setProperty
    // therefore does not prove that something was written.
    EXPECT_FALSE(setProperty(set, "scriptsX", heterogenous_value(std::string("G28"))));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found: scriptsX"));
    EXPECT_FALSE(propertyEqual(set, "islandParameters.warmupLengths", heterogenous_value(0.0f)));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found for propertyEqual: warmupLengths in "));
    EXPECT_EQ(createPropertiesJson(set).dump(), slicerParametersDefault);
}

TEST(SlicerParameters, LayerHeightOverridesAreAMapByKey)
{
    Parameters set;
    const std::string path = "faceSlicerParams.overrideLayerHeight[3]";
    // Reading and comparing do not create a missing key; they throw. The text is the message of
    // the standard library's own map::at, so it depends on the library in use.
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { getProperty(set, path); }), "map::at:  key not found");
    EXPECT_THROW(propertyEqual(set, path, heterogenous_value(0.3f)), std::out_of_range);
    // Writing is what adds the key. The first write inserts 0.3 and returns false; the repeated
    // one below finds the same value and returns true.
    EXPECT_FALSE(setProperty(set, path, heterogenous_value(0.3f)));
    EXPECT_EQ(getProperty(set, path).as<float>(), 0.3f);
    EXPECT_TRUE(setProperty(set, path, heterogenous_value(0.3f)));
    // The text in the brackets must convert to an int. Letters give std::invalid_argument, and
    // 99999999999 is a number but too large, which gives std::out_of_range.
    EXPECT_THROW(getProperty(set, "faceSlicerParams.overrideLayerHeight[x]"), std::invalid_argument);
    EXPECT_THROW(getProperty(set, "faceSlicerParams.overrideLayerHeight[99999999999]"), std::out_of_range);

    // A whole map always counts as a change.
    const std::map<int, float> same = set.faceSlicerParams.overrideLayerHeight;
    // The map written here is a copy of the stored one, so false comes from the missing comparison
    // of maps and not from a difference.
    EXPECT_FALSE(setProperty(set, "faceSlicerParams.overrideLayerHeight", heterogenous_value(same)));

    // The entries are given in the order 2, -1 and listed as -1, 2, because std::map iterates in
    // key order.
    set.faceSlicerParams.overrideLayerHeight = {{2, 0.1f}, {-1, 0.2f}};
    const auto paths = flattenProperties(set.faceSlicerParams, "", false);
    const std::list<std::string> expected = {
        "baseLayerThickness", "minLayerThickness", "maxLayerThickness", "zStep", "maxLayerThicknessStep",
        "maxExpansionPerLayer", "maxShrinkingPerLayer", "maxIterationCount", "samplingHeights", "perMeshSlice",
        "overrideLayerHeight[-1]", "overrideLayerHeight[2]", "autoCloseThreshold", "bladeWallSamplingHeight",
        "outmostContoursOnly"};
    EXPECT_EQ(paths, expected);
    // 13 paths against the 15 above: two fewer, as many as the map has entries.
    EXPECT_EQ(flattenProperties(set.faceSlicerParams, "", true).size(), 13u);
}

TEST(SlicerParameters, ListPositionsCountFromEitherEndAndNeverAddElements)
{
    Parameters set;
    set.layerParams.areaDrawingGroups.push_back(DrawingGroup{"Infill"});
    // A DrawingGroup can be compared, so writing an equal one reports that nothing changed, unlike
    // the parameter structures.
    EXPECT_TRUE(setProperty(set, "layerParams.areaDrawingGroups[0]", heterogenous_value(DrawingGroup{"Infill"})));
    // With a single element, -1 and 0 are the same position. The write replaces the element in
    // place and the list keeps its length.
    EXPECT_FALSE(setProperty(set, "layerParams.areaDrawingGroups[-1]", heterogenous_value(DrawingGroup{"Skin"})));
    EXPECT_EQ(set.layerParams.areaDrawingGroups[0], (DrawingGroup{"Skin"}));
    EXPECT_FALSE(setProperty(set, "layerParams.areaDrawingGroups[0].ids[0]", heterogenous_value(std::string("Top"))));
    EXPECT_EQ(set.layerParams.areaDrawingGroups[0].ids[0], "Top");

    // With one group the valid positions are 0 and -1, so 1 and -2 are the first ones beyond
    // either end. strategyDrawingGroups is empty, so there even 0 is out of range.
    for (const char* path : {"layerParams.areaDrawingGroups[1]", "layerParams.areaDrawingGroups[-2]",
                             "layerParams.strategyDrawingGroups[0]", "layerParams.islandContourTypes[1]",
                             "layerParams.areaDrawingGroups[0].ids[5]"}) {
        EXPECT_THROW(getProperty(set, path), std::out_of_range) << path;
        // A string is the wrong type for a drawing group, yet the expected exception is
        // std::out_of_range and not std::bad_any_cast: the position has to be resolved before the
        // value is looked at.
        EXPECT_THROW(setProperty(set, path, heterogenous_value(std::string("x"))), std::out_of_range) << path;
    }
    EXPECT_EQ(set.layerParams.areaDrawingGroups.size(), 1u);
    EXPECT_EQ(set.layerParams.islandContourTypes.size(), 1u);
}

TEST(SlicerParameters, FlattensInReflectionOrderWithTheRulesFirst)
{
    const Parameters set;
    const auto all = flattenProperties(set, "", false);
    const auto leaves = flattenProperties(set, "", true);
    EXPECT_EQ(all.front(), "contourCreationRules");
    // The full listing names a structure ahead of its members. The leaf listing leaves the
    // structure out and goes straight to faceSlicerParams.baseLayerThickness.
    EXPECT_EQ(*std::next(all.begin()), "faceSlicerParams");
    EXPECT_EQ(all.back(), "printerCommandProcessors");
    // Empty lists are listed by their own paths, also among the leaves.
    EXPECT_EQ(leaves.front(), "contourCreationRules");
    EXPECT_EQ(*std::next(leaves.begin()), "faceSlicerParams.baseLayerThickness");
    EXPECT_EQ(leaves.back(), "printerCommandProcessors");

    // The second argument is put in front of the paths. areaDrawingGroups and
    // strategyDrawingGroups are empty in a default set and do not appear at all, whereas the empty
    // printerCommandProcessors above is listed by its own path.
    const auto layer = flattenProperties(set.layerParams, "layerParams", false);
    const std::list<std::string> expectedLayer = {
        "layerParams.drawOrder", "layerParams.avoidanceEnabled", "layerParams.farTravelsEnabled",
        "layerParams.islandContourTypes[0]", "layerParams.heightAdjust", "layerParams.minimumTime",
        "layerParams.minimumSpeed"};
    EXPECT_EQ(layer, expectedLayer);
    // One fewer than the seven paths above, which include the single element
    // islandContourTypes[0].
    EXPECT_EQ(flattenProperties(set.layerParams, "layerParams", true).size(), 6u);

    EXPECT_EQ(flattenProperties(set.travelParameters, "travelParameters", false).size(), 61u);
    const auto travelLeaves = flattenProperties(set.travelParameters, "travelParameters", true);
    EXPECT_EQ(travelLeaves.size(), 40u);
    EXPECT_EQ(travelLeaves.front(), "travelParameters.avoidance.areaToAvoid");
    EXPECT_EQ(travelLeaves.back(), "travelParameters.crossingFarTravel.travel.zHopBackParams.ew");

    const auto fill = flattenProperties(set.areaGenerationParams, "", false);
    // A vector is listed both as a whole and by its parts, so a caller can read or write either.
    EXPECT_NE(std::find(fill.begin(), fill.end(), "fill.baseOffset.x"), fill.end());
    EXPECT_NE(std::find(fill.begin(), fill.end(), "fill.baseOffset"), fill.end());
}

TEST(SlicerParameters, CopiesAreDeepAndMovesHandTheListsOver)
{
    const Parameters original = changedParameters();
    Parameters copy = original;
    ASSERT_EQ(copy.areaGenerationParams.processors.items.size(), 2u);
    ASSERT_EQ(copy.printerCommandProcessors.items.size(), 1u);
    // Equal sizes with different addresses mean that the copy has processors of its own. With
    // shared pointers both sets would delete the same objects, and the writes to the copy below
    // would show up in the original.
    EXPECT_NE(copy.areaGenerationParams.processors.items.front(), original.areaGenerationParams.processors.items.front());
    EXPECT_NE(copy.printerCommandProcessors.items.front(), original.printerCommandProcessors.items.front());
    EXPECT_EQ(createPropertiesJson(copy), createPropertiesJson(original));

    EXPECT_FALSE(setProperty(copy, "areaGenerationParams.processors[CutAreaProcessor].frontCutPosition",
                             heterogenous_value(4.0f)));
    EXPECT_FALSE(setProperty(copy, "printerCommandProcessors[CoolingProfileCommandProcessor].coolingTime",
                             heterogenous_value(60.0f)));
    // The original still has its 0 and 3600 after the copy was given 4 and 60.
    EXPECT_EQ(getProperty(original, "areaGenerationParams.processors[CutAreaProcessor].frontCutPosition").as<float>(),
              0.0f);
    EXPECT_EQ(getProperty(original, "printerCommandProcessors[CoolingProfileCommandProcessor].coolingTime").as<float>(),
              3600.0f);

    Parameters assigned;
    assigned = copy;
    // Assigns the set to itself; std::as_const makes sure that the copying operator is chosen. An
    // operator that deleted its own processors before cloning the source would lose them here.
    assigned = std::as_const(assigned);
    EXPECT_EQ(createPropertiesJson(assigned), createPropertiesJson(copy));

    Parameters moved(std::move(copy));
    EXPECT_EQ(moved.areaGenerationParams.processors.items.size(), 2u);
    // The lists were handed over, so the old set is left with empty ones and deletes nothing that
    // now belongs to the new set. Plain numbers are only copied by a move, which is why zStep and
    // head still read 0.05 and -2.
    EXPECT_TRUE(copy.areaGenerationParams.processors.items.empty());
    EXPECT_TRUE(copy.contourCreationRules.empty());
    EXPECT_TRUE(copy.printerCommandProcessors.items.empty());
    EXPECT_TRUE(copy.layerParams.areaDrawingGroups.empty());
    EXPECT_EQ(copy.faceSlicerParams.zStep, 0.05f);
    EXPECT_EQ(copy.segmentParams.head, -2);
}

TEST(SlicerParameters, ReadingChangesOnlyWhatTheStoredFormNames)
{
    Parameters set = changedParameters();
    const nlohmann::json before = createPropertiesJson(set);

    // None of these texts names a property. At the top level a value that is no object is passed
    // over without an error, even a number or null.
    for (const char* text : {"{}", "[]", "5", "null"}) {
        fillPropertiesFromJson(set, nlohmann::json::parse(text));
        EXPECT_EQ(createPropertiesJson(set), before) << text;
    }

    // An empty array is a stored value and clears the list, while a list that is not mentioned
    // stays. The unknown key is skipped without failing the reading.
    fillPropertiesFromJson(set, nlohmann::json::parse(R"({"printerCommandProcessors": [], "unknownKey": 1})"));
    EXPECT_TRUE(set.printerCommandProcessors.items.empty());
    // The expected form is the earlier one with this single entry replaced, so the comparison also
    // shows that nothing else moved.
    nlohmann::json expected = before;
    expected["printerCommandProcessors"] = nlohmann::json::array();
    EXPECT_EQ(createPropertiesJson(set), expected);

    // Nested objects are merged into the set and do not replace whole structures. Emptying
    // islandContourTypes leaves areaDrawingGroups alone, and the zHop of crossingFarTravel is set
    // without touching the properties of the same name in the other two travels.
    fillPropertiesFromJson(set, nlohmann::json::parse(R"({"layerParams": {"islandContourTypes": []},
        "travelParameters": {"crossingFarTravel": {"travel": {"zHop": 0.5}}}})"));
    EXPECT_TRUE(set.layerParams.islandContourTypes.empty());
    EXPECT_EQ(set.layerParams.areaDrawingGroups.size(), 1u);
    EXPECT_EQ(set.travelParameters.crossingFarTravel.travel.zHop, 0.5f);
    EXPECT_EQ(set.travelParameters.nonCrossingFarTravel.travel.zHop, 0.0f);
    EXPECT_EQ(set.travelParameters.travel.zHop, 0.0f);
}

TEST(SlicerParameters, AllOrNothingReadingKeepsTheSetOnFailure)
{
    // faceSlicerParams is read before layerParams, whose minimum time is no number.
    const auto failing = nlohmann::json::parse(R"({"faceSlicerParams": {"zStep": 0.04},
        "layerParams": {"minimumTime": "slow"}})");

    Parameters lenient;
    // The plain reading writes property by property. zStep has already been set to 0.04 when the
    // minimum time fails, so the set is left half read.
    EXPECT_THROW(fillPropertiesFromJson(lenient, failing), nlohmann::json::type_error);
    EXPECT_EQ(lenient.faceSlicerParams.zStep, 0.04f);

    Parameters strict = changedParameters();
    const nlohmann::json before = createPropertiesJson(strict);
    try {
        // The error is the same as from the plain reading, but the set must keep its former state,
        // including a zStep that the plain reading would have overwritten.
        fillPropertiesAllOrNothing(strict, failing);
        FAIL() << "the reading should fail";
    } catch (const nlohmann::json::type_error& error) {
        EXPECT_NE(std::string(error.what()).find("type must be number, but is string"), std::string::npos);
    }
    EXPECT_EQ(createPropertiesJson(strict), before);

    // When it succeeds it merges like the plain reading: zStep changes and the two processors,
    // which the form does not mention, are still there.
    fillPropertiesAllOrNothing(strict, nlohmann::json::parse(R"({"faceSlicerParams": {"zStep": 0.04}})"));
    EXPECT_EQ(strict.faceSlicerParams.zStep, 0.04f);
    EXPECT_EQ(strict.areaGenerationParams.processors.items.size(), 2u);
}

TEST(SlicerParameters, StoredIntegersBeyondIntAreClampedWithAWarning)
{
    LogCapture log;
    Parameters set;
    // Three of the numbers do not fit an int: 1e12, the map key 5000000000 and -3000000000. The
    // others do: -7 is taken as it is, and 2.9 is cut to 2 without a warning, so three warnings
    // are expected below.
    fillPropertiesFromJson(set, nlohmann::json::parse(R"({
        "faceSlicerParams": {"maxIterationCount": 1e12, "overrideLayerHeight": [{"key": 5000000000, "value": 0.1},
                                                                               {"key": -7, "value": 0.2}]},
        "areaGenerationParams": {"fill": {"subdivisionLevel": 2.9}},
        "segmentParams": {"head": -3000000000}})"));
    constexpr int highest = std::numeric_limits<int>::max();
    constexpr int lowest = std::numeric_limits<int>::min();
    EXPECT_EQ(set.faceSlicerParams.maxIterationCount, highest);
    // The key is clamped like a value, so 5000000000 ends up as the highest int and sorts behind
    // -7. Two keys beyond the same end would fall on one entry.
    const std::map<int, float> heights = {{-7, 0.2f}, {highest, 0.1f}};
    EXPECT_EQ(set.faceSlicerParams.overrideLayerHeight, heights);
    EXPECT_EQ(set.areaGenerationParams.fill.subdivisionLevel, 2);
    EXPECT_EQ(set.segmentParams.head, lowest);
    EXPECT_EQ(log.count("is beyond the range of a 32-bit integer"), 3);
    EXPECT_TRUE(log.contains("Stored overrideLayerHeight.key 5000000000"));
}

TEST(SlicerParameters, ComparisonFollowsThePathIntoEveryStructure)
{
    LogCapture log;
    const Parameters set;
    EXPECT_TRUE(propertyEqual(set, "travelParameters.travel.retract.extrusion", heterogenous_value(0.0f)));
    EXPECT_TRUE(propertyEqual(set, "travelParameters.avoidance.areaToAvoid", heterogenous_value(std::string("Avoid"))));
    // Strings are compared with regard to case, so "avoid" is not "Avoid".
    EXPECT_FALSE(propertyEqual(set, "travelParameters.avoidance.areaToAvoid", heterogenous_value(std::string("avoid"))));
    EXPECT_TRUE(propertyEqual(set, "travelParameters.avoidance.threshold", heterogenous_value(2.0f)));
    EXPECT_TRUE(propertyEqual(set, "segmentParams.temperature", heterogenous_value(200.0f)));
    EXPECT_TRUE(propertyEqual(set, "layerParams.drawOrder", heterogenous_value(DrawingOrder::Fixed)));
    // A vector can be compared as a whole; it is a path on to its x or y that is refused.
    EXPECT_FALSE(propertyEqual(set, "areaGenerationParams.fill.baseOffset", heterogenous_value(glm::vec2(0.0f, 1.0f))));
    // farTravel is only part of the names crossingFarTravel and nonCrossingFarTravel. It does not
    // match them, so the answer is false with a logged assertion.
    EXPECT_FALSE(propertyEqual(set, "travelParameters.farTravel", heterogenous_value(1.0f)));
    EXPECT_TRUE(log.contains("Property not found for propertyEqual: farTravel in "));
    // Both sides are of the same type, but a structure without equality compares as different. The
    // next line shows that a value of another type is an error instead.
    EXPECT_FALSE(propertyEqual(set, "travelParameters.travel.retract", heterogenous_value(ExtrusionParameters<float>{})));
    EXPECT_THROW(propertyEqual(set, "travelParameters.travel.retract", heterogenous_value(1.0f)), std::bad_any_cast);
}

TEST(SlicerParameters, TypeTagIsTheShortClassName)
{
    // The tag leaves out the namespace and the template argument, and for a nested type the
    // enclosing class as well: HeightRange<float>::ContainmentType gives just "ContainmentType".
    EXPECT_EQ(propTypeString<Parameters>(), "SlicerParameters");
    EXPECT_EQ(propTypeString<HeightRange<float>::ContainmentType>(), "ContainmentType");
}

} // namespace tarn::slicer::test
