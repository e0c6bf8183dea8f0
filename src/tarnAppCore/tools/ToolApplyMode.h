#pragma once

#include <cstdint>

namespace tarn::app {

// How a tool ends: Apply commits its prepared work (Enter, the stop-active-tool command, a new or
// opened project, undo, redo, closing, a one-shot tool ending itself); Cancel (Escape) and Dismiss
// (its button unchecked, another tool chosen in the ribbon, its page left) discard it.
enum class ToolApplyMode : int {
    Apply = 0,
    Cancel = 1,
    Dismiss = 2,
};

// The coordinate axes as bits; a combination is the union of its bits.
enum class Axes : std::uint8_t {
    None = 0,
    X = 1,
    Y = 2,
    Z = 4,
};

constexpr Axes operator|(Axes a, Axes b)
{
    return static_cast<Axes>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

constexpr bool hasAxis(Axes set, Axes axis)
{
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(axis)) != 0;
}

} // namespace tarn::app
