#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "core/DynamicArray.h"
#include "geometry/AABBox2.h"

namespace tarn::slicer {

template <typename T>
class Path2D;
template <typename T>
class FillPolygon2D;

// The mapping from world space (mm) to filler space, in which a pattern repeats at integer
// coordinates. The step parameter t is the layer number (mStepByLayer) or the height in filler
// units; angle = mRotationStep * t + mRotation, shift = mOffsetStep * t + mOffset.
template <typename T>
struct FillerTransform {
    using Vec2 = glm::vec<2, T>;

    T mRotation = T(0);
    T mRotationStep = T(0);
    Vec2 mOffset{T(0), T(0)};
    Vec2 mOffsetStep{T(0), T(0)};
    bool mStepByLayer = true;

    // World to filler space as a homogeneous matrix: scale * R(angle) * p + shift.
    glm::mat<3, 3, T> toFillerSpace(int layer, T stepHeight, T scale) const;
    // Its inverse (filler to world space).
    glm::mat<3, 3, T> toWorldSpace(int layer, T stepHeight, T scale) const;
    // Replaces the world-space box by the filler-space box holding its four mapped corners.
    void transformToFillerSpace(AABBox2T<T>& box, int layer, T stepHeight, T scale) const;
};

// The base of every pattern generator. A bounding-box generator covers a filler-space box with
// its pattern (fillBB) and its paths are clipped to the island afterwards; a polygon generator
// fills the island itself (fillPoly) and its paths are used as they are. Generators are immutable
// while they fill; the paths they return belong to the caller.
template <typename T>
class AreaFillerBase {
public:
    using Paths = DynamicArray<Path2D<T>*>;
    using Box = AABBox2T<T>;

    virtual ~AreaFillerBase() = default;

    // The pattern for the polygon at the density (1: lines side by side) and width (mm). A density
    // or width that is 0 or less, or not finite, lays nothing.
    virtual Paths fill(const FillPolygon2D<T>& polygon, const int& layer, const T& height, const T& density,
                       const T& width) const;
    virtual Paths fillBB(const Box& box, const int& layer, const T& stepHeight) const;
    virtual Paths fillPoly(const FillPolygon2D<T>& polygon, const T& density, const T& width) const;

    // Merges the element into the first path whose end touches one of its ends (taking the
    // element over), or appends it as a new path.
    static void appendElementPath(Paths& paths, Path2D<T>* element);

    FillerTransform<T> mTransform;
    bool mBoundingBoxFiller = true;
    // Extruded length of the pattern per unit of filler-space area.
    T mDensityFactor = T(1);

protected:
    AreaFillerBase() = default;
    AreaFillerBase(const AreaFillerBase&) = default;
};

// The largest filler-space box a generator covers (in square units); a bigger one (a density
// far beyond any print) is refused with an error instead of laying millions of lines.
inline constexpr double maxFillerSpaceArea = 4.0e6;

extern template struct FillerTransform<float>;
extern template class AreaFillerBase<float>;

} // namespace tarn::slicer
