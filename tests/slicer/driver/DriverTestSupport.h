#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "../overrides/OverridesTestSupport.h"
#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "slicer/driver/Area.h"
#include "slicer/driver/Contour.h"
#include "slicer/driver/Generations.h"
#include "slicer/driver/Layer.h"
#include "slicer/driver/LayerTree.h"

namespace tarn::test {

using Poly = slicer::Polygon2D<float>;
using Path = slicer::Path2D<float>;
using ContourF = slicer::Contour<float>;
using AreaF = slicer::Area<float>;
using LayerF = slicer::Layer<float>;
using SequenceF = slicer::LayerSequence<float>;
using LayersF = slicer::Layers<float>;
using Address = slicer::GenerationAddress<float>;

// A closed square path with its lower left corner at (x, y), clockwise seen from above (an outer
// boundary of the slicer).
inline Path squarePath(float x, float y, float side)
{
    const std::vector<glm::vec2> points{{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}};
    return Path(points.begin(), points.end(), true);
}

// A polygon tree as the face slicer makes one: a root without outline holding one square.
inline std::shared_ptr<Poly> squareTree(float x, float y, float side)
{
    auto root = std::make_shared<Poly>();
    root->attach(new Poly(squarePath(x, y, side)));
    return root;
}

inline ContourF squareContour(float x, float y, float side, const Range& range)
{
    return ContourF(squareTree(x, y, side), range);
}

// The sum of the outline areas of a polygon tree (holes negative).
inline double treeArea(Poly& tree)
{
    double area = 0;
    tree.forAllPoly([&](Poly& polygon) {
        if (polygon.contour.isValid())
            area += polygon.contour.area();
    });
    return area;
}

// A tree with strategy "Tree-A", object 1 and the role "Contour", whose sequence is returned.
inline SequenceF& singleSequence(LayersF& layers, const std::string& strategy = "Tree-A", int object = 1,
                                 const std::string& role = "Contour")
{
    return layers.findOrAppend(strategy).findOrAppend(object).findOrAppend(role);
}

} // namespace tarn::test
