#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace tarn {

// Turns a position given from outside (a property-path subscript, a script argument) into an
// element index: 0 and up count from the front, negative positions from the back (-1 is the last
// element). A position with no element throws std::out_of_range naming the position and the size.
inline std::size_t resolvePosition(std::ptrdiff_t position, std::size_t size)
{
    const auto count = static_cast<std::ptrdiff_t>(size);
    const std::ptrdiff_t index = position < 0 ? count + position : position;
    if (index < 0 || index >= count)
        throw std::out_of_range("Position " + std::to_string(position) + " has no element (size "
                                + std::to_string(size) + ")");
    return static_cast<std::size_t>(index);
}

} // namespace tarn
