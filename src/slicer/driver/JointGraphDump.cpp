#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "geometry/JointGraph.h"
#include "geometry/PathRefPoly.h"
#include "mesh/MeshGraph.h" // the layer sequences hold mesh pointers, which need the complete mesh type
#include "slicer/driver/LayerTree.h"
#include "slicer/driver/LayerTreeJson.h"
#include "slicer/driver/VisualDebugger.h"

namespace tarn::slicer {

// The graph as a throw-away layer tree: strategy "strategy", object 0, role "role", one layer from
// 0 to 1 with one area of type "custom" whose unkeyed fill paths are the references and whose
// polygon, with withFaces, holds the inner faces.
template <typename T>
void JointGraph<T>::PathRefDump(const std::string& name, bool withFaces) const
{
    VisualDebugger::start(true);
    Layers<float> tree;
    LayerSequence<float>& sequence = tree.findOrAppend("strategy").findOrAppend(0).findOrAppend("role");
    sequence.addLayer(Layer<float>(HeightRange<float>(0.0f, 1.0f)));
    Layer<float>& layer = *sequence.children().front();
    layer.addArea(Area<float>(), PolyId("custom", PolyId::Contour), 0.0f);
    Area<float>& area = *(*layer.findAreas(PolyId("custom", PolyId::Contour)))[GenerationAddress<float>(
        0.0f, GenerationAddress<float>::Value)];

    for (const Ref* ref : getPathRefs()) {
        auto* path = new Path2D<float>(PathPropType::Position | PathPropType::Parent | PathPropType::Width);
        const float width = static_cast<float>(ref->weight) * 0.1f;
        for (int k = 0; k < ref->polylineSize(); ++k)
            path->push_back(glm::vec2(ref->polylinePoint(k)), PathPropType::Width, width);
        area.addFillPath(nullptr, path);
    }

    if (withFaces) {
        area.polygon = std::make_shared<Polygon2D<float>>();
        const PathRefPolyIsland<T> islands = toPathRefPolys();
        islands.for_each_poly([&](PathRefPoly<T>& face) {
            Path2D<T> contour = face.toContour(false, false);
            if (contour.closed() && contour.isValid() && std::abs(contour.area()) > 0.00011920928955078125)
                area.polygon->attach(new Polygon2D<float>(std::move(contour)));
            return false;
        });
        cleanPathRefPolys(islands);
    }

    if (VisualDebugger::isStarted) {
        VisualDebugger::j = layerTreeJson(tree);
        VisualDebugger::areaIndex = -1;
        VisualDebugger::generationIndex = -1;
        VisualDebugger::toolPathOffsetIndex = -1;
    }
    VisualDebugger::dump(name);
}

template void JointGraph<float>::PathRefDump(const std::string&, bool) const;

} // namespace tarn::slicer
