#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// What version 1.1.4 changed on the maker's own printer models: the extruder step of both printer
// lines and the offsets of the one-head printing modes of its two-head models. The ids are those
// of the factory printer templates; the new values are the templates' current ones.
namespace tarn::app::printerModelChanges {

// A one-head printing mode whose offset moved.
struct Change {
    std::string modeName;
    float oldOffset;
    float newOffset;
};

// The new extruder step of each line, in millimetres per motor step; it replaces the old default
// of 0.01.
inline constexpr float nonRillEStep = 0.16964601f;
inline constexpr float rillEStep = 0.022933627f;
inline constexpr double oldEStep = 0.01;
inline constexpr double oldEStepTolerance = 1e-6;

// The printer ids of each line. Built on first use, thread-safe, kept until the program ends.
const std::unordered_set<std::string>& tarnRillPrinters();
const std::unordered_set<std::string>& tarnNonRillPrinters();
// The printers whose mode offsets moved, with their changes in order.
const std::unordered_map<std::string, std::vector<Change>>& offsetChanges();

} // namespace tarn::app::printerModelChanges
