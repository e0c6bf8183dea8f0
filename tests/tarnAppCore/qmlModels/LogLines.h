/*
 * Captures log text for tests through an extra sink on spdlog's default logger, attached for the
 * object's lifetime; lines() returns a copy of what has arrived.
 */
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace tarn::test {

// Keeps the text of every line the default logger writes while it exists ("<level>: <text>").
class LogLines {
public:
    LogLines() : mSink(std::make_shared<Sink>())
    {
        // A logger created here has no other sink and remains the default afterwards.
        if (spdlog::default_logger_raw() == nullptr)
            spdlog::set_default_logger(std::make_shared<spdlog::logger>("default"));
        spdlog::default_logger()->sinks().push_back(mSink);
    }
    ~LogLines()
    {
        // Matches by pointer, so other sinks stay; the default logger must still be the
        // constructor's.
        auto& sinks = spdlog::default_logger()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), mSink), sinks.end());
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    std::vector<std::string> lines() const
    {
        std::lock_guard lock(mSink->linesMutex);
        return mSink->lines;
    }

private:
    struct Sink : spdlog::sinks::base_sink<std::mutex> {
        // Needed because lines() reads without holding the base sink's own mutex.
        std::mutex linesMutex;
        std::vector<std::string> lines;

    protected:
        void sink_it_(const spdlog::details::log_msg& message) override
        {
            std::lock_guard lock(linesMutex);
            // The payload may lack a terminator, hence its size; "Hi" at info level becomes "info:
            // Hi".
            lines.push_back(std::string(spdlog::level::to_string_view(message.level).data()) + ": " +
                            std::string(message.payload.data(), message.payload.size()));
        }
        void flush_() override {}
    };
    std::shared_ptr<Sink> mSink;
};

} // namespace tarn::test
