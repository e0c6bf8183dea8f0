#pragma once

#include <glm/vec3.hpp>

#include "mesh/MeshPatch.h"

namespace tarn {

// Measurements of a surface patch.
template <typename T>
class MeshPatchMeasurements {
public:
    // The area of the patch's faces projected onto the plane through the origin perpendicular to
    // the direction (expected of unit length); 0 for an empty patch.
    static T areaProjected(const MeshPatch<T>& patch, const glm::vec<3, T>& direction);
};

extern template class MeshPatchMeasurements<float>;

} // namespace tarn
