#pragma once

#include <cstdint>
#include <map>

#include "slicer/printer/AdvancedGCodeStatistics.h"
#include "slicer/printer/PrinterCommands.h"

namespace tarn::slicer {

// Check points of a replayed command tree: full copies of the statistics state before the first
// leaf, at the start of every layer from the second on, and every `interval` leaves inside a
// layer. The state before leaf n is the copy of the entry with the greatest key not above n with
// the leaves from that key up to n applied (readState()).
//
// The tree is not owned: it must outlive the manager and stay unchanged, with current command
// counts and layer transitions, while the check points are in use.
template <typename State>
class PrinterStateManager {
public:
    explicit PrinterStateManager(const PrinterCommands* commands = nullptr) : commands(commands) {}

    // Replays the tree for the printer and keeps the check points; an interval of 0 keeps only
    // those at layer starts.
    void buildCheckPoints(const FdmPrinter<float>& printer, std::uint64_t interval);
    // The state after the first n leaves, from the nearest check point; the check points stay as
    // they are. An empty state (no printer) when nothing was built.
    State readState(std::uint64_t n) const;

    std::map<std::uint64_t, State> checkPoints;
    const PrinterCommands* commands = nullptr;
};

extern template class PrinterStateManager<AdvancedGCodeStatistics<float>>;

} // namespace tarn::slicer
