/*
 * Builds loggers on spdlog's global registry, which is the only place they are kept, so every
 * lookup goes by name. The functions lean on one layout: a logger made here has its console sink
 * first and its ring buffer last. Start-up sets the common level before it raises single loggers.
 */
#include "core/log.h"

#include <sstream>

#include <spdlog/sinks/ansicolor_sink.h>
#include <spdlog/sinks/ringbuffer_sink.h>

namespace tarn::log {

namespace {

const char* const ntraceOption = "--ntrace";

} // namespace

Logger create(const std::string& name, Level level)
{
    auto console = std::make_shared<spdlog::sinks::ansicolor_stdout_sink_mt>(spdlog::color_mode::automatic);
    auto ring = std::make_shared<RingBuffer>(ringBufferSize);
    // The ring buffer must stay last, since getBuffer() looks for it only at the back of the
    // sinks.
    auto logger = std::make_shared<spdlog::logger>(name, spdlog::sinks_init_list{console, ring});
    spdlog::register_logger(logger);
    logger->set_level(level);
    return logger;
}

Logger get(const std::string& name)
{
    if (auto logger = spdlog::get(name))
        return logger;
    error("Logger named \"{}\" not found, returning default logger.", name);
    return spdlog::default_logger();
}

Logger getOrCreate(const std::string& name)
{
    if (auto logger = spdlog::get(name))
        return logger;
    return create(name, spdlog::level::info);
}

Logger defaultLogger()
{
    return spdlog::default_logger();
}

std::shared_ptr<RingBuffer> getBuffer(const std::string& name)
{
    auto logger = get(name);
    // get() falls back to the default logger, which is null after shutdown.
    if (!logger)
        return {};
    const auto& sinks = logger->sinks();
    if (sinks.size() < 2)
        return {};
    return std::dynamic_pointer_cast<RingBuffer>(sinks.back());
}

void setLevel(Logger logger, Level level)
{
    if (logger)
        logger->set_level(level);
}

std::string levelEnumToString(Level level)
{
    switch (level) {
    case spdlog::level::trace: return "trace";
    case spdlog::level::debug: return "debug";
    case spdlog::level::info: return "info";
    case spdlog::level::warn: return "warn";
    case spdlog::level::err: return "err";
    case spdlog::level::critical: return "critical";
    default: return "Invalid log level";
    }
}

void init(int argc, const char* const* argv)
{
    spdlog::set_default_logger(create("default", spdlog::level::info));
    auto own = getOrCreate("log");
    own->info("Setting default verbosity to {}", levelEnumToString(spdlog::level::info));
    // Sets the level of every registered logger, so it must run before the loop below or it would
    // undo the debug levels.
    spdlog::set_level(spdlog::level::info);

    for (int i = 1; i < argc; ++i) {
        std::istringstream argument(argv[i] ? argv[i] : "");
        std::string option;
        // "--ntrace=a,b" gives the option "--ntrace" here and leaves "a,b" for the inner loop;
        // without "=" no names are left and nothing changes.
        std::getline(argument, option, '=');
        if (option != ntraceOption)
            continue;
        std::string name;
        while (std::getline(argument, name, ',')) {
            own->info("Setting debug verbosity for {}", name);
            // Not get(), whose fallback would raise the default logger to debug for an unknown
            // name.
            auto logger = spdlog::get(name);
            if (!logger)
                logger = create(name, spdlog::level::info);
            logger->set_level(spdlog::level::debug);
        }
    }
}

void shutdown()
{
    spdlog::shutdown();
}

} // namespace tarn::log
