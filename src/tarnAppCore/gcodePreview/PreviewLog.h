#pragma once

#include <utility>

#include <spdlog/spdlog.h>

namespace tarn::app {

// A warning on the default logger; nothing when there is none (after the log's shutdown, or in a
// process that never set one up).
template <typename... Args>
void previewWarning(spdlog::format_string_t<Args...> format, Args&&... args)
{
    if (auto* logger = spdlog::default_logger_raw())
        logger->warn(format, std::forward<Args>(args)...);
}

} // namespace tarn::app
