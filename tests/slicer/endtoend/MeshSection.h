#pragma once

// The printed area of a layer, from the model itself: the section of the mesh at the layer's middle
// in G-code coordinates, with a test whether a point lies outside it by more than a tolerance, which
// part of it holds a point, and whether a travel read back from the G-code passes over a point
// outside it.

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "EndToEndSlice.h"
#include "PrintedMoves.h"

namespace tarn::slicer::endtoend {

// The segments of one section, kept in rows (for the crossing parity of a ray along +x) and cells
// (for the distance to the nearest segment).
class MeshSection {
public:
    void add(const glm::vec2& a, const glm::vec2& b)
    {
        mSegments.emplace_back(a, b);
        const std::size_t index = mSegments.size() - 1;
        for (int row = rowOf(std::min(a.y, b.y)); row <= rowOf(std::max(a.y, b.y)); ++row)
            mRows[row].push_back(index);
        for (int i = cellOf(std::min(a.x, b.x)); i <= cellOf(std::max(a.x, b.x)); ++i)
            for (int j = cellOf(std::min(a.y, b.y)); j <= cellOf(std::max(a.y, b.y)); ++j)
                mCells[key(i, j)].push_back(index);
    }

    // Outside the section (an even number of crossings on the ray along +x) and farther than the
    // distance from every segment of it. The distance is at most a cell.
    bool outsideBy(const glm::vec2& p, float distance) const
    {
        int crossings = 0;
        const auto row = mRows.find(rowOf(p.y));
        if (row != mRows.end()) {
            for (const std::size_t index : row->second) {
                const auto& [a, b] = mSegments[index];
                if ((a.y > p.y) != (b.y > p.y) && a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y) > p.x)
                    ++crossings;
            }
        }
        if (crossings % 2 != 0)
            return false;
        const int ci = cellOf(p.x);
        const int cj = cellOf(p.y);
        for (int i = ci - 1; i <= ci + 1; ++i) {
            for (int j = cj - 1; j <= cj + 1; ++j) {
                const auto cell = mCells.find(key(i, j));
                if (cell == mCells.end())
                    continue;
                for (const std::size_t index : cell->second) {
                    const auto& [a, b] = mSegments[index];
                    const glm::vec2 d = b - a;
                    const float length = glm::dot(d, d);
                    const float t = length > 0.0f ? std::clamp(glm::dot(p - a, d) / length, 0.0f, 1.0f) : 0.0f;
                    if (glm::distance(a + t * d, p) <= distance)
                        return false;
                }
            }
        }
        return true;
    }

    bool empty() const { return mSegments.empty(); }
    const std::vector<std::pair<glm::vec2, glm::vec2>>& segments() const { return mSegments; }

    // The part of the section that holds the point: the innermost outline around it when an odd
    // number of outlines is (a solid one), as an index; -1 outside the section. The outlines are
    // the segments chained end to end (ends within two micrometres join).
    int partOf(const glm::vec2& p) const
    {
        if (mLoops.empty())
            chainLoops();
        int around = 0;
        int innermost = -1;
        double smallest = std::numeric_limits<double>::max();
        for (std::size_t k = 0; k < mLoops.size(); ++k) {
            const std::vector<glm::vec2>& loop = mLoops[k];
            bool odd = false;
            double area = 0.0;
            for (std::size_t i = 0; i < loop.size(); ++i) {
                const glm::vec2& a = loop[i];
                const glm::vec2& b = loop[(i + 1) % loop.size()];
                area += double(a.x) * b.y - double(b.x) * a.y;
                if ((a.y > p.y) != (b.y > p.y) && a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y) > p.x)
                    odd = !odd;
            }
            if (!odd)
                continue;
            ++around;
            if (std::fabs(area) < smallest) {
                smallest = std::fabs(area);
                innermost = static_cast<int>(k);
            }
        }
        return around % 2 == 1 ? innermost : -1;
    }

private:
    void chainLoops() const
    {
        const auto keyOf = [](const glm::vec2& p) {
            // Cells of 5 micrometres: the ends that join lie in neighbouring cells.
            return std::make_pair(static_cast<std::int64_t>(std::floor(p.x * 200.0f)), static_cast<std::int64_t>(std::floor(p.y * 200.0f)));
        };
        std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::size_t>> ends;
        for (std::size_t i = 0; i < mSegments.size(); ++i) {
            ends[keyOf(mSegments[i].first)].push_back(i);
            ends[keyOf(mSegments[i].second)].push_back(i);
        }
        std::vector<char> used(mSegments.size(), 0);
        // The unused segment with the end nearest the point, within two micrometres, and whether its
        // second end is the one there (several ends may lie that near where the plane passes a
        // vertex of the mesh).
        const auto following = [&](const glm::vec2& p, std::size_t& found, bool& second) {
            const auto [kx, ky] = keyOf(p);
            float nearest = 2e-3f;
            bool any = false;
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dy = -1; dy <= 1; ++dy) {
                    const auto cell = ends.find({kx + dx, ky + dy});
                    if (cell == ends.end())
                        continue;
                    for (const std::size_t i : cell->second) {
                        if (used[i] != 0)
                            continue;
                        for (const bool atSecond : {false, true}) {
                            const float distance = glm::distance(atSecond ? mSegments[i].second : mSegments[i].first, p);
                            if (distance < nearest) {
                                nearest = distance;
                                found = i;
                                second = atSecond;
                                any = true;
                            }
                        }
                    }
                }
            return any;
        };
        for (std::size_t start = 0; start < mSegments.size(); ++start) {
            if (used[start] != 0)
                continue;
            used[start] = 1;
            std::vector<glm::vec2> loop{mSegments[start].first, mSegments[start].second};
            std::size_t next = 0;
            bool second = false;
            while (following(loop.back(), next, second)) {
                used[next] = 1;
                loop.push_back(second ? mSegments[next].first : mSegments[next].second);
            }
            if (loop.size() >= 4)
                mLoops.push_back(std::move(loop));
        }
    }

    static constexpr float rowHeight = 1.0f;
    static constexpr float cellSize = 2.0f;
    static int rowOf(float y) { return static_cast<int>(std::floor(y / rowHeight)); }
    static int cellOf(float v) { return static_cast<int>(std::floor(v / cellSize)); }
    static std::int64_t key(int i, int j) { return (static_cast<std::int64_t>(i) << 32) ^ static_cast<std::uint32_t>(j); }

    std::vector<std::pair<glm::vec2, glm::vec2>> mSegments;
    std::map<int, std::vector<std::size_t>> mRows;
    std::map<std::int64_t, std::vector<std::size_t>> mCells;
    mutable std::vector<std::vector<glm::vec2>> mLoops;
};

// The segment where the plane at the height cuts the triangle (G-code coordinates), if it does: a
// face that lies in the plane belongs to the solid below it (with `above`, to the solid above it:
// the section just above the plane).
inline bool sectionOf(const std::array<glm::vec3, 3>& corners, float height, glm::vec2& from, glm::vec2& to,
                      bool above = false)
{
    std::size_t found = 0;
    glm::vec2 cut[2];
    for (std::size_t k = 0; k < 3 && found < 2; ++k) {
        const glm::vec3& a = corners[k];
        const glm::vec3& b = corners[(k + 1) % 3];
        if (above ? (a.z <= height) != (b.z <= height) : (a.z < height) != (b.z < height)) {
            const float t = (height - a.z) / (b.z - a.z);
            cut[found++] = glm::vec2(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
        }
    }
    from = cut[0];
    to = cut[1];
    return found == 2;
}

// Whether the travel passes over a point more than the tolerance outside the section, away from its
// own ends (within `margin` of an end, where the travel starts or ends on a wall, the side is not
// clear), sampled at `step`.
inline bool leavesSection(const PrintedTravel& travel, const MeshSection& section, float tolerance, float margin = 0.5f,
                          float step = 0.25f)
{
    if (section.empty() || travel.points.size() < 2)
        return false;
    float total = 0.0f;
    for (std::size_t i = 1; i < travel.points.size(); ++i)
        total += glm::distance(travel.points[i - 1], travel.points[i]);
    float position = 0.0f;
    for (std::size_t i = 1; i < travel.points.size(); ++i) {
        const glm::vec2 a = travel.points[i - 1];
        const glm::vec2 b = travel.points[i];
        const float length = glm::distance(a, b);
        for (float t = std::max(0.0f, margin - position); t <= length && position + t <= total - margin; t += step)
            if (length > 0.0f && section.outsideBy(a + (b - a) * (t / length), tolerance))
                return true;
        position += length;
    }
    return false;
}

// The line width of the end-to-end jobs (the catalogue printer's 0.4 mm nozzle): a travel that
// passes less than this outside the section stays over the lines at its edge.
inline constexpr float jobLineWidth = 0.4f;

// The travels that cross an outline of their layer's section the way a print shows it: that pass
// more than a line width outside it (over a hole, a gap or the open bed). The side-by-side script
// (bench/slicer_endtoend_peers.py, crossing_travels) counts the same way.
struct CrossingTravels {
    std::size_t crossing = 0;
    std::size_t retracted = 0;
    // The share that does not retract first.
    double unretractedShare() const
    {
        return crossing == 0 ? 0.0 : double(crossing - retracted) / double(crossing);
    }
};

inline CrossingTravels crossingTravels(const PrintedMoves& moves, const std::map<int, MeshSection>& sections, float lineWidth)
{
    CrossingTravels result;
    for (const PrintedTravel& travel : moves.travels) {
        const auto section = sections.find(travel.layer);
        if (section == sections.end() || !leavesSection(travel, section->second, lineWidth))
            continue;
        ++result.crossing;
        result.retracted += travel.retracted ? 1 : 0;
    }
    return result;
}

// The sections of the placed mesh at the middle of every layer of the moves (between the heights
// of the layer's extrusions and the layer's below, 0 under the first), in G-code coordinates:
// world x plus half the bed's width, half its depth less world z. With `above`, the sections just
// above the middles.
inline std::map<int, MeshSection> layerSections(const Graph& mesh, const glm::mat4& placement, const glm::vec2& halfBed,
                                                const PrintedMoves& moves, bool above = false)
{
    std::map<int, float> heights;
    for (const PrintedExtrusion& extrusion : moves.extrusions)
        if (!extrusion.area.empty() && extrusion.layer >= 0)
            heights.emplace(extrusion.layer, extrusion.z);
    std::vector<std::pair<float, int>> planes;
    float below = 0.0f;
    for (const auto& [layer, z] : heights) {
        planes.emplace_back(0.5f * (below + z), layer);
        below = z;
    }
    std::sort(planes.begin(), planes.end());
    std::map<int, MeshSection> sections;
    for (const auto& [plane, layer] : planes)
        sections[layer];
    for (auto face : mesh.faces()) {
        std::array<glm::vec3, 3> corners;
        std::size_t count = 0;
        for (auto vertex : mesh.fv_range(face)) {
            if (count == 3)
                break;
            const glm::vec3 world(placement * glm::vec4(mesh.point(vertex), 1.0f));
            corners[count++] = glm::vec3(world.x + halfBed.x, halfBed.y - world.z, world.y);
        }
        if (count != 3)
            continue;
        const float low = std::min({corners[0].z, corners[1].z, corners[2].z});
        const float high = std::max({corners[0].z, corners[1].z, corners[2].z});
        auto at = std::lower_bound(planes.begin(), planes.end(), std::make_pair(low, std::numeric_limits<int>::min()));
        for (; at != planes.end() && at->first <= high; ++at) {
            glm::vec2 from;
            glm::vec2 to;
            if (sectionOf(corners, at->first, from, to, above))
                sections[at->second].add(from, to);
        }
    }
    return sections;
}

} // namespace tarn::slicer::endtoend
