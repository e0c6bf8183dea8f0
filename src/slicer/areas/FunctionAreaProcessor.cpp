/*
 * Modulates paths by a scalar field: points are moved along their normals, or their height, width
 * or thickness is changed. processArea rebuilds the transform into function space, resamples the
 * paths so that there are enough points to carry the pattern, and hands each path to applyOnPath.
 * Every amount comes from amountAt, which maps the point and calls the virtual function, so a
 * variant only has to supply its field. The fuzzy variant also seeds this thread's generator for
 * each polygon before the shared processing starts, which makes its noise repeatable.
 */
#include "slicer/areas/FunctionAreaProcessor.h"

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/log.h"
#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "geometry/SegmentHandle.h"
#include "slicer/areas/SimpleAreaProcessors.h"
#include "slicer/driver/Area.h"
#include "slicer/driver/Layer.h"

namespace tarn::slicer {

namespace {

// Shared by all fuzzy processors on a thread, whatever their settings; the noise therefore depends
// on the last seeding and on the number of draws since.
std::mt19937& fuzzyGenerator()
{
    static thread_local std::mt19937 generator;
    return generator;
}

// The enumeration is a template parameter because Combine is nested in a class template and so
// differs for each T. For a quantity of 0.4 and an amount of 0.5, Add gives 0.9, Factor 0.2 and
// OverWrite 0.5; a value outside the enumeration leaves the quantity as it was.
template <typename T, typename C>
T combined(C combine, T quantity, T amount)
{
    switch (combine) {
    case C::Add:
        return quantity + amount;
    case C::Factor:
        return quantity * amount;
    case C::OverWrite:
        return amount;
    }
    return quantity;
}

// The signed distance to the nearest integer (halves rounded away from zero).
float fractional(float u)
{
    // The result lies in [-0.5, 0.5]: 2.7 gives -0.3 and 2.5 gives -0.5.
    return u - std::round(u);
}

} // namespace

// The product is scale * rotation * translation, and the rightmost factor acts on the point first.
// With Offset (1, 0, 0), no rotation and Scale 2, the point (3, 0, 0) maps to (8, 0, 0). A larger
// Scale thus makes the pattern finer. The angles are in radians.
template <typename T>
glm::mat4 FunctionAreaProcessor<T>::functionTransform() const
{
    const glm::quat rotation(Rotation);
    glm::mat4 m = glm::scale(glm::mat4(1.0f), Scale) * glm::mat4_cast(rotation);
    return glm::translate(m, Offset);
}

// With this zero field the amount is ValueOffset at every point, so the base class applies a
// constant change.
template <typename T>
T FunctionAreaProcessor<T>::function(const glm::vec3&) const
{
    return T(0);
}

// Reads the cached transform, so processArea must have rebuilt it since Offset, Rotation or Scale
// last changed.
template <typename T>
T FunctionAreaProcessor<T>::amountAt(const glm::vec2& position, T z) const
{
    const glm::vec4 p = mFunctionTransform * glm::vec4(position.x, position.y, z, 1.0f);
    const glm::vec3 mapped = glm::vec3(p) / p.w;
    return ValueOffset + ValueScale * function(mapped);
}

template <typename T>
void FunctionAreaProcessor<T>::processArea(Area<T>& area, Polygon2D<T>& polygon) const
{
    mFunctionTransform = functionTransform();
    ConditionerAreaProcessor<T> resampler;
    // Equal limits ask for one even point spacing; detail finer than Resolution cannot show in the
    // result.
    resampler.minSegmentLength = Resolution;
    resampler.maxSegmentLength = Resolution;
    resampler.processArea(area, polygon);
    const T z = area.thickness.top;
    if (this->timing != AreaProcessor<T>::ProcessorTiming::OnContours) {
        // The list is fetched only after resampling, which may delete paths from it.
        for (Path2D<T>* path : area.fillPathsFor(&polygon))
            applyOnPath(*path, z);
        return;
    }
    applyOnPath(polygon.contour, z);
    for (Polygon2D<T>* child : polygon.children)
        applyOnPath(child->contour, z);
}

template <typename T>
void FunctionAreaProcessor<T>::applyOnPath(Path2D<T>& path, T z) const
{
    const int n = static_cast<int>(path.size());
    if (Target_ != Target::Position) {
        const PathPropType property = Target_ == Target::Height  ? PathPropType::Height
                                      : Target_ == Target::Width ? PathPropType::Width
                                                                 : PathPropType::Thickness;
        if (!path.hasProperty(property))
            path.requestProperties(property);
        for (int i = 0; i < n; ++i)
            applyOnPoint(path, i, z);
        return;
    }
    // All normals are taken before any point moves, because moving one point would change the
    // normals of its neighbours.
    std::vector<glm::vec2> normals(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const glm::vec2 h = SegmentHandle<T>(&path, i).half();
        const float length = glm::length(h);
        // A point without a normal (zero or NaN offset vector) is not moved.
        normals[static_cast<std::size_t>(i)] = length > 0.0f && std::isfinite(length) ? -h / length : glm::vec2(0.0f);
    }
    for (int i = 0; i < n; ++i) {
        const glm::vec2 p = path.pos(i);
        const glm::vec2 normal = normals[static_cast<std::size_t>(i)];
        // Skipped before amountAt is called, so with the fuzzy field such a point uses up no
        // random number.
        if (normal == glm::vec2(0.0f))
            continue;
        // A negative amount moves the point to the other side. With p = (10, 4), normal (0, 1) and
        // amount 0.5, Add gives (10, 4.5).
        const glm::vec2 d = amountAt(p, z) * normal;
        glm::vec2 moved = p;
        switch (Combine_) {
        case Combine::Add:
            moved = p + d;
            break;
        case Combine::Factor:
            moved = p * d;
            break;
        case Combine::OverWrite:
            moved = d;
            break;
        }
        path.setPos(i, moved);
    }
}

// The path must already have the target property; applyOnPath requests it first. Position does not
// get here, as applyOnPath handles it itself.
template <typename T>
void FunctionAreaProcessor<T>::applyOnPoint(Path2D<T>& path, int index, T z) const
{
    const T a = amountAt(path.pos(index), z);
    switch (Target_) {
    case Target::Height:
        path.height(index) = combined(Combine_, path.height(index), a);
        break;
    case Target::Width:
        path.width(index) = combined(Combine_, path.width(index), a);
        break;
    case Target::Thickness:
        path.thickness(index) = combined(Combine_, path.thickness(index), a);
        break;
    case Target::Position:
        log::error("Assertion failed [false] : Position Target handled differently for the cached normals");
        break;
    }
}

namespace {

// SplitMix64's finaliser: every bit of the input reaches every bit of the output.
std::uint64_t mixed(std::uint64_t value)
{
    // Without this addition an input of 0 would stay 0 through the steps below, and seedFor starts
    // from 0.
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// Mixing after each value makes the order count, and equal values do not cancel out as they would
// under a plain XOR.
void mixInto(std::uint64_t& seed, std::uint64_t value)
{
    seed = mixed(seed ^ value);
}

// Works on the exact bit pattern: 1.0f gives 0x3F800000, and 0.0f and -0.0f give different values.
std::uint64_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// FNV-1a over the name's bytes: names, unlike their positions in the process-wide tables, are the
// same in every process.
std::uint64_t nameHash(const std::string& name)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : name) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would change the hash between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

} // namespace

// An area without a layer or a parent leaves those values out. Adding, removing or reordering a
// value changes the noise of every slice.
template <typename T>
std::uint64_t FuzzyFunctionAreaProcessor<T>::seedFor(const Area<T>& area, const Polygon2D<T>& polygon)
{
    std::uint64_t seed = 0;
    if (const Layer<T>* layer = area.layer()) {
        mixInto(seed, static_cast<std::uint32_t>(layer->index()));
        mixInto(seed, nameHash(layer->id().strategyString()));
        mixInto(seed, static_cast<std::uint32_t>(layer->id().objectIndex()));
        mixInto(seed, nameHash(layer->id().objectRoleString()));
    }
    if (const auto* generations = area.parent()) {
        mixInto(seed, nameHash(generations->polyId.typeString()));
        mixInto(seed, static_cast<std::uint32_t>(generations->polyId.role()));
    }
    mixInto(seed, bitsOf(area.generationValue()));
    mixInto(seed, bitsOf(area.thickness.bottom));
    mixInto(seed, bitsOf(area.thickness.top));
    // Which polygon of the area: its outline's size and first point.
    const Path2D<T>& outline = polygon.contour;
    mixInto(seed, static_cast<std::uint64_t>(outline.size()));
    if (outline.size() > 0) {
        const glm::vec2 first = outline.pos(0);
        mixInto(seed, bitsOf(first.x));
        mixInto(seed, bitsOf(first.y));
    }
    return seed;
}

template <typename T>
void FuzzyFunctionAreaProcessor<T>::processArea(Area<T>& area, Polygon2D<T>& polygon) const
{
    // Must come before the base processing, which can resample and move the very outline the seed
    // is taken from.
    const std::uint64_t seed = seedFor(area, polygon);
    // A seed sequence takes 32-bit words, so both halves are passed to use the whole seed.
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
    fuzzyGenerator().seed(sequence);
    FunctionAreaProcessor<T>::processArea(area, polygon);
}

// Lasts on this thread only until the next processArea of a fuzzy processor, which seeds again.
template <typename T>
void FuzzyFunctionAreaProcessor<T>::reseed(std::uint32_t seed)
{
    fuzzyGenerator().seed(seed);
}

template <typename T>
T FuzzyFunctionAreaProcessor<T>::function(const glm::vec3&) const
{
    // The shift leaves 31 bits, and the factor is about 2^-31: a shifted value of 2^30 gives 0.5.
    const auto g = static_cast<float>(fuzzyGenerator()() >> 1);
    return g * 4.656613e-10f;
}

template <typename T>
T WobbleFunctionAreaProcessor<T>::function(const glm::vec3& p) const
{
    constexpr float tau = 6.2831855f;
    // The three sines sum to between -3 and 3, so adding 3 and dividing by 6 gives [0, 1]. Lattice
    // points yield 0.5, and (0.25, 0, 0) yields 4/6.
    return (((std::sin(tau * p.x) + 3.0f) + std::sin(tau * p.y)) + std::sin(tau * p.z)) / 6.0f;
}

template <typename T>
T PolkaDotFunctionAreaProcessor<T>::function(const glm::vec3& p) const
{
    const float x = fractional(p.x);
    const float y = fractional(p.y);
    const float z = fractional(p.z);
    const float d = std::sqrt((x * x + y * y) + z * z);
    // Without this test a NaN would fail the comparison below and come out as 0, hiding the bad
    // input.
    if (std::isnan(d))
        return d;
    // With radius 0.5, (0.3, 0, 0) gives 0.3, while (0.5, 0.5, 0) is about 0.707 away and gives 0.
    return d <= mRadius ? d : 0.0f;
}

template <typename T>
T PyramidFunctionAreaProcessor<T>::function(const glm::vec3& p) const
{
    // Each term is at most 0.5, hence the 1.5: (0.5, 0.5, 0.5) gives 1 and a lattice point 0.
    return ((std::fabs(fractional(p.y)) + std::fabs(fractional(p.x))) + std::fabs(fractional(p.z))) / 1.5f;
}

// The header declares these instantiations extern, so other files rely on the ones made here; a
// new variant needs both lines.
template class FunctionAreaProcessor<float>;
template class FuzzyFunctionAreaProcessor<float>;
template class WobbleFunctionAreaProcessor<float>;
template class PolkaDotFunctionAreaProcessor<float>;
template class PyramidFunctionAreaProcessor<float>;

} // namespace tarn::slicer
