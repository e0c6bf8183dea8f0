#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../../reflection/JsonMutations.h"
#include "TestProcessors.h"
#include "reflection/LogCapture.h"
#include "reflection/Reflection.h"
#include "slicer/parameters/SlicerParameters.h"
#include "slicer/parameters/SlicerValues.h"

namespace tarn::slicer::test {

namespace {

using nlohmann::json;
using tarn::test::LogCapture;
using tarn::test::readEveryWrongKind;

// A parameter set with something in every kind of member: both processor lists, a rule, drawing
// groups, a map of layer heights, texts and enumerations.
SlicerParameters<float> furnishedSet()
{
    SlicerParameters<float> set;
    set.contourCreationRules.appendStored(R"({"key":"Perimeter"})");
    set.faceSlicerParams.overrideLayerHeight = {{-1, 0.15f}, {2, 0.3f}};
    set.layerParams.areaDrawingGroups.push_back(DrawingGroup{"Perimeter", "BladeWall"});
    set.layerParams.islandContourTypes.push_back("Support");
    set.areaGenerationParams.processors.items.push_back(new LeadInOutProcessor());
    set.areaGenerationParams.processors.items.push_back(new CutProcessor());
    set.scripts.layerStart.setScript("G92 E0");
    set.printerCommandProcessors.items.push_back(new CoolingProfileProcessor());
    set.printerCommandProcessors.items.push_back(new StatisticsProcessor());
    return set;
}

} // namespace

// The elements of both processor lists are tag-keyed objects: any other kind of JSON value fails
// the reading with the invalid-iterator error 207 before a tag is taken, and the lists are kept.
TEST(StoredFormKinds, ProcessorElementsThatAreNoObjectsFailWithError207)
{
    const char* const notObjects[] = {"null", "[]", R"([{"CutAreaProcessor": {}}])", "3", "1.5", R"("CutAreaProcessor")",
                                      "true"};
    const auto sizes = [](const SlicerParameters<float>& set) {
        return std::make_pair(set.areaGenerationParams.processors.items.size(), set.printerCommandProcessors.items.size());
    };
    struct List {
        const char* name;
        json (*stored)(const json& element);
    };
    const List lists[] = {
        {"area processors",
         [](const json& element) { return json{{"areaGenerationParams", {{"processors", json::array({element})}}}}; }},
        {"printer-command processors",
         [](const json& element) { return json{{"printerCommandProcessors", json::array({element})}}; }}};
    for (const List& list : lists) {
        for (const char* text : notObjects) {
            const json input = list.stored(json::parse(text));
            SCOPED_TRACE(std::string(list.name) + ": " + input.dump());
            SlicerParameters<float> set = furnishedSet();
            const auto before = sizes(set);
            try {
                fillPropertiesFromJson(set, input);
                ADD_FAILURE() << "the reading should fail";
            } catch (const json::invalid_iterator& error) {
                EXPECT_EQ(error.id, 207);
                EXPECT_NE(std::string(error.what()).find("cannot use key() for non-object iterators"), std::string::npos);
            }
            EXPECT_EQ(sizes(set), before);
        }
    }
}

// Stored parameter sets and the values of bindings over them come from outside: any node of their
// stored forms replaced by a value of any kind reads without a crash or a sanitizer report,
// failing at most with an error of the JSON library.
TEST(StoredFormKinds, EveryNodeOfAStoredSetMayHoldAnyKind)
{
    LogCapture log; // the readings log what they skip
    const SlicerParameters<float> set = furnishedSet();
    EXPECT_GT(readEveryWrongKind(
                  createPropertiesJson(set), [] { return SlicerParameters<float>(); },
                  [](SlicerParameters<float>& read, const json& stored) { fillPropertiesAllOrNothing(read, stored); }),
              0);

    const TarnConstValue<DynamicArray<DrawingGroup>> groups(set.layerParams.areaDrawingGroups);
    EXPECT_GT(readEveryWrongKind(
                  createPropertiesJson(groups), [] { return TarnConstValue<DynamicArray<DrawingGroup>>(); },
                  [](auto& read, const json& stored) { fillPropertiesFromJson(read, stored); }),
              0);
    const TarnLinearValue<SlicerParameters<float>, float> linear(nullptr, "segmentParams.ew", "ActualParameters", 2.0f, 0.1f);
    EXPECT_GT(readEveryWrongKind(
                  createPropertiesJson(linear), [] { return TarnLinearValue<SlicerParameters<float>, float>(); },
                  [](auto& read, const json& stored) { fillPropertiesFromJson(read, stored); }),
              0);
}

} // namespace tarn::slicer::test
