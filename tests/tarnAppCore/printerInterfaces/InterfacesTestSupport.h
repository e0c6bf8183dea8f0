#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "slicer/gcode/GCodeTestSupport.h"
#include "slicer/gcode/InterfaceTestSupport.h"
#include "tarnAppCore/printerInterfaces/GCodeTemporaryFolder.h"

namespace tarn::app::test {

using slicer::PrinterCommands;
using slicer::PrinterInterface;
using slicer::test::ReportLog;
using tarn::test::LogCapture;

// A few lines of G-code.
inline std::unique_ptr<PrinterCommands> smallJob()
{
    using slicer::test::gcode;
    using P = slicer::CommandParameter;
    return slicer::test::node({gcode(28), gcode(1, {P('X', 10.0f), P('Y', 20.0f), P('E', 0.5f)}),
                               gcode(1, {P('X', 12.5f), P('Y', 20.0f), P('E', 0.75f)})});
}

// About lineCount lines of G-code.
inline std::unique_ptr<PrinterCommands> largeJob(int lineCount)
{
    using P = slicer::CommandParameter;
    auto job = std::make_unique<PrinterCommands>(slicer::PrinterCommandId::RootNode);
    for (int i = 0; i < lineCount; ++i)
        job->container().push_back(slicer::test::gcode(
            1, {P('X', static_cast<float>(i % 200)), P('Y', static_cast<float>(i / 200)), P('E', 0.01f * i)}));
    return job;
}

// The G-code text of the commands, as the writer makes it.
inline std::string gcodeText(const PrinterCommands& commands)
{
    slicer::GCodeBuilder builder;
    return builder.build(commands);
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A folder in the way of a file of this name in the program's temporary folder, while it lives:
// the file cannot be written there (the tests run as any user, root included).
class BlockedTemporaryFile {
public:
    explicit BlockedTemporaryFile(const std::string& name) : mPath(app::gcodeTemporaryFolder() + "/" + name)
    {
        std::filesystem::create_directories(mPath);
    }
    ~BlockedTemporaryFile() { std::filesystem::remove_all(mPath); }
    BlockedTemporaryFile(const BlockedTemporaryFile&) = delete;
    BlockedTemporaryFile& operator=(const BlockedTemporaryFile&) = delete;

private:
    std::string mPath;
};

// The done reports of the log, as "message ok|failed".
inline std::vector<std::string> doneTexts(const ReportLog& log)
{
    std::vector<std::string> out;
    for (const auto& entry : log.entries()) {
        if (entry.signal != "done")
            continue;
        const auto* message = entry.response.get<std::string>("message");
        const auto* success = entry.response.get<bool>("success");
        out.push_back((message ? *message : std::string("<none>")) + (success && *success ? " ok" : " failed"));
    }
    return out;
}

// The progress reports of the log after the start report, as "message value/whole".
inline std::vector<std::string> progressTexts(const ReportLog& log)
{
    std::vector<std::string> out;
    for (const auto& entry : log.entries()) {
        const auto* message = entry.response.get<std::string>("message");
        if (entry.signal != "progress" || !message || message->rfind("Starting ", 0) == 0)
            continue;
        std::ostringstream text;
        text << *message << ' ' << *entry.response.get<float>("value") << '/' << *entry.response.get<float>("whole");
        out.push_back(text.str());
    }
    return out;
}

// Waits until the log holds a done report (at most the time given); true when it does.
inline bool waitForDone(const ReportLog& log, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    return slicer::test::waitUntil([&log] { return !doneTexts(log).empty(); }, limit);
}

} // namespace tarn::app::test
