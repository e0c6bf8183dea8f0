#pragma once

#include <memory>
#include <unordered_map>

#include "core/DynamicArray.h"
#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "slicer/driver/Contour.h"
#include "slicer/driver/LayerTreeElement.h"
#include "slicer/parameters/HeightRange.h"

namespace tarn::slicer {

// A region of a layer with the tool paths that fill it. The polygon is shared like a contour's and
// never changed once stored. The fill paths are owned: for a polygon of the area's polygon tree
// (the key points into the shared tree), the paths that fill it in insertion order. Copies share
// the polygon and deep-copy the paths; destroying an area frees its paths. The island map (figure
// polygon to the island contour polygon containing it, neither owned) is the planner's.
template <typename T>
class Layer;

template <typename T>
class Area : public LayerTreeChildElement<GenerationsBase<Area<T>>> {
public:
    using value_type = T;
    using Paths = DynamicArray<Path2D<T>*>;
    using FillPaths = std::unordered_map<const Polygon2D<T>*, Paths>;
    using IslandMap = std::unordered_map<const Polygon2D<T>*, const Polygon2D<T>*>;

    // No polygon, the empty range, no paths, generation value 0.
    Area();
    // Shares the polygon, copies the range and the island map, deep-copies the paths; the copy's
    // generation value is 0 and it is unlinked.
    Area(const Area& other);
    Area(Area&& other) noexcept;
    Area& operator=(const Area& other);
    Area& operator=(Area&& other) noexcept;
    ~Area() override;

    // A new area from the outer contour minus the inner one: when the inner contour has a usable
    // polygon, a new polygon (the difference) and the overlap of both ranges (the larger bottom,
    // the smaller top); otherwise outer's polygon, shared, and outer's range. The inner contour
    // may be null.
    static Area createFromContours(const Contour<T>* outer, const Contour<T>* inner);
    // The area of the difference outer minus inner, made elsewhere (its polygon), with the overlap
    // of both ranges.
    static Area createFromDifference(const Contour<T>& outer, const Contour<T>& inner,
                                     std::shared_ptr<Polygon2D<T>> difference);

    // Takes the path over as the last fill path of the polygon.
    void addFillPath(const Polygon2D<T>* polygon, Path2D<T>* path);
    // The paths filling the polygon (a copy of the pointer list; the area keeps them); empty when
    // there are none.
    Paths fillPathsForPoly(const Polygon2D<T>* polygon) const;
    // The paths filling the polygon, for reworking in place (the area keeps owning them; a path
    // removed from the list must be deleted by the caller). An empty list is entered for a polygon
    // without one.
    Paths& fillPathsFor(const Polygon2D<T>* polygon) { return mFillPaths[polygon]; }
    const FillPaths& fillPaths() const { return mFillPaths; }
    // Takes the path out of the polygon's list (the caller owns it afterwards); false when the list
    // does not hold it.
    bool removeFillPath(const Polygon2D<T>* polygon, const Path2D<T>* path);
    // Frees every fill path.
    void clearFillPaths();
    // Replaces the fill paths and the island map by copies of the other area's (its paths
    // deep-copied).
    void takeFillPathsFrom(const Area& other);

    IslandMap& islandMap() { return mIslandMap; }
    const IslandMap& islandMap() const { return mIslandMap; }

    T generationValue() const { return mGenerationValue; }
    void setGenerationValue(T value) { mGenerationValue = value; }

    bool hasUsablePolygon() const { return isUsablePolygon(polygon); }
    // The layer holding the area through its generation list; null while either link is empty.
    const Layer<T>* layer() const;

    std::shared_ptr<Polygon2D<T>> polygon;
    HeightRange<T> thickness;

private:
    FillPaths mFillPaths;
    IslandMap mIslandMap;
    T mGenerationValue = T(0);
};

extern template class Area<float>;

} // namespace tarn::slicer
