#pragma once

#include <stdexcept>
#include <string>

namespace tarn {

// No usable OpenGL on this system. The application's start-up check throws it after logging the
// cause.
class graphics_requirement_error : public std::runtime_error {
public:
    graphics_requirement_error()
        : std::runtime_error("The graphics card or driver doesn't meet the minimum requirements of the application")
    {
    }
};

// An OpenGL surface or context cannot be created or made current, or was lost. The application uses
// the message "Graphics error due to the application or driver".
class graphics_error : public std::runtime_error {
public:
    explicit graphics_error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace tarn
