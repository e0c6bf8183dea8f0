#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "core/DynamicArray.h"
#include "geometry/Path2D.h"

namespace tarn {

namespace slicer {
template <typename T>
class Polygon2D;
}

// The debugging JSON of the visual debugger. A path: {"Closed": bool, "Positions": {"data":
// [{"x", "y"}...]}, "Widths": {"data": [width...]}} (widths empty without the width property).
template <typename T>
nlohmann::json toJson(const slicer::Path2D<T>& path);
// A polygon: {"Contour": path, "InnerContours": [polygon...]}; null for a null pointer.
nlohmann::json createPropertiesJson(const std::shared_ptr<slicer::Polygon2D<float>>& polygon);
// An array of path forms.
nlohmann::json createPropertiesJson(const DynamicArray<slicer::Path2D<float>*>& paths);

extern template nlohmann::json toJson<float>(const slicer::Path2D<float>&);

} // namespace tarn
