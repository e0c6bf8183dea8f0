#pragma once

// The fixed inputs on which the offset and boolean kernel is compared with Clipper: random
// star-shaped outlines, the noisy outline with holes whose wall rings are offset, and the grid of
// lines that a large outline clips. Geometry alone (no model file), so that the geometry tests
// can check the kernel's results on the same inputs.

#include <cmath>
#include <random>
#include <vector>

#include <glm/vec2.hpp>

#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"

namespace tarn::bench {

using BenchPath = slicer::Path2D<float>;

// n points around a centre, clockwise, at random radii between rMin and rMax.
inline BenchPath randomStar(std::mt19937& rng, glm::vec2 centre, float rMin, float rMax, int n)
{
    std::uniform_real_distribution<float> radius(rMin, rMax);
    std::vector<glm::vec2> points;
    for (int i = 0; i < n; ++i) {
        const float angle = -6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        const float r = radius(rng);
        points.emplace_back(centre.x + r * std::cos(angle), centre.y + r * std::sin(angle));
    }
    return BenchPath(points.begin(), points.end(), true);
}

// The 1,000 random overlapping stars whose union the benchmark takes.
inline std::vector<BenchPath> unionStars()
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> coordinate(0, 100);
    std::vector<BenchPath> stars;
    for (int i = 0; i < 1000; ++i)
        stars.push_back(randomStar(rng, glm::vec2(coordinate(rng), coordinate(rng)), 1.5f, 5.0f, 50));
    return stars;
}

// 250 horizontal and 250 vertical open lines across the square (-1, -1) to (101, 101), off the
// round coordinates.
inline std::vector<BenchPath> gridOfLines()
{
    std::vector<BenchPath> lines;
    for (int i = 0; i < 250; ++i) {
        const float t = 1.0f + 98.0f * static_cast<float>(i) / 249.0f + 0.00731f;
        std::vector<glm::vec2> h{{-1, t}, {101, t}};
        std::vector<glm::vec2> v{{t, -1}, {t, 101}};
        lines.emplace_back(h.begin(), h.end());
        lines.emplace_back(v.begin(), v.end());
    }
    return lines;
}

// The 5,000-point outline that clips the grid of lines.
inline BenchPath gridRegionOutline()
{
    std::mt19937 rng(42);
    return randomStar(rng, glm::vec2(50, 50), 40, 48, 5000);
}

// A loop around a centre, clockwise when `clockwise` (material on the right), with noisy radii.
inline BenchPath wallRingsLoop(std::mt19937& rng, glm::vec2 centre, float radius, float noise, int n, bool clockwise)
{
    std::uniform_real_distribution<float> jitter(-noise, noise);
    std::vector<glm::vec2> points;
    for (int i = 0; i < n; ++i) {
        const float angle = (clockwise ? -1.0f : 1.0f) * 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        const float r = radius + jitter(rng);
        points.emplace_back(centre.x + r * std::cos(angle), centre.y + r * std::sin(angle));
    }
    return BenchPath(points.begin(), points.end(), true);
}

// The outline whose wall rings are offset, under a root without contour: a noisy 10,000-point
// circle of radius 50 with 50 noisy 32-point holes of radius 1.5.
inline slicer::Polygon2D<float> wallRingsInput()
{
    std::mt19937 rng(7);
    slicer::Polygon2D<float> root;
    auto* outline = new slicer::Polygon2D<float>(wallRingsLoop(rng, glm::vec2(0, 0), 50, 0.01f, 10000, true));
    for (int i = 0; i < 50; ++i) {
        const glm::vec2 centre(-31.5f + 9.0f * static_cast<float>(i % 8), -27 + 9.0f * static_cast<float>(i / 8));
        outline->attach(new slicer::Polygon2D<float>(wallRingsLoop(rng, centre, 1.5f, 0.01f, 32, false)));
    }
    root.attach(outline);
    return root;
}

} // namespace tarn::bench
