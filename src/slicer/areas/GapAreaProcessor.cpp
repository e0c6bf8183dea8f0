/*
 * Cuts a gap into a polygon's fill paths in place and, in the wipe variant, appends a retraced
 * stretch after it. Both processArea versions filter the paths and pass the rest to createGap; the
 * wipe variant copies each path first, because createWipe needs the geometry that the gap removes.
 */
#include "slicer/areas/GapAreaProcessor.h"

#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "slicer/driver/Area.h"

namespace tarn::slicer {

template <typename T>
void GapAreaProcessor<T>::processArea(Area<T>& area, Polygon2D<T>& polygon) const
{
    for (Path2D<T>* path : area.fillPathsFor(&polygon)) {
        if ((!path->closed() && onlyClosed) || !path->isValid())
            continue;
        if (path->closed()) {
            // Reversing before the path is opened settles which side of the seam becomes its
            // start, and so which side a Forward or Backward gap shortens.
            if (path->area() < 0.0)
                path->reverse();
            path->open();
        }
        createGap(*path);
    }
}

template <typename T>
void GapAreaProcessor<T>::createGap(Path2D<T>& path) const
{
    const T g = gapDistance;
    // Also refuses NaN: no cut.
    if (!(g > T(0)))
        return;
    if (gapPosition == GapPosition::Center || gapPosition == GapPosition::Forward) {
        if (!path.isValid() || !(path.length() > g)) {
            path.clear();
            return;
        }
        path.eraseLength(gapPosition == GapPosition::Center ? g / T(2) : g);
        if (gapPosition == GapPosition::Forward)
            return;
    }
    // With Center, half the gap is already gone, yet the rest must still exceed the whole gap:
    // with g = 0.2, a 0.25 mm path has 0.15 left here and is cleared.
    if (!path.isValid() || !(path.length() > g)) {
        path.clear();
        return;
    }
    path.eraseLength(gapPosition == GapPosition::Center ? -g / T(2) : -g);
}

template <typename T>
void WipeAreaProcessor<T>::processArea(Area<T>& area, Polygon2D<T>& polygon) const
{
    for (Path2D<T>* path : area.fillPathsFor(&polygon)) {
        if ((!path->closed() && this->onlyClosed) || !path->isValid())
            continue;
        const Path2D<T> uncut(*path);
        if (path->closed())
            path->open();
        this->createGap(*path);
        if (path->isValid())
            createWipe(*path, uncut);
    }
}

template <typename T>
void WipeAreaProcessor<T>::createWipe(Path2D<T>& path, const Path2D<T>& uncut) const
{
    const T w = wipeLength;
    const T length = uncut.length();
    if (!(w > T(0)) || !(length > T(0)))
        return;
    Path2D<T> wipe(uncut);
    Path2D<T> repeat(uncut);
    // With w = 25 and length = 10, rest runs 15, 5, -5: two repeats are appended and the surplus 5
    // comes off the end. With w = 2, rest starts at -8 and the first 2 mm remain.
    T rest = w - length;
    while (rest > T(0)) {
        wipe.appendBack(repeat);
        rest -= length;
    }
    if (rest < T(0)) {
        if (wipe.closed())
            wipe.open();
        // The wipe is longer than -rest by construction; the guard keeps eraseLength's contract
        // should rounding say otherwise.
        if (-rest < wipe.length())
            wipe.eraseLength(rest);
    }
    const T e = wipeParameters.ew;
    wipe.requestProperties(PathPropType::Width | PathPropType::SegmentWidth);
    for (int i = 0; i < static_cast<int>(wipe.size()); ++i) {
        wipe.width(i) = e;
        wipe.segmentWidth(i) = e;
    }
    path.requestProperties(PathPropType::Width | PathPropType::SegmentWidth);
    // The segment joining the path's last point to the wipe takes the mean of both widths; for a
    // dry wipe it stays 0.
    if (e != T(0) && !path.empty() && !wipe.empty())
        wipe.segmentWidth(0) = (path.width(static_cast<int>(path.size()) - 1) + e) / T(2);
    // A closed wipe (rest exactly 0) is appended without its closing segment.
    path.reserveMore(wipe.size());
    path.appendBack(wipe);
}

template class GapAreaProcessor<float>;
template class WipeAreaProcessor<float>;

} // namespace tarn::slicer
