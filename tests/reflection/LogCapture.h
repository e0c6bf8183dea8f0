#pragma once

#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

namespace tarn::test {

// Makes the default logger write into a ring buffer for the lifetime of the object, so that a test
// can read what was logged.
class LogCapture {
public:
    LogCapture()
        : mSink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)),
          mPrevious(spdlog::default_logger())
    {
        mSink->set_pattern("[%l] %v");
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", mSink));
    }
    ~LogCapture() { spdlog::set_default_logger(mPrevious); }

    std::vector<std::string> lines() const { return mSink->last_formatted(); }

    // How many lines contain the text.
    int count(const std::string& text) const
    {
        int found = 0;
        for (const auto& line : lines())
            found += line.find(text) != std::string::npos ? 1 : 0;
        return found;
    }
    bool contains(const std::string& text) const { return count(text) > 0; }
    std::size_t size() const { return lines().size(); }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> mSink;
    std::shared_ptr<spdlog::logger> mPrevious;
};

} // namespace tarn::test
