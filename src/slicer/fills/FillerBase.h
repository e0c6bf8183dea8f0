#pragma once

#include <memory>

#include "core/DynamicArray.h"
#include "slicer/fills/AreaFillerBase.h"
#include "slicer/fills/FillPolygon2D.h"

namespace tarn::slicer {

// The filler of one area generation: its pattern generators (owned, run in order, each at its
// share of the density), the island being filled and its prepared fill polygon. Made by the
// filler factory; lives for one area generation in one fill task.
template <typename T>
class FillerBase {
public:
    using Paths = DynamicArray<Path2D<T>*>;

    FillerBase() = default;
    FillerBase(const FillerBase&) = delete;
    FillerBase& operator=(const FillerBase&) = delete;
    virtual ~FillerBase();

    // Prepares the island mPolygon (offset by mOuterOffset when an offset is set) and fills it.
    virtual void fill(int layer, T height);
    // Fills a contour polygon with every generator, then the polygons nested in it.
    virtual void fill(FillPolygon2D<T>& polygon, int layer, T height);

    // The prepared island (offset when asked) as the fill polygon.
    void calcContour();
    // The extrusion paths of the last fill; the caller owns them.
    Paths createExtrusionPaths() { return mFillPolygon ? mFillPolygon->createExtrusionPaths(mContourConnect) : Paths(); }

    void addAreaFiller(AreaFillerBase<T>* filler) { mAreaFillers.push_back(filler); }
    DynamicArray<AreaFillerBase<T>*>& areaFillers() { return mAreaFillers; }
    const DynamicArray<AreaFillerBase<T>*>& areaFillers() const { return mAreaFillers; }
    FillPolygon2D<T>* fillPolygon() { return mFillPolygon.get(); }

    T mWidth = T(1);
    T mDensity = T(1);
    T mOuterOffset = T(0);
    T mInnerOffset = T(0);
    bool mContourConnect = false;
    // The polygon to fill; not owned, set by the caller before every fill.
    Polygon2D<T>* mPolygon = nullptr;

protected:
    // Fills the polygon with one generator at the given density share and collects its paths.
    void fillWith(const AreaFillerBase<T>& filler, FillPolygon2D<T>& polygon, int layer, T height, T density);

    std::unique_ptr<FillPolygon2D<T>> mFillPolygon;
    // Owned.
    DynamicArray<AreaFillerBase<T>*> mAreaFillers;
};

extern template class FillerBase<float>;

} // namespace tarn::slicer
