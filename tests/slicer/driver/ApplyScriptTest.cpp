/*
 * Runs small G-code scripts through the slicer and compares the resulting commands as flat text.
 * Placeholders in angle brackets are filled from three places: the state, the handler's base
 * parameters and the slicer's live parameters. The later checks depend on the earlier ones, since
 * one slicer and one script object are reused with changed state.
 */
#include "../overrides/OverridesTestSupport.h"

#include "slicer/printer/PrinterCommands.h"
#include "slicer/machine/StaticScript.h"

namespace tarn::test {
namespace {

// Joins each command's code and parameters with single spaces. Numbers go through std::to_string
// and so carry six decimals: layer index 7 reads "N7.000000".
std::vector<std::string> lines(const slicer::PrinterCommands& commands)
{
    std::vector<std::string> texts;
    for (const slicer::PrinterCommand* command : commands.container()) {
        std::string text = command->getCode();
        for (const slicer::CommandParameter& parameter : command->getParameters()) {
            text += ' ';
            // A parameter without a letter shows as '_', which is why the expected error line
            // begins "; _GCode".
            text += parameter.letter() == '\0' ? '_' : parameter.letter();
            text += parameter.isText() ? parameter.text() : std::to_string(parameter.number());
        }
        texts.push_back(text);
    }
    return texts;
}

TEST(ApplyScript, StateThenHandlerThenLiveParameters)
{
    FdmSlicer slicer;
    slicer.state().layerIndex = 7;
    slicer.state().printerState.actHeadState()->setTemperature(215.0f);
    slicer.actualParameters().travelParameters.avoidance.threshold = 2.5f;
    Handler handler;
    handler.baseParameters().travelParameters.avoidance.threshold = 4.0f;
    slicer.setParams(handler);
    // Set after setParams so that the live value, 2.5, surely differs from the handler's 4.0;
    // equal values could not show which source A and B read.
    slicer.actualParameters().travelParameters.avoidance.threshold = 2.5f;

    slicer::StaticScript script("M104 S<printerState.actHeadState.temperature>\n"
                        "; @LayerBegin N<layerIndex>\n"
                        "G1 A<BaseParameters.travelParameters.avoidance.threshold> B<travelParameters.avoidance.threshold>\n"
                        "M117 <printerState.actHeadState.temprature>");
    const slicer::PrinterCommands commands = slicer.applyScript(script);
    EXPECT_EQ(commands.getId(), slicer::PrinterCommandId::ScriptNode);
    EXPECT_EQ(lines(commands), (std::vector<std::string>{
                                   "M104 S215.000000", "; @LayerBegin N7.000000", "G1 A4.000000 B2.500000",
                                   "; _GCode script error found: M117 _!_printerState.actHeadState.temprature_!_"}));
    // Of the five placeholders only the misspelt "temprature" fails to resolve.
    EXPECT_EQ(script.misses(), 1);
    // The script text stays; a second application starts afresh.
    EXPECT_EQ(script.script().substr(0, 9), "M104 S<pr");
    slicer.state().layerIndex = 8;
    EXPECT_EQ(lines(slicer.applyScript(script))[1], "; @LayerBegin N8.000000");

    // A state given by the caller (a head change) takes the slicer's place.
    State other = slicer.state();
    // The slicer's own index is still 8, so N42 can only come from the state passed in.
    other.layerIndex = 42;
    slicer::StaticScript layer("; @LayerEnd N<layerIndex>");
    EXPECT_EQ(lines(slicer.applyScript(layer, other)), std::vector<std::string>{"; @LayerEnd N42.000000"});

    // An empty script gives an empty node.
    slicer::StaticScript empty;
    EXPECT_TRUE(slicer.applyScript(empty).container().empty());
}

} // namespace
} // namespace tarn::test
