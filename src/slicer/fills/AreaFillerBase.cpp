/*
 * Turns a polygon, a density and a width into pattern paths. fill derives the scale that gives the
 * pattern its density, hands box generators a filler-space box through fillBB and maps the
 * returned paths back to world space; polygon generators get the polygon itself through fillPoly.
 * Both directions of the mapping come from toFillerSpace, so one fill must use the same layer,
 * step height and scale for both. appendElementPath joins single elements into longer paths and
 * takes ownership of each element it is given.
 */
#include "slicer/fills/AreaFillerBase.h"

#include <cmath>
#include <limits>
#include <typeinfo>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "core/log.h"
#include "geometry/Path2D.h"
#include "reflection/TypeName.h"
#include "slicer/fills/FillPolygon2D.h"

namespace tarn::slicer {

template <typename T>
glm::mat<3, 3, T> FillerTransform<T>::toFillerSpace(int layer, T stepHeight, T scale) const
{
    const T t = mStepByLayer ? static_cast<T>(layer) : stepHeight;
    const T angle = mRotationStep * t + mRotation;
    const Vec2 shift = mOffsetStep * t + mOffset;
    const T c = std::cos(angle);
    const T s = std::sin(angle);
    // Column-major: columns are (scale c, scale s, 0), (-scale s, scale c, 0), (shift, 1).
    return glm::mat<3, 3, T>(scale * c, scale * s, T(0), -scale * s, scale * c, T(0), shift.x, shift.y, T(1));
}

template <typename T>
glm::mat<3, 3, T> FillerTransform<T>::toWorldSpace(int layer, T stepHeight, T scale) const
{
    // A scale of 0 has no inverse, which is one reason why fill turns away a density of 0 before
    // it maps anything.
    return glm::inverse(toFillerSpace(layer, stepHeight, scale));
}

template <typename T>
void FillerTransform<T>::transformToFillerSpace(AABBox2T<T>& box, int layer, T stepHeight, T scale) const
{
    const glm::mat<3, 3, T> toFiller = toFillerSpace(layer, stepHeight, scale);
    AABBox2T<T> mapped;
    mapped.min = Vec2(std::numeric_limits<T>::max());
    mapped.max = Vec2(std::numeric_limits<T>::lowest());
    // All four corners are needed once the mapping rotates. For the unit box turned by 45 degrees,
    // min and max map to (0, 0) and (0, 1.41), a box without width; the other two corners add x =
    // -0.71 and 0.71.
    for (const Vec2& corner : {box.min, box.max, Vec2(box.min.x, box.max.y), Vec2(box.max.x, box.min.y)}) {
        const glm::vec<3, T> p = toFiller * glm::vec<3, T>(corner, T(1));
        mapped.min = glm::min(mapped.min, Vec2(p) / p.z);
        mapped.max = glm::max(mapped.max, Vec2(p) / p.z);
    }
    box = mapped;
}

namespace {

bool usable(float value)
{
    // Infinity passes the comparison, so it needs the isfinite test; NaN fails both.
    return std::isfinite(value) && value > 0.0f;
}

} // namespace

template <typename T>
typename AreaFillerBase<T>::Paths AreaFillerBase<T>::fill(const FillPolygon2D<T>& polygon, const int& layer,
                                                         const T& height, const T& density, const T& width) const
{
    if (!usable(density) || !usable(width) || !usable(mDensityFactor))
        return {};
    if (!mBoundingBoxFiller)
        return fillPoly(polygon, density / mDensityFactor, width);
    Box box = polygon.BoundingBox();
    // Written as negated comparisons so that NaN limits are turned away together with inverted
    // ones.
    if (!(box.min.x <= box.max.x) || !(box.min.y <= box.max.y))
        return {};
    // The margin is in millimetres, so it is added before the mapping. It lets the pattern reach
    // past the outline, where clipping cuts it.
    box.min -= glm::vec<2, T>(T(0.5));
    box.max += glm::vec<2, T>(T(0.5));
    const T scale = density / width / mDensityFactor;
    const T stepHeight = scale * height;
    Box fillerBox = box;
    mTransform.transformToFillerSpace(fillerBox, layer, stepHeight, scale);
    // The product is formed in double, where two large float sides cannot overflow. The test comes
    // before fillBB because the number of elements grows with this area.
    const double extent = double(fillerBox.max.x - fillerBox.min.x) * double(fillerBox.max.y - fillerBox.min.y);
    if (!std::isfinite(extent) || extent > maxFillerSpaceArea) {
        log::error("Fill pattern of {} refused: {} square units of filler space", demangle(typeid(*this).name()),
                   extent);
        return {};
    }
    Paths paths = fillBB(fillerBox, layer, stepHeight);
    const glm::mat<3, 3, T> toWorld = mTransform.toWorldSpace(layer, stepHeight, scale);
    if (toWorld != glm::mat<3, 3, T>(T(1)))
        for (Path2D<T>* path : paths)
            path->transform(toWorld);
    return paths;
}

template <typename T>
typename AreaFillerBase<T>::Paths AreaFillerBase<T>::fillBB(const Box&, const int&, const T&) const
{
    if (!mBoundingBoxFiller)
        log::error("This Filler Should be used with Polygon area {}", demangle(typeid(*this).name()));
    return {};
}

template <typename T>
typename AreaFillerBase<T>::Paths AreaFillerBase<T>::fillPoly(const FillPolygon2D<T>&, const T&, const T&) const
{
    if (mBoundingBoxFiller)
        log::error("This Filler Should be used with BoundingBoxes {}", demangle(typeid(*this).name()));
    return {};
}

namespace {

template <typename T>
bool near(const glm::vec<2, T>& a, const glm::vec<2, T>& b)
{
    constexpr T tolerance = T(1.1920929e-4);
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

template <typename T>
void appendTo(Path2D<T>& path, Path2D<T>& element)
{
    // The element's first point coincides with the path's last one and would otherwise appear
    // twice. This can leave a one-point element empty, hence the check before frontPos.
    element.erase(0);
    const int n = static_cast<int>(path.size());
    // The old end point is dropped when the joint needs no corner, so that straight runs do not
    // collect points.
    if (n >= 2 && !element.empty()
        && Path2D<T>::isTrivialSimplifiable(path.pos(n - 2), path.pos(n - 1), element.frontPos()))
        path.erase(n - 1);
    path.appendBack(element);
}

template <typename T>
void prependTo(Path2D<T>& path, Path2D<T>& element)
{
    element.erase(static_cast<int>(element.size()) - 1);
    if (path.size() >= 2 && !element.empty()
        && Path2D<T>::isTrivialSimplifiable(element.backPos(), path.pos(0), path.pos(1)))
        path.erase(0);
    path.appendFront(element);
}

} // namespace

template <typename T>
void AreaFillerBase<T>::appendElementPath(Paths& paths, Path2D<T>* element)
{
    if (element == nullptr)
        return;
    if (element->empty()) {
        delete element;
        return;
    }
    // Paths are tried in order, and the first one that touches wins; two paths that the element
    // would link stay separate. An element whose matching end is the wrong one is reversed first,
    // so the direction of the existing path is kept.
    for (Path2D<T>* path : paths) {
        if (path->empty())
            continue;
        if (near(path->backPos(), element->frontPos())) {
            appendTo(*path, *element);
        } else if (near(path->backPos(), element->backPos())) {
            element->reverse();
            appendTo(*path, *element);
        } else if (near(path->frontPos(), element->backPos())) {
            prependTo(*path, *element);
        } else if (near(path->frontPos(), element->frontPos())) {
            element->reverse();
            prependTo(*path, *element);
        } else {
            continue;
        }
        delete element;
        return;
    }
    paths.push_back(element);
}

template struct FillerTransform<float>;
template class AreaFillerBase<float>;

} // namespace tarn::slicer
