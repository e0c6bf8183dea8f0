/*
 * Swaps spdlog's default logger for one that writes into a list in memory, so that a test can ask
 * which messages the code under test logged. The constructor puts the collecting logger in place
 * and the destructor puts the former one back, so objects that overlap must end in reverse order
 * of their creation. Messages arrive through the sink, and the queries search copies of its list.
 */
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace tarn::test {

// Keeps every line the default logger writes while it lives (without the ring buffer's limit).
class CountingLog {
public:
    CountingLog() : mSink(std::make_shared<Sink>()), mPrevious(spdlog::default_logger())
    {
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("counting", mSink));
    }
    ~CountingLog() { spdlog::set_default_logger(mPrevious); }
    CountingLog(const CountingLog&) = delete;
    CountingLog& operator=(const CountingLog&) = delete;

    // How many lines contain the text.
    int count(const std::string& text) const
    {
        int found = 0;
        // Counts lines, not occurrences: a line holding the text twice adds one.
        for (const std::string& line : mSink->lines())
            found += line.find(text) != std::string::npos ? 1 : 0;
        return found;
    }
    // The first line containing the text, or empty.
    std::string first(const std::string& text) const
    {
        for (const std::string& line : mSink->lines())
            if (line.find(text) != std::string::npos)
                return line;
        return {};
    }

private:
    class Sink : public spdlog::sinks::base_sink<std::mutex> {
    public:
        std::vector<std::string> lines()
        {
            // The base class holds this same mutex while it calls sink_it_, so the copy cannot be
            // taken halfway through an append.
            std::lock_guard<std::mutex> lock(this->mutex_);
            return mLines;
        }

    protected:
        void sink_it_(const spdlog::details::log_msg& message) override
        {
            // The payload is a view without a promised terminator, so its size is passed along.
            // The level name goes in front and is searchable too.
            mLines.emplace_back(std::string(spdlog::level::to_string_view(message.level).data()) + " " +
                                std::string(message.payload.data(), message.payload.size()));
        }
        void flush_() override {}

    private:
        std::vector<std::string> mLines;
    };

    std::shared_ptr<Sink> mSink;
    std::shared_ptr<spdlog::logger> mPrevious;
};

} // namespace tarn::test
