#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "EndToEndSlice.h"
#include "MeshSection.h"
#include "PrintedMoves.h"
#include "slicer/gcode/GCodeTestSupport.h"

namespace tarn::slicer::endtoend {
namespace {

using test::readFile;
using test::TemporaryFolder;

class CrossingRetraction : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installSlicingTypes(); }
};

// Every line the default logger writes while it lives, from any thread.
class LoggedLines {
public:
    LoggedLines() : mPrevious(spdlog::default_logger())
    {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(mText);
        sink->set_pattern("%v");
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("lines", sink));
    }
    ~LoggedLines() { spdlog::set_default_logger(mPrevious); }
    LoggedLines(const LoggedLines&) = delete;
    LoggedLines& operator=(const LoggedLines&) = delete;

    // The lines that hold the text (read once the writers are done).
    std::string linesWith(const std::string& text) const
    {
        std::istringstream lines(mText.str());
        std::string line;
        std::string found;
        while (std::getline(lines, line))
            if (line.find(text) != std::string::npos)
                found += line + "\n";
        return found;
    }

private:
    std::ostringstream mText;
    std::shared_ptr<spdlog::logger> mPrevious;
};

// 3DBenchy sliced end to end with the side-by-side benchmark's job and with the factory strategy:
// a travel that leaves the printed area (passes more than half a line width outside the model's
// section at the middle of its layer, or into one of the section's holes) strings across the gap
// unless it retracts first. At most one in two hundred of them may go without. The travel planning
// finds a way for every travel: no slice logs a fault.
TEST_F(CrossingRetraction, TravelsThatLeaveThePrintedAreaOfBenchyRetract)
{
    const std::string path = std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "shared model not found: " << path;
    std::unique_ptr<Graph> model = loadModel(path);
    const glm::mat4 placement = standOnBed(*model);
    const glm::vec3 volume = endToEndPrinter().buildVolume.size;
    const glm::vec2 halfBed(volume.x / 2.0f, volume.y / 2.0f);
    for (const bool peerJob : {true, false}) {
        SCOPED_TRACE(peerJob ? "the benchmark's job" : "the factory strategy");
        TemporaryFolder folder;
        SliceJob job;
        if (peerJob)
            job.setting = settingOf(peerJobStrategy());
        job.folder = folder.path().string();
        std::string written;
        std::string faults;
        {
            LoggedLines log;
            written = sliceToGCode(*model, placement, job).path;
            faults = log.linesWith("Assertion failed");
        }
        EXPECT_EQ(faults, "");
        const PrintedMoves moves = readPrintedMoves(readFile(written));
        const LeavingTravels travels = leavingTravels(moves, layerSections(*model, placement, halfBed, moves), 0.2f);
        ASSERT_GT(travels.leaving, 100u);
        EXPECT_LE(static_cast<double>(travels.leaving - travels.retracted), 0.005 * static_cast<double>(travels.leaving))
            << travels.retracted << " of " << travels.leaving << " travels that leave the printed area retract";
    }
}

} // namespace
} // namespace tarn::slicer::endtoend
