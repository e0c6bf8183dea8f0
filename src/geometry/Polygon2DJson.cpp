/*
 * Builds self-contained JSON values from paths and polygon trees. A polygon recurses through its
 * children, and each contour goes through the same toJson as a lone path, so both forms stay
 * alike.
 */
#include "geometry/Polygon2DJson.h"

#include <nlohmann/json.hpp>

#include "geometry/Polygon2D.h"

namespace tarn {

namespace {

nlohmann::json polygonJsonOf(const slicer::Polygon2D<float>& polygon)
{
    nlohmann::json json = nlohmann::json::object();
    json["Contour"] = toJson(polygon.contour);
    nlohmann::json inner = nlohmann::json::array();
    // The pointers are dereferenced unchecked, so the list must hold no null. A leaf leaves the
    // array empty rather than absent.
    for (const slicer::Polygon2D<float>* child : polygon.children)
        inner.push_back(polygonJsonOf(*child));
    json["InnerContours"] = std::move(inner);
    return json;
}

} // namespace

template <typename T>
nlohmann::json toJson(const slicer::Path2D<T>& path)
{
    // Made arrays up front so that an empty path still yields [] and not null.
    nlohmann::json positions = nlohmann::json::array();
    nlohmann::json widths = nlohmann::json::array();
    const bool hasWidths = path.hasProperty(slicer::PathPropType::Width);
    for (int i = 0; i < static_cast<int>(path.size()); ++i) {
        positions.push_back({{"x", static_cast<double>(path.pos(i).x)}, {"y", static_cast<double>(path.pos(i).y)}});
        if (hasWidths)
            widths.push_back(static_cast<double>(path.width(i)));
    }
    nlohmann::json json = nlohmann::json::object();
    json["Closed"] = path.closed();
    json["Positions"] = {{"data", std::move(positions)}};
    json["Widths"] = {{"data", std::move(widths)}};
    return json;
}

nlohmann::json createPropertiesJson(const std::shared_ptr<slicer::Polygon2D<float>>& polygon)
{
    return polygon ? polygonJsonOf(*polygon) : nlohmann::json();
}

nlohmann::json createPropertiesJson(const DynamicArray<slicer::Path2D<float>*>& paths)
{
    nlohmann::json json = nlohmann::json::array();
    for (const slicer::Path2D<float>* path : paths)
        json.push_back(toJson(*path));
    return json;
}

// The template's body is visible only here, so another scalar type needs its own instantiation.
template nlohmann::json toJson<float>(const slicer::Path2D<float>&);

} // namespace tarn
