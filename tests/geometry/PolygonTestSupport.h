#pragma once

#include <cmath>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "PathTestSupport.h"
#include "geometry/JointGraph.h"
#include "geometry/Polygon2D.h"
#include "geometry/PolygonBooleans.h"

namespace tarn::slicer::test {

using Poly = Polygon2D<float>;
using Graph = JointGraph<float>;
using Ref = JointPathRef<float>;

// Axis-aligned rectangle running clockwise (positive area: material on the right).
inline Path rectCw(float x0, float y0, float x1, float y1)
{
    return makePath({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}, true);
}

// The same rectangle counter-clockwise (a hole).
inline Path rectCcw(float x0, float y0, float x1, float y1)
{
    return makePath({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true);
}

// A polygon of the path with the given children attached in order.
inline Poly* polyOf(const Path& path, std::initializer_list<Poly*> children = {})
{
    auto* p = new Poly(path);
    for (Poly* child : children)
        p->attach(child);
    return p;
}

// A root without contour holding the given top-level polygons.
inline Poly rooted(std::initializer_list<Poly*> children)
{
    Poly root;
    for (Poly* child : children)
        root.attach(child);
    return root;
}

// Net material area of a tree: outlines count with the sign of their area (holes negative).
inline double netArea(const Poly& p)
{
    double a = p.contour.isValid() ? p.contour.area() : 0.0;
    for (const Poly* child : p.children)
        a += netArea(*child);
    return a;
}

// Nesting shape of a tree: "+" for a contour, "-" for a hole, children in brackets; the root
// without contour is left out.
inline std::string shapeOf(const Poly& p)
{
    std::string s;
    for (const Poly* child : p.children)
        s += std::string(child->isContour ? "+" : "-") + (child->children.empty() ? "" : "(" + shapeOf(*child) + ")");
    return s;
}

// Distance from q to the nearest outline of the tree.
inline float distanceToOutlines(const Poly& p, vec2 q)
{
    float best = std::numeric_limits<float>::max();
    const int n = static_cast<int>(p.contour.size());
    for (int i = 0; i < n && p.contour.isValid(); ++i) {
        const vec2 a = p.contour.pos(i);
        const vec2 b = p.contour.pos((i + 1) % n);
        const vec2 ab = b - a;
        const float len2 = ab.x * ab.x + ab.y * ab.y;
        const float t = len2 > 0 ? std::clamp(((q - a).x * ab.x + (q - a).y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
        const vec2 d = q - (a + t * ab);
        best = std::min(best, std::sqrt(d.x * d.x + d.y * d.y));
    }
    for (const Poly* child : p.children)
        best = std::min(best, distanceToOutlines(*child, q));
    return best;
}

// A star-shaped simple polygon running clockwise around a centre, with n vertices at random radii.
inline Path randomStar(std::mt19937& rng, vec2 centre, float rMin, float rMax, int n)
{
    std::uniform_real_distribution<float> radius(rMin, rMax);
    std::vector<vec2> points;
    for (int i = 0; i < n; ++i) {
        // Clockwise: the angle decreases.
        const float angle = -2.0f * pi * static_cast<float>(i) / static_cast<float>(n);
        const float r = radius(rng);
        points.emplace_back(centre.x + r * std::cos(angle), centre.y + r * std::sin(angle));
    }
    return Path(points.begin(), points.end(), true);
}

// Counts the references of a graph.
inline std::size_t refCount(const Graph& g)
{
    return g.getPathRefs().size();
}

} // namespace tarn::slicer::test
