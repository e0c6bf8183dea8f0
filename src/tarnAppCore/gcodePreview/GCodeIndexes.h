#pragma once

#include <compare>
#include <cstdint>

namespace tarn::slicer {
class PrinterCommands;
} // namespace tarn::slicer

namespace tarn::app {

// A position in a command tree counted over its leaf commands only (what the sliders, the layer
// starts, the check points and the vertices' state index count).
struct StateIndex {
    std::uint64_t value = 0;
    auto operator<=>(const StateIndex&) const = default;
};

// A position counted over every command in tree order, nodes included (one G-code text line each).
struct CommandIndex {
    std::uint64_t value = 0;
    auto operator<=>(const CommandIndex&) const = default;
};

// The command index of the leaf with that state index: the leaf's place among all commands in
// depth-first order (each node before its children). A state past the last leaf gives the
// number of all commands.
CommandIndex commandIndexOf(const slicer::PrinterCommands& commands, StateIndex state);

} // namespace tarn::app
