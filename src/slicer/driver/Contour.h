#pragma once

#include <memory>

#include "geometry/Polygon2D.h"
#include "slicer/driver/LayerTreeElement.h"
#include "slicer/parameters/HeightRange.h"

namespace tarn::slicer {

template <typename Item>
class GenerationsBase;

// Whether a polygon can be worked with: it exists and has a nested polygon or an outline of at
// least 3 points. The filing of face-slice results, the contour operators and the evaluator's
// first-area check all use this one test.
template <typename T>
bool isUsablePolygon(const Polygon2D<T>* polygon)
{
    return polygon != nullptr && (!polygon->children.empty() || polygon->contour.size() >= 3);
}

template <typename T>
bool isUsablePolygon(const std::shared_ptr<Polygon2D<T>>& polygon)
{
    return isUsablePolygon(polygon.get());
}

// One outline of a layer: a polygon tree (normally a root without outline whose children are the
// outer boundaries, each holding its holes) standing for a slab of height. A plain value: copies
// share the polygon, which is never changed once stored (code that must change it replaces it by a
// deep copy first). The parent link names the generations entry that holds the contour.
template <typename T>
class Contour : public LayerTreeChildElement<GenerationsBase<Contour<T>>> {
public:
    using value_type = T;

    Contour() = default;
    Contour(std::shared_ptr<Polygon2D<T>> poly, const HeightRange<T>& range)
        : polygon(std::move(poly)), thickness(range)
    {
    }
    Contour(const Contour& other) = default;
    Contour& operator=(const Contour& other) = default;
    ~Contour() override = default;

    bool hasUsablePolygon() const { return isUsablePolygon(polygon); }

    // Shared; never changed after the contour is stored.
    std::shared_ptr<Polygon2D<T>> polygon;
    // The empty range (bottom the largest float, top its negative) until known.
    HeightRange<T> thickness;
};

} // namespace tarn::slicer
