/*
 * Builds a one-layer area around a 10 mm square and lets a test file paths under that square, run
 * a processor on the area and read the results back. The polygon's pointer is the key for both
 * storing and finding paths, so it must stay the same for the fixture's life.
 */
#pragma once

#include <memory>
#include <vector>

#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/driver/Area.h"

namespace tarn::slicer::test {

// An area whose polygon is one square contour, holding the given paths for it (each with point
// and segment widths of 0.4).
struct AreaFixture {
    Area<float> area;

    AreaFixture()
    {
        // Runs for each fixture, so the installation has to bear repeated calls.
        installAreaProcessingTypes();
        DynamicArray<glm::vec2> square{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
        auto polygon = std::make_shared<Polygon2D<float>>(Path2D<float>(square, true));
        polygon->isContour = true;
        area.polygon = polygon;
        area.thickness = HeightRange<float>(0.2f, 0.4f);
    }

    Path2D<float>* add(std::vector<glm::vec2> points, bool closed)
    {
        DynamicArray<glm::vec2> list;
        for (const glm::vec2& p : points)
            list.push_back(p);
        auto* path = new Path2D<float>(list, closed);
        // Requested before the loop, which writes both properties.
        path->requestProperties(PathPropType::Width | PathPropType::SegmentWidth);
        for (int i = 0; i < static_cast<int>(path->size()); ++i) {
            path->width(i) = 0.4f;
            path->segmentWidth(i) = 0.4f;
        }
        area.addFillPath(area.polygon.get(), path);
        return path;
    }

    // Looked up afresh on each call, so indices shift when a processor drops a path.
    Path2D<float>& path(std::size_t i) { return *area.fillPathsFor(area.polygon.get())[i]; }
    std::size_t count() { return area.fillPathsFor(area.polygon.get()).size(); }
};

inline std::vector<glm::vec2> positions(const Path2D<float>& path)
{
    std::vector<glm::vec2> out;
    for (int i = 0; i < static_cast<int>(path.size()); ++i)
        out.push_back(path.pos(i));
    return out;
}

} // namespace tarn::slicer::test
