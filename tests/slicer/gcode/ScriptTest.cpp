#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "GCodeTestSupport.h"
#include "reflection/Reflection.h"
#include "slicer/machine/StaticScript.h"

namespace tarn::slicer::test {
namespace {

struct Nozzle {
    float temperature = 210.0f;
    std::string name = "brass";
    std::string empty;
    TARN_PROPERTIES(Nozzle, TARN_PROP(temperature), TARN_PROP(name), TARN_PROP(empty))
};

// Stands for the slicer state: values of every kind with a text form, and some without.
struct State {
    bool fanOn = true;
    int layer = 12;
    float speed = 40.5f;
    glm::vec3 offset{1.0f, 2.0f, 3.5f};
    std::string shared = "from the state";
    std::string label = std::string("Fine\nG28 X0 Y0 Z0\r\n\t\x01") + '\0' + "end";
    Nozzle nozzle;
    DynamicArray<Nozzle> nozzles{Nozzle{}, Nozzle{200.0f, "steel", ""}};
    TARN_PROPERTIES(State, TARN_PROP(fanOn), TARN_PROP(layer), TARN_PROP(speed), TARN_PROP(offset), TARN_PROP(shared),
                    TARN_PROP(label), TARN_PROP(nozzle), TARN_PROP(nozzles))
};

// Stands for the live parameters.
struct Parameters {
    std::string shared = "from the parameters";
    float retractSpeed = 35.0f;
    TARN_PROPERTIES(Parameters, TARN_PROP(shared), TARN_PROP(retractSpeed))
};

std::string expanded(const std::string& text)
{
    StaticScript script(text);
    script.process(State{});
    script.process(Parameters{});
    return script.processed();
}

TEST(ScriptExpansion, PlaceholdersTakeTheTextOfTheirValues)
{
    const struct {
        const char* script;
        const char* processed;
    } cases[] = {
        {"G28\nM107", "G28\nM107\n"},
        {"M104 S<nozzle.temperature>\n", "M104 S210.000000\n"},
        {"M106 S<fanOn> ; layer <layer>", "M106 S1 ; layer 12\n"},
        {"<nozzle.empty>M117 <nozzle.name>", "M117 brass\n"},
        {"X<offset> F<speed> done", "X[1.000000, 2.000000, 3.500000] F40.500000 done\n"},
        {"G1 F<retractSpeed>", "G1 F35.000000\n"},
        {"M117 <shared>", "M117 from the state\n"},
        // A value's text stays on the line of its placeholder.
        {"; made for <label>\nG1 X1", "; made for Fine G28 X0 Y0 Z0     end\nG1 X1\n"},
        {"M104 S<nozzles[1].temperature> T<nozzles[-1].name>", "M104 S200.000000 Tsteel\n"},
        // No text form, names nothing, or not a position: left for the next pass.
        {"M117 <nozzle> <nozzles> <> <missing> <nozzles[x].name>", "M117 <nozzle> <nozzles> <> <missing> <nozzles[x].name>\n"},
        // The shortest text up to the next '>': a second '<' is part of the path.
        {"a <b <layer> c", "a <b <layer> c\n"},
        // A carriage return ends a placeholder's chance; the line keeps it.
        {"M117 <la\r>yer> <layer>\r\nG28", "M117 <la\r>yer> 12\r\nG28\n"},
        {"", ""},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(expanded(entry.script), entry.processed) << entry.script;
}

TEST(ScriptExpansion, FinalizeMarksWhatIsLeftOnce)
{
    StaticScript script("G28\nM104 S<printerState.actHeadState.temprature> T<a> ok\nM107");
    EXPECT_EQ(script.misses(), -1);
    script.process(State{});
    script.finalize();
    EXPECT_EQ(script.misses(), 2);
    EXPECT_EQ(script.processed(), "G28\n;GCode script error found: M104 S_!_printerState.actHeadState.temprature_!_ "
                                  "T_!_a_!_ ok\nM107\n");
    // Finalised: a second call changes nothing until the next reset.
    const std::string once = script.processed();
    script.finalize();
    EXPECT_EQ(script.processed(), once);
    script.reset();
    EXPECT_EQ(script.misses(), -1);
    EXPECT_EQ(script.processed(), script.script());
    script.setScript("M107");
    EXPECT_EQ(script.processed(), "M107");
}

TEST(ScriptExpansion, ParseGivesAScriptNode)
{
    StaticScript empty;
    PrinterCommands nothing = empty.parse();
    EXPECT_EQ(nothing.getId(), Id::ScriptNode);
    EXPECT_TRUE(nothing.container().empty());
    EXPECT_EQ(empty.misses(), -1);

    StaticScript script("M104 S<nozzle.temperature>\nM117 <nope>\nG1 X<offset.x> ; @LayerEnd\nN5 G1*3");
    script.process(State{});
    PrinterCommands commands = script.parse();
    EXPECT_EQ(commands.getId(), Id::ScriptNode);
    EXPECT_EQ(describeAll(commands),
              (std::vector<std::string>{"M104 Sf210", "Comment _s'GCode script error found: M117 _!_nope_!_'",
                                        "G1 Xf1 ;s'@LayerEnd'", "Invalid @s'Invalid' _s'N5 G1*3'"}));
    EXPECT_EQ(script.misses(), 1);
    // Parsing again does not finalise again.
    EXPECT_EQ(describeAll(script.parse()).size(), 4u);
    EXPECT_EQ(script.misses(), 1);
    // Written, the expanded numbers take the writer's forms.
    EXPECT_EQ(writeGCode(commands).substr(0, 10), "M104 S210\r");
}

TEST(ScriptExpansion, LongPlaceholdersDoNotExhaustTheStack)
{
    const std::string path(200000, 'a');
    StaticScript script("M117 <" + path + "> <layer>\n<" + std::string(100000, '<') + ">");
    script.process(State{});
    script.finalize();
    EXPECT_EQ(script.misses(), 2);
    EXPECT_EQ(script.processed().rfind(";GCode script error found: M117 _!_" + path + "_!_ 12\n", 0), 0u);
}

TEST(ScriptExpansion, OtherLookupFailuresReachTheCaller)
{
    // A path below a plain value is an invalid argument to the lookup: unresolved.
    StaticScript script("M104 S<layer.more>");
    script.process(State{});
    EXPECT_EQ(script.processed(), "M104 S<layer.more>\n");
    // A position outside a list is checked and reported to the caller.
    StaticScript outside("M104 S<nozzles[5].temperature>");
    EXPECT_THROW(outside.process(State{}), std::out_of_range);
}

} // namespace
} // namespace tarn::slicer::test
