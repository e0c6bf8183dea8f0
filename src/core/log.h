#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include <spdlog/spdlog.h>

#include "core/FormatInstances.h"

namespace spdlog::sinks {
template <typename Mutex> class ringbuffer_sink;
}

// The program's thin layer over spdlog: the default logger, named loggers with a console sink and
// an in-memory ring buffer each, and the "--ntrace=<names>" option that raises loggers to debug.
namespace tarn::log {

using Logger = std::shared_ptr<spdlog::logger>;
using RingBuffer = spdlog::sinks::ringbuffer_sink<std::mutex>;
using Level = spdlog::level::level_enum;

// Messages the ring buffer of every logger keeps.
inline constexpr std::size_t ringBufferSize = 256;

// Makes and registers a logger with its own console and ring-buffer sinks. The name must not be
// registered yet; spdlog throws spdlog::spdlog_ex otherwise.
Logger create(const std::string& name, Level level);
// The named logger; logs an error and returns the default logger when there is none.
Logger get(const std::string& name);
// The named logger, made at level info when there is none.
Logger getOrCreate(const std::string& name);
Logger defaultLogger();
// The ring buffer of the named logger (see get()), or empty when its last sink is not one.
std::shared_ptr<RingBuffer> getBuffer(const std::string& name);
void setLevel(Logger logger, Level level);
std::string levelEnumToString(Level level);

// Start-up: makes "default" (spdlog's default logger) and "log", sets every level to info, then
// applies every "--ntrace=<name>,<name>..." argument.
void init(int argc, const char* const* argv);
void shutdown();

// Logs on the default logger. With arguments the text is a format string with "{}" placeholders;
// without, it is logged unchanged.
// After shutdown() there is no default logger and these helpers log nothing.
inline void error(std::string_view text)
{
    if (auto* logger = spdlog::default_logger_raw())
        logger->log(spdlog::level::err, text);
}

template <typename Arg, typename... Args>
void error(spdlog::format_string_t<Arg, Args...> format, Arg&& arg, Args&&... args)
{
    if (auto* logger = spdlog::default_logger_raw())
        logger->error(format, std::forward<Arg>(arg), std::forward<Args>(args)...);
}

inline void info(std::string_view text)
{
    if (auto* logger = spdlog::default_logger_raw())
        logger->log(spdlog::level::info, text);
}

template <typename Arg, typename... Args>
void info(spdlog::format_string_t<Arg, Args...> format, Arg&& arg, Args&&... args)
{
    if (auto* logger = spdlog::default_logger_raw())
        logger->info(format, std::forward<Arg>(arg), std::forward<Args>(args)...);
}

} // namespace tarn::log
