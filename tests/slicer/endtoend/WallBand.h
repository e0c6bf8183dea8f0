#pragma once

// How well a layer's lines cover its wall band: the cells inside the model's section at the layer's
// middle that lie near the outline of that section or of the section just above the middle.

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include "ExtrusionRaster.h"
#include "MeshSection.h"

namespace tarn::slicer::endtoend {

// The wall band of a layer (the cells inside the section at its middle, within 0.8 mm of the outline
// of that section or of the section just above the middle, where a flat top in the plane makes them
// differ) and the share of it that the layer's lines cover.
inline double wallBandCoverage(const PrintedLayer& layer, const MeshSection& below, const MeshSection& above)
{
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (const auto& [a, b] : below.segments()) {
        low = glm::min(low, glm::min(a, b));
        high = glm::max(high, glm::max(a, b));
    }
    CoverageRaster raster(low - 1.0f, std::max(high.x - low.x, high.y - low.y) + 2.0f, 0.1f);
    for (const auto& line : layer.lines)
        raster.stamp(line);
    std::vector<std::pair<glm::vec2, glm::vec2>> outlines = below.segments();
    outlines.insert(outlines.end(), above.segments().begin(), above.segments().end());
    std::vector<char> band = raster.cellsNear(outlines, 0.8f);
    const std::vector<char> inside = raster.cellsInside(below.segments());
    for (std::size_t k = 0; k < band.size(); ++k)
        band[k] = band[k] != 0 && inside[k] != 0 ? 1 : 0;
    return raster.coveredShare(band);
}

} // namespace tarn::slicer::endtoend
