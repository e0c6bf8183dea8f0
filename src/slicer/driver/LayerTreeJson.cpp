/*
 * Turns the layer tree into nested JSON: the overload for the whole tree calls the one for a
 * strategy, which loops over objects and roles and calls the one for a layer. A layer writes its
 * contour and area entries through one shared template, which lists their generations. Children
 * keep their list order, and the tree is only read.
 */
#include "slicer/driver/LayerTreeJson.h"

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "geometry/Polygon2DJson.h"
#include "reflection/PropertyJson.h"
#include "slicer/driver/LayerTree.h"

namespace tarn::slicer {

namespace {

nlohmann::json itemJson(const Contour<float>& contour)
{
    return {{"Thickness", tarn::createPropertiesJson(contour.thickness)},
            {"Poly", tarn::createPropertiesJson(contour.polygon)}};
}

nlohmann::json itemJson(const Area<float>& area)
{
    // Starting from array() makes an empty list come out as []; a default-constructed value would
    // come out as null.
    nlohmann::json fillPaths = nlohmann::json::array();
    for (const auto& [polygon, paths] : area.fillPaths())
        fillPaths.push_back({{"key", static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(polygon))},
                             {"value", tarn::createPropertiesJson(paths)}});
    return {{"Thickness", tarn::createPropertiesJson(area.thickness)},
            {"Poly", tarn::createPropertiesJson(area.polygon)},
            {"FillPaths", std::move(fillPaths)}};
}

// Serves contours and areas alike: the type of Item picks the itemJson overload.
template <typename Item>
nlohmann::json generationsJson(const GenerationsBase<Item>& entry)
{
    // Generations are key and value pairs in an array because the keys of a JSON object must be
    // strings, while these are floats or null.
    nlohmann::json generations = nlohmann::json::array();
    entry.forEachGeneration([&](float value, const Item& item) {
        // JSON has no NaN: the None generation's key is null.
        generations.push_back({{"key", std::isnan(value) ? nlohmann::json() : nlohmann::json(value)},
                               {"value", itemJson(item)}});
    });
    return {{"PolyId", tarn::createPropertiesJson(entry.polyId)},
            {"Thickness", tarn::createPropertiesJson(entry.thickness)},
            {"Generations", std::move(generations)}};
}

} // namespace

nlohmann::json layerTreeJson(const Layer<float>& layer)
{
    nlohmann::json contours = nlohmann::json::array();
    for (const auto& entry : layer.allContours())
        contours.push_back(generationsJson(entry));
    nlohmann::json areas = nlohmann::json::array();
    for (const auto& entry : layer.allAreas())
        areas.push_back(generationsJson(entry));
    return {{"AllContours", std::move(contours)},
            {"AllAreas", std::move(areas)},
            {"Thickness", tarn::createPropertiesJson(layer.thickness())},
            {"Id", tarn::createPropertiesJson(layer.id())}};
}

nlohmann::json layerTreeJson(const StrategyObjectSequences<float>& strategy)
{
    nlohmann::json objects = nlohmann::json::array();
    for (const ObjectSequences<float>* object : strategy.children()) {
        nlohmann::json roles = nlohmann::json::array();
        for (const LayerSequence<float>* sequence : object->children()) {
            // A sequence without layers still gets its role entry, with Layers as [].
            nlohmann::json layers = nlohmann::json::array();
            for (const Layer<float>* layer : sequence->children())
                layers.push_back(layerTreeJson(*layer));
            roles.push_back({{"ObjectRole", sequence->objectRole()}, {"Layers", std::move(layers)}});
        }
        objects.push_back({{"ObjectIndex", object->objectIndex()}, {"Roles", std::move(roles)}});
    }
    return {{"Strategy", strategy.strategy()}, {"Objects", std::move(objects)}};
}

nlohmann::json layerTreeJson(const Layers<float>& layers)
{
    nlohmann::json strategies = nlohmann::json::array();
    for (const StrategyObjectSequences<float>* strategy : layers.children())
        strategies.push_back(layerTreeJson(*strategy));
    return {{"StrategyObjectSequences", std::move(strategies)}};
}

} // namespace tarn::slicer
