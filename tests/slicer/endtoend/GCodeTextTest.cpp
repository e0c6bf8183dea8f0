/*
 * Slices small cubes all the way to G-code files and checks the text that comes out. Each test
 * sets up a strategy handler, turns it into the job's setting, slices into a temporary folder and
 * reads the file back as one string. One test looks for a strategy name in that string, line by
 * line and again through the parser; the other compares whole strings between slices.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "EndToEndSlice.h"
#include "mesh/PrimitiveFactory.h"
#include "slicer/areas/FunctionAreaProcessor.h"
#include "slicer/gcode/GCodeParser.h"
#include "slicer/gcode/GCodeTestSupport.h"

namespace tarn::slicer::endtoend {
namespace {

using test::TemporaryFolder;
using test::readFile;

class EndToEndText : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so the types are installed by the time a test
    // builds a strategy.
    static void SetUpTestSuite() { installSlicingTypes(); }
};

std::unique_ptr<Graph> namedCube(float side)
{
    return PrimitiveFactory<float>::createCuboid(side, side, side);
}

// The lines of the text that begin with the prefix.
std::size_t linesStartingWith(const std::string& text, const std::string& prefix)
{
    std::istringstream lines(text);
    std::size_t count = 0;
    // Lines split at '\n' alone; a '\r' left at the end does not matter, as the prefix is compared
    // only at position 0.
    for (std::string line; std::getline(lines, line);)
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

// A strategy name that tries to put a home move of its own into the G-code.
TEST_F(EndToEndText, AStrategyNameWithALineBreakStaysInItsMarker)
{
    const std::string name = "Fine\nG28 X0 Y0 Z0";
    std::unique_ptr<Graph> model = namedCube(4.0f);
    TemporaryFolder folder;
    SliceJob job;
    Handler handler = strategy();
    handler.duplicateStrategy("Draft", name);
    job.setting = settingOf(handler);
    job.strategyName = name;
    job.folder = folder.path().string();
    const std::string text = readFile(sliceToGCode(*model, standOnBed(*model), job).path);
    // An empty text would pass the next check with its count of 0.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(linesStartingWith(text, "G28 X0 Y0 Z0"), 0u);
    // The header's home move and the footer's are the only ones.
    EXPECT_EQ(linesStartingWith(text, "G28"), 2u);
    // The line break has become a space, so the name stays on the marker's line.
    EXPECT_GT(linesStartingWith(text, "; @ObjectBegin \"Fine G28 X0 Y0 Z0\""), 3u);

    GCodeParser parser;
    parser.parse(text);
    std::size_t objects = 0;
    for (const PrinterCommand* command : parser.commands.container()) {
        EXPECT_NE(command->getId(), PrinterCommandId::Invalid) << test::describe(*command);
        if (command->getId() == PrinterCommandId::ObjectBegin) {
            EXPECT_EQ(command->getParameterString('\0'), "Fine G28 X0 Y0 Z0");
            ++objects;
        }
    }
    // Without a marker the loop's name check would never run and still pass.
    EXPECT_GT(objects, 3u);
}

// Fuzzy skin on every path: its noise is the same in a second slice of the process and whatever
// the number of workers.
TEST_F(EndToEndText, FuzzySkinIsTheSameInEverySliceWithAnyWorkers)
{
    std::unique_ptr<Graph> model = namedCube(5.0f);
    const glm::mat4 placement = standOnBed(*model);
    Handler fuzzy = strategy();
    auto* processor = new FuzzyFunctionAreaProcessor<float>();
    processor->ValueOffset = -0.15f;
    processor->ValueScale = 0.3f;
    fuzzy.baseParameters().areaGenerationParams.processors.items.push_back(processor);

    // Only the handler and the worker count vary between calls; the file is read before the folder
    // goes out of scope.
    const auto sliced = [&](const Handler& handler, std::uint64_t threads) {
        TemporaryFolder folder;
        SliceJob job;
        job.setting = settingOf(handler);
        job.strategyName = "Draft";
        job.threads = threads;
        job.folder = folder.path().string();
        return readFile(sliceToGCode(*model, placement, job).path);
    };
    const std::string plain = sliced(strategy(), 2);
    const std::string first = sliced(fuzzy, 2);
    ASSERT_FALSE(first.empty());
    // Were the processor without effect, the three comparisons below would prove nothing about its
    // noise.
    EXPECT_NE(first, plain) << "the fuzzy skin changed nothing";
    // Compared inside EXPECT_TRUE, so a failure prints the message and not two whole G-code texts.
    EXPECT_TRUE(sliced(fuzzy, 2) == first) << "a second slice differs";
    EXPECT_TRUE(sliced(fuzzy, 1) == first) << "one worker differs from two";
    EXPECT_TRUE(sliced(fuzzy, 4) == first) << "four workers differ from two";
}

} // namespace
} // namespace tarn::slicer::endtoend
