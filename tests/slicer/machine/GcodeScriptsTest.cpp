/*
 * Exercises the ten G-code script slots of one object through its JSON form, property paths and
 * flattened path lists. A slot holds the script text plus working state, the processed text and a
 * miss count, and only the text is stored. Reading JSON or writing the script by path therefore
 * leaves the working state alone, while copying or replacing a whole slot carries it along.
 */
#include <gtest/gtest.h>

#include "MachineTestSupport.h"
#include "slicer/machine/GcodeScripts.h"

namespace tarn::test {
namespace {

using slicer::GcodeScripts;
using slicer::StaticScript;

TEST(GcodeScripts, SlotsAndStoredForm)
{
    const StaticScript fresh;
    EXPECT_EQ(fresh.misses(), -1);
    EXPECT_EQ(fresh.pattern(), "<(.*?)>");
    EXPECT_TRUE(fresh.empty() && fresh.processed().empty());
    // Construction from text also sets the processed text, so the two start out equal.
    const StaticScript made("G28 X<printer.buildVolume.size.x>");
    EXPECT_EQ(made.processed(), made.script());

    const Json json = createPropertiesJson(GcodeScripts());
    EXPECT_EQ(json.size(), 10u);
    // The JSON library sorts object keys, so the first key here is not the first slot in flattened
    // order, which is gcodeStart.
    EXPECT_EQ(json.begin().key(), "areaTypeEnd");
    for (const auto& [key, slot] : json.items())
        EXPECT_EQ(slot, (Json{{"script", ""}})) << key;

    GcodeScripts scripts;
    scripts.layerStart.setProcessed("expanded");
    scripts.layerStart.setMisses(2);
    // A slot that is not an object, like the 5 for gcodeEnd, is passed over silently. A wrong type
    // one level deeper, at the script key, throws.
    fillPropertiesFromJson(scripts, Json{{"layerStart", {{"script", "M117 <layerIndex>"}}},
                                         {"layerEnd", Json::object()},
                                         {"gcodeEnd", 5}});
    EXPECT_EQ(scripts.layerStart.script(), "M117 <layerIndex>");
    EXPECT_EQ(scripts.layerStart.processed(), "expanded");
    EXPECT_EQ(scripts.layerStart.misses(), 2);
    EXPECT_TRUE(scripts.layerEnd.empty() && scripts.gcodeEnd.empty());
    EXPECT_TRUE(contains(readError(scripts, Json{{"layerStart", {{"script", 5}}}}), "type must be string, but is number"));
    EXPECT_EQ(createPropertiesJson(roundTrip(scripts)), createPropertiesJson(scripts));

    // Copies carry the working state of every slot.
    const GcodeScripts copy = scripts;
    EXPECT_EQ(copy.layerStart.processed(), "expanded");
    EXPECT_EQ(copy.layerStart.misses(), 2);
}

TEST(GcodeScripts, PathAccess)
{
    LogCapture log;
    GcodeScripts scripts;
    scripts.gcodeEnd.setScript("M84");
    scripts.gcodeEnd.setProcessed("done");
    EXPECT_EQ(getProperty(scripts, "gcodeEnd.script").as<std::string>(), "M84");
    EXPECT_EQ(getProperty(scripts, "gcodeEnd").as<StaticScript>().processed(), "done");
    EXPECT_FALSE(getProperty(scripts, "gcodeStartX").has_value());
    EXPECT_FALSE(getProperty(scripts, "gcodeStart.scripts").has_value());

    // The result is true when the new value equals the old one. A real change returns false, as
    // the next call shows.
    EXPECT_TRUE(setProperty(scripts, "gcodeEnd.script", heterogenous_value(std::string("M84"))));
    EXPECT_FALSE(setProperty(scripts, "gcodeEnd.script", heterogenous_value(std::string("M18"))));
    EXPECT_EQ(scripts.gcodeEnd.processed(), "done");
    // A slot has no equality operator, so replacing it whole returns false even for the same text.
    // The new slot's own processed text, M84, replaces "done".
    EXPECT_FALSE(setProperty(scripts, "gcodeEnd", heterogenous_value(StaticScript("M84"))));
    EXPECT_TRUE(log.contains(noEqualityWarning(typeid(StaticScript).name())));
    EXPECT_EQ(scripts.gcodeEnd.processed(), "M84");
    EXPECT_FALSE(setProperty(scripts, "gcodeStart.scripts", heterogenous_value(std::string())));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found: scripts"));
    EXPECT_EQ(thrownText([&] { setProperty(scripts, "gcodeStart.script.x", heterogenous_value(std::string())); }),
              "script.x has no further properties nor inheritance: script.x");
    EXPECT_EQ(thrownText([&] { getProperty(scripts, "gcodeStart[0]"); }), "gcodeStart[0] has no Subscripter ");
    // The empty path addresses the object itself.
    EXPECT_FALSE(setProperty(scripts, "", heterogenous_value(GcodeScripts())));
    EXPECT_TRUE(log.contains(noEqualityWarning(typeid(GcodeScripts).name())));
}

TEST(GcodeScripts, FlattenedPaths)
{
    EXPECT_EQ(flatten(GcodeScripts(), {}, true),
              (Paths{"gcodeStart.script", "gcodeEnd.script", "printerStart.script", "printerEnd.script",
                     "layerStart.script", "layerEnd.script", "areaTypeStart.script", "areaTypeEnd.script",
                     "headChangeFrom.script", "headChangeTo.script"}));
    const Paths all = flatten(GcodeScripts(), "scripts");
    // Ten slots give two paths each, the slot and its script; with leaves only, the slot paths
    // drop out.
    EXPECT_EQ(all.size(), 20u);
    EXPECT_EQ(Paths(all.begin(), all.begin() + 2), (Paths{"scripts.gcodeStart", "scripts.gcodeStart.script"}));
}

} // namespace
} // namespace tarn::test
