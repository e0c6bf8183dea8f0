#pragma once

#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "reflection/EnumNames.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "slicer/parameters/AreaProcessor.h"

namespace tarn::slicer {

template <typename T>
class Path2D;

// Modulates a per-point quantity (position along the normal, height, width or thickness) of the
// resampled paths by a scalar field: amount = ValueOffset + ValueScale * function(p'), p' the point
// (x, y, layer top) moved by Offset, rotated by Rotation (x, then y, then z) and scaled by Scale.
// The base field is 0 everywhere; the variants below supply fuzzy, wobble, polka-dot and pyramid
// fields.
template <typename T>
class FunctionAreaProcessor : public AreaProcessor<T> {
public:
    enum class Target : int {
        Position = 0,
        Height = 1,
        Width = 2,
        Thickness = 3,
    };
    // Offered to the user interface in alphabetical order.
    // In the order the choice lists of the interface show them.
    TARN_ENUM_NAMES_IN_CLASS(Target,
        {Target::Height, "Height"},
        {Target::Position, "Position"},
        {Target::Thickness, "Thickness"},
        {Target::Width, "Width"})
    enum class Combine : int {
        Add = 0,
        Factor = 1,
        OverWrite = 2,
    };
    TARN_ENUM_NAMES_IN_CLASS(Combine,
        {Combine::Add, "Add"},
        {Combine::Factor, "Factor"},
        {Combine::OverWrite, "OverWrite"})

    FunctionAreaProcessor() : AreaProcessor<T>(AreaProcessor<T>::ProcessorTiming::AfterPathFinding) {}

    using AreaProcessor<T>::processArea;
    void processArea(Area<T>& area, Polygon2D<T>& polygon) const override;
    AreaProcessor<T>* clone() const override { return new FunctionAreaProcessor(*this); }
    // The field at a point of function space.
    virtual T function(const glm::vec3& point) const;

    // The transform into function space for the current Offset, Rotation and Scale.
    glm::mat4 functionTransform() const;

    Target Target_ = Target::Position;
    Combine Combine_ = Combine::Add;
    T ValueOffset = T(0);
    T ValueScale = T(1);
    glm::vec3 Scale{1.0f, 1.0f, 1.0f};
    glm::vec3 Offset{0.0f, 0.0f, 0.0f};
    glm::vec3 Rotation{0.0f, 0.0f, 0.0f};
    // Rebuilt at the start of every processArea (a cache, not a property).
    mutable glm::mat4 mFunctionTransform{1.0f};
    T Resolution = T(0.25);

    TARN_PROPERTIES_WITH_BASE(FunctionAreaProcessor, AreaProcessor<T>,
        TARN_PROP_NAMED("Target", Target_),
        TARN_PROP_NAMED("Combine", Combine_),
        TARN_PROP(ValueOffset),
        TARN_PROP(ValueScale),
        TARN_PROP(Offset),
        TARN_PROP(Rotation),
        TARN_PROP(Scale),
        TARN_PROP(Resolution))

private:
    void applyOnPath(Path2D<T>& path, T z) const;
    void applyOnPoint(Path2D<T>& path, int index, T z) const;
    T amountAt(const glm::vec2& position, T z) const;
};

// Noise in [0, 1] from a generator of the slicing thread (the point is not read). The generator
// is seeded for every polygon of every area it processes from what identifies that polygon in the
// slice (layer, sequence, area type and role, generation, heights and the polygon's outline), so
// that the noise of a slice does not depend on which thread works on which area, nor on the
// slices that ran before it.
template <typename T>
class FuzzyFunctionAreaProcessor : public FunctionAreaProcessor<T> {
public:
    AreaProcessor<T>* clone() const override { return new FuzzyFunctionAreaProcessor(*this); }
    using FunctionAreaProcessor<T>::processArea;
    void processArea(Area<T>& area, Polygon2D<T>& polygon) const override;
    T function(const glm::vec3& point) const override;

    // The seed processArea gives the generator for the polygon of the area.
    static std::uint64_t seedFor(const Area<T>& area, const Polygon2D<T>& polygon);
    // Seeds the generator of this thread: integers in [0, 2^31 - 1] follow.
    static void reseed(std::uint32_t seed = 5489u);

    TARN_PROPERTIES_WITH_BASE(FuzzyFunctionAreaProcessor, FunctionAreaProcessor<T>)
};

// (sin 2πx + sin 2πy + sin 2πz + 3) / 6.
template <typename T>
class WobbleFunctionAreaProcessor : public FunctionAreaProcessor<T> {
public:
    AreaProcessor<T>* clone() const override { return new WobbleFunctionAreaProcessor(*this); }
    T function(const glm::vec3& point) const override;
    TARN_PROPERTIES_WITH_BASE(WobbleFunctionAreaProcessor, FunctionAreaProcessor<T>)
};

// The distance to the nearest lattice point inside balls of radius mRadius, 0 between them.
template <typename T>
class PolkaDotFunctionAreaProcessor : public FunctionAreaProcessor<T> {
public:
    PolkaDotFunctionAreaProcessor()
    {
        this->Scale = glm::vec3(0.5f, 0.5f, 0.5f);
        this->Resolution = T(0.1);
    }
    AreaProcessor<T>* clone() const override { return new PolkaDotFunctionAreaProcessor(*this); }
    T function(const glm::vec3& point) const override;
    // Not a property.
    T mRadius = T(0.5);
    TARN_PROPERTIES_WITH_BASE(PolkaDotFunctionAreaProcessor, FunctionAreaProcessor<T>)
};

// The taxicab distance to the nearest lattice point, normalised to [0, 1].
template <typename T>
class PyramidFunctionAreaProcessor : public FunctionAreaProcessor<T> {
public:
    AreaProcessor<T>* clone() const override { return new PyramidFunctionAreaProcessor(*this); }
    T function(const glm::vec3& point) const override;
    TARN_PROPERTIES_WITH_BASE(PyramidFunctionAreaProcessor, FunctionAreaProcessor<T>)
};

extern template class FunctionAreaProcessor<float>;
extern template class FuzzyFunctionAreaProcessor<float>;
extern template class WobbleFunctionAreaProcessor<float>;
extern template class PolkaDotFunctionAreaProcessor<float>;
extern template class PyramidFunctionAreaProcessor<float>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::FunctionAreaProcessor<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::FuzzyFunctionAreaProcessor<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::WobbleFunctionAreaProcessor<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::PolkaDotFunctionAreaProcessor<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::PyramidFunctionAreaProcessor<float>)
