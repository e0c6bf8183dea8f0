#include <cmath>

#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "slicer/areas/SimpleAreaProcessors.h"
#include "slicer/driver/Area.h"

namespace tarn::slicer {

template <typename T>
void HelicalAreaProcessor<T>::processArea(Area<T>& area, Polygon2D<T>& polygon) const
{
    const T b = area.thickness.bottom;
    const T t = area.thickness.top;
    for (Path2D<T>* path : area.fillPathsFor(&polygon)) {
        if (!path->isValid())
            continue;
        if (path->closed())
            path->open();
        if (!path->hasProperty(PathPropType::Height))
            path->requestProperties(PathPropType::Height);
        const T total = path->length();
        const int n = static_cast<int>(path->size());
        T s = T(0);
        for (int i = 0; i < n; ++i) {
            s += path->calculatedSegmentLength(i);
            // A path of length 0 (all points coincide) stays at the bottom: no NaN heights.
            const T f = total > T(0) ? s / total : T(0);
            path->height(i) = (T(1) - f) * b + f * t;
        }
    }
}

namespace {

// Removes a length from the start of the run of paths: whole paths while the length exceeds
// theirs, then part of the path where it ends. Returns what the run was too short for.
template <typename T>
T cutRunFront(DynamicArray<Path2D<T>*>& paths, T r)
{
    std::size_t first = 0;
    while (first < paths.size() && r > paths[first]->length()) {
        r -= paths[first]->length();
        delete paths[first];
        ++first;
    }
    paths.erase(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(first));
    if (paths.empty())
        return r;
    if (r == paths[0]->length()) {
        delete paths[0];
        paths.erase(paths.begin());
    } else if (r > T(0) && paths[0]->isValid()) {
        paths[0]->eraseLength(r);
    }
    return T(0);
}

// Keeps the first d of the run of paths and removes the rest. Returns the length still to keep
// when the run was shorter than d (nothing removed), otherwise 0.
template <typename T>
T keepRunFront(DynamicArray<Path2D<T>*>& paths, T d)
{
    std::size_t k = 0;
    while (k < paths.size() && d > paths[k]->length()) {
        d -= paths[k]->length();
        ++k;
    }
    if (k == paths.size())
        return d;
    std::size_t keep = k + 1;
    if (d > T(0)) {
        const T cut = paths[k]->length() - d;
        if (cut > T(0) && paths[k]->isValid())
            paths[k]->eraseLength(-cut);
    } else {
        keep = k;
    }
    for (std::size_t i = keep; i < paths.size(); ++i)
        delete paths[i];
    paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(keep), paths.end());
    return T(0);
}

template <typename T>
T runLength(const DynamicArray<Path2D<T>*>& paths)
{
    T total = T(0);
    for (const Path2D<T>* path : paths)
        total += path->length();
    return total;
}

} // namespace

// Positions of 0 or more count from the start of the run; a negative position counts from the end
// of this polygon's paths (front -x keeps the last x mm, back -y removes the last y mm) and is not
// used up: it applies to every polygon of a scope alike.
template <typename T>
void CutAreaProcessor<T>::processArea(Area<T>& area, Polygon2D<T>& polygon) const
{
    T& F = actFrontCutPosition;
    T& B = actBackCutPosition;
    if (!areaTypeScope) {
        F = frontCutPosition;
        B = backCutPosition;
    }
    auto& paths = area.fillPathsFor(&polygon);
    if (F > T(0)) {
        const T r = paths.empty() ? F : cutRunFront(paths, F);
        // The back position stays counted from the same point of the run.
        if (B >= T(0))
            B -= F - r;
        F = r;
    } else if (F < T(0) && !paths.empty()) {
        const T total = runLength(paths);
        const T removed = total + F;
        if (removed > T(0)) {
            cutRunFront(paths, removed);
            if (B >= T(0))
                B = B > removed ? B - removed : T(0);
        }
    }
    if (B >= T(0)) {
        if (paths.empty())
            return;
        const T d = keepRunFront(paths, B);
        B = d;
    } else if (B < T(0) && !paths.empty()) {
        const T keep = runLength(paths) + B;
        if (keep > T(0)) {
            keepRunFront(paths, keep);
        } else {
            for (Path2D<T>* path : paths)
                delete path;
            paths.clear();
        }
    }
}

template class HelicalAreaProcessor<float>;
template class CutAreaProcessor<float>;

} // namespace tarn::slicer
