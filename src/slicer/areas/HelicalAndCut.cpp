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
    auto dropFront = [&paths](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            delete paths[i];
        paths.erase(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(count));
    };
    if (F > T(0)) {
        T r = F;
        std::size_t first = 0;
        while (first < paths.size() && r > paths[first]->length()) {
            r -= paths[first]->length();
            ++first;
        }
        dropFront(first);
        if (!paths.empty()) {
            if (r == paths[0]->length())
                dropFront(1);
            else if (paths[0]->isValid())
                paths[0]->eraseLength(r);
            r = T(0);
        }
        if (B >= T(0))
            B -= F - r;
        F = r;
    }
    if (B >= T(0)) {
        T d = B;
        std::size_t k = 0;
        while (k < paths.size() && d > paths[k]->length()) {
            d -= paths[k]->length();
            ++k;
        }
        if (k == paths.size()) {
            B = d;
            return;
        }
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
        B = T(0);
    }
}

template class HelicalAreaProcessor<float>;
template class CutAreaProcessor<float>;

} // namespace tarn::slicer
