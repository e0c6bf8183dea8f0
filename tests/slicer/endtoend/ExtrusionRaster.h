#pragma once

// What a G-code text would print, measured geometrically: its extrusions read back layer by layer
// (the width of each from its E, length, layer thickness and the filament), every extrusion
// buffered by half its width and stamped onto a fine raster, so that the share of a region they
// cover and the area where two lines lie on each other can be counted.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace tarn::slicer::endtoend {

// One straight extrusion.
struct Strand {
    glm::vec2 from {0.0f};
    glm::vec2 to {0.0f};
    float width = 0.0f;
};

// The strands of one layer, grouped in lines: a line is what the head extrudes without a travel
// or a stop in between (one loop, one zigzag of fill).
struct PrintedLayer {
    float z = 0.0f;
    float thickness = 0.0f;
    std::vector<std::vector<Strand>> lines;
};

// The extrusions of a G-code text by layer height, lowest first. `crossSection` is the filament's
// area in mm^2 times its flow rate (what one mm of E stands for). Absolute (M82) and relative (M83)
// E, G92 resets and retractions are understood; a move whose E falls is not an extrusion.
inline std::vector<PrintedLayer> readPrintedLayers(const std::string& text, float crossSection)
{
    std::map<float, std::vector<std::vector<std::pair<Strand, float>>>> byHeight; // strand with its E
    glm::vec2 position(0.0f);
    float z = 0.0f;
    float e = 0.0f;
    bool relative = false;
    bool lineOpen = false;
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        if (!row.empty() && row.back() == '\r')
            row.pop_back();
        const std::size_t comment = row.find(';');
        if (comment != std::string::npos)
            row.erase(comment);
        std::istringstream words(row);
        std::string code;
        if (!(words >> code))
            continue;
        std::map<char, float> values;
        for (std::string word; words >> word;)
            if (word.size() > 1)
                values[word[0]] = std::stof(word.substr(1));
        if (code == "M82") {
            relative = false;
        } else if (code == "M83") {
            relative = true;
        } else if (code == "G92") {
            if (values.count('E'))
                e = values['E'];
            lineOpen = false;
        } else if (code == "G0" || code == "G1") {
            glm::vec2 target = position;
            if (values.count('X'))
                target.x = values['X'];
            if (values.count('Y'))
                target.y = values['Y'];
            if (values.count('Z') && values['Z'] != z) {
                z = values['Z'];
                lineOpen = false;
            }
            float extruded = 0.0f;
            if (code == "G1" && values.count('E')) {
                extruded = relative ? values['E'] : values['E'] - e;
                e = relative ? e + values['E'] : values['E'];
            }
            const float length = glm::length(target - position);
            if (extruded > 0.0f && length > 1e-6f) {
                auto& lines = byHeight[z];
                if (!lineOpen || lines.empty())
                    lines.emplace_back();
                lines.back().push_back({{position, target, 0.0f}, extruded});
                lineOpen = true;
            } else if (length > 1e-6f || extruded < 0.0f) {
                lineOpen = false;
            }
            position = target;
        } else {
            lineOpen = false;
        }
    }
    std::vector<PrintedLayer> layers;
    float below = 0.0f;
    for (auto& [height, lines] : byHeight) {
        PrintedLayer layer;
        layer.z = height;
        layer.thickness = height - below;
        below = height;
        for (auto& line : lines) {
            std::vector<Strand> strands;
            for (auto& [strand, extruded] : line) {
                Strand made = strand;
                made.width = extruded * crossSection / (layer.thickness * glm::length(strand.to - strand.from));
                strands.push_back(made);
            }
            layer.lines.push_back(std::move(strands));
        }
        layers.push_back(std::move(layer));
    }
    return layers;
}

// A square raster of cells of side `cell` from `origin`, counting per cell how many different lines
// cover its centre.
class CoverageRaster {
public:
    CoverageRaster(glm::vec2 origin, float size, float cell)
        : mOrigin(origin)
        , mCell(cell)
        , mSide(static_cast<int>(std::ceil(size / cell)))
        , mCount(static_cast<std::size_t>(mSide) * mSide, 0)
        , mLastLine(mCount.size(), -1)
    { }

    // Stamps one line: each strand buffered by half its width (round ends), the cells it covers
    // counted once for the whole line.
    void stamp(const std::vector<Strand>& line)
    {
        ++mLineIndex;
        for (const Strand& strand : line)
            forCellsWithin(strand.from, strand.to, strand.width * 0.5f, [this](std::size_t k) {
                if (mLastLine[k] == mLineIndex)
                    return;
                mLastLine[k] = mLineIndex;
                ++mCount[k];
            });
    }

    // The cells whose centre lies within the distance of one of the segments.
    std::vector<char> cellsNear(const std::vector<std::pair<glm::vec2, glm::vec2>>& segments, float distance) const
    {
        std::vector<char> mask(mCount.size(), 0);
        for (const auto& [a, b] : segments)
            forCellsWithin(a, b, distance, [&mask](std::size_t k) { mask[k] = 1; });
        return mask;
    }

    // The cells whose centre lies inside the outline the segments make: an odd number of them
    // crosses the row of centres to the right of it.
    std::vector<char> cellsInside(const std::vector<std::pair<glm::vec2, glm::vec2>>& segments) const
    {
        std::vector<char> mask(mCount.size(), 0);
        std::vector<float> crossings;
        for (int j = 0; j < mSide; ++j) {
            const float y = centre(0, j).y;
            crossings.clear();
            for (const auto& [a, b] : segments)
                if ((a.y > y) != (b.y > y))
                    crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t k = 1; k < crossings.size(); k += 2) {
                const int i0 = std::max(0, static_cast<int>(std::ceil((crossings[k - 1] - mOrigin.x) / mCell - 0.5f)));
                const int i1 = std::min(mSide - 1, static_cast<int>(std::floor((crossings[k] - mOrigin.x) / mCell - 0.5f)));
                for (int i = i0; i <= i1; ++i)
                    mask[static_cast<std::size_t>(j) * mSide + i] = 1;
            }
        }
        return mask;
    }

    // Share of the masked cells that some line covers.
    double coveredShare(const std::vector<char>& mask) const
    {
        std::size_t inside = 0, covered = 0;
        for (std::size_t k = 0; k < mCount.size() && k < mask.size(); ++k)
            if (mask[k] != 0) {
                ++inside;
                covered += mCount[k] > 0 ? 1 : 0;
            }
        return inside == 0 ? 0.0 : double(covered) / double(inside);
    }

    // Share of the region's cells (region(p) is true for a cell centre p) that some line covers.
    template <typename Region> double coveredShare(const Region& region) const
    {
        std::size_t inside = 0, covered = 0;
        for (int j = 0; j < mSide; ++j)
            for (int i = 0; i < mSide; ++i)
                if (region(centre(i, j))) {
                    ++inside;
                    covered += mCount[static_cast<std::size_t>(j) * mSide + i] > 0 ? 1 : 0;
                }
        return inside == 0 ? 0.0 : double(covered) / double(inside);
    }

    // The area covered more than once (a cell under three lines counts twice) over the area the
    // lines cover counted once per line.
    double overlapShare() const
    {
        std::uint64_t extruded = 0, extra = 0;
        for (const std::uint16_t count : mCount) {
            extruded += count;
            extra += count > 1 ? count - 1 : 0;
        }
        return extruded == 0 ? 0.0 : double(extra) / double(extruded);
    }

private:
    glm::vec2 centre(int i, int j) const { return mOrigin + glm::vec2((i + 0.5f) * mCell, (j + 0.5f) * mCell); }

    // Calls visit(cell index) for every cell whose centre lies within the radius of the segment.
    template <typename Visit> void forCellsWithin(const glm::vec2& from, const glm::vec2& to, float radius, const Visit& visit) const
    {
        const glm::vec2 low = glm::min(from, to) - radius;
        const glm::vec2 high = glm::max(from, to) + radius;
        const int i0 = std::max(0, static_cast<int>(std::floor((low.x - mOrigin.x) / mCell)));
        const int j0 = std::max(0, static_cast<int>(std::floor((low.y - mOrigin.y) / mCell)));
        const int i1 = std::min(mSide - 1, static_cast<int>(std::ceil((high.x - mOrigin.x) / mCell)));
        const int j1 = std::min(mSide - 1, static_cast<int>(std::ceil((high.y - mOrigin.y) / mCell)));
        const glm::vec2 d = to - from;
        const float dd = glm::dot(d, d);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const glm::vec2 p = centre(i, j);
                const float t = dd > 0.0f ? std::clamp(glm::dot(p - from, d) / dd, 0.0f, 1.0f) : 0.0f;
                const glm::vec2 q = from + t * d - p;
                if (glm::dot(q, q) <= radius * radius)
                    visit(static_cast<std::size_t>(j) * mSide + i);
            }
    }

    glm::vec2 mOrigin;
    float mCell;
    int mSide;
    std::vector<std::uint16_t> mCount;
    std::vector<int> mLastLine;
    int mLineIndex = -1;
};

} // namespace tarn::slicer::endtoend
