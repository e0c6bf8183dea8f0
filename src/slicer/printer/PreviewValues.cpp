/*
 * Turns a command tree into the vertices of a toolpath preview, each with a strand shape and one
 * value to colour by. The walk applies the commands in order to a current state, keeps the state
 * before each leaf command beside it, and derives vertices from the difference of the two. The
 * colour value comes from the same pair of states. Afterwards the values can be mapped onto the
 * entries of a colour scale, and a command index can be looked up among the vertices.
 */
#include "slicer/printer/PreviewValues.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "slicer/paths/PolyId.h"
#include "slicer/printer/PrinterCommands.h"

namespace tarn::slicer {

namespace {

constexpr float pi = 3.1415927f;
// Moves shorter than this have no strand and no rate.
constexpr float shortestMove = 0.00001f;

// Makes the printer's height the display's y: (1, 2, 3) becomes (1, 3, -2). Negating y keeps the
// axes right-handed, so the model is not mirrored.
glm::vec3 displayAxes(const glm::vec3& position)
{
    return {position.x, position.z, -position.y};
}

std::uint32_t typeIndexOf(const std::string& areaType)
{
    return static_cast<std::uint32_t>(PolyId::typeIdx(areaType));
}

bool positionsDiffer(const glm::vec3& a, const glm::vec3& b)
{
    // A NaN on either side counts as a difference.
    return !(a.x == b.x) || !(a.y == b.y) || !(a.z == b.z);
}

float filamentArea(const FdmPrinterState<float>& state)
{
    const FdmPrinter<float>* printer = state.printer();
    if (printer == nullptr || printer->heads.empty())
        return 0.0f;
    // The index is raised to 0 first, because a negative one would turn into a huge unsigned
    // number.
    return printer->safeHead(static_cast<std::size_t>(std::max(state.getActHeadIndex(), 0))).filament.area();
}

// The two states must be equal between leaf commands; counter is the index of the leaf command
// being handled and is stamped on each vertex it yields.
struct Walk {
    const FdmPrinter<float>& printer;
    GCodeDataType type;
    FdmPrinterState<float> prev;
    FdmPrinterState<float> cur;
    DynamicArray<VTState>& out;
    std::int32_t counter = 0;

    void push(const glm::vec3& position, float radius, float thickness, std::uint32_t segmentType, float value)
    {
        out.push_back(VTState{displayAxes(position), radius, thickness, segmentType, value, counter});
    }

    void leaf()
    {
        const HeadState<float>* before = prev.actHeadState();
        const HeadState<float>* after = cur.actHeadState();
        if (before == nullptr || after == nullptr)
            return;
        const float value = PrinterCommands::getStateData(type, prev, cur);
        if (prev.getActHeadIndex() == cur.getActHeadIndex()) {
            // A command that leaves the nozzle in place, such as a retraction or a temperature
            // change, yields no vertex, so indices can have gaps.
            if (!positionsDiffer(before->getPosition(), after->getPosition()))
                return;
            const float t = cur.getAreaThickness();
            const float dE = after->getE() - before->getE();
            const float length = glm::distance(before->getPosition(), after->getPosition());
            float radius = 0.0f;
            float thickness = 0.0f;
            if (length > shortestMove && dE > 0.0f) {
                // The filament volume pushed in, spread over the length of the move, gives the
                // cross-section of the strand.
                const float section = dE * filamentArea(cur) / length;
                thickness = t / 2.0f;
                const float r = std::sqrt(section / pi);
                // Without a layer thickness, or when the round strand is thinner than the layer,
                // the radius is that of a circle. Otherwise the strand is a rectangle of height t
                // and the radius is half its diagonal: a section of 0.08 at t = 0.2 gives a width
                // of 0.4 and a radius of about 0.224.
                if (!(t > 0.0f)) {
                    radius = thickness = r;
                } else if (r < t / 2.0f) {
                    radius = r;
                } else {
                    const float width = section / t;
                    radius = std::sqrt(width * width + t * t) / 2.0f;
                }
            }
            push(after->getPosition(), radius, thickness, typeIndexOf(cur.areaType()), value);
            return;
        }
        const auto parkOf = [&](int head, float z) {
            const glm::vec2 park = printer.safeHead(static_cast<std::size_t>(std::max(head, 0))).parkPosition;
            return glm::vec3(park.x, park.y, z);
        };
        // A head change draws no strand between the heads: the old head goes to its park position,
        // the radius of -1 marks the jump to the new head's park position, and the last vertex
        // brings the new head to its nozzle position.
        push(parkOf(prev.getActHeadIndex(), before->getPosition().z), 0.0f, 0.0f, typeIndexOf(prev.areaType()), value);
        push(parkOf(cur.getActHeadIndex(), after->getPosition().z), -1.0f, 0.0f, 0, value);
        push(after->getPosition(), 0.0f, 0.0f, typeIndexOf(cur.areaType()), value);
    }

    void node(const PrinterCommands& commands)
    {
        for (const PrinterCommand* child : commands.container()) {
            if (child == nullptr)
                continue;
            if (child->isNode()) {
                // The qualified call bypasses the virtual one, so only the node's own effect is
                // applied here and its children are left to the recursion. prev stays behind, so
                // that effect counts towards the next leaf's difference.
                child->PrinterCommand::applyOn(cur);
                node(static_cast<const PrinterCommands&>(*child));
                continue;
            }
            child->applyOn(cur);
            leaf();
            // Must follow leaf(), which needs the state from before the command. The counter
            // advances even when no vertex was pushed.
            prev = cur;
            ++counter;
        }
    }
};

} // namespace

float PrinterCommands::getStateData(GCodeDataType type, const FdmPrinterState<float>& prev,
                                    const FdmPrinterState<float>& cur)
{
    const HeadState<float>* before = prev.actHeadState();
    const HeadState<float>* after = cur.actHeadState();
    if (before == nullptr || after == nullptr)
        return 0.0f;
    const float dE = std::fabs(after->getE() - before->getE());
    const float length = glm::distance(before->getPosition(), after->getPosition());
    switch (type) {
    case GCodeDataType::SegmentType:
        // A move whose E does not rise counts as travel, whatever the area type.
        return static_cast<float>(after->getE() <= before->getE() ? PolyId::typeIdx("Travel")
                                                                 : PolyId::typeIdx(cur.areaType()));
    case GCodeDataType::ExtrusionWidth: {
        if (!(length > shortestMove))
            return 0.0f;
        const float t = cur.getAreaThickness();
        const float section = dE * filamentArea(cur);
        return t > 0.0f ? section / (t * length) : std::sqrt(section / length / pi);
    }
    case GCodeDataType::ExtrusionThickness:
        return cur.getAreaThickness();
    case GCodeDataType::Speed:
        return after->getF();
    case GCodeDataType::ExtrusionRate:
        // Filament length per second: 0.5 mm over a 10 mm move at 60 mm/s gives 3 mm/s.
        return length > shortestMove ? dE / length * after->getF() : 0.0f;
    case GCodeDataType::FanSpeed:
        return after->getObjectFan();
    case GCodeDataType::Temperature:
        return after->getTemperature();
    case GCodeDataType::ActiveHead:
        return static_cast<float>(cur.getActHeadIndex());
    }
    return 0.0f;
}

VTStates PrinterCommands::getVTStates(const FdmPrinter<float>& printer, GCodeDataType type) const
{
    VTStates states;
    DynamicArray<VTState>& vertices = states.container();
    vertices.container().reserve(static_cast<std::size_t>(commandCount()) + 1);
    Walk walk{printer, type, FdmPrinterState<float>(printer), FdmPrinterState<float>(printer), vertices};
    walk.prev.reset();
    walk.cur.reset();
    // The start vertex gives the first move a point to begin from; it shares index 0 with the
    // first leaf command.
    if (const HeadState<float>* head = walk.cur.actHeadState())
        vertices.push_back(VTState{displayAxes(head->getPosition()), 0.0f, 0.0f, 0, 0.0f, 0});
    walk.node(*this);
    vertices.container().shrink_to_fit();
    return states;
}

void VTStates::map(float min, float max, int n)
{
    const int entries = std::max(n, 1);
    const float half = 0.5f / static_cast<float>(entries);
    // Puts min and max on the centres of the first and last of n entries: with n = 4, they land on
    // 0.125 and 0.875.
    const float scale = (static_cast<float>(entries - 1) / static_cast<float>(entries)) / (max - min);
    // An empty range or a single entry leaves nothing to spread, so every vertex gets the centre
    // of the first entry.
    const bool collapsed = scale == 0.0f || !std::isfinite(scale) || !(max > min);
    for (VTState& state : mStates) {
        if (collapsed)
            state.dataValue = half;
        else
            state.dataValue = std::min((state.dataValue - min) * scale + half, 1.0f - half);
    }
    mMapped = true;
}

std::size_t VTStates::vertexIndex(std::int64_t stateIndex) const
{
    const auto& vertices = mStates.container();
    // Relies on indices that never decrease along the walk. Stepping back from the first larger
    // index finds the last vertex at or before the command: with indices 0, 0, 1, 4, command 3
    // gives vertex 2. No vertices, or a command before the first, gives 0.
    const auto after = std::upper_bound(vertices.begin(), vertices.end(), stateIndex,
                                        [](std::int64_t index, const VTState& state) { return index < state.index; });
    const auto position = static_cast<std::size_t>(after - vertices.begin());
    return position == 0 ? 0 : position - 1;
}

} // namespace tarn::slicer
