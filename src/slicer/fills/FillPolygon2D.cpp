#include "slicer/fills/FillPolygon2D.h"

#include "geometry/JointGraph.h"
#include "geometry/Path2D.h"

namespace tarn::slicer {

template <typename T>
FillPolygon2D<T>::FillPolygon2D(const Polygon2D<T>& source, T width) : Polygon2D<T>(source.contour), mWidth(width)
{
    this->isContour = source.isContour;
    for (const Polygon2D<T>* child : source.children)
        this->attach(new FillPolygon2D(*child, width));
}

template <typename T>
FillPolygon2D<T>::~FillPolygon2D()
{
    for (Path2D<T>* path : mClipPaths)
        delete path;
    for (Path2D<T>* path : mExtrusionPaths)
        delete path;
}

template <typename T>
void FillPolygon2D<T>::clearFill()
{
    for (Path2D<T>* path : mClipPaths)
        delete path;
    for (Path2D<T>* path : mExtrusionPaths)
        delete path;
    mClipPaths.clear();
    mExtrusionPaths.clear();
    for (Polygon2D<T>* child : this->children)
        if (auto* fill = dynamic_cast<FillPolygon2D*>(child))
            fill->clearFill();
}

namespace {

template <typename T>
void giveWidths(Path2D<T>& path, T width, bool relative)
{
    if (!path.hasProperty(PathPropType::Width)) {
        path.requestProperties(PathPropType::Width);
        relative = false;
    }
    for (int i = 0; i < static_cast<int>(path.size()); ++i)
        path.width(i) = relative ? path.width(i) * width : width;
    if (!path.hasProperty(PathPropType::SegmentWidth))
        path.requestProperties(PathPropType::SegmentWidth);
    path.calculateSegmentWidths();
}

} // namespace

template <typename T>
typename FillPolygon2D<T>::Paths FillPolygon2D<T>::createIslandExtrusionPaths()
{
    Paths result;
    if (mClipPaths.empty() || !this->contour.isValid())
        return result;
    // The region: the contour and the holes directly in it (islands inside holes are filled as
    // polygons of their own).
    JointGraph<T> graph;
    graph.add(this->contour, 1);
    for (Polygon2D<T>* hole : this->children)
        if (hole->contour.isValid())
            graph.add(hole->contour, 1);
    Paths pieces = graph.clipPaths(mClipPaths);
    for (Path2D<T>* piece : pieces) {
        if (!piece->isValid()) {
            delete piece;
            continue;
        }
        giveWidths(*piece, mWidth, true);
        result.push_back(piece);
    }
    return result;
}

template <typename T>
typename FillPolygon2D<T>::Paths FillPolygon2D<T>::createExtrusionPaths(bool)
{
    Paths result;
    this->forAllPoly([&result](Polygon2D<T>& polygon) {
        auto* fill = dynamic_cast<FillPolygon2D*>(&polygon);
        if (fill == nullptr || !fill->isContour)
            return;
        for (Path2D<T>* path : fill->createIslandExtrusionPaths())
            result.push_back(path);
        for (Path2D<T>* path : fill->mExtrusionPaths) {
            giveWidths(*path, T(1), true);
            result.push_back(path);
        }
        fill->mExtrusionPaths.clear();
    });
    return result;
}

template class FillPolygon2D<float>;

} // namespace tarn::slicer
