#pragma once

#include <spdlog/sinks/ringbuffer_sink.h>

#include <string>
#include <vector>

#include "core/log.h"

namespace tarn::test {

// Fresh logging for one test: init() on construction, shutdown() on destruction, and the lines of
// the default logger's ring buffer in between.
class LogCapture {
public:
    LogCapture()
    {
        log::shutdown();
        const char* argv[] = {"test"};
        log::init(1, argv);
    }
    ~LogCapture() { log::shutdown(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const
    {
        auto buffer = log::getBuffer("default");
        return buffer ? buffer->last_formatted(0) : std::vector<std::string>{};
    }

    // How many logged lines contain the text.
    int count(const std::string& text) const
    {
        int found = 0;
        for (const auto& line : lines())
            found += line.find(text) != std::string::npos ? 1 : 0;
        return found;
    }
};

} // namespace tarn::test
