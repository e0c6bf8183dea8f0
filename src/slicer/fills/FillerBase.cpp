/*
 * Fills one island on one layer. calcContour turns mPolygon into an owned fill polygon tree, and
 * the recursive fill runs the generators over the contours in it. The resulting paths stay in that
 * tree until createExtrusionPaths collects them, so fetch them before the next fill replaces it.
 */
#include "slicer/fills/FillerBase.h"

#include <cmath>

#include "geometry/Path2D.h"
#include "geometry/SimpleOffseter.h"

namespace tarn::slicer {

template <typename T>
FillerBase<T>::~FillerBase()
{
    for (AreaFillerBase<T>* filler : mAreaFillers)
        delete filler;
}

template <typename T>
void FillerBase<T>::calcContour()
{
    mFillPolygon.reset();
    // Without a polygon the previous result is already gone, so fill draws nothing.
    if (mPolygon == nullptr)
        return;
    if (mOuterOffset == T(0) && mInnerOffset == T(0)) {
        mFillPolygon = std::make_unique<FillPolygon2D<T>>(*mPolygon, mWidth);
        return;
    }
    OffseterBase<T> settings;
    // A NaN or infinite offset counts as 0.
    settings.offset = std::isfinite(mOuterOffset) ? mOuterOffset : T(0);
    SimpleOffseter<T> offseter(settings, mPolygon);
    offseter.Offset();
    std::unique_ptr<Polygon2D<T>> result(offseter.TakeResultPoly());
    mFillPolygon = result ? std::make_unique<FillPolygon2D<T>>(*result, mWidth) : std::make_unique<FillPolygon2D<T>>();
}

template <typename T>
void FillerBase<T>::fill(int layer, T height)
{
    calcContour();
    if (mFillPolygon)
        fill(*mFillPolygon, layer, height);
}

template <typename T>
void FillerBase<T>::fillWith(const AreaFillerBase<T>& filler, FillPolygon2D<T>& polygon, int layer, T height,
                             T density)
{
    Paths paths = filler.fill(polygon, layer, height, density, mWidth);
    if (filler.mBoundingBoxFiller) {
        // The pattern covers the island's box: only its pieces inside the island stay.
        polygon.clip(paths);
        return;
    }
    for (Path2D<T>* path : paths)
        polygon.mExtrusionPaths.push_back(path);
}

template <typename T>
void FillerBase<T>::fill(FillPolygon2D<T>& polygon, int layer, T height)
{
    if (polygon.isContour && !mAreaFillers.empty()) {
        // Splits the density between the generators: 0.3 over three of them gives 0.1 each.
        const T share = mDensity / static_cast<T>(mAreaFillers.size());
        for (const AreaFillerBase<T>* filler : mAreaFillers)
            fillWith(*filler, polygon, layer, height, share);
    }
    // Holes are descended into as well, because islands nested in them need filling.
    for (Polygon2D<T>* child : polygon.children)
        fill(dynamic_cast<FillPolygon2D<T>&>(*child), layer, height);
}

template class FillerBase<float>;

} // namespace tarn::slicer
