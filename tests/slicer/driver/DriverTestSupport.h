#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "../overrides/OverridesTestSupport.h"
#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "slicer/driver/Area.h"
#include "slicer/driver/Contour.h"
#include "slicer/driver/Generations.h"
#include "slicer/driver/Layer.h"
#include "slicer/driver/LayerTree.h"
#include "mesh/MeshGraph.h"
#include "mesh/PrimitiveFactory.h"
#include "slicer/driver/SliceMesh.h"
#include "slicer/driver/SlicerImpl.h"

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

using Graph = MeshGraph<float>;
using Mesh = slicer::SliceMesh<float>;
using Pipeline = slicer::SlicerImpl<Printer>;
using Factory = PrimitiveFactory<float>;

// The world matrix that stands a primitive made along z (centred at the origin, height h) upright
// in the y-up world with its base at height `base` and its centre above (x, z).
inline glm::mat4 standing(float height, float base = 0.0f, float x = 0.0f, float z = 0.0f)
{
    // (x, y, z) becomes (x, z, -y), exactly (a rotation by a quarter turn about x).
    glm::mat4 upright(1.0f);
    upright[1][1] = 0.0f;
    upright[1][2] = -1.0f;
    upright[2][1] = 1.0f;
    upright[2][2] = 0.0f;
    return glm::translate(glm::mat4(1.0f), glm::vec3(x, base + height / 2.0f, z)) * upright;
}

// A slice mesh record that owns its mesh.
inline Mesh ownedMesh(std::unique_ptr<Graph> graph, const glm::mat4& transform, const std::string& strategy, int object,
                      const std::string& role = "Contour", int head = -1)
{
    return Mesh(graph.release(), transform, strategy, object, role, head, true);
}

// A cube of the side standing on the base height.
inline Mesh cubeMesh(float side, const std::string& strategy, int object, float base = 0.0f, float x = 0.0f,
                     const std::string& role = "Contour", int head = -1)
{
    return ownedMesh(Factory::createCuboid(side, side, side), standing(side, base, x), strategy, object, role, head);
}

// A box of the side whose bottom and top lie exactly at the heights (world y), placed at x.
inline Mesh boxBetween(float bottom, float top, float side, const std::string& strategy, int object, float x = 0.0f)
{
    auto graph = Factory::createCuboid(side, side, 2.0f);
    for (auto vertex : graph->vertices()) {
        const glm::vec3 p = graph->point(vertex);
        graph->set_point(vertex, {p.x + x, p.z < 0.0f ? bottom : top, -p.y});
    }
    return ownedMesh(std::move(graph), glm::mat4(1.0f), strategy, object);
}

// Strategy parameters with the given face slicer settings, as a handler the pipeline takes.
inline Handler handlerWith(const std::function<void(Parameters&)>& edit)
{
    Handler handler;
    edit(handler.baseParameters());
    return handler;
}

// The thicknesses of a sequence's layers.
inline std::vector<float> thicknesses(const SequenceF& sequence)
{
    std::vector<float> result;
    for (const LayerF* layer : sequence)
        result.push_back(layer->thickness().top - layer->thickness().bottom);
    return result;
}

} // namespace tarn::test
