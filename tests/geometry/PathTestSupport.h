/*
 * Builds paths for geometry tests, reads their points back for comparison and captures log output.
 * A capture works by its lifetime: it must exist before the call under test, and what it reads is
 * what was logged since.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <glm/vec2.hpp>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "geometry/Path2D.h"

namespace glm {
// Must stay in glm: GoogleTest finds it by argument-dependent lookup, and would otherwise print a
// failed vec2 as raw bytes.
inline void PrintTo(const vec2& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ")";
}
} // namespace glm

namespace tarn::slicer::test {

using Path = Path2D<float>;
using glm::vec2;

inline constexpr float pi = 3.1415927f;

// Collects what the default logger writes while it is alive.
class LogCapture {
public:
    LogCapture() : mSink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256))
    {
        spdlog::default_logger()->sinks().push_back(mSink);
    }
    ~LogCapture()
    {
        auto& sinks = spdlog::default_logger()->sinks();
        // Compares sink pointers, so other captures and the logger's own sinks stay.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), mSink), sinks.end());
    }
    // A copy would share mSink, and its destructor would detach the sink while the original still
    // listens.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A limit of 0 returns everything still held, at most the last 256 messages.
    std::vector<std::string> lines() const { return mSink->last_formatted(0); }
    bool contains(const std::string& text) const
    {
        const auto all = lines();
        return std::any_of(all.begin(), all.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    bool empty() const { return lines().empty(); }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> mSink;
};

inline Path makePath(std::initializer_list<vec2> points, bool closed = false)
{
    return Path(points.begin(), points.end(), closed);
}

inline std::vector<vec2> points(const Path& path)
{
    std::vector<vec2> result;
    for (int i = 0; i < static_cast<int>(path.size()); ++i)
        result.push_back(path.pos(i));
    return result;
}

inline bool isNan(const vec2& v)
{
    return std::isnan(v.x) && std::isnan(v.y);
}

// Positions equal within a small tolerance.
MATCHER_P(Near, expected, "")
{
    // Strict and per coordinate; a NaN coordinate never matches.
    return std::abs(arg.x - expected.x) < 1e-5f && std::abs(arg.y - expected.y) < 1e-5f;
}

} // namespace tarn::slicer::test
