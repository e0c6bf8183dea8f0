#pragma once

#include "core/DynamicArray.h"
#include "geometry/Polygon2D.h"

namespace tarn::slicer {

// An island prepared for filling: a polygon tree (its nodes all FillPolygon2D) whose contour
// polygons collect the pattern paths that must be clipped to them (mClipPaths) and the paths
// that need no clipping (mExtrusionPaths). Both lists are owned. A fill polygon belongs to one
// fill task.
template <typename T>
class FillPolygon2D : public Polygon2D<T> {
public:
    using Paths = DynamicArray<Path2D<T>*>;

    FillPolygon2D() = default;
    // A fill polygon tree copied from the polygon and everything nested in it (the copy has no
    // parent), with the extrusion width in mm.
    FillPolygon2D(const Polygon2D<T>& source, T width);
    FillPolygon2D(const FillPolygon2D&) = delete;
    FillPolygon2D& operator=(const FillPolygon2D&) = delete;
    ~FillPolygon2D() override;

    // Deletes the collected paths of this polygon and of every nested one.
    void clearFill();

    // The extrusion paths of every contour polygon of the tree, depth first: the pieces of its
    // clip paths inside it (its contour minus its holes) and its extrusion paths, each with point
    // and segment widths (relative point widths times mWidth). The caller owns them; the
    // extrusion path lists are emptied.
    Paths createExtrusionPaths(bool contourConnect);

    Paths mClipPaths;
    Paths mExtrusionPaths;
    T mWidth = T(0);

private:
    Paths createIslandExtrusionPaths();
};

extern template class FillPolygon2D<float>;

} // namespace tarn::slicer
