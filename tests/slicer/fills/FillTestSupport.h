#pragma once

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

#include <glm/geometric.hpp>

#include "core/DynamicArray.h"
#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"

namespace tarn::slicer::test {

// A polygon of the closed outline through the points.
inline std::unique_ptr<Polygon2D<float>> outline(std::initializer_list<glm::vec2> points, bool isContour = true)
{
    DynamicArray<glm::vec2> list(points);
    auto polygon = std::make_unique<Polygon2D<float>>(Path2D<float>(list, true));
    polygon->isContour = isContour;
    return polygon;
}

// Paths a filler handed over, deleted with this.
struct OwnedPaths {
    DynamicArray<Path2D<float>*> paths;

    explicit OwnedPaths(DynamicArray<Path2D<float>*> p) : paths(std::move(p)) {}
    OwnedPaths(const OwnedPaths&) = delete;
    OwnedPaths& operator=(const OwnedPaths&) = delete;
    ~OwnedPaths()
    {
        for (Path2D<float>* path : paths)
            delete path;
    }

    float length() const
    {
        float total = 0.0f;
        for (const Path2D<float>* path : paths)
            total += path->length();
        return total;
    }
    // Length of the segments that extrude (the moves between chained lines do not).
    float extrudedLength() const
    {
        float total = 0.0f;
        for (const Path2D<float>* path : paths)
            for (int i = 1; i < static_cast<int>(path->size()); ++i)
                if (path->segmentWidth(i) > 0.0f)
                    total += glm::length(path->pos(i) - path->pos(i - 1));
        return total;
    }
    // Whether a segment of some path passes through p.
    bool covers(glm::vec2 p) const
    {
        for (const Path2D<float>* path : paths)
            for (int i = 1; i < static_cast<int>(path->size()); ++i) {
                const glm::vec2 a = path->pos(i - 1);
                const glm::vec2 b = path->pos(i);
                if (std::fabs(glm::length(p - a) + glm::length(b - p) - glm::length(b - a)) < 1e-4f)
                    return true;
            }
        return false;
    }
};

} // namespace tarn::slicer::test
