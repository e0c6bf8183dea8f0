#pragma once

// What a G-code file of this program prints, read back from its text alone: the extruding moves
// with the layer and area markers they lie in and the head that prints them (the last T command's),
// and the travels between them with whether the filament was pulled back (E going down) before the
// next extrusion. Absolute positions and absolute E (G92 resets E), as this program writes them.

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace tarn::slicer::endtoend {

struct PrintedExtrusion {
    std::string area;
    int layer = -1; // counted from 0 by the layer markers
    float z = 0.0f;
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    float speed = 0.0f; // mm/s
    float extruded = 0.0f; // mm of filament
    int head = 0; // the head the last T command chose (0 before any)
};

// The moves without extrusion between two extrusions (or before the first), as one polyline.
struct PrintedTravel {
    int layer = -1;
    std::vector<glm::vec2> points;
    bool retracted = false;
};

struct PrintedMoves {
    std::vector<PrintedExtrusion> extrusions;
    std::vector<PrintedTravel> travels;
    // The fan value of every M106 per layer (M107: 0).
    std::vector<std::pair<int, float>> fans;
    // The nozzle temperature of every M104 and M109 per layer.
    std::vector<std::pair<int, float>> temperatures;
    // How far each pull-back (E going down) draws the filament back, per layer.
    std::vector<std::pair<int, float>> retractions;
    // The area of every area marker per layer, also of areas drawn without extruding.
    std::vector<std::pair<int, std::string>> areas;
};

namespace detail {

// The value of the letter in the words of a command line; false when it has none.
inline bool word(const std::string& line, char letter, float& value)
{
    std::istringstream words(line);
    std::string each;
    while (words >> each) {
        if (each.size() > 1 && each[0] == letter) {
            value = std::strtof(each.c_str() + 1, nullptr);
            return true;
        }
    }
    return false;
}

} // namespace detail

inline PrintedMoves readPrintedMoves(const std::string& text)
{
    PrintedMoves result;
    std::istringstream lines(text);
    std::string line;
    glm::vec2 position(0.0f);
    float z = 0.0f, e = 0.0f, feed = 0.0f;
    int layer = -1;
    int head = 0;
    std::string area;
    PrintedTravel travel;
    const auto travelTo = [&](const glm::vec2& to) {
        if (travel.points.empty())
            travel.points.push_back(position);
        travel.points.push_back(to);
    };
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t marker = line.find("; @");
        if (marker == 0) {
            if (line.compare(3, 10, "LayerBegin") == 0) {
                ++layer;
            } else if (line.compare(3, 9, "AreaBegin") == 0) {
                const std::size_t open = line.find('"');
                const std::size_t close = line.find('"', open + 1);
                area = line.substr(open + 1, close - open - 1);
                result.areas.emplace_back(layer, area);
            } else if (line.compare(3, 7, "AreaEnd") == 0) {
                area.clear();
            }
            continue;
        }
        const std::string command = line.substr(0, line.find(';'));
        float value = 0.0f;
        if (command.rfind("M106", 0) == 0) {
            result.fans.emplace_back(layer, detail::word(command, 'S', value) ? value : 255.0f);
            continue;
        }
        if (command.rfind("M107", 0) == 0) {
            result.fans.emplace_back(layer, 0.0f);
            continue;
        }
        if (command.rfind("M104", 0) == 0 || command.rfind("M109", 0) == 0) {
            if (detail::word(command, 'S', value))
                result.temperatures.emplace_back(layer, value);
            continue;
        }
        if (command.size() > 1 && command[0] == 'T' && std::isdigit(static_cast<unsigned char>(command[1])) != 0) {
            head = std::atoi(command.c_str() + 1);
            continue;
        }
        if (command.rfind("G92", 0) == 0) {
            if (detail::word(command, 'E', value))
                e = value;
            continue;
        }
        if (command.rfind("G0", 0) != 0 && command.rfind("G1", 0) != 0)
            continue;
        glm::vec2 to = position;
        if (detail::word(command, 'X', value))
            to.x = value;
        if (detail::word(command, 'Y', value))
            to.y = value;
        if (detail::word(command, 'Z', value))
            z = value;
        if (detail::word(command, 'F', value))
            feed = value;
        float newE = e;
        detail::word(command, 'E', newE);
        const bool moves = to != position;
        if (newE > e && moves) {
            if (!travel.points.empty() || travel.retracted) {
                travel.layer = layer;
                result.travels.push_back(travel);
            }
            travel = PrintedTravel();
            result.extrusions.push_back({area, layer, z, position, to, feed / 60.0f, newE - e, head});
        } else {
            if (newE < e) {
                travel.retracted = true;
                result.retractions.emplace_back(layer, e - newE);
            }
            if (moves)
                travelTo(to);
        }
        e = newE;
        position = to;
    }
    return result;
}

// Whether the segments ab and cd cross each other properly (a touch at an end does not count).
inline bool segmentsCross(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& d)
{
    const auto side = [](const glm::vec2& from, const glm::vec2& to, const glm::vec2& p) {
        const float value = (to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x);
        return (value > 0.0f) - (value < 0.0f);
    };
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

// Whether the travel crosses one of the extrusions of its layer in the area.
inline bool travelCrosses(const PrintedTravel& travel, const PrintedMoves& moves, const std::string& area)
{
    for (std::size_t i = 1; i < travel.points.size(); ++i)
        for (const PrintedExtrusion& wall : moves.extrusions)
            if (wall.layer == travel.layer && wall.area == area
                && segmentsCross(travel.points[i - 1], travel.points[i], wall.from, wall.to))
                return true;
    return false;
}

} // namespace tarn::slicer::endtoend
