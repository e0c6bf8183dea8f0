#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "slicer/machine/ReflectedBox.h"
#include "reflection/ReflectionInstances.h"

namespace tarn::slicer {

// The printable box of a printer: its extent, its shift against the machine's origin and a factor
// per axis (1 keeps the axis, -1 mirrors it).
template <typename T>
class BuildVolume {
public:
    using Vec3 = glm::vec<3, T>;

    // A point in coordinates centred on the volume: per axis (p - size / 2) * mirror.
    Vec3 toVolumeBBCentered(const Vec3& point) const;
    // A box converted corner by corner, its bounds ordered again.
    AABBox3T<T> toVolumeBBCentered(const AABBox3T<T>& box) const;
    // The volume centred on the origin.
    AABBox3T<T> volumeBBCentered() const;
    // The mirror on the diagonal and the translation ((size.x / 2 - offset.x) * mirror.x,
    // (size.y / 2 - offset.y) * mirror.y, 0).
    glm::mat<4, 4, T> matrix() const;

    Vec3 size{T(250), T(250), T(250)};
    Vec3 offset{T(0), T(0), T(0)};
    Vec3 mirror{T(1), T(1), T(1)};

    TARN_PROPERTIES(BuildVolume,
        TARN_PROP(size),
        TARN_PROP(offset),
        TARN_PROP(mirror))
};

extern template class BuildVolume<float>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::BuildVolume<float>)
