/*
 * Keeps the ownership of heap-allocated fill paths straight while areas are built, copied, moved
 * and destroyed. The lists hold raw pointers, so a path belongs to one area at a time: copying
 * clones it, moving hands it over, and the destructor deletes what is left. Polygon keys are plain
 * addresses into the shared tree, which is why copies share the polygon instead of cloning it.
 */
#include "slicer/driver/Area.h"
#include "slicer/driver/Layer.h"

#include <algorithm>

#include "geometry/PolygonBooleans.h"

namespace tarn::slicer {

namespace {

// Clones the paths but reuses the keys unchanged, so the result makes sense only beside the same
// shared polygon tree.
template <typename T>
typename Area<T>::FillPaths copyFillPaths(const typename Area<T>::FillPaths& source)
{
    typename Area<T>::FillPaths copy;
    copy.max_load_factor(1.0f);
    for (const auto& [polygon, paths] : source) {
        auto& target = copy[polygon];
        target.reserve(paths.size());
        for (const Path2D<T>* path : paths)
            target.push_back(new Path2D<T>(*path));
    }
    return copy;
}

} // namespace

template <typename T>
Area<T>::Area()
{
    mFillPaths.max_load_factor(1.0f);
    mIslandMap.max_load_factor(1.0f);
}

template <typename T>
Area<T>::Area(const Area& other)
    : LayerTreeChildElement<GenerationsBase<Area<T>>>(other),
      polygon(other.polygon),
      thickness(other.thickness),
      mFillPaths(copyFillPaths<T>(other.mFillPaths)),
      mIslandMap(other.mIslandMap)
{
}

template <typename T>
Area<T>::Area(Area&& other) noexcept
    : LayerTreeChildElement<GenerationsBase<Area<T>>>(other),
      polygon(std::move(other.polygon)),
      thickness(other.thickness),
      mFillPaths(std::move(other.mFillPaths)),
      mIslandMap(std::move(other.mIslandMap)),
      mGenerationValue(other.mGenerationValue)
{
    // A moved-from map may still hold entries; emptying it keeps the other area's destructor from
    // deleting paths that now belong here.
    other.mFillPaths.clear();
}

// Unlike the copy constructor, assignment takes over the generation value. The base part is not
// assigned.
template <typename T>
Area<T>& Area<T>::operator=(const Area& other)
{
    if (this != &other) {
        polygon = other.polygon;
        thickness = other.thickness;
        takeFillPathsFrom(other);
        mGenerationValue = other.mGenerationValue;
    }
    return *this;
}

template <typename T>
Area<T>& Area<T>::operator=(Area&& other) noexcept
{
    if (this != &other) {
        // Move-assigning the map would drop the old raw pointers without deleting their paths, so
        // they are freed first.
        clearFillPaths();
        polygon = std::move(other.polygon);
        thickness = other.thickness;
        mFillPaths = std::move(other.mFillPaths);
        other.mFillPaths.clear();
        mIslandMap = std::move(other.mIslandMap);
        mGenerationValue = other.mGenerationValue;
    }
    return *this;
}

template <typename T>
Area<T>::~Area()
{
    clearFillPaths();
}

template <typename T>
Area<T> Area<T>::createFromContours(const Contour<T>* outer, const Contour<T>* inner)
{
    Area area;
    if (outer == nullptr)
        return area;
    if (inner != nullptr && inner->hasUsablePolygon()) {
        // An outer contour without a polygon counts as empty in the subtraction.
        const Polygon2D<T> empty;
        const Polygon2D<T>& minuend = outer->polygon ? *outer->polygon : empty;
        return createFromDifference(*outer, *inner, std::make_shared<Polygon2D<T>>(minuend - *inner->polygon));
    } else {
        area.polygon = outer->polygon;
        area.thickness = outer->thickness;
    }
    return area;
}

template <typename T>
Area<T> Area<T>::createFromDifference(const Contour<T>& outer, const Contour<T>& inner,
                                      std::shared_ptr<Polygon2D<T>> difference)
{
    Area area;
    area.polygon = std::move(difference);
    // For example, an outer range of 0.2 to 0.4 and an inner one of 0.3 to 0.5 give 0.3 to 0.4.
    area.thickness = HeightRange<T>(std::max(outer.thickness.bottom, inner.thickness.bottom),
                                    std::min(outer.thickness.top, inner.thickness.top));
    return area;
}

template <typename T>
void Area<T>::addFillPath(const Polygon2D<T>* key, Path2D<T>* path)
{
    // A null path is dropped before the lookup, so it enters no empty list for the key.
    if (path != nullptr)
        mFillPaths[key].push_back(path);
}

template <typename T>
typename Area<T>::Paths Area<T>::fillPathsForPoly(const Polygon2D<T>* key) const
{
    const auto found = mFillPaths.find(key);
    return found != mFillPaths.end() ? found->second : Paths();
}

template <typename T>
bool Area<T>::removeFillPath(const Polygon2D<T>* polygon, const Path2D<T>* path)
{
    const auto found = mFillPaths.find(polygon);
    if (found == mFillPaths.end())
        return false;
    Paths& paths = found->second;
    for (auto it = paths.begin(); it != paths.end(); ++it) {
        if (*it == path) {
            // Only the first match goes, and a list that becomes empty stays under its key.
            paths.erase(it);
            return true;
        }
    }
    return false;
}

template <typename T>
void Area<T>::clearFillPaths()
{
    for (auto& entry : mFillPaths) {
        for (Path2D<T>* path : entry.second)
            delete path;
    }
    mFillPaths.clear();
}

template <typename T>
void Area<T>::takeFillPathsFrom(const Area& other)
{
    if (&other == this)
        return;
    // The clones are finished before the old paths are freed, so an exception while copying leaves
    // this area's paths as they were.
    FillPaths copy = copyFillPaths<T>(other.mFillPaths);
    clearFillPaths();
    mFillPaths = std::move(copy);
    mIslandMap = other.mIslandMap;
}

template <typename T>
const Layer<T>* Area<T>::layer() const
{
    // Two steps up: the area's parent is its generation list, whose own parent is the layer.
    const auto* owner = this->parent();
    return owner != nullptr ? owner->LayerTreeChildElement<Layer<T>>::parent() : nullptr;
}

// The member definitions are visible only here, so another number type needs its own
// instantiation.
template class Area<float>;

} // namespace tarn::slicer
