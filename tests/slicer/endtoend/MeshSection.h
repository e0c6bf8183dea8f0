#pragma once

// The printed area of a layer, from the model itself: the section of the mesh at the layer's middle
// in G-code coordinates, with a test whether a point lies outside it by more than a tolerance and
// whether a travel read back from the G-code passes over such a point.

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

private:
    static constexpr float rowHeight = 1.0f;
    static constexpr float cellSize = 2.0f;
    static int rowOf(float y) { return static_cast<int>(std::floor(y / rowHeight)); }
    static int cellOf(float v) { return static_cast<int>(std::floor(v / cellSize)); }
    static std::int64_t key(int i, int j) { return (static_cast<std::int64_t>(i) << 32) ^ static_cast<std::uint32_t>(j); }

    std::vector<std::pair<glm::vec2, glm::vec2>> mSegments;
    std::map<int, std::vector<std::size_t>> mRows;
    std::map<std::int64_t, std::vector<std::size_t>> mCells;
};

// The segment where the plane at the height cuts the triangle (G-code coordinates), if it does: a
// face that lies in the plane belongs to the solid below it.
inline bool sectionOf(const std::array<glm::vec3, 3>& corners, float height, glm::vec2& from, glm::vec2& to)
{
    std::size_t found = 0;
    glm::vec2 cut[2];
    for (std::size_t k = 0; k < 3 && found < 2; ++k) {
        const glm::vec3& a = corners[k];
        const glm::vec3& b = corners[(k + 1) % 3];
        if ((a.z < height) != (b.z < height)) {
            const float t = (height - a.z) / (b.z - a.z);
            cut[found++] = glm::vec2(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
        }
    }
    from = cut[0];
    to = cut[1];
    return found == 2;
}

// Of the travels that lead to an extrusion of a layer with a section, those that pass over a point
// more than the tolerance outside it, away from their own ends (within `margin` of an end, where
// the travel starts or ends on a wall, the side is not clear), and of those the ones that retract.
struct LeavingTravels {
    std::size_t leaving = 0;
    std::size_t retracted = 0;
};

inline LeavingTravels leavingTravels(const PrintedMoves& moves, const std::map<int, MeshSection>& sections, float tolerance,
                                     float margin = 0.5f, float step = 0.25f)
{
    LeavingTravels result;
    for (const PrintedTravel& travel : moves.travels) {
        const auto section = sections.find(travel.layer);
        if (section == sections.end() || section->second.empty() || travel.points.size() < 2)
            continue;
        float total = 0.0f;
        for (std::size_t i = 1; i < travel.points.size(); ++i)
            total += glm::distance(travel.points[i - 1], travel.points[i]);
        bool leaves = false;
        float position = 0.0f;
        for (std::size_t i = 1; i < travel.points.size() && !leaves; ++i) {
            const glm::vec2 a = travel.points[i - 1];
            const glm::vec2 b = travel.points[i];
            const float length = glm::distance(a, b);
            for (float t = std::max(0.0f, margin - position); t <= length && position + t <= total - margin; t += step) {
                if (length > 0.0f && section->second.outsideBy(a + (b - a) * (t / length), tolerance)) {
                    leaves = true;
                    break;
                }
            }
            position += length;
        }
        if (leaves) {
            ++result.leaving;
            result.retracted += travel.retracted ? 1 : 0;
        }
    }
    return result;
}

// The sections of the placed mesh at the middle of every layer of the moves (between the heights
// of the layer's extrusions and the layer's below, 0 under the first), in G-code coordinates:
// world x plus half the bed's width, half its depth less world z.
inline std::map<int, MeshSection> layerSections(const Graph& mesh, const glm::mat4& placement, const glm::vec2& halfBed,
                                                const PrintedMoves& moves)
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
            if (sectionOf(corners, at->first, from, to))
                sections[at->second].add(from, to);
        }
    }
    return sections;
}

} // namespace tarn::slicer::endtoend
