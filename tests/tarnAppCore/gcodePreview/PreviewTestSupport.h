#pragma once

#include <string>
#include <vector>

#include "../../slicer/printer/PrinterTestSupport.h"

// Command trees as a slice or an import leaves them: layer nodes of area nodes whose first leaf
// names the area, then moves.
namespace tarn::app::test {

using slicer::test::Id;
using slicer::test::nan;
using slicer::test::Node;
using P = slicer::CommandParameter;

// One area of a layer: its kind and how many moves it makes.
struct AreaSpec {
    std::string kind;
    int moves = 1;
};

// An area node: the area marker (a leaf) and moves 1 mm apart along x at height z, each extruding
// 0.05 of filament at the feed rate.
inline slicer::PrinterCommands* area(const std::string& kind, int moves, float z, float& x, float& e,
                                     float feed = 1800.0f, float thickness = 0.2f)
{
    slicer::PrinterCommands* made = slicer::test::node(Id::AreaNode, {slicer::test::command(
                                                                           Id::AreaBegin, {P('\0', kind), P('H', thickness)})});
    for (int i = 0; i < moves; ++i) {
        x += 1.0f;
        e += 0.05f;
        made->add(slicer::test::g1(x, 10.0f, z, e, feed));
    }
    return made;
}

// Layers of areas; layer i at height 0.2 * (i + 1). Counts and layer starts are current.
inline Node layeredTree(const std::vector<std::vector<AreaSpec>>& layers)
{
    Node tree = slicer::test::root();
    float x = 0.0f;
    float e = 0.0f;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const float z = 0.2f * static_cast<float>(i + 1);
        slicer::PrinterCommands* layer = slicer::test::node(Id::LayerNode);
        for (const AreaSpec& spec : layers[i])
            layer->add(area(spec.kind, spec.moves, z, x, e));
        tree->add(layer);
    }
    tree->updateCommandCount();
    tree->updateLayerTransitions();
    return tree;
}

// Layers of one perimeter each with the given leaf counts (the area marker included).
inline Node layersOfLeaves(const std::vector<int>& leaves)
{
    std::vector<std::vector<AreaSpec>> layers;
    for (int count : leaves)
        layers.push_back({AreaSpec{"Perimeter", count - 1}});
    return layeredTree(layers);
}

} // namespace tarn::app::test
