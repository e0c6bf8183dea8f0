#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "slicer/driver/Area.h"
#include "slicer/driver/Generations.h"
#include "slicer/driver/Layer.h"
#include "slicer/paths/OptimizableElement.h"

namespace tarn::test {

using Path = slicer::Path2D<float>;
using Poly = slicer::Polygon2D<float>;
using AreaF = slicer::Area<float>;
using LayerF = slicer::Layer<float>;
using Leaf = slicer::PathLeaf;
using Element = slicer::OptimizableElementBase<float>;

// An extruding path (width and segment width 0.4 at every point but the first of an open path).
inline Path* extrudedPath(std::initializer_list<glm::vec2> points, bool closed = false)
{
    auto* path = new Path(DynamicArray<glm::vec2>(points), closed);
    path->requestProperties(slicer::PathPropType::Width | slicer::PathPropType::SegmentWidth);
    for (int i = 0; i < static_cast<int>(path->size()); ++i)
        path->width(i) = 0.4f;
    path->calculateSegmentWidths();
    return path;
}

// A closed clockwise square outline.
inline Path squareOutline(float x, float y, float side)
{
    return Path(DynamicArray<glm::vec2>{{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}}, true);
}

// A polygon tree: a root without outline holding the given squares as outer outlines.
inline std::shared_ptr<Poly> squares(std::initializer_list<glm::vec3> squaresXYSide)
{
    auto root = std::make_shared<Poly>();
    for (const glm::vec3& s : squaresXYSide)
        root->attach(new Poly(squareOutline(s.x, s.y, s.z)));
    return root;
}

// A layer of one sequence holding areas by type; the areas live in the layer.
struct LayerFixture {
    explicit LayerFixture(float bottom = 0.0f, float top = 0.2f, const std::string& strategy = "S", int object = 0,
                          const std::string& role = "Model")
        : layer(slicer::HeightRange<float>{bottom, top})
    {
        layer.setId(slicer::SequenceId(strategy, object, role));
    }

    AreaF* addArea(const std::string& type, std::shared_ptr<Poly> polygon, float generation = 0.0f)
    {
        AreaF area;
        area.polygon = std::move(polygon);
        area.thickness = layer.thickness();
        const slicer::PolyId id(type, slicer::PolyId::Contour);
        layer.addArea(area, id, generation);
        return layer.findAreas(id)->find(generation);
    }

    LayerF layer;
};

// Leaves directly below an element, as the ordering tests build them: the element owns nothing,
// the test frees the leaves and paths.
struct LeafSet {
    ~LeafSet()
    {
        for (Leaf* leaf : leaves) {
            delete leaf->data();
            delete leaf;
        }
    }
    Leaf* add(Element& parent, Path* path, slicer::DrawingOrder order = slicer::DrawingOrder::Fixed)
    {
        auto* leaf = new Leaf(path, order);
        parent.appendChild(leaf);
        leaves.push_back(leaf);
        return leaf;
    }
    std::vector<Leaf*> leaves;
};

} // namespace tarn::test
