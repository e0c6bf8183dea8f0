#pragma once

#include <memory>

#include "core/DynamicArray.h"
#include "geometry/Polygon2D.h"

namespace tarn::slicer {

template <typename T>
class JointGraph;
template <typename T>
class Joint;
template <typename T>
struct JointPathRef;

// An island prepared for filling: a polygon tree (its nodes all FillPolygon2D) whose contour
// polygons collect the pattern paths that must be clipped to them (mClipPaths, entered into the
// clipping graph of the contour and its holes, which refers to them) and the paths that need no
// clipping (mExtrusionPaths). Both lists are owned. A fill polygon belongs to one fill task.
template <typename T>
class FillPolygon2D : public Polygon2D<T> {
public:
    using Paths = DynamicArray<Path2D<T>*>;

    FillPolygon2D() = default;
    // A fill polygon tree copied from the polygon and everything nested in it (the copy has no
    // parent), with the extrusion width in mm. Each copy is a contour when its outline has a
    // positive signed area (clockwise), a hole otherwise.
    FillPolygon2D(const Polygon2D<T>& source, T width);
    FillPolygon2D(const FillPolygon2D&) = delete;
    FillPolygon2D& operator=(const FillPolygon2D&) = delete;
    ~FillPolygon2D() override;

    // Empties the clipping graph and deletes the clip paths of this polygon and of every nested
    // one; the extrusion paths stay.
    void clearFill();

    // Takes the pattern paths over into mClipPaths and enters them into the clipping graph (built
    // from the contour and the direct holes on first use); the pieces outside the region go.
    void clip(Paths& paths);

    // The extrusion paths of every contour polygon of the tree, depth first: the walk of its
    // clipping graph and its extrusion paths, each with point and segment widths (relative point
    // widths times mWidth). The caller owns them; the extrusion path lists are emptied.
    Paths createExtrusionPaths(bool contourConnect);

    // The walk of this polygon's clipping graph into as few paths as it can: consecutive fill
    // pieces are joined along the contour, by extruded contour pieces with contourConnect,
    // otherwise by one non-extruding segment (width 0) to the start of the next piece. The caller
    // owns the paths.
    Paths createIslandExtrusionPaths(bool contourConnect);

    // The clipping graph, null until the first clip.
    const JointGraph<T>* clippingGraph() const { return mClippingGraph.get(); }

    Paths mClipPaths;
    Paths mExtrusionPaths;
    T mWidth = T(0);

private:
    // Appends the piece `ref` of the graph, walked from joint `from`, to the path under
    // construction.
    void appendPathRefToPath(Path2D<T>& path, Joint<T>* from, JointPathRef<T>* ref, bool contourConnect) const;
    void createClippingGraph();

    // Refers to this polygon's contour, its holes' contours and the clip paths: destroyed first.
    std::unique_ptr<JointGraph<T>> mClippingGraph;
};

extern template class FillPolygon2D<float>;

} // namespace tarn::slicer
