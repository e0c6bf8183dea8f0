#pragma once

// The shared 3DBenchy sliced end to end once per test process for each job the tests look at, with
// what the slice logged: the side-by-side benchmark's job, the factory strategy, and the strategy a
// fresh installation's program slices a tray with (its easy strategy).

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "EndToEndSlice.h"
#include "slicer/gcode/GCodeTestSupport.h"

namespace tarn::slicer::endtoend {

// Every line the default logger writes while it lives, from any thread, with its level.
class LoggedLines {
public:
    LoggedLines() : mPrevious(spdlog::default_logger())
    {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(mText);
        sink->set_pattern("[%l] %v");
        auto logger = std::make_shared<spdlog::logger>("lines", sink);
        logger->set_level(spdlog::level::trace);
        spdlog::set_default_logger(logger);
    }
    ~LoggedLines() { spdlog::set_default_logger(mPrevious); }
    LoggedLines(const LoggedLines&) = delete;
    LoggedLines& operator=(const LoggedLines&) = delete;

    // Everything logged so far (read once the writers are done).
    std::string text() const { return mText.str(); }

private:
    std::ostringstream mText;
    std::shared_ptr<spdlog::logger> mPrevious;
};

// The lines of the text that hold the piece, each with its line break.
inline std::string linesWith(const std::string& text, const std::string& piece)
{
    std::istringstream lines(text);
    std::string line;
    std::string found;
    while (std::getline(lines, line))
        if (line.find(piece) != std::string::npos)
            found += line + "\n";
    return found;
}

enum class BenchyJob { Peer, Factory, Program };

struct BenchySlice {
    std::unique_ptr<Graph> model;
    glm::mat4 placement{1.0f};
    // G-code coordinates of world x and z 0 (the centre of the bed).
    glm::vec2 halfBed{0.0f};
    std::string gcode;
    std::string log;
};

inline std::string benchyPath()
{
    return std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf";
}

// Whether the shared model is there (the tests skip themselves when it is not).
inline bool benchyFound()
{
    return std::filesystem::exists(benchyPath());
}

// The slice of the job, made on first use (the types installed).
inline const BenchySlice& benchySlice(BenchyJob kind)
{
    static std::mutex mutex;
    static std::map<BenchyJob, std::unique_ptr<BenchySlice>> slices;
    std::lock_guard lock(mutex);
    std::unique_ptr<BenchySlice>& slice = slices[kind];
    if (slice)
        return *slice;
    installSlicingTypes();
    slice = std::make_unique<BenchySlice>();
    slice->model = loadModel(benchyPath());
    slice->placement = standOnBed(*slice->model);
    const glm::vec3 volume = endToEndPrinter().buildVolume.size;
    slice->halfBed = glm::vec2(volume.x / 2.0f, volume.y / 2.0f);
    test::TemporaryFolder folder;
    SliceJob job;
    if (kind == BenchyJob::Peer)
        job.setting = settingOf(peerJobStrategy());
    if (kind == BenchyJob::Program) {
        // The easy strategy as a fresh installation holds it, which the program's trays slice with.
        job.setting.easyParamsMap["Easy"];
        job.strategyName = "Easy";
    }
    job.folder = folder.path().string();
    std::string written;
    {
        LoggedLines log;
        written = sliceToGCode(*slice->model, slice->placement, job).path;
        slice->log = log.text();
    }
    slice->gcode = test::readFile(written);
    return *slice;
}

} // namespace tarn::slicer::endtoend
