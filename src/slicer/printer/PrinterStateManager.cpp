#include "slicer/printer/PrinterStateManager.h"

#include <algorithm>

namespace tarn::slicer {

namespace {

// The next place for a check point after count leaves: the next layer start, or count + interval
// when that comes first (not with an interval of 0).
std::uint64_t nextTarget(const PrinterCommands& commands, std::uint64_t count, std::uint64_t interval)
{
    const auto& transitions = commands.layerTransitions().container();
    const auto after = std::upper_bound(transitions.begin(), transitions.end(), count);
    const std::uint64_t layerStart = after != transitions.end() ? *after : commands.commandCount();
    return interval > 0 ? std::min(count + interval, layerStart) : layerStart;
}

} // namespace

template <typename State>
void PrinterStateManager<State>::buildCheckPoints(const FdmPrinter<float>& printer, std::uint64_t interval)
{
    checkPoints.clear();
    if (commands == nullptr)
        return;
    State working(printer);
    working.reset();
    checkPoints.emplace(0, working);
    std::uint64_t count = 0;
    // Neither the header nor the first layer gets a check point before the second layer starts.
    std::uint64_t target = commands->layerStateIndex(1);
    if (target == 0)
        target = nextTarget(*commands, 0, interval);
    commands->for_each_state(working, [&](FdmPrinterState<float>&, const PrinterCommand&) {
        ++count;
        if (count != target)
            return;
        checkPoints.insert_or_assign(count, working);
        target = nextTarget(*commands, count, interval);
    });
}

template <typename State>
State PrinterStateManager<State>::readState(std::uint64_t n) const
{
    auto entry = checkPoints.upper_bound(n);
    if (entry == checkPoints.begin() || commands == nullptr)
        return State();
    --entry;
    State state = entry->second;
    commands->applyOn(state, entry->first, n);
    return state;
}

template class PrinterStateManager<AdvancedGCodeStatistics<float>>;

} // namespace tarn::slicer
