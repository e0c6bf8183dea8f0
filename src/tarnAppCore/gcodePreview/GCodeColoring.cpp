#include "tarnAppCore/gcodePreview/GCodeColoring.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "slicer/machine/FdmPrinter.h"
#include "slicer/printer/PrinterCommandId.h"
#include "slicer/printer/PrinterCommands.h"

namespace tarn::app {

namespace {

using Type = slicer::GCodeDataType;

constexpr const char* unknownKind = "Unknown";

template <typename F>
void forEachCommand(const slicer::PrinterCommands& node, F& f)
{
    for (const slicer::PrinterCommand* child : node.container()) {
        if (child == nullptr)
            continue;
        f(*child);
        if (child->isNode())
            forEachCommand(static_cast<const slicer::PrinterCommands&>(*child), f);
    }
}

} // namespace

void widenFlatRange(float& min, float& max)
{
    const float span = max - min;
    const float magnitude = std::fabs(min) + std::fabs(max);
    const bool flat = min == max || (magnitude > 0.0f && span / magnitude < 1.1920929e-4f);
    if (!flat)
        return;
    const float largest = std::max(std::fabs(min), std::fabs(max));
    if (!(largest > 0.0f) || !std::isfinite(largest))
        return;
    const double step = 5.0 * std::pow(10.0, std::floor(std::log10(static_cast<double>(largest))) - 1.0);
    min = static_cast<float>(min - step);
    max = static_cast<float>(max + step);
}

GCodeColoring gcodeColoring(Type type, const slicer::PrinterCommands& commands, const slicer::FdmPrinter<float>& printer,
                            const slicer::VTStates& states)
{
    GCodeColoring coloring;
    switch (type) {
    case Type::SegmentType: {
        coloring.min = 0.0f;
        coloring.max = 255.0f;
        coloring.namedRowsOnly = true;
        auto collect = [&coloring](const slicer::PrinterCommand& command) {
            if (command.getId() == slicer::PrinterCommandId::AreaBegin) {
                // An area of no known kind tells the reader nothing: it gets no row.
                const std::string name = command.getParameterString('\0');
                if (!name.empty() && name != unknownKind)
                    coloring.names.insert(name);
            }
        };
        forEachCommand(commands, collect);
        // Travels are drawn in their own colour: their row stays while the G-code has any.
        const auto& vertices = states.container().container();
        const bool travels = std::any_of(vertices.begin() + (vertices.empty() ? 0 : 1), vertices.end(),
                                         [](const slicer::VTState& state) { return state.radiusValue == 0.0f; });
        if (travels && !coloring.names.empty())
            coloring.names.insert("Travel");
        return coloring;
    }
    case Type::ActiveHead: {
        coloring.min = 0.0f;
        coloring.max = 255.0f;
        auto collect = [&coloring](const slicer::PrinterCommand& command) {
            if (command.getId() == slicer::PrinterCommandId::SelectTool)
                coloring.names.insert("T" + std::to_string(command.getParameterInt('\0')));
        };
        forEachCommand(commands, collect);
        if (coloring.names.empty())
            coloring.names.insert("T0");
        for (const auto& head : printer.heads)
            coloring.colors.push_back(glm::vec3(head.filament.color));
        return coloring;
    }
    case Type::Speed:
        coloring.min = 0.0f;
        coloring.max = std::isfinite(printer.xyMaxSpeed) ? std::max(printer.xyMaxSpeed, 0.0f) : 0.0f;
        return coloring;
    default:
        break;
    }
    // The quantity over the extruding segments only.
    float low = std::numeric_limits<float>::max();
    float high = -std::numeric_limits<float>::max();
    for (const slicer::VTState& state : states.container()) {
        if (!(state.radiusValue > 0.0f) || !std::isfinite(state.dataValue))
            continue;
        low = std::min(low, state.dataValue);
        high = std::max(high, state.dataValue);
    }
    if (low > high) {
        coloring.min = 0.0f;
        coloring.max = 0.0f;
        return coloring;
    }
    widenFlatRange(low, high);
    coloring.min = low;
    coloring.max = high;
    return coloring;
}

} // namespace tarn::app
