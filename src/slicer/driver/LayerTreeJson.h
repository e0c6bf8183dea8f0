#pragma once

#include <nlohmann/json_fwd.hpp>

namespace tarn::slicer {

template <typename T>
class Layers;
template <typename T>
class StrategyObjectSequences;
template <typename T>
class Layer;

// The debugging JSON of a layer tree, which the visual debugger's page draws: every node an object
// of its reflected names ("StrategyObjectSequences", "Strategy", "Objects", "ObjectIndex", "Roles",
// "ObjectRole", "Layers", "AllContours", "AllAreas", "Thickness", "Id", "PolyId", "Generations",
// "Poly", "FillPaths"); lists become arrays in order, the generations arrays of {"key", "value"} in
// ascending key order (the None generation last, its key null), the fill paths arrays of
// {"key": the filled polygon's address, "value": [path...]}.
nlohmann::json layerTreeJson(const Layers<float>& layers);
nlohmann::json layerTreeJson(const StrategyObjectSequences<float>& strategy);
nlohmann::json layerTreeJson(const Layer<float>& layer);

} // namespace tarn::slicer
