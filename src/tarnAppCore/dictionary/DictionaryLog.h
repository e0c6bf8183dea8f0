#pragma once

#include <utility>

#include <spdlog/spdlog.h>

namespace tarn::app::dictionaryLog {

// A warning on the default logger (nothing once the logger is gone).
template <typename... Args>
void warn(spdlog::format_string_t<Args...> format, Args&&... args)
{
    if (auto* logger = spdlog::default_logger_raw())
        logger->warn(format, std::forward<Args>(args)...);
}

} // namespace tarn::app::dictionaryLog
